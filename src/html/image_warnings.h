#pragma once
// Images a document references that the engine cannot draw (a missing or unreadable file, a GIF, WebP or BMP, a
// picture past the pixel cap): each distinct reference becomes one asset warning per render, however often the
// document names it and however many layout passes build its story.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "html/asset_warnings.h"
#include "html/picture_sources.h"
#include "style/computed_style.h"
#include "svg/svg_limits.h"

namespace vellumdex::html {

struct WalkContext;
struct WalkState;

struct ImageWarnings {
  // The references looked at, by the hash of the text as written: a data URI may be megabytes long.
  std::unordered_set<uint64_t> checked;
  std::unordered_set<uint64_t> frames_checked;  // the same for frames' sources, said in a frame's words
  std::vector<HtmlAssetWarning> warnings;   // code "image", in the order first met
  // What each picture source holds (picture_sources.h), by the hash of its text: read once per render.
  std::unordered_map<uint64_t, PictureSource> pictures;
  // Picture elements that name nothing for their Figure (an img without alt, aria-label or title; an inline svg, or
  // an iframe, object or embed showing a picture, without aria-label or title; none of them decorative), as their
  // source for display (an inline svg as its selector), in document order; each element once, however many layout
  // passes build the story.
  std::unordered_set<uint32_t> unnamed_checked;
  std::vector<std::string> without_alt;
  // SVG drawn as vectors while the raster fallback is off, holding content the vector drawing leaves out: the
  // element's selector and the kinds left out (svg/raster_only_content.h), in document order, each element once.
  std::unordered_set<uint32_t> svg_checked;
  std::vector<std::pair<std::string, uint32_t>> svg_left_out;
  // Drawings that met a cap of the SVG compiler, said among the warnings: pictures by the hash of their source,
  // inline svg elements by their node.
  std::unordered_set<uint64_t> capped_sources;
  std::unordered_set<uint32_t> capped_elements;
  // Boxes with a CSS filter or backdrop-filter, which the PDF draws unfiltered (PNG pages apply them): their
  // selectors in document order, each element once, with whether the box draws something. A box hidden by
  // visibility draws something once an element below it is visible again; one of opacity 0 never does.
  struct FilteredBox {
    std::string selector;
    bool draws = false;
  };
  std::unordered_map<uint32_t, size_t> filter_checked;  // element -> its place in `filtered`
  std::vector<FilteredBox> filtered;

  // The selectors of the filtered boxes that draw something, in document order.
  std::vector<std::string> drawn_filtered() const;
};

// Looks at the reference once per render (with the context's bundle) and keeps a warning when the engine cannot
// draw it (an SVG whose markup does not parse included). `svg_drawn` is false for background images, which draw
// no SVG. Nothing without warnings to fill. An object's or embed's source is said in an img's words.
void note_image_reference(const WalkContext& context, std::string_view source, bool svg_drawn = true);

// The same for an iframe's source, worded as a frame's ("Frame source left out: ..."); kept apart from the
// images' references so that an img naming the same file is still said.
void note_frame_source(const WalkContext& context, std::string_view source);

// Whether a picture source is one the engine cannot draw (an img's alt text then stands in its place).
bool image_undrawable(const WalkContext& context, std::string_view source);

// Keeps an svg or img element whose drawing leaves out content of the `kinds` (see ImageWarnings::svg_left_out).
void note_svg_left_out(const WalkContext& context, uint32_t element, uint32_t kinds);

// Keeps a warning for a drawing that met a cap of the SVG compiler and is drawn in part: "Image drawn in part:
// ..." naming the picture's `source`, or "SVG drawn in part: ..." naming the inline svg `element` by its selector
// when there is no source. Once per source or element.
void note_svg_capped(const WalkContext& context, uint32_t element, std::optional<std::string_view> source,
                     const svg::SvgCompileNotes& notes);

// An element's part in telling which filtered boxes draw something (see ImageWarnings::filtered), held while the
// walk is inside the element: the element is kept when it has a CSS filter or backdrop-filter, and an element
// that is visible tells the filtered boxes hidden around it that they draw. A hidden filtered element stays open
// on the walk state until the scope ends.
class FilteredBoxScope {
 public:
  FilteredBoxScope(const WalkContext& context, WalkState& state, uint32_t element, const style::ComputedStyle& style);
  ~FilteredBoxScope();
  FilteredBoxScope(const FilteredBoxScope&) = delete;
  FilteredBoxScope& operator=(const FilteredBoxScope&) = delete;

  // A visible ::before or ::after of the element shows as the element would.
  void note_shown();

 private:
  const WalkContext& context_;
  WalkState& state_;
  bool pushed_ = false;
};

// A visible element met by a walk that keeps no FilteredBoxScope of its own (a table cell, a caption, an item
// of a list): the filtered boxes hidden around it draw it.
void note_element_shown(const WalkContext& context, WalkState& state, const style::ComputedStyle& style);

// Keeps a picture element that gives its Figure no alternate text (see ImageWarnings::without_alt).
void note_image_without_alt(const WalkContext& context, uint32_t element);

}  // namespace vellumdex::html
