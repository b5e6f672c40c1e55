/*
 * Renders a style delta as plain text by appending to one string that is handed from printer to
 * printer. dump_style_delta walks the members that are present, and put_member picks a layout from
 * each member's static type. From there overload resolution on put does the work: a composite
 * value calls put again for its parts until it reaches numbers, strings and keywords. Revert
 * flags, custom properties and deferred declarations follow the members, and a deferred
 * declaration sends its own follow-up delta back through dump_style_delta. Since the printers live
 * in an unnamed namespace, the order of their declarations decides which overload a template can
 * see.
 */
#include "style/style_delta_dump.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>

#include "core/number_text.h"
#include "style/deferred_declaration.h"

namespace vellumdex::style {
namespace {

// Indexed by the numeric value of RevertFlag, so the names have to stand in the order of the
// enumerators. Index 0 gives "color" and index 2 gives "width".
constexpr const char* kRevertFlagNames[] = {
    "color", "background_color", "width", "height", "box_sizing", "display", "visibility", "position", "z_index",
    "direction", "writing_mode", "opacity", "filter", "backdrop_filter", "will_change_backdrop_root",
    "mask_backdrop_root", "clip_path", "box_shadow", "text_shadow", "text_decoration_line", "text_decoration_color",
    "text_decoration_thickness", "text_decoration_style", "text_underline_offset", "text_underline_position",
    "text_overflow", "text_indent", "letter_spacing", "word_spacing", "tab_size", "text_align", "text_align_last",
    "text_justify", "text_transform", "white_space_collapse", "text_wrap_mode", "text_wrap_style", "vertical_align",
    "list_style_type", "list_style_image", "list_style_position", "word_break", "overflow_wrap", "line_break", "hyphens",
    "hyphenate_character", "mix_blend_mode", "isolation", "overflow_x", "overflow_y", "overflow_inline",
    "overflow_block", "outline_width", "outline_style", "outline_color", "outline_offset", "margin_top",
    "margin_right", "margin_bottom", "margin_left", "padding_top", "padding_right", "padding_bottom",
    "padding_left", "border_top_color", "border_right_color", "border_bottom_color", "border_left_color",
    "border_top_width", "border_right_width", "border_bottom_width", "border_left_width", "border_top_style",
    "border_right_style", "border_bottom_style", "border_left_style", "inset_top", "inset_right", "inset_bottom",
    "inset_left", "margin_inline_start", "margin_inline_end", "margin_block_start", "margin_block_end",
    "padding_inline_start", "padding_inline_end", "padding_block_start", "padding_block_end",
    "border_inline_start_color", "border_inline_end_color", "border_block_start_color", "border_block_end_color",
    "border_inline_start_width", "border_inline_end_width", "border_block_start_width", "border_block_end_width",
    "border_inline_start_style", "border_inline_end_style", "border_block_start_style", "border_block_end_style",
    "inset_inline_start", "inset_inline_end", "inset_block_start", "inset_block_end",
};
// The array takes its size from the initializer, so this check is what catches a missing or extra
// name. Two swapped names keep the count and still pass, so compare the order by hand when a flag
// is added.
static_assert(sizeof(kRevertFlagNames) / sizeof(kRevertFlagNames[0]) == kRevertFlagCount);

void put(std::string& out, float v) { number_text::append_f32(out, v); }
// Three decimals are fixed, so 12.5 points come out as "12.500pt". snprintf stops at the buffer
// size and terminates the text, so a longer number would be cut short instead of running past the
// end.
void put(std::string& out, Pt v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.3fpt", v.to_f64());
  out += buf;
}
// The quotes keep an empty string visible and set free text apart from the keywords, which other
// printers write bare. The content itself is copied without escaping.
void put(std::string& out, const std::string& s) {
  out += '"';
  out += s;
  out += '"';
}
void put(std::string& out, bool v) { out += v ? "true" : "false"; }
void put(std::string& out, int32_t v) { out += std::to_string(v); }
void put(std::string& out, uint32_t v) { out += std::to_string(v); }
void put(std::string& out, const Color& c) {
  out += "rgb(";
  put(out, c.r);
  out += ", ";
  put(out, c.g);
  out += ", ";
  put(out, c.b);
  out += ')';
}

// Each kind reads just the accessor that belongs to it. Percent, em and rem show the stored factor
// without scaling it, so the output reflects the internal value and not necessarily the number in
// the style sheet.
void put(std::string& out, const LengthSpec& l) {
  switch (l.kind()) {
    case flowable::LengthKind::Auto: out += "auto"; return;
    case flowable::LengthKind::Points: put(out, l.points()); return;
    case flowable::LengthKind::Percent: out += "percent("; put(out, l.factor()); out += ')'; return;
    case flowable::LengthKind::Em: out += "em("; put(out, l.factor()); out += ')'; return;
    case flowable::LengthKind::Rem: out += "rem("; put(out, l.factor()); out += ')'; return;
    // The four terms come in a fixed order, points, percent, em, rem, and zero terms are written
    // too, so a reader can tell them apart by position.
    case flowable::LengthKind::Calc:
      out += "calc(";
      put(out, l.calc().points);
      out += ", ";
      put(out, l.calc().percent);
      out += ", ";
      put(out, l.calc().em);
      out += ", ";
      put(out, l.calc().rem);
      out += ')';
      return;
    case flowable::LengthKind::Inherit: out += "inherit"; return;
    case flowable::LengthKind::Initial: out += "initial"; return;
  }
}

// The color member is read for the Rgb kind alone; the other kinds are keywords, and whatever the
// member holds then does not show up.
void put(std::string& out, const DeclaredColor& c) {
  switch (c.kind) {
    case DeclaredColor::Kind::Rgb: put(out, c.color); return;
    case DeclaredColor::Kind::Inherit: out += "inherit"; return;
    case DeclaredColor::Kind::Initial: out += "initial"; return;
    case DeclaredColor::Kind::CurrentColor: out += "currentcolor"; return;
    case DeclaredColor::Kind::Transparent: out += "transparent"; return;
  }
}

// The expression's text goes through the string overload and is therefore quoted, which keeps a
// comma inside it distinct from the one before the factor.
void put(std::string& out, const LengthVarExpr& e) {
  out += "var_expr(";
  put(out, e.text);
  out += ", ";
  put(out, e.factor);
  out += ')';
}

void put(std::string& out, const LengthPair& p) {
  out += '(';
  put(out, p.x);
  out += ", ";
  put(out, p.y);
  out += ')';
}

// Corners run clockwise from the top left. They carry no labels, so this order is the only key to
// the output.
void put(std::string& out, const flowable::BorderRadiusSpec& r) {
  out += '(';
  put(out, r.top_left);
  out += ", ";
  put(out, r.top_right);
  out += ", ";
  put(out, r.bottom_right);
  out += ", ";
  put(out, r.bottom_left);
  out += ')';
}
void put(std::string& out, const flowable::BorderRadiiSpec& r) {
  put(out, r.horizontal);
  out += " / ";
  put(out, r.vertical);
}

void put(std::string& out, const flowable::BackgroundPaint& p) { p.append_text(out); }
// The table follows the enumerator order. The modulo keeps the index inside the array, which also
// means an out-of-range value prints a valid-looking name: 3 % 3 is 0 and gives "start". The other
// tables indexed with a modulo behave the same way.
void put(std::string& out, flowable::BackgroundAnchor a) {
  static constexpr const char* kNames[] = {"start", "center", "end"};
  out += kNames[static_cast<unsigned>(a) % 3];
}
void put(std::string& out, flowable::BackgroundRepeatMode m) {
  static constexpr const char* kNames[] = {"repeat", "no-repeat", "space", "round"};
  out += kNames[static_cast<unsigned>(m) % 4];
}
void put(std::string& out, flowable::BackgroundBox b) {
  static constexpr const char* kNames[] = {"border-box", "padding-box", "content-box"};
  out += kNames[static_cast<unsigned>(b) % 3];
}
void put(std::string& out, const flowable::BackgroundPositionSpec& p) {
  out += "position(";
  put(out, p.x_edge);
  out += ' ';
  put(out, p.x_offset);
  out += ", ";
  put(out, p.y_edge);
  out += ' ';
  put(out, p.y_offset);
  out += ')';
}
// Width and height are printed for every mode, so they also appear next to "cover" and "contain".
void put(std::string& out, const flowable::BackgroundSizeSpec& s) {
  static constexpr const char* kModes[] = {"explicit", "cover", "contain"};
  out += "size(";
  put(out, s.width);
  out += ", ";
  put(out, s.height);
  out += ", ";
  out += kModes[static_cast<unsigned>(s.mode) % 3];
  out += ')';
}
void put(std::string& out, const flowable::BackgroundRepeatSpec& r) {
  out += "repeat(";
  put(out, r.x);
  out += ", ";
  put(out, r.y);
  out += ')';
}
// Being an ordinary function, this wins over the enumeration template further down for the same
// argument type. The background enumerations above rely on the same preference.
void put(std::string& out, MixBlendMode m) { out += types::mix_blend_mode_name(m); }

// Clip paths, generated content, counters, quotes and list markers (defined after the generic printers).
void put(std::string& out, const flowable::ShapeRadius& r);
// These declarations must come before the generic printers. A template such as the vector printer
// looks up put where it is defined, and argument-dependent lookup does not reach into an unnamed
// namespace later. Without a declaration here, a vector of ContentPart would still compile but
// print "<value>" for each element.
void put(std::string& out, const flowable::ClipPathSegment& seg);
void put(std::string& out, const flowable::ShapeControlPoint& p);
void put(std::string& out, const flowable::ShapeCommand& c);
void put(std::string& out, const flowable::ClipPathShapeSpec& s);
void put(std::string& out, const ClipPathSpec& c);
void put(std::string& out, const GeneratedCounterStyle& s);
void put(std::string& out, const ContentPart& p);
void put(std::string& out, const ContentSpec& c);
void put(std::string& out, const QuotePair& q);
void put(std::string& out, const QuotesSpec& q);
void put(std::string& out, const CounterMutation& m);
void put(std::string& out, const ListStyleTypeSpec& t);
void put(std::string& out, const ListStyleImageSpec& i);

// Enumerations by their name where the style model gives one, else by their number.
template <typename E>
  requires std::is_enum_v<E>
void put(std::string& out, E e) {
  // The test asks whether name(e) compiles for this enumeration, so adding a name function to the
  // style model changes the output from a number to a word without an edit here. That function has
  // to be visible to argument-dependent lookup.
  if constexpr (requires { name(e); }) {
    out += name(e);
  } else {
    out += std::to_string(static_cast<int>(e));
  }
}

// A grid line as written: a number, `span N`, a name or a number and a name.
void put(std::string& out, const GridLineSide& v) {
  if (v.span != 0) out += "span " + std::to_string(v.span);
  else if (v.line != 0 && !v.name.empty()) out += std::to_string(v.line) + " " + v.name;
  else if (v.line != 0) out += std::to_string(v.line);
  else if (!v.name.empty()) out += v.name;
  else out += "auto";
}
// A track list's line names, each as name@line (lines from 0).
void put(std::string& out, const GridLineNames& v) {
  out += '[';
  // Entries keep their stored order, and a name used on several lines is repeated, as in "[a@0,
  // a@2]".
  for (size_t i = 0; i < v.lines.size(); ++i) {
    if (i) out += ", ";
    out += v.lines[i].name + "@" + std::to_string(v.lines[i].line);
  }
  out += ']';
}

// A track breadth as written: a length, `Nfr` or a keyword.
void put(std::string& out, const flowable::GridBreadth& b) {
  // The flex and length members are read just for their own kinds; the keyword kinds ignore both.
  switch (b.kind) {
    case flowable::GridBreadthKind::Auto: out += "auto"; break;
    case flowable::GridBreadthKind::MinContent: out += "min-content"; break;
    case flowable::GridBreadthKind::MaxContent: out += "max-content"; break;
    case flowable::GridBreadthKind::Flex:
      put(out, b.flex);
      out += "fr";
      break;
    case flowable::GridBreadthKind::Length: put(out, b.length); break;
  }
}
// A track list's sizes, each as minmax(min, max), fit-content(limit) for that form.
void put(std::string& out, const GridTrackList& v) {
  out += '[';
  for (size_t i = 0; i < v.tracks.size(); ++i) {
    if (i) out += ", ";
    const GridTrackSize& t = v.tracks[i];
    // A fit-content limit takes precedence, and the track's min and max are then left out. Both
    // branches leave their parenthesis open for the shared closing one below. A track from
    // min-content to max-content gives "minmax(min-content, max-content)".
    if (t.fit_content) {
      out += "fit-content(";
      put(out, *t.fit_content);
    } else {
      out += "minmax(";
      put(out, t.min);
      out += ", ";
      put(out, t.max);
    }
    out += ')';
  }
  out += ']';
}

// The generic printers are declared together before any is defined because they call one another:
// an optional may hold a vector, and a vector may hold optionals or declared keywords. Without
// this, an inner container could fall to the catch-all.
template <typename T>
void put(std::string& out, const std::optional<T>& v);
template <typename T>
void put(std::string& out, const std::vector<T>& v);
template <typename T>
void put(std::string& out, const DeclaredKeyword<T>& k);
template <typename T>
  requires(!std::is_enum_v<T>)
void put(std::string& out, const T&);

template <typename T>
void put(std::string& out, const std::optional<T>& v) {
  if (v) {
    put(out, *v);
  } else {
    // Spelled out so that an empty optional inside a larger value keeps its place in the output.
    out += "absent";
  }
}
template <typename T>
void put(std::string& out, const std::vector<T>& v) {
  out += '[';
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) out += ", ";
    put(out, v[i]);
  }
  out += ']';
}
template <typename T>
void put(std::string& out, const DeclaredKeyword<T>& k) {
  switch (k.kind) {
    case DeclaredKeyword<T>::Kind::Inherit: out += "inherit"; return;
    case DeclaredKeyword<T>::Kind::Initial: out += "initial"; return;
    // The stored value counts only when neither inherit nor initial was declared, so it is read
    // here and nowhere else in this printer.
    default: put(out, k.value); return;
  }
}
// Value kinds without a printer of their own yet: the dump still shows that the member is present.
template <typename T>
  requires(!std::is_enum_v<T>)
