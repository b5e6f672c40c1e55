#pragma once
// The names a font is known by: the lookup form of a name, the names read from a face's name table and its
// label, and the file-name pieces (stem, extension, last component) those rules use.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/font_face.h"

namespace vellumdex::font {

// The name a face registers under when it has no other.
inline constexpr std::string_view kEmbeddedFontName = "EmbeddedFont";

// Font names longer than this are never looked up: they match no face, standard font or alias and so resolve to
// the fallback. Real family, full and PostScript names stay well under 256 bytes; 1 KiB leaves room for any name
// a person writes while a hostile name of many kilobytes, used by thousands of elements, is not lower-cased and
// hashed again for each of them.
inline constexpr size_t kMaxFontNameBytes = 1024;
inline bool font_name_past_cap(std::string_view name) { return name.size() > kMaxFontNameBytes; }

// The lookup form of a font name: white space (Unicode White_Space) trimmed at both ends, then every leading and
// trailing double quote stripped, then every leading and trailing single quote, then ASCII letters lower-cased.
// Nothing is trimmed again after the quotes, so blanks inside quotes stay. Layout's standard-font checks use it too.
std::string normalize_name(std::string_view name);
// normalize_name written into `out` (its old text replaced), for lookups on the measuring road that should not
// allocate a fresh string per call; returns a view of `out`.
std::string_view normalize_name_into(std::string_view name, std::string& out);

struct FontNames {
  std::string primary;
  // Family, full name, PostScript name and label stem, each when present and not equal to the primary.
  std::vector<std::string> aliases;
  std::optional<std::string> family;     // name id 1 or 16, the first decodable record
  std::optional<std::string> subfamily;  // name id 2 or 17, likewise ("Bold Italic" ...)
};

// The names of a parsed face, from its Unicode-decodable name records (platform 0, or platform 3 encoding 0/1)
// in table order; the label (a path or asset name) adds its file stem. The primary name is the PostScript name,
// else the full name, else the family, else the stem, else "EmbeddedFont".
FontNames font_names(const FontFace& face, std::optional<std::string_view> label);

// The last component of a path-like text ("a/b/c.ttf" gives "c.ttf"); none for "", "/", "." or "..".
std::optional<std::string_view> path_file_name(std::string_view path);
// The file name without its last extension; a leading dot does not start an extension.
std::optional<std::string_view> path_file_stem(std::string_view path);
// The text after the last dot of the file name; none without one (or when the only dot leads the name).
std::optional<std::string_view> path_extension(std::string_view path);

}  // namespace vellumdex::font
