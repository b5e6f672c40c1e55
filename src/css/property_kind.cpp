/*
 * Translates between CSS property names and PropertyKind values. kNames holds each name at the
 * position of its enumerator, so turning a kind into text is a plain array access. For the other
 * direction kSorted lists the same positions in name order; the lookup lower-cases the input into
 * a stack buffer, searches kSorted by bisection and casts the position it finds back to the enum.
 * Both directions depend on kNames and the enum staying in step: inserting or moving a name in one
 * without the other shifts the meaning of the entries after it.
 */
#include "css/property_kind.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vellumdex::css {
namespace {

// Names in the order of the enum.
constexpr std::array<std::string_view, kPropertyKindCount> kNames = {
    "background-color", "background-image", "background-position", "background-size", "background-repeat",
    "background-clip", "background-origin", "background", "color", "width", "height", "min-width", "min-height",
    "max-width", "max-height", "block-size", "inline-size", "min-block-size", "min-inline-size", "max-block-size",
    "max-inline-size", "box-sizing", "top", "bottom", "left", "right", "inset-block-start", "inset-block-end",
    "inset-inline-start", "inset-inline-end", "inset-block", "inset-inline", "inset", "border-spacing", "margin-top",
    "margin-bottom", "margin-left", "margin-right", "margin-block-start", "margin-block-end", "margin-inline-start",
    "margin-inline-end", "margin-block", "margin-inline", "margin", "padding-top", "padding-bottom", "padding-left",
    "padding-right", "padding-block-start", "padding-block-end", "padding-inline-start", "padding-inline-end",
    "padding-block", "padding-inline", "padding", "border-top-color", "border-bottom-color", "border-left-color",
    "border-right-color", "border-block-start-color", "border-block-end-color", "border-inline-start-color",
    "border-inline-end-color", "border-top-style", "border-bottom-style", "border-left-style", "border-right-style",
    "border-block-start-style", "border-block-end-style", "border-inline-start-style", "border-inline-end-style",
    "border-top-width", "border-bottom-width", "border-left-width", "border-right-width", "border-block-start-width",
    "border-block-end-width", "border-inline-start-width", "border-inline-end-width", "border-radius",
    "border-color", "border-style", "border-width", "border", "border-top", "border-bottom", "border-left",
    "border-right", "border-block-start", "border-block-end", "border-inline-start", "border-inline-end", "outline",
    "outline-color", "outline-style", "outline-width", "box-shadow", "opacity", "mask-image", "mask",
    "mask-border-source", "mask-border", "filter", "backdrop-filter", "font-weight", "font-size", "font-family",
    "font-style", "line-height", "font", "vertical-align", "text-transform", "white-space", "tab-size", "word-break",
    "line-break", "hyphens", "overflow-wrap", "word-wrap", "text-align", "text-align-last", "text-justify",
    "word-spacing", "letter-spacing", "text-indent", "direction", "text-decoration-line", "text-decoration-style",
    "text-decoration-color", "text-decoration-thickness", "text-decoration", "text-shadow", "display", "visibility",
    "overflow", "overflow-x", "overflow-y", "text-overflow", "position", "z-index", "flex-direction", "flex-wrap",
    "flex-flow", "flex-grow", "flex-shrink", "flex-basis", "flex", "order", "align-content", "justify-content",
    "place-content", "align-self", "place-self", "align-items", "place-items", "row-gap", "column-gap", "gap",
    "flex-order", "grid-template-columns", "grid-template-rows", "grid-row-start", "grid-column-start", "grid-row",
    "grid-column", "grid-area", "transform", "transform-origin", "translate", "rotate", "scale", "container-type",
    "container-name", "container", "clip-path", "list-style-type", "list-style-image", "list-style-position",
    "list-style", "background-position-x", "background-position-y", "background-attachment", "aspect-ratio",
    "border-top-left-radius", "border-top-right-radius", "border-bottom-left-radius", "border-bottom-right-radius",
    "border-start-start-radius", "border-start-end-radius", "border-end-start-radius", "border-end-end-radius",
    "border-image-source", "border-image-outset", "border-image-repeat", "border-image-width", "border-image-slice",
    "border-image", "border-block-color", "border-block-style", "border-block-width", "border-inline-color",
    "border-inline-style", "border-inline-width", "border-block", "border-inline", "justify-self", "justify-items",
    "box-orient", "box-direction", "box-ordinal-group", "box-align", "box-flex", "box-flex-group", "box-pack",
    "box-lines", "flex-pack", "flex-align", "flex-item-align", "flex-line-pack", "flex-positive", "flex-negative",
    "flex-preferred-size", "grid-auto-columns", "grid-auto-rows", "grid-auto-flow", "grid-template-areas",
    "grid-template", "grid", "grid-row-end", "grid-column-end", "scroll-margin-top", "scroll-margin-bottom",
    "scroll-margin-left", "scroll-margin-right", "scroll-margin-block-start", "scroll-margin-block-end",
    "scroll-margin-inline-start", "scroll-margin-inline-end", "scroll-margin-block", "scroll-margin-inline",
    "scroll-margin", "scroll-padding-top", "scroll-padding-bottom", "scroll-padding-left", "scroll-padding-right",
    "scroll-padding-block-start", "scroll-padding-block-end", "scroll-padding-inline-start",
    "scroll-padding-inline-end", "scroll-padding-block", "scroll-padding-inline", "scroll-padding", "font-stretch",
    "font-variant-caps", "font-palette", "transition-property", "transition-duration", "transition-delay",
    "transition-timing-function", "transition", "animation-name", "animation-duration", "animation-timing-function",
    "animation-iteration-count", "animation-direction", "animation-play-state", "animation-delay",
    "animation-fill-mode", "animation-composition", "animation-timeline", "animation-range-start",
    "animation-range-end", "animation-range", "animation", "transform-style", "transform-box", "backface-visibility",
    "perspective", "perspective-origin", "text-decoration-skip-ink", "text-emphasis-style", "text-emphasis-color",
    "text-emphasis", "text-emphasis-position", "text-size-adjust", "unicode-bidi", "box-decoration-break", "resize",
    "cursor", "caret-color", "caret-shape", "caret", "user-select", "accent-color", "appearance", "marker-side",
    "composes", "fill", "fill-rule", "fill-opacity", "stroke", "stroke-opacity", "stroke-width", "stroke-linecap",
    "stroke-linejoin", "stroke-miterlimit", "stroke-dasharray", "stroke-dashoffset", "marker-start", "marker-mid",
    "marker-end", "marker", "color-interpolation", "color-interpolation-filters", "color-rendering",
    "shape-rendering", "text-rendering", "image-rendering", "clip-rule", "mask-mode", "mask-repeat",
    "mask-position-x", "mask-position-y", "mask-position", "mask-clip", "mask-origin", "mask-size", "mask-composite",
    "mask-type", "mask-border-mode", "mask-border-slice", "mask-border-width", "mask-border-outset",
    "mask-border-repeat", "-webkit-mask-composite", "mask-source-type", "mask-box-image", "mask-box-image-source",
    "mask-box-image-slice", "mask-box-image-width", "mask-box-image-outset", "mask-box-image-repeat",
    "view-transition-name", "view-transition-class", "view-transition-group", "color-scheme", "print-color-adjust",
    "all",
};

// Indices of kNames sorted by name, for binary search.
constexpr std::array<std::uint16_t, kPropertyKindCount> make_sorted() {
  // Sixteen bits per index are enough for up to 65536 names and keep the table small.
  std::array<std::uint16_t, kPropertyKindCount> idx{};
  // Starts from the identity order 0, 1, 2 and so on; the sort then rearranges the indices while
  // kNames itself stays in enum order.
  for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<std::uint16_t>(i);
  // Orders by byte value, the same comparison the lookup uses; the two must agree or the search
  // misses names. A name sorts before its own extensions, so "background" (index 7) precedes
  // "background-clip" (5), which precedes "background-color" (0). The hyphen sorts before letters,
  // which puts "-webkit-mask-composite" first. Names need to be unique, as the search can return
  // only one of two equal entries.
  std::sort(idx.begin(), idx.end(), [](std::uint16_t a, std::uint16_t b) { return kNames[a] < kNames[b]; });
  return idx;
}
// Computed at compile time, so lookups made during static initialisation already see the finished
// table, and a new name in kNames needs no manual sorting.
constexpr std::array<std::uint16_t, kPropertyKindCount> kSorted = make_sorted();

}  // namespace

