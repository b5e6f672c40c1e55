/*
 * Turns a computed style into one line of JSON text for the debug record. The small text helpers
 * each render one field or group of fields. debug_style_json feeds their results to an
 * ObjectWriter, which joins them into a flat object, and css_computed_record nests that object
 * beside the node path and the list of unresolved variables. Key order in the output is simply the
 * order of the writer calls. Nothing here changes the style, and each call builds its own writer.
 */
#include "style/cascade/computed_style_debug.h"

#include "core/json_text.h"
#include "layout/table_modes.h"
#include "style/cascade/style_debug.h"

namespace vellumdex::style {

namespace {

// Collects key and value pairs into one JSON object held as text. The other writers all go through
// raw, so first_ is the only state that decides between the opening brace and a comma.
class ObjectWriter {
 public:
  // The value is copied in as it stands, so it must already be valid JSON. The key is not escaped
  // either and has to be a plain literal. After raw("a", "1") and raw("b", "2") the buffer holds
  // {"a":1,"b":2 and still lacks its closing brace.
  void raw(std::string_view key, std::string_view value) {
    out_ += first_ ? "{\"" : ",\"";
    first_ = false;
    out_ += key;
    out_ += "\":";
    out_ += value;
  }
  // Only the text is escaped here. The surrounding quotes are added by hand, so the result is a
  // complete JSON string by the time raw gets it.
  void quoted(std::string_view key, std::string_view text) {
    std::string v = "\"";
    json_text::append_json_escaped(v, text);
    v += '"';
    raw(key, v);
  }
  void boolean(std::string_view key, bool b) { raw(key, b ? "true" : "false"); }
  void integer(std::string_view key, long long v) { raw(key, std::to_string(v)); }
  // An empty optional is written as null instead of being skipped, so the key stays present for
  // readers of the record.
  void opt_int(std::string_view key, const std::optional<uint32_t>& v) {
    raw(key, v ? std::to_string(*v) : std::string("null"));
  }
  // The hex text gets its quotes here and goes to raw without escaping, while null has to stay
  // unquoted to be a JSON null.
  void opt_color(std::string_view key, const std::optional<types::Color>& c) {
    raw(key, c ? "\"" + hex_color(*c) + "\"" : std::string("null"));
  }
  // The opening brace comes from the first raw call, so an object without members needs its own
  // "{}". The closing brace goes on a copy and out_ stays as it was.
  std::string finish() { return first_ ? "{}" : out_ + "}"; }

