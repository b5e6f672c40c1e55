#include "engine/font_dir_contents.h"

#include <algorithm>

#include "core/quoted_form.h"
#include "core/utf8.h"

namespace vellumdex::engine {

namespace {

// How many names a line lists before "and N more".
constexpr size_t kNamesShown = 3;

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

std::string unread_collections_line(const std::filesystem::path& dir, const FontDirContents& contents) {
  const size_t n = contents.collections.size();
  if (n == 0) return {};
  std::string line = "[vellumdex][fonts] font_dirs: " + text_form::quoted_form(utf8::sanitize(dir.native())) +
                     " holds " + std::to_string(n) + (n == 1 ? " font collection" : " font collections") +
                     " that " + (n == 1 ? "is" : "are") + " not read (";
  for (size_t i = 0; i < n && i < kNamesShown; ++i) {
    if (i > 0) line += ", ";
    line += text_form::quoted_form(contents.collections[i]);
  }
  if (n > kNamesShown) line += " and " + std::to_string(n - kNamesShown) + " more";
  line += "): only .ttf and .otf files are registered; give a .ttf or .otf font through font_dirs or font_files";
  return line;
}

}  // namespace vellumdex::engine