void put(std::string& out, const T&) {
  // As a template this matches any non-enumeration type exactly and so beats an overload that
  // needs a conversion: a double lands here, not in the float printer. To give a type real output,
  // declare its overload above the generic printers, or containers of that type will keep choosing
  // this one.
  out += "<value>";
}

// Writes whole lines itself, newline included. A side's value and its var() form are tested
// separately, so one side can yield two lines, such as "group.top: ..." and "group.top_var: ...",
// or none at all.
void put_edge(std::string& out, const char* group, const EdgeDelta& e) {
  static constexpr const char* kSides[] = {"top", "right", "bottom", "left"};
  for (unsigned i = 0; i < 4; ++i) {
    if (e.value_at(i)) {
      out += group;
      out += '.';
      out += kSides[i];
      out += ": ";
      put(out, *e.value_at(i));
      out += '\n';
    }
    if (e.var_at(i)) {
      out += group;
      out += '.';
      out += kSides[i];
      out += "_var: ";
      put(out, *e.var_at(i));
      out += '\n';
    }
  }
}

// The logical flag changes the labels, not the slots: index 1 is "right" for a physical group and
// "inline_end" for a logical one. Unset sides are skipped, so a group with no side set leaves no
// trace.
void put_styles(std::string& out, const char* group, const BorderStyleSides& s, bool logical) {
  static constexpr const char* kPhysical[] = {"top", "right", "bottom", "left"};
  static constexpr const char* kLogical[] = {"inline_start", "inline_end", "block_start", "block_end"};
  static constexpr const char* kNames[] = {"solid", "dotted", "dashed", "double", "groove",
                                           "ridge", "inset",  "outset", "none",   "hidden"};
  for (unsigned i = 0; i < 4; ++i) {
    if (!s[i]) continue;
    out += group;
    out += '.';
    out += logical ? kLogical[i] : kPhysical[i];
    out += ": ";
    out += kNames[static_cast<unsigned>(*s[i]) % 10];
    out += '\n';
  }
}

