#pragma once
// Small flowables for layout tests: a fixed block, a splittable run of lines, a positioned item, a metadata
// wrapper and a splitter that never makes progress. Each draws one Meta record naming itself and where it was
// drawn, so a document's text form shows the exact layout.
#include <memory>
#include <string>

#include "core/canvas.h"
#include "layout/flowable.h"

namespace vellumdex::test {

using flowable::BreakAfter;
using flowable::BreakInside;
using flowable::FlowableBox;
using flowable::Pagination;
using flowable::SplitParts;

inline Pt pt(double v) { return Pt::from_f64(v); }

// "label@x,y,w,h" in milli-points: what a fake records when drawn.
inline std::string draw_label(const std::string& label, Pt x, Pt y, Pt w, Pt h) {
  return label + "@" + std::to_string(x.to_millis()) + "," + std::to_string(y.to_millis()) + "," +
         std::to_string(w.to_millis()) + "," + std::to_string(h.to_millis());
}

// Counts wrap and split calls across copies, to check what the layout cache saves.
struct CallCounts {
  int wraps = 0;
  int splits = 0;
  Size last_wrap;  // the available size of the latest wrap
};

// A block of fixed height as wide as offered; never splits.
class Block final : public flowable::FlowableClone<Block> {
 public:
  static constexpr std::string_view kDebugName = "test::Block";
  Block(std::string label, Pt height, Pagination p = {}) : label_(std::move(label)), height_(height), p_(p) {}

  Block& counting(std::shared_ptr<CallCounts> c) { counts_ = std::move(c); return *this; }
  Block& with_intrinsic_width(std::optional<Pt> w) { intrinsic_ = w; return *this; }
  Block& preferring_containing_block_space() { prefers_cb_ = true; return *this; }
  // An in-flow box with a z-index, as a relatively positioned one.
  Block& stacking_at(int32_t z) { z_ = z; return *this; }
  bool prefers_containing_block_draw_space() const override { return prefers_cb_; }
  int32_t z_index() const override { return z_; }

  Size wrap(Pt avail_w, Pt avail_h) const override {
    if (counts_) {
      ++counts_->wraps;
      counts_->last_wrap = Size{avail_w, avail_h};
    }
    return {avail_w, height_};
  }
  std::optional<SplitParts> split(Pt, Pt) const override {
    if (counts_) ++counts_->splits;
    return std::nullopt;
  }
  void draw(canvas::Canvas& c, Pt x, Pt y, Pt w, Pt h) const override {
    c.meta("draw", draw_label(label_, x, y, w, h));
  }
  std::optional<Pt> intrinsic_width() const override { return intrinsic_; }
  Pagination pagination() const override { return p_; }

 private:
  std::string label_;
  Pt height_;
  Pagination p_;
  std::optional<Pt> intrinsic_;
  bool prefers_cb_ = false;
  int32_t z_ = 0;
  std::shared_ptr<CallCounts> counts_;
};

// n lines of a fixed height; splits between lines (at least one line in each part).
class Lines final : public flowable::FlowableClone<Lines> {
 public:
  static constexpr std::string_view kDebugName = "test::Lines";
  Lines(std::string label, int first, int count, Pt line_height, Pagination p = {})
      : label_(std::move(label)), first_(first), count_(count), line_(line_height), p_(p) {}

  Size wrap(Pt avail_w, Pt) const override { return {avail_w, line_.mul_ratio(count_, 1)}; }
  std::optional<SplitParts> split(Pt, Pt avail_h) const override {
    int fit = 0;
    while (fit < count_ && line_.mul_ratio(fit + 1, 1) <= avail_h) ++fit;
    if (fit == 0 || fit >= count_) return std::nullopt;
    return SplitParts{std::make_unique<Lines>(label_, first_, fit, line_, p_),
                      std::make_unique<Lines>(label_, first_ + fit, count_ - fit, line_, p_)};
  }
  void draw(canvas::Canvas& c, Pt x, Pt y, Pt w, Pt h) const override {
    c.meta("draw", draw_label(label_ + "[" + std::to_string(first_) + "+" + std::to_string(count_) + "]", x, y, w,
                              line_.mul_ratio(count_, 1)));
  }
  Pagination pagination() const override { return p_; }

