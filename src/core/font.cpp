#include "core/font.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <limits>

#include "core/file_read.h"
#include "core/font_embeddable.h"
#include "core/font_shaping.h"
#include "core/font_utf8.h"
#include "core/font_width_cache.h"
#include "core/font_width_local.h"
#include "core/path_nul.h"
#include "core/standard_font_widths.h"

namespace vellumdex::font {
namespace {

using types::Pt;

bool draws_printable_ascii(const FontMetrics& m) {
  if (m.glyph_ids.size() != FontMetrics::kCodeCount) return false;
  for (size_t c = 0x20; c <= 0x7E; ++c) {
    if (m.glyph_ids[c - FontMetrics::kFirstChar] == 0) return false;
  }
  return true;
}

bool is_font_extension(std::string_view path) {
  auto ext = path_extension(path);
  if (!ext || !is_valid_utf8(*ext) || ext->size() != 3) return false;
  std::string lower(*ext);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower == "ttf" || lower == "otf";
}

// The fixed width of a name that neither a font nor a standard face answers to: max(0.6 x size, 1 pt) per character, in whole milli-points.
Pt unregistered_font_width(Pt size, std::string_view text) {
  const Pt per_char = fallback_char_width(size);
  const __int128 millis = __int128{per_char.to_millis()} * static_cast<__int128>(count_chars_lenient(text));
  const __int128 clamped = std::clamp<__int128>(millis, std::numeric_limits<int64_t>::min(),
                                                std::numeric_limits<int64_t>::max());
  return Pt::from_millis(static_cast<int64_t>(clamped));
}

// A fresh value for FontRegistry::epoch_: unique in the process, so a per-thread lookup answer made for one
// registry (or one state of it) is never taken for another.
uint64_t next_registry_epoch() {
  static std::atomic<uint64_t> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

// A fresh value for RegisteredFont::uid_.
uint64_t next_font_uid() {
  static std::atomic<uint64_t> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

const char* font_source_kind_text(FontSourceKind kind) {
  switch (kind) {
    case FontSourceKind::Directory: return "directory";
    case FontSourceKind::File: return "file";
    case FontSourceKind::Bundle: return "bundle";
    case FontSourceKind::Bytes: return "bytes";
  }
  return "bytes";
}

SharedFontName make_font_name(std::string name) { return std::make_shared<const std::string>(std::move(name)); }

RegisteredFont::RegisteredFont() = default;
RegisteredFont::RegisteredFont(RegisteredFont&&) noexcept = default;
RegisteredFont& RegisteredFont::operator=(RegisteredFont&&) noexcept = default;
RegisteredFont::~RegisteredFont() = default;

FontRegistry::FontRegistry() : width_cache_(std::make_unique<SharedWidthCache>()), epoch_(next_registry_epoch()) {}
FontRegistry::~FontRegistry() = default;
FontRegistry::FontRegistry(FontRegistry&& other) noexcept
    : fonts_(std::move(other.fonts_)),
      name_index_(std::move(other.name_index_)),
      families_(std::move(other.families_)),
      width_cache_(std::move(other.width_cache_)),
      shape_text_(other.shape_text_),
      epoch_(other.epoch_) {
  other.epoch_ = next_registry_epoch();
}
FontRegistry& FontRegistry::operator=(FontRegistry&& other) noexcept {
  if (this == &other) return *this;
  fonts_ = std::move(other.fonts_);
  name_index_ = std::move(other.name_index_);
  families_ = std::move(other.families_);
  width_cache_ = std::move(other.width_cache_);
  shape_text_ = other.shape_text_;
  epoch_ = other.epoch_;
  other.epoch_ = next_registry_epoch();
  return *this;
}

std::optional<std::string> FontRegistry::register_face(std::vector<uint8_t> bytes, std::string_view label,
                                                       std::string source, FontSourceKind kind,
                                                       std::string* refused) {
  auto face = FontFace::parse(bytes);
  if (!face) {
    if (kind != FontSourceKind::Bytes && refused != nullptr) {
      if (std::optional<std::string> reason = cut_short_font_reason(bytes)) *refused = std::move(*reason);
    }
    return std::nullopt;
  }
  // Fonts read back from a PDF only draw its pages; any other font is embedded in the PDF files it draws.
  if (kind != FontSourceKind::Bytes) {
    if (std::optional<std::string> reason = unembeddable_font_reason(*face, bytes)) {
      if (refused != nullptr) *refused = std::move(*reason);
      return std::nullopt;
    }
  }
  FontNames names = font_names(*face, label);
  FaceMetrics metrics = FontMetrics::from_face(*face);

  RegisteredFont font;
  font.name = names.primary;
  font.data = std::move(bytes);  // the buffer stays where the face's views point
  font.metrics = std::move(metrics.metrics);
  font.source = std::move(source);
  font.source_kind = kind;
  font.is_cff = metrics.is_cff;
  font.style = face_style(*face, names.subfamily);
  if (names.family) font.family_key = normalize_name(*names.family);
  font.face_ = std::move(*face);
  font.uid_ = next_font_uid();
  font.shaping_ = std::make_unique<ShapingFace>(std::span<const uint8_t>(font.data));
  font.draws_printable_ascii_ = draws_printable_ascii(font.metrics);

  const auto index = static_cast<uint32_t>(fonts_.size());
  fonts_.push_back(std::move(font));
  const RegisteredFont& added = fonts_.back();
  if (!added.family_key.empty()) families_[added.family_key].push_back(index);
  // The first registration of a name wins, also between names of different fonts; but a family name shared by
  // faces of that family reaches the face nearest a regular request, whichever file came first.
  name_index_.reserve(name_index_.size() + 1 + names.aliases.size());
  auto add = [&](const std::string& n) {
    std::string key = normalize_name(n);
    if (key.empty()) return;
    auto [it, inserted] = name_index_.try_emplace(std::move(key), index);
    if (inserted || it->first != added.family_key) return;
    const RegisteredFont& holder = fonts_[it->second];
    if (holder.family_key == added.family_key &&
        face_match_rank(added.style, 400, FaceSlant::Normal) < face_match_rank(holder.style, 400, FaceSlant::Normal)) {
      it->second = index;
    }
  };
  add(names.primary);
  for (const auto& alias : names.aliases) add(alias);
  epoch_ = next_registry_epoch();  // names may now reach another font
  return std::move(names.primary);
}

std::vector<std::pair<std::string, std::string>> FontRegistry::register_dir(const std::filesystem::path& dir) {
  std::vector<std::pair<std::string, std::string>> refused;
  // A NUL would list the directory named by the text before it: skipped like a directory that does not exist.
  if (path_nul::holds_nul(dir.native())) return refused;
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec);
  if (ec) return refused;
  std::vector<std::filesystem::path> files;
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code type_ec;
    if (std::filesystem::is_regular_file(it->path(), type_ec) && !type_ec) files.push_back(it->path());
  }
  if (ec) {
    // The listing failed part-way: what was listed is still registered.
    ec.clear();
  }
  // Byte order of the names: the operating system's listing order differs between machines and file systems.
  // The stem is compared before the extension so that a face's base file comes before its variants
  // ("DejaVuSans.ttf" before "DejaVuSans-Bold.ttf"). Family names do not depend on this order: they go to the
  // face nearest a regular request.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    const auto sa = a.stem().native(), sb = b.stem().native();
    if (sa != sb) return sa < sb;
    return a.native() < b.native();
  });
  for (const auto& file : files) {
    if (!is_font_extension(file.native())) continue;
    std::string text, error;
    if (!file_read::read_regular_file(file.native(), text, error)) continue;
    const std::string label = to_valid_utf8(file.native());
    std::string reason;
    if (!register_face(std::vector<uint8_t>(text.begin(), text.end()), file.native(), label,
                       FontSourceKind::Directory, &reason) &&
        !reason.empty()) {
      refused.emplace_back(label, std::move(reason));
    }
  }
  return refused;
}