// A length pair as "(x, y)".
void put_xy(std::string& out, const LengthSpec& x, const LengthSpec& y) {
  out += '(';
  put(out, x);
  out += ", ";
  put(out, y);
  out += ')';
}
// Writes nothing when the rule was not given, which keeps an implied rule distinguishable from one
// that was spelled out. The text carries its own trailing comma, so callers go straight on with
// the next part.
void put_fill_rule(std::string& out, bool evenodd, bool given) {
  if (given) out += evenodd ? "evenodd, " : "nonzero, ";
}

// The length has meaning just when no keyword is set, hence the None case prints it.
void put(std::string& out, const flowable::ShapeRadius& r) {
  using K = flowable::ShapeRadius::Keyword;
  switch (r.keyword) {
    case K::None: put(out, r.length); return;
    case K::ClosestSide: out += "closest-side"; return;
    case K::FarthestSide: out += "farthest-side"; return;
    case K::ClosestCorner: out += "closest-corner"; return;
    case K::FarthestCorner: out += "farthest-corner"; return;
  }
}

void put(std::string& out, const flowable::ClipPathSegment& seg) {
  using S = flowable::ClipPathSegment;
  if (const auto* m = std::get_if<S::MoveTo>(&seg.value)) {
    out += "M ";
    put(out, m->x);
    out += ' ';
    put(out, m->y);
  } else if (const auto* l = std::get_if<S::LineTo>(&seg.value)) {
    out += "L ";
    put(out, l->x);
    out += ' ';
    put(out, l->y);
  } else if (const auto* c = std::get_if<S::CubicTo>(&seg.value)) {
    out += "C";
    // Both control points come before the end point, so the six numbers read x1 y1 x2 y2 x y.
    for (Pt v : {c->x1, c->y1, c->x2, c->y2, c->x, c->y}) {
      out += ' ';
      put(out, v);
    }
  } else {
    // Reached by whatever is not a move, line or cubic. An alternative added to the variant would
    // also print as "Z" until it gets a branch above.
    out += 'Z';
  }
}

