#pragma once
// System font fallback: a font name of a text command resolves to a font file installed on the host, by
// candidate families, a style, candidate file names and a fixed list of directories (plus $HOME/.fonts and
// VELLUMDEX_FONT_DIR). Outcomes, misses included, are kept per family for the life of the process.
//
// Each listed directory is searched itself first, then its subdirectories in name order, depth first (font
// packages keep their files in folders such as truetype/liberation); the depth and the number of directories
// searched are capped, and links to directories are not followed.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumdex::raster {

// A system font file is never read past this size: the largest CJK faces are a few tens of MiB, and the cap
// keeps a huge file named like a font from exhausting memory.
inline constexpr uint64_t kMaxSystemFontBytes = uint64_t{128} << 20;

enum class SystemFontStyle : uint8_t { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

struct SystemFontRequest {
  std::string family;  // lower case
  SystemFontStyle style = SystemFontStyle::Regular;
  bool operator==(const SystemFontRequest&) const = default;
};

using SharedFontBytes = std::shared_ptr<const std::vector<uint8_t>>;

struct SystemFontCacheEntry {
  std::filesystem::path path;
  std::vector<std::string> candidate_file_names;
  SharedFontBytes bytes;
};

struct SystemFontResolutionTrace {
  std::string matched_family;
  std::string resolved_path;
  std::string resolved_file_name;
  std::vector<std::string> candidate_file_names;
};

// White space trimmed, leading and trailing double then single quotes removed, ASCII lower-cased.
std::string normalize_font_family(std::string_view text);
// The comma-separated families of a font name (quotes removed, case kept), with "sans-serif" appended unless
// one of them already is it.
std::vector<std::string> font_family_candidates(std::string_view name);
SystemFontRequest parse_system_font_request(std::string_view family);
// The file names searched for one family, in order. Names that could leave the directory ("/", "\", NUL, "..")
// are left out.
std::vector<std::string> system_font_file_names(const SystemFontRequest& request);
// The directories searched, in order: the system ones, $HOME/.fonts, then VELLUMDEX_FONT_DIR's entries.
std::vector<std::filesystem::path> system_font_directories();

// The first readable font file among the candidate names in the directories and their subdirectories
// (directory order first). Never consults or fills the cache.
std::optional<SystemFontCacheEntry> load_system_font_from_candidates(std::string_view family);
SystemFontResolutionTrace build_system_font_resolution_trace(std::string_view family,
                                                             const SystemFontCacheEntry& entry);

// Font bytes for a text command's font name through the process-wide cache.
SharedFontBytes resolve_system_font_bytes(std::string_view font_name);
// Which system font a name resolves to; recorded misses are searched again (and hits stored).
std::optional<SystemFontResolutionTrace> inspect_system_font_resolution(std::string_view font_name);

}  // namespace vellumdex::raster
