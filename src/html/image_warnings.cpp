#include "html/image_warnings.h"

#include "core/image_source.h"
#include "core/siphash.h"
#include "core/utf8.h"
#include "html/element_info.h"
#include "html/replaced_elements.h"
#include "html/story_items.h"

namespace vellumdex::html {

namespace {

void note_source(const WalkContext& context, std::unordered_set<uint64_t> ImageWarnings::*checked,
                 std::string_view what, std::string_view source, bool svg_drawn) {
  ImageWarnings* notes = context.image_warnings;
  if (notes == nullptr || !(notes->*checked).insert(siphash::siphash13(source)).second) return;
  std::optional<std::string> problem = assets::image_source_problem(context.bundle.get(), source, svg_drawn);
  if (!problem) return;
  notes->warnings.push_back({"image", std::string(what) + " left out: " + std::move(*problem) + ".",
                             {assets::display_source_uri(utf8::trim_white_space(source))}});
}

}  // namespace

void note_image_reference(const WalkContext& context, std::string_view source, bool svg_drawn) {
  note_source(context, &ImageWarnings::checked, "Image", source, svg_drawn);
}

void note_frame_source(const WalkContext& context, std::string_view source) {
  note_source(context, &ImageWarnings::frames_checked, "Frame source", source, true);
}

bool image_undrawable(const WalkContext& context, std::string_view source) {
  ImageWarnings* notes = context.image_warnings;
  if (notes == nullptr) return assets::image_source_problem(context.bundle.get(), source, true).has_value();
  const auto [it, fresh] = notes->img_undrawable.try_emplace(siphash::siphash13(source), false);
  if (fresh) it->second = assets::image_source_problem(context.bundle.get(), source, true).has_value();
  return it->second;
}

void note_svg_left_out(const WalkContext& context, uint32_t element, uint32_t kinds) {
  ImageWarnings* notes = context.image_warnings;
  if (notes == nullptr || kinds == 0 || !notes->svg_checked.insert(element).second) return;
  notes->svg_left_out.emplace_back(selector_fragment(element_info(*context.tree, element, false)), kinds);
}

void note_filtered_box(const WalkContext& context, uint32_t element) {
  ImageWarnings* notes = context.image_warnings;
  if (notes == nullptr || !notes->filter_checked.insert(element).second) return;
  notes->filtered.push_back(selector_fragment(element_info(*context.tree, element, false)));
}

void note_image_without_alt(const WalkContext& context, uint32_t element) {
  ImageWarnings* notes = context.image_warnings;
  if (notes == nullptr || !notes->unnamed_checked.insert(element).second) return;
  const DomTree& tree = *context.tree;
  // The Figure takes its alternate text from the first of these the element has.
  for (std::string_view name : {"alt", "aria-label", "title"}) {
    if (tree.attribute(element, name)) return;
  }
  if (decorative_image(tree, element)) return;
  const std::string* src = tree.attribute(element, "src");
  notes->without_alt.push_back(
      src ? assets::display_source_uri(utf8::trim_white_space(*src)) : std::string("(no src)"));
}

}  // namespace vellumdex::html