// The anchor says what the coordinates are measured from, so the same pair can mean different
// points and the suffix must stay with it.
void put(std::string& out, const flowable::ShapeControlPoint& p) {
  put_xy(out, p.x, p.y);
  switch (p.anchor) {
    case flowable::ControlPointAnchor::Start: out += " from start"; return;
    case flowable::ControlPointAnchor::End: out += " from end"; return;
    case flowable::ControlPointAnchor::Origin: out += " from origin"; return;
  }
}

void put(std::string& out, const flowable::ShapeCommand& c) {
  using C = flowable::ShapeCommand;
  auto head = [&](const char* name, bool relative) {
    out += name;
    out += relative ? " by " : " to ";
  };
  // The visitor is instantiated once per alternative, and if constexpr discards the branches that
  // do not fit. This is required, since the alternatives have different members and a plain if
  // would not compile. The decay strips const and the reference from the type of v; without it
  // none of the comparisons would match.
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, C::Move> || std::is_same_v<V, C::Line>) {
          head(std::is_same_v<V, C::Move> ? "move" : "line", v.relative);
          put_xy(out, v.x, v.y);
        } else if constexpr (std::is_same_v<V, C::HLine>) {
          head("hline", v.relative);
          put(out, v.x);
        } else if constexpr (std::is_same_v<V, C::VLine>) {
          head("vline", v.relative);
          put(out, v.y);
        } else if constexpr (std::is_same_v<V, C::Curve>) {
          head("curve", v.relative);
          put_xy(out, v.x, v.y);
          out += " with ";
          put(out, v.control1);
          // The second control point is optional. With one the curve ends in "with A", with two in
          // "with A / B".
          if (v.control2) {
            out += " / ";
            put(out, *v.control2);
          }
        } else if constexpr (std::is_same_v<V, C::Smooth>) {
          head("smooth", v.relative);
          put_xy(out, v.x, v.y);
          if (v.control) {
            out += " with ";
            put(out, *v.control);
          }
        } else if constexpr (std::is_same_v<V, C::Arc>) {
          head("arc", v.relative);
          put_xy(out, v.x, v.y);
          out += " of ";
          put_xy(out, v.radius_x, v.radius_y);
          out += v.sweep ? " cw" : " ccw";
          out += v.large ? " large" : " small";
          out += " rotate ";
          put(out, v.rotation);
        } else {
          // The final branch takes all remaining alternatives, so a new command type needs a
          // branch of its own to avoid being shown as "close".
          out += "close";
        }
      },
      c.value);
}

