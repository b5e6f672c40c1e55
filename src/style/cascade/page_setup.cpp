/*
 * Collects the page size and the four page margins that a style sheet sets in its @page rules.
 * extract_css_page_setup parses the text and walks the rules in source order, entering @media
 * blocks that match, and every declaration writes into one shared CssPageSetup, so later values
 * replace earlier ones. Declarations arrive either as typed values or as tokens turned back into
 * text, and the text parsers serve the second path. Only lengths that resolve to absolute points
 * are stored.
 */
#include "style/cascade/page_setup.h"

#include <string>
#include <vector>

#include "core/utf8.h"
#include "css/tokenizer.h"
#include "css/typed_value.h"
#include "style/values/token_serializer.h"
#include "style/values/value_lengths.h"

namespace vellumdex::style {

namespace {

using css::PropertyKind;
using flowable::LengthKind;

struct NamedSize {
  std::string_view name;
  // The short side comes first in each row, so a name without an orientation word gives a portrait
  // page.
  float width_mm72_or_pt, height_mm72_or_pt;
  // A4 is 210mm wide: 210 times 72 is 15120, and divided by 25.4 that gives about 595.28pt. Rows
  // in points are used as they stand.
  bool metric;  // millimetres times 72, still to divide by 25.4
};

constexpr NamedSize kNamedSizes[] = {
    {"a5", 10656, 15120, true},  {"a4", 15120, 21384, true},   {"a3", 21384, 30240, true},
    {"letter", 612, 792, false}, {"legal", 612, 1008, false},  {"ledger", 792, 1224, false},
    {"tabloid", 792, 1224, false},
};

// The names are stored in lower case and compared exactly, so the caller lowers the word first.
std::optional<std::pair<Pt, Pt>> named_size(std::string_view lower) {
  for (const NamedSize& s : kNamedSizes) {
    if (s.name != lower) continue;
    if (!s.metric) return std::pair{Pt::from_f32(s.width_mm72_or_pt), Pt::from_f32(s.height_mm72_or_pt)};
    return std::pair{Pt::from_f32(s.width_mm72_or_pt / 25.4f), Pt::from_f32(s.height_mm72_or_pt / 25.4f)};
  }
  return std::nullopt;
}

// The filter for both the typed and the text path: a length that is missing or of any kind but
// Points comes back empty.
std::optional<Pt> points_of(const std::optional<flowable::LengthSpec>& l) {
  if (!l || l->kind() != LengthKind::Points) return std::nullopt;
  return l->points();
}

std::optional<Pt> margin_from_typed(const css::LengthPercentageOrAuto& v) {
  // The caller assigns this empty result, so auto clears a margin set by an earlier declaration.
  if (v.is_auto) return std::nullopt;
  return points_of(length_spec_from_lp(v.length));
}

// Returns a pointer into the caller's setup, or null for any name but the four physical margins.
std::optional<Pt>* single_margin(CssPageSetup& s, std::string_view lower_name) {
  if (lower_name == "margin-top") return &s.margin_top;
  if (lower_name == "margin-right") return &s.margin_right;
  if (lower_name == "margin-bottom") return &s.margin_bottom;
  if (lower_name == "margin-left") return &s.margin_left;
  return nullptr;
}

// True for a rule without selectors or with at least one bare selector in its list. A rule only
// for :first or for a named page is left out, because the setup holds one size and one set of
// margins for the whole document.
bool page_applies_to_every_page(const css::PageRule& rule) {
  if (rule.selectors.empty()) return true;
  for (const css::PageSelector& s : rule.selectors)
    if (!s.name && s.pseudos.empty()) return true;
  return false;
}

// Text-form values: a margin or size written with var() or a CSS-wide keyword, or a name the CSS layer does
// not know.
void apply_text_value(std::string_view lower, std::string_view text, CssPageSetup& setup) {
  // A size that cannot be parsed leaves the one from an earlier declaration in place.
  if (lower == "size") {
    if (auto size = parse_page_size_from_str(text)) setup.size = size;
  } else if (lower == "margin") {
    apply_margin_shorthand_str(setup, text);
  } else if (std::optional<Pt>* m = single_margin(setup, lower)) {
    *m = parse_absolute_pt_from_str(text);
  }
}

}  // namespace

std::optional<Pt> parse_absolute_pt_from_str(std::string_view text) { return points_of(length_spec_from_string(text)); }

void apply_margin_shorthand_str(CssPageSetup& setup, std::string_view text) {
  std::vector<Pt> pts;
  for (const flowable::LengthSpec& l : length_specs_from_whitespace_list(text))
    if (l.kind() == LengthKind::Points) pts.push_back(l.points());
  // Values are spread as in the CSS shorthand: 10pt 20pt 30pt sets the top to 10, both sides to 20
  // and the bottom to 30. With no usable value the setup stays untouched, and values after the
  // fourth are ignored.
  switch (pts.size()) {
    case 0: return;
    case 1: setup.margin_top = setup.margin_right = setup.margin_bottom = setup.margin_left = pts[0]; return;
    case 2:
      setup.margin_top = setup.margin_bottom = pts[0];
      setup.margin_right = setup.margin_left = pts[1];
      return;
    case 3:
      setup.margin_top = pts[0];
      setup.margin_right = setup.margin_left = pts[1];
      setup.margin_bottom = pts[2];
      return;
    default:
      setup.margin_top = pts[0];
      setup.margin_right = pts[1];
      setup.margin_bottom = pts[2];
      setup.margin_left = pts[3];
  }
}

std::optional<std::pair<Pt, Pt>> parse_page_size_from_str(std::string_view text) {
  // Commas and line breaks become spaces here, so the splitting loop below has to know only space,
  // tab and form feed.
  std::string cleaned(text);
  for (char& c : cleaned)
    if (c == ',' || c == '\n' || c == '\r') c = ' ';
  std::vector<std::string> pieces;
  enum class Orientation { None, Portrait, Landscape } orientation = Orientation::None;
  std::size_t i = 0;
  while (i < cleaned.size()) {
    while (i < cleaned.size() && (cleaned[i] == ' ' || cleaned[i] == '\t' || cleaned[i] == '\f')) ++i;
    std::size_t j = i;
    while (j < cleaned.size() && cleaned[j] != ' ' && cleaned[j] != '\t' && cleaned[j] != '\f') ++j;
    // Trailing white space ends the loop with an empty word, which must not be counted as a piece.
    if (j > i) {
      const std::string word = cleaned.substr(i, j - i);
      const std::string lower = css::ascii_lower(word);
      // Orientation words may stand before or after the size and do not count as pieces; if
      // several are given, the last one wins.
      if (lower == "portrait") orientation = Orientation::Portrait;
      else if (lower == "landscape") orientation = Orientation::Landscape;
      else pieces.push_back(word);
    }
    i = j;
  }
  std::optional<std::pair<Pt, Pt>> size;
  // One piece is looked up as a page name, and two must both be absolute lengths. Any other number
  // leaves the size empty.
  if (pieces.size() == 1) {
    size = named_size(css::ascii_lower(pieces[0]));
  } else if (pieces.size() == 2) {
    const auto w = parse_absolute_pt_from_str(pieces[0]);
    const auto h = parse_absolute_pt_from_str(pieces[1]);
    if (w && h) size = std::pair{*w, *h};
  }
  // A side at or below zero makes the declaration invalid, and so dropped (CSS).
  if (!size || size->first <= Pt::zero() || size->second <= Pt::zero()) return std::nullopt;
  // The orientation sorts the sides instead of swapping them: letter landscape gives 792 by 612,
  // and 800pt 600pt portrait gives 600 by 800. Without an orientation word the written order is
  // kept.
  const Pt lo = std::min(size->first, size->second), hi = std::max(size->first, size->second);
  if (orientation == Orientation::Portrait) size = std::pair{lo, hi};
  if (orientation == Orientation::Landscape) size = std::pair{hi, lo};
  return size;
}

void apply_page_property(const css::Declaration& d, CssPageSetup& setup) {
  if (const auto* t = std::get_if<css::TypedDeclaration>(&d.value)) {
    switch (t->kind) {
      case PropertyKind::MarginTop:
      case PropertyKind::MarginRight:
      case PropertyKind::MarginBottom:
      case PropertyKind::MarginLeft:
        // The pointer from single_margin is used without a null check, so d.name() must give these
        // four kinds the exact lower-case names that function knows.
        if (const auto* v = t->value.get<css::LengthPercentageOrAuto>())
          *single_margin(setup, d.name()) = margin_from_typed(*v);
        return;
      case PropertyKind::Margin:
        if (const auto* v = t->value.get<css::Sides<css::LengthPercentageOrAuto>>()) {
          setup.margin_top = margin_from_typed(v->top);
          setup.margin_right = margin_from_typed(v->right);
          setup.margin_bottom = margin_from_typed(v->bottom);
          setup.margin_left = margin_from_typed(v->left);
        }
        return;
      default: return;  // logical margins and everything else
    }
  }
  if (const auto* u = std::get_if<css::UnparsedDeclaration>(&d.value)) {
    switch (u->kind) {
      case PropertyKind::MarginTop:
      case PropertyKind::MarginRight:
      case PropertyKind::MarginBottom:
      case PropertyKind::MarginLeft:
      case PropertyKind::Margin:
        apply_text_value(d.name(), tokens_debug_string_with_options(u->tokens, false), setup);
        return;
      default: return;
    }
  }
  // Only the custom form is left at this point; std::get throws if the variant holds anything
  // else. The size property is handled by this path alone, as neither switch above has a case for
  // it.
  const auto& c = std::get<css::CustomDeclaration>(d.value);
  // Dashed names are the author's own custom properties and never describe the page.
  if (c.is_dashed) return;
  const std::string lower = css::ascii_lower(c.name);
  apply_text_value(lower, tokens_debug_string_with_options(c.tokens, false), setup);
}

void extract_css_page_setup_from_rules(const css::RuleList& rules, CssPageSetup& setup, MediaViewport viewport,
                                       bool prefer_print, const debug::DebugLogger* logger) {
  for (const css::Rule& rule : rules) {
    if (const auto* m = rule.get<css::MediaRule>()) {
      // A block that does not match is skipped with everything nested in it. The same setup is
      // handed down, so nested @page rules take their place in source order.
      if (media_list_matches(m->queries, viewport, prefer_print, logger))
        extract_css_page_setup_from_rules(m->rules, setup, viewport, prefer_print, logger);
    } else if (const auto* p = rule.get<css::PageRule>()) {
      if (!page_applies_to_every_page(*p)) continue;
      // Normal declarations go first so that the important ones of the same rule overwrite them.
      for (const css::Declaration& d : p->declarations.normal) apply_page_property(d, setup);
      for (const css::Declaration& d : p->declarations.important) apply_page_property(d, setup);
    }
  }
}

CssPageSetup extract_css_page_setup(std::string_view css, const debug::DebugLogger* logger,
                                    std::optional<std::pair<Pt, Pt>> viewport) {
  CssPageSetup setup;
  if (utf8::trim_white_space(css).empty()) return setup;
  // Read with recovery, as the resolver reads the same sheet (which logs what is dropped).
  const css::StyleSheet sheet = css::parse_stylesheet_recovering(css).sheet;
  // Without a viewport both sides are zero, which makes media_list_matches accept every @media
  // block.
  const MediaViewport vp = viewport ? MediaViewport{viewport->first, viewport->second} : MediaViewport{};
  // The print preference is worked out once from the whole sheet before the walk, so a print block
  // at the end also affects screen blocks ahead of it.
  extract_css_page_setup_from_rules(sheet.rules, setup, vp, stylesheet_has_print_media(sheet.rules), logger);
  return setup;
}

}  // namespace vellumdex::style
