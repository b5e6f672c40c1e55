/*
 * Turns a font name into the bytes of a font file on the host. A name is split into candidate
 * families; each is parsed into a canonical family and a style, these give an ordered list of file
 * names, and the search directories are tried until a file reads and parses as a font. The two
 * lookups at the end share one mutex-guarded map keyed by normalized family, where an empty entry
 * records a family that was searched for and not found. The disk search itself runs without the
 * lock and knows nothing of the map.
 */
#include "raster/system_fonts.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <span>

#include "core/ascii_case.h"
#include "core/file_read.h"
#include "core/font_face.h"
#include "core/utf8.h"

namespace vellumdex::raster {
namespace {

std::string_view strip_char(std::string_view s, char c) {
  while (!s.empty() && s.front() == c) s.remove_prefix(1);
  while (!s.empty() && s.back() == c) s.remove_suffix(1);
  return s;
}

// The search resumes after the inserted text, so a replacement that contains `from` ("bold
// oblique" and the like) is not scanned again. `from` must not be empty: an empty match would be
// found at each position without end.
void replace_all(std::string& s, std::string_view from, std::string_view to) {
  size_t pos = 0;
  while ((pos = s.find(from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    pos += to.size();
  }
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Splits at Unicode white space and the given ASCII separators; empty pieces are skipped.
std::vector<std::string> split_tokens(std::string_view s, std::string_view separators) {
  std::vector<std::string> out;
  std::string cur;
  size_t i = 0;
  while (i < s.size()) {
    const size_t start = i;
    const char32_t c = utf8::decode_next(s, i);
    // The check for ASCII comes before the cast because narrowing a larger code point could fake a
    // separator: U+012D cut to one byte is 0x2D, the hyphen.
    if (utf8::is_white_space(c) || (c < 0x80 && separators.find(static_cast<char>(c)) != std::string_view::npos)) {
      if (!cur.empty()) out.push_back(std::move(cur));
      // A moved-from string has an unspecified value, so it is cleared before the next token
      // starts.
      cur.clear();
    } else {
      cur.append(s.substr(start, i - start));
    }
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

// Joins the tokens so that spacing, hyphens and underscores no longer matter: "times new-roman"
// and "times_new_roman" both give "timesnewroman". Case is kept, so callers pass lower-case text
// to match the tables below.
std::string compact_key(std::string_view family) {
  std::string out;
  for (const auto& t : split_tokens(family, "-_")) out += t;
  return out;
}

// Maps known spellings to the family names used by family_rows(). Prefixes are tried first, so
// "noto sans cjk jp" becomes the key "notosanscjkjp" and gives "noto sans"; other keys must match
// in full.
std::string canonical_family(const std::string& family) {
  const std::string key = compact_key(family);
  struct Prefix {
    std::string_view prefix, family;
  };
  static constexpr Prefix kPrefixes[] = {
      {"helveticaworld", "helvetica"}, {"helveticaltstd", "helvetica"}, {"helveticaneueltstd", "helvetica"},
      {"newcenturyschlbk", "century schoolbook"}, {"mercurytext", "times"}, {"decimal", "arial"},
      {"notosanscjk", "noto sans"},
  };
  for (const auto& p : kPrefixes)
    if (key.starts_with(p.prefix)) return std::string(p.family);
  struct Exact {
    std::string_view key, family;
  };
  static constexpr Exact kExact[] = {
      {"arial", "arial"}, {"arialmt", "arial"}, {"times", "times"}, {"timesroman", "times"},
      {"timesnewroman", "times"}, {"timesnewromanpsmt", "times"}, {"courier", "courier"},
      {"couriernew", "courier"}, {"couriernewpsmt", "courier"}, {"helvetica", "helvetica"},
      {"helveticaneue", "helvetica"}, {"segoeui", "segoe ui"}, {"notosans", "noto sans"},
      {"systemui", "system-ui"}, {"sansserif", "sans-serif"}, {"uisansserif", "ui-sans-serif"},
      {"uimonospace", "ui-monospace"}, {"liberationsans", "liberation sans"},
      {"liberationmono", "liberation mono"}, {"liberationserif", "liberation serif"},
  };
  for (const auto& e : kExact)
    if (key == e.key) return std::string(e.family);
  // An unknown family goes back as it came, not as its key: rows such as "century schoolbook" are
  // compared with their spaces in place.
  return family;
}

// Families that share the same files. The index into `lists` is the numeric value of
// SystemFontStyle, so the two orders must change together. The views point at string literals and
// need no owner.
struct FamilyRow {
  std::vector<std::string_view> families;
  std::vector<std::string_view> lists[4];  // regular, bold, italic, bold italic
};

// Built once, on first use. Within a list the names stand in order of preference, and a family
// should appear in one row only, since the lookup stops at the first row that holds it.
const std::vector<FamilyRow>& family_rows() {
  static const std::vector<FamilyRow> rows = {
      {{"system-ui", "sans-serif", "ui-sans-serif"},
       {{"segoeui.ttf", "arial.ttf", "NotoSans-Regular.ttf", "LiberationSans-Regular.ttf"},
        {"segoeuib.ttf", "arialbd.ttf", "NotoSans-Bold.ttf", "LiberationSans-Bold.ttf"},
        {"segoeuii.ttf", "ariali.ttf", "NotoSans-Italic.ttf", "LiberationSans-Italic.ttf"},
        {"segoeuiz.ttf", "arialbi.ttf", "NotoSans-BoldItalic.ttf", "LiberationSans-BoldItalic.ttf"}}},
      {{"monospace", "ui-monospace"},
       {{"consola.ttf", "cour.ttf", "LiberationMono-Regular.ttf"},
        {"consolab.ttf", "courbd.ttf", "LiberationMono-Bold.ttf"},
        {"consolai.ttf", "couri.ttf", "LiberationMono-Italic.ttf"},
        {"consolaz.ttf", "courbi.ttf", "LiberationMono-BoldItalic.ttf"}}},
      {{"serif", "times"},
       {{"times.ttf", "timesnewroman.ttf", "LiberationSerif-Regular.ttf"},
        {"timesbd.ttf", "timesnewromanbold.ttf", "LiberationSerif-Bold.ttf"},
        {"timesi.ttf", "timesnewromanitalic.ttf", "LiberationSerif-Italic.ttf"},
        {"timesbi.ttf", "timesnewromanbolditalic.ttf", "LiberationSerif-BoldItalic.ttf"}}},
      {{"segoe ui"}, {{"segoeui.ttf"}, {"segoeuib.ttf"}, {"segoeuii.ttf"}, {"segoeuiz.ttf"}}},
      {{"roboto"},
       {{"Roboto-Regular.ttf", "arial.ttf"},
        {"Roboto-Bold.ttf", "arialbd.ttf", "arial.ttf"},
        {"Roboto-Italic.ttf", "ariali.ttf", "arial.ttf"},
        {"Roboto-BoldItalic.ttf", "arialbi.ttf", "arial.ttf"}}},
      {{"arial", "helvetica"},
       {{"arial.ttf", "LiberationSans-Regular.ttf"},
        {"arialbd.ttf", "LiberationSans-Bold.ttf", "arial.ttf"},
        {"ariali.ttf", "LiberationSans-Italic.ttf", "arial.ttf"},
        {"arialbi.ttf", "LiberationSans-BoldItalic.ttf", "arial.ttf"}}},
      {{"arial narrow"},
       {{"arialn.ttf", "arial.ttf", "LiberationSans-Regular.ttf"},
        {"arialnb.ttf", "arialbd.ttf", "arialn.ttf", "LiberationSans-Bold.ttf"},
        {"arialni.ttf", "ariali.ttf", "arialn.ttf", "LiberationSans-Italic.ttf"},
        {"arialnbi.ttf", "arialbi.ttf", "arialnb.ttf", "LiberationSans-BoldItalic.ttf"}}},
      {{"century schoolbook", "new century schoolbook"},
       {{"SCHLBK.TTF", "times.ttf", "LiberationSerif-Regular.ttf"},
        {"SCHLBKB.TTF", "timesbd.ttf", "LiberationSerif-Bold.ttf"},
        {"SCHLBKI.TTF", "timesi.ttf", "LiberationSerif-Italic.ttf"},
        {"SCHLBKBI.TTF", "timesbi.ttf", "LiberationSerif-BoldItalic.ttf"}}},
      {{"courier"},
       {{"cour.ttf", "consola.ttf", "LiberationMono-Regular.ttf"},
        {"courbd.ttf", "consolab.ttf", "LiberationMono-Bold.ttf"},
        {"couri.ttf", "consolai.ttf", "LiberationMono-Italic.ttf"},
        {"courbi.ttf", "consolaz.ttf", "LiberationMono-BoldItalic.ttf"}}},
      {{"noto sans"},
       {{"NotoSans-Regular.ttf", "arial.ttf"},
        {"NotoSans-Bold.ttf", "arialbd.ttf", "arial.ttf"},
        {"NotoSans-Italic.ttf", "ariali.ttf", "arial.ttf"},
        {"NotoSans-BoldItalic.ttf", "arialbi.ttf", "arial.ttf"}}},
      {{"liberation sans"},
       {{"LiberationSans-Regular.ttf", "arial.ttf"},
        {"LiberationSans-Bold.ttf", "arialbd.ttf", "arial.ttf"},
        {"LiberationSans-Italic.ttf", "ariali.ttf", "arial.ttf"},
        {"LiberationSans-BoldItalic.ttf", "arialbi.ttf", "arial.ttf"}}},
      {{"liberation serif"},
       {{"LiberationSerif-Regular.ttf", "times.ttf"},
        {"LiberationSerif-Bold.ttf", "timesbd.ttf", "times.ttf"},
        {"LiberationSerif-Italic.ttf", "timesi.ttf", "times.ttf"},
        {"LiberationSerif-BoldItalic.ttf", "timesbi.ttf", "times.ttf"}}},
      {{"liberation mono"},
       {{"LiberationMono-Regular.ttf", "consola.ttf"},
        {"LiberationMono-Bold.ttf", "consolab.ttf", "consola.ttf"},
        {"LiberationMono-Italic.ttf", "consolai.ttf", "consola.ttf"},
        {"LiberationMono-BoldItalic.ttf", "consolaz.ttf", "consola.ttf"}}},
  };
  return rows;
}

// A name is used only directly inside a directory: nothing that could name a parent, a subdirectory or cut
// the name short.
bool safe_file_name(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos && name.find("..") == std::string_view::npos;
}

// Unset and not valid UTF-8 both give none, while a variable set to nothing gives an empty string.
// The value is copied because a later change to the environment may invalidate the pointer from
// getenv.
std::optional<std::string> env_text(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  std::string s(v);
  if (!utf8::is_valid(s)) return std::nullopt;
  return s;
}

// Outcomes by normalized family. A missing key means not searched yet; a key with no value means
// searched and not found. `mutex` guards `entries` and is held for map access, not for disk work.
struct SystemFontCache {
  std::mutex mutex;
  std::map<std::string, std::optional<SystemFontCacheEntry>, std::less<>> entries;
};

SystemFontCache& system_font_cache() {
  static SystemFontCache* cache = new SystemFontCache();  // never destroyed: text may draw during exit
  return *cache;
}

}  // namespace

std::string normalize_font_family(std::string_view text) {
  std::string_view s = utf8::trim_white_space(text);
  s = strip_char(s, '"');
  s = strip_char(s, '\'');
  return ascii_case::lower(s);
}

std::vector<std::string> font_family_candidates(std::string_view name) {
  std::vector<std::string> out;
  size_t start = 0;
  // The `<=` lets the piece after a trailing comma be visited as an empty one, which is dropped;
  // the last step then moves `start` past the size and ends the loop.
  while (start <= name.size()) {
    size_t comma = name.find(',', start);
    if (comma == std::string_view::npos) comma = name.size();
    std::string_view piece = utf8::trim_white_space(name.substr(start, comma - start));
    piece = strip_char(piece, '"');
    piece = strip_char(piece, '\'');
    piece = utf8::trim_white_space(piece);
    if (!piece.empty()) out.emplace_back(piece);
    start = comma + 1;
  }
  // Reached when no piece had any text, as for an empty name. The entry may itself be empty, so
  // the lookups skip candidates whose key is empty.
  if (out.empty()) out.emplace_back(utf8::trim_white_space(name));
  bool has_sans = false;
  for (const auto& c : out) has_sans = has_sans || normalize_font_family(c) == "sans-serif";
  if (!has_sans) out.emplace_back("sans-serif");
  return out;
}

// Separates style words from family words. For "ABCDEF+Arial-BoldItalic": lower-cased, the tag
// goes, "bolditalic" is split in two, the tokens are "arial", "bold" and "italic", and the result
// is family "arial" with style BoldItalic.
SystemFontRequest parse_system_font_request(std::string_view family_text) {
  std::string text = normalize_font_family(family_text);
  for (char& c : text)
    if (c == '_') c = ' ';
  const size_t plus = text.find('+');
  // Fonts embedded in a PDF as a subset are named with six letters and a plus sign in front. The
  // text is lower case by now, so letters of either case count; the tag and its plus are seven
  // characters.
  if (plus == 6) {
    bool tag = true;
    for (size_t i = 0; i < 6; ++i) tag = tag && is_ascii_letter(text[i]);
    if (tag) text.erase(0, 7);
  }
  // These run before the split because the tests below compare whole tokens. Joined styles are
  // taken apart, and "semi-bold" is closed up so that "semi" does not stay behind as a family
  // word.
  replace_all(text, "boldoblique", "bold oblique");
  replace_all(text, "bolditalic", "bold italic");
  replace_all(text, "semi-bold", "semibold");
  replace_all(text, "demi-bold", "demibold");

  bool bold = false, italic = false, condensed = false;
  std::vector<std::string> family_words;
  for (const auto& t : split_tokens(text, "-_")) {
    bool style = false;
    if (t == "bd" || t == "blk" || t == "bold" || t == "black" || t == "semibold" || t == "demibold" ||
        t.find("blk") != std::string::npos || t.find("black") != std::string::npos) {
      bold = style = true;
    }
    if (t == "it" || t == "italic" || t == "oblique") italic = style = true;
    if (t == "bi") italic = bold = style = true;
    if (t == "cn" || t == "narrow") condensed = style = true;
    if (t == "condensed") {
      condensed = true;
      continue;
    }
    if (t.ends_with("cn") || t.find("condensed") != std::string::npos) condensed = style = true;
    // Words that name the plain face or a foundry suffix set no style and are dropped, so "times
    // roman" becomes "times". Only whole tokens count: "schoolbook" stays.
    if (t == "mt" || t == "book" || t == "psmt" || t == "roman" || t == "normal" || t == "medium" ||
        t == "regular")
      continue;
    if (!style) family_words.push_back(t);
  }
  std::string family;
  // A name made of style words alone, such as "Bold", keeps its whole text as the family, so there
  // is still something to look up; the style found is kept too.
  if (family_words.empty()) {
    family = text;
  } else {
    for (size_t i = 0; i < family_words.size(); ++i) {
      if (i) family += ' ';
      family += family_words[i];
    }
  }
  family = canonical_family(normalize_font_family(family));
  // Only these two families have a narrow counterpart in the table: "Helvetica Condensed" asks for
  // "arial narrow". For other families the condensed flag changes nothing.
  if (condensed && (family == "arial" || family == "helvetica")) family = "arial narrow";
  SystemFontRequest out;
  out.family = std::move(family);
  // Relies on the enum values: bold adds 1 and italic adds 2, so both together give 3, BoldItalic.
  out.style = static_cast<SystemFontStyle>(2 * int{italic} + int{bold});
  return out;
}

// A family in the table takes its names from its row; any other has names built from the family
// itself. An empty result means there is nothing to search for.
std::vector<std::string> system_font_file_names(const SystemFontRequest& request) {
  std::vector<std::string> out;
  // Keeps the first place of a repeated name, ignoring case, since the lists overlap on purpose as
  // fallbacks.
  auto add = [&out](std::string_view name) {
    if (!safe_file_name(name)) return;
    for (const auto& n : out)
      if (ascii_case::equal_ignoring_case(n, name)) return;
    out.emplace_back(name);
  };
  const int style = static_cast<int>(request.style);
  for (const auto& row : family_rows()) {
    bool match = false;
    for (auto f : row.families) match = match || f == request.family;
    if (!match) continue;
    // For each requested style, the order in which the row's lists are used, the exact style
    // first. Bold "arial" gives arialbd.ttf, LiberationSans-Bold.ttf, arial.ttf, then
    // LiberationSans-Regular.ttf (arial.ttf is already there), then the bold italic and the italic
    // files.
    static constexpr int kOrder[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {2, 0, 3, 1}, {3, 1, 2, 0}};
    for (int list : kOrder[style])
      for (auto name : row.lists[list]) add(name);
    return out;
  }
  // Bold "open sans" has no row and gives "opensansBold.ttf", "opensans-Bold.ttf" and
  // "opensans.ttf"; the plain file comes last, so a family without the styled file can still be
  // found.
  std::string stem;
  for (char c : request.family)
    if (c != ' ') stem += c;
  if (stem.empty()) return out;
  switch (request.style) {
    case SystemFontStyle::Regular:
      add(stem + ".ttf");
      break;
    case SystemFontStyle::Bold:
      for (auto suffix : {"Bold.ttf", "-Bold.ttf", ".ttf"}) add(stem + suffix);
      break;
    case SystemFontStyle::Italic:
      for (auto suffix : {"Italic.ttf", "-Italic.ttf", ".ttf"}) add(stem + suffix);
      break;
    case SystemFontStyle::BoldItalic:
      for (auto suffix : {"BoldItalic.ttf", "-BoldItalic.ttf", "BoldOblique.ttf", "-BoldOblique.ttf", ".ttf"})
        add(stem + suffix);
      break;
  }
  return out;
}

// Reads the environment on each call and does not check that the directories exist; one that is
// missing simply yields no files later.
std::vector<std::filesystem::path> system_font_directories() {
  std::vector<std::filesystem::path> dirs{"/usr/share/fonts", "/usr/local/share/fonts"};
  if (auto home = env_text("HOME")) dirs.push_back(std::filesystem::path(*home) / ".fonts");
  if (auto extra = env_text("VELLUMDEX_FONT_DIR")) {
    size_t start = 0;
    while (start <= extra->size()) {
      size_t colon = extra->find(':', start);
      if (colon == std::string::npos) colon = extra->size();
      // Empty entries are skipped, so "a::b" gives "a" and "b".
      if (colon > start) dirs.emplace_back(extra->substr(start, colon - start));
      start = colon + 1;
    }
  }
  return dirs;
}

namespace {

// Font packages keep their files in subdirectories (truetype/liberation, opentype/noto, ...), so a base directory is
// searched first itself, then its subdirectories in name order, depth first. Both caps keep a huge or looping tree
// from stalling a render; links to directories are not followed.
constexpr int kMaxFontSubdirectoryDepth = 4;
// Counts all directories of one search together, the base ones included, so what one base uses is
// no longer there for those after it.
constexpr size_t kMaxFontSearchDirectories = 512;

// Called with depth 1 for a base directory, it lists folders down to four levels below that base.
// Each folder is added before its own subfolders.
void append_font_subdirectories(const std::filesystem::path& dir, int depth, std::vector<std::filesystem::path>& out) {
  if (depth > kMaxFontSubdirectoryDepth) return;
  std::vector<std::filesystem::path> subdirs;
  std::error_code ec;
  // The error_code forms do not throw on a file system error: a missing or unreadable directory
  // ends the loop, and the folders gathered so far are still used.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    // Kept apart from `ec`, so an entry whose type cannot be read is passed over without ending
    // the whole listing.
    std::error_code kind_ec;
    if (it->is_directory(kind_ec) && !it->is_symlink(kind_ec)) subdirs.push_back(it->path());
  }
  // Directory iteration has no specified order; sorting makes the same tree give the same font
  // each time.
  std::sort(subdirs.begin(), subdirs.end());
  for (const auto& sub : subdirs) {
    if (out.size() >= kMaxFontSearchDirectories) return;
    out.push_back(sub);
    append_font_subdirectories(sub, depth + 1, out);
  }
}

std::vector<std::filesystem::path> font_search_directories() {
  std::vector<std::filesystem::path> out;
  for (const auto& base : system_font_directories()) {
    if (out.size() >= kMaxFontSearchDirectories) break;
    out.push_back(base);
    append_font_subdirectories(base, 1, out);
  }
  return out;
}

}  // namespace

std::optional<SystemFontCacheEntry> load_system_font_from_candidates(std::string_view family) {
  const std::vector<std::string> names = system_font_file_names(parse_system_font_request(family));
  // Leaves before the directory walk, which touches the disk on every call.
  if (names.empty()) return std::nullopt;
  // Directories are the outer loop, so place beats preference: for "arial", a
  // LiberationSans-Regular.ttf under /usr/share/fonts wins over an arial.ttf in $HOME/.fonts.
  for (const auto& dir : font_search_directories()) {
    for (const auto& name : names) {
      const std::filesystem::path path = dir / name;
      std::string bytes, error;
      if (!file_read::read_regular_file(path.string(), bytes, error, kMaxSystemFontBytes)) continue;
      auto data = std::make_shared<std::vector<uint8_t>>(bytes.begin(), bytes.end());
      // A file with the right name must also parse as a font; otherwise the search goes on to the
      // next name. The parsed face is dropped, as only the bytes are handed out.
      if (!font::FontFace::parse(std::span<const uint8_t>(*data))) continue;
      return SystemFontCacheEntry{path, names, std::move(data)};
    }
  }
  return std::nullopt;
}

SystemFontResolutionTrace build_system_font_resolution_trace(std::string_view family,
                                                             const SystemFontCacheEntry& entry) {
  SystemFontResolutionTrace t;
  t.matched_family = std::string(family);
  // A path may hold bytes that are not UTF-8, so it is sanitized for the text fields. The file
  // name is used only when it is valid as it stands, else the sanitized whole path takes its
  // place.
  t.resolved_path = utf8::sanitize(entry.path.string());
  const std::string last = entry.path.filename().string();
  t.resolved_file_name = !last.empty() && utf8::is_valid(last) ? last : utf8::sanitize(entry.path.string());
  t.candidate_file_names = entry.candidate_file_names;
  return t;
}

// Tries the candidates in order and returns the first with bytes, or null when even "sans-serif"
// finds nothing. The lock is released during the load, so two threads may load the same family at
// once; the later store replaces the earlier one, and bytes already handed out live on through
// their shared pointer.
SharedFontBytes resolve_system_font_bytes(std::string_view font_name) {
  SystemFontCache& cache = system_font_cache();
  for (const auto& candidate : font_family_candidates(font_name)) {
    const std::string key = normalize_font_family(candidate);
    if (key.empty()) continue;
    {
      std::lock_guard lock(cache.mutex);
      auto it = cache.entries.find(key);
      if (it != cache.entries.end()) {
        if (it->second) return it->second->bytes;
        // A recorded miss moves on to the next candidate without touching the disk.
        continue;
      }
    }
    auto loaded = load_system_font_from_candidates(candidate);
    // Taken before `loaded` is moved into the map below, which also stores the empty result of a
    // miss.
    SharedFontBytes bytes = loaded ? loaded->bytes : nullptr;
    {
      std::lock_guard lock(cache.mutex);
      cache.entries[key] = std::move(loaded);
    }
    if (bytes) return bytes;
  }
  return nullptr;
}

// Shares the map with resolve_system_font_bytes, so a font found here serves later drawing, even
// where a miss was recorded before. A search that fails here stores nothing.
std::optional<SystemFontResolutionTrace> inspect_system_font_resolution(std::string_view font_name) {
  SystemFontCache& cache = system_font_cache();
  for (const auto& candidate : font_family_candidates(font_name)) {
    const std::string key = normalize_font_family(candidate);
    if (key.empty()) continue;
    {
      std::lock_guard lock(cache.mutex);
      auto it = cache.entries.find(key);
      // The trace is built under the lock because it reads the entry inside the map, which another
      // thread could replace.
      if (it != cache.entries.end() && it->second) return build_system_font_resolution_trace(candidate, *it->second);
    }
    auto loaded = load_system_font_from_candidates(candidate);
    if (!loaded) continue;
    // Built before the entry is moved into the map.
    auto trace = build_system_font_resolution_trace(candidate, *loaded);
    {
      std::lock_guard lock(cache.mutex);
      cache.entries[key] = std::move(loaded);
    }
    return trace;
  }
  return std::nullopt;
}

}  // namespace vellumdex::raster
