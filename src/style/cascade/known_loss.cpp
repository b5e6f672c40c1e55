/*
 * Reports declarations that the engine reads but cannot honour, or honours only through a
 * fallback. log_declaration_no_effects passes each declaration of a block to check_one, which
 * picks its tests by whether the value is typed, held as tokens under a known name, or a custom
 * declaration under an unknown one. The tests send what they find to an Emitter, which writes one
 * JSON line and raises one counter per finding. One declaration can produce several records. The
 * name tables decide which unknown names are reported and under which code.
 */
#include "style/cascade/known_loss.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/json_text.h"
#include "core/utf8.h"
#include "css/tokenizer.h"
#include "css/typed_value.h"
#include "style/values/token_serializer.h"
#include "style/values/value_clip_path.h"
#include "style/values/value_effects.h"
#include "style/values/value_gradients.h"
#include "style/values/value_shadows_filters.h"
#include "style/vars/var_roads.h"
#include "style/vars/var_substitution.h"

namespace vellumdex::style {

namespace {

using css::PropertyKind;

// Each of these names is also in kExemptNames, so a multi-column property is reported as a
// single-column fallback and not a second time as having no effect.
constexpr std::array<std::string_view, 9> kMulticolNames = {
    "columns",      "column-fill",  "column-span",       "column-rule",       "column-count",
    "column-width", "column-rule-width", "column-rule-style", "column-rule-color"};

// Names that belong to the effects event. They are all in kExemptNames too, which keeps them out
// of the generic report. A name added only here would be reported twice whenever its effect test
// fails.
constexpr std::array<std::string_view, 11> kEffectNames = {
    "mask",          "filter",         "opacity",         "clip-path",       "isolation",         "mask-image",
    "mask-border",   "mix-blend-mode", "mask-composite",  "backdrop-filter", "mask-border-source"};

// Checked against the property name of typed and known declarations, whatever their value. An
// unknown name does not reach this table and is judged by kExemptNames instead.
constexpr std::array<std::string_view, 16> kNoEffectProperties = {
    "justify-self",      "justify-items",  "grid-template-rows", "grid-auto-columns", "grid-auto-rows",
    "grid-auto-flow",    "grid-template-areas", "grid-template",  "grid",              "grid-row-start",
    "grid-row-end",      "grid-column-start", "grid-column-end", "grid-row",          "grid-column",
    "grid-area"};

// Unknown names that the engine reads elsewhere or reports through another event.
constexpr std::array<std::string_view, 152> kExemptNames = {
    "top", "gap", "clip", "left", "mask", "size", "right", "inset", "order", "border", "widows", "bottom", "filter",
    "quotes", "margin", "outline", "orphans", "display", "z-index", "row-gap", "columns", "opacity", "content",
    "padding", "position", "flex-wrap", "flex-flow", "clip-path", "isolation", "text-wrap", "border-top",
    "align-self", "box-sizing", "column-gap", "mask-image", "box-shadow", "line-break", "margin-top", "block-size",
    "object-fit", "empty-cells", "border-left", "break-after", "align-items", "column-fill", "column-span",
    "column-rule", "mask-border", "text-shadow", "counter-set", "margin-left", "padding-top", "inline-size",
    "inset-block", "caption-side", "table-layout", "border-right", "border-color", "border-width", "border-style",
    "break-before", "break-inside", "column-count", "column-width", "writing-mode", "margin-right", "margin-block",
    "padding-left", "inset-inline", "border-radius", "border-bottom", "outline-width", "outline-style",
    "outline-color", "place-content", "align-content", "counter-reset", "margin-bottom", "margin-inline",
    "padding-right", "padding-block", "border-spacing", "outline-offset", "flex-direction", "mix-blend-mode",
    "mask-composite", "text-wrap-mode", "overflow-block", "padding-bottom", "padding-inline", "min-block-size",
    "max-block-size", "border-collapse", "justify-content", "backdrop-filter", "background-size",
    "background-clip", "text-wrap-style", "overflow-inline", "list-style-type", "min-inline-size",
    "max-inline-size", "inset-block-end", "object-position", "border-block-end", "border-top-color",
    "border-top-width", "border-top-style", "page-break-after", "background-image", "transform-origin",
    "list-style-image", "margin-block-end", "inset-inline-end", "border-inline-end", "border-left-color",
    "border-left-width", "border-left-style", "page-break-before", "page-break-inside", "column-rule-width",
    "column-rule-style", "column-rule-color", "background-repeat", "background-origin", "counter-increment",
    "margin-inline-end", "padding-block-end", "inset-block-start", "border-block-start", "border-right-color",
    "border-right-width", "border-right-style", "mask-border-source", "margin-block-start", "padding-inline-end",
    "inset-inline-start", "border-inline-start", "border-bottom-color", "border-bottom-width",
    "border-bottom-style", "background-position", "hyphenate-character", "list-style-position",
    "margin-inline-start", "padding-block-start", "white-space-collapse", "padding-inline-start",
    "background-blend-mode", "text-underline-offset", "text-underline-position", "-webkit-hyphenate-character"};

// A linear search with exact comparison, so callers must pass names that are already lower case.
template <std::size_t N>
bool in(const std::array<std::string_view, N>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

bool is_revert_layer(std::string_view text) {
  return css::ascii_lower(utf8::trim_white_space(text)) == "revert-layer";
}

// Carries the logger and the selector shared by the records of one block. The logger is held by
// reference and has to outlive the emitter.
struct Emitter {
  const debug::DebugLogger& logger;
  std::string selector;

  // Values, code and selector are escaped but keys are not, so keys must be plain literals. The
  // selector is appended last, and each call raises the given counter by one.
  void emit(std::string_view code, std::initializer_list<std::pair<std::string_view, std::string_view>> keys,
            std::string_view counter) const {
    std::string line = "{\"type\":\"jit.known_loss\",\"code\":\"";
    json_text::append_json_escaped(line, code);
    line += '"';
    for (const auto& [k, v] : keys) {
      line += ",\"";
      line += k;
      line += "\":\"";
      json_text::append_json_escaped(line, v);
      line += '"';
    }
    line += ",\"selector\":\"";
    json_text::append_json_escaped(line, selector);
    line += "\"}";
    logger.log_json(line);
    logger.increment(counter, 1);
  }
  void effects(std::string_view property) const {
    emit("FILTERS_EFFECTS_FALLBACK", {{"property", property}, {"fallback", "effect-ignored"}},
         "jit.known_loss.filters_effects_fallback");
  }
};

// The display the engine uses in place of a two-part value it does not lay out.
std::string_view display_fallback(const css::Display& d) {
  const bool is_inline = d.outside == css::DisplayOutside::Inline;
  if (d.list_item) return is_inline ? "inline list-item" : "list-item";
  return is_inline ? "inline" : "block";
}

// Reports only display values that get replaced: internal ruby keywords, the legacy box and ruby
// containers. Every other value returns without a record.
void check_display(const css::TypedDeclaration& t, const Emitter& out) {
  const auto* d = t.value.get<css::Display>();
  if (!d) return;
  std::string_view reason, applied;
  if (d->kind == css::Display::Kind::Keyword) {
    using K = css::DisplayKeyword;
    if (d->keyword != K::RubyBase && d->keyword != K::RubyText && d->keyword != K::RubyBaseContainer &&
        d->keyword != K::RubyTextContainer)
      return;
    reason = "display_ruby_internal_not_supported";
    applied = "block";
  } else if (d->inside == css::DisplayInside::LegacyBox) {
    reason = "display_legacy_box_not_supported";
    applied = display_fallback(*d);
  } else if (d->inside == css::DisplayInside::Ruby) {
    reason = "display_ruby_not_supported";
    applied = display_fallback(*d);
  } else {
    return;
  }
  const std::string requested = css::to_css(t.value);
  out.emit("LAYOUT_MODE_NORMALIZED",
           {{"property", "display"}, {"requested", requested.empty() ? "display" : requested},
            {"applied", applied}, {"reason", reason}},
           "jit.known_loss.layout_mode_normalized");
}

bool opacity_reads(std::string_view text) { return parse_opacity_spec_str(text).has_value(); }

// The value tests of the effect properties, by property; none for a name without a test.
std::optional<bool> effect_value_supported(PropertyKind kind, std::string_view text) {
  switch (kind) {
    case PropertyKind::ClipPath: return clip_path_spec_or_revert_layer_is_supported(text);
    case PropertyKind::Filter:
    case PropertyKind::BackdropFilter: return filter_spec_or_revert_layer_is_supported(text);
    default: return std::nullopt;
  }
}

// Handles effect names that came in as unknown properties. The five names above the last branch
// are judged by their value. The remaining names in kEffectNames, such as mask, count as
// unsupported whatever the value, and names outside that table pass without a record.
void check_named_effect(std::string_view lower, std::string_view text, const Emitter& out) {
  bool supported = true;
  if (lower == "filter" || lower == "backdrop-filter") supported = filter_spec_or_revert_layer_is_supported(text);
  else if (lower == "clip-path") supported = clip_path_spec_or_revert_layer_is_supported(text);
  else if (lower == "opacity") supported = opacity_reads(text);
  else if (lower == "mix-blend-mode") supported = parse_mix_blend_mode_str(text).has_value();
  else if (lower == "isolation") supported = parse_isolation_spec_str(text).has_value();
  else supported = !is_filters_effects_fallback_property_name(lower);
  if (!supported) out.effects(lower);
}

// Reports only a conic gradient that fails to parse and holds nothing dynamic. One that uses var()
// is passed over, since a failed parse says little before the variable is substituted.
void check_conic(std::string_view text, const Emitter& out) {
  if (has_conic_gradient_function(text) && !parse_conic_gradient_str(text) &&
      !is_dynamic_conic_gradient_expression(text))
    out.emit("CONIC_GRADIENT_FALLBACK", {{"property", "background"}, {"fallback", "gradient-ignored"}},
             "jit.known_loss.conic_gradient_fallback");
}

// Each declaration takes one of three routes: a typed value, tokens under a known property name,
// or a custom declaration under a name that is not known. The first two return before the code for
// the third.
void check_one(const css::Declaration& decl, const Emitter& out) {
  if (const auto* t = std::get_if<css::TypedDeclaration>(&decl.value)) {
    if (t->kind == PropertyKind::Display) check_display(*t, out);
    if (t->kind == PropertyKind::ClipPath || t->kind == PropertyKind::Filter ||
        t->kind == PropertyKind::BackdropFilter || t->kind == PropertyKind::Background) {
      // The typed value is turned back into CSS text because the support tests read text. An empty
      // text means there is nothing to judge, and the tests are skipped.
      const std::string text = css::to_css(t->value);
      if (!text.empty()) {
        if (const auto ok = effect_value_supported(t->kind, text); ok && !*ok) out.effects(decl.name());
        if (t->kind == PropertyKind::Background) check_conic(text, out);
      }
    }
    if (in(kNoEffectProperties, decl.name()))
      out.emit("DECLARATION_PARSED_NO_EFFECT", {{"property", decl.name()}},
               "jit.known_loss.declaration_parsed_no_effect");
    return;
  }
  // A known property whose value is not typed: held as tokens because of var() or a CSS-wide keyword, or because
  // its grammar rejected the value (the CSS layer then keeps it as a custom declaration under the known name).
  const css::TokenList* tokens = nullptr;
  std::optional<PropertyKind> known;
  bool substituted_later = false;  // its value is only known once var() is substituted for the element
  if (const auto* u = std::get_if<css::UnparsedDeclaration>(&decl.value)) {
    tokens = &u->tokens;
    known = u->kind;
    substituted_later = substitutes_var_as_text(u->kind, u->tokens);
  } else if (const auto* c = std::get_if<css::CustomDeclaration>(&decl.value); c && !c->is_dashed) {
    tokens = &c->tokens;
    known = css::property_kind_from_name(css::ascii_lower(c->name));
  }
  if (known) {
    const std::string name(css::property_name(*known));
    const std::string text = tokens_debug_string_with_options(*tokens, false);
    // Until var() is substituted the text is not the final value, so a failed parse would be a
    // false report. The conic test below needs no such guard because it already passes over text
    // containing var().
    if (!substituted_later) {
      // Opacity is tested separately because effect_value_supported has no case for it and would
      // answer that there is no test.
      if (*known == PropertyKind::Opacity) {
        if (!opacity_reads(text)) out.effects("opacity");
      } else if (const auto ok = effect_value_supported(*known, text); ok && !*ok) {
        out.effects(name);
      }
    }
    if (*known == PropertyKind::Background) check_conic(text, out);
    if (in(kNoEffectProperties, name))
      out.emit("DECLARATION_PARSED_NO_EFFECT", {{"property", name}}, "jit.known_loss.declaration_parsed_no_effect");
    return;
  }
  // A custom declaration: a "--" property, an unknown name, or a known name whose value its grammar rejected.
  const auto& c = std::get<css::CustomDeclaration>(decl.value);
  if (c.is_dashed) return;
  const std::string lower = css::ascii_lower(c.name);
  // Catches names that begin with two dashes even when the flag is not set, so custom properties
  // are never reported as unknown.
  if (lower.starts_with("--")) return;
  const std::string text = tokens_debug_string_with_options(c.tokens, false);
  if (in(kMulticolNames, lower))
    out.emit("MULTICOL_SINGLE_COLUMN_FALLBACK", {{"property", lower}, {"fallback", "single-column"}},
             "jit.known_loss.multicol_single_column_fallback");
  check_named_effect(lower, text, out);
  if (lower == "background") check_conic(text, out);
  // Last resort for unknown names. A misspelled property such as "colr" is in no table, so it gets
  // this record and no other.
  if (!in(kExemptNames, lower))
    out.emit("DECLARATION_PARSED_NO_EFFECT", {{"property", lower}}, "jit.known_loss.declaration_parsed_no_effect");
}

}  // namespace

// A plain text search in lower case. It does not parse, so a match inside a quoted string or a
// comment counts as well.
bool has_conic_gradient_function(std::string_view text) {
  const std::string lower = css::ascii_lower(text);
  return lower.find("conic-gradient(") != std::string::npos;  // also finds repeating-conic-gradient(
}

// The dynamic parts are looked for in the whole text and not just inside the gradient. With
// several background layers, a var() in any of them makes the answer true.
bool is_dynamic_conic_gradient_expression(std::string_view text) {
  if (!has_conic_gradient_function(text)) return false;
  const std::string lower = css::ascii_lower(text);
  return lower.find("var(") != std::string::npos || lower.find("currentcolor") != std::string::npos ||
         lower.find("color-mix(") != std::string::npos;
}

// Only the success of the parse matters here. The parsed filter is discarded, so the two fixed
// 12pt arguments serve the check alone and do not reach the style. The revert-layer keyword is
// accepted first because it is no filter.
bool filter_spec_or_revert_layer_is_supported(std::string_view text) {
  if (is_revert_layer(text)) return true;
  return parse_filter_spec_str_with_mode(text, Pt::new_pt(12), Pt::new_pt(12)).has_value();
}

// The same pattern as for filters: the keyword is accepted before parsing, and the parsed path is
// thrown away.
bool clip_path_spec_or_revert_layer_is_supported(std::string_view text) {
  if (is_revert_layer(text)) return true;
  return parse_clip_path_spec_str(text).has_value();
}

bool is_filters_effects_fallback_property_name(std::string_view lower_name) { return in(kEffectNames, lower_name); }

// The source text is trimmed once and becomes the selector of each record. Normal declarations are
// checked before important ones, so the records may not follow the order in which the block was
// written.
void log_declaration_no_effects(const css::DeclarationBlock& block, std::string_view source,
                                const debug::DebugLogger& logger) {
  const Emitter out{logger, std::string(utf8::trim_white_space(source))};
  for (const css::Declaration& d : block.normal) check_one(d, out);
  for (const css::Declaration& d : block.important) check_one(d, out);
}

}  // namespace vellumdex::style
