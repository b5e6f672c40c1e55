/*
 * Writes CSS values into an SvgStyle by two routes. Parsed declarations end up as token items in
 * apply_one, typed ones by way of their CSS text, and paints there are first read into a CssPaint
 * and then applied. Raw style text takes the other route, where each value is read straight from
 * its characters. Both routes share the overflow, display and visibility readers, and both
 * multiply opacities into what the style already holds instead of replacing it.
 */
#include "svg/declarations.h"

#include <algorithm>
#include <cmath>

#include "core/utf8.h"
#include "css/token_list.h"
#include "css/tokenizer.h"
#include "css/typed_value.h"
#include "svg/paint_text.h"
#include "svg/svg_number.h"

namespace vellumdex::svg {

namespace {

// The value's items without whitespace.
std::vector<const css::TokenItem*> significant(const css::TokenList& list) {
  // The result points at the items inside `list`, so it must not outlive that list.
  std::vector<const css::TokenItem*> out;
  for (const css::TokenItem& item : list) {
    if (!item.is_whitespace()) out.push_back(&item);
  }
  return out;
}

const css::IdentItem* single_ident(const css::TokenList& list) {
  std::vector<const css::TokenItem*> items = significant(list);
  // Null stands both for a wrong number of items and for a single item that is no identifier, so
  // callers need just one test.
  if (items.size() != 1) return nullptr;
  return items[0]->get<css::IdentItem>();
}

// A colour comes either as an item already parsed or as a bare identifier, such as a colour name,
// which still has to go through parse_color.
std::optional<css::CssColor> item_color(const css::TokenItem& item) {
  if (const auto* c = item.get<css::ColorItem>()) return c->color;
  if (const auto* id = item.get<css::IdentItem>()) return css::parse_color(id->text);
  return std::nullopt;
}

std::string item_text(const css::TokenItem& item) { return css::to_css(css::TokenList{item}); }

// A plain number, or a percentage as its fraction.
std::optional<float> number_or_percentage(const css::TokenList& list) {
  std::vector<const css::TokenItem*> items = significant(list);
  if (items.size() != 1) return std::nullopt;
  float v;
  if (const auto* n = items[0]->get<css::NumberItem>()) v = n->value;
  else if (const auto* p = items[0]->get<css::PercentageItem>()) v = p->unit_value;
  else return std::nullopt;
  // An infinity or NaN counts as no value. Clamping cannot turn a NaN into a number, and one NaN
  // factor would spoil the opacity product for good.
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// Pulls a value into 0..1, so 1.5 becomes 1 and -0.2 becomes 0; an absent value stays absent,
// which lets callers wrap a reader directly.
std::optional<float> clamp_unit(std::optional<float> v) {
  if (!v) return std::nullopt;
  return std::clamp(*v, 0.0f, 1.0f);
}

// A length, percentage, number or math function written back as CSS text and read as an attribute number.
std::optional<float> serialized_number(const css::TokenList& list) {
  std::vector<const css::TokenItem*> items = significant(list);
  if (items.size() != 1) return std::nullopt;
  return parse_number(item_text(*items[0]));
}

bool is_dash_entry(const css::TokenItem& item) {
  if (item.get<css::NumberItem>() || item.get<css::LengthItem>() || item.get<css::PercentageItem>()) return true;
  const auto* f = item.get<css::FunctionItem>();
  // A math function is accepted by its name alone; whether it yields a number is settled later by
  // parse_number.
  return f && css::is_math_function_name(f->name);
}

// Dash entries separated by white space and/or commas; none when an entry is no length or number.
std::optional<std::vector<float>> dash_entries(const css::TokenList& list) {
  std::vector<float> out;
  // Counts the items that look like dash lengths, while `out` gets only those parse_number could
  // read. No entries at all gives none, so the caller keeps its old dashes; entries that all fail
  // to read give an empty list, which means solid.
  size_t entries = 0;
  for (const css::TokenItem& item : list) {
    if (item.is_whitespace()) continue;
    if (const auto* p = item.get<css::PunctItem>(); p && p->kind == css::Punct::Comma) continue;
    if (!is_dash_entry(item)) return std::nullopt;
    ++entries;
    if (std::optional<float> v = parse_number(item_text(item))) out.push_back(*v);
  }
  if (entries == 0) return std::nullopt;
  // Dashes and gaps alternate, so an odd list is repeated once to pair up: 5 3 2 becomes 5 3 2 5 3
  // 2. The count is fixed before the loop because the list grows inside it.
  if (out.size() % 2 == 1) {
    const size_t n = out.size();
    for (size_t i = 0; i < n; ++i) out.push_back(out[i]);
  }
  return out;
}

// Expects `name` already in lower case, since the comparisons are exact. A value that its property
// cannot read leaves the style as it was.
void apply_one(std::string_view name, const css::TokenList& value, SvgStyle& style) {
  if (name == "fill" || name == "stroke") {
    std::optional<CssPaint> paint = read_css_paint(value);
    if (!paint) return;
    const bool fill = name == "fill";
    PaintApplied r = apply_svg_paint(*paint, fill ? style.fill : style.stroke);
    // The colour's alpha joins the opacity only when the paint was taken: a half-transparent fill
    // over a fill_opacity of 0.5 leaves 0.25.
    if (r.applied) (fill ? style.fill_opacity : style.stroke_opacity) *= r.alpha;
  } else if (name == "overflow") {
    if (const auto* id = single_ident(value)) apply_overflow(id->text, style);
  } else if (name == "display") {
    if (const auto* id = single_ident(value)) apply_display(id->text, style);
  } else if (name == "visibility") {
    if (const auto* id = single_ident(value)) apply_visibility(id->text, style);
  } else if (name == "fill-rule") {
    if (const auto* id = single_ident(value)) {
      if (equals_ascii_ci(id->text, "evenodd")) style.fill_evenodd = true;
      else if (equals_ascii_ci(id->text, "nonzero")) style.fill_evenodd = false;
    }
  } else if (name == "fill-opacity") {
    if (auto v = clamp_unit(number_or_percentage(value))) style.fill_opacity *= *v;
  } else if (name == "stroke-opacity") {
    if (auto v = clamp_unit(number_or_percentage(value))) style.stroke_opacity *= *v;
  } else if (name == "opacity") {
    if (auto v = clamp_unit(number_or_percentage(value))) {
      style.fill_opacity *= *v;
      style.stroke_opacity *= *v;
    }
  } else if (name == "stroke-width") {
    // std::fmax raises a negative width to 0 and also turns a NaN into 0, which std::max with the
    // same arguments would not.
    if (auto v = serialized_number(value)) style.stroke_width = std::fmax(*v, 0.0f);
  } else if (name == "stroke-linecap") {
    if (const auto* id = single_ident(value)) {
      const std::string k = ascii_lower_copy(id->text);
      if (k == "butt") style.line_cap = 0;
      else if (k == "round") style.line_cap = 1;
      else if (k == "square") style.line_cap = 2;
    }
  } else if (name == "stroke-linejoin") {
    if (const auto* id = single_ident(value)) {
      const std::string k = ascii_lower_copy(id->text);
      // line_join knows three shapes, so miter-clip and arcs are drawn as a plain miter.
      if (k == "miter" || k == "miter-clip" || k == "arcs") style.line_join = 0;
      else if (k == "round") style.line_join = 1;
      else if (k == "bevel") style.line_join = 2;
    }
  } else if (name == "stroke-miterlimit") {
    std::vector<const css::TokenItem*> items = significant(value);
    if (items.size() == 1) {
      // The limit is a ratio, so only a plain number counts; a length or percentage is ignored,
      // unlike for the stroke width.
      if (const auto* n = items[0]->get<css::NumberItem>(); n && std::isfinite(n->value)) {
        style.miter_limit = std::fmax(n->value, 0.0f);
      }
    }
  } else if (name == "stroke-dasharray") {
    // A lone identifier is settled here: "none" makes the stroke solid, and any other word keeps
    // the dashes already set.
    if (const auto* id = single_ident(value)) {
      if (equals_ascii_ci(id->text, "none")) style.dash_array.clear();
      return;
    }
    if (auto dashes = dash_entries(value)) style.dash_array = std::move(*dashes);
  } else if (name == "stroke-dashoffset") {
    // No lower bound is applied, as a negative offset is valid and shifts the pattern the other
    // way.
    if (auto v = serialized_number(value)) style.dash_offset = *v;
  }
}

std::optional<types::Color> color_of(const css::CssColor& c, float& alpha) {
  // Eight-bit channels are scaled from 0..255 to 0..1, so 51 gives 0.2. Other colours go through
  // to_srgba, and one without finite channels gives none and leaves `alpha` untouched.
  if (const css::Rgba8* b = c.rgba8()) {
    alpha = std::min(static_cast<float>(b->a) / 255.0f, 1.0f);
    return types::Color{static_cast<float>(b->r) / 255.0f, static_cast<float>(b->g) / 255.0f,
                        static_cast<float>(b->b) / 255.0f};
  }
  std::optional<css::CssColor::Srgba> s = c.to_srgba();
  if (!s || !std::isfinite(s->r) || !std::isfinite(s->g) || !std::isfinite(s->b)) return std::nullopt;
  alpha = 1;
  return types::Color{s->r, s->g, s->b};
}

PaintApplied apply_color(const css::CssColor& c, SvgPaint& paint) {
  float alpha = 1;
  std::optional<types::Color> color = color_of(c, alpha);
  if (!color) return PaintApplied{false, 1};
  // The paint is replaced whole, so a url set earlier cannot remain beside the new colour. On the
  // failure path above it is not touched.
  paint = SvgPaint{std::nullopt, *color};
  return PaintApplied{true, alpha};
}

// A value text as the items of a declaration value, white space at both ends dropped.
css::TokenList token_list_of(std::string_view text) {
  const css::TokenStream ts = css::tokenize(text);
  return css::build_token_list(ts, ts.trim(ts.all()));
}

}  // namespace

std::optional<CssPaint> read_css_paint(const css::TokenList& value) {
  std::vector<const css::TokenItem*> items = significant(value);
  // Two items are let through here only for a url with its fallback: "url(#a) red" is a paint,
  // while "red blue" is refused further down.
  if (items.empty() || items.size() > 2) return std::nullopt;
  CssPaint p;
  if (const auto* url = items[0]->get<css::UrlItem>()) {
    p.kind = CssPaint::Kind::Url;
    p.url = url->url;
    if (items.size() == 2) {
      const auto* id = items[1]->get<css::IdentItem>();
      if (id && equals_ascii_ci(id->text, "none")) {
        p.fallback_none = true;
      } else if (std::optional<css::CssColor> c = item_color(*items[1])) {
        p.color = std::move(c);
      } else {
        // A fallback that is neither "none" nor a colour rejects the whole value, url included.
        return std::nullopt;
      }
    }
    return p;
  }
  if (items.size() != 1) return std::nullopt;
  if (const auto* id = items[0]->get<css::IdentItem>()) {
    if (equals_ascii_ci(id->text, "none")) return CssPaint{};
    // The context keywords are recognised as paints even though applying them changes nothing.
    // That way apply_paint_attribute does not hand them on to parse_paint_into as unreadable text.
    if (equals_ascii_ci(id->text, "context-fill")) return CssPaint{CssPaint::Kind::ContextFill, {}, false, {}};
    if (equals_ascii_ci(id->text, "context-stroke")) return CssPaint{CssPaint::Kind::ContextStroke, {}, false, {}};
  }
  std::optional<css::CssColor> c = item_color(*items[0]);
  if (!c) return std::nullopt;
  p.kind = CssPaint::Kind::Color;
  p.color = std::move(c);
  return p;
}

PaintApplied apply_svg_paint(const CssPaint& value, SvgPaint& paint) {
  switch (value.kind) {
    case CssPaint::Kind::None:
      paint = SvgPaint{};
      return PaintApplied{true, 1};
    case CssPaint::Kind::Url: {
      const std::string_view u = utf8::trim_white_space(value.url);
      // Only a fragment with at least one character after the "#" is a local reference: "#a"
      // stores the id "a". A bare "#" or a url to another document moves on to the fallback, and
      // without one the paint is kept.
      if (u.size() > 1 && u.front() == '#') {
        paint = SvgPaint{std::string(u.substr(1)), std::nullopt};
        return PaintApplied{true, 1};
      }
      if (value.fallback_none) {
        paint = SvgPaint{};
        return PaintApplied{true, 1};
      }
      if (value.color) return apply_color(*value.color, paint);
      return PaintApplied{false, 1};
    }
    case CssPaint::Kind::Color:
      return value.color ? apply_color(*value.color, paint) : PaintApplied{false, 1};
    case CssPaint::Kind::ContextFill:
    case CssPaint::Kind::ContextStroke:
      return PaintApplied{false, 1};
  }
  // Reached only when `kind` holds a value outside the enumerators; it leaves the paint unchanged.
  return PaintApplied{false, 1};
}

void apply_svg_property_list(const std::vector<css::Declaration>& declarations, SvgStyle& style) {
  for (const css::Declaration& d : declarations) {
    // Lower-cased because apply_one compares names exactly. Later declarations are applied over
    // earlier ones, so their order matters.
    const std::string name = ascii_lower_copy(d.name());
    if (const auto* typed = std::get_if<css::TypedDeclaration>(&d.value)) {
      // A typed value reaches the SVG readers through its CSS text, as the same items a custom one carries.
      apply_one(name, token_list_of(css::to_css(typed->value)), style);
    } else if (const auto* custom = std::get_if<css::CustomDeclaration>(&d.value)) {
      if (!custom->is_dashed) apply_one(name, custom->tokens, style);
    }
    // Unparsed declarations (var(), env(), CSS-wide keywords) have no value the SVG cascade could resolve.
  }
}

void apply_paint_attribute(std::string_view text, SvgPaint& paint, float& opacity) {
  if (std::optional<CssPaint> value = read_css_paint(token_list_of(text))) {
    PaintApplied r = apply_svg_paint(*value, paint);
    if (r.applied) opacity *= r.alpha;
    // Returns even when nothing was applied. A text that reads as a CSS paint has been dealt with,
    // and the fallback below is only for text that does not; that fallback leaves `opacity` alone.
    return;
  }
  parse_paint_into(text, paint);
}

std::vector<float> parse_dash_list(std::string_view text) {
  const std::string_view t = utf8::trim_white_space(text);
  std::vector<float> out;
  if (equals_ascii_ci(t, "none")) return out;
  size_t i = 0, start = 0;
  auto flush = [&](size_t end) {
    // Neighbouring separators leave an empty piece, which is skipped. A piece that parse_number
    // refuses is dropped too, and the rest of the list still counts.
    if (end > start) {
      if (auto v = parse_number(t.substr(start, end - start))) out.push_back(*v);
    }
  };
  while (i < t.size()) {
    // `at` marks where the character begins and decode_next moves `i` past all its bytes, so a
    // multi-byte space is cut cleanly. For "4, 2" the comma at 1 flushes "4", the space at 2
    // flushes nothing, and `start` ends at 3.
    const size_t at = i;
    const char32_t cp = utf8::decode_next(t, i);
    if (cp == U',' || utf8::is_white_space(cp)) {
      flush(at);
      start = i;
    }
  }
  // The last number has no separator after it, so it has to be flushed here.
  flush(t.size());
  if (out.size() % 2 == 1) {
    const size_t n = out.size();
    for (size_t k = 0; k < n; ++k) out.push_back(out[k]);
  }
  return out;
}

std::optional<float> parse_opacity(std::string_view text) {
  std::optional<float> v = parse_number(text);
  if (!v) return std::nullopt;
  return std::clamp(*v, 0.0f, 1.0f);
}

void apply_style_string_legacy(std::string_view text, SvgStyle& style) {
  for_each_declaration(text, [&](std::string_view raw_name, std::string_view value) {
    const std::string name = ascii_lower_copy(raw_name);
    if (name == "fill") {
      // No opacity is passed along here, so this route changes the paint alone, while apply_one
      // also multiplies in the colour's alpha.
      parse_paint_into(value, style.fill);
    } else if (name == "stroke") {
      parse_paint_into(value, style.stroke);
    } else if (name == "opacity") {
      if (auto v = parse_opacity(value)) {
        style.fill_opacity *= *v;
        style.stroke_opacity *= *v;
      }
    } else if (name == "fill-opacity") {
      if (auto v = parse_opacity(value)) style.fill_opacity *= *v;
    } else if (name == "stroke-opacity") {
      if (auto v = parse_opacity(value)) style.stroke_opacity *= *v;
    } else if (name == "fill-rule") {
      // Any value other than "evenodd" sets the nonzero rule here, whereas apply_one keeps the
      // current rule on an unknown word. The line cap and line join below likewise go to 0 for
      // other words.
      style.fill_evenodd = ascii_lower_copy(value) == "evenodd";
    } else if (name == "stroke-width") {
      if (auto v = parse_number(value)) style.stroke_width = std::fmax(*v, 0.0f);
    } else if (name == "stroke-miterlimit") {
      if (auto v = parse_number(value)) style.miter_limit = std::fmax(*v, 0.0f);
    } else if (name == "stroke-dashoffset") {
      if (auto v = parse_number(value)) style.dash_offset = *v;
    } else if (name == "stroke-linecap") {
      style.line_cap = value == "round" ? 1 : value == "square" ? 2 : 0;
    } else if (name == "stroke-linejoin") {
      style.line_join = value == "round" ? 1 : value == "bevel" ? 2 : 0;
    } else if (name == "stroke-dasharray") {
      // The list is assigned without a check, so a text with no readable number clears the dashes.
      style.dash_array = parse_dash_list(value);
    } else if (name == "overflow") {
      apply_overflow(value, style);
    } else if (name == "display") {
      apply_display(value, style);
    } else if (name == "visibility") {
      apply_visibility(value, style);
    }
  });
}

void apply_overflow(std::string_view text, SvgStyle& style) {
  const std::string k = ascii_lower_copy(utf8::trim_white_space(text));
  // An unlisted word matches neither branch and so keeps the current setting.
  if (k == "visible" || k == "auto") style.overflow_visible = true;
  else if (k == "hidden" || k == "scroll" || k == "clip") style.overflow_visible = false;
}

void apply_display(std::string_view text, SvgStyle& style) {
  const std::string k = ascii_lower_copy(utf8::trim_white_space(text));
  if (k == "none") {
    style.display_none = true;
    return;
  }
  // Any other keyword shows the element (inherit, unset and revert leave what the cascade has: display is not
  // inherited from a parent that this element could show without).
  const bool keyword = !k.empty() && std::all_of(k.begin(), k.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || c == '-';
  });
  // Empty text and text with digits, brackets or spaces is no keyword, so "var(--d)" changes
  // nothing, while "inline-block" clears an earlier "none".
  if (keyword && k != "inherit" && k != "unset" && k != "revert") style.display_none = false;
}

void apply_visibility(std::string_view text, SvgStyle& style) {
  const std::string k = ascii_lower_copy(utf8::trim_white_space(text));
  // "initial" shows the element because visible is the property's initial value in CSS. "inherit"
  // needs no branch, since the style starts as a copy of the parent's.
  if (k == "hidden" || k == "collapse") style.hidden = true;
  else if (k == "visible" || k == "initial") style.hidden = false;
}

}  // namespace vellumdex::svg
