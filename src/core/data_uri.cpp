#include "core/data_uri.h"

#include "core/ascii_case.h"
#include "core/base64.h"
#include "core/percent_decode.h"

namespace vellumdex::data_uri {

namespace {
constexpr std::string_view kScheme = "data:";
}

bool starts_with_data_scheme(std::string_view text) {
  return text.size() >= kScheme.size() && ascii_case::equal_ignoring_case(text.substr(0, kScheme.size()), kScheme);
}

std::optional<DataUriParts> split_data_uri(std::string_view source) {
  if (!starts_with_data_scheme(source)) return std::nullopt;
  const size_t comma = source.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  DataUriParts parts;
  parts.header = source.substr(0, comma);
  parts.payload = source.substr(comma + 1);
  std::string_view media = parts.header;
  while (starts_with_data_scheme(media)) media.remove_prefix(kScheme.size());
  parts.media_type = media.substr(0, media.find(';'));
  return parts;
}

std::optional<DecodedDataUri> decode_data_uri(std::string_view source, Base64Marker marker) {
  const auto parts = split_data_uri(source);
  if (!parts) return std::nullopt;
  const std::string_view word = marker == Base64Marker::Anywhere ? "base64" : ";base64";
  DecodedDataUri out;
  out.media_type = std::string(parts->media_type);
  // The marker, like the scheme, is read without regard to case (";BASE64").
  if (ascii_case::lower(parts->header).find(word) != std::string::npos) {
    // Read as a URL is: tabs and line breaks are no part of it (a long payload wrapped over lines of the markup),
    // and any character may be percent-escaped ("%2B" for "+"). What is left must be strict base64.
    std::string text;
    text.reserve(parts->payload.size());
    for (char c : parts->payload) {
      if (c != '\t' && c != '\n' && c != '\r') text += c;
    }
    if (text.find('%') != std::string::npos) text = percent_decode(text);
    auto bytes = base64::decode_standard(text);
    if (!bytes) return std::nullopt;
    out.bytes = std::move(*bytes);
  } else {
    // A payload that is not base64 is URL text: "%3Csvg" is "<svg".
    out.bytes = percent_decode(parts->payload);
  }
  return out;
}

}  // namespace vellumdex::data_uri
