/*
 * Turns gradients into PDF shading objects and paints them from a content stream. A fill is hashed
 * together with the height of its stream: a known hash reuses the earlier resource name, while a
 * new one has its stops normalized, its functions and shading dictionary built as text, and those
 * bodies written at once. The texts refer to each other by object numbers worked out beforehand
 * from the writer's next free number, so they must be allocated and written in exactly the order
 * they were built. Either way the stream receives only the name and the sh operator.
 */
#include "pdf/pdf_shadings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <variant>

#include "core/siphash.h"
#include "pdf/pdf_stream_writer.h"
#include "pdf/pdf_text.h"
#include "pdf/xobject_state.h"

namespace vellumdex::pdf {

using types::AxialShading;
using types::RadialShading;
using types::ShadingStop;

ColorComponents color_components(const Color& color, bool cmyk) {
  ColorComponents out;
  if (!cmyk) {
    out.values[0] = color.r;
    out.values[1] = color.g;
    out.values[2] = color.b;
    out.count = 3;
    return out;
  }
  const CmykColor cmyk_color = rgb_to_cmyk(color);
  out.values[0] = cmyk_color.c;
  out.values[1] = cmyk_color.m;
  out.values[2] = cmyk_color.y;
  out.values[3] = cmyk_color.k;
  out.count = 4;
  return out;
}

// Bits are hashed, not values, so 0.0 and -0.0 give different keys; that costs a second copy of
// the same gradient, nothing more.
uint64_t hash_shading(const types::Shading& shading, Pt flip_height) {
  siphash::SipHasher13 h;
  auto put = [&](float v) { h.write_u32_le(std::bit_cast<uint32_t>(v)); };
  const std::vector<ShadingStop>* stops = nullptr;
  if (const auto* a = std::get_if<AxialShading>(&shading)) {
    h.write_u8(1);
    for (float v : {a->x0, a->y0, a->x1, a->y1}) put(v);
    stops = &a->stops;
  } else {
    const auto& r = std::get<RadialShading>(shading);
    h.write_u8(2);
    for (float v : {r.x0, r.y0, r.r0, r.x1, r.y1, r.r1}) put(v);
    stops = &r.stops;
  }
  h.write_u64_le(stops->size());
  for (const ShadingStop& s : *stops) {
    for (float v : {s.offset, s.color.r, s.color.g, s.color.b}) put(v);
  }
  h.write_u64_le(static_cast<uint64_t>(flip_height.to_millis()));
  return h.finish();
}

namespace {

// The order of the stops: by offset, where a comparison with a NaN offset is never "less".
bool stop_less(const ShadingStop& a, const ShadingStop& b) { return a.offset < b.offset; }

// Few stops (the usual case) are sorted by insertion; many by a bottom-up merge, which is stable and, unlike a
// library sort, needs no strict weak order, so NaN offsets cannot upset it.
constexpr size_t kInsertionSortMaxStops = 20;

// Only a strictly smaller offset moves left, so two stops at 0.5 keep their given order and with
// it the direction of a hard colour change.
void insertion_sort(std::vector<ShadingStop>& v) {
  for (size_t i = 1; i < v.size(); ++i) {
    ShadingStop x = v[i];
    size_t j = i;
    while (j > 0 && stop_less(x, v[j - 1])) {
      v[j] = v[j - 1];
      --j;
    }
    v[j] = x;
  }
}

// Runs of width 1, 2, 4 and so on are merged pairwise into tmp; 21 stops take widths 1, 2, 4, 8
// and 16. Clamping mid and hi to the size lets a last run without a partner be copied as it is. On
// a tie the left run goes first, which keeps the sort stable.
void merge_sort(std::vector<ShadingStop>& v) {
  std::vector<ShadingStop> tmp(v.size());
  for (size_t width = 1; width < v.size(); width *= 2) {
    for (size_t lo = 0; lo < v.size(); lo += 2 * width) {
      const size_t mid = std::min(lo + width, v.size());
      const size_t hi = std::min(lo + 2 * width, v.size());
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) tmp[k++] = stop_less(v[j], v[i]) ? v[j++] : v[i++];
      while (i < mid) tmp[k++] = v[i++];
      while (j < hi) tmp[k++] = v[j++];
    }
    v.swap(tmp);
  }
}

void append_components(std::string& out, const Color& color, bool cmyk) {
  const ColorComponents c = color_components(color, cmyk);
  for (int i = 0; i < c.count; ++i) {
    if (i > 0) out += ' ';
    append_fmt(out, c.values[i]);
  }
}

void append_ref(std::string& out, uint64_t id) {
  out += std::to_string(id);
  out += " 0 R";
}

}  // namespace

// Offsets 0.25 and 0.75 become 0, 0.25, 0.75, 1; a lone stop at 0.5 becomes 0, 0.5, 1 in one
// colour; no stops give black from 0 to 1. shading_to_objects relies on getting at least two,
// since it takes the first function unconditionally.
std::vector<ShadingStop> normalized_stops(const std::vector<ShadingStop>& given) {
  std::vector<ShadingStop> stops = given;
  if (stops.empty()) {
    stops = {ShadingStop{0.0f, Color::black()}, ShadingStop{1.0f, Color::black()}};
  } else if (stops.size() == 1) {
    stops.push_back(ShadingStop{1.0f, stops[0].color});
  }
  // Clamping comes before sorting, so stops pushed to the same end keep their given order.
  for (ShadingStop& s : stops) {
    if (s.offset < 0.0f) s.offset = 0.0f;
    if (s.offset > 1.0f) s.offset = 1.0f;
  }
  if (stops.size() <= kInsertionSortMaxStops) {
    insertion_sort(stops);
  } else {
    merge_sort(stops);
  }
  if (stops.front().offset > 0.0f) stops.insert(stops.begin(), ShadingStop{0.0f, stops.front().color});
  if (stops.back().offset < 1.0f) stops.push_back(ShadingStop{1.0f, stops.back().color});
  return stops;
}

