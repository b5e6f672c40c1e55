#pragma once
// From a style's font families, weight and slant to the font names that are measured, drawn and written to
// PDF, and the notes that record in the drawing commands which font was asked for when another one is drawn.
#include <atomic>
#include <cstddef>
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
//
// Asked for on every text measured or drawn, often by several threads at once for cells seeded with one stack:
// a lookup that matches reads the memo and the entry without writing anything (no reference count taken), and
// hands out a Ref that does not own the entry. So every entry the memo has handed out stays with it until it is
// destroyed or assigned: a Ref is used only while the memo's owner is. The stack changes only when the owner's
// style does, so a memo keeps one or two entries; past kMaxKept (a style that keeps changing) a lookup that
// resolves hands out a Ref that owns its entry, and the memo keeps nothing more.
class FontStackMemo {
 public:
  struct Entry {
    // The inputs, held so that their addresses cannot be reused while they are compared.
    std::shared_ptr<const font::FontRegistry> registry;
    SharedString font_name;
    std::vector<SharedString> font_fallbacks;
    uint16_t font_weight = 0;
    flowable::FontStyleSpec font_style;
    FontStack stack;
  };

  // An entry as handed out by get().
  class Ref {
   public:
    Ref() = default;
    const Entry* operator->() const { return entry_; }
    const Entry& operator*() const { return *entry_; }
    explicit operator bool() const { return entry_ != nullptr; }

   private:
    friend class FontStackMemo;
    const Entry* entry_ = nullptr;
    std::shared_ptr<const Entry> owned_;  // set only past kMaxKept
  };

  FontStackMemo() = default;
  FontStackMemo(const FontStackMemo& other) : first_(other.current_owner()) {
    if (first_) current_.store(&first_, std::memory_order_release);
  }
  FontStackMemo& operator=(const FontStackMemo& other);
  // Moves take the entries along (no reference count touched), so owners move cheaply, also inside vectors.
  FontStackMemo(FontStackMemo&& other) noexcept { take(other); }
  FontStackMemo& operator=(FontStackMemo&& other) noexcept {
    if (this != &other) {
      drop_later();
      take(other);
    }
    return *this;
  }
  ~FontStackMemo() { drop_later(); }

  Ref get(const std::shared_ptr<const font::FontRegistry>& registry, const TextStyle& style) const;

 private:
  static constexpr size_t kMaxKept = 8;
  static Ref kept(const Entry* entry) {
    Ref r;
    r.entry_ = entry;
    return r;
  }
  static Ref owning(std::shared_ptr<const Entry> entry) {
    Ref r;
    r.entry_ = entry.get();
    r.owned_ = std::move(entry);
    return r;
  }
  // Entries after the first, newest first.
  struct Later {
    std::shared_ptr<const Entry> entry;
    Later* next = nullptr;
  };
  std::shared_ptr<const Entry> current_owner() const;
  void drop_later();
  void take(FontStackMemo& other) noexcept;

  // Written once, before current_ first points at it (or by assignment, which no reader may overlap).
  mutable std::shared_ptr<const Entry> first_;
  mutable std::atomic<Later*> later_{nullptr};
  // The owner of the entry handed out now: first_ or the entry of a Later; null before the first lookup.
  mutable std::atomic<const std::shared_ptr<const Entry>*> current_{nullptr};
};

// Whether a text's font name is the default font's, written by its CSS rather than taken as the default (text
// that names no family shares the default name itself).
inline bool names_default_font(const SharedString& requested) {
  const SharedString& d = default_font_name();
  return requested && requested.get() != d.get() && *requested == *d;
}

// Records "font.requested_name" and "font.fallback_reason" before a run drawn in a font other than the one the
// style asked for (nothing when requested, used and primary are all the same name;
// "font.named_by_css" where the CSS named the default font itself). A requested name past the
// lookup cap is noted by its first font::kMaxFontNameBytes bytes.
void emit_font_resolution_meta(canvas::Canvas& canvas, const font::FontRegistry& registry,
                               const SharedString& requested, std::string_view used, std::string_view primary);

}  // namespace vellumdex::flowable
