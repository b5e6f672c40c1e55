/*
 * Turns names, paths, URLs and bytes into the lookup keys, MIME types and kinds by which assets
 * are found and classified. lookup_keys combines normalize_lookup_key, file_uri_to_path_buf and
 * last_component, so that different spellings of one file can yield a common key. The functions
 * keep no state and answer input they cannot use with an empty or default result.
 */
#include "core/assets.h"

#include <algorithm>

#include "core/ascii_case.h"
#include "core/percent_decode.h"
#include "core/image_pixel_size.h"
#include "core/utf8.h"

namespace vellumdex::assets {

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ascii_lowercase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

// The last component of a text read as a path: after the last slash, trailing slashes ignored.
std::string_view last_component(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  // A path of slashes only has become empty by now and yields an empty component, which
  // is_name_component rejects.
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Usable as a key: present and valid UTF-8.
bool is_name_component(std::string_view c) { return !c.empty() && utf8::is_valid(c); }

}  // namespace

const char* asset_kind_name(AssetKind kind) {
  switch (kind) {
    case AssetKind::Css: return "css";
    case AssetKind::Font: return "font";
    case AssetKind::Image: return "image";
    case AssetKind::Pdf: return "pdf";
    case AssetKind::Svg: return "svg";
    case AssetKind::Other: return "other";
  }
  // Reached only by a value outside the enumerators.
  return "other";
}

std::optional<AssetKind> asset_kind_from_str(std::string_view text) {
  const std::string lower = ascii_lowercase(utf8::trim_white_space(text));
  // Comparing with asset_kind_name keeps both directions in step, but a new kind must also be
  // added to this list to be recognised.
  for (AssetKind k : {AssetKind::Css, AssetKind::Font, AssetKind::Image, AssetKind::Pdf, AssetKind::Svg,
                      AssetKind::Other}) {
    if (lower == asset_kind_name(k)) return k;
  }
  return std::nullopt;
}

std::string AssetBundle::css_text() const {
  std::string out;
  for (const Asset& a : assets) {
    if (a.kind != AssetKind::Css) continue;
    // Depends on the text so far, not on the position: an empty first sheet brings no separator,
    // while an empty one between two others leaves four line feeds.
    if (!out.empty()) out += "\n\n";
    out += utf8::sanitize(a.data);
  }
  return out;
}

std::string normalize_lookup_key(std::string_view text) {
  std::string out(utf8::trim_white_space(text));
  for (char& c : out) c = c == '\\' ? '/' : ascii_lower(c);
  return out;
}

std::vector<std::string> lookup_keys(std::string_view text) {
  const std::string_view trimmed = utf8::trim_white_space(text);
  std::vector<std::string> keys;
  if (trimmed.empty()) return keys;
  keys.push_back(normalize_lookup_key(trimmed));
  if (auto path = file_uri_to_path_buf(trimmed)) {
    keys.push_back(normalize_lookup_key(*path));
    const std::string_view last = last_component(*path);
    if (is_name_component(last)) keys.push_back(normalize_lookup_key(last));
  } else {
    const std::string_view last = last_component(trimmed);
    if (is_name_component(last)) keys.push_back(normalize_lookup_key(last));
  }
  // std::unique drops only neighbouring duplicates, so the sort must come first. A bare "a.png" is
  // its own last component and is pushed twice.
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

std::optional<std::string> file_uri_to_path_buf(std::string_view text) {
  constexpr std::string_view kScheme = "file:";
  std::string_view rest = utf8::trim_white_space(text);
  // URL schemes are read without regard to case ("File://", "FILE://").
  if (rest.size() < kScheme.size() || !ascii_case::equal_ignoring_case(rest.substr(0, kScheme.size()), kScheme)) {
    return std::nullopt;
  }
  rest.remove_prefix(kScheme.size());
  // "file://localhost/..." names this machine as "file:///..." does. The other forms all name an absolute path:
  // "file:/a.png" (one slash) and "file:a.png" as "file:///a.png" does.
  constexpr std::string_view kLocalHost = "//localhost/";
  if (rest.size() >= kLocalHost.size() &&
      ascii_case::equal_ignoring_case(rest.substr(0, kLocalHost.size()), kLocalHost)) {
    // Leaves the prefix's last slash in place: "//localhost/a.png" goes on as "/a.png" and is
    // taken as an absolute path below.
    rest.remove_prefix(kLocalHost.size() - 1);
  }
  const bool authority = rest.starts_with("//");
  if (authority) rest.remove_prefix(2);
  // Fragment and query are cut before decoding, so that an encoded "%23" or "%3F" stays part of
  // the file name. When the mark is absent, find returns npos and substr keeps everything.
  rest = rest.substr(0, rest.find('#'));
  rest = rest.substr(0, rest.find('?'));
  if (rest.empty()) return std::nullopt;
  std::string decoded = utf8::sanitize(percent_decode(rest));
  if (rest.starts_with('/')) return decoded;
  if (!authority) return "/" + decoded;
  const size_t first = decoded.find_first_not_of('/');
  return "/" + (first == std::string::npos ? std::string() : decoded.substr(first));
}

bool is_supported_font_path(std::string_view path) {
  // Looking at the last component only keeps a dot in a directory name from counting as the start
  // of an extension.
  const std::string_view last = last_component(path);
  const size_t dot = last.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view ext = last.substr(dot + 1);
  if (!utf8::is_valid(ext)) return false;
  const std::string lower = ascii_lowercase(ext);
  return lower == "ttf" || lower == "otf";
}

std::optional<std::string> infer_image_mime_from_label(std::string_view label) {
  label = label.substr(0, label.find('#'));
  label = label.substr(0, label.find('?'));
  // The shortest endings below have four bytes.
  if (label.size() < 4) return std::nullopt;
  const std::string lower = ascii_lowercase(label);
  struct Ending {
    std::string_view ending;
    const char* mime;
  };
  static constexpr Ending kEndings[] = {
      {".png", "image/png"},   {".jpg", "image/jpeg"},     {".jpeg", "image/jpeg"},    {".gif", "image/gif"},
      {".webp", "image/webp"}, {".bmp", "image/bmp"},      {".svg", "image/svg+xml"}, {".svgz", "image/svg+xml"},
  };
  for (const Ending& e : kEndings) {
    if (std::string_view(lower).ends_with(e.ending)) return std::string(e.mime);
  }
  return std::nullopt;
}

std::string_view content_kind_for(const std::optional<std::string>& mime, std::string_view label,
                                  std::string_view bytes) {
  // Media types are read without regard to case ("image/SVG+XML").
  if (mime && ascii_lowercase(*mime).find("svg") != std::string::npos) return kContentSvg;
  if (std::string_view(ascii_lowercase(label)).ends_with(".svg")) return kContentSvg;
  if (utf8::is_valid(bytes)) {
    std::string_view text = bytes;
    while (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty()) {
      size_t i = 0;
      const char32_t cp = utf8::decode_next(text, i);
      // decode_next has moved i past the character, so a blank of several bytes is removed whole.
      if (!utf8::is_white_space(cp)) break;
      text.remove_prefix(i);
    }
    if (text.starts_with("<svg")) return kContentSvg;
  }
  // PNG and JPEG signatures open with bytes that are not valid UTF-8, so such data skips the text
  // check above and is decided here.
  if (image_pixels::is_png_or_jpeg(bytes)) return kContentRaster;
  return kContentUnknown;
}

}  // namespace vellumdex::assets
