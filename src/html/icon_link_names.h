#pragma once
// The name of a link drawn only as a picture (a close button, a social link, a pager's arrow): readers who cannot
// see the icon hear the link's aria-label, or the text of the screen-reader labels it holds, clipped to nothing
// and so never drawn nor read from the page.
#include <optional>
#include <string>

#include "html/story_items.h"

namespace vellumdex::html {

// The name of `link` when it shows no text of its own: its aria-label when not blank, else the text of its
// children positioned out of the line and clipped to nothing, white space collapsed. None when it shows text (then
// readers read that), or has no such name.
std::optional<std::string> icon_link_name(NodeId link, const style::ComputedStyle& style, WalkState& state,
                                          const WalkContext& context);

// Gives a link's icon name to what is walked below it while it lives, the outer name back after.
class IconNameScope {
 public:
  IconNameScope(WalkState& state, std::optional<std::string> name);
  ~IconNameScope();
  IconNameScope(const IconNameScope&) = delete;
  IconNameScope& operator=(const IconNameScope&) = delete;

 private:
  WalkState& state_;
  std::optional<std::string> outer_;
  bool set_ = false;
};

}  // namespace vellumdex::html