void put(std::string& out, const flowable::ClipPathShapeSpec& s) {
  using S = flowable::ClipPathShapeSpec;
  // Shared by the rectangular shapes. Missing radii add nothing, so "round" appears only if radii
  // were stored.
  auto radii = [&](const std::optional<flowable::BorderRadiiSpec>& r) {
    if (!r) return;
    out += " round ";
    put(out, *r);
  };
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, S::Inset> || std::is_same_v<V, S::Rect>) {
          out += std::is_same_v<V, S::Inset> ? "inset(" : "rect(";
          // The four sides are gathered into a temporary vector to reuse the list printer, so the
          // output has brackets inside the parentheses: "inset([top, right, bottom, left])".
          put(out, std::vector<LengthSpec>{v.top, v.right, v.bottom, v.left});
          radii(v.radii);
          out += ')';
        } else if constexpr (std::is_same_v<V, S::Xywh>) {
          out += "xywh(";
          put(out, std::vector<LengthSpec>{v.x, v.y, v.width, v.height});
          radii(v.radii);
          out += ')';
        } else if constexpr (std::is_same_v<V, S::Circle>) {
          out += "circle(";
          put(out, v.radius);
          out += " at ";
          put_xy(out, v.center_x, v.center_y);
          out += ')';
        } else if constexpr (std::is_same_v<V, S::Ellipse>) {
          out += "ellipse(";
          put(out, v.radius_x);
          out += ' ';
          put(out, v.radius_y);
          out += " at ";
          put_xy(out, v.center_x, v.center_y);
          out += ')';
        } else if constexpr (std::is_same_v<V, S::Polygon>) {
          out += "polygon(";
          put_fill_rule(out, v.evenodd, v.fill_rule_given);
          for (size_t i = 0; i < v.points.size(); ++i) {
            if (i) out += ", ";
            put_xy(out, v.points[i].first, v.points[i].second);
          }
          out += ')';
        } else if constexpr (std::is_same_v<V, S::Path>) {
          out += "path(";
          put_fill_rule(out, v.evenodd, v.fill_rule_given);
          // The path's data comes first and its commands after the colon, so the two can be
          // compared in one dump.
          put(out, v.data);
          out += ": ";
          put(out, v.commands);
          out += ')';
        } else if constexpr (std::is_same_v<V, S::Shape>) {
          out += "shape(";
          put_fill_rule(out, v.evenodd, v.fill_rule_given);
          out += "from ";
          put_xy(out, v.from_x, v.from_y);
          // The start point has already been written, so each command can put its separator in
          // front without a check for the first one.
          for (const auto& c : v.commands) {
            out += ", ";
            put(out, c);
          }
          out += ')';
        } else {
          // Stands for a clip path that has no shape of its own; the caller adds the name of the
          // reference box right after it.
          out += "box";
        }
      },
      s.value);
}

