#pragma once
// Shared helpers of the box painting tests: exact lengths, boxes, small child flowables and the recorded
// commands as compact text lines.
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "core/canvas.h"
#include "layout/boxes/container_flowable.h"

namespace vellumdex::flowable::test {

inline Pt pt(double v) { return Pt::from_f64(v); }
inline LengthSpec P(double v) { return LengthSpec::Points(pt(v)); }
inline LengthSpec pc(float fraction) { return LengthSpec::Percent(fraction); }

inline Canvas page() { return Canvas(Size{pt(600), pt(800)}); }

// One command in the drawing model's text form with the field names and the Pt(...) wrappers left out:
// "DrawRect { 5, 5, 110, 2 }".
inline std::string command_line(const canvas::Command& c) {
  static const std::regex kPt(R"(Pt\(([^)]*)\))");
  static const std::regex kField(R"(\b[a-z_0-9]+: )");
  return std::regex_replace(std::regex_replace(c.to_text(), kPt, "$1"), kField, "");
}

// Whether each command is part of a decoration bracket (the tagged-only artifact around a box's backgrounds and
// borders, and the close that pairs with it). The painting tests read what is painted, not that bracket.
inline std::vector<bool> decoration_brackets(const std::vector<canvas::Command>& cmds) {
  std::vector<bool> marked(cmds.size(), false);
  std::vector<bool> open;  // per open marked content: whether it is a decoration bracket
  for (size_t i = 0; i < cmds.size(); ++i) {
    if (const auto* a = cmds[i].get_if<canvas::cmd::BeginArtifact>()) {
      open.push_back(a->tagged_only);
      marked[i] = a->tagged_only;
    } else if (cmds[i].kind() == canvas::CommandKind::BeginOptionalContent) {
      open.push_back(false);
    } else if (cmds[i].kind() == canvas::CommandKind::EndMarkedContent && !open.empty()) {
      marked[i] = open.back();
      open.pop_back();
    }
  }
  return marked;
}

inline std::vector<std::string> lines(const std::vector<canvas::Command>& cmds, size_t from = 0) {
  const std::vector<bool> bracket = decoration_brackets(cmds);
  std::vector<std::string> out;
  for (size_t i = from; i < cmds.size(); ++i)
    if (!bracket[i]) out.push_back(command_line(cmds[i]));
  return out;
}

// The kind names of the commands, in order, decoration brackets left out.
inline std::vector<std::string> kinds(const std::vector<canvas::Command>& cmds) {
  const std::vector<bool> bracket = decoration_brackets(cmds);
  std::vector<std::string> out;
  for (size_t i = 0; i < cmds.size(); ++i)
    if (!bracket[i]) out.push_back(canvas::command_kind_name(cmds[i].kind()));
  return out;
}

// A child of fixed height that records "label@x,y,w,h" and, when asked, the innermost containing block.
class Child final : public FlowableClone<Child> {
 public:
  static constexpr std::string_view kDebugName = "test::Child";
  Child(std::string label, Pt height, bool out_of_flow = false, int32_t z = 0)
      : label_(std::move(label)), height_(height), out_of_flow_(out_of_flow), z_(z) {}

  Size wrap(Pt avail_w, Pt) const override { return {avail_w, height_}; }
  std::optional<SplitParts> split(Pt, Pt) const override { return std::nullopt; }
  void draw(canvas::Canvas& c, Pt x, Pt y, Pt w, Pt h) const override {
    auto m = [](Pt v) { return std::to_string(v.to_millis()); };
    const Rect cb = c.containing_block();
    c.meta("draw", label_ + "@" + m(x) + "," + m(y) + "," + m(w) + "," + m(h) + " cb=" + m(cb.x) + "," + m(cb.y) +
                       "," + m(cb.width) + "," + m(cb.height));
  }
  bool out_of_flow() const override { return out_of_flow_; }
  int32_t z_index() const override { return z_; }
  Pagination pagination() const override { return {}; }

 private:
  std::string label_;
  Pt height_;
  bool out_of_flow_;
  int32_t z_;
};

template <typename... F>
std::vector<FlowableBox> kids(F&&... f) {
  std::vector<FlowableBox> v;
  (v.push_back(std::make_unique<std::decay_t<F>>(std::forward<F>(f))), ...);
  return v;
}

inline ContainerFlowable box(std::vector<FlowableBox> children = {}) {
  return ContainerFlowable::new_pt(std::move(children), pt(12), pt(16));
}

// A 100 x 50 pt box without margins, borders or padding.
inline ContainerFlowable sized_box(std::vector<FlowableBox> children = {}) {
  ContainerFlowable c = box(std::move(children));
  c.width = P(100);
  c.height = P(50);
  return c;
}

inline void set_edges(EdgeSpecs& e, double top, double right, double bottom, double left) {
  e = EdgeSpecs{P(top), P(right), P(bottom), P(left)};
}

inline ResolvedBorderRadii radii8(double tlh, double tlv, double trh, double trv, double brh, double brv, double blh,
                                  double blv) {
  return ResolvedBorderRadii{{pt(tlh), pt(tlv), pt(trh), pt(trv), pt(brh), pt(brv), pt(blh), pt(blv)}};
}
inline ResolvedBorderRadii all_of(double r) { return radii8(r, r, r, r, r, r, r, r); }

inline BorderRadiiSpec uniform_radius(double r) {
  BorderRadiusSpec one{P(r), P(r), P(r), P(r)};
  return BorderRadiiSpec{one, one};
}

}  // namespace vellumdex::flowable::test
