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
// How many of one folder's font files are read to judge its letters: a family's folder holds its faces side by
// side, and the first few (in name order) tell its coverage without reading them all.
constexpr size_t kOfferFontsReadPerFolder = 4;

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

// The European letters a text font for a document in any of its languages draws: Latin-1 and Latin Extended-A/B,
// Greek and Cyrillic. A folder offered for fonts of letters is the one whose font draws most of them, so that a
// machine with a Japanese or Korean family installed beside DejaVu is still offered the folder of the broad one.
bool is_probe_letter(char32_t c) {
  return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x391 && c <= 0x3C9 && c != 0x3A2) ||
         (c >= 0x410 && c <= 0x44F);
}

// How many of the probe letters the font draws, or -1 when it does not draw A to Z and a to z (an icon or symbol
// font, or one that cannot be read).
int letter_coverage(const std::filesystem::path& file) {
  std::string bytes, error;
  if (!file_read::read_regular_file(file.string(), bytes, error)) return -1;
  const auto face = font::FontFace::parse(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  if (!face) return -1;
  for (char32_t c = U'A'; c <= U'Z'; ++c) {
    if (!font::glyph_index_for_codepoint(*face, c, nullptr) ||
        !font::glyph_index_for_codepoint(*face, c - U'A' + U'a', nullptr)) {
      return -1;
    }
  }
  int drawn = 0;
  for (char32_t c = 0xC0; c <= 0x44F; ++c) {
    if (is_probe_letter(c) && font::glyph_index_for_codepoint(*face, c, nullptr)) ++drawn;
  }
  return drawn;
}

// The best letter coverage among the folder's own font files (-1 when none draws letters); `budget` counts the
// files still to be read.
int folder_letter_coverage(const std::filesystem::path& folder, size_t& budget) {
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
  int best = -1;
  size_t read = 0;
  for (const auto& file : files) {
    if (budget == 0 || read == kOfferFontsReadPerFolder) break;
    --budget;
    ++read;
    best = std::max(best, letter_coverage(file));
  }
  return best;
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
  int letters_coverage = -1, one_step_coverage = -1;
  size_t budget = kOfferFontsRead;
  walk_font_folders(dir, kWalkFolders, [&](const std::filesystem::path& folder, const FontDirContents& contents) {
    if (contents.font_files == 0) return WalkStep::Descend;
    if (first.empty()) first = folder;
    const int coverage = folder_letter_coverage(folder, budget);
    if (coverage < 0) return budget > 0 ? WalkStep::Descend : WalkStep::Stop;
    if (coverage > letters_coverage) {
      letters = folder;
      letters_coverage = coverage;
    }
    // A folder of letters that also holds folders of fonts (a system's truetype folder, where a package put two
    // links) would register those and send its user one step further: one holding none is offered before it.
    bool registers_in_one_step = contents.subfolders.empty();
    if (!registers_in_one_step) {
      const FontSubfolders below = font_subfolders(folder, kBelowCheckFolders);
      registers_in_one_step = below.all_read && below.names.empty();
    }
    if (registers_in_one_step && coverage > one_step_coverage) {
      one_step = folder;
      one_step_coverage = coverage;
    }
    return budget == 0 ? WalkStep::Stop : WalkStep::Descend;
  });
  if (!one_step.empty()) return one_step;
  return letters.empty() ? first : letters;
}

FontSubfolders subfolders_holding_fonts(const std::filesystem::path& dir) {
  return font_subfolders(dir, kWalkFolders);
}

}  // namespace vellumdex::engine
