#pragma once
// The page size and margins that @page rules applying to every page set, read from the document CSS apart from
// the style resolver (at the top level and inside @media blocks that match the configured page).
#include <optional>
#include <string_view>
#include <utility>

#include "core/debug.h"
#include "core/types.h"
#include "css/declaration.h"
#include "css/stylesheet.h"
#include "style/cascade/media_eval.h"

namespace vellumdex::style {

struct CssPageSetup {
  std::optional<std::pair<Pt, Pt>> size;  // width, height
  std::optional<Pt> margin_top, margin_right, margin_bottom, margin_left;
  bool operator==(const CssPageSetup&) const = default;
};

// Every field absent for empty or unparsable CSS. `viewport` evaluates @media (none: every block applies).
CssPageSetup extract_css_page_setup(std::string_view css, const debug::DebugLogger* logger,
                                    std::optional<std::pair<Pt, Pt>> viewport);
void extract_css_page_setup_from_rules(const css::RuleList& rules, CssPageSetup& setup, MediaViewport viewport,
                                       bool prefer_print, const debug::DebugLogger* logger);
void apply_page_property(const css::Declaration& declaration, CssPageSetup& setup);

// "A4 landscape", "300pt 200pt": a named size or two lengths, with an optional orientation.
std::optional<std::pair<Pt, Pt>> parse_page_size_from_str(std::string_view text);
// One to four lengths in points as the margin shorthand spreads them; changes nothing without one.
void apply_margin_shorthand_str(CssPageSetup& setup, std::string_view text);
// A length in points, or nothing.
std::optional<Pt> parse_absolute_pt_from_str(std::string_view text);

}  // namespace vellumdex::style
