/*
 * Collects the outlines under a clipPath element into one path, mapped by the matrix the caller
 * gives. The entry for a shape resolves its clip-path reference through the id table, then a
 * recursive walk descends groups and use references and appends each shape's segments. The id
 * table and the budget are held by reference, so visits and segments spent here count against the
 * whole compilation.
 */
#include "svg/clip_paths.h"

#include "core/utf8.h"
#include "svg/paint_text.h"
#include "core/path_data.h"
#include "svg/shapes.h"
#include "svg/svg_number.h"
#include "svg/transform_list.h"

namespace vellumdex::svg {

namespace {

// The outline of one drawable element in its own user units, or none.
std::optional<Path> element_outline(const pugi::xml_node& n, std::string_view name, const Viewport& vp) {
  if (name == "path") {
    std::optional<std::string_view> d = attribute(n, "d");
    if (!d) return std::nullopt;
    return parse_path_data(*d);
  }
  if (name == "rect") return rect_to_path(n, vp);
  if (name == "line") return line_to_path(n, vp);
  if (name == "circle") return circle_to_path(n, vp);
  if (name == "ellipse") return ellipse_to_path(n, vp);
  if (name == "polygon") return poly_points_to_path(n, true);
  if (name == "polyline") return poly_points_to_path(n, false);
  return std::nullopt;
}

// State of one walk. `active` holds only the elements between the root and the current one, so two
// use elements may both name the same shape, and only a path back to an ancestor is cut.
struct ClipWalk {
  const IdTable& ids;
  CompileBudget& budget;
  Viewport viewport;
  ActivePath active;

  void walk(Path& out, const pugi::xml_node& element, Matrix matrix, size_t depth) {
    if (!is_element(element)) return;
    // A use inside a clip path that leads back to an element being walked would never end: cut it there.
    if (active.contains(element)) {
      budget.notes.use_cycle_cut = true;
      return;
    }
    if (depth >= kMaxSvgDepth) {
      budget.notes.depth_capped = true;
      return;
    }
    if (!budget.visit()) return;
    if (std::optional<std::string_view> t = attribute(element, "transform")) {
      // `matrix` is this call's own copy, so a transform reaches the element's descendants but not
      // its siblings.
      matrix = Matrix::mul(matrix, parse_transform(*t));
    }
    const std::string_view name = local_name(element);
    // Pushed only after the checks above, so their early returns leave nothing to undo. The pop at
    // the end must be reached by every branch below.
    active.push(element);
    if (name == "g" || name == "svg" || name == "defs" || name == "clipPath") {
      for (pugi::xml_node child : element.children()) walk(out, child, matrix, depth + 1);
    } else if (name == "use") {
      if (std::optional<std::string> id = href_id(element)) {
        auto it = ids.find(*id);
        if (it != ids.end()) {
          // The x and y shift is multiplied in after the use element's own transform, so it is
          // measured in the coordinates which that transform sets up.
          const Matrix shift{1, 0, 0, 1, number_or_zero(element, "x"), number_or_zero(element, "y")};
          walk(out, it->second, Matrix::mul(matrix, shift), depth + 1);
        }
      }
    } else if (std::optional<Path> outline = element_outline(element, name, viewport)) {
      // An outline is taken whole or not at all. A refused one reserves nothing, so a later,
      // shorter outline may still fit.
      if (budget.take_segments(outline->size())) {
        Path mapped = transform_path_segs(*outline, matrix);
        out.insert(out.end(), mapped.begin(), mapped.end());
      }
    }
    active.pop(element);
  }
};

}  // namespace

void compile_clip_subtree(Path& out, const pugi::xml_node& element, Matrix matrix, const IdTable& ids,
                          CompileBudget& budget, const Viewport& viewport) {
  ClipWalk walk{ids, budget, viewport, {}};
  walk.walk(out, element, matrix, 0);
}

std::optional<SvgClip> compile_clip_for_node(const pugi::xml_node& element, Matrix matrix, const IdTable& ids,
                                             CompileBudget& budget, const Viewport& viewport) {
  std::optional<std::string_view> attr = attribute(element, "clip-path");
  if (!attr) return std::nullopt;
  std::optional<std::string> id = parse_url_ref(*attr);
  if (!id) return std::nullopt;
  auto it = ids.find(*id);
  if (it == ids.end()) return std::nullopt;
  const pugi::xml_node clip = it->second;
  if (local_name(clip) != "clipPath") return std::nullopt;
  bool evenodd = false;
  if (std::optional<std::string_view> rule = attribute(clip, "clip-rule")) {
    evenodd = equals_ascii_ci(utf8::trim_white_space(*rule), "evenodd");
  }
  Path segments;
  compile_clip_subtree(segments, clip, matrix, ids, budget, viewport);
  // Giving none here keeps the rule that SvgClip never holds empty segments.
  if (segments.empty()) return std::nullopt;
  return SvgClip{std::move(segments), evenodd};
}

}  // namespace vellumdex::svg