 private:
  std::string out_;
  bool first_ = true;
};

// The empty argument is the word to print for a list without entries, such as "none" or "auto". It
// is not used for empty strings inside the list, which are joined like any others.
std::string join(const std::vector<std::string>& parts, std::string_view sep, std::string_view empty) {
  if (parts.empty()) return std::string(empty);
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

std::string font_style_text(const FontStyleSpec& s) {
  switch (s.kind) {
    case FontStyleSpec::Kind::Normal: return "Normal";
    case FontStyleSpec::Kind::Italic: return "Italic";
    case FontStyleSpec::Kind::Oblique: {
      char buf[32];
      // The angle is stored in hundredths of a degree: 1400 is printed as Oblique(14.00deg). The
      // size passed to snprintf bounds the write to the buffer.
      std::snprintf(buf, sizeof buf, "Oblique(%.2fdeg)", static_cast<double>(s.oblique_angle) / 100.0);
      return buf;
    }
  }
  // Reached only when kind holds a value outside the enumerators, since each case above returns.
  return "Normal";
}

// A count of spaces prints as a bare number and a length through the shared length text, so the
// form of the text tells the two kinds apart.
std::string tab_size_text(const TabSizeSpec& t) {
  switch (t.kind) {
    case TabSizeSpec::Kind::Spaces: return dec3(t.spaces);
    case TabSizeSpec::Kind::Length: return length_spec_debug(t.length);
    case TabSizeSpec::Kind::Inherit: return "inherit";
    case TabSizeSpec::Kind::Initial: return "initial";
  }
  return dec3(t.spaces);
}

// The words come out in this fixed order whatever order the style sheet used, because the style
// keeps three separate flags. Underline and line-through together give "underline line-through".
std::string decoration_text(const ComputedStyle& s) {
  std::vector<std::string> words;
  if (s.text_decoration_underline) words.emplace_back("underline");
  if (s.text_decoration_overline) words.emplace_back("overline");
  if (s.text_decoration_line_through) words.emplace_back("line-through");
  return join(words, " ", "none");
}

std::string thickness_text(const TextDecorationThicknessSpec& t) {
  switch (t.kind) {
    case TextDecorationThicknessSpec::Kind::Auto: return "auto";
    case TextDecorationThicknessSpec::Kind::FromFont: return "from-font";
    case TextDecorationThicknessSpec::Kind::Length: return length_spec_debug(t.length);
  }
  return "auto";
}

// The vertical word comes before the side word, for example "under left". When neither member
// holds one of the tested values the list stays empty and the text is "auto".
std::string underline_position_text(const TextUnderlinePosition& p) {
  std::vector<std::string> words;
  if (p.vertical == flowable::UnderlineVertical::FromFont) words.emplace_back("from-font");
  if (p.vertical == flowable::UnderlineVertical::Under) words.emplace_back("under");
  if (p.side == flowable::UnderlineSide::Left) words.emplace_back("left");
  if (p.side == flowable::UnderlineSide::Right) words.emplace_back("right");
  return join(words, " ", "auto");
}

// None and Hidden are answered before the conversion to an outline style, so each keeps its own
// word. The remaining styles share the names used for outlines.
std::string border_style_word(BorderLineStyle s) {
  switch (s) {
    case BorderLineStyle::None: return "None";
    case BorderLineStyle::Hidden: return "Hidden";
    default: return flowable::outline_line_style_name(to_outline_line_style(s));
  }
}

// No clip path gives nullopt, which the caller writes as null. Otherwise the text is the box
// alone, the shape alone, or the box, a space and the shape.
std::optional<std::string> clip_path_text(const ComputedStyle& s) {
  if (!s.clip_path) return std::nullopt;
  const std::string box = css_name(s.clip_path_box);
  // A path that is only a reference box has no shape to print. This test must come before the
  // BorderBox shortcut below, which would otherwise go on to print a shape for it.
  if (std::holds_alternative<flowable::ClipPathShapeSpec::ReferenceBox>(s.clip_path->value)) return box;
  const std::string shape = clip_path_shape_debug(*s.clip_path);
  // BorderBox is left out when a shape is present, so a shape without a box in the record means
  // the border box.
  if (s.clip_path_box == ClipPathBoxMode::BorderBox) return shape;
  return box + " " + shape;
}

// Corners run from top left clockwise to bottom left. The vertical radii follow after a slash only
// when they differ from the horizontal ones, so a text without a slash means both axes are equal.
std::string radius_text(const flowable::BorderRadiiSpec& r) {
  const auto& h = r.horizontal;
  const auto& v = r.vertical;
  const std::string hs = edges_debug(h.top_left, h.top_right, h.bottom_right, h.bottom_left);
  if (h == v) return hs;
  return hs + " / " + edges_debug(v.top_left, v.top_right, v.bottom_right, v.bottom_left);
}

}  // namespace

// Values passed to raw are already JSON, such as numbers from dec3, and those passed to quoted are
// plain text. Mixing the two up gives either broken JSON or a number inside quotes. A new field
// appears wherever its call is placed.
std::string debug_style_json(const ComputedStyle& s) {
  ObjectWriter w;
  w.quoted("display", name(s.display));
  w.quoted("visibility", name(s.visibility));
  w.quoted("position", name(s.position));
  // The font name is dereferenced without a test, so a style must carry one before it is logged.
  w.quoted("font_name", *s.font_name);
  w.raw("font_size", dec3(s.font_size.to_f32()));
  bool normal = false;
  // The record holds the resolved line height and not the specified form. The style's own font
  // size serves for both font size arguments, and the flag is passed because the call takes it but
  // is not read afterwards.
  w.raw("line_height", dec3(used_line_height(s.line_height, s.font_size, s.font_size, normal).to_f32()));
  w.integer("font_weight", s.font_weight);
  w.quoted("font_style", font_style_text(s.font_style));
  w.quoted("text_transform", name(s.text_transform));
  w.raw("letter_spacing", dec3(s.letter_spacing.to_f32()));
  w.raw("word_spacing", dec3(s.word_spacing.to_f32()));
  w.quoted("tab_size", tab_size_text(s.tab_size));
  w.quoted("text_indent", length_spec_debug(s.text_indent));
  w.boolean("text_indent_hanging", s.text_indent_hanging);
  w.boolean("text_indent_each_line", s.text_indent_each_line);
  w.quoted("transform", join(transform_ops_debug(s.transform), " ", "none"));
  w.quoted("transform_origin",
           length_spec_debug(s.transform_origin.x) + " " + length_spec_debug(s.transform_origin.y));
  w.quoted("text_decoration", decoration_text(s));
  w.quoted("text_decoration_color", hex_color(s.text_decoration_color));
  w.quoted("text_decoration_thickness", thickness_text(s.text_decoration_thickness));
  w.quoted("text_decoration_style", css_name(s.text_decoration_style));
  w.quoted("text_underline_offset", s.text_underline_offset ? length_spec_debug(*s.text_underline_offset) : "auto");
  w.quoted("text_underline_position", underline_position_text(s.text_underline_position));
  // Shadows are rendered one by one in list order and joined with a comma and a space. An empty
  // list becomes "none".
  std::vector<std::string> shadows;
  for (const auto& sh : s.text_shadow) shadows.push_back(text_shadow_debug(sh));
  w.quoted("text_shadow", join(shadows, ", ", "none"));
  w.quoted("text_overflow", name(s.text_overflow));
  w.quoted("word_break", name(s.word_break));
  w.quoted("overflow_wrap", name(s.overflow_wrap));
  w.quoted("line_break", name(s.line_break));
  w.quoted("object_fit", name(s.object_fit));
  w.quoted("object_position", position_component_debug(s.object_position.horizontal, "left", "right") + " " +
                                  position_component_debug(s.object_position.vertical, "top", "bottom"));
  w.quoted("text_align", name(s.text_align));
  w.quoted("text_align_last", name(s.text_align_last));
  w.quoted("text_justify", name(s.text_justify));
  w.quoted("hyphens", name(s.hyphens));
  w.quoted("hyphenate_character", s.hyphenate_character ? *s.hyphenate_character : std::string("auto"));
  w.quoted("direction", name(s.direction));
  w.quoted("writing_mode", name(s.writing_mode));
  w.quoted("vertical_align", name(s.vertical_align));
  w.quoted("white_space", name(s.white_space));
  w.quoted("text_wrap_mode", name(s.text_wrap_mode));
  w.quoted("text_wrap_style", name(s.text_wrap_style));
  w.quoted("list_style_type", name(s.list_style_type));
  w.raw("list_style_marker", json_opt_string(s.list_style_marker));
  // The symbols are first turned into text inside an optional, so that absent symbols and present
  // ones go through the same json_opt_string call. The result goes to raw because it must not be
  // quoted a second time.
  w.raw("list_style_symbols",
        json_opt_string(s.list_style_symbols ? std::optional<std::string>(s.list_style_symbols->to_text())
                                             : std::nullopt));
  w.raw("list_style_image", json_opt_string(s.list_style_image));
  w.quoted("list_style_position", name(s.list_style_position));
  w.quoted("color", hex_color(s.color));
  w.opt_color("background", s.background);
  // Unlike the optional fields written as null, this key is missing altogether when there is no
  // background paint. Readers must accept both shapes of the object.
  if (s.background_paint) w.quoted("background_paint", s.background_paint->to_text());
  // For the layered background lists only their lengths are recorded. The lists are counted
  // separately, so the numbers may differ from one another.
  w.integer("background_paint_count", static_cast<long long>(s.background_layers.size()));
  w.integer("background_size_count", static_cast<long long>(s.background_sizes.size()));
  w.integer("background_position_count", static_cast<long long>(s.background_positions.size()));
  w.integer("background_repeat_count", static_cast<long long>(s.background_repeats.size()));
  w.integer("background_blend_mode_count", static_cast<long long>(s.background_blend_modes.size()));
  w.integer("background_origin_count", static_cast<long long>(s.background_origins.size()));
  w.integer("background_clip_count", static_cast<long long>(s.background_clips.size()));
  w.raw("clip_path_inset", json_opt_string(s.clip_path_inset ? std::optional<std::string>(
                                                                   clip_path_inset_debug(*s.clip_path_inset))
                                                             : std::nullopt));
  w.raw("clip_path", json_opt_string(clip_path_text(s)));
  w.raw("paint_filter", json_opt_string(s.paint_filter ? std::optional<std::string>(filter_spec_debug(*s.paint_filter))
                                                       : std::nullopt));
  w.raw("backdrop_filter", json_opt_string(s.backdrop_filter
                                               ? std::optional<std::string>(filter_spec_debug(*s.backdrop_filter))
                                               : std::nullopt));
  w.boolean("will_change_backdrop_root", s.will_change_backdrop_root);
  w.boolean("mask_backdrop_root", s.mask_backdrop_root);
  w.quoted("mix_blend_mode", types::mix_blend_mode_name(s.mix_blend_mode));
  w.boolean("isolation", s.isolation);
  w.raw("opacity", dec3(s.opacity));
  w.quoted("border_width", edges_debug(s.border_width.top, s.border_width.right, s.border_width.bottom,
                                       s.border_width.left));
  w.quoted("border_style", border_style_word(s.border_style[0]) + " " + border_style_word(s.border_style[1]) + " " +
                               border_style_word(s.border_style[2]) + " " + border_style_word(s.border_style[3]));
  // The shared border colour and the four side colours are written independently. A side without
  // its own colour shows null and is not filled in from the shared one.
  w.opt_color("border_color", s.border_color);
  w.opt_color("border_top_color", s.border_top_color);
  w.opt_color("border_right_color", s.border_right_color);
  w.opt_color("border_bottom_color", s.border_bottom_color);
  w.opt_color("border_left_color", s.border_left_color);
  w.quoted("border_collapse", flowable::border_collapse_mode_name(s.border_collapse));
  w.quoted("caption_side", name(s.caption_side));
  w.quoted("border_spacing",
           length_spec_debug(s.border_spacing.x) + " " + length_spec_debug(s.border_spacing.y));
  w.quoted("table_layout", flowable::table_layout_mode_name(s.table_layout));
  w.quoted("empty_cells", name(s.empty_cells));
  w.quoted("border_radius", radius_text(s.border_radius));
  w.quoted("outline_width", length_spec_debug(s.outline_width));
  w.quoted("outline_offset", length_spec_debug(s.outline_offset));
  w.quoted("outline_style", flowable::outline_line_style_name(s.outline_style));
  // An unset outline colour is replaced by the text colour, so this key holds a colour even when
  // the style has no outline colour of its own.
  w.quoted("outline_color", hex_color(s.outline_color ? *s.outline_color : s.color));
  w.boolean("outline_visible", s.outline_visible);
  w.quoted("margin", edges_debug(s.margin.top, s.margin.right, s.margin.bottom, s.margin.left));
  w.quoted("padding", edges_debug(s.padding.top, s.padding.right, s.padding.bottom, s.padding.left));
  w.quoted("width", length_spec_debug(s.width));
  w.quoted("max_width", length_spec_debug(s.max_width));
  w.quoted("min_width", length_spec_debug(s.min_width));
  w.quoted("height", length_spec_debug(s.height));
  w.quoted("min_height", length_spec_debug(s.min_height));
  w.quoted("max_height", length_spec_debug(s.max_height));
  w.quoted("box_sizing", types::box_sizing_mode_name(s.box_sizing));
  w.quoted("inset_left", length_spec_debug(s.inset_left));
  w.quoted("inset_top", length_spec_debug(s.inset_top));
  w.quoted("inset_right", length_spec_debug(s.inset_right));
  w.quoted("inset_bottom", length_spec_debug(s.inset_bottom));
  w.quoted("gap", length_spec_debug(s.gap));
  w.opt_int("grid_columns", s.grid_columns);
  w.opt_int("grid_rows", s.grid_rows);
  w.opt_int("grid_column_start", s.grid_column_start);
  w.opt_int("grid_row_start", s.grid_row_start);
  w.quoted("flex_direction", name(s.flex_direction));
  w.quoted("flex_wrap", name(s.flex_wrap));
  w.quoted("justify_content", name(s.justify_content));
  w.quoted("align_items", name(s.align_items));
  w.quoted("align_self", name(s.align_self));
  w.quoted("align_content", name(s.align_content));
  w.quoted("flex_basis", length_spec_debug(s.flex_basis));
  w.integer("order", s.order);
  w.raw("flex_grow", dec3(s.flex_grow));
  w.raw("flex_shrink", dec3(s.flex_shrink));
  w.quoted("overflow", name(s.overflow));
  // The same name function serves break_before and break_after, so both keys use one vocabulary.
  w.quoted("break_before", flowable::break_after_name(s.break_before));
  w.quoted("break_after", flowable::break_after_name(s.break_after));
  w.quoted("break_inside", flowable::break_inside_name(s.break_inside));
  w.integer("orphans", s.orphans);
  w.integer("widows", s.widows);
  return w.finish();
}

// The record is assembled by hand. The node path is escaped because it is free text, while the
// style object is already JSON and is inserted unescaped. Escaping it would turn the nested object
// into broken text.
std::string css_computed_record(std::string_view node, const ComputedStyle& style,
                                const std::vector<std::string>& vars_unresolved) {
  std::string line = "{\"type\":\"css.computed\",\"node\":\"";
  json_text::append_json_escaped(line, node);
  line += "\",\"style\":";
  line += debug_style_json(style);
  line += ",\"vars_unresolved\":";
  line += json_array(vars_unresolved);
  line += '}';
  return line;
}

}  // namespace vellumdex::style
