#include "style/style_delta_dump.h"

#include <cstdio>
#include <type_traits>

#include "core/number_text.h"

namespace vellumdex::style {
namespace {

constexpr const char* kRevertFlagNames[] = {
    "color", "background_color", "width", "height", "box_sizing", "display", "visibility", "position", "z_index",
    "direction", "writing_mode", "opacity", "filter", "backdrop_filter", "will_change_backdrop_root",
    "mask_backdrop_root", "clip_path", "box_shadow", "text_shadow", "text_decoration_line", "text_decoration_color",
    "text_decoration_thickness", "text_decoration_style", "text_underline_offset", "text_underline_position",
    "text_overflow", "text_indent", "letter_spacing", "word_spacing", "tab_size", "text_align", "text_align_last",
    "text_justify", "text_transform", "white_space_collapse", "text_wrap_mode", "text_wrap_style", "vertical_align",
    "list_style_type", "list_style_image", "list_style_position", "word_break", "line_break", "hyphens",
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
static_assert(sizeof(kRevertFlagNames) / sizeof(kRevertFlagNames[0]) == kRevertFlagCount);

void put(std::string& out, float v) { number_text::append_f32(out, v); }
void put(std::string& out, Pt v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.3fpt", v.to_f64());
  out += buf;
}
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

void put(std::string& out, const LengthSpec& l) {
  switch (l.kind()) {
    case flowable::LengthKind::Auto: out += "auto"; return;
    case flowable::LengthKind::Points: put(out, l.points()); return;
    case flowable::LengthKind::Percent: out += "percent("; put(out, l.factor()); out += ')'; return;
    case flowable::LengthKind::Em: out += "em("; put(out, l.factor()); out += ')'; return;
    case flowable::LengthKind::Rem: out += "rem("; put(out, l.factor()); out += ')'; return;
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

void put(std::string& out, const DeclaredColor& c) {
  switch (c.kind) {
    case DeclaredColor::Kind::Rgb: put(out, c.color); return;
    case DeclaredColor::Kind::Inherit: out += "inherit"; return;
    case DeclaredColor::Kind::Initial: out += "initial"; return;
    case DeclaredColor::Kind::CurrentColor: out += "currentcolor"; return;
  }
}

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
void put(std::string& out, MixBlendMode m) { out += types::mix_blend_mode_name(m); }

// Enumerations by their name where the style model gives one, else by their number.
template <typename E>
  requires std::is_enum_v<E>
void put(std::string& out, E e) {
  if constexpr (requires { name(e); }) {
    out += name(e);
  } else {
    out += std::to_string(static_cast<int>(e));
  }
}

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
    default: put(out, k.value); return;
  }
}
// Value kinds without a printer of their own yet: the dump still shows that the member is present.
template <typename T>
  requires(!std::is_enum_v<T>)
void put(std::string& out, const T&) {
  out += "<value>";
}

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

template <StyleDeltaField F>
void put_member(std::string& out, const StyleDelta& d) {
  using T = StyleDeltaType<F>;
  const T& v = *d.get<F>();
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
#define VD_X(member, Type, flag) \
  case StyleDeltaField::member: put_member<StyleDeltaField::member>(out, delta); break;
      VD_STYLE_DELTA_FIELDS(VD_X)
#undef VD_X
    }
  });
  if (!delta.revert_layer().is_empty()) {
    out += "revert_layer:";
    for (unsigned i = 0; i < kRevertFlagCount; ++i) {
      if (!delta.revert_layer().get(static_cast<RevertFlag>(i))) continue;
      out += ' ';
      out += kRevertFlagNames[i];
    }
    out += '\n';
  }
  return out;
}

}  // namespace vellumdex::style
