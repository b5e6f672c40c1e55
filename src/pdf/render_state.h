#pragma once
// The translation state of one content stream (a page's or a form's): what the text, image and tag rows of the
// command translation read and change. Born with each translation, dropped at its end.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/types.h"

namespace vellumdex::pdf {

struct PageTextContext;

struct SavedRenderValues {
  std::string font_name;
  Pt font_size;
  Color fill_color;
};

struct RenderState {
  Pt height;                          // the page's or form's height: y becomes height - y
  std::optional<size_t> page;         // the page's index in the whole output; none for a form
  bool tagging_active = false;        // a tagged profile and a page
  std::string current_font_name = "Helvetica";
  Pt current_font_size = Pt::new_pt(12);
  Color current_fill_color = Color::black();
  std::vector<SavedRenderValues> saved_states;
  std::vector<size_t> open_tags;      // positions of open structure records
  // One entry per open artifact or optional-content sequence: whether its opening operator was written, so
  // that the matching EndMarkedContent writes "EMC" only for sequences that were opened in the stream.
  std::vector<bool> open_marked_content;
  // Set while the page is translated beside others: text records go there instead of the writer's font state,
  // whose fonts the page's were made in before.
  PageTextContext* text = nullptr;
};

}  // namespace vellumdex::pdf
