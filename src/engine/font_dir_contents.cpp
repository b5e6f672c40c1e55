#include "engine/font_dir_contents.h"

#include <algorithm>
#include <deque>
#include <set>
#include <span>
#include <utility>

#include "core/file_read.h"
#include "core/font_face.h"
#include "core/utf8.h"

namespace vellumdex::engine {

namespace {

// How far a refused folder is searched for one to offer: /usr/share/fonts holds its fonts two levels down
// (truetype/dejavu).
constexpr size_t kOfferDepth = 4;
// How many folders a walk reads: enough for a font tree of a thousand families, few enough that a huge tree is not
// walked whole at engine build (a walk stopped here says so).
constexpr size_t kWalkFolders = 4096;
// How many folders the check that an offered folder holds no fonts below it reads.
constexpr size_t kBelowCheckFolders = 512;

// How many font files a refusal reads in search of a folder of letters: enough for a system's font folders,
// few enough that a tree of large fonts is not read whole to word a message.
constexpr size_t kOfferFontsRead = 64;

std::string lower_extension(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

bool is_font_file_name(const std::filesystem::path& p) {
  const std::string ext = lower_extension(p);
  return ext == ".ttf" || ext == ".otf";
}

// Whether the font's Unicode character map draws the Latin letters: a text font, not an icon or symbol font.
bool draws_letters(const std::filesystem::path& file) {
  std::string bytes, error;
  if (!file_read::read_regular_file(file.string(), bytes, error)) return false;
  const auto face = font::FontFace::parse(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  if (!face) return false;
  for (char32_t c = U'A'; c <= U'Z'; ++c) {
    if (!font::glyph_index_for_codepoint(*face, c, nullptr) ||
        !font::glyph_index_for_codepoint(*face, c - U'A' + U'a', nullptr)) {
      return false;
    }
  }
  return true;
}

// Whether one of the folder's own font files draws letters; `budget` counts the files still to be read.
bool holds_letter_font(const std::filesystem::path& folder, size_t& budget) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    if (is_font_file_name(it->path()) && std::filesystem::is_regular_file(it->path(), type_ec)) {
      files.push_back(it->path());
    }
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    if (budget == 0) return false;
    --budget;
    if (draws_letters(file)) return true;
  }
  return false;
}

enum class WalkStep { Descend, SkipBelow, Stop };

// Walks the folders below `dir` breadth first, subfolders in name order, within the offer's depth and `max_folders`
// folders read, giving `visit` each folder below `dir` with what it holds, until it says to stop. False when the
// walk stopped at `max_folders` with folders left unread.
template <typename Visit>
bool walk_font_folders(const std::filesystem::path& dir, size_t max_folders, Visit visit) {
  std::deque<std::pair<std::filesystem::path, size_t>> queue{{dir, 0}};
  size_t visited = 0;
  while (!queue.empty()) {
    if (visited == max_folders) return false;
    auto [folder, depth] = std::move(queue.front());
    queue.pop_front();
    ++visited;
    const FontDirContents contents = read_font_dir_contents(folder);
    if (depth > 0) {
      const WalkStep step = visit(folder, contents);
      if (step == WalkStep::Stop) return true;
      if (step == WalkStep::SkipBelow) continue;
    }
    if (depth + 1 > kOfferDepth) continue;
    for (const std::string& name : contents.subfolders) queue.emplace_back(folder / name, depth + 1);
  }
  return true;
}

FontSubfolders font_subfolders(const std::filesystem::path& dir, size_t max_folders) {
  std::set<std::string> names;
  const bool whole = walk_font_folders(dir, max_folders, [&](const std::filesystem::path& folder,
                                                             const FontDirContents& contents) {
    // The subfolder of `dir` the folder lies in: once it is known to hold fonts, nothing below it is read.
    std::string name = utf8::sanitize(folder.lexically_relative(dir).begin()->native());
    if (names.count(name) > 0) return WalkStep::SkipBelow;
    if (contents.font_files == 0) return WalkStep::Descend;
    names.insert(std::move(name));
    return WalkStep::SkipBelow;
  });
  return FontSubfolders{std::vector<std::string>(names.begin(), names.end()), whole};
}

}  // namespace

FontDirContents read_font_dir_contents(const std::filesystem::path& dir) {
  FontDirContents out;
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec);
  if (ec) return out;
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code type_ec;
    const std::filesystem::path& p = it->path();
    if (std::filesystem::is_directory(p, type_ec) && !type_ec) {
      out.subfolders.push_back(utf8::sanitize(p.filename().native()));
      continue;
    }
    if (!std::filesystem::is_regular_file(p, type_ec) || type_ec) continue;
    const std::string ext = lower_extension(p);
    if (is_font_file_name(p)) ++out.font_files;
    else if (ext == ".ttc" || ext == ".otc") out.collections.push_back(utf8::sanitize(p.filename().native()));
  }
  std::sort(out.subfolders.begin(), out.subfolders.end());
  std::sort(out.collections.begin(), out.collections.end());
  return out;
}

std::filesystem::path first_subfolder_with_fonts(const std::filesystem::path& dir) {
  std::filesystem::path first, letters, one_step;
  size_t budget = kOfferFontsRead;
  walk_font_folders(dir, kWalkFolders, [&](const std::filesystem::path& folder, const FontDirContents& contents) {
    if (contents.font_files == 0) return WalkStep::Descend;
    if (first.empty()) first = folder;
    if (!holds_letter_font(folder, budget)) return budget > 0 ? WalkStep::Descend : WalkStep::Stop;
    if (letters.empty()) letters = folder;
    // A folder of letters that also holds folders of fonts (a system's truetype folder, where a package put two
    // links) would register those and send its user one step further: one holding none is offered before it.
    if (contents.subfolders.empty()) {
      one_step = folder;
    } else {
      const FontSubfolders below = font_subfolders(folder, kBelowCheckFolders);
      if (below.all_read && below.names.empty()) one_step = folder;
    }
    return !one_step.empty() || budget == 0 ? WalkStep::Stop : WalkStep::Descend;
  });
  if (!one_step.empty()) return one_step;
  return letters.empty() ? first : letters;
}

FontSubfolders subfolders_holding_fonts(const std::filesystem::path& dir) {
  return font_subfolders(dir, kWalkFolders);
}

}  // namespace vellumdex::engine