void FontRegistry::register_file_with_source(const std::filesystem::path& path, FontSourceKind kind) {
  (void)register_font_file(path, kind);
}

Result<std::string> FontRegistry::register_font_file(const std::filesystem::path& path, FontSourceKind kind) {
  const std::string label = to_valid_utf8(path.native());
  if (!is_font_extension(path.native())) {
    return VellumDexError::asset_error("font file " + label + " is not a .ttf or .otf file");
  }
  // Regular files only, opened without blocking and up to the input cap: a FIFO named x.ttf or a link to
  // /dev/zero is refused like any unreadable file.
  std::string text, error;
  if (!file_read::read_regular_file(path.native(), text, error)) {
    return VellumDexError::asset_error("font file " + label + " cannot be read: " + error);
  }
  std::string reason;
  auto primary = register_face(std::vector<uint8_t>(text.begin(), text.end()), path.native(), std::string(label),
                               kind, &reason);
  if (!primary && !reason.empty()) {
    return VellumDexError::asset_error("font file " + label + " is not registered: " + reason);
  }
  if (!primary) return VellumDexError::asset_error("invalid font data for " + label);
  return std::move(*primary);
}

Result<std::string> FontRegistry::register_bytes_with_source_kind(std::vector<uint8_t> bytes,
                                                                  std::optional<std::string> label,
                                                                  FontSourceKind kind) {
  std::string source = label ? std::move(*label) : std::string(kEmbeddedFontName);
  const std::string label_text = source;
  std::string reason;
  auto primary = register_face(std::move(bytes), label_text, std::move(source), kind, &reason);
  if (!primary && !reason.empty()) {
    return VellumDexError::asset_error("font " + label_text + " is not registered: " + reason);
  }
  if (!primary) return VellumDexError::asset_error("invalid font data for " + label_text);
  return std::move(*primary);
}