void put(std::string& out, const ClipPathSpec& c) {
  switch (c.kind) {
    case ClipPathSpec::Kind::None: out += "none"; return;
    case ClipPathSpec::Kind::Inherit: out += "inherit"; return;
    case ClipPathSpec::Kind::Initial: out += "initial"; return;
    // Shape and reference box are meaningful for this kind alone. The box is appended after every
    // shape, also where it was not written explicitly.
    case ClipPathSpec::Kind::Value:
      put(out, c.shape);
      out += ' ';
      out += css_name(c.reference_box);
      return;
  }
}

// Marker and symbols are independent extras after the mode name, and each brings its own leading
// space, so nothing dangles when one is missing.
void put(std::string& out, const GeneratedCounterStyle& s) {
  out += name(s.mode);
  if (s.marker) {
    out += ' ';
    put(out, *s.marker);
  }
  if (s.symbols) {
    out += ' ';
    out += s.symbols->to_text();
  }
}

void put(std::string& out, const ContentPart& p) {
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, ContentPart::Text>) {
          put(out, v.text);
        } else if constexpr (std::is_same_v<V, ContentPart::Attr>) {
          out += "attr(" + v.name + ')';
        } else if constexpr (std::is_same_v<V, ContentPart::Counter>) {
          out += "counter(" + v.name + ", ";
          put(out, v.style);
          out += ')';
        } else if constexpr (std::is_same_v<V, ContentPart::Counters>) {
          out += "counters(" + v.name + ", ";
          put(out, v.separator);
          out += ", ";
          put(out, v.style);
          out += ')';
        } else {
          // What remains is the quote keyword, whose numeric value picks the entry; the table must
          // keep the order of the enumerators.
          constexpr const char* kQuotes[] = {"open-quote", "close-quote", "no-open-quote", "no-close-quote"};
          out += kQuotes[static_cast<size_t>(v)];
        }
      },
      p.value);
}

