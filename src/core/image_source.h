#pragma once
// Image-source resolution: an image reference (a data URI, a bundle asset's name, a "file://" URI or a local
// path) becomes bytes by the first route that answers, and every outcome, a failed one included, is recorded
// in a trace of how it went. Nothing is cached: each call resolves from scratch.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/assets.h"

namespace vellumdex::assets {

// Route names of the trace's `resolved_via`.
inline constexpr std::string_view kViaEmpty = "empty";
inline constexpr std::string_view kViaDataUri = "data_uri";
inline constexpr std::string_view kViaBundle = "bundle";
inline constexpr std::string_view kViaFileUri = "file_uri";
inline constexpr std::string_view kViaLocalPath = "local_path";

// Render modes of the trace.
inline constexpr std::string_view kRenderVectorSvg = "vector_svg";
inline constexpr std::string_view kRenderRaster = "raster_image";
inline constexpr std::string_view kRenderUnsupported = "unsupported";
inline constexpr std::string_view kRenderUnresolved = "unresolved";

inline constexpr std::string_view kEmptySourceError = "image source is empty";
// Why a data: URL gives no bytes, worded as the reason an image is left out.
inline constexpr std::string_view kDataUriNotBase64Error =
    "its data: URL says base64 but its payload is not base64 (the standard alphabet, padded with = to a multiple of "
    "four characters)";
inline constexpr std::string_view kDataUriWithoutCommaError = "its data: URL has no comma before its payload";

struct AssetResolutionTrace {
  std::string source_uri;  // the trimmed source in display form
  std::string resolved_via;
  std::string content_kind;
  std::string render_mode;
  std::optional<std::string> normalized_uri;
  std::optional<std::string> mime;
  std::optional<std::string> asset_name;  // bundle route only
  std::optional<std::string> error;       // none on success
  bool resolved = false;
  bool operator==(const AssetResolutionTrace&) const = default;
};

struct ResolvedAsset {
  AssetResolutionTrace trace;
  std::string bytes;  // empty when unresolved
};

struct DataUriBytes {
  std::string media_type;  // "application/octet-stream" when the header names none
  std::string bytes;
};

// A bundle may be absent: the bundle route is then skipped.
ResolvedAsset resolve_image_asset(const AssetBundle* bundle, std::string_view source);
// A source the renderers can load: a data URI (bundle bytes re-encoded in base64) or a file path.
std::optional<std::string> renderable_image_source(const AssetBundle* bundle, std::string_view source);
// The SVG text of a source whose content is SVG (leading byte-order marks removed); none otherwise. An SVG whose
// bytes are not UTF-8 gives none too, with *not_utf8 set when given.
std::optional<std::string> load_svg_xml_from_image_source(const AssetBundle* bundle, std::string_view source,
                                                          bool* not_utf8 = nullptr);
// The pixel size of a raster source; none when it is no readable PNG or JPEG, has a zero dimension or more
// pixels than image_pixels::kMaxImagePixels.
std::optional<std::pair<uint32_t, uint32_t>> raster_image_intrinsic_dimensions(const AssetBundle* bundle,
                                                                               std::string_view source);
// Why the engine cannot draw the image a source names: the source cannot be read (an http(s) URL is never
// fetched here), its encoding is not one the engine decodes (a GIF, WebP or BMP), its header is unreadable, or it
// has more pixels than image_pixels::kMaxImagePixels. An SVG drawing can be drawn where `svg_drawn` (not as a
// background image). None when it can be drawn. Reads a file's head only.
std::optional<std::string> image_source_problem(const AssetBundle* bundle, std::string_view source, bool svg_drawn);
// Whether a source that can be read holds no picture at all, in no image encoding the engine knows (a page, a text):
// what a frame shows without a word when it leaves it empty. Reads a file's head only.
bool source_holds_no_picture(const AssetBundle* bundle, std::string_view source);
// A data URI's payload replaced by "<payload>" (one that does not decode too); any other source unchanged.
std::string display_source_uri(std::string_view source);
// The media type and decoded bytes of a data URI; none when it is not one or its base64 does not decode.
std::optional<DataUriBytes> parse_data_uri_bytes(std::string_view source);
// Reads the file at `path` for one of the two file routes ("file_uri", "local_path"). Only regular files are
// read, so a path naming a pipe or a device can neither block nor feed endless bytes.
ResolvedAsset resolve_local_path(std::string_view source, const std::string& path, std::string_view route);

}  // namespace vellumdex::assets
