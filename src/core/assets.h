#pragma once
// Asset bundles: named style sheets, fonts, images, SVG drawings and PDFs that a caller hands to the engine in
// place of files, with the keys under which an asset and an image reference meet and the guesses of MIME type
// and content kind from a name and its bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumdex::assets {

enum class AssetKind : uint8_t { Css, Font, Image, Pdf, Svg, Other };

// "css", "font", "image", "pdf", "svg", "other".
const char* asset_kind_name(AssetKind kind);
// The kind whose name equals the text after trimming white space and lower-casing ASCII; none otherwise.
std::optional<AssetKind> asset_kind_from_str(std::string_view text);

struct Asset {
  std::string name;                   // the main lookup key
  std::string data;                   // the bytes
  std::optional<std::string> source;  // the file path or URL the bytes came from: more keys, and the MIME guess
  bool trusted = false;               // carried for the caller; resolution does not read it
  AssetKind kind = AssetKind::Other;
  bool operator==(const Asset&) const = default;
};

// Ordered: style sheets join, fonts register and image references match in this order.
struct AssetBundle {
  std::vector<Asset> assets;

  // The Css assets' texts (invalid UTF-8 replaced), joined by two line feeds; a separator only after text.
  std::string css_text() const;
};

// Trimmed, backslashes turned into slashes, ASCII lower-cased.
std::string normalize_lookup_key(std::string_view text);
// The keys of a name or reference: its own key, and that of its path's last component (for a file URI: of the
// path and of its last component); sorted bytewise without duplicates; empty for a blank text.
std::vector<std::string> lookup_keys(std::string_view text);
// The absolute local path that a "file:" URL (its scheme in any case) names (fragment and query cut off,
// percent-decoded): "file:///a.png", "file://localhost/a.png", "file:/a.png" and "file:a.png" all name /a.png; none
// for anything else. Any other host part is not recognised: it becomes the first directory.
std::optional<std::string> file_uri_to_path_buf(std::string_view text);
// Whether a path names a font file the registry accepts (extension ttf or otf, any case).
bool is_supported_font_path(std::string_view path);
// The image MIME type that a name or path ends in (fragment and query ignored); none when it names no image type.
std::optional<std::string> infer_image_mime_from_label(std::string_view label);

// What a resolved image source holds.
inline constexpr std::string_view kContentSvg = "svg";
inline constexpr std::string_view kContentRaster = "raster_image";
inline constexpr std::string_view kContentUnknown = "unknown";

// "svg" by MIME type (in any case), by a ".svg" label or by bytes that open with "<svg"; "raster_image" for PNG
// and JPEG signatures; "unknown" otherwise.
std::string_view content_kind_for(const std::optional<std::string>& mime, std::string_view label,
                                  std::string_view bytes);

}  // namespace vellumdex::assets
