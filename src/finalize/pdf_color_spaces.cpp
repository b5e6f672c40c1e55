/*
 * Reduces PDF colour spaces to a few forms the renderer can use: a direct gray, RGB or CMYK space,
 * a palette over one, or a 256-entry RGB table for a tint. Parsing follows the colour space array,
 * recursing for base and alternate spaces, and yields nothing for what it can't reduce. Tint
 * functions are evaluated once for all 256 tints while parsing, so a later colour lookup is only a
 * table access. The conversion functions then turn operands or packed samples into colours through
 * these forms.
 */
#include "finalize/pdf_color_spaces.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/saturate.h"
#include "finalize/pdf_glyph_names.h"
#include "finalize/pdf_operands.h"
#include "finalize/pdf_stream_read.h"

namespace vellumdex::finalize {

namespace {

// NaN is tested first because std::clamp would pass it through.
float clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

uint8_t unit_to_byte(float v) { return saturating_cast<uint8_t>(std::clamp(clamp01(v) * 255.0f, 0.0f, 255.0f)); }

// The name's text without the slash the library keeps.
std::optional<std::string> name_text(QPDFObjectHandle o) {
  // A name object without its leading slash is accepted too, and the empty check guards the access
  // to n[0].
  if (!o.isName()) return std::nullopt;
  std::string n = o.getName();
  return name_bytes_to_string(std::string_view(n).substr(n.empty() || n[0] != '/' ? 0 : 1));
}

// A function-dictionary entry as stored: a reference is not followed.
QPDFObjectHandle direct_entry(QPDFObjectHandle dict, const std::string& key) {
  // A reference gives the same null as a missing key, so callers treat both alike and fall back to
  // their defaults or refuse.
  QPDFObjectHandle v = dict.getKey(key);
  if (v.isIndirect()) return QPDFObjectHandle::newNull();
  return v;
}

std::optional<float> direct_number(QPDFObjectHandle dict, const std::string& key) {
  return obj_to_f32(direct_entry(dict, key));
}

std::vector<QPDFObjectHandle> array_items(QPDFObjectHandle arr) {
  std::vector<QPDFObjectHandle> out;
  for (const auto& item : arr.aitems()) out.push_back(item);
  return out;
}

// The array must hold at least component_count(kind) values. For CMYK each channel is its ink's
// complement scaled by the complement of black: cyan 0 with black 0.5 gives red 0.5 before the
// change to a byte.
RgbBytes components_to_rgb(RasterDirectColor kind, const float* c) {
  switch (kind) {
    case RasterDirectColor::Gray: {
      uint8_t g = unit_to_byte(c[0]);
      return {g, g, g};
    }
    case RasterDirectColor::Rgb:
      return {unit_to_byte(c[0]), unit_to_byte(c[1]), unit_to_byte(c[2])};
    case RasterDirectColor::Cmyk:
      return {unit_to_byte((1 - c[0]) * (1 - c[3])), unit_to_byte((1 - c[1]) * (1 - c[3])),
              unit_to_byte((1 - c[2]) * (1 - c[3]))};
  }
  return {0, 0, 0};
}

// Raw samples of 1..16 bits, most significant bit first.
std::optional<uint32_t> read_bits(std::span<const uint8_t> data, size_t& bit_pos, uint32_t bits) {
  if (bits == 0 || bits > 16) return std::nullopt;
  // The position is compared with the end first, because the unsigned subtraction would wrap if it
  // lay beyond. A failed read leaves bit_pos where it was.
  if (bit_pos > data.size() * 8 || data.size() * 8 - bit_pos < bits) return std::nullopt;
  uint32_t v = 0;
  for (uint32_t i = 0; i < bits; ++i, ++bit_pos) {
    // Bit position 10, for example, is in byte 1 and is shifted down by 5, which picks the third
    // bit from the top.
    uint32_t bit = (data[bit_pos / 8] >> (7 - bit_pos % 8)) & 1u;
    v = (v << 1) | bit;
  }
  return v;
}

std::vector<float> numbers_or_empty(QPDFObjectHandle dict, const std::string& key) {
  auto v = parse_f32_array(direct_entry(dict, key));
  return v ? *v : std::vector<float>{};
}

// Builds the tint table by linear interpolation between the function's stored samples. Only the
// first /Size entry and the first pair of /Domain and /Encode are used, as a tint is a single
// input.
std::optional<RasterSeparation> sampled_lookup(RasterDirectColor alt, QPDFObjectHandle fn,
                                               const std::optional<std::string>& data) {
  // A sampled function given as a plain dictionary has no sample data, so there is nothing to
  // build from.
  if (!data) return std::nullopt;
  const size_t n = size_t(component_count(alt));
  uint32_t bits = 8;
  if (auto b = direct_number(fn, "/BitsPerSample")) {
    // The value is rounded and then limited to what read_bits accepts, so 0 and 17 are both
    // refused.
    int64_t r = std::clamp<int64_t>(saturating_cast<int64_t>(std::round(*b)), 0, 255);
    if (r < 1 || r > 16) return std::nullopt;
    bits = uint32_t(r);
  }
  auto sizes = numbers_or_empty(fn, "/Size");
  if (sizes.empty()) return std::nullopt;
  int64_t size = saturating_cast<int64_t>(std::round(sizes[0]));
  // Interpolation needs two samples at least.
  if (size < 2) return std::nullopt;
  // The samples must be in the data before anything is allocated for them.
  const uint64_t data_bits = uint64_t(data->size()) * 8;
  // Dividing the available bits avoids an overflow that multiplying a huge /Size could cause. With
  // 100 bytes, four components and 8 bits, 800 / 32 allows at most 25 samples.
  if (uint64_t(size) > data_bits / (uint64_t(n) * bits)) return std::nullopt;
  auto domain = numbers_or_empty(fn, "/Domain");
  float d0 = 0, d1 = 1;
  if (domain.size() >= 2) d0 = domain[0], d1 = domain[1];
  auto encode = numbers_or_empty(fn, "/Encode");
  // By default the tint range spreads over all samples, so tint 1 lands on the last one.
  float e0 = 0, e1 = float(size - 1);
  if (encode.size() >= 2) e0 = encode[0], e1 = encode[1];
  std::vector<float> range;
  if (auto r = parse_f32_array(direct_entry(fn, "/Range"))) {
    range = *r;
  } else {
    for (size_t k = 0; k < n; ++k) range.insert(range.end(), {0.0f, 1.0f});
  }
  // /Decode falls back to /Range. Each component needs a low and a high value, so fewer than 2 * n
  // numbers would make the loop below read past the end.
  std::vector<float> decode = range;
  if (auto d = parse_f32_array(direct_entry(fn, "/Decode"))) decode = *d;
  if (decode.size() < 2 * n) return std::nullopt;

  const auto bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data->data()), data->size());
  const float max_sample = float((uint32_t(1) << bits) - 1);
  std::vector<float> samples(size_t(size) * n);
  size_t pos = 0;
  for (size_t j = 0; j < samples.size(); ++j) {
    auto s = read_bits(bytes, pos, bits);
    if (!s) return std::nullopt;
    // Samples are stored component by component within each tint step, so for RGB j = 4 is the
    // green value of the second step. The bits run on without padding between steps.
    size_t k = j % n;
    float v = decode[2 * k] + (decode[2 * k + 1] - decode[2 * k]) * float(*s) / max_sample;
    // A /Range too short for this component leaves its value unclamped. The bounds are put in
    // order first because std::clamp requires low <= high.
    if (range.size() >= 2 * k + 2) {
      float lo = std::min(range[2 * k], range[2 * k + 1]), hi = std::max(range[2 * k], range[2 * k + 1]);
      v = std::clamp(v, lo, hi);
    }
    samples[j] = v;
  }
  RasterSeparation out;
  const float e_lo = std::min(e0, e1), e_hi = std::max(e0, e1);
  for (int t = 0; t < 256; ++t) {
    // The lower limit on the divisor prevents a division by zero when both domain ends are equal.
    float u = clamp01((float(t) / 255.0f - d0) / std::max(std::fabs(d1 - d0), 0.000001f));
    // /Encode may run backwards, so the bounds are the ordered pair, and NaN goes to the lower
    // one. With 5 samples and default settings, t = 128 gives u of about 0.502 and p of about
    // 2.008, a mix of samples 2 and 3 that is almost wholly sample 2.
    float p = std::isnan(e0 + u * (e1 - e0)) ? e_lo : std::clamp(e0 + u * (e1 - e0), e_lo, e_hi);
    // /Encode can point outside the stored samples, so both indices are held within them. At the
    // last sample i0 and i1 are equal and the fraction has no effect.
    int64_t i0 = std::clamp<int64_t>(saturating_cast<int64_t>(std::floor(p)), 0, size - 1);
    int64_t i1 = std::min(i0 + 1, size - 1);
    float f = clamp01(p - float(i0));
    float c[4] = {0, 0, 0, 0};
    for (size_t k = 0; k < n; ++k) {
      float a = samples[size_t(i0) * n + k], b = samples[size_t(i1) * n + k];
      c[k] = clamp01(a + (b - a) * f);
    }
    out.table[size_t(t)] = components_to_rgb(alt, c);
  }
  return out;
}

