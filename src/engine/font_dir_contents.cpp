#include "engine/font_dir_contents.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "core/quoted_form.h"
#include "core/utf8.h"

namespace vellumdex::engine {

namespace {

// How many names a line lists before "and N more".
constexpr size_t kNamesShown = 3;

// How far a refused folder is searched for one to offer: /usr/share/fonts holds its fonts two levels down
// (truetype/dejavu); the cap on folders keeps a huge tree from being walked at engine build.
constexpr size_t kOfferDepth = 4;
constexpr size_t kOfferFolders = 512;

std::string lower_extension(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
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
    if (ext == ".ttf" || ext == ".otf") ++out.font_files;
    else if (ext == ".ttc" || ext == ".otc") out.collections.push_back(utf8::sanitize(p.filename().native()));
  }
  std::sort(out.subfolders.begin(), out.subfolders.end());
  std::sort(out.collections.begin(), out.collections.end());
  return out;
}

std::filesystem::path first_subfolder_with_fonts(const std::filesystem::path& dir) {
  std::deque<std::pair<std::filesystem::path, size_t>> queue{{dir, 0}};
  size_t visited = 0;
  while (!queue.empty() && visited < kOfferFolders) {
    auto [folder, depth] = std::move(queue.front());
    queue.pop_front();
    ++visited;
    const FontDirContents contents = read_font_dir_contents(folder);
    if (depth > 0 && contents.font_files > 0) return folder;
    if (depth + 1 > kOfferDepth) continue;
    for (const std::string& name : contents.subfolders) queue.emplace_back(folder / name, depth + 1);
  }
  return {};
}

std::string unread_collections_text(const FontDirContents& contents) {
  const size_t n = contents.collections.size();
  if (n == 0) return {};
  std::string text = "holds " + std::to_string(n) + (n == 1 ? " font collection" : " font collections") + " that " +
                     (n == 1 ? "is" : "are") + " not read (";
  for (size_t i = 0; i < n && i < kNamesShown; ++i) {
    if (i > 0) text += ", ";
    text += text_form::quoted_form(contents.collections[i]);
  }
  if (n > kNamesShown) text += " and " + std::to_string(n - kNamesShown) + " more";
  text += "): only .ttf and .otf files are registered; give a .ttf or .otf font through font_dirs or font_files";
  return text;
}

std::string unread_collections_line(const std::filesystem::path& dir, const FontDirContents& contents) {
  const std::string text = unread_collections_text(contents);
  if (text.empty()) return {};
  return "[vellumdex][fonts] font_dirs: " + text_form::quoted_form(utf8::sanitize(dir.native())) + " " + text;
}

}  // namespace vellumdex::engine