void put(std::string& out, const ContentSpec& c) {
  switch (c.kind) {
    case ContentSpec::Kind::Normal: out += "normal"; return;
    case ContentSpec::Kind::None: out += "none"; return;
    case ContentSpec::Kind::Inherit: out += "inherit"; return;
    case ContentSpec::Kind::Initial: out += "initial"; return;
    case ContentSpec::Kind::Text: put(out, c.text); return;
    case ContentSpec::Kind::Parts: put(out, c.parts); return;
  }
}

void put(std::string& out, const QuotePair& q) {
  put(out, q.open);
  out += ' ';
  put(out, q.close);
}

void put(std::string& out, const QuotesSpec& q) {
  switch (q.kind) {
    case QuotesSpec::Kind::Auto: out += "auto"; return;
    case QuotesSpec::Kind::Inherit: out += "inherit"; return;
    case QuotesSpec::Kind::Pairs: put(out, q.pairs); return;
  }
}

// An implicit value is shown as a word and the stored number is ignored. A counter "item" set to 3
// gives "item 3"; a reversed one without a value gives "reversed(item) implicit".
void put(std::string& out, const CounterMutation& m) {
  out += m.reversed ? "reversed(" + m.name + ')' : m.name;
  out += ' ';
  out += m.implicit_value ? std::string("implicit") : std::to_string(m.value);
}

void put(std::string& out, const ListStyleTypeSpec& t) {
  // Wraps the three members in a temporary so that list markers and counter() styles share one
  // format. The initialization is positional and depends on GeneratedCounterStyle keeping the
  // order mode, marker, symbols.
  put(out, GeneratedCounterStyle{t.mode, t.marker, t.symbols});
}

void put(std::string& out, const ListStyleImageSpec& i) {
  switch (i.kind) {
    case ListStyleImageSpec::Kind::None: out += "none"; return;
    case ListStyleImageSpec::Kind::Url: out += "url("; put(out, i.text); out += ')'; return;
    case ListStyleImageSpec::Kind::Gradient:
      out += "gradient(";
      put(out, i.text);
      // The suffix shows whether a paint is present for the gradient text, a difference the text
      // alone would not reveal.
      out += i.paint ? ", painted)" : ", unpainted)";
      return;
  }
}

