/*
 * Turns parsed layer, custom-property and counter-style rules into plain values, and later hands a
 * counter style to the computed style that names it. A registration function reads one rule and
 * returns its result, and an empty optional means the counter-style rule registers nothing. Layer
 * indices depend on call order, since the registry counts up as names first appear, and the
 * cascade sorts rules by those indices. The lookup by name runs near the end of the cascade, once
 * the declarations have been applied.
 */
#include "style/cascade/cascade_registrations.h"

#include <cmath>
#include <limits>

#include "core/utf8.h"
#include "css/tokenizer.h"
#include "style/computed_style.h"

namespace vellumdex::style {

// A name seen again keeps its first index, so reopening a layer does not move it in the cascade.
// Registering base, an anonymous block, theme and base again gives 0, 1, 2 and 0.
std::size_t LayerRegistry::register_layer(std::string full_name) {
  if (const auto it = names.find(full_name); it != names.end()) return it->second;
  const std::size_t index = next_anonymous();
  names.emplace(std::move(full_name), index);
  return index;
}

std::size_t LayerRegistry::next_anonymous() {
  const std::size_t index = counter;
  if (counter != std::numeric_limits<std::size_t>::max()) ++counter;
  return index;
}

std::string layer_name_to_string(const css::LayerName& name) { return css::to_css(name); }

std::pair<std::string, RegisteredCustomProperty> property_registration(const css::PropertyRule& rule) {
  std::optional<std::string> initial_value;
  if (rule.initial_value) {
    const std::string text = css::to_css(*rule.initial_value);
    const std::string_view trimmed = utf8::trim_white_space(text);
    // A value of white space alone counts as no initial value. The trimmed view points into text,
    // which ends with this block, so the value is copied out.
    if (!trimmed.empty()) initial_value = std::string(trimmed);
  }
  std::string name = css::ascii_lower(rule.name);
  RegisteredCustomProperty reg =
      registered_custom_property(name, css::property_syntax_to_css(rule), rule.inherits, std::move(initial_value));
  return {std::move(name), std::move(reg)};
}

// Identifiers and strings count alike and white space only separates them: "a" b gives two
// symbols, while a, b gives none because of the comma.
std::optional<std::vector<std::string>> counter_style_symbols_from_tokens(const css::TokenList& tokens) {
  if (tokens.empty()) return std::nullopt;
  std::vector<std::string> out;
  for (const css::TokenItem& item : tokens) {
    if (const auto* id = item.get<css::IdentItem>()) {
      out.push_back(id->text);
    } else if (const auto* s = item.get<css::StringItem>()) {
      out.push_back(s->value);
    } else if (!item.is_whitespace()) {
      return std::nullopt;
    }
  }
  // Reached with an empty list when the value was only white space.
  if (out.empty()) return std::nullopt;
  return out;
}

namespace {

int32_t saturating_i32(float v) {
  if (std::isnan(v)) return 0;
  // Casting NaN or an out-of-range float to an integer is undefined, hence the tests before the
  // cast. As a float this bound rounds up to 2147483648, the first value that no longer fits.
  if (v >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Reads a system descriptor; false abandons the whole rule.
bool read_system(const css::TokenList& tokens, AnonymousListStyleSymbols& out) {
  std::size_t first_ident = tokens.size();
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].get<css::IdentItem>()) {
      first_ident = i;
      break;
    }
  }
  if (first_ident == tokens.size()) return true;  // no identifier: the system stays
  const std::string word = css::ascii_lower(tokens[first_ident].get<css::IdentItem>()->text);
  using S = AnonymousListStyleSymbolsSystem;
  if (word == "cyclic") out.system = S::Cyclic;
  else if (word == "numeric") out.system = S::Numeric;
  else if (word == "alphabetic") out.system = S::Alphabetic;
  else if (word == "symbolic") out.system = S::Symbolic;
  else if (word == "fixed") {
    out.system = S::Fixed;
    // Reset first, so that a plain fixed after an earlier fixed 5 starts at 1 again.
    out.fixed_start = 1;
    bool seen_ident = false;
    for (const css::TokenItem& item : tokens) {
      if (item.get<css::IdentItem>()) seen_ident = true;
      const auto* n = item.get<css::NumberItem>();
      // Only a number after the identifier counts, and the first one wins.
      if (!n || !seen_ident) continue;
      const int32_t v = n->int_value ? *n->int_value : saturating_i32(n->value);
      out.fixed_start = v < 2 ? 1 : v;
      break;
    }
  } else {
    return false;
  }
  return true;
}

// Later descriptors overwrite earlier ones in out, but an unreadable symbols or suffix value
// leaves the earlier one standing. Once abandoned is set, no later system descriptor can rescue
// the rule.
void visit_descriptors(const std::vector<css::Declaration>& list, AnonymousListStyleSymbols& out,
                       bool& have_symbols, bool& abandoned) {
  for (const css::Declaration& d : list) {
    if (abandoned) return;
    const css::TokenList* tokens = d.tokens();
    if (!tokens) continue;
    const std::string name = css::ascii_lower(d.name());
    if (name == "symbols") {
      if (auto s = counter_style_symbols_from_tokens(*tokens)) {
        out.symbols = std::move(*s);
        have_symbols = true;
      }
    } else if (name == "system") {
      if (!read_system(*tokens, out)) abandoned = true;
    } else if (name == "suffix") {
      if (auto s = counter_style_symbols_from_tokens(*tokens)) {
        // Drops the default or earlier suffix; the parts are then joined with nothing between
        // them.
        out.suffix.clear();
        for (const std::string& part : *s) out.suffix += part;
      }
    }
  }
}

}  // namespace

std::optional<AnonymousListStyleSymbols> counter_style_registration(const css::CounterStyleRule& rule) {
  AnonymousListStyleSymbols out;
  out.system = AnonymousListStyleSymbolsSystem::Symbolic;
  out.fixed_start = 1;
  out.suffix = ". ";
  bool have_symbols = false, abandoned = false;
  visit_descriptors(rule.declarations.normal, out, have_symbols, abandoned);
  // Visited second so that important descriptors override normal ones.
  visit_descriptors(rule.declarations.important, out, have_symbols, abandoned);
  if (abandoned || !have_symbols || out.symbols.empty()) return std::nullopt;
  // These systems use the symbol count as their base, and base 1 cannot write numbers by repeated
  // division.
  if ((out.system == AnonymousListStyleSymbolsSystem::Numeric ||
       out.system == AnonymousListStyleSymbolsSystem::Alphabetic) &&
      out.symbols.size() == 1)
    return std::nullopt;
  return out;
}

void resolve_named_counter_style(ComputedStyle& style, const StringMap<AnonymousListStyleSymbols>& counter_styles) {
  if (style.list_style_type != ListStyleTypeMode::CustomCounterStyleName || !style.list_style_marker ||
      counter_styles.empty())
    return;
  const auto it = counter_styles.find(*style.list_style_marker);
  // An unregistered name leaves the style as it was.
  if (it != counter_styles.end()) style.list_style_symbols = it->second;
}

}  // namespace vellumdex::style
