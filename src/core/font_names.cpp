/*
 * Derives the names a font is registered and looked up under. font_names walks the name table,
 * keeps the first decodable string of each kind, adds the file stem of the label and then picks
 * the primary name and its aliases. normalize_name makes the lookup form of a name separately;
 * font_names returns its strings without applying it. The path helpers build on path_file_name and
 * return views into the caller's text, which must outlive them.
 */
#include "core/font_names.h"

#include "core/font_sfnt_read.h"
#include "core/font_utf8.h"

namespace vellumdex::font {
namespace {

// Bytes from 0x80 up are refused too, as they may belong to a multi-byte Unicode space that needs
// the full trim.
bool is_ascii_non_space(unsigned char c) { return c > 0x20 && c < 0x7F; }

std::string_view strip_char(std::string_view s, char q) {
  while (!s.empty() && s.front() == q) s.remove_prefix(1);
  while (!s.empty() && s.back() == q) s.remove_suffix(1);
  return s;
}

// UTF-16 big-endian, leniently: an unpaired surrogate or a dangling odd byte reads as U+FFFD.
std::string decode_utf16be(sfnt::Bytes b) {
  std::string out;
  out.reserve(b.size() / 2);
  size_t i = 0;
  while (i + 1 < b.size()) {
    const char32_t u = (char32_t{b[i]} << 8) | b[i + 1];
    i += 2;
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. If no low surrogate follows, only
    // the first unit is consumed and the next is decoded on its own.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < b.size()) {
      const char32_t lo = (char32_t{b[i]} << 8) | b[i + 1];
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        i += 2;
        append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        continue;
      }
    }
    append_utf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacementChar : u);
  }
  if (i < b.size()) append_utf8(out, kReplacementChar);
  return out;
}

}  // namespace

std::string normalize_name(std::string_view name) {
  std::string out;
  normalize_name_into(name, out);
  return out;
}

// The quote order matters: "'Arial'" loses both kinds, while '"Arial"' keeps its double quotes
// because they are uncovered only after their pass. The returned view is valid until out changes.
std::string_view normalize_name_into(std::string_view name, std::string& out) {
  std::string_view s = name;
  // Fast path: most names start and end with a plain ASCII letter and need only lower-casing.
  const bool plain = !s.empty() && is_ascii_non_space(s.front()) && is_ascii_non_space(s.back()) &&
                     s.front() != '"' && s.back() != '"' && s.front() != '\'' && s.back() != '\'';
  if (!plain) {
    s = utf8::trim_white_space(s);
    s = strip_char(s, '"');
    s = strip_char(s, '\'');
  }
  out.assign(s);
  // Only A to Z change, so the bytes of multi-byte UTF-8 characters stay intact.
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

FontNames font_names(const FontFace& face, std::optional<std::string_view> label) {
  std::optional<std::string> family, full, postscript, subfamily;
  const sfnt::Bytes name = face.table(sfnt_tag("name"));
  auto count = sfnt::u16(name, 2), string_offset = sfnt::u16(name, 4);
  if (count && string_offset) {
    for (size_t i = 0; i < *count; ++i) {
      const size_t rec = 6 + 12 * i;
      // Records are laid out in sequence, so once one runs past the table the later ones do too; a
      // bad string range below skips just its own record.
      if (!sfnt::has_bytes(name, rec, 12)) break;
      const uint16_t platform = *sfnt::u16(name, rec), encoding = *sfnt::u16(name, rec + 2),
                     name_id = *sfnt::u16(name, rec + 6), length = *sfnt::u16(name, rec + 8),
                     offset = *sfnt::u16(name, rec + 10);
      std::optional<std::string>* slot = nullptr;
      if (name_id == 1 || name_id == 16) slot = &family;
      if (name_id == 4) slot = &full;
      if (name_id == 6) slot = &postscript;
      if (name_id == 2 || name_id == 17) slot = &subfamily;
      // The first decodable record wins, so ids 1 and 16 compete by table order and neither has
      // priority.
      if (slot == nullptr || slot->has_value()) continue;
      // Only Unicode-encoded records can be decoded; Macintosh records among others are skipped.
      if (!(platform == 0 || (platform == 3 && (encoding == 0 || encoding == 1)))) continue;
      const size_t at = size_t{*string_offset} + offset;
      if (!sfnt::has_bytes(name, at, length)) continue;
      *slot = decode_utf16be(name.subspan(at, length));
    }
  }
  std::optional<std::string> stem;
  if (label) {
    if (auto s = path_file_stem(*label); s && is_valid_utf8(*s)) stem = std::string(*s);
  }

  FontNames names;
  if (postscript) {
    names.primary = *postscript;
  } else if (full) {
    names.primary = *full;
  } else if (family) {
    names.primary = *family;
  } else if (stem) {
    names.primary = *stem;
  } else {
    names.primary = kEmbeddedFontName;
  }
  // Aliases are copied here, before family is moved from below. They are compared with the primary
  // only, not with each other.
  for (const auto* alias : {&family, &full, &postscript, &stem}) {
    if (alias->has_value() && **alias != names.primary) names.aliases.push_back(**alias);
  }
  names.family = std::move(family);
  names.subfamily = std::move(subfamily);
  return names;
}

std::optional<std::string_view> path_file_name(std::string_view path) {
  while (true) {
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    // A trailing "." component names the directory before it.
    if (path.size() >= 2 && path.substr(path.size() - 2) == "/.") {
      // Only the dot goes, so the next pass strips the slash: "a/b/." becomes "a/b/", then "a/b",
      // and the result is "b".
      path.remove_suffix(1);
      continue;
    }
    break;
  }
  const size_t slash = path.rfind('/');
  std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (last.empty() || last == "." || last == "..") return std::nullopt;
  return last;
}

std::optional<std::string_view> path_file_stem(std::string_view path) {
  auto name = path_file_name(path);
  if (!name) return std::nullopt;
  const size_t dot = name->rfind('.');
  // "a.tar.gz" gives "a.tar", while ".ttf" comes back whole.
  if (dot == std::string_view::npos || dot == 0) return name;
  return name->substr(0, dot);
}

std::optional<std::string_view> path_extension(std::string_view path) {
  auto name = path_file_name(path);
  if (!name) return std::nullopt;
  const size_t dot = name->rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  // A name ending in a dot, such as "font.", gives an empty view rather than none.
  return name->substr(dot + 1);
}

}  // namespace vellumdex::font
