#include "core/data_uri.h"

#include "core/base64.h"
#include "core/percent_decode.h"

namespace vellumdex::data_uri {

namespace {
constexpr std::string_view kScheme = "data:";
}

std::optional<DataUriParts> split_data_uri(std::string_view source) {
  if (!source.starts_with(kScheme)) return std::nullopt;
  const size_t comma = source.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  DataUriParts parts;
  parts.header = source.substr(0, comma);
  parts.payload = source.substr(comma + 1);
  std::string_view media = parts.header;
  while (media.starts_with(kScheme)) media.remove_prefix(kScheme.size());
  parts.media_type = media.substr(0, media.find(';'));
  return parts;
}

std::optional<DecodedDataUri> decode_data_uri(std::string_view source, Base64Marker marker) {
  const auto parts = split_data_uri(source);
  if (!parts) return std::nullopt;
  const std::string_view word = marker == Base64Marker::Anywhere ? "base64" : ";base64";
  DecodedDataUri out;
  out.media_type = std::string(parts->media_type);
  if (parts->header.find(word) != std::string_view::npos) {
    auto bytes = base64::decode_standard(parts->payload);
    if (!bytes) return std::nullopt;
    out.bytes = std::move(*bytes);
  } else {
    // A payload that is not base64 is URL text: "%3Csvg" is "<svg".
    out.bytes = percent_decode(parts->payload);
  }
  return out;
}

}  // namespace vellumdex::data_uri