// The custom-property assignments by name: the raw text, then the one typed reading.
void put_custom_properties(std::string& out, const CustomPropertyMaps& maps) {
  std::vector<std::string_view> names;
  // The names are views into the map's own keys. The loop binds entries by reference for that
  // reason, as views into a copied entry could dangle. Names that occur just in one of the typed
  // maps are not listed.
  for (const auto& entry : maps.raw_values) names.push_back(entry.first);
  // Sorting makes the dump independent of the map's iteration order, so two equal deltas give the
  // same text.
  std::sort(names.begin(), names.end());
  for (std::string_view n : names) {
    out += "custom ";
    out += n;
    out += ": ";
    // The lookup cannot miss, because the name was collected from this same map. The typed maps
    // below may lack it and are checked first.
    put(out, maps.raw_values.find(n)->second);
    if (auto c = maps.colors.find(n); c != maps.colors.end()) {
      out += " color ";
      put(out, c->second);
      // Nested on purpose: an alpha is reported as part of a color, and one without a color entry
      // is left out.
      if (auto a = maps.color_alphas.find(n); a != maps.color_alphas.end()) {
        out += " alpha ";
        put(out, a->second);
      }
    }
    if (auto l = maps.lengths.find(n); l != maps.lengths.end()) {
      out += " length ";
      put(out, l->second);
    }
    if (auto f = maps.font_stacks.find(n); f != maps.font_stacks.end()) {
      out += " fonts [";
      for (size_t i = 0; i < f->second.size(); ++i) {
        if (i) out += ", ";
        // A null entry prints as an empty quoted string, so the later families keep their
        // positions in the stack.
        put(out, f->second[i] ? *f->second[i] : std::string());
      }
      out += ']';
    }
    if (auto u = maps.unresolved_values.find(n); u != maps.unresolved_values.end()) {
      out += " unresolved ";
      put(out, u->second);
    }
    out += '\n';
  }
}

template <StyleDeltaField F>
void put_member(std::string& out, const StyleDelta& d) {
  using T = StyleDeltaType<F>;
  // The pointer is dereferenced without a check, so the field must be present. dump_style_delta
  // meets this by calling from within for_each_present.
  const T& v = *d.get<F>();
  // Edges and border styles write one line per side and add the group name and newline themselves.
  // Every other type gets a single "name: value" line. The field is known at compile time, so the
  // choice costs nothing at run time and v keeps its exact type for overload resolution.
  if constexpr (std::is_same_v<T, EdgeDelta>) {
    put_edge(out, style_delta_field_name(F), v);
  } else if constexpr (std::is_same_v<T, BorderStyleSides>) {
    put_styles(out, style_delta_field_name(F), v, F == StyleDeltaField::border_style_logical);
  } else {
    out += style_delta_field_name(F);
    out += ": ";
    put(out, v);
    out += '\n';
  }
}

}  // namespace

std::string dump_style_delta(const StyleDelta& delta) {
  std::string out;
  delta.for_each_present([&](StyleDeltaField f) {
    switch (f) {
// Expands to one case per entry of the field list, turning the run-time field into the template
// argument that put_member needs. A field added to the list is picked up without an edit here,
// though a type that lacks a printer shows as "<value>". Type and flag are unused but must be
// accepted, as the list passes them.
#define VD_X(member, Type, flag) \
  case StyleDeltaField::member: put_member<StyleDeltaField::member>(out, delta); break;
      VD_STYLE_DELTA_FIELDS(VD_X)
#undef VD_X
    }
  });
  // All flags share one line in numeric order. With flags 0 and 2 set it reads "revert_layer:
  // color width", and with none set the line is left out.
  if (!delta.revert_layer().is_empty()) {
    out += "revert_layer:";
    for (unsigned i = 0; i < kRevertFlagCount; ++i) {
      if (!delta.revert_layer().get(static_cast<RevertFlag>(i))) continue;
      out += ' ';
      out += kRevertFlagNames[i];
    }
    out += '\n';
  }
  put_custom_properties(out, delta.custom_properties().maps());
  // Declarations holding var(), each followed by what the block declares after it.
  if (const DeferredDeclarations* deferred = delta.deferred()) {
    for (const DeferredDeclaration& d : *deferred) {
      out += "deferred ";
      out += css::property_name(d.kind);
      out += ": ";
      out += css::to_css(d.tokens);
      out += '\n';
      // The follow-up declarations form a delta of their own, so this recurses, including into any
      // deferred declarations nested there. Its lines are appended without indentation, and their
      // place after the "deferred" line is what ties them to it. Keep this order, since it mirrors
      // the order of declaration.
      out += dump_style_delta(d.after);
    }
  }
  return out;
}

}  // namespace vellumdex::style