// Matches without regard to ASCII case and gives nullopt for every name not in the table, custom
// properties included. Vendor prefixes are not taken off: "-webkit-mask-composite" is found
// because it is listed in full, while "-webkit-transform" is not.
std::optional<PropertyKind> property_kind_from_name(std::string_view name) {
  // Long enough for every listed name; the longest, such as "scroll-padding-inline-start", have 27
  // characters. Input over 40 characters cannot match and is refused before copying, which also
  // keeps the loop inside the buffer. A listed name longer than this would never be found, so the
  // size has to grow with the table.
  char buf[40];
  if (name.empty() || name.size() > sizeof buf) return std::nullopt;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char ch = name[i];
    // Folds A to Z only, independent of the locale: "W" (87) becomes "w" (119). Other bytes pass
    // unchanged, so a name with non-ASCII characters matches nothing.
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
    buf[i] = ch;
  }
  // Carries its length, so the buffer needs no terminator, even when all 40 characters are used.
  // It must not outlive this call; the result holds only an enum value.
  const std::string_view lower(buf, name.size());
  // Finds the first index whose name is not less than the input. The comparator takes an index on
  // the left and a text on the right because the array holds positions, not names.
  const auto it = std::lower_bound(kSorted.begin(), kSorted.end(), lower,
                                   [](std::uint16_t i, std::string_view n) { return kNames[i] < n; });
  // The search gives the nearest place, not a match. "colour" lands on "column-gap" and fails the
  // comparison; "zoom" sorts after the last name, "z-index", and gives end(), which must be tested
  // before it is dereferenced.
  if (it == kSorted.end() || kNames[*it] != lower) return std::nullopt;
  // The position in kNames is the enum value: "WIDTH" is folded to "width", found at index 9 and
  // returned as the enumerator with value 9.
  return static_cast<PropertyKind>(*it);
}

// Expects a real enumerator, as the value is used as an index without a range check. The view
// refers to a string literal, so callers may keep it for as long as they like, and the text is in
// lower case whatever spelling the kind was read from.
std::string_view property_name(PropertyKind kind) { return kNames[static_cast<std::size_t>(kind)]; }

}  // namespace vellumdex::css
