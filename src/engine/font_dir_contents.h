#pragma once
// What a folder named in font_dirs holds, as the registry reads it: font files of its own (.ttf, .otf), and what
// it does not read (its subfolders, font collections). Read before the fonts are registered so that a folder that
// would register nothing, or leaves fonts out, is said in the option's terms.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace vellumdex::engine {

struct FontDirContents {
  size_t font_files = 0;                 // .ttf and .otf files directly inside
  std::vector<std::string> subfolders;   // names, sorted
  std::vector<std::string> collections;  // .ttc and .otc file names, sorted
};

FontDirContents read_font_dir_contents(const std::filesystem::path& dir);

// The folder below `dir` that a refusal of a folder of font folders offers instead: of those holding a .ttf or
// .otf file of its own that draws letters (A to Z and a to z) and no folders of fonts below it, so that naming it
// registers them in one step, the one whose font draws most of Latin-1, Latin Extended, Greek and Cyrillic (the
// first, breadth first and subfolders in name order, among equals); else the same among folders holding such a
// file (an icon font's folder is passed over); else the first holding any font file. Empty when none does within
// a few levels; a few dozen font files are read at most.
std::filesystem::path first_subfolder_with_fonts(const std::filesystem::path& dir);

// The subfolders of a folder that hold fonts.
struct FontSubfolders {
  std::vector<std::string> names;  // sorted
  bool all_read = true;            // false when the walk stopped at its bound: there may be more
};

// The subfolders of `dir` that hold a .ttf or .otf file, in them or a few levels below: fonts that naming `dir`
// leaves out, as its subfolders are not read. The walk reads a few thousand folders at most.
FontSubfolders subfolders_holding_fonts(const std::filesystem::path& dir);

}  // namespace vellumdex::engine
