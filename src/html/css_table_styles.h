#pragma once
// The styles of the parts of a table made by display values: styled once for parts alike, the collapsed columns
// they name, and the generated content of rows and row groups.
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "html/story_items.h"

namespace vellumdex::html {

// The styles of one table's parts. Parts styled under one parent style with the same matched rules share one
// style, as the parts of an HTML table do (rows of one kind, and the cells under them, cascade once). Shared styles
// stay alive while the table is built, so they may key the sharing of their own children in turn; a part with a
// style attribute (or any, while a debug logger names each element) is styled alone.
class PartStyles {
 public:
  explicit PartStyles(const style::ComputedStyle& table_style) { held_.insert(&table_style); }

  // A child's style under `parent`, from the walk's info of it (handed out with that info when asked).
  std::shared_ptr<const style::ComputedStyle> of(NodeId child, const style::ComputedStyle& parent, WalkState& state,
                                                 const WalkContext& context, style::ElementInfo* info_out = nullptr);

  // What the dispatcher shares the children of `parent` through while it builds them: these styles, when
  // `parent` is one they hold.
  ChildStyleShare* share_for(const style::ComputedStyle& parent);

 private:
  ChildStyleShare share_;  // its cache holds the shared styles
  std::unordered_set<const style::ComputedStyle*> held_;
};

// Cells built by the dispatcher under `parent` share the table's styles for as long as this lives.
class CellStyleScope {
 public:
  CellStyleScope(WalkState& state, PartStyles& styles, const style::ComputedStyle& parent)
      : state_(state), outer_(std::exchange(state.child_styles, styles.share_for(parent))) {}
  ~CellStyleScope() { state_.child_styles = outer_; }
  CellStyleScope(const CellStyleScope&) = delete;
  CellStyleScope& operator=(const CellStyleScope&) = delete;

 private:
  WalkState& state_;
  ChildStyleShare* outer_;
};

// Whether each column of the table is collapsed, in order: its columns and column groups (a group without
// columns is one column).
std::vector<bool> collapsed_column_flags(NodeId table, const style::ComputedStyle& table_style, PartStyles& styles,
                                         WalkState& state, const WalkContext& context);

// The ::before or ::after of a row or row group, as the items of an anonymous cell or row; none when it shows
// nothing. The ancestors end above the element.
LayoutItems generated_items(const style::ElementInfo& info, const style::ComputedStyle& style,
                            style::PseudoElement kind, WalkState& state, const WalkContext& context);

}  // namespace vellumdex::html
