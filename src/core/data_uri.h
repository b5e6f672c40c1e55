#pragma once
// data: URIs ("data:[<media type>][;base64],<data>") as image sources and assets name them. The one reader of
// them, shared by every area that takes image bytes from a source text, so that all split and decode alike.
#include <optional>
#include <string>
#include <string_view>

namespace vellumdex::data_uri {

struct DataUri {
  std::string media_type;  // as written (not lower-cased), without parameters; empty when none is written
  std::string bytes;       // the decoded payload
};

// The source must start with "data:" (exactly, lower case) and hold a comma; the header is what comes before
// the first comma. The media type is the header without its leading "data:" (repeated prefixes included), cut
// at the first ";". A header holding ";base64" makes the payload strict, canonical standard base64; otherwise
// the payload is percent-decoded ("%41" is "A"; a "%" not followed by two hex digits stays as it is).
// None when the source is not such a URI or its base64 does not decode.
std::optional<DataUri> parse_data_uri(std::string_view source);

}  // namespace vellumdex::data_uri
