#include "layout/text/text_font_resolution.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "core/canvas.h"
#include "core/font.h"
#include "core/font_names.h"
#include "core/standard_font_widths.h"
#include "layout/text/standard_fonts.h"
#include "layout/text/text_font_access.h"

namespace vellumdex::flowable {
namespace {

constexpr std::array<std::string_view, 4> kBoldItalicSuffixes = {" Bold Italic", " BoldItalic", "-BoldItalic",
                                                                 " Italic Bold"};
constexpr std::array<std::string_view, 4> kBoldSuffixes = {" Bold", " SemiBold", " Semibold", "-Bold"};
constexpr std::array<std::string_view, 3> kItalicSuffixes = {" Italic", " Oblique", "-Italic"};

// The first "<family><suffix>" the registry knows, as a new shared string; none when no candidate resolves.
template <size_t N>
SharedString first_registered(const font::FontRegistry& registry, const std::string& family,
                              const std::array<std::string_view, N>& suffixes) {
  std::string candidate;
  for (std::string_view suffix : suffixes) {
    candidate.assign(family);
    candidate.append(suffix);
    if (registry_knows(registry, candidate)) return make_shared_string(std::move(candidate));
  }
  return nullptr;
}

bool known_name(const font::FontRegistry& registry, std::string_view name) {
  return registry_knows(registry, name) || is_base14_name(name) || font::standard_font_alias(name).has_value();
}

// A registered "<family> Bold", "<family> Italic" ... name and what its suffix says the face is.
struct SuffixedVariant {
  SharedString name;
  bool bold = false;
  bool italic = false;
};

// The first registered "<family> Bold", "<family> Italic" ... name for the request; a null name when none
// resolves.
SuffixedVariant suffixed_variant(const font::FontRegistry& registry, const std::string& family, bool bold,
                                 bool italic) {
  if (bold && italic) {
    if (SharedString found = first_registered(registry, family, kBoldItalicSuffixes)) return {found, true, true};
    if (SharedString found = first_registered(registry, family, kBoldSuffixes)) return {found, true, false};
    if (SharedString found = first_registered(registry, family, kItalicSuffixes)) return {found, false, true};
  } else if (bold) {
    if (SharedString found = first_registered(registry, family, kBoldSuffixes)) return {found, true, false};
  } else if (italic) {
    if (SharedString found = first_registered(registry, family, kItalicSuffixes)) return {found, false, true};
  }
  return {};
}

// The name of the face the name reaches with the slant or weight made up, as browsers make up what a family has
// no face for; the name itself when nothing is to be made up or no name reaches the face so.
SharedString with_made_up_style(const font::FontRegistry& registry, SharedString name, font::FontSynthesis made_up) {
  if (!made_up.any()) return name;
  const std::optional<size_t> index = registry.resolve_index(*name);
  if (!index) return name;
  if (std::optional<std::string> synthetic = registry.synthetic_name(*index, made_up)) {
    return make_shared_string(std::move(*synthetic));
  }
  return name;
}

// What a request for bold or italic text makes up on a face of the style: the slant of an upright face, the
// weight of a face lighter than bold.
font::FontSynthesis made_up_for(const font::FaceStyle& face, bool bold, bool italic) {
  return {italic && face.slant == font::FaceSlant::Normal, bold && face.weight < 600};
}

// A name past the lookup cap matched nothing; its note keeps the first kMaxFontNameBytes bytes (cut between
// characters), so the runs of thousands of paragraphs do not each hold a copy of a long text.
std::string_view noted_font_name(std::string_view name) {
  if (!font::font_name_past_cap(name)) return name;
  size_t n = font::kMaxFontNameBytes;
  while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  return name.substr(0, n);
}

font::FaceSlant face_slant(flowable::FontStyleSpec style) {
  switch (style.kind) {
    case FontStyleSpec::Kind::Normal: return font::FaceSlant::Normal;
    case FontStyleSpec::Kind::Italic: return font::FaceSlant::Italic;
    case FontStyleSpec::Kind::Oblique: return font::FaceSlant::Oblique;
  }
  return font::FaceSlant::Normal;
}

}  // namespace

SharedString resolve_font_variant_name(const font::FontRegistry* registry, const SharedString& family_in,
                                       uint16_t weight, flowable::FontStyleSpec font_style) {
  // A style built without a name reads as the default family.
  SharedString family = family_in ? family_in : default_font_name();
  // A name past the cap matches nothing: it is kept as written and dropped from the stack as unknown.
  if (font::font_name_past_cap(*family)) return family;
  // "Times", "Arial", "Courier New" ... without a file of that name are drawn and measured as the standard face.
  if (!registry || !registry_knows(*registry, *family)) {
    if (auto standard = font::standard_font_alias(*family)) family = make_shared_string(std::string(*standard));
  }
  const bool italic = font_style.is_slanted();
  const bool bold = weight >= 600;
  const std::string& name = *family;
  if (bold || italic) {
    if (const char* standard = standard_variant_name(font::normalize_name(name), bold, italic)) {
      return make_shared_string(standard);
    }
  }
  std::optional<size_t> matched;
  if (registry) matched = registry->match_face(name, weight, face_slant(font_style));
  // Faces whose tables do not tell them apart (all regular, say) leave the choice to the names below.
  if (matched) {
    const font::FaceStyle& face = registry->fonts()[*matched].style;
    const bool fits = (face.weight >= 600) == bold && (face.slant != font::FaceSlant::Normal) == italic;
    if (!fits) matched.reset();
  }
  if (matched) {
    // The family's faces answer by their weight and slant; the family name itself, or the usual
    // "<family> Bold" ... names, are kept when they reach the same face.
    if (registry->resolve_index(name) == matched) return family;
    if (SharedString suffixed = suffixed_variant(*registry, name, bold, italic).name;
        suffixed && registry->resolve_index(*suffixed) == matched) {
      return suffixed;
    }
    if (const std::string* face_name = registry->reachable_name(*matched)) return make_shared_string(*face_name);
  }
  if (!bold && !italic) return family;
  if (!registry) return family;
  // No face of the family has the style: the nearest one with what it lacks made up.
  if (SuffixedVariant found = suffixed_variant(*registry, name, bold, italic); found.name) {
    return with_made_up_style(*registry, found.name, {italic && !found.italic, bold && !found.bold});
  }
  const std::optional<size_t> face = registry->resolve_index(name);
  if (!face) return family;
  return with_made_up_style(*registry, family, made_up_for(registry->fonts()[*face].style, bold, italic));
}

FontStack resolve_font_stack(const font::FontRegistry* registry, const TextStyle& style) {
  SharedString primary = resolve_font_variant_name(registry, style.font_name, style.font_weight, style.font_style);
  std::vector<SharedString> fallbacks;
  fallbacks.reserve(style.font_fallbacks.size());
  for (const SharedString& f : style.font_fallbacks) {
    if (!f) continue;
    fallbacks.push_back(resolve_font_variant_name(registry, f, style.font_weight, style.font_style));
  }
  if (!registry) return FontStack{std::move(primary), std::move(fallbacks)};

  FontStack stack;
  const bool bold = style.font_weight >= 600;
  const bool italic = style.font_style.is_slanted();
  const font::FaceSlant slant = face_slant(style.font_style);
  const auto in_stack = [&](std::string_view name) {
    if (stack.primary && *stack.primary == name) return true;
    return std::any_of(stack.fallbacks.begin(), stack.fallbacks.end(),
                       [&](const SharedString& f) { return *f == name; });
  };
  const auto add = [&](SharedString name) {
    if (!stack.primary) {
      stack.primary = std::move(name);
    } else {
      stack.fallbacks.push_back(std::move(name));
    }
  };
  // A face that lacks a character yields to the other faces of its family before the next family does: after
  // each family's face come its other faces, best first for the request, each with the slant or weight it lacks
  // made up.
  const auto add_family_faces = [&](const std::string& name) {
    const std::optional<size_t> index = registry->resolve_index(name);
    if (!index) return;
    std::vector<size_t> faces = registry->other_family_faces(*index);
    if (faces.empty()) return;
    const auto& fonts = registry->fonts();
    std::stable_sort(faces.begin(), faces.end(), [&](size_t a, size_t b) {
      return font::face_match_rank(fonts[a].style, style.font_weight, slant) <
             font::face_match_rank(fonts[b].style, style.font_weight, slant);
    });
    for (const size_t face : faces) {
      std::optional<std::string> face_name =
          registry->synthetic_name(face, made_up_for(fonts[face].style, bold, italic));
      if (face_name && !in_stack(*face_name)) add(make_shared_string(std::move(*face_name)));
    }
  };
  auto keep = [&](SharedString name) {
    if (!name || !known_name(*registry, *name)) return;
    const std::string& kept = *name;
    add(std::move(name));
    add_family_faces(kept);
  };
  keep(std::move(primary));
  for (SharedString& f : fallbacks) keep(std::move(f));
  if (!stack.primary) stack.primary = default_font_name();
  return stack;
}

namespace {

bool entry_matches(const FontStackMemo::Entry& e, const std::shared_ptr<const font::FontRegistry>& registry,
                   const TextStyle& style) {
  return e.registry == registry && e.font_name == style.font_name && e.font_weight == style.font_weight &&
         e.font_style == style.font_style && e.font_fallbacks == style.font_fallbacks;
}

// The lookups that resolve a stack take one of these locks, chosen by the memo's address: they are rare (once
// per memo, mostly), and a lock in every memo would grow every paragraph and table cell.
std::mutex& memo_lock(const void* memo) {
  static std::array<std::mutex, 64> locks;
  return locks[(reinterpret_cast<uintptr_t>(memo) >> 4) % locks.size()];
}

}  // namespace

FontStackMemo& FontStackMemo::operator=(const FontStackMemo& other) {
  if (this == &other) return *this;
  // Already answering with the other's entry (a table's seed taking back the stack its cell just used): nothing
  // to change, and no reference count to touch on an entry that every cell of the table shares.
  const std::shared_ptr<const Entry>* mine = current_.load(std::memory_order_acquire);
  const std::shared_ptr<const Entry>* theirs = other.current_.load(std::memory_order_acquire);
  if (mine != nullptr && theirs != nullptr && mine->get() == theirs->get()) return *this;
  std::shared_ptr<const Entry> owner = other.current_owner();
  current_.store(nullptr, std::memory_order_relaxed);
  drop_later();
  first_ = std::move(owner);
  if (first_) current_.store(&first_, std::memory_order_release);
  return *this;
}

std::shared_ptr<const FontStackMemo::Entry> FontStackMemo::current_owner() const {
  const std::shared_ptr<const Entry>* owner = current_.load(std::memory_order_acquire);
  return owner ? *owner : nullptr;
}

void FontStackMemo::take(FontStackMemo& other) noexcept {
  const std::shared_ptr<const Entry>* owner = other.current_.load(std::memory_order_relaxed);
  first_ = std::move(other.first_);
  later_.store(other.later_.load(std::memory_order_relaxed), std::memory_order_relaxed);
  other.later_.store(nullptr, std::memory_order_relaxed);
  other.current_.store(nullptr, std::memory_order_relaxed);
  // The entry of a Later moved along with the list; the first entry now lives here.
  current_.store(owner == &other.first_ ? &first_ : owner, std::memory_order_release);
}

void FontStackMemo::drop_later() {
  // Only the memo's destruction and assignment get here, which no lookup may overlap.
  Later* l = later_.load(std::memory_order_relaxed);
  if (l == nullptr) return;
  later_.store(nullptr, std::memory_order_relaxed);
  while (l != nullptr) {
    Later* next = l->next;
    delete l;
    l = next;
  }
}

FontStackMemo::Ref FontStackMemo::get(const std::shared_ptr<const font::FontRegistry>& registry,
                                      const TextStyle& style) const {
  const auto current_match = [&]() -> const Entry* {
    const std::shared_ptr<const Entry>* owner = current_.load(std::memory_order_acquire);
    return owner && entry_matches(**owner, registry, style) ? owner->get() : nullptr;
  };
  if (const Entry* e = current_match()) return kept(e);
  std::lock_guard<std::mutex> hold(memo_lock(this));
  // Another thread may have resolved the same stack meanwhile.
  if (const Entry* e = current_match()) return kept(e);
  auto fresh = std::make_shared<Entry>();
  fresh->registry = registry;
  fresh->font_name = style.font_name;
  fresh->font_fallbacks = style.font_fallbacks;
  fresh->font_weight = style.font_weight;
  fresh->font_style = style.font_style;
  fresh->stack = resolve_font_stack(registry.get(), style);
  if (!first_) {
    first_ = std::move(fresh);
    current_.store(&first_, std::memory_order_release);
    return kept(first_.get());
  }
  size_t count = 1;
  for (const Later* l = later_.load(std::memory_order_relaxed); l != nullptr; l = l->next) ++count;
  if (count >= kMaxKept) return owning(std::move(fresh));
  auto* later = new Later{std::move(fresh), later_.load(std::memory_order_relaxed)};
  later_.store(later, std::memory_order_relaxed);
  current_.store(&later->entry, std::memory_order_release);
  return kept(later->entry.get());
}

void emit_font_resolution_meta(canvas::Canvas& canvas, const font::FontRegistry& registry,
                               const SharedString& requested, std::string_view used, std::string_view primary) {
  const std::string_view requested_name = requested ? std::string_view(*requested) : std::string_view();
  if (requested_name == used && used == primary) {
    // The default font asked for by the CSS itself reads like the default that text naming no family gets (that
    // text shares the default name): a refusal of the font names the one the author wrote.
    if (names_default_font(requested)) canvas.meta("font.named_by_css", requested_name);
    return;
  }
  canvas.meta("font.requested_name", noted_font_name(requested_name));
  const bool requested_known = requested_name == primary || known_name(registry, requested_name);
  const char* reason;
  if (used == primary) {
    reason = requested_known ? "variant_resolution" : "unregistered_primary_fallback";
  } else {
    reason = requested_known ? "glyph_fallback" : "unregistered_primary_glyph_fallback";
  }
  canvas.meta("font.fallback_reason", reason);
}

}  // namespace vellumdex::flowable
