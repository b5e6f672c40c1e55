/*
 * Turns the argument text of path() and shape() into a ClipPathShapeSpec. Path text loses an
 * optional leading fill rule, goes through the SVG path parser, and has its coordinates converted
 * to points. Shape text is cut at top-level commas: the first part gives the start position, and
 * read_command hands each later part to a reader chosen by its first word. Those readers share one
 * word layout (name at 0, by/to at 1, end point from 2) and use the exported helpers for end
 * points and control points. One unreadable part empties the whole result, and nothing is kept
 * between calls.
 */
#include "style/values/value_clip_path_commands.h"

#include "core/path_data.h"
#include "core/types.h"
#include "core/utf8.h"
#include "css/tokenizer.h"
#include "style/values/value_angles.h"
#include "style/values/value_lengths.h"
#include "style/values/value_shape_position.h"
#include "style/values/value_split.h"

namespace vellumdex::style {

namespace {

using flowable::ClipPathSegment;
using flowable::ClipPathShapeSpec;
using flowable::ControlPointAnchor;
using flowable::LengthSpec;
using flowable::ShapeCommand;
using flowable::ShapeControlPoint;

// 180/pi as a 32-bit float.
constexpr float kDegreesPerRadian = 57.29578f;

// Only ASCII characters count, so a quote, a comma, white space or any non-ASCII byte ends a word.
bool is_word_char(char c) {
  return c == '-' || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Finds the first non-blank character from the offset of the trimmed view inside s, so trailing
// white space stays. For blank input the offset is s.size(), which avoids doing arithmetic on the
// pointer of an empty view.
std::string_view trim_start(std::string_view s) {
  const std::string_view t = utf8::trim_white_space(s);
  return s.substr(t.empty() ? s.size() : static_cast<size_t>(t.data() - s.data()));
}

// A fill-rule word at the start of s, standing on its own ("evenodd-x" is no rule).
std::optional<bool> leading_fill_rule(std::string_view s) {
  // Both words have seven letters, and the callers depend on it: one skips the rule with
  // substr(7), the other compares the word length with 7. A rule word of another length would need
  // changes there too.
  static constexpr std::pair<std::string_view, bool> kRules[] = {{"evenodd", true}, {"nonzero", false}};
  for (const auto& [word, evenodd] : kRules) {
    if (s.size() >= word.size() && css::equals_ignore_ascii_case(s.substr(0, word.size()), word) &&
        (s.size() == word.size() || !is_word_char(s[word.size()]))) {
      return evenodd;
    }
  }
  return std::nullopt;
}

// Copies the half-open range [from, to). There is no bounds check, so callers must ensure from <=
// to <= words.size(); equal ends give an empty list.
std::vector<std::string> slice(const std::vector<std::string>& words, size_t from, size_t to) {
  return {words.begin() + static_cast<ptrdiff_t>(from), words.begin() + static_cast<ptrdiff_t>(to)};
}

// Gives the index of the first match. A missing word gives words.size(), which callers either
// reject or use as the end of a slice.
size_t find_word(const std::vector<std::string>& words, std::string_view lower) {
  for (size_t i = 0; i < words.size(); ++i) {
    if (css::equals_ignore_ascii_case(words[i], lower)) return i;
  }
  return words.size();
}

// A CSS pixel is 1/96 inch and a point 1/72 inch, hence 72/96 = 0.75: a path coordinate of 100
// becomes 75pt.
Pt path_unit_to_pt(float css_px) { return Pt::from_f32(css_px * 0.75f); }

// Handles "move to 10px 20px" and "line by 5px 0px", which differ only in the command built. The
// size test guarantees w[1] and at least one end point word.
std::optional<ShapeCommand> read_move_or_line(const std::vector<std::string>& w, bool line) {
  if (w.size() < 3) return std::nullopt;
  std::optional<bool> relative = parse_shape_command_relative(w[1]);
  if (!relative) return std::nullopt;
  auto end = parse_shape_endpoint(slice(w, 2, w.size()), *relative);
  if (!end) return std::nullopt;
  if (line) return ShapeCommand{ShapeCommand::Line{end->first, end->second, *relative}};
  return ShapeCommand{ShapeCommand::Move{end->first, end->second, *relative}};
}

std::optional<ShapeCommand> read_hline_or_vline(const std::vector<std::string>& w, bool horizontal) {
  if (w.size() != 3) return std::nullopt;
  std::optional<bool> relative = parse_shape_command_relative(w[1]);
  if (!relative) return std::nullopt;
  // A relative offset must be a plain length, while an absolute value goes to the position reader
  // of its own axis. The axis therefore matters only for "to".
  std::optional<LengthSpec> v = *relative                ? length_spec_from_string(w[2])
                                : horizontal             ? parse_shape_x_position_value(w[2])
                                                         : parse_shape_y_position_value(w[2]);
  if (!v) return std::nullopt;
  if (horizontal) return ShapeCommand{ShapeCommand::HLine{*v, *relative}};
  return ShapeCommand{ShapeCommand::VLine{*v, *relative}};
}

std::optional<ShapeCommand> read_curve(const std::vector<std::string>& w) {
  if (w.size() < 6) return std::nullopt;
  std::optional<bool> relative = parse_shape_command_relative(w[1]);
  if (!relative) return std::nullopt;
  const size_t with = find_word(w, "with");
  // An index below 3 means no end point word stands between by/to and "with"; an index equal to
  // the size means "with" is missing. Both tests must come before the slices, whose bounds depend
  // on them.
  if (with < 3 || with == w.size()) return std::nullopt;
  auto end = parse_shape_endpoint(slice(w, 2, with), *relative);
  auto controls = parse_shape_curve_controls(slice(w, with + 1, w.size()));
  if (!end || !controls) return std::nullopt;
  return ShapeCommand{ShapeCommand::Curve{end->first, end->second, controls->first, controls->second, *relative}};
}

std::optional<ShapeCommand> read_smooth(const std::vector<std::string>& w) {
  if (w.size() < 3) return std::nullopt;
  std::optional<bool> relative = parse_shape_command_relative(w[1]);
  if (!relative) return std::nullopt;
  const size_t with = find_word(w, "with");
  // Here "with" is optional. When it is missing, find_word gives w.size(), which is at least 3 and
  // passes this test, so the slice below takes all remaining words as the end point.
  if (with < 3) return std::nullopt;
  auto end = parse_shape_endpoint(slice(w, 2, with), *relative);
  if (!end) return std::nullopt;
  ShapeCommand::Smooth s{end->first, end->second, std::nullopt, *relative};
  if (with < w.size()) {
    // Once "with" is written its control point must read. An empty control therefore means only
    // that no "with" was given, never that a bad one was ignored.
    s.control = parse_shape_control_point(slice(w, with + 1, w.size()));
    if (!s.control) return std::nullopt;
  }
  return ShapeCommand{s};
}

// Example: "arc to 10px 20px of 5px 8px cw" has "of" at index 4, so the end point is words 2 and
// 3, the horizontal radius is word 5, the vertical radius word 6, and the options start at word 7.
std::optional<ShapeCommand> read_arc(const std::vector<std::string>& w) {
  if (w.size() < 6) return std::nullopt;
  std::optional<bool> relative = parse_shape_command_relative(w[1]);
  if (!relative) return std::nullopt;
  const size_t of = find_word(w, "of");
  if (of < 3 || of + 1 >= w.size()) return std::nullopt;
  auto end = parse_shape_endpoint(slice(w, 2, of), *relative);
  std::optional<LengthSpec> rx = length_spec_from_string(w[of + 1]);
  if (!end || !rx) return std::nullopt;
  ShapeCommand::Arc arc;
  arc.x = end->first;
  arc.y = end->second;
  // One radius serves both axes unless a second one follows and replaces radius_y.
  arc.radius_x = arc.radius_y = *rx;
  arc.relative = *relative;
  size_t i = of + 2;
  auto is_option = [](std::string_view word) {
    for (std::string_view o : {"cw", "ccw", "small", "large", "rotate"}) {
      if (css::equals_ignore_ascii_case(word, o)) return true;
    }
    return false;
  };
  // A word here that is no option must be the second radius. The words in is_option have to match
  // those handled in the loop below, or a new option would be read as a length and reject the arc.
  if (i < w.size() && !is_option(w[i])) {
    std::optional<LengthSpec> ry = length_spec_from_string(w[i]);
    if (!ry) return std::nullopt;
    arc.radius_y = *ry;
    ++i;
  }
  // Options may come in any order, but each kind only once: "cw large" reads, while "cw ccw" and
  // "small small" are refused. Kinds that are not written keep the defaults of ShapeCommand::Arc.
  bool direction_seen = false, size_seen = false, rotate_seen = false;
  for (; i < w.size(); ++i) {
    const std::string_view word = w[i];
    if (css::equals_ignore_ascii_case(word, "cw") || css::equals_ignore_ascii_case(word, "ccw")) {
      if (direction_seen) return std::nullopt;
      direction_seen = true;
      arc.sweep = css::equals_ignore_ascii_case(word, "cw");
    } else if (css::equals_ignore_ascii_case(word, "small") || css::equals_ignore_ascii_case(word, "large")) {
      if (size_seen) return std::nullopt;
      size_seen = true;
      arc.large = css::equals_ignore_ascii_case(word, "large");
    } else if (css::equals_ignore_ascii_case(word, "rotate")) {
      // "rotate" takes the next word as its angle, so it cannot be last. The ++i below consumes
      // that word, otherwise the loop would test the angle as an option and fail.
      if (rotate_seen || i + 1 >= w.size()) return std::nullopt;
      rotate_seen = true;
      std::optional<float> radians = parse_angle_radians(w[++i]);
      if (!radians) return std::nullopt;
      // The rotation is stored in degrees although the angle reader gives radians: 90deg arrives
      // as about 1.5708 and is stored as about 90.
      arc.rotation = *radians * kDegreesPerRadian;
    } else {
      return std::nullopt;
    }
  }
  return ShapeCommand{arc};
}

// Only the command name is lowered here; the readers compare their own keywords without regard to
// case. Words after "close" make it unreadable.
std::optional<ShapeCommand> read_command(const std::string& part) {
  const std::vector<std::string> w = split_ws_preserve_parens(part);
  if (w.empty()) return std::nullopt;
  const std::string name = css::ascii_lower(w[0]);
  if (name == "move") return read_move_or_line(w, false);
  if (name == "line") return read_move_or_line(w, true);
  if (name == "hline") return read_hline_or_vline(w, true);
  if (name == "vline") return read_hline_or_vline(w, false);
  if (name == "curve") return read_curve(w);
  if (name == "smooth") return read_smooth(w);
  if (name == "arc") return read_arc(w);
  if (name == "close" && w.size() == 1) return ShapeCommand{ShapeCommand::Close{}};
  return std::nullopt;
}

}  // namespace

std::optional<ClipPathShapeSpec> parse_clip_path_path_args(std::string_view args) {
  std::string_view rest = trim_start(args);
  ClipPathShapeSpec::Path path;
  if (std::optional<bool> evenodd = leading_fill_rule(rest)) {
    path.evenodd = *evenodd;
    path.fill_rule_given = true;
    rest = trim_start(rest.substr(7));
    // At most one comma is skipped after the rule. A second one stays in the text and is passed on
    // with the path data.
    if (!rest.empty() && rest.front() == ',') rest = trim_start(rest.substr(1));
  }
  // If no string literal reads at this point, the whole trimmed rest is taken as unquoted path
  // data.
  if (auto literal = parse_css_string_literal(rest)) {
    if (!utf8::trim_white_space(literal->second).empty()) return std::nullopt;  // text after the string
    path.data = std::move(literal->first);
  } else {
    path.data = utf8::trim_white_space(rest);
    if (path.data.empty()) return std::nullopt;
  }
  // The source text stays in path.data beside the converted commands. Text that yields no segments
  // rejects the value instead of giving an empty path.
  const svg::Path segments = svg::parse_path_data(path.data);
  if (segments.empty()) return std::nullopt;
  path.commands.reserve(segments.size());
  for (const svg::PathSeg& seg : segments) {
    if (const auto* m = std::get_if<svg::PathSeg::MoveTo>(&seg.value)) {
      path.commands.push_back({ClipPathSegment::MoveTo{path_unit_to_pt(m->x), path_unit_to_pt(m->y)}});
    } else if (const auto* l = std::get_if<svg::PathSeg::LineTo>(&seg.value)) {
      path.commands.push_back({ClipPathSegment::LineTo{path_unit_to_pt(l->x), path_unit_to_pt(l->y)}});
    } else if (const auto* c = std::get_if<svg::PathSeg::CurveTo>(&seg.value)) {
      path.commands.push_back({ClipPathSegment::CubicTo{path_unit_to_pt(c->x1), path_unit_to_pt(c->y1),
                                                        path_unit_to_pt(c->x2), path_unit_to_pt(c->y2),
                                                        path_unit_to_pt(c->x), path_unit_to_pt(c->y)}});
    } else {
      // Whatever is not a move, line or cubic segment lands here, so a further PathSeg alternative
      // would silently become Close unless it gets its own branch.
      path.commands.push_back({ClipPathSegment::Close{}});
    }
  }
  return ClipPathShapeSpec{std::move(path)};
}

std::optional<ClipPathShapeSpec> parse_clip_path_shape_args(std::string_view args) {
  std::vector<std::string> parts;
  // Commas nested in parentheses do not split. Blank parts are dropped first, so the count below
  // covers only parts with text: the "from" part plus at least one command.
  for (std::string& p : split_top_level_delimited(args, U',')) {
    std::string_view t = utf8::trim_white_space(p);
    if (!t.empty()) parts.emplace_back(t);
  }
  if (parts.size() < 2) return std::nullopt;

  ClipPathShapeSpec::Shape shape;
  std::vector<std::string> head = split_ws_preserve_parens(parts[0]);
  if (head.empty()) return std::nullopt;
  size_t at = 0;
  // leading_fill_rule also accepts a rule followed by a non-word character, so the length test
  // makes sure the word is the rule and nothing more.
  if (std::optional<bool> evenodd = leading_fill_rule(head[0]); evenodd && head[0].size() == 7) {
    shape.evenodd = *evenodd;
    shape.fill_rule_given = true;
    at = 1;
    // A rule standing alone leaves no word for "from"; without this return, head[at] would read
    // past the end.
    if (head.size() == 1) return std::nullopt;
  }
  if (!css::equals_ignore_ascii_case(head[at], "from")) return std::nullopt;
  auto from = parse_shape_position_pair(slice(head, at + 1, head.size()));
  if (!from) return std::nullopt;
  shape.from_x = from->first;
  shape.from_y = from->second;

  shape.commands.reserve(parts.size() - 1);
  for (size_t i = 1; i < parts.size(); ++i) {
    std::optional<ShapeCommand> command = read_command(parts[i]);
    if (!command) return std::nullopt;  // no partial command list
    shape.commands.push_back(std::move(*command));
  }
  return ClipPathShapeSpec{std::move(shape)};
}

// False is a successful read ("to"), so callers must test the optional itself before they use its
// value.
std::optional<bool> parse_shape_command_relative(std::string_view word) {
  if (css::equals_ignore_ascii_case(word, "by")) return true;
  if (css::equals_ignore_ascii_case(word, "to")) return false;
  return std::nullopt;
}

std::optional<std::pair<LengthSpec, LengthSpec>> parse_shape_endpoint(const std::vector<std::string>& words,
                                                                      bool relative) {
  if (!relative) return parse_shape_position_pair(words);
  if (words.size() != 2) return std::nullopt;
  std::optional<LengthSpec> x = length_spec_from_string(words[0]);
  std::optional<LengthSpec> y = length_spec_from_string(words[1]);
  if (!x || !y) return std::nullopt;
  return std::pair{*x, *y};
}

std::optional<ShapeControlPoint> parse_shape_control_point(const std::vector<std::string>& words) {
  if (words.size() == 2) {
    // Two plain lengths are tried before the position reader and anchor to Start. If either fails,
    // as in "left top", control falls through to the position form, which anchors to Origin.
    std::optional<LengthSpec> x = length_spec_from_string(words[0]);
    std::optional<LengthSpec> y = length_spec_from_string(words[1]);
    if (x && y) return ShapeControlPoint{*x, *y, ControlPointAnchor::Start};
  } else if (words.size() == 4 && css::equals_ignore_ascii_case(words[2], "from")) {
    std::optional<LengthSpec> x = length_spec_from_string(words[0]);
    std::optional<LengthSpec> y = length_spec_from_string(words[1]);
    if (!x || !y) return std::nullopt;
    if (css::equals_ignore_ascii_case(words[3], "start")) return ShapeControlPoint{*x, *y, ControlPointAnchor::Start};
    if (css::equals_ignore_ascii_case(words[3], "end")) return ShapeControlPoint{*x, *y, ControlPointAnchor::End};
    if (css::equals_ignore_ascii_case(words[3], "origin")) return ShapeControlPoint{*x, *y, ControlPointAnchor::Origin};
    return std::nullopt;
  }
  std::optional<std::pair<LengthSpec, LengthSpec>> p = parse_shape_position_pair(words);
  if (!p) return std::nullopt;
  return ShapeControlPoint{p->first, p->second, ControlPointAnchor::Origin};
}

std::optional<std::pair<ShapeControlPoint, std::optional<ShapeControlPoint>>> parse_shape_curve_controls(
    const std::vector<std::string>& words) {
  // The words are joined again because "/" may touch its neighbours: "5px 5px/8px 8px" arrives as
  // three words, and only splitting the joined text at the top-level slash gives the two points.
  std::string joined;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i) joined += ' ';
    joined += words[i];
  }
  const std::vector<std::string> parts = split_top_level_delimited(joined, U'/');
  if (parts.empty() || parts.size() > 2) return std::nullopt;
  std::optional<ShapeControlPoint> first = parse_shape_control_point(split_ws_preserve_parens(parts[0]));
  if (!first) return std::nullopt;
  // An empty second value means one control point was written; a second one that is present but
  // unreadable fails the whole list below.
  if (parts.size() == 1) return std::pair{*first, std::optional<ShapeControlPoint>{}};
  std::optional<ShapeControlPoint> second = parse_shape_control_point(split_ws_preserve_parens(parts[1]));
  if (!second) return std::nullopt;
  return std::pair{*first, second};
}

}  // namespace vellumdex::style
