/*
 * Collects, while the tree is walked, what a picture-related warning can be made of: sources that
 * cannot be drawn, SVG content left out or cut short, images without alternate text, and filtered
 * boxes that really paint. The notes go into the ImageWarnings the context points to, and without
 * one nothing is recorded. Sets of source hashes or element ids keep a repeated visit from adding
 * a second note. Filtered boxes also need the walk's state: a hidden one waits on a stack there
 * until something visible inside it shows or its scope ends.
 */
#include "html/image_warnings.h"

#include <algorithm>

#include "core/image_source.h"
#include "core/siphash.h"
#include "core/utf8.h"
#include "html/element_info.h"
#include "html/replaced_elements.h"
#include "html/story_items.h"
#include "svg/capped_content.h"

namespace vellumdex::html {

namespace {

// The member pointer picks which set remembers the source. The source is entered before it is
// examined, so a sound one is not examined again either. The key is the hash of the text as given;
// only the displayed form is trimmed.
void note_source(const WalkContext& context, std::unordered_set<uint64_t> ImageWarnings::*checked,
                 std::string_view what, std::string_view source, bool svg_drawn) {
  ImageWarnings* notes = context.image_warnings;
  if (notes == nullptr || !(notes->*checked).insert(siphash::siphash13(source)).second) return;
  std::optional<std::string> problem = svg_drawn ? picture_source(context, source).problem
                                                 : assets::image_source_problem(context.bundle.get(), source, false);
  if (!problem) return;
  notes->warnings.push_back({"image", std::string(what) + " left out: " + std::move(*problem) + ".",
                             {assets::display_source_uri(utf8::trim_white_space(source))}});
}

}  // namespace

void note_image_reference(const WalkContext& context, std::string_view source, bool svg_drawn) {
  note_source(context, &ImageWarnings::checked, "Image", source, svg_drawn);
}

// Frames have a set of their own, so a source used both as an image and as a frame can be reported
// once for each use.
void note_frame_source(const WalkContext& context, std::string_view source) {
  note_source(context, &ImageWarnings::frames_checked, "Frame source", source, true);
}

// Gives the same answer as the svg_drawn branch of note_source, but records nothing and needs no
// ImageWarnings.
bool image_undrawable(const WalkContext& context, std::string_view source) {
  return picture_source(context, source).problem.has_value();
}

void note_svg_left_out(const WalkContext& context, uint32_t element, uint32_t kinds) {
  ImageWarnings* notes = context.image_warnings;
  // Zero kinds must be ruled out before the insert, or an element with nothing left out would be
  // marked and a later call with kinds ignored.
  if (notes == nullptr || kinds == 0 || !notes->svg_checked.insert(element).second) return;
  notes->svg_left_out.emplace_back(selector_fragment(element_info(*context.tree, element, false)), kinds);
}

void note_svg_capped(const WalkContext& context, uint32_t element, std::optional<std::string_view> source,
                     const svg::SvgCompileNotes& notes) {
  ImageWarnings* w = context.image_warnings;
  if (w == nullptr) return;
  // The words come before either set is touched, so notes that yield none do not use up the
  // source's or element's one warning.
  std::optional<std::string> words = svg::capped_content_words(notes);
  if (!words) return;
  if (source) {
    if (!w->capped_sources.insert(siphash::siphash13(*source)).second) return;
    w->warnings.push_back({"image", "Image drawn in part: " + std::move(*words) + ".",
                           {assets::display_source_uri(utf8::trim_white_space(*source))}});
    return;
  }
  if (!w->capped_elements.insert(element).second) return;
  w->warnings.push_back({"image", "SVG drawn in part: " + std::move(*words) + ".",
                         {selector_fragment(element_info(*context.tree, element, false))}});
}

std::vector<std::string> ImageWarnings::drawn_filtered() const {
  std::vector<std::string> out;
  for (const FilteredBox& box : filtered) {
    if (box.draws) out.push_back(box.selector);
  }
  return out;
}

FilteredBoxScope::FilteredBoxScope(const WalkContext& context, WalkState& state, uint32_t element,
                                   const style::ComputedStyle& style)
    : context_(context), state_(state) {
  ImageWarnings* notes = context.image_warnings;
  if (notes == nullptr || style.fully_transparent) return;  // opacity 0 hides everything below
  const bool visible = style.visibility == style::VisibilityMode::Visible;
  if (visible) note_shown();
  const auto filters = [](const std::optional<PaintFilterSpec>& f) { return f && !f->is_identity(); };
  if (!filters(style.paint_filter) && !filters(style.backdrop_filter)) return;
  // The map holds the box's index in filtered, which stays valid as that vector grows. An element
  // walked again finds its old entry, and draws once true stays true.
  const auto [it, fresh] = notes->filter_checked.try_emplace(element, notes->filtered.size());
  if (fresh) notes->filtered.push_back({selector_fragment(element_info(*context.tree, element, false)), false});
  ImageWarnings::FilteredBox& box = notes->filtered[it->second];
  box.draws = box.draws || visible;
  if (!box.draws) {
    state.hidden_filtered.push_back(it->second);
    pushed_ = true;
  }
}

FilteredBoxScope::~FilteredBoxScope() {
  if (!pushed_) return;
  state_.hidden_filtered.pop_back();
  // The mark may not exceed the stack's size. With two boxes open and told it is 2; after one
  // closes it must drop to 1, or the next hidden box, pushed at index 1, would be passed over by
  // the telling loop.
  state_.hidden_filtered_told = std::min(state_.hidden_filtered_told, state_.hidden_filtered.size());
}

namespace {

// Tells the hidden filtered boxes open on the walk that something in them shows. Those below the mark were told
// already: each open box is told once, however many visible elements it holds.
void tell_open_filtered_boxes(const WalkContext& context, WalkState& state) {
  ImageWarnings* notes = context.image_warnings;
  if (notes == nullptr) return;
  for (size_t k = state.hidden_filtered_told; k < state.hidden_filtered.size(); ++k) {
    notes->filtered[state.hidden_filtered[k]].draws = true;
  }
  state.hidden_filtered_told = state.hidden_filtered.size();
}

}  // namespace

void FilteredBoxScope::note_shown() { tell_open_filtered_boxes(context_, state_); }

void note_element_shown(const WalkContext& context, WalkState& state, const style::ComputedStyle& style) {
  if (style.fully_transparent || style.visibility != style::VisibilityMode::Visible) return;
  tell_open_filtered_boxes(context, state);
}

void note_image_without_alt(const WalkContext& context, uint32_t element) {
  ImageWarnings* notes = context.image_warnings;
  if (notes == nullptr || !notes->unnamed_checked.insert(element).second) return;
  const DomTree& tree = *context.tree;
  const bool img = tree.is_element_named(element, "img");
  // The Figure takes its alternate text from the first of these the element has (an img's alt alone is its own).
  for (std::string_view name : {"alt", "aria-label", "title"}) {
    // Presence alone counts here, since the pointer is tested and not the text.
    if ((img || name != "alt") && tree.attribute(element, name)) return;
  }
  if (decorative_image(tree, element)) return;
  // Named by its source; an inline svg, which has none, by its place in the page.
  if (tree.is_element_named(element, "svg")) {
    notes->without_alt.push_back(selector_fragment(element_info(tree, element, false)));
    return;
  }
  std::optional<std::string> src;
  if (img) {
    if (std::optional<ImgSource> source = img_source(context, element)) src = std::move(source->url);
  } else if (const std::string* named =
                 tree.attribute(element, tree.is_element_named(element, "object") ? "data" : "src")) {
    src = *named;
  }
  notes->without_alt.push_back(
      src ? assets::display_source_uri(utf8::trim_white_space(*src)) : std::string("(no src)"));
}

}  // namespace vellumdex::html