// A palette position from an operand: an index for palettes, a 0..1 tint (entry round(t x 255)) for tint
// tables, each rounded half away from zero and clamped into the table.
size_t table_entry(float v, size_t entries, bool tint) {
  // An empty table also gives 0, so the caller must rule that out before using the index. As a
  // tint, 0.5 becomes 127.5 and selects entry 128.
  if (entries <= 1) return 0;
  float pos = tint ? clamp01(v) * 255.0f : (std::isnan(v) ? 0.0f : v);
  int64_t i = saturating_cast<int64_t>(std::round(pos));
  return size_t(std::clamp<int64_t>(i, 0, int64_t(entries) - 1));
}

}  // namespace

// This is also the stride through interleaved samples and palette bytes, so it must agree with
// what components_to_rgb and rgb_from_bytes read.
int component_count(RasterDirectColor kind) {
  switch (kind) {
    case RasterDirectColor::Gray: return 1;
    case RasterDirectColor::Rgb: return 3;
    case RasterDirectColor::Cmyk: return 4;
  }
  return 1;
}

// Bytes beyond those the space needs are ignored, and too few give no colour. CMYK bytes are
// scaled to 0..1 first, so 0, 0, 0, 255 becomes black.
std::optional<RgbBytes> rgb_from_bytes(RasterDirectColor kind, std::span<const uint8_t> b) {
  switch (kind) {
    case RasterDirectColor::Gray:
      if (b.empty()) return std::nullopt;
      return RgbBytes{b[0], b[0], b[0]};
    case RasterDirectColor::Rgb:
      if (b.size() < 3) return std::nullopt;
      return RgbBytes{b[0], b[1], b[2]};
    case RasterDirectColor::Cmyk: {
      if (b.size() < 4) return std::nullopt;
      float k = 1.0f - float(b[3]) / 255.0f;
      auto ch = [&](uint8_t x) { return unit_to_byte((1.0f - float(x) / 255.0f) * k); };
      return RgbBytes{ch(b[0]), ch(b[1]), ch(b[2])};
    }
  }
  return std::nullopt;
}

