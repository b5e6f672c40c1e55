#include "svg/svg_compiler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/utf8.h"
#include "css/declaration.h"
#include "css/stylesheet.h"
#include "svg/clip_paths.h"
#include "svg/compile_context.h"
#include "svg/declarations.h"
#include "svg/document_rules.h"
#include "svg/element_display.h"
#include "svg/gradients.h"
#include "svg/outside_document.h"
#include "svg/paint_text.h"
#include "core/path_data.h"
#include "svg/path_emission.h"
#include "svg/raster_only_content.h"
#include "svg/shapes.h"
#include "svg/style_rules.h"
#include "svg/svg_number.h"
#include "svg/transform_list.h"

namespace vellumdex::svg {

namespace {

// Pieces of a text split at commas and Unicode white space, empty pieces skipped.
std::vector<std::string_view> split_list(std::string_view text) {
  std::vector<std::string_view> out;
  size_t i = 0, start = 0;
  while (i < text.size()) {
    const size_t at = i;
    const char32_t cp = utf8::decode_next(text, i);
    if (cp == U',' || utf8::is_white_space(cp)) {
      if (at > start) out.push_back(text.substr(start, at - start));
      start = i;
    }
  }
  if (text.size() > start) out.push_back(text.substr(start));
  return out;
}

struct AllElements : pugi::xml_tree_walker {
  std::vector<pugi::xml_node> nodes;
  bool for_each(pugi::xml_node& n) override {
    if (n.type() == pugi::node_element) nodes.push_back(n);
    return true;
  }
};

void apply_presentation_attributes(const pugi::xml_node& el, SvgStyle& s) {
  if (auto v = attribute(el, "fill")) apply_paint_attribute(*v, s.fill, s.fill_opacity);
  if (auto v = attribute(el, "stroke")) apply_paint_attribute(*v, s.stroke, s.stroke_opacity);
  if (auto v = attribute(el, "stroke-width")) {
    if (auto n = parse_number(*v)) s.stroke_width = std::fmax(*n, 0.0f);
  }
  if (auto v = attribute(el, "stroke-miterlimit")) {
    if (auto n = parse_number(*v)) s.miter_limit = std::fmax(*n, 0.0f);
  }
  if (auto v = attribute(el, "stroke-linecap")) {
    const std::string_view t = utf8::trim_white_space(*v);
    s.line_cap = t == "round" ? 1 : t == "square" ? 2 : 0;
  }
  if (auto v = attribute(el, "stroke-linejoin")) {
    const std::string_view t = utf8::trim_white_space(*v);
    s.line_join = t == "round" ? 1 : t == "bevel" ? 2 : 0;
  }
  if (auto v = attribute(el, "overflow")) apply_overflow(*v, s);
  if (auto v = attribute(el, "display")) apply_display(*v, s);
  if (auto v = attribute(el, "visibility")) apply_visibility(*v, s);
  if (auto v = attribute(el, "fill-rule")) s.fill_evenodd = equals_ascii_ci(utf8::trim_white_space(*v), "evenodd");
  if (auto v = attribute(el, "stroke-dasharray")) s.dash_array = parse_dash_list(*v);
  if (auto v = attribute(el, "stroke-dashoffset")) {
    if (auto n = parse_number(*v)) s.dash_offset = *n;
  }
  if (auto v = attribute(el, "opacity")) {
    if (auto n = parse_opacity(*v)) {
      s.fill_opacity *= *n;
      s.stroke_opacity *= *n;
    }
  }
  if (auto v = attribute(el, "fill-opacity")) {
    if (auto n = parse_opacity(*v)) s.fill_opacity *= *n;
  }
  if (auto v = attribute(el, "stroke-opacity")) {
    if (auto n = parse_opacity(*v)) s.stroke_opacity *= *n;
  }
}

// The four numbers of a usable viewBox (width and height above 0), or none.
std::optional<std::array<float, 4>> parse_view_box(std::optional<std::string_view> view_box) {
  if (!view_box) return std::nullopt;
  const std::vector<std::string_view> pieces = split_list(*view_box);
  if (pieces.size() < 4) return std::nullopt;
  std::array<float, 4> v{};
  for (int i = 0; i < 4; ++i) {
    std::optional<float> n = parse_finite_f32(pieces[i]);
    if (!n) return std::nullopt;
    v[i] = *n;
  }
  if (!(v[2] > 0) || !(v[3] > 0)) return std::nullopt;
  return v;
}

// preserveAspectRatio: where the scaled viewBox sits in each direction (0 start, 1 centre, 2 end), whether it
// covers the box rather than fits it, or is stretched to it. Unreadable text keeps the default, centred and fitted.
struct AspectRule {
  bool stretch = false;
  int align_x = 1;
  int align_y = 1;
  bool slice = false;
};

AspectRule parse_aspect(std::optional<std::string_view> text) {
  AspectRule rule;
  if (!text) return rule;
  std::vector<std::string_view> words = split_list(*text);
  if (!words.empty() && words.front() == "defer") words.erase(words.begin());
  if (words.empty() || words.size() > 2) return rule;
  AspectRule out;
  if (words[0] == "none") {
    out.stretch = true;
  } else {
    const std::string_view a = words[0];
    auto place = [](std::string_view p) { return p == "Min" ? 0 : p == "Mid" ? 1 : p == "Max" ? 2 : -1; };
    if (a.size() != 8 || a[0] != 'x' || a[4] != 'Y') return rule;
    out.align_x = place(a.substr(1, 3));
    out.align_y = place(a.substr(5, 3));
    if (out.align_x < 0 || out.align_y < 0) return rule;
  }
  if (words.size() == 2) {
    if (words[1] == "slice") out.slice = true;
    else if (words[1] != "meet") return rule;
  }
  return out;
}

float aligned(int align, float room) {
  if (align == 0) return 0.0f;
  return align == 1 ? room * 0.5f : room;
}

// The matrix that fits a viewBox into a box of w x h user units at the box's origin.
Matrix fit_view_box(const std::array<float, 4>& v, float w, float h, const AspectRule& rule) {
  const float min_x = v[0], min_y = v[1], vw = v[2], vh = v[3];
  if (rule.stretch) {
    const float sx = w / vw;
    const float sy = h / vh;
    return Matrix{sx, 0, 0, sy, -min_x * sx, -min_y * sy};
  }
  const float s = rule.slice ? std::max(w / vw, h / vh) : std::min(w / vw, h / vh);
  return Matrix{s, 0, 0, s, aligned(rule.align_x, w - vw * s) - min_x * s,
                aligned(rule.align_y, h - vh * s) - min_y * s};
}

// The rectangle (x, y, w, h) of user space as a clip outline in output coordinates.
SvgClip viewport_clip(const Matrix& m, float x, float y, float w, float h) {
  Path rect;
  const float corners[4][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  for (int i = 0; i < 4; ++i) {
    float ox, oy;
    m.apply(corners[i][0], corners[i][1], ox, oy);
    ox = to_milli_grid(ox);
    oy = to_milli_grid(oy);
    if (i == 0) rect.push_back(PathSeg{PathSeg::MoveTo{ox, oy}});
    else rect.push_back(PathSeg{PathSeg::LineTo{ox, oy}});
  }
  rect.push_back(PathSeg{PathSeg::ClosePath{}});
  return SvgClip{std::move(rect), false};
}

class Compiler {
 public:
  Compiler(CompiledItems& items, const GradientTable& gradients, const IdTable& ids,
           const std::vector<SvgCssRule>& rules, CompileBudget& budget, Viewport viewport)
      : items_(items), gradients_(gradients), ids_(ids), rules_(rules), budget_(budget), viewport_(viewport) {}

  // `via_use` is the use element that names `el`, when it is compiled as that use's target.
  void compile_element(const pugi::xml_node& el, Matrix matrix, const SvgStyle& parent, size_t depth,
                       size_t use_depth, const pugi::xml_node* via_use = nullptr) {
    if (!is_element(el)) return;
    if (depth >= kMaxSvgDepth) {
      budget_.notes.depth_capped = true;
      return;
    }
    if (items_.size() >= kMaxSvgItems) {
      budget_.notes.items_capped = true;
      return;
    }
    if (!budget_.visit()) return;

    SvgStyle style = parent;
    style.overflow_visible = false;  // not inherited
    style.display_none = false;
    apply_presentation_attributes(el, style);
    apply_rules(el, style);
    if (auto v = attribute(el, "style")) {
      css::Parsed<css::DeclarationBlock> block = css::parse_declaration_list(*v);
      if (!block.ok()) {
        apply_style_string_legacy(*v, style);
      } else {
        apply_svg_property_list(block->normal, style);
        apply_svg_property_list(block->important, style);
      }
    }
    const std::string_view name = local_name(el);
    // An element whose display is none draws nothing, nor does anything below it (a hidden layer, a series
    // switched off). A symbol is shown wherever a use element places it, whatever its own display says.
    if (style.display_none && !(name == "symbol" && via_use)) return;
    if (auto t = attribute(el, "transform")) matrix = Matrix::mul(matrix, parse_transform(*t));

    // Dispatch is on the local name, case-sensitive. A link draws its content as a group does (a graph drawing
    // wraps each node's shapes in one).
    if (name == "g" || name == "svg" || name == "a") {
      active_.push(el);
      for (pugi::xml_node child : el.children()) compile_element(child, matrix, style, depth + 1, use_depth);
      active_.pop(el);
    } else if (name == "use") {
      compile_use(el, matrix, style, depth, use_depth);
    } else if (name == "path") {
      if (auto d = attribute(el, "d")) push_path(el, parse_path_data(*d), style, matrix);
    } else if (name == "rect") {
      if (auto p = rect_to_path(el, viewport_)) push_path(el, *p, style, matrix);
    } else if (name == "line") {
      push_path(el, line_to_path(el, viewport_), style, matrix);
    } else if (name == "circle") {
      if (auto p = circle_to_path(el, viewport_)) push_path(el, *p, style, matrix);
    } else if (name == "ellipse") {
      if (auto p = ellipse_to_path(el, viewport_)) push_path(el, *p, style, matrix);
    } else if (name == "polygon") {
      if (auto p = poly_points_to_path(el, true)) push_path(el, *p, style, matrix);
    } else if (name == "polyline") {
      if (auto p = poly_points_to_path(el, false)) push_path(el, *p, style, matrix);
    } else if (name == "image") {
      if (!style.hidden) compile_image(el, matrix);
    } else if (name == "symbol") {
      // Drawn only where a use element places it.
      if (via_use) compile_symbol(el, *via_use, matrix, style, depth, use_depth);
    }
    // defs and every other element: nothing, children not visited.
  }

 private:
  // A rule's declaration text parsed once per compilation: every element it matches reads the same block.
  const css::Parsed<css::DeclarationBlock>& parsed_rule(const SvgCssRule* r) {
    const size_t i = static_cast<size_t>(r - rules_.data());
    if (parsed_.size() != rules_.size()) parsed_.resize(rules_.size());
    if (!parsed_[i]) {
      parsed_[i] = std::make_unique<css::Parsed<css::DeclarationBlock>>(css::parse_declaration_list(r->declarations));
    }
    return *parsed_[i];
  }

  void apply_rules(const pugi::xml_node& el, SvgStyle& style) {
    if (rules_.empty()) return;
    const std::vector<const SvgCssRule*> matched = matching_rules(el, rules_);
    for (const SvgCssRule* r : matched) {
      const css::Parsed<css::DeclarationBlock>& block = parsed_rule(r);
      if (!block.ok()) apply_style_string_legacy(r->declarations, style);
      else apply_svg_property_list(block->normal, style);
    }
    for (const SvgCssRule* r : matched) {
      const css::Parsed<css::DeclarationBlock>& block = parsed_rule(r);
      if (block.ok()) apply_svg_property_list(block->important, style);
    }
  }

  void compile_use(const pugi::xml_node& el, const Matrix& matrix, const SvgStyle& style, size_t depth,
                   size_t use_depth) {
    std::optional<std::string> id = href_id(el);
    if (!id) return;
    auto it = ids_.find(*id);
    if (it == ids_.end()) return;
    const pugi::xml_node target = it->second;
    // A use that names itself or an element it stands in would expand without end.
    if (target == el || active_.contains(target)) {
      budget_.notes.use_cycle_cut = true;
      return;
    }
    if (use_depth >= kMaxUseDepth) {
      budget_.notes.use_depth_capped = true;
      return;
    }
    const Matrix shift{1, 0, 0, 1, number_or_zero(el, "x"), number_or_zero(el, "y")};
    active_.push(el);
    compile_element(target, Matrix::mul(matrix, shift), style, depth + 1, use_depth + 1, &el);
    active_.pop(el);
  }

  // A symbol placed by a use element is a viewport of its own: at the symbol's x and y, as wide and high as the
  // use element says, else as the symbol says, else as the viewport around it; the symbol's viewBox is fitted into
  // it as its preserveAspectRatio says, and its content is clipped to it unless its overflow is visible.
  void compile_symbol(const pugi::xml_node& symbol, const pugi::xml_node& use, const Matrix& matrix,
                      const SvgStyle& style, size_t depth, size_t use_depth) {
    const auto side = [&](const char* name, bool vertical) {
      std::optional<float> v = length_attribute(use, name, vertical, viewport_);
      if (!v) v = length_attribute(symbol, name, vertical, viewport_);
      return v.value_or(vertical ? viewport_.height : viewport_.width);
    };
    const float w = side("width", false);
    const float h = side("height", true);
    // A viewport without area shows nothing.
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) return;
    const float x = length_attribute(symbol, "x", false, viewport_).value_or(0.0f);
    const float y = length_attribute(symbol, "y", true, viewport_).value_or(0.0f);
    Matrix inner = Matrix::mul(matrix, Matrix{1, 0, 0, 1, x, y});
    const std::optional<std::array<float, 4>> box = parse_view_box(attribute(symbol, "viewBox"));
    if (box) {
      inner = Matrix::mul(inner, fit_view_box(*box, w, h, parse_aspect(attribute(symbol, "preserveAspectRatio"))));
    }

    const bool clipped = !style.overflow_visible;
    if (clipped) viewport_clips_.push_back(viewport_clip(matrix, x, y, w, h));
    const Viewport outer = viewport_;
    viewport_ = box ? Viewport{(*box)[2], (*box)[3]} : Viewport{w, h};
    active_.push(symbol);
    for (pugi::xml_node child : symbol.children()) compile_element(child, inner, style, depth + 1, use_depth);
    active_.pop(symbol);
    viewport_ = outer;
    if (clipped) viewport_clips_.pop_back();
  }

  // The clips of the viewports around the item just appended, if one was.
  void clip_to_viewports(size_t items_before) {
    if (viewport_clips_.empty() || items_.size() == items_before) return;
    items_.back().viewport_clips = viewport_clips_;
  }

  void push_path(const pugi::xml_node& el, const Path& segments, const SvgStyle& style, const Matrix& matrix) {
    // A hidden shape paints nothing.
    if (style.hidden || !budget_.take_segments(segments.size())) return;
    std::optional<SvgClip> clip = compile_clip_for_node(el, matrix, ids_, budget_, viewport_);
    const size_t before = items_.size();
    push_compiled_path(items_, segments, style, matrix, gradients_, std::move(clip));
    clip_to_viewports(before);
  }

  void compile_image(const pugi::xml_node& el, const Matrix& m) {
    std::optional<std::string_view> href = href_attribute(el);
    if (!href || href->empty()) return;
    const float x = number_or_zero(el, "x");
    const float y = number_or_zero(el, "y");
    const float w = number_or_zero(el, "width");
    const float h = number_or_zero(el, "height");
    if (!(w > 0) || !(h > 0)) return;
    // Images are placed as upright rectangles only.
    constexpr float kSkewEpsilon = 0.0001f;
    if (std::fabs(m.b) > kSkewEpsilon || std::fabs(m.c) > kSkewEpsilon) return;
    float x0, y0, x1, y1;
    m.apply(x, y, x0, y0);
    m.apply(x + w, y + h, x1, y1);
    const float dw = std::fabs(x1 - x0);
    const float dh = std::fabs(y1 - y0);
    if (!(dw > 0) || !(dh > 0)) return;
    items_.push_back(CompiledItem{CompiledImage{std::string(*href), to_milli_grid(std::fmin(x0, x1)),
                                                to_milli_grid(std::fmin(y0, y1)), to_milli_grid(dw),
                                                to_milli_grid(dh)},
                                  viewport_clips_});
  }

  CompiledItems& items_;
  const GradientTable& gradients_;
  const IdTable& ids_;
  const std::vector<SvgCssRule>& rules_;
  CompileBudget& budget_;
  Viewport viewport_;
  ActivePath active_;
  std::vector<SvgClip> viewport_clips_;  // of the symbols being compiled, outermost first
  std::vector<std::unique_ptr<css::Parsed<css::DeclarationBlock>>> parsed_;
};

}  // namespace

Matrix viewbox_matrix(std::optional<std::string_view> view_box, float w, float h,
                      std::optional<std::string_view> preserve_aspect_ratio) {
  // Without a usable viewBox one user unit is one CSS pixel, as the box itself is sized in CSS pixels: no
  // stretching to the box, origin at its top-left corner.
  const Matrix css_px{kPtPerCssPx, 0, 0, kPtPerCssPx, 0, 0};
  const std::optional<std::array<float, 4>> v = parse_view_box(view_box);
  if (!v) return css_px;
  return fit_view_box(*v, w, h, parse_aspect(preserve_aspect_ratio));
}

CompiledItems compile_svg(std::string_view svg, Pt width, Pt height) {
  SvgCompileNotes notes;
  return compile_svg(svg, width, height, notes);
}

CompiledItems compile_svg(std::string_view svg, Pt width, Pt height, SvgCompileNotes& notes) {
  return compile_svg(svg, width, height, notes, nullptr);
}

CompiledItems compile_svg(std::string_view svg, Pt width, Pt height, SvgCompileNotes& notes,
                          const SvgOutsideTargets* outside) {
  CompiledItems items;
  pugi::xml_document doc;
  const unsigned options = pugi::parse_default | pugi::parse_doctype | pugi::parse_ws_pcdata;
  if (!doc.load_buffer(svg.data(), svg.size(), options, pugi::encoding_utf8)) return items;
  // Document type declarations are read, never processed: one with an internal subset is refused outright.
  for (pugi::xml_node n : doc.children()) {
    if (n.type() == pugi::node_doctype && std::string_view(n.value()).find('[') != std::string_view::npos) {
      return items;
    }
  }

  AllElements all;
  doc.traverse(all);
  pugi::xml_node root;
  for (const pugi::xml_node& n : all.nodes) {
    if (equals_ascii_ci(local_name(n), "svg")) {
      root = n;
      break;
    }
  }
  if (!root) return items;

  // The outside targets' elements follow the markup's own, in the order the sheets, gradients and ids are read.
  const std::vector<pugi::xml_node> taken = outside ? outside_target_elements(*outside) : std::vector<pugi::xml_node>{};
  all.nodes.insert(all.nodes.end(), taken.begin(), taken.end());

  const std::vector<SvgCssRule> rules = collect_document_style_rules(all.nodes);

  GradientTable gradients = collect_gradients(doc, rules);
  if (outside) {
    for (const std::string& id : outside->ids) {
      const auto it = outside->document->ids.find(id);
      if (it == outside->document->ids.end()) continue;
      for (auto& [name, def] : collect_gradients(it->second, rules)) gradients.try_emplace(name, std::move(def));
    }
  }

  IdTable ids;
  for (const pugi::xml_node& n : all.nodes) {
    if (std::optional<std::string_view> id = attribute(n, "id")) ids.emplace(*id, n);
  }
  // What the drawing leaves out counts only where it would show: not inside a hidden layer.
  const DisplayReader display(rules);
  uint32_t left_out = shown_raster_only_content(doc, display);
  for (const pugi::xml_node& n : taken) left_out |= raster_only_content(n);

  const std::optional<std::string_view> view_box = attribute(root, "viewBox");
  const Matrix initial =
      viewbox_matrix(view_box, width.to_f32(), height.to_f32(), attribute(root, "preserveAspectRatio"));
  // Percentages in shapes refer to the viewBox, else to the box in CSS pixels.
  Viewport viewport{width.to_f32() / kPtPerCssPx, height.to_f32() / kPtPerCssPx};
  if (const std::optional<std::array<float, 4>> box = parse_view_box(view_box)) viewport = {(*box)[2], (*box)[3]};
  CompileBudget budget;
  Compiler compiler(items, gradients, ids, rules, budget, viewport);
  compiler.compile_element(root, initial, SvgStyle{}, 0, 0);
  notes = budget.notes;
  notes.left_out = left_out;
  return items;
}

}  // namespace vellumdex::svg