// With first_id 10 and stops at 0, 0.25, 0.75 and 1, the three interpolations are 10 to 12, the
// stitching function is 13, the shading 14, and next_id 15. A number is taken for each text
// appended, so texts[i] belongs to first_id + i.
ShadingObjects shading_to_objects(const types::Shading& shading, uint64_t first_id, Pt flip_height, bool cmyk) {
  const auto* axial = std::get_if<AxialShading>(&shading);
  const auto* radial = std::get_if<RadialShading>(&shading);
  const std::vector<ShadingStop> stops = normalized_stops(axial ? axial->stops : radial->stops);

  ShadingObjects result;
  uint64_t id = first_id;
  std::vector<uint64_t> functions;
  for (size_t k = 1; k < stops.size(); ++k) {
    std::string f = "<< /FunctionType 2 /Domain [0 1] /C0 [";
    append_components(f, stops[k - 1].color, cmyk);
    f += "] /C1 [";
    append_components(f, stops[k].color, cmyk);
    f += "] /N 1 >>";
    result.texts.push_back(std::move(f));
    functions.push_back(id++);
  }
  uint64_t function_id = functions.front();
  if (functions.size() > 1) {
    std::string f = "<< /FunctionType 3 /Domain [0 1] /Functions [";
    for (size_t i = 0; i < functions.size(); ++i) {
      if (i > 0) f += ' ';
      append_ref(f, functions[i]);
    }
    f += "] /Bounds [";
    // Only the inner stops are bounds, as the domain already gives the ends: n functions take n -
    // 1 of them.
    for (size_t i = 1; i + 1 < stops.size(); ++i) {
      if (i > 1) f += ' ';
      append_fmt(f, stops[i].offset);
    }
    f += "] /Encode [";
    for (size_t i = 0; i < functions.size(); ++i) f += i > 0 ? " 0 1" : "0 1";
    f += "] >>";
    result.texts.push_back(std::move(f));
    function_id = id++;
  }

  std::string sh = axial ? "<< /ShadingType 2 /ColorSpace " : "<< /ShadingType 3 /ColorSpace ";
  sh += cmyk ? "/DeviceCMYK" : "/DeviceRGB";
  sh += " /Coords [";
  bool first = true;
  auto sep = [&] {
    if (!first) sh += ' ';
    first = false;
  };
  auto x = [&](float v) {
    sep();
    append_fmt(sh, v);
  };
  // `sh` paints in the stream's user space (a shading dictionary has no matrix of its own), so y is flipped
  // here like every other coordinate of the stream: height - y, in whole milli-points.
  auto y = [&](float v) {
    sep();
    append_milli(sh, bottom_edge_millis(flip_height, Pt::from_f32(v), Pt::zero()));
  };
  if (axial) {
    x(axial->x0);
    y(axial->y0);
    x(axial->x1);
    y(axial->y1);
  } else {
    x(radial->x0);
    y(radial->y0);
    // Radii are lengths, not positions, so they are written through x, without the flip.
    x(radial->r0);
    x(radial->x1);
    y(radial->y1);
    x(radial->r1);
  }
  sh += "] /Function ";
  append_ref(sh, function_id);
  sh += " /Extend [true true] >>";
  result.texts.push_back(std::move(sh));
  result.shading_id = id++;
  result.next_id = id;
  return result;
}

// ---- the ShadingFill row of the content-stream translation ----

Result<void> PdfStreamWriter::write_shading_fill(RenderState& st, const types::Shading& shading, std::string& out) {
  // The flip matrix is made for the stream's own height (the page's, or the form's inside a form), so the key
  // holds that height too.
  const uint64_t key = hash_shading(shading, st.height);
  std::string name;
  if (auto it = shading_state_.by_key.find(key); it != shading_state_.by_key.end()) {
    name = it->second;
  } else {
    name = "Sh" + std::to_string(shading_state_.next_number++);
    const bool cmyk = options_.color_space == PdfColorSpace::Cmyk;
    // The numbers are predicted here and taken in the loop below; an allocation in between would
    // make the references point at other objects.
    const ShadingObjects objects = shading_to_objects(shading, out_.next_object_id(), st.height, cmyk);
    for (const std::string& text : objects.texts) {
      const uint64_t id = out_.allocate_object_id();
      if (Result<void> r = out_.write_pdf_object(id, text); !r) return r;
    }
    // Recorded after all bodies are written, so a failed write leaves no key leading to an
    // incomplete shading.
    shadings_.push_back({name, objects.shading_id});
    shading_state_.by_key.emplace(key, name);
  }
  out += '/';
  out += name;
  out += " sh\n";
  return {};
}

}  // namespace vellumdex::pdf
