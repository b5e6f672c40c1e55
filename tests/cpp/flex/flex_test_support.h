#pragma once
// Small flowables and helpers for the flex and inline-block tests. Every fake records one Meta "draw" command
// naming itself and the box it was drawn in, so the recorded commands show the exact placement.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/canvas.h"
#include "layout/flex/flex_flowable.h"
#include "layout/flowable.h"
#include "layout/inline/inline_block_flowable.h"

namespace vellumdex::flowable::ftest {

inline Pt pt(double v) { return Pt::from_f64(v); }

// "12.5" for Pt(12.5).
inline std::string num(Pt v) {
  const std::string t = v.to_text();
  return t.substr(3, t.size() - 4);
}

inline std::string box_text(const std::string& label, Pt x, Pt y, Pt w, Pt h) {
  return label + "@" + num(x) + "," + num(y) + " " + num(w) + "x" + num(h);
}

// Calls made on a fake and all its copies and parts.
struct Calls {
  int wraps = 0;
  int splits = 0;
  int draws = 0;
};

// A box of a fixed size that ignores the space offered (or takes the offered width when `fill_width`).
class Box final : public FlowableClone<Box> {
 public:
  static constexpr std::string_view kDebugName = "ftest::Box";
  Box(std::string label, Pt width, Pt height) : label_(std::move(label)), width_(width), height_(height) {}

  Box&& intrinsic(std::optional<Pt> w) && { intrinsic_ = w; return std::move(*this); }
  // Min-content and max-content widths that differ, as text has them.
  Box&& widths(Pt min, Pt max) && {
    min_ = min;
    intrinsic_ = max;
    return std::move(*this);
  }
  Box&& fill_width() && { fill_width_ = true; return std::move(*this); }
  Box&& counting(std::shared_ptr<Calls> c) && { calls_ = std::move(c); return std::move(*this); }

  Size wrap(Pt avail_w, Pt) const override {
    if (calls_) ++calls_->wraps;
    return {fill_width_ ? avail_w : width_, height_};
  }
  std::optional<SplitParts> split(Pt, Pt) const override {
    if (calls_) ++calls_->splits;
    return std::nullopt;
  }
  void draw(canvas::Canvas& c, Pt x, Pt y, Pt w, Pt h) const override {
    if (calls_) ++calls_->draws;
    c.meta("draw", box_text(label_, x, y, w, h));
  }
  std::optional<Pt> intrinsic_width() const override { return intrinsic_; }
  std::optional<IntrinsicWidths> intrinsic_widths() const override {
    if (min_ && intrinsic_) return IntrinsicWidths{*min_, *intrinsic_};
    return Flowable::intrinsic_widths();
  }
  Pagination pagination() const override { return {}; }

 private:
  std::string label_;
  Pt width_;
  Pt height_;
  std::optional<Pt> intrinsic_;
  std::optional<Pt> min_;
  bool fill_width_ = false;
  std::shared_ptr<Calls> calls_;
};

// `count` lines of a fixed height as wide as offered; splits between lines, at least one line per part. Drawn as
// "label[first+count]".
class Lines final : public FlowableClone<Lines> {
 public:
  static constexpr std::string_view kDebugName = "ftest::Lines";
  Lines(std::string label, int count, Pt line_height, int first = 0)
      : label_(std::move(label)), first_(first), count_(count), line_(line_height) {}

  Size wrap(Pt avail_w, Pt) const override { return {avail_w, line_.mul_ratio(count_, 1)}; }
  std::optional<SplitParts> split(Pt, Pt avail_h) const override {
    int fit = 0;
    while (fit < count_ && line_.mul_ratio(fit + 1, 1) <= avail_h) ++fit;
    if (fit == 0 || fit >= count_) return std::nullopt;
    return SplitParts{std::make_unique<Lines>(label_, fit, line_, first_),
                      std::make_unique<Lines>(label_, count_ - fit, line_, first_ + fit)};
  }
  void draw(canvas::Canvas& c, Pt x, Pt y, Pt w, Pt h) const override {
    c.meta("draw", box_text(label_ + "[" + std::to_string(first_) + "+" + std::to_string(count_) + "]", x, y, w, h));
  }
  Pagination pagination() const override { return {}; }

 private:
  std::string label_;
  int first_;
  int count_;
  Pt line_;
};

template <typename F>
std::shared_ptr<const Flowable> share(F&& f) {
  return std::make_shared<std::decay_t<F>>(std::forward<F>(f));
}

inline FlexItem item(std::shared_ptr<const Flowable> f, float grow = 0, std::optional<LengthSpec> basis = {},
                     std::optional<AlignItems> align_self = {}) {
  FlexItem it;
  it.flowable = std::move(f);
  it.grow = grow;
  it.basis = std::move(basis);
  it.align_self = align_self;
  return it;
}

inline FlexItem box_item(const std::string& label, double w, double h, float grow = 0) {
  return item(share(Box(label, pt(w), pt(h))), grow);
}

inline FlexFlowable flex_row(std::vector<FlexItem> items, double gap = 0, bool wrapping = false) {
  FlexFlowable f;
  f.items = std::move(items);
  f.gap = LengthSpec::Points(pt(gap));
  f.wrap_mode = wrapping ? flowable::FlexWrapMode::Wrap : flowable::FlexWrapMode::NoWrap;
  f.font_size = pt(12);
  f.root_font_size = pt(12);
  return f;
}

inline FlexFlowable flex_column(std::vector<FlexItem> items, double gap = 0) {
  FlexFlowable f = flex_row(std::move(items), gap);
  f.direction = flowable::FlexDirectionMode::Column;
  return f;
}

inline const Pt kUnbounded = Pt::new_pt(1'000'000'000);

inline canvas::Canvas new_canvas() { return canvas::Canvas(Size{pt(595.28), pt(841.89)}); }

// The "draw" Meta values recorded on the current page, in order.
inline std::vector<std::string> drawn(const canvas::Canvas& c) {
  std::vector<std::string> out;
  for (const Command& cmd : c.current_commands()) {
    if (const auto* m = cmd.get_if<canvas::cmd::Meta>(); m && m->key == "draw") out.push_back(m->value);
  }
  return out;
}

inline std::vector<std::string> draw_all(const Flowable& f, Pt x, Pt y, Pt w, Pt h) {
  canvas::Canvas c = new_canvas();
  f.draw(c, x, y, w, h);
  return drawn(c);
}

}  // namespace vellumdex::flowable::ftest
