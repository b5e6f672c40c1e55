#pragma once
// `data:` URIs as image sources name them: "data:" (its letters in any case, as URL schemes are read), a header
// up to the first comma, then the payload. Shared by every reader of image sources so they split and decode the
// same way.
#include <optional>
#include <string>
#include <string_view>

namespace vellumdex::data_uri {

struct DataUriParts {
  std::string_view header;      // everything before the first comma, "data:" included
  std::string_view media_type;  // the header without its leading "data:"s, cut at the first ";"; may be empty
  std::string_view payload;     // everything after the first comma
};

// Whether the text starts with the scheme "data:", ASCII case ignored.
bool starts_with_data_scheme(std::string_view text);

// Splits a source that starts with "data:" (any case) and holds a comma; none otherwise.
std::optional<DataUriParts> split_data_uri(std::string_view source);

// Which header text marks a base64 payload. Readers differ: some accept the word anywhere in the header,
// others only as a ";base64" parameter.
enum class Base64Marker { Anywhere, Parameter };

struct DecodedDataUri {
  std::string media_type;  // as written (not lower-cased); may be empty
  std::string bytes;
};

// Splits the source and decodes its payload: when the header carries the marker, strict, canonical standard base64
// once the tabs and line breaks a URL never holds are dropped and percent escapes undone; otherwise the payload
// percent-decoded. None when the source is not a data URI or its base64 does not decode.
std::optional<DecodedDataUri> decode_data_uri(std::string_view source, Base64Marker marker);

}  // namespace vellumdex::data_uri
