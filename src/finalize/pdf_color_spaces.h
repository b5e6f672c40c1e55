#pragma once
// Colour spaces of a finished PDF read into a small closed model, and colour operands and image samples turned
// into RGB. Device, ICC-based (by component count), Indexed over a device base and Separation spaces with a
// sampled or exponential tint transform are understood; every other space reads as absent.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "core/types.h"

namespace vellumdex::finalize {

enum class RasterDirectColor : uint8_t { Gray, Rgb, Cmyk };

int component_count(RasterDirectColor kind);
using RgbBytes = std::array<uint8_t, 3>;
// The RGB bytes of one sample of the kind; nothing when the slice is shorter than the kind's components.
std::optional<RgbBytes> rgb_from_bytes(RasterDirectColor kind, std::span<const uint8_t> bytes);

struct RasterIndexed {
  RasterDirectColor base = RasterDirectColor::Rgb;
  std::string lookup;  // the palette, component_count(base) bytes per entry, as stored
  bool operator==(const RasterIndexed&) const = default;
};
struct RasterSeparation {
  std::array<RgbBytes, 256> table{};  // entry t for the tint t / 255
  bool operator==(const RasterSeparation&) const = default;
};
using RasterColorSpace = std::variant<RasterDirectColor, RasterIndexed, RasterSeparation>;
// Colour-space resources by name; unsupported entries are absent.
using ColorSpaceMap = std::map<std::string, RasterColorSpace, std::less<>>;

// "DeviceGray", "DeviceRGB", "DeviceCMYK" (exact; the inline abbreviations are not accepted here).
std::optional<RasterDirectColor> direct_color_from_name(std::string_view name);
std::optional<RasterColorSpace> parse_raster_color_space(QPDF* pdf, QPDFObjectHandle object);
// The operand of cs / CS: the device names and their inline abbreviations, else `entry`, what the resources hold
// under the name (null when nothing).
std::optional<RasterColorSpace> resolve_named_color_space(std::string_view name, const RasterColorSpace* entry);
std::optional<RasterDirectColor> parse_icc_based_direct_color(QPDF* pdf, const std::vector<QPDFObjectHandle>& arr);
// The bytes of a string, or the decoded content of a stream (after resolving).
std::optional<std::string> lookup_table_bytes(QPDF* pdf, QPDFObjectHandle object);
std::optional<RasterSeparation> parse_separation_lookup(QPDF* pdf, const std::vector<QPDFObjectHandle>& arr);
RasterSeparation parse_separation_exponential_lookup(RasterDirectColor alternate, QPDFObjectHandle function);

// The colour of sc/scn/SC/SCN operands in the current space (none: by operand count). An Indexed operand is a
// palette index and a Separation operand a tint in 0..1; both are clamped into range.
std::optional<Color> color_from_components_in_space(std::span<const float> values,
                                                    const std::optional<RasterColorSpace>& space);
Color cmyk_to_rgb(float c, float m, float y, float k);

// The next `bits` bits (1..8, most significant first) from the bit position, scaled to 0..255; nothing at the
// end of the data or for a width of 0.
std::optional<uint8_t> read_packed_sample(std::span<const uint8_t> data, size_t& bit_pos, uint32_t bits);

}  // namespace vellumdex::finalize
