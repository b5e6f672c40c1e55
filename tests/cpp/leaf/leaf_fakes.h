#pragma once
// Small flowables and helpers for the leaf-flowable tests. The fakes draw one Meta record "draw" naming
// themselves and the rectangle they were drawn in, so recorded commands show the exact layout.
#include <optional>
#include <string>
#include <vector>

#include "core/canvas.h"
#include "layout/flowable.h"

namespace vellumdex::leaf_test {

using flowable::FlowableBox;
using flowable::Pagination;
using flowable::SplitParts;

inline Pt pt(double v) { return Pt::from_f64(v); }

// "label@x,y,w,h" in milli-points.
inline std::string draw_label(const std::string& label, Pt x, Pt y, Pt w, Pt h) {
  return label + "@" + std::to_string(x.to_millis()) + "," + std::to_string(y.to_millis()) + "," +
         std::to_string(w.to_millis()) + "," + std::to_string(h.to_millis());
}

// A box of fixed width and height (none as wide as offered); never splits.
class Box final : public flowable::FlowableClone<Box> {
 public:
  static constexpr std::string_view kDebugName = "test::Box";
  Box(std::string label, std::optional<Pt> width, Pt height) : label_(std::move(label)), w_(width), h_(height) {}
  Box& with_metadata(flowable::DiagnosticMetadata m) { meta_ = std::move(m); return *this; }
  Box& with_z(int32_t z) { z_ = z; return *this; }

  Size wrap(Pt avail_w, Pt avail_h) const override {
    last_wrap = Size{avail_w, avail_h};
    return {w_ ? *w_ : avail_w, h_};
  }
  std::optional<SplitParts> split(Pt, Pt) const override { return std::nullopt; }
  void draw(canvas::Canvas& c, Pt x, Pt y, Pt w, Pt h) const override {
    c.meta("draw", draw_label(label_, x, y, w, h));
  }
  std::optional<Pt> intrinsic_width() const override { return w_; }
  int32_t z_index() const override { return z_; }
  Pagination pagination() const override { return Pagination{}; }
  flowable::DiagnosticMetadata diagnostic_metadata() const override { return meta_; }

  mutable Size last_wrap;

 private:
  std::string label_;
  std::optional<Pt> w_;
  Pt h_;
  int32_t z_ = 0;
  flowable::DiagnosticMetadata meta_;
};

// `count` lines of `line` height, numbered from `first`; splits between lines. Draws one record per line.
class Lines final : public flowable::FlowableClone<Lines> {
 public:
  static constexpr std::string_view kDebugName = "test::Lines";
  Lines(std::string label, int first, int count, Pt line)
      : label_(std::move(label)), first_(first), count_(count), line_(line) {}

  Size wrap(Pt avail_w, Pt) const override { return {avail_w, line_.mul_ratio(count_, 1)}; }
  std::optional<SplitParts> split(Pt, Pt avail_h) const override {
    int fit = 0;
    while (fit < count_ && line_.mul_ratio(fit + 1, 1) <= avail_h) ++fit;
    if (fit == 0 || fit == count_) return std::nullopt;
    return SplitParts{std::make_unique<Lines>(label_, first_, fit, line_),
                      std::make_unique<Lines>(label_, first_ + fit, count_ - fit, line_)};
  }
  void draw(canvas::Canvas& c, Pt x, Pt y, Pt w, Pt) const override {
    for (int i = 0; i < count_; ++i) {
      c.meta("draw", draw_label(label_ + std::to_string(first_ + i), x, y + line_.mul_ratio(i, 1), w, line_));
    }
  }
  Pagination pagination() const override { return Pagination{}; }

 private:
  std::string label_;
  int first_, count_;
  Pt line_;
};

// The values of the Meta records with this key, in order.
inline std::vector<std::string> meta_values(const std::vector<Command>& cmds, std::string_view key = "draw") {
  std::vector<std::string> out;
  for (const Command& c : cmds) {
    if (const auto* m = c.get_if<canvas::cmd::Meta>(); m && m->key == key) out.push_back(m->value);
  }
  return out;
}

inline std::vector<std::string> texts(const std::vector<Command>& cmds) {
  std::vector<std::string> out;
  for (const Command& c : cmds) out.push_back(c.to_text());
  return out;
}

}  // namespace vellumdex::leaf_test
