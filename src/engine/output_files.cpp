/*
 * Writes output bytes to disk, either one file at a given path or a list of rendered pages under
 * numbered names. The page writer builds its paths from a directory and a stem and passes each
 * page to the single-file writer. It does not check the stem again, so refuse_nul_in_page_files
 * has to run first.
 */
#include "engine/output_files.h"

#include <system_error>

#include "core/error.h"
#include "core/path_nul.h"
#include "core/replacing_file.h"
#include "core/utf8.h"

namespace vellumdex::engine {

Result<void> write_whole_file(const std::filesystem::path& path, std::string_view bytes) {
  if (Result<void> named = path_nul::refuse_nul(path.native()); !named) return named;
  std::error_code ec;
  // A bare file name such as "out.pdf" has no parent path, so there is no directory to create.
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return error::VellumDexError::io_error_at(path.parent_path().string(), ec);
  }
  return replace_file_contents(path, bytes);
}

std::optional<std::string> page_file_stem_problem(std::string_view stem) {
  // Tested before the separator search, which would also match "/a" but give the less exact
  // message.
  if (!stem.empty() && stem.front() == '/') return "'stem' must be a file name, not an absolute path";
  if (stem == "..") return "'stem' must be a file name, not '..'";
  if (stem.find_first_of("/\\") != std::string_view::npos) return "'stem' must be a file name without a path separator";
  return std::nullopt;
}

Result<void> refuse_nul_in_page_files(const std::filesystem::path& dir, std::string_view stem) {
  if (Result<void> named = path_nul::refuse_nul(dir.native()); !named) return named;
  if (Result<void> named = path_nul::refuse_nul(stem); !named) return named;
  if (std::optional<std::string> problem = page_file_stem_problem(stem)) {
    return error::VellumDexError::io_error_invalid_input(std::move(*problem));
  }
  return {};
}

Result<std::vector<std::filesystem::path>> write_page_files(const std::vector<std::string>& pages,
                                                            const std::filesystem::path& dir,
                                                            std::string_view stem) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return error::VellumDexError::io_error_at(dir.string(), ec);
  // The trimmed copy serves the blank test alone: "  " becomes "render", while " a " keeps its
  // spaces in the file names.
  const std::string name = utf8::trim_white_space(stem).empty() ? std::string("render") : std::string(stem);
  std::vector<std::filesystem::path> paths;
  for (size_t i = 0; i < pages.size(); ++i) {
    std::filesystem::path path = dir / (name + "_page" + std::to_string(i + 1) + ".png");
    // Pages written before a failure stay on disk, and their paths are not returned.
    if (Result<void> written = write_whole_file(path, pages[i]); !written) return std::move(written).error();
    paths.push_back(std::move(path));
  }
  return paths;
}

}  // namespace vellumdex::engine
