/*
 * Turns font declarations into fields of a StyleDelta. Typed values go through small converters
 * that give a spec or nothing; token lists are printed to text and go to the apply_..._from_raw
 * functions, which can also be called on their own. Those store a parsed value, or keep a text
 * containing var() in the field's separate deferred slot. The font shorthand fills the fields of
 * all its longhands at once, either with parsed parts or with one shared marker text.
 */
#include "style/declarations/decl_fonts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "css/typed_value.h"
#include "style/declarations/declaration_arms.h"
#include "style/values/token_serializer.h"
#include "style/values/value_font_lengths.h"
#include "style/values/value_fonts.h"
#include "style/values/value_text_util.h"

namespace vellumdex::style {
namespace {

using value_text::trim;

// Expects text that is already lower-cased, as all callers here pass it; `VAR(` would be missed
// otherwise.
bool holds_var(std::string_view lower) { return lower.find("var(") != std::string_view::npos; }

// --- Typed values

std::optional<FontSizeSpec> font_size_of(const css::FontSize& v) {
  using K = css::FontSize::Kind;
  // Indexed by the enum value itself, so the eight absolute kinds must be numbered 0 to 7 in this
  // order. The entries are thousandths: 12000 is 12 points.
  static constexpr int64_t kAbsoluteMillis[] = {6750, 7500, 9750, 12000, 13500, 18000, 24000, 30000};
  switch (v.kind) {
    // The relative keywords go through the text parser, so a typed `larger` gives the same spec as
    // one read from tokens.
    case K::Larger: return parse_font_size_spec_str("larger");
    case K::Smaller: return parse_font_size_spec_str("smaller");
    case K::LengthPercentage: return font_size_from_length(v.length);
    // Every kind without a case lands here and is used as an index, so a new kind that is not an
    // absolute size needs a case of its own.
    default: return FontSizeSpec::Absolute(Pt::from_millis(kAbsoluteMillis[static_cast<size_t>(v.kind)]));
  }
}

std::optional<LineHeightSpec> line_height_of(const css::LineHeight& v) {
  switch (v.kind) {
    case css::LineHeight::Kind::Normal: return LineHeightSpec::Normal();
    case css::LineHeight::Kind::Number:
      // Written as a negation so that NaN is refused along with negative numbers; 0 is accepted.
      if (!(v.number >= 0)) return std::nullopt;
      return LineHeightSpec::Number(v.number);
    default: return line_height_from_length(v.length);
  }
}

// Degrees of an oblique angle, by the unit's own factor in single precision.
float degrees_of(const css::Angle& a) {
  // A quarter turn gives 90 and 100 gradians give 90; a unit without a case is taken as degrees
  // already.
  switch (a.unit) {
    case css::AngleUnit::Rad: return a.value * 57.29578f;
    case css::AngleUnit::Grad: return a.value * 180.0f / 200.0f;
    case css::AngleUnit::Turn: return a.value * 360.0f;
    default: return a.value;
  }
}

FontStyleSpec font_style_of(const css::FontStyle& v) {
  switch (v.kind) {
    case css::FontStyle::Kind::Normal: return FontStyleSpec::normal();
    case css::FontStyle::Kind::Italic: return FontStyleSpec::italic();
    default: break;
  }
  // Oblique angles are stored in hundredths of a degree, so this is 14 degrees, the CSS default
  // for oblique without an angle.
  if (!v.angle) return FontStyleSpec::oblique(1400);
  const float degrees = std::clamp(degrees_of(*v.angle), -90.0f, 90.0f);  // NaN stays NaN and fails below
  // 12.5 degrees become 1250; 100 degrees were clamped to 90 and become 9000.
  const float hundredths = std::round(degrees * 100.0f);
  if (!std::isfinite(hundredths)) return FontStyleSpec::oblique(0);
  // The earlier clamp keeps the value within 9000 either way, so it fits int16_t.
  return FontStyleSpec::oblique(static_cast<int16_t>(std::clamp(hundredths, -32768.0f, 32767.0f)));
}

// The weight of a typed font-weight; a number the text grammar would refuse (a fraction, out of 1..1000) has
// none.
std::optional<FontWeightSpec> font_weight_of(const css::FontWeight& v) {
  using K = css::FontWeight::Kind;
  switch (v.kind) {
    case K::Normal: return FontWeightSpec::Weight(400);
    case K::Bold: return FontWeightSpec::Weight(700);
    case K::Bolder: return FontWeightSpec::Bolder();
    case K::Lighter: return FontWeightSpec::Lighter();
    default: break;
  }
  // The negated range also catches NaN. 450 passes, 450.5 and 1001 do not, and what passes is a
  // whole number that the cast keeps exactly.
  if (!(v.number >= 1 && v.number <= 1000) || v.number != std::trunc(v.number)) return std::nullopt;
  return FontWeightSpec::Weight(static_cast<uint16_t>(v.number));
}

// An unreadable typed weight unsets the field rather than keeping an earlier one.
void apply_font_weight_value(StyleDelta& d, const css::FontWeight& v) {
  if (const auto w = font_weight_of(v)) {
    d.set_font_weight(*w);
  } else {
    // The deferred text is a field of its own and has to go too, or an earlier var() would still
    // supply a weight.
    d.clear_font_weight();
    d.clear_font_weight_var();
  }
}

void apply_font_size_value(StyleDelta& d, const css::FontSize& v) {
  // Unlike the weight, a size that cannot be converted leaves the earlier one in place; line
  // height and family do the same.
  if (const auto s = font_size_of(v)) d.set_font_size(*s);
}

void apply_line_height_value(StyleDelta& d, const css::LineHeight& v) {
  if (const auto lh = line_height_of(v)) d.set_line_height(*lh);
}

void apply_font_family_value(StyleDelta& d, const css::FontFamilyList& v) {
  if (auto f = font_spec_from_family(v)) d.set_font_family(std::move(*f));
}

void typed_font_arm(css::PropertyKind kind, const css::TypedValue& value, StyleDelta& d) {
  using K = css::PropertyKind;
  switch (kind) {
    case K::FontWeight:
      if (const auto* v = value.get<css::FontWeight>()) apply_font_weight_value(d, *v);
      break;
    case K::FontSize:
      if (const auto* v = value.get<css::FontSize>()) apply_font_size_value(d, *v);
      break;
    case K::FontFamily:
      if (const auto* v = value.get<css::FontFamilyList>()) apply_font_family_value(d, *v);
      break;
    case K::FontStyle:
      if (const auto* v = value.get<css::FontStyle>()) d.set_font_style(font_style_of(*v));
      break;
    case K::LineHeight:
      if (const auto* v = value.get<css::LineHeight>()) apply_line_height_value(d, *v);
      break;
    case K::Font:
      if (const auto* v = value.get<css::FontValue>()) {
        // Each part as its longhand would take it; stretch and small-caps have no field.
        apply_font_size_value(d, v->size);
        apply_line_height_value(d, v->line_height);
        d.set_font_style(font_style_of(v->style));
        // Keeps the longhand's rule inside the shorthand: an unreadable weight unsets the field
        // even though the other parts are applied.
        apply_font_weight_value(d, v->weight);
        apply_font_family_value(d, v->family);
      }
      break;
    default: break;
  }
}

void token_font_arm(css::PropertyKind kind, const css::TokenList& tokens, StyleDelta& d) {
  using K = css::PropertyKind;
  // Family names keep their quotes so that a quoted generic name stays a plain name.
  const bool quote_strings = kind == K::FontFamily || kind == K::Font;
  // The text is made once, before the switch, because every case reads the same printed form.
  const std::string text = tokens_debug_string_with_options(tokens, quote_strings);
  switch (kind) {
    case K::FontWeight: apply_font_weight_from_raw(d, text); break;
    case K::FontSize: apply_font_size_from_raw(d, text); break;
    case K::FontFamily: apply_font_family_from_raw(d, text); break;
    case K::FontStyle: apply_font_style_from_raw(d, text); break;
    case K::LineHeight: apply_line_height_from_raw(d, text); break;
    case K::Font: apply_font_shorthand_from_raw(d, text); break;
    default: break;
  }
}

}  // namespace

void apply_font_size_from_raw(StyleDelta& d, std::string_view text) {
  const std::string lower = ascii_lower(trim(text));
  // The parser is tried first and the var() test only when it fails. A text that is neither leaves
  // the field as it was; weight and line height follow the same order.
  if (const auto v = parse_font_size_spec_str(lower)) d.set_font_size(*v);
  else if (holds_var(lower)) d.set_font_size_var(lower);
}

void apply_font_weight_from_raw(StyleDelta& d, std::string_view text) {
  const std::string lower = ascii_lower(trim(text));
  if (const auto v = parse_font_weight_spec_str(lower)) d.set_font_weight(*v);
  else if (holds_var(lower)) d.set_font_weight_var(lower);
}

void apply_line_height_from_raw(StyleDelta& d, std::string_view text) {
  const std::string lower = ascii_lower(trim(text));
  if (const auto v = parse_line_height_spec_str(lower)) d.set_line_height(*v);
  else if (holds_var(lower)) d.set_line_height_var(lower);
}

void apply_font_style_from_raw(StyleDelta& d, std::string_view text) {
  const std::string lower = ascii_lower(trim(text));
  if (lower == "inherit" || lower == "unset" || lower == "revert" || lower == "revert-layer") {
    // A font style has no inherit marker: no declared value inherits.
    d.clear_font_style();
    d.clear_font_style_var();
  } else if (lower == "initial") {
    d.set_font_style(FontStyleSpec::normal());
  } else if (const auto v = parse_font_style_str(lower)) {
    d.set_font_style(*v);
  } else if (holds_var(lower)) {
    d.set_font_style_var(lower);
  }
}

void apply_font_family_from_raw(StyleDelta& d, std::string_view text) {
  const std::string_view t = trim(text);
  // The var() test comes before the parser, the reverse of the other readers, so a text with a
  // variable is never taken for a family name. The lower-cased copy serves the test alone.
  if (holds_var(ascii_lower(t))) {
    d.set_font_family_var(std::string(t));  // names keep their case
  } else if (auto f = font_spec_from_raw_string(t)) {
    d.set_font_family(std::move(*f));
  }
}

void apply_font_shorthand_from_raw(StyleDelta& d, std::string_view text) {
  const std::string_view t = trim(text);
  const auto parts = parse_font_shorthand_raw(t);
  if (!parts) {
    // Text that is neither a readable shorthand nor holds a variable is dropped, and all five
    // fields keep what they had.
    if (!holds_var(ascii_lower(t))) return;
    // The parts cannot be told apart until the variable is known, so each of the five fields gets
    // the whole text behind a common prefix, which sets it apart from a longhand's own var() text.
    std::string marker(kFontShorthandMarker);
    marker += t;
    d.set_font_size_var(marker);
    d.set_line_height_var(marker);
    d.set_font_style_var(marker);
    d.set_font_weight_var(marker);
    // The move empties the marker, so it has to stay after the four copies.
    d.set_font_family_var(std::move(marker));
    return;
  }
  // The style cannot show inheritance itself, so `font: inherit` is recognised by the other four
  // parts all being the inherit marker. The style is then unset below, as
  // apply_font_style_from_raw does for inherit.
  const bool all_inherit = parts->font_size == FontSizeSpec::Inherit() && parts->font_weight == FontWeightSpec::Inherit() &&
                           parts->line_height == LineHeightSpec::Inherit() && parts->font_family == FontSpec::Inherit();
  d.set_font_size(parts->font_size);
  d.set_line_height(parts->line_height);
  d.set_font_weight(parts->font_weight);
  d.set_font_family(parts->font_family);
  if (all_inherit) {
    d.clear_font_style();
    d.clear_font_style_var();
  } else {
    d.set_font_style(parts->font_style);
  }
}

void register_font_arms(DeclarationArms& arms) {
  using K = css::PropertyKind;
  // Both arms ignore kinds they have no case for, so a font property added here also needs a case
  // in each of them.
  for (K kind : {K::FontWeight, K::FontSize, K::FontFamily, K::FontStyle, K::LineHeight, K::Font}) {
    arms.set(kind, typed_font_arm, token_font_arm);
  }
}

}  // namespace vellumdex::style
