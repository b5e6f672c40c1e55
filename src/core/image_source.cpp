/*
 * Turns an image reference into bytes plus a trace of how it was found, and answers questions
 * about it: what a renderer can load, the drawing's XML, the pixel size, or why it cannot be
 * drawn. A reference is tried as a data: URL, then against the bundle's assets, then as a file:
 * URL or plain path. The public functions share that one resolver, so they agree on which source
 * wins. Most of them ask for a file's head only and read further once the head shows the right
 * kind of content; bundle and data: bytes come whole either way.
 */
#include "core/image_source.h"

#include <algorithm>
#include <vector>

#include "core/ascii_case.h"
#include "core/base64.h"
#include "core/data_uri.h"
#include "core/image_pixel_size.h"
#include "core/source_reads.h"
#include "core/utf8.h"

namespace vellumdex::assets {

namespace {

std::string_view render_mode_for(std::string_view content_kind) {
  if (content_kind == kContentRaster) return kRenderRaster;
  if (content_kind == kContentSvg) return kRenderVectorSvg;
  return kRenderUnsupported;
}

// Sets both fields together so that the render mode always follows from the content kind.
// Unresolved traces bypass this and write their own pair.
void set_content(AssetResolutionTrace& trace, std::string_view content_kind) {
  trace.content_kind = std::string(content_kind);
  trace.render_mode = std::string(render_mode_for(content_kind));
}

// Enough of a file to tell its content by its signature and opening text.
constexpr size_t kSniffBytes = kSourceHeadBytes;

// The keys of a bundle asset: its normalised name and the keys of its source.
std::vector<std::string> asset_keys(const Asset& a) {
  // Sorted and without duplicates, because share_a_key walks two lists in step and would miss
  // matches in an unsorted one.
  std::vector<std::string> keys;
  keys.push_back(normalize_lookup_key(a.name));
  if (a.source) {
    auto more = lookup_keys(*a.source);
    keys.insert(keys.end(), more.begin(), more.end());
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

// The source's label goes first, and the name is the fallback when the source is absent or tells
// nothing.
std::optional<std::string> asset_mime(const Asset& a) {
  if (a.source) {
    if (auto m = infer_image_mime_from_label(*a.source)) return m;
  }
  return infer_image_mime_from_label(a.name);
}

// Images and drawings always; style sheets and fonts never, whatever their names; the other kinds when their
// source or name looks like an image.
bool takes_part(const Asset& a) {
  if (a.kind == AssetKind::Image || a.kind == AssetKind::Svg) return true;
  if (a.kind == AssetKind::Css || a.kind == AssetKind::Font) return false;
  // A source that is present decides alone: if its label does not look like an image the asset is
  // left out, even when its name does.
  if (a.source) return infer_image_mime_from_label(*a.source).has_value();
  return infer_image_mime_from_label(a.name).has_value();
}

// Both lists are sorted.
bool share_a_key(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  size_t i = 0, j = 0;
  // A merge walk: the smaller key cannot occur later in the other list, so it is skipped. For {a,
  // c} and {b, c} it passes a, then b, and meets at c. An empty list shares nothing.
  while (i < a.size() && j < b.size()) {
    if (a[i] == b[j]) return true;
    if (a[i] < b[j]) ++i; else ++j;
  }
  return false;
}

}  // namespace

std::optional<DataUriBytes> parse_data_uri_bytes(std::string_view source) {
  auto decoded = data_uri::decode_data_uri(source, data_uri::Base64Marker::Parameter);
  if (!decoded) return std::nullopt;
  DataUriBytes out;
  // A URL that names no media type is reported as generic bytes, so `media_type` is never empty in
  // a result.
  out.media_type = decoded->media_type.empty() ? "application/octet-stream" : std::move(decoded->media_type);
  out.bytes = std::move(decoded->bytes);
  return out;
}

std::string display_source_uri(std::string_view source) {
  // A payload may be megabytes long, and says nothing to a reader; one that does not decode neither.
  const auto parts = data_uri::split_data_uri(source);
  if (!parts) return std::string(source);
  const std::string media_type = parts->media_type.empty() ? "application/octet-stream" : std::string(parts->media_type);
  // Compared in lower case, so a marker written ";BASE64" counts too. A base64 PNG is shown as
  // data:image/png;base64,<payload>.
  if (ascii_case::lower(parts->header).ends_with(";base64")) return "data:" + media_type + ";base64,<payload>";
  return "data:" + media_type + ",<payload>";
}

namespace {

// `header_only` reads just the first kSniffBytes of a file: enough to tell its content, for callers that then
// read what they need themselves.
ResolvedAsset resolve_local_path_reading(std::string_view source, const std::string& path, std::string_view route,
                                         bool header_only) {
  ResolvedAsset out;
  AssetResolutionTrace& t = out.trace;
  t.resolved_via = std::string(route);
  t.source_uri = display_source_uri(source);
  const std::string path_text = utf8::sanitize(path);
  t.normalized_uri = path_text;
  // Through the call's record of its files: each is opened once however many readers ask.
  const std::shared_ptr<const SourceFile> file = read_source_file(path, !header_only);
  std::string error = file->error;
  const bool read = file->ok;
  // The shared record may hold more than the head when another reader wanted the whole file, so a
  // head-only result is cut to size here.
  if (read) out.bytes = header_only ? file->bytes.substr(0, kSniffBytes) : file->bytes;
  if (read) {
    t.mime = infer_image_mime_from_label(path_text);
    set_content(t, content_kind_for(t.mime, path_text, out.bytes));
    t.resolved = true;
  } else {
    // With no content to examine, the type is guessed from the source as written, and `bytes`
    // stays empty beside the error text.
    t.mime = infer_image_mime_from_label(source);
    t.content_kind = std::string(kContentUnknown);
    t.render_mode = std::string(kRenderUnresolved);
    t.error = std::move(error);
  }
  return out;
}

// The routes in order; with `header_only`, a file route reads only the file's head and leaves its path in
// `file_path`.
ResolvedAsset resolve_image_asset_reading(const AssetBundle* bundle, std::string_view raw_source, bool header_only,
                                          std::optional<std::string>* file_path) {
  const std::string_view source = utf8::trim_white_space(raw_source);
  ResolvedAsset out;
  AssetResolutionTrace& t = out.trace;
  if (source.empty()) {
    t.resolved_via = std::string(kViaEmpty);
    t.content_kind = std::string(kContentUnknown);
    t.render_mode = std::string(kRenderUnresolved);
    t.error = std::string(kEmptySourceError);
    return out;
  }
  // A data: URL is never a file name, even one that does not decode.
  if (data_uri::starts_with_data_scheme(source)) {
    t.resolved_via = std::string(kViaDataUri);
    t.source_uri = display_source_uri(source);
    t.normalized_uri = t.source_uri;
    std::optional<DataUriBytes> uri = parse_data_uri_bytes(source);
    if (!uri) {
      t.content_kind = std::string(kContentUnknown);
      t.render_mode = std::string(kRenderUnresolved);
      // A URL that can be split has its comma, so the fault lies in the payload or its marker;
      // otherwise the comma itself is missing.
      t.error = std::string(data_uri::split_data_uri(source) ? kDataUriNotBase64Error : kDataUriWithoutCommaError);
      return out;
    }
    set_content(t, content_kind_for(uri->media_type, source, uri->bytes));
    t.mime = std::move(uri->media_type);
    t.resolved = true;
    out.bytes = std::move(uri->bytes);
    return out;
  }
  if (bundle) {
    // The source's keys are computed once, while each asset's are built as the loop reaches it.
    // The first asset in bundle order that shares a key wins, and a match here means the file
    // system is not touched.
    const std::vector<std::string> keys = lookup_keys(source);
    for (const Asset& a : bundle->assets) {
      if (!takes_part(a) || !share_a_key(keys, asset_keys(a))) continue;
      t.resolved_via = std::string(kViaBundle);
      t.mime = asset_mime(a);
      set_content(t, content_kind_for(t.mime, a.name, a.data));
      t.source_uri = display_source_uri(source);
      t.normalized_uri = "bundle://" + a.name;
      t.asset_name = a.name;
      t.resolved = true;
      out.bytes = a.data;
      return out;
    }
  }
  std::string path = std::string(source);
  std::string_view route = kViaLocalPath;
  if (auto p = file_uri_to_path_buf(source)) path = std::move(*p), route = kViaFileUri;
  ResolvedAsset r = resolve_local_path_reading(source, path, route, header_only);
  // Set only for a file that was read, so callers can take a filled `file_path` to mean that
  // `bytes` may be just a head. The path is moved only now because the call above still needed it.
  if (file_path && r.trace.resolved) *file_path = std::move(path);
  return r;
}

}  // namespace

ResolvedAsset resolve_local_path(std::string_view source, const std::string& path, std::string_view route) {
  return resolve_local_path_reading(source, path, route, false);
}

ResolvedAsset resolve_image_asset(const AssetBundle* bundle, std::string_view raw_source) {
  return resolve_image_asset_reading(bundle, raw_source, false, nullptr);
}

// Returns something a renderer can load without the bundle: a bundle asset becomes a base64 data:
// URL, a data: URL is handed back trimmed, and a file gives its path. The content kind is not
// checked, so a source that resolves to something other than an image still gets an answer.
std::optional<std::string> renderable_image_source(const AssetBundle* bundle, std::string_view source) {
  // A file's path is the answer: its head tells whether it is there and readable, its bytes are not needed.
  ResolvedAsset r = resolve_image_asset_reading(bundle, source, true, nullptr);
  if (!r.trace.resolved) return std::nullopt;
  if (r.trace.resolved_via == kViaBundle) {
    return "data:" + r.trace.mime.value_or("application/octet-stream") + ";base64," +
           base64::encode_standard(r.bytes);
  }
  if (r.trace.resolved_via == kViaDataUri) return std::string(utf8::trim_white_space(source));
  return r.trace.normalized_uri;
}

std::optional<std::string> load_svg_xml_from_image_source(const AssetBundle* bundle, std::string_view source,
                                                          bool* not_utf8) {
  // A file is read whole only once its head shows a drawing.
  std::optional<std::string> file_path;
  ResolvedAsset r = resolve_image_asset_reading(bundle, source, true, &file_path);
  if (!r.trace.resolved || r.trace.content_kind != kContentSvg) return std::nullopt;
  // Resolves again from the start, this time reading the file whole. Bundle and data: sources
  // leave `file_path` empty and already have all their bytes.
  if (file_path) r = resolve_image_asset(bundle, source);
  // Tested again because the second pass judges the whole content and may also fail to read the
  // file.
  if (!r.trace.resolved || r.trace.content_kind != kContentSvg) return std::nullopt;
  if (!utf8::is_valid(r.bytes)) {
    // Only ever set to true, so the caller has to start it at false. It separates a drawing in
    // another encoding from a source that is no drawing at all.
    if (not_utf8 != nullptr) *not_utf8 = true;
    return std::nullopt;
  }
  // Every leading byte order mark is dropped, not just the first, so the XML starts with its own
  // text.
  std::string_view text = r.bytes;
  while (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return std::string(text);
}

std::optional<std::pair<uint32_t, uint32_t>> raster_image_intrinsic_dimensions(const AssetBundle* bundle,
                                                                               std::string_view source) {
  // A file is not read whole for its size: its header is enough.
  std::optional<std::string> file_path;
  ResolvedAsset r = resolve_image_asset_reading(bundle, source, true, &file_path);
  if (!r.trace.resolved || r.trace.content_kind != kContentRaster) return std::nullopt;
  std::optional<image_pixels::PixelSize> size;
  // For a file `bytes` is only a head, and a JPEG's dimensions can lie beyond it, after long
  // metadata, so the codec reads from the file itself.
  if (file_path) {
    size = image_pixels::image_file_pixel_size(*file_path);
    // image_file_pixel_size applies no cap, unlike the function used for bytes below, so it is
    // applied here to give both routes the same limit.
    if (size && uint64_t{size->width} * size->height > image_pixels::kMaxImagePixels) size.reset();
  } else {
    size = image_pixels::decodable_image_pixel_size(r.bytes);
  }
  if (!size) return std::nullopt;
  return std::make_pair(size->width, size->height);
}

namespace {

// The usual name of an image encoding the engine does not decode, by its signature.
std::string_view undecoded_encoding_name(std::string_view head) {
  if (head.starts_with("GIF87a") || head.starts_with("GIF89a")) return "GIF";
  if (head.size() >= 12 && head.starts_with("RIFF") && head.substr(8, 4) == "WEBP") return "WebP";
  if (head.starts_with("BM")) return "BMP";
  if (head.starts_with("II*") || head.starts_with("MM\0*")) return "TIFF";
  if (head.size() >= 12 && head.substr(4, 4) == "ftyp") return "AVIF/HEIF";
  if (head.starts_with(std::string_view("\0\0\1\0", 4))) return "ICO";
  return {};
}

}  // namespace

// True only for content that was read and recognised as nothing: no drawing, no PNG or JPEG
// signature and no known undecoded encoding. A source that cannot be resolved gives false, since
// nothing is known about its content.
bool source_holds_no_picture(const AssetBundle* bundle, std::string_view source) {
  const ResolvedAsset r = resolve_image_asset_reading(bundle, source, true, nullptr);
  return r.trace.resolved && r.trace.content_kind == kContentUnknown && !image_pixels::is_png_or_jpeg(r.bytes) &&
         undecoded_encoding_name(r.bytes).empty();
}

// Returns the first reason found, or none when the source can be drawn. The checks run from the
// outside in: is it reachable, is it a drawing, is its encoding decoded, is its header readable,
// is its size within the cap. Each later message relies on the earlier ones being ruled out.
std::optional<std::string> image_source_problem(const AssetBundle* bundle, std::string_view source, bool svg_drawn) {
  std::optional<std::string> file_path;
  const ResolvedAsset r = resolve_image_asset_reading(bundle, source, true, &file_path);
  const AssetResolutionTrace& t = r.trace;
  if (!t.resolved) {
    const std::string_view trimmed = utf8::trim_white_space(source);
    // Looked at only after resolving failed, so a web address that matches a bundle asset is used
    // and never reaches this message. A source shorter than the scheme simply does not match.
    for (std::string_view scheme : {"http://", "https://"}) {
      const std::string_view head = trimmed.substr(0, scheme.size());
      if (ascii_case::equal_ignoring_case(head, scheme)) {
        return std::string("nothing is fetched from the network while rendering; give it as a bundle asset");
      }
    }
    // A data: URL reports its own error as it stands, since the "cannot be read" wording below is
    // meant for files.
    if (t.resolved_via == kViaDataUri) return t.error.value_or("its data: URL does not decode");
    return "it cannot be read: " + t.error.value_or("unknown error");
  }
  if (t.content_kind == kContentSvg) {
    if (svg_drawn) return std::nullopt;
    return std::string("SVG is not drawn as a background image; use PNG or JPEG");
  }
  if (!image_pixels::is_png_or_jpeg(r.bytes)) {
    const std::string_view name = undecoded_encoding_name(r.bytes);
    const std::string what = name.empty() ? std::string("its content is not an image encoding that")
                                          : std::string(name) + " is not an encoding";
    return what + " the engine decodes; use PNG, JPEG or SVG";
  }
  const std::optional<image_pixels::PixelSize> size =
      file_path ? image_pixels::image_file_pixel_size(*file_path) : image_pixels::image_pixel_size(r.bytes);
  if (!size) return std::string("its image header cannot be read");
  // 10000 x 10000 is 100000000 pixels, past the cap of 67108864, and the message gives both the
  // dimensions and the cap.
  if (uint64_t{size->width} * size->height > image_pixels::kMaxImagePixels) {
    return std::to_string(size->width) + " x " + std::to_string(size->height) + " pixels is past the cap of " +
           std::to_string(image_pixels::kMaxImagePixels) + " pixels";
  }
  return std::nullopt;
}

}  // namespace vellumdex::assets
