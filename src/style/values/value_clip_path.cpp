/*
 * Reads a clip-path value in two stages. Keywords that stand for the whole value are handled
 * first; then the words are split into at most one reference box and the rest, which is joined
 * again and offered to a table of shape functions. Each shape reader gets only the text between
 * its parentheses and relies on shared helpers for length lists, corner radii after "round" and
 * positions after "at". A part that cannot be read makes its shape fail as a whole, so no
 * half-filled shape comes out. Lengths and percentages are stored as written and are not measured
 * against a box here.
 */
#include "style/values/value_clip_path.h"

#include <array>

#include "core/utf8.h"
#include "css/tokenizer.h"
#include "style/values/value_clip_path_commands.h"
#include "style/values/value_lengths.h"
#include "style/values/value_shape_position.h"
#include "style/values/value_split.h"

namespace vellumdex::style {

namespace {

using flowable::BorderRadiiSpec;
using flowable::BorderRadiusSpec;
using flowable::ClipPathShapeSpec;
using flowable::LengthSpec;
using flowable::ShapeRadius;

// Joins the words from the first index up to, but not including, the second with single spaces. An
// empty range gives an empty text.
std::string join_words(const std::vector<std::string>& words, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) {
    if (i > from) out += ' ';
    out += words[i];
  }
  return out;
}

// Pieces between top-level commas (or slashes), trimmed, empty ones dropped.
std::vector<std::string> delimited_parts(std::string_view text, char32_t delimiter) {
  std::vector<std::string> parts = split_top_level_delimited(text, delimiter);
  std::vector<std::string> out;
  for (std::string& p : parts) {
    std::string_view t = utf8::trim_white_space(p);
    // The trimmed view points into the piece being visited, so an owning string is made from it
    // before the pieces go away.
    if (!t.empty()) out.emplace_back(t);
  }
  return out;
}

// Works all or nothing: one unreadable word discards the lengths already read. On success the
// result has one entry for each word, which lets callers index it after checking only the word
// count.
std::optional<std::vector<LengthSpec>> lengths_of(const std::vector<std::string>& words, size_t from, size_t to) {
  std::vector<LengthSpec> out;
  for (size_t i = from; i < to; ++i) {
    std::optional<LengthSpec> l = length_spec_from_string(words[i]);
    if (!l) return std::nullopt;
    out.push_back(*l);
  }
  return out;
}

// Percentages are held as fractions, so 0.5 is 50%. It serves as the default for both the centre
// and the radius of circles and ellipses.
const LengthSpec kHalf = LengthSpec::Percent(0.5f);

std::optional<ClipPathShapeSpec> read_inset(std::string_view args) {
  std::optional<ClipPathRoundSplit> split = split_clip_path_round_radius(split_ws_preserve_parens(args));
  if (!split) return std::nullopt;
  const std::vector<std::string>& t = split->tokens;
  // Corner radii alone are not enough: in "round 5px" no offset is left before the keyword, and
  // the shape is rejected.
  if (t.empty() || t.size() > 4) return std::nullopt;
  std::optional<std::vector<LengthSpec>> v = lengths_of(t, 0, t.size());
  if (!v) return std::nullopt;
  const std::vector<LengthSpec>& l = *v;
  // Expanded like margins: top, right, bottom, left.
  ClipPathShapeSpec::Inset inset;
  inset.top = l[0];
  inset.right = l.size() > 1 ? l[1] : l[0];
  inset.bottom = l.size() > 2 ? l[2] : l[0];
  // The left side copies the right one, not the top, so the right side must be set first. "1px
  // 2px" gives top 1px, right 2px, bottom 1px and left 2px.
  inset.left = l.size() > 3 ? l[3] : inset.right;
  inset.radii = split->radii;
  return ClipPathShapeSpec{inset};
}

// The words before and after the first "at": the radius part and the position part.
struct CenteredArgs {
  std::vector<std::string> radius;
  // Optional only because the position parser returns it that way. read_centered fails when it is
  // empty, so the circle and ellipse readers may use it without a test.
  std::optional<std::pair<LengthSpec, LengthSpec>> center;
};
// Splits the arguments at the keyword: "10px at left top" gives the radius words "10px" and the
// position words "left" and "top". The number of radius words is left to the caller, since a
// circle and an ellipse allow different counts.
std::optional<CenteredArgs> read_centered(std::string_view args) {
  std::vector<std::string> words = split_ws_preserve_parens(args);
  size_t at = words.size();
  for (size_t i = 0; i < words.size(); ++i) {
    if (css::equals_ignore_ascii_case(words[i], "at")) {
      at = i;
      break;
    }
  }
  CenteredArgs out;
  out.radius.assign(words.begin(), words.begin() + static_cast<ptrdiff_t>(at));
  std::vector<std::string> position;
  if (at < words.size()) position.assign(words.begin() + static_cast<ptrdiff_t>(at) + 1, words.end());
  // Without position words the shape is centred. Words that are present but unreadable make the
  // shape fail instead of falling back to the centre.
  if (position.empty()) {
    out.center = std::pair{kHalf, kHalf};
  } else {
    out.center = parse_shape_position_pair(position);
    if (!out.center) return std::nullopt;
  }
  return out;
}

std::optional<ClipPathShapeSpec> read_circle(std::string_view args) {
  std::optional<CenteredArgs> a = read_centered(args);
  // The emptiness test must come first, since the radius words can only be looked at when the
  // arguments were read.
  if (!a || a->radius.size() > 1) return std::nullopt;
  ClipPathShapeSpec::Circle c;
  c.center_x = a->center->first;
  c.center_y = a->center->second;
  c.radius = ShapeRadius::of_length(kHalf);  // no radius: 50%, not closest-side
  if (a->radius.size() == 1) {
    std::optional<ShapeRadius> r = parse_clip_path_shape_radius(a->radius[0]);
    if (!r) return std::nullopt;
    c.radius = *r;
  }
  return ClipPathShapeSpec{c};
}

std::optional<ClipPathShapeSpec> read_ellipse(std::string_view args) {
  std::optional<CenteredArgs> a = read_centered(args);
  if (!a || a->radius.size() > 2) return std::nullopt;
  ClipPathShapeSpec::Ellipse e;
  e.center_x = a->center->first;
  e.center_y = a->center->second;
  e.radius_x = e.radius_y = ShapeRadius::of_length(kHalf);
  if (!a->radius.empty()) {
    std::optional<ShapeRadius> rx = parse_clip_path_shape_radius(a->radius[0]);
    if (!rx) return std::nullopt;
    // The first radius is given to both axes, and a second one then replaces the vertical radius.
    // "10px 20px" ends as 10px across and 20px down, while "10px" alone stays equal on both.
    e.radius_x = e.radius_y = *rx;
    if (a->radius.size() == 2) {
      std::optional<ShapeRadius> ry = parse_clip_path_shape_radius(a->radius[1]);
      if (!ry) return std::nullopt;
      e.radius_y = *ry;
    }
  }
  return ClipPathShapeSpec{e};
}

std::optional<ClipPathShapeSpec> read_xywh(std::string_view args) {
  std::optional<ClipPathRoundSplit> split = split_clip_path_round_radius(split_ws_preserve_parens(args));
  // All four values are required, as x, y, width and height in that order; nothing is filled in
  // for missing ones as the inset reader does.
  if (!split || split->tokens.size() != 4) return std::nullopt;
  std::optional<std::vector<LengthSpec>> v = lengths_of(split->tokens, 0, 4);
  if (!v) return std::nullopt;
  return ClipPathShapeSpec{ClipPathShapeSpec::Xywh{(*v)[0], (*v)[1], (*v)[2], (*v)[3], split->radii}};
}

std::optional<ClipPathShapeSpec> read_rect(std::string_view args) {
  std::vector<std::string> words = split_ws_preserve_parens(args);
  bool has_round = false;
  for (const std::string& w : words) has_round = has_round || css::equals_ignore_ascii_case(w, "round");
  // The legacy comma form, unless a corner radius is given (commas are then never separators).
  std::vector<std::string> commas = delimited_parts(args, U',');
  // With fewer than two comma pieces the words split at white space are kept, so "1px 2px 3px 4px"
  // is read as four edges. Commas inside a nested function are not top-level and do not cut it.
  if (!has_round && commas.size() > 1) words = std::move(commas);
  std::optional<ClipPathRoundSplit> split = split_clip_path_round_radius(std::move(words));
  if (!split || split->tokens.size() != 4) return std::nullopt;
  std::array<LengthSpec, 4> edge;
  for (size_t i = 0; i < 4; ++i) {
    std::optional<LengthSpec> l = parse_clip_path_rect_edge(split->tokens[i]);
    if (!l) return std::nullopt;
    edge[i] = *l;
  }
  return ClipPathShapeSpec{ClipPathShapeSpec::Rect{edge[0], edge[1], edge[2], edge[3], split->radii}};
}

std::optional<ClipPathShapeSpec> read_polygon(std::string_view args) {
  std::vector<std::string> parts = delimited_parts(args, U',');
  if (parts.empty()) return std::nullopt;
  ClipPathShapeSpec::Polygon poly;
  size_t first = 0;
  // The fill rule counts only as a comma piece of its own. In "evenodd, 0 0, 10px 0, 0 10px" it is
  // the first of four pieces, and the points start at the second.
  if (css::equals_ignore_ascii_case(parts[0], "evenodd") || css::equals_ignore_ascii_case(parts[0], "nonzero")) {
    poly.evenodd = css::equals_ignore_ascii_case(parts[0], "evenodd");
    // Records that a rule was written, which keeps an explicit nonzero apart from an omitted one.
    poly.fill_rule_given = true;
    first = 1;
  }
  // At least three points are needed. The subtraction cannot wrap, because there is at least one
  // piece and the rule takes at most one.
  if (parts.size() - first < 3) return std::nullopt;
  for (size_t i = first; i < parts.size(); ++i) {
    std::vector<std::string> xy = split_ws_preserve_parens(parts[i]);
    if (xy.size() != 2) return std::nullopt;
    std::optional<std::vector<LengthSpec>> v = lengths_of(xy, 0, 2);
    if (!v) return std::nullopt;
    poly.points.emplace_back((*v)[0], (*v)[1]);
  }
  return ClipPathShapeSpec{std::move(poly)};
}

using ShapeReader = std::optional<ClipPathShapeSpec> (*)(std::string_view);
// A row ties a function name to its reader. All readers share one signature, so the main parser
// can treat them alike and a new shape needs only its reader and a row in the table.
struct ShapeFunction {
  std::string_view name;  // lower case, with its "("
  ShapeReader read;
};
// Tried in this order; the first that is found and reads wins.
constexpr std::array<ShapeFunction, 8> kShapeFunctions{{
    {"inset(", read_inset},
    {"circle(", read_circle},
    {"ellipse(", read_ellipse},
    {"xywh(", read_xywh},
    {"rect(", read_rect},
    {"polygon(", read_polygon},
    {"path(", parse_clip_path_path_args},
    {"shape(", parse_clip_path_shape_args},
}};

// Compares the whole word without regard to ASCII case. An empty result is not an error; the
// caller then keeps the word as possible shape text.
std::optional<ClipPathBoxMode> reference_box_of(std::string_view word) {
  static constexpr std::array<std::pair<std::string_view, ClipPathBoxMode>, 5> kBoxes{{
      {"margin-box", ClipPathBoxMode::MarginBox},
      {"border-box", ClipPathBoxMode::BorderBox},
      {"half-border-box", ClipPathBoxMode::HalfBorderBox},
      {"padding-box", ClipPathBoxMode::PaddingBox},
      {"content-box", ClipPathBoxMode::ContentBox},
  }};
  for (const auto& [name, box] : kBoxes) {
    if (css::equals_ignore_ascii_case(word, name)) return box;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ClipPathSpec> parse_clip_path_spec_str(std::string_view text) {
  const std::string_view t = utf8::trim_white_space(text);
  if (t.empty()) return std::nullopt;
  if (css::equals_ignore_ascii_case(t, "none")) return ClipPathSpec::None();
  if (css::equals_ignore_ascii_case(t, "inherit")) return ClipPathSpec::Inherit();
  // The clip-path property is not inherited in CSS, so unset means the same as initial.
  if (css::equals_ignore_ascii_case(t, "initial") || css::equals_ignore_ascii_case(t, "unset")) {
    return ClipPathSpec::Initial();
  }

  std::optional<ClipPathBoxMode> box;
  std::vector<std::string> rest;
  // Parenthesised groups stay whole, so words inside a shape's arguments are never taken for a
  // reference box. The box may stand before or after the shape: "circle(5px) padding-box" and
  // "padding-box circle(5px)" give the same result.
  for (std::string& word : split_ws_preserve_parens(t)) {
    if (std::optional<ClipPathBoxMode> b = reference_box_of(utf8::trim_white_space(word))) {
      if (box) return std::nullopt;  // two reference boxes
      box = b;
    } else {
      // Other words (fill-box, stroke-box, view-box included) only matter if they hold a shape function.
      rest.push_back(std::move(word));
    }
  }
  const ClipPathBoxMode reference = box.value_or(ClipPathBoxMode::BorderBox);
  // The text is not empty at this point, so having no other words means that a box was named. The
  // box itself then becomes the clipping shape.
  if (rest.empty()) return ClipPathSpec::Value(ClipPathShapeSpec{ClipPathShapeSpec::ReferenceBox{}}, reference);

  const std::string joined = join_words(rest, 0, rest.size());
  for (const ShapeFunction& f : kShapeFunctions) {
    std::optional<std::string_view> args = extract_function_args(joined, f.name);
    if (!args) continue;
    // A function that is found but cannot be read does not end the search; the remaining names are
    // tried, and the value is rejected only after the last one.
    if (std::optional<ClipPathShapeSpec> shape = f.read(*args)) {
      return ClipPathSpec::Value(std::move(*shape), reference);
    }
  }
  return std::nullopt;
}

// Keywords are tried before lengths: "closest-side" is stored as a keyword to be resolved later,
// and "25%" as a length.
std::optional<ShapeRadius> parse_clip_path_shape_radius(std::string_view text) {
  const std::string_view t = utf8::trim_white_space(text);
  static constexpr std::array<std::pair<std::string_view, ShapeRadius::Keyword>, 4> kKeywords{{
      {"closest-side", ShapeRadius::Keyword::ClosestSide},
      {"farthest-side", ShapeRadius::Keyword::FarthestSide},
      {"closest-corner", ShapeRadius::Keyword::ClosestCorner},
      {"farthest-corner", ShapeRadius::Keyword::FarthestCorner},
  }};
  for (const auto& [name, keyword] : kKeywords) {
    if (css::equals_ignore_ascii_case(t, name)) return ShapeRadius::of_keyword(keyword);
  }
  std::optional<LengthSpec> l = length_spec_from_string(text);
  if (!l) return std::nullopt;
  return ShapeRadius::of_length(*l);
}

// Takes the words by value so that it can cut the list and hand it back. Without "round" all words
// return with no radii; with "round" as the last word the result is empty, and the shape fails.
// For "1px 2px round 4px 8px / 6px" the words "1px" and "2px" come back, with horizontal radii
// 4px, 8px, 4px, 8px and 6px vertically at every corner.
std::optional<ClipPathRoundSplit> split_clip_path_round_radius(std::vector<std::string> tokens) {
  size_t round = tokens.size();
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (css::equals_ignore_ascii_case(tokens[i], "round")) {
      round = i;
      break;
    }
  }
  if (round == tokens.size()) return ClipPathRoundSplit{std::move(tokens), std::nullopt};
  if (round + 1 == tokens.size()) return std::nullopt;
  const std::string radii_text = join_words(tokens, round + 1, tokens.size());
  const std::vector<std::string> axes = split_top_level_delimited(radii_text, U'/');
  if (axes.empty() || axes.size() > 2) return std::nullopt;
  std::optional<BorderRadiusSpec> horizontal = parse_clip_path_radius_axis(axes[0]);
  // Without a slash the last part is also the first, so the vertical radii equal the horizontal
  // ones.
  std::optional<BorderRadiusSpec> vertical = parse_clip_path_radius_axis(axes.back());
  if (!horizontal || !vertical) return std::nullopt;
  // The cut comes after the radius text has been joined into its own string, since it removes
  // "round" and everything behind it.
  tokens.resize(round);
  return ClipPathRoundSplit{std::move(tokens), BorderRadiiSpec{*horizontal, *vertical}};
}

// Fills the corners clockwise from the top left, with missing ones copied from the opposite
// corner: "1px 2px 3px" gives top left 1px, top right 2px, bottom right 3px and bottom left 2px.
std::optional<BorderRadiusSpec> parse_clip_path_radius_axis(std::string_view text) {
  const std::vector<std::string> words = split_ws_preserve_parens(text);
  if (words.empty() || words.size() > 4) return std::nullopt;
  std::optional<std::vector<LengthSpec>> v = lengths_of(words, 0, words.size());
  if (!v) return std::nullopt;
  const std::vector<LengthSpec>& l = *v;
  BorderRadiusSpec r;
  r.top_left = l[0];
  r.top_right = l.size() > 1 ? l[1] : l[0];
  r.bottom_right = l.size() > 2 ? l[2] : l[0];
  r.bottom_left = l.size() > 3 ? l[3] : r.top_right;
  return r;
}

// The keyword is tested before the length parser runs, so accepting auto for an edge does not
// depend on how that parser treats the word.
std::optional<LengthSpec> parse_clip_path_rect_edge(std::string_view text) {
  const std::string_view t = utf8::trim_white_space(text);
  if (css::equals_ignore_ascii_case(t, "auto")) return LengthSpec::Auto();
  return length_spec_from_string(t);
}

}  // namespace vellumdex::style