 private:
  std::string label_;
  int first_;
  int count_;
  Pt line_;
  Pagination p_;
};

// An out-of-flow (or fixed) item with a z-index.
class Positioned final : public flowable::FlowableClone<Positioned> {
 public:
  static constexpr std::string_view kDebugName = "test::Positioned";
  Positioned(std::string label, int32_t z, bool fixed = false) : label_(std::move(label)), z_(z), fixed_(fixed) {}
  // Without a vertical offset: placed at the static y the driver hands it.
  Positioned& at_static_y() { static_y_ = true; return *this; }
  bool uses_static_y() const override { return static_y_; }
  // Placed by a bottom offset alone (otherwise, without a static y, by a top offset).
  Positioned& from_bottom() { from_bottom_ = true; return *this; }
  bool placed_from_bottom() const override { return from_bottom_; }

  Size wrap(Pt avail_w, Pt) const override { return {avail_w, pt(10)}; }
  std::optional<SplitParts> split(Pt, Pt) const override { return std::nullopt; }
  void draw(canvas::Canvas& c, Pt x, Pt y, Pt w, Pt h) const override {
    c.meta("draw", draw_label(label_, x, y, w, h));
  }
  bool out_of_flow() const override { return true; }
  int32_t z_index() const override { return z_; }
  bool is_fixed_positioned() const override { return fixed_; }
  Pagination pagination() const override { return {}; }

 private:
  std::string label_;
  int32_t z_;
  bool fixed_;
  bool static_y_ = false;
  bool from_bottom_ = false;
};

// Forwards everything to the wrapped flowable and adds diagnostic metadata.
class WithMetadata final : public flowable::FlowableClone<WithMetadata> {
 public:
  static constexpr std::string_view kDebugName = "test::WithMetadata";
  WithMetadata(FlowableBox inner, flowable::DiagnosticMetadata meta) : inner_(std::move(inner)), meta_(std::move(meta)) {}
  WithMetadata(const WithMetadata& o) : inner_(o.inner_->clone_box()), meta_(o.meta_) {}

  Size wrap(Pt w, Pt h) const override { return inner_->wrap(w, h); }
  std::optional<SplitParts> split(Pt w, Pt h) const override {
    auto parts = inner_->split(w, h);
    if (!parts) return std::nullopt;
    return SplitParts{std::make_unique<WithMetadata>(std::move(parts->first), meta_),
                      std::make_unique<WithMetadata>(std::move(parts->rest), meta_)};
  }
  void draw(canvas::Canvas& c, Pt x, Pt y, Pt w, Pt h) const override { inner_->draw(c, x, y, w, h); }
  Pagination pagination() const override { return inner_->pagination(); }
  flowable::DiagnosticMetadata diagnostic_metadata() const override { return meta_; }

 private:
  FlowableBox inner_;
  flowable::DiagnosticMetadata meta_;
};

// Always too tall, and every split hands back a 1 pt first part and an unchanged rest: no progress, ever.
class EndlessSplitter final : public flowable::FlowableClone<EndlessSplitter> {
 public:
  static constexpr std::string_view kDebugName = "test::EndlessSplitter";
  Size wrap(Pt avail_w, Pt avail_h) const override { return {avail_w, avail_h + pt(1)}; }
  std::optional<SplitParts> split(Pt, Pt) const override {
    return SplitParts{std::make_unique<Block>("step", pt(1)), clone_box()};
  }
  void draw(canvas::Canvas&, Pt, Pt, Pt, Pt) const override {}
  Pagination pagination() const override { return {}; }
};

inline Pagination breaks(BreakAfter before, BreakAfter after, BreakInside inside = BreakInside::Auto) {
  Pagination p;
  p.break_before = before;
  p.break_after = after;
  p.break_inside = inside;
  return p;
}

}  // namespace vellumdex::test
