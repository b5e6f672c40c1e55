#pragma once
// Whole files the engine writes for a caller: artifacts, and rendered pages as numbered PNG files.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace vellumdex::engine {

// Writes the file whole, creating its parent directories, through a temporary file beside it that replaces it
// only once every byte is written (a link is written through). A path holding a NUL is refused.
Result<void> write_whole_file(const std::filesystem::path& path, std::string_view bytes);

// Why `stem` cannot name page files, or nothing. A stem is a plain name inside the output directory: one holding a
// path separator ("/" or "\\"), being ".." or an absolute path would write elsewhere, so it is refused.
std::optional<std::string> page_file_stem_problem(std::string_view stem);

// A directory or stem holding a NUL is refused, and so is a stem that is not a plain name (an invalid-input error
// naming `stem`): they make every page file's name, so the callers check them before rendering anything.
Result<void> refuse_nul_in_page_files(const std::filesystem::path& dir, std::string_view stem);

// The pages written as "{stem}_page{n}.png" (n from 1; a blank stem is "render") into the directory, created with
// its parents. Returns the paths in page order; stops at the first failure.
Result<std::vector<std::filesystem::path>> write_page_files(const std::vector<std::string>& pages,
                                                            const std::filesystem::path& dir,
                                                            std::string_view stem);

}  // namespace vellumdex::engine
