#include "engine/messages/font_folder_lines.h"

#include "core/quoted_form.h"
#include "core/utf8.h"
#include "engine/messages/message_area.h"

namespace vellumdex::engine {

namespace {

// How many names a line lists before "and N more".
constexpr size_t kNamesShown = 3;

std::string quoted_path(const std::filesystem::path& p) { return text_form::quoted_form(utf8::sanitize(p.native())); }

}  // namespace

std::string font_not_registered_line(std::string_view file, std::string_view reason) {
  return area_line(MessageArea::Fonts,
                   "font_dirs: " + text_form::quoted_form(file) + " is not registered: " + std::string(reason));
}

std::string unread_subfolders_line(const std::filesystem::path& dir, const FontDirContents& contents) {
  if (contents.font_files == 0 || contents.subfolders.empty()) return {};
  const FontSubfolders found = subfolders_holding_fonts(dir);
  const std::vector<std::string>& names = found.names;
  if (names.empty()) return {};
  const size_t n = names.size();
  // A walk stopped at its bound gives what it found as a least count.
  const bool many = !found.all_read || n > 1;
  std::string line = "font_dirs: " + quoted_path(dir) + " holds " +
                     std::to_string(contents.font_files) + (contents.font_files == 1 ? " font file" : " font files") +
                     ", which " + (contents.font_files == 1 ? "is" : "are") + " registered, and " +
                     (found.all_read ? "" : "at least ") + std::to_string(n) +
                     (many ? " subfolders" : " subfolder") + " of fonts, which " + (many ? "are" : "is") +
                     " not read (";
  for (size_t i = 0; i < n && i < kNamesShown; ++i) {
    if (i > 0) line += ", ";
    line += text_form::quoted_form(names[i]);
  }
  if (n > kNamesShown) line += " and " + std::to_string(n - kNamesShown) + " more";
  if (!found.all_read) {
    line += "; its " + std::to_string(contents.subfolders.size()) + " subfolders were not all searched";
  }
  line += "): name in font_dirs each folder whose fonts the CSS uses";
  if (const std::filesystem::path offered = first_subfolder_with_fonts(dir); !offered.empty()) {
    line += " (such as " + quoted_path(offered) + ")";
  }
  return area_line(MessageArea::Fonts, line);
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
  return area_line(MessageArea::Fonts, "font_dirs: " + quoted_path(dir) + " " + text);
}

}  // namespace vellumdex::engine