std::optional<size_t> FontRegistry::resolve_index(std::string_view name) const {
  if (font_name_past_cap(name)) return std::nullopt;
  // Looked up on every measure with the same few names: each thread keeps its last answers, keyed by the name as
  // written and the registry's epoch, so a repeat costs one comparison instead of normalizing and hashing.
  struct Remembered {
    uint64_t epoch = 0;  // 0: empty (epochs start at 1)
    std::string name;
    std::optional<size_t> index;
  };
  constexpr size_t kRemembered = 4;
  thread_local Remembered remembered[kRemembered];
  thread_local size_t next_slot = 0;
  for (const Remembered& r : remembered) {
    if (r.epoch == epoch_ && r.name == name) return r.index;
  }
  // The lookup form goes into a per-thread buffer rather than a new string.
  thread_local std::string lookup;
  auto it = name_index_.find(normalize_name_into(name, lookup));
  if (it == name_index_.end()) {
    // A face with a style made up: the face's own name before it.
    if (const auto synthetic = read_synthetic_face_name(name)) {
      it = name_index_.find(normalize_name_into(synthetic->first, lookup));
    }
  }
  const std::optional<size_t> index = it == name_index_.end() ? std::nullopt : std::optional<size_t>(it->second);
  Remembered& slot = remembered[next_slot];
  next_slot = (next_slot + 1) % kRemembered;
  slot.epoch = epoch_;
  slot.name.assign(name);
  slot.index = index;
  return index;
}

std::optional<size_t> FontRegistry::match_face(std::string_view family, uint16_t weight, FaceSlant slant) const {
  if (font_name_past_cap(family)) return std::nullopt;
  thread_local std::string lookup;
  auto it = families_.find(normalize_name_into(family, lookup));
  if (it == families_.end()) return std::nullopt;
  std::optional<size_t> best;
  FaceMatchRank best_rank{};
  for (uint32_t index : it->second) {
    const FaceMatchRank rank = face_match_rank(fonts_[index].style, weight, slant);
    if (!best || rank < best_rank) {
      best = index;
      best_rank = rank;
    }
  }
  return best;
}

const std::string* FontRegistry::reachable_name(size_t index) const {
  if (index >= fonts_.size()) return nullptr;
  const std::string& name = fonts_[index].name;
  return resolve_index(name) == index ? &name : nullptr;
}

std::vector<size_t> FontRegistry::other_family_faces(size_t index) const {
  std::vector<size_t> out;
  if (index >= fonts_.size() || fonts_[index].family_key.empty()) return out;
  auto it = families_.find(fonts_[index].family_key);
  if (it == families_.end()) return out;
  for (const uint32_t face : it->second) {
    if (face != index) out.push_back(face);
  }
  return out;
}

std::optional<std::string> FontRegistry::synthetic_name(size_t index, FontSynthesis synthesis) const {
  const std::string* name = reachable_name(index);
  if (name == nullptr) return std::nullopt;
  std::string out = synthetic_face_name(*name, synthesis);
  // A font registered under the whole name would answer it instead.
  if (synthesis.any() && resolve_index(out) != index) return std::nullopt;
  return out;
}

