// Fuzz target for asset references: data URIs in both base64 conventions, the image-source routes over a small
// bundle (with file routes kept off: references are made data URIs or bundle names), lookup keys and file URIs.
// Built by `make fuzz`; its seeds and found inputs are replayed by ctest.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/assets.h"
#include "core/data_uri.h"
#include "core/image_source.h"
#include "fuzz_input.h"

using namespace vellumdex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  assets::AssetBundle bundle;
  for (int i = in.byte() % 4; i > 0; --i) {
    assets::Asset a;
    a.name = in.text(32);
    a.data = in.text(200);
    if (in.byte() & 1) a.source = in.text(32);
    a.kind = static_cast<assets::AssetKind>(in.byte() % 6);
    bundle.assets.push_back(std::move(a));
  }
  const std::string_view text = in.rest();
  (void)data_uri::decode_data_uri(text, data_uri::Base64Marker::Anywhere);
  (void)data_uri::decode_data_uri(text, data_uri::Base64Marker::Parameter);
  (void)assets::lookup_keys(text);
  (void)assets::file_uri_to_path_buf(text);
  (void)assets::infer_image_mime_from_label(text);
  (void)bundle.css_text();
  // Only sources that cannot reach the file system: a data URI, or a name the bundle holds.
  const std::string source = (text.size() % 2 ? "data:" : "bundle-only:") + std::string(text);
  if (source.starts_with("data:") && assets::parse_data_uri_bytes(source)) {
    (void)assets::resolve_image_asset(&bundle, source);
    (void)assets::raster_image_intrinsic_dimensions(&bundle, source);
    (void)assets::load_svg_xml_from_image_source(&bundle, source);
  }
  for (const assets::Asset& a : bundle.assets) {
    const bool matches_itself = a.kind == assets::AssetKind::Image || a.kind == assets::AssetKind::Svg;
    if (matches_itself && !assets::lookup_keys(a.name).empty()) (void)assets::resolve_image_asset(&bundle, a.name);
  }
  return 0;
}