// Only the full device names match here. The short forms are handled in resolve_named_color_space.
std::optional<RasterDirectColor> direct_color_from_name(std::string_view name) {
  if (name == "DeviceGray") return RasterDirectColor::Gray;
  if (name == "DeviceRGB") return RasterDirectColor::Rgb;
  if (name == "DeviceCMYK") return RasterDirectColor::Cmyk;
  return std::nullopt;
}

// Accepts a bare name or an array whose first item names the family. Exceptions raised while
// reading the objects end as no colour space, so one broken entry does not stop the caller.
std::optional<RasterColorSpace> parse_raster_color_space(QPDF* pdf, QPDFObjectHandle object) {
  try {
    QPDFObjectHandle o = resolved_or_null(pdf, object);
    if (auto n = name_text(o)) {
      if (auto d = direct_color_from_name(*n)) return RasterColorSpace{*d};
      return std::nullopt;
    }
    if (!o.isArray() || o.getArrayNItems() < 1) return std::nullopt;
    auto arr = array_items(o);
    auto family = name_text(resolved_or_null(pdf, arr[0]));
    if (!family) return std::nullopt;
    // A device name wrapped in an array, such as [/DeviceRGB], means the same as the bare name.
    if (auto d = direct_color_from_name(*family)) return RasterColorSpace{*d};
    if (*family == "Separation") {
      if (auto t = parse_separation_lookup(pdf, arr)) return RasterColorSpace{std::move(*t)};
      return std::nullopt;
    }
    if (*family == "ICCBased") {
      if (auto d = parse_icc_based_direct_color(pdf, arr)) return RasterColorSpace{*d};
      return std::nullopt;
    }
    // The base goes through this same function, so an ICCBased base works once it has been reduced
    // to a direct space, while a palette or tint base is refused. The number of entries is later
    // taken from the length of the table.
    if (*family == "Indexed" && arr.size() >= 4) {
      auto base = parse_raster_color_space(pdf, arr[1]);
      if (!base || !std::holds_alternative<RasterDirectColor>(*base)) return std::nullopt;
      auto lookup = lookup_table_bytes(pdf, arr[3]);
      if (!lookup) return std::nullopt;
      return RasterColorSpace{RasterIndexed{std::get<RasterDirectColor>(*base), std::move(*lookup)}};
    }
    return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Device names and their short forms win over the entry passed in, so an entry cannot redefine
// them. Any other name depends wholly on the entry.
std::optional<RasterColorSpace> resolve_named_color_space(std::string_view name, const RasterColorSpace* entry) {
  if (name == "G" || name == "DeviceGray") return RasterColorSpace{RasterDirectColor::Gray};
  if (name == "RGB" || name == "DeviceRGB") return RasterColorSpace{RasterDirectColor::Rgb};
  if (name == "CMYK" || name == "DeviceCMYK") return RasterColorSpace{RasterDirectColor::Cmyk};
  if (!entry) return std::nullopt;
  return *entry;
}

std::optional<RasterDirectColor> parse_icc_based_direct_color(QPDF* pdf,
                                                              const std::vector<QPDFObjectHandle>& arr) {
  try {
    if (arr.size() < 2) return std::nullopt;
    QPDFObjectHandle s = resolved_or_null(pdf, arr[1]);
    if (!s.isStream()) return std::nullopt;
    QPDFObjectHandle dict = s.getDict();
    auto n = direct_number(dict, "/N");
    if (!n) return std::nullopt;
    // The profile itself is not read: its component count alone selects the device space. Another
    // count falls through to /Alternate, which must itself reduce to a direct space.
    switch (saturating_cast<int64_t>(std::round(*n))) {
      case 1: return RasterDirectColor::Gray;
      case 3: return RasterDirectColor::Rgb;
      case 4: return RasterDirectColor::Cmyk;
      default: break;
    }
    if (!dict.hasKey("/Alternate")) return std::nullopt;
    auto alt = parse_raster_color_space(pdf, dict.getKey("/Alternate"));
    if (alt && std::holds_alternative<RasterDirectColor>(*alt)) return std::get<RasterDirectColor>(*alt);
    return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::string> lookup_table_bytes(QPDF* pdf, QPDFObjectHandle object) {
  try {
    QPDFObjectHandle o = resolved_or_null(pdf, object);
    if (o.isString()) return o.getStringValue();
    if (o.isStream()) {
      std::string out;
      // The limit applies to this one stream. Any outcome other than a complete read gives no
      // table instead of a partial one.
      size_t budget = kMaxColorSpaceStreamBytes;
      if (read_stream_within_budget(o, out, budget) == StreamReadOutcome::Read) return out;
    }
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// The array holds the family, the colorant name, the alternate space and the tint function, so
// items 2 and 3 are the ones used.
std::optional<RasterSeparation> parse_separation_lookup(QPDF* pdf, const std::vector<QPDFObjectHandle>& arr) {
  try {
    if (arr.size() < 4) return std::nullopt;
    auto alt_space = parse_raster_color_space(pdf, arr[2]);
    if (!alt_space || !std::holds_alternative<RasterDirectColor>(*alt_space)) return std::nullopt;
    const auto alt = std::get<RasterDirectColor>(*alt_space);
    QPDFObjectHandle fn = resolved_or_null(pdf, arr[3]);
    std::optional<std::string> data;
    QPDFObjectHandle dict;
    if (fn.isStream()) {
      dict = fn.getDict();
      // A failed read leaves data empty without ending the parse, because an exponential function
      // needs only its dictionary. sampled_lookup refuses missing data itself.
      data = lookup_table_bytes(pdf, fn);
    } else if (fn.isDictionary()) {
      dict = fn;
    } else {
      return std::nullopt;
    }
    // Type 2 is computed from its formula, and type 0 or a missing type is treated as sampled.
    // Other types are refused.
    if (auto type = direct_number(dict, "/FunctionType")) {
      int64_t t = saturating_cast<int64_t>(std::round(*type));
      if (t == 2) return parse_separation_exponential_lookup(alt, dict);
      if (t != 0) return std::nullopt;
    }
    return sampled_lookup(alt, dict, data);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Each component runs from its C0 value at tint 0 to its C1 value at tint 1 along a power curve.
// Missing entries take the defaults 0, 1 and exponent 1, so this function always gives a table.
RasterSeparation parse_separation_exponential_lookup(RasterDirectColor alt, QPDFObjectHandle fn) {
  const size_t n = size_t(component_count(alt));
  std::vector<float> c0, c1;
  float exponent = 1;
  try {
    QPDFObjectHandle dict = fn.isStream() ? fn.getDict() : fn;
    if (auto v = parse_f32_array(direct_entry(dict, "/C0"))) c0 = *v; else c0.assign(n, 0.0f);
    if (auto v = parse_f32_array(direct_entry(dict, "/C1"))) c1 = *v; else c1.assign(n, 1.0f);
    if (auto v = direct_number(dict, "/N")) exponent = *v;
  } catch (const std::exception&) {
  }
  // A positive minimum keeps tint 0 at C0: with exponent 0 the power of 0 would be 1, and with a
  // negative one it would be infinite.
  exponent = std::isnan(exponent) ? 1.0f : std::max(exponent, 0.001f);
  RasterSeparation out;
  for (int t = 0; t < 256; ++t) {
    float x = std::pow(float(t) / 255.0f, exponent);
    float c[4] = {0, 0, 0, 0};
    for (size_t k = 0; k < n; ++k) {
      // Arrays shorter than the component count, or left empty by an exception above, are filled
      // with 0 for C0 and 1 for C1.
      float a = k < c0.size() ? c0[k] : 0.0f, b = k < c1.size() ? c1[k] : 1.0f;
      c[k] = clamp01(a + x * (b - a));
    }
    out.table[size_t(t)] = components_to_rgb(alt, c);
  }
  return out;
}

// Works in floats with no step through bytes, unlike the table paths. Cyan 0.2 and black 0.5 with
// no other ink give red 0.4 and green and blue 0.5.
Color cmyk_to_rgb(float c, float m, float y, float k) {
  c = clamp01(c), m = clamp01(m), y = clamp01(y), k = clamp01(k);
  return Color{(1 - c) * (1 - k), (1 - m) * (1 - k), (1 - y) * (1 - k)};
}

std::optional<Color> color_from_components_in_space(std::span<const float> v,
                                                    const std::optional<RasterColorSpace>& space) {
  auto bytes_color = [](const RgbBytes& b) { return Color{b[0] / 255.0f, b[1] / 255.0f, b[2] / 255.0f}; };
  // Without a known space the number of operands selects gray, RGB or CMYK, and it must match
  // exactly. With a known space, extra operands are ignored and only too few are refused.
  if (!space) {
    if (v.size() == 1) return Color{clamp01(v[0]), clamp01(v[0]), clamp01(v[0])};
    if (v.size() == 3) return Color{clamp01(v[0]), clamp01(v[1]), clamp01(v[2])};
    if (v.size() == 4) return cmyk_to_rgb(v[0], v[1], v[2], v[3]);
    return std::nullopt;
  }
  if (const auto* d = std::get_if<RasterDirectColor>(&*space)) {
    switch (*d) {
      case RasterDirectColor::Gray:
        if (v.empty()) return std::nullopt;
        return Color{clamp01(v[0]), clamp01(v[0]), clamp01(v[0])};
      case RasterDirectColor::Rgb:
        if (v.size() < 3) return std::nullopt;
        return Color{clamp01(v[0]), clamp01(v[1]), clamp01(v[2])};
      case RasterDirectColor::Cmyk:
        if (v.size() < 4) return std::nullopt;
        return cmyk_to_rgb(v[0], v[1], v[2], v[3]);
    }
    return std::nullopt;
  }
  if (const auto* ix = std::get_if<RasterIndexed>(&*space)) {
    const size_t comps = size_t(component_count(ix->base));
    // Only whole entries count: 10 palette bytes over RGB make 3 entries, and an index of 7 is
    // clamped to the last one. The zero check below must come before table_entry, which returns 0
    // even for an empty table.
    const size_t entries = ix->lookup.size() / comps;
    if (v.empty() || entries == 0) return std::nullopt;
    const size_t e = table_entry(v[0], entries, false);
    auto span = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(ix->lookup.data()) + e * comps, comps);
    auto rgb = rgb_from_bytes(ix->base, span);
    if (!rgb) return std::nullopt;
    return bytes_color(*rgb);
  }
  const auto& sep = std::get<RasterSeparation>(*space);
  if (v.empty()) return std::nullopt;
  // The table has a fixed 256 entries, so a clamped tint always finds one.
  return bytes_color(sep.table[table_entry(v[0], 256, true)]);
}

std::optional<uint8_t> read_packed_sample(std::span<const uint8_t> data, size_t& bit_pos, uint32_t bits) {
  auto s = read_bits(data, bit_pos, bits);
  if (!s) return std::nullopt;
  // Scales the full sample range onto 0..255 with the fraction cut off: a 4-bit 10 becomes 170 and
  // a 1-bit 1 becomes 255. read_bits has already refused 0 bits, so the divisor is never zero.
  return uint8_t(uint64_t(*s) * 255 / ((uint64_t(1) << bits) - 1));
}

}  // namespace vellumdex::finalize
