#include "core/data_uri.h"

#include "core/base64.h"

namespace vellumdex::data_uri {

namespace {

constexpr std::string_view kScheme = "data:";

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_value(text[i + 1]);
      const int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

std::optional<DataUri> parse_data_uri(std::string_view source) {
  if (!source.starts_with(kScheme)) return std::nullopt;
  const size_t comma = source.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::string_view header = source.substr(0, comma);
  const std::string_view payload = source.substr(comma + 1);

  std::string_view media = header;
  while (media.starts_with(kScheme)) media.remove_prefix(kScheme.size());
  media = media.substr(0, media.find(';'));

  DataUri out;
  out.media_type = std::string(media);
  if (header.find(";base64") != std::string_view::npos) {
    auto bytes = base64::decode_standard(payload);
    if (!bytes) return std::nullopt;
    out.bytes = std::move(*bytes);
  } else {
    out.bytes = percent_decode(payload);
  }
  return out;
}

}  // namespace vellumdex::data_uri
