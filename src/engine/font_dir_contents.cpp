#include "engine/font_dir_contents.h"

#include <algorithm>
#include <deque>
#include <span>
#include <utility>

#include "core/file_read.h"
#include "core/font_face.h"
#include "core/utf8.h"

namespace vellumdex::engine {

namespace {

// How far a refused folder is searched for one to offer: /usr/share/fonts holds its fonts two levels down
// (truetype/dejavu); the cap on folders keeps a huge tree from being walked at engine build.
constexpr size_t kOfferDepth = 4;
constexpr size_t kOfferFolders = 512;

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

// Walks the folders below `dir` breadth first, subfolders in name order, within the offer's depth and folder caps,
// until `visit` (given a folder holding font files of its own) says to stop.
template <typename Visit>
void walk_font_folders(const std::filesystem::path& dir, Visit visit) {
  std::deque<std::pair<std::filesystem::path, size_t>> queue{{dir, 0}};
  size_t visited = 0;
  while (!queue.empty() && visited < kOfferFolders) {
    auto [folder, depth] = std::move(queue.front());
    queue.pop_front();
    ++visited;
    const FontDirContents contents = read_font_dir_contents(folder);
    if (depth > 0 && contents.font_files > 0 && !visit(folder)) return;
    if (depth + 1 > kOfferDepth) continue;
    for (const std::string& name : contents.subfolders) queue.emplace_back(folder / name, depth + 1);
  }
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
  std::filesystem::path first, letters;
  size_t budget = kOfferFontsRead;
  walk_font_folders(dir, [&](const std::filesystem::path& folder) {
    if (first.empty()) first = folder;
    if (holds_letter_font(folder, budget)) letters = folder;
    return letters.empty() && budget > 0;
  });
  return letters.empty() ? first : letters;
}

std::vector<std::string> subfolders_holding_fonts(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  walk_font_folders(dir, [&](const std::filesystem::path& folder) {
    // The subfolder of `dir` the folder lies in.
    const std::string name = utf8::sanitize(folder.lexically_relative(dir).begin()->native());
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    return true;
  });
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace vellumdex::engine
