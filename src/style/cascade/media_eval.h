#pragma once
// @media evaluation against the one device the engine renders for: a paged print medium whose viewport is the
// configured page size, with fixed answers for every other media feature. Decided once per rule while the style
// resolver is built, never per element.
#include <cstdint>
#include <string_view>

#include "core/debug.h"
#include "core/types.h"
#include "css/media_query.h"
#include "css/stylesheet.h"

namespace vellumdex::style {

using types::Pt;

// Three-valued answer: Unsupported means the device cannot say; it only ever skips a whole query.
enum class Tri : uint8_t { False, True, Unsupported };

struct MediaViewport {
  Pt width, height;  // both zero: no viewport, every list matches
  bool is_none() const { return width == Pt{} && height == Pt{}; }
};

// The list matches when one query matches. `prefer_print` accepts the types all and print only (else screen
// too). Counters "css.media.matched", "css.media.unmatched", "css.media.unsupported" go to `logger` when given.
bool media_list_matches(const css::MediaQueryList& list, MediaViewport viewport, bool prefer_print,
                        const debug::DebugLogger* logger);
Tri media_condition_matches(const css::MediaCondition& condition, MediaViewport viewport);
// One comparison "feature op value" on the device.
Tri media_feature_compare(const css::MediaFeatureName& name, css::MediaComparison op,
                          const css::MediaFeatureValue& value, MediaViewport viewport);

// Whether some @media rule (following @media nesting only) has a query of type print.
bool stylesheet_has_print_media(const css::RuleList& rules);

}  // namespace vellumdex::style
