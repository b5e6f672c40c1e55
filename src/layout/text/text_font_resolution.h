#pragma once
// From a style's font families, weight and slant to the font names that are measured, drawn and written to
// PDF, and the notes that record in the drawing commands which font was asked for when another one is drawn.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "layout/text/text_style.h"
#include "layout/text_modes.h"

namespace vellumdex::canvas {
class Canvas;
}
namespace vellumdex::font {
class FontRegistry;
}

namespace vellumdex::flowable {

// The face to use for a family at a weight and slant: the standard face for the three standard families with
// variants; with a registry, the first registered "<family> Bold", "<family> Italic", ... candidate; otherwise
// the family itself (the same shared string).
SharedString resolve_font_variant_name(const font::FontRegistry* registry, const SharedString& family,
                                       uint16_t weight, flowable::FontStyleSpec font_style);

struct FontStack {
  SharedString primary;
  std::vector<SharedString> fallbacks;
};

// The primary font and the fallbacks of a style. With a registry only names the registry knows, or standard
// names, survive; when none does, "Helvetica" alone.
FontStack resolve_font_stack(const font::FontRegistry* registry, const TextStyle& style);

// resolve_font_stack remembered for one flowable: the stack is resolved again only when the registry or the
// style's font inputs (names, weight, slant) are not the ones it was resolved from. Safe to share between
// threads; copies start from the same remembered stack.
class FontStackMemo {
 public:
  FontStackMemo() = default;
  FontStackMemo(const FontStackMemo& other) : slot_(other.slot_.load()) {}
  FontStackMemo& operator=(const FontStackMemo& other) {
    slot_.store(other.slot_.load());
    return *this;
  }

  struct Entry {
    // The inputs, held so that their addresses cannot be reused while they are compared.
    std::shared_ptr<const font::FontRegistry> registry;
    SharedString font_name;
    std::vector<SharedString> font_fallbacks;
    uint16_t font_weight = 0;
    flowable::FontStyleSpec font_style;
    FontStack stack;
  };
  std::shared_ptr<const Entry> get(const std::shared_ptr<const font::FontRegistry>& registry,
                                   const TextStyle& style) const;

 private:
  mutable std::atomic<std::shared_ptr<const Entry>> slot_;
};

// Records "font.requested_name" and "font.fallback_reason" before a run drawn in a font other than the one the
// style asked for (nothing when requested, used and primary are all the same name). A requested name past the
// lookup cap is noted by its first font::kMaxFontNameBytes bytes.
void emit_font_resolution_meta(canvas::Canvas& canvas, const font::FontRegistry& registry,
                               const SharedString& requested, std::string_view used, std::string_view primary);

}  // namespace vellumdex::flowable
