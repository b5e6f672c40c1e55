#pragma once
// What the engine says of the folders and files named in font_dirs when it is built: fonts it does not register
// and why, and what a folder holds that is not read (its subfolders, font collections).
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/font_dir_contents.h"

namespace vellumdex::engine {

// "[vellumdex][fonts] font_dirs: "/x/Broken.otf" is not registered: {reason}", the file as the registry names it.
std::string font_not_registered_line(std::string_view file, std::string_view reason);

// "[vellumdex][fonts] font_dirs: "/x" holds font files, which are registered, and 9 subfolders of fonts, which
// are not read ("a", "b", "c" and 6 more): name each one whose fonts the CSS uses (such as "/x/a")"; empty when the
// folder holds no font files of its own (it is refused then) or no subfolder holds fonts. A search of a tree too
// large to walk whole says "at least N subfolders" and "its M subfolders were not all searched".
std::string unread_subfolders_line(const std::filesystem::path& dir, const FontDirContents& contents);

// "holds 2 font collections that are not read (a.ttc, b.ttc): only .ttf and .otf files are registered; ...";
// empty when the folder holds none.
std::string unread_collections_text(const FontDirContents& contents);

// "[vellumdex][fonts] font_dirs: "/x" holds 2 font collections that are not read (a.ttc, b.ttc): only .ttf and
// .otf files are registered"; empty when the folder holds none.
std::string unread_collections_line(const std::filesystem::path& dir, const FontDirContents& contents);

}  // namespace vellumdex::engine