FontSynthesis FontRegistry::synthesis_of(std::string_view name) const {
  const auto synthetic = read_synthetic_face_name(name);
  if (!synthetic || font_name_past_cap(name)) return {};
  thread_local std::string lookup;
  if (name_index_.contains(normalize_name_into(name, lookup))) return {};
  if (!name_index_.contains(normalize_name_into(synthetic->first, lookup))) return {};
  return synthetic->second;
}

const RegisteredFont* FontRegistry::resolve(std::string_view name) const {
  auto index = resolve_index(name);
  return index ? &fonts_[*index] : nullptr;
}

std::optional<FontResolveTrace> FontRegistry::resolve_trace(std::string_view name) const {
  const RegisteredFont* font = resolve(name);
  if (font == nullptr) return std::nullopt;
  FontResolveTrace trace{font->name, font->source, std::nullopt, font->is_cff, font->source_kind};
  if (auto file = path_file_name(font->source); file && is_valid_utf8(*file)) {
    trace.file_name = std::string(*file);
  } else {
    std::string_view trimmed = utf8::trim_white_space(font->source);
    if (!trimmed.empty()) trace.file_name = std::string(trimmed);
  }
  return trace;
}

void FontRegistry::set_shape_text(bool on) {
  if (shape_text_ == on) return;
  shape_text_ = on;
  epoch_ = next_registry_epoch();
}

size_t FontRegistry::width_cache_len() const { return width_cache_->len(); }

Pt FontRegistry::measure_text_width(std::string_view font_name, Pt size, std::string_view text) const {
  if (auto index = resolve_index(font_name)) return measure_indexed(index, size, text);
  // A standard name without a file is drawn in the viewer's standard font: measured with its published widths.
  if (const StandardFontWidths* standard = standard_font_for_name(font_name)) {
    return measure_standard_text(*standard, size, text);
  }
  return unregistered_font_width(size, text);
}

Pt FontRegistry::measure_indexed(std::optional<size_t> found, Pt size, std::string_view text) const {
  if (!found) return unregistered_font_width(size, text);
  const auto index = static_cast<uint32_t>(*found);
  const int64_t size_millis = size.to_millis();
  // The thread's own cache first (no lock); then the shared one, whose lock is taken once to look up and once to
  // insert, never while measuring. Both hold what measure_registered answers, so where a width comes from never
  // changes it.
  const WidthKeyView key{text, index, size_millis};
  const size_t hash = width_key_hash(key);
  LocalWidthCache& local = LocalWidthCache::current();
  if (auto cached = local.find(epoch_, key, hash)) return *cached;
  if (auto cached = width_cache_->get_hashed(key, hash)) {
    local.store(epoch_, key, hash, *cached);
    return *cached;
  }
  const Pt width = measure_registered(fonts_[index], size, text);
  width_cache_->insert_hashed(WidthKey{std::string(text), index, size_millis}, hash, width);
  local.store(epoch_, key, hash, width);
  return width;
}

Pt FontRegistry::measure_registered(const RegisteredFont& font, Pt size, std::string_view text) const {
  const FontMetrics& m = font.metrics;
  if (!shape_text_) return m.measure_text_width(size, text);
  // Printable ASCII needs no decoding to know it stays inside the simple-font range. The simple metrics give a
  // character without glyph no room, while it is drawn as the placeholder: such text is shaped, which gives it
  // the placeholder's room.
  const bool printable_ascii = std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
  if (printable_ascii && font.draws_printable_ascii_) return m.measure_text_width(size, text);
  std::u32string chars;
  chars.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) chars.push_back(next_char_lenient(text, pos));
  const bool simple = std::all_of(chars.begin(), chars.end(), [&](char32_t c) {
    return c >= m.first_char && c <= m.last_char &&
           (c - FontMetrics::kFirstChar >= m.glyph_ids.size() || m.glyph_ids[c - FontMetrics::kFirstChar] != 0 ||
            !missing_char_takes_placeholder(c));
  });
  if (simple) return m.measure_text_width(size, text);
  auto units = font.shaping().shaped_units(chars, is_right_to_left_text(chars));
  if (!units) return m.measure_text_width(size, text);
  if (*units < 1) return Pt::zero();
  return size.mul_ratio(*units, 1000);
}

std::optional<std::string> font_primary_name_from_bytes(std::span<const uint8_t> bytes,
                                                        std::optional<std::string_view> label) {
  auto face = FontFace::parse(bytes);
  if (!face) return std::nullopt;
  return font_names(*face, label.value_or(kEmbeddedFontName)).primary;
}

}  // namespace vellumdex::font
