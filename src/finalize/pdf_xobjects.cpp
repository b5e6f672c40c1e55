#include "finalize/pdf_xobjects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "core/base64.h"
#include "core/image_pixel_size.h"
#include "core/png_encode.h"
#include "finalize/pdf_color_spaces.h"
#include "finalize/pdf_objects.h"
#include "finalize/pdf_stream_read.h"

namespace vellumdex::finalize {
namespace {

namespace cmd = canvas::cmd;

VellumDexError raster_error(const std::string& what) {
  return VellumDexError::invalid_configuration("pdf raster error: " + what);
}
// What image_uri gives for an image it cannot decode (JPX, JBIG2, CCITT, an unknown layout): the page is drawn
// without it. Every real data URI is longer.
const std::string kUndecodableImage;

std::string uri(std::string_view mime, std::string_view bytes) {
  return "data:" + std::string(mime) + ";base64," + base64::encode_standard(bytes);
}

bool is_png(std::string_view b) { return b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8); }
bool is_jpeg(std::string_view b) { return b.size() >= 3 && b.substr(0, 3) == std::string_view("\xff\xd8\xff", 3); }

std::vector<QPDFObjectHandle> as_list(QPDFObjectHandle o) {
  if (o.isArray()) return o.getArrayAsVector();
  if (o.isNull()) return {};
  return {o};
}

std::optional<uint32_t> dimension(QPDFObjectHandle dict, const char* key) {
  QPDFObjectHandle v = dict.getKey(key);
  if (!v.isInteger()) return std::nullopt;
  const long long n = v.getIntValue();
  if (n <= 0 || n >= (1LL << 32)) return std::nullopt;
  return static_cast<uint32_t>(n);
}

struct Samples {
  uint32_t width = 0, height = 0;
  std::vector<RgbBytes> rgb;
};

// How an image or soft-mask stream's samples are laid out, read from its dictionary alone.
struct SampleLayout {
  uint32_t width = 0, height = 0;
  int bits = 8;
  RasterColorSpace space;
  uint64_t comps = 1;
  uint64_t row_bytes = 0;
};

// The layout of a stream's samples; nothing when anything is missing or out of range.
std::optional<SampleLayout> sample_layout(QPDF* pdf, QPDFObjectHandle dict) {
  auto w = dimension(dict, "/Width");
  auto h = dimension(dict, "/Height");
  if (!w || !h) return std::nullopt;
  if (uint64_t{*w} * *h > image_pixels::kMaxImagePixels) return std::nullopt;
  int bits = 8;
  if (auto b = obj_to_f32(dict.getKey("/BitsPerComponent")))
    bits = static_cast<int>(std::clamp(std::round(*b), 0.0f, 255.0f));
  if ((bits < 1 || bits > 8) && bits != 16) return std::nullopt;
  QPDFObjectHandle cs_obj = dict.getKey("/ColorSpace");
  std::optional<RasterColorSpace> space = cs_obj.isNull() ? std::optional<RasterColorSpace>(RasterDirectColor::Gray)
                                                          : parse_raster_color_space(pdf, cs_obj);
  if (!space) return std::nullopt;
  const auto* direct = std::get_if<RasterDirectColor>(&*space);
  const uint64_t comps = direct ? component_count(*direct) : 1;
  // Each row starts on a byte boundary: rows of 1, 2 and 4-bit samples are padded to whole bytes.
  const uint64_t row_bytes = (uint64_t{*w} * comps * bits + 7) / 8;
  return SampleLayout{*w, *h, bits, std::move(*space), comps, row_bytes};
}

// The decoded bytes an image may have: what its samples need plus a little slack for padding writers add. At
// most 2^26 pixels of four 8-bit components, so a small stream can never expand into gigabytes.
size_t image_data_budget(const SampleLayout& layout) {
  return static_cast<size_t>(layout.row_bytes * layout.height) + kImageDataSlackBytes;
}

// The pixels of an image or soft-mask stream as RGB; nothing when the data is short or a colour does not convert.
// 16-bit samples keep their high byte (the output has 8 bits a component). Indexed images index their palette by
// the raw sample value; an index past the palette takes its last entry, as viewers draw such files.
std::optional<Samples> decode_samples(const SampleLayout& layout, const std::string& data) {
  const uint32_t w = layout.width;
  const uint64_t pixels = uint64_t{w} * layout.height;
  const int bits = layout.bits;
  const auto* direct = std::get_if<RasterDirectColor>(&layout.space);
  const uint64_t comps = layout.comps;
  const uint64_t row_bytes = layout.row_bytes;
  if (row_bytes * layout.height > data.size()) return std::nullopt;
  const int shift = bits == 16 ? 8 : 0;
  const uint32_t max = ((1u << bits) - 1) >> shift;
  size_t bit = 0;
  auto next = [&]() -> uint32_t {
    uint32_t v = 0;
    for (int i = 0; i < bits; ++i, ++bit) v = (v << 1) | ((static_cast<uint8_t>(data[bit / 8]) >> (7 - bit % 8)) & 1);
    return v >> shift;
  };
  Samples out{w, layout.height, {}};
  out.rgb.reserve(pixels);
  for (uint64_t p = 0; p < pixels; ++p) {
    if (p % w == 0) bit = (p / w) * row_bytes * 8;
    if (direct) {
      uint8_t c[4] = {0, 0, 0, 0};
      for (uint64_t k = 0; k < comps; ++k) c[k] = static_cast<uint8_t>(next() * 255 / max);
      auto rgb = rgb_from_bytes(*direct, std::span<const uint8_t>(c, comps));
      if (!rgb) return std::nullopt;
      out.rgb.push_back(*rgb);
    } else if (const auto* idx = std::get_if<RasterIndexed>(&layout.space)) {
      const size_t n = component_count(idx->base);
      const size_t entries = idx->lookup.size() / n;
      if (entries == 0) return std::nullopt;
      const size_t off = std::min<size_t>(next(), entries - 1) * n;
      auto rgb = rgb_from_bytes(idx->base, std::span<const uint8_t>(
                                               reinterpret_cast<const uint8_t*>(idx->lookup.data()) + off, n));
      if (!rgb) return std::nullopt;
      out.rgb.push_back(*rgb);
    } else {
      const auto& sep = std::get<RasterSeparation>(layout.space);
      out.rgb.push_back(sep.table[next() * 255 / max]);
    }
  }
  return out;
}

// The decoded data of an image stream, or nothing when it cannot be decoded; past `budget` bytes an error, the
// decoder stopped before the data is held.
Result<std::optional<std::string>> image_stream_bytes(QPDFObjectHandle stream, size_t budget) {
  std::string out;
  size_t left = budget;
  switch (read_stream_within_budget(stream, out, left)) {
    case StreamReadOutcome::Read: return std::optional<std::string>(std::move(out));
    case StreamReadOutcome::Undecodable: return std::optional<std::string>();
    case StreamReadOutcome::OverBudget: break;
  }
  return raster_error("image data larger than " + std::to_string(budget) + " bytes");
}

// The soft mask's alpha at the base image's size (nearest sample), or nothing.
Result<std::optional<std::vector<uint8_t>>> soft_mask_alpha(QPDF* pdf, QPDFObjectHandle mask, uint32_t w, uint32_t h) {
  using Alpha = std::optional<std::vector<uint8_t>>;
  if (!mask.isStream()) return Alpha();
  auto layout = sample_layout(pdf, mask.getDict());
  if (!layout) return Alpha();
  auto data = image_stream_bytes(mask, image_data_budget(*layout));
  if (!data) return data.error();
  if (!*data) return Alpha();
  auto s = decode_samples(*layout, **data);
  if (!s) return Alpha();
  std::vector<uint8_t> alpha(size_t{w} * h, 255);
  for (uint32_t i = 0; i < h; ++i) {
    const uint32_t si = std::min<uint64_t>(uint64_t{s->height} * i / h, s->height - 1);
    for (uint32_t j = 0; j < w; ++j) {
      const uint32_t sj = std::min<uint64_t>(uint64_t{j} * s->width / w, s->width - 1);
      const auto& c = s->rgb[size_t{si} * s->width + sj];
      alpha[size_t{i} * w + j] = static_cast<uint8_t>(((c[0] + c[1] + c[2]) * 21846) >> 16);
    }
  }
  return Alpha(std::move(alpha));
}

// The bytes of a DCT image with the filters before DCTDecode undone.
Result<std::optional<std::string>> jpeg_bytes(QPDF* pdf, QPDFObjectHandle stream,
                                              const std::vector<QPDFObjectHandle>& filters) {
  auto raw = stream.getRawStreamData();
  std::string bytes(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize());
  if (filters.size() == 1) return std::optional<std::string>(std::move(bytes));
  QPDFObjectHandle last = filters.back();
  if (!last.isName() || last.getName() != "/DCTDecode") return std::optional<std::string>();
  QPDFObjectHandle inner = QPDFObjectHandle::newStream(pdf, bytes);
  std::vector<QPDFObjectHandle> before(filters.begin(), filters.end() - 1);
  inner.getDict().replaceKey("/Filter", QPDFObjectHandle::newArray(before));
  auto parms = as_list(stream.getDict().getKey("/DecodeParms"));
  if (parms.size() == filters.size()) {
    parms.pop_back();
    inner.getDict().replaceKey("/DecodeParms", QPDFObjectHandle::newArray(parms));
  }
  return image_stream_bytes(inner, kMaxEncodedImageBytes);
}

// The image as a data URI, or kUndecodableImage.
Result<std::string> image_uri(QPDF* pdf, QPDFObjectHandle stream) {
  QPDFObjectHandle dict = stream.getDict();
  auto filters = as_list(dict.getKey("/Filter"));
  const bool dct = std::any_of(filters.begin(), filters.end(), [](QPDFObjectHandle f) {
    return f.isName() && f.getName() == "/DCTDecode";
  });
  if (dct) {
    auto bytes = jpeg_bytes(pdf, stream, filters);
    if (!bytes) return bytes.error();
    if (!*bytes) return kUndecodableImage;
    return uri("image/jpeg", **bytes);
  }
  if (filters.empty()) {
    auto raw = stream.getRawStreamData();
    std::string_view b(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize());
    if (is_png(b)) return uri("image/png", b);
    if (is_jpeg(b)) return uri("image/jpeg", b);
  }
  if (auto w = dimension(dict, "/Width"), h = dimension(dict, "/Height");
      w && h && uint64_t{*w} * *h > image_pixels::kMaxImagePixels)
    return raster_error("image of " + std::to_string(*w) + " x " + std::to_string(*h) + " pixels is too large");
  // Without a readable layout the data can only be an embedded PNG or JPEG file, bounded by the encoded cap.
  auto layout = sample_layout(pdf, dict);
  auto data = image_stream_bytes(stream, layout ? image_data_budget(*layout) : kMaxEncodedImageBytes);
  if (!data) return data.error();
  if (!*data) return kUndecodableImage;
  auto samples = layout ? decode_samples(*layout, **data) : std::nullopt;
  if (!samples) {
    if (is_png(**data)) return uri("image/png", **data);
    if (is_jpeg(**data)) return uri("image/jpeg", **data);
    return kUndecodableImage;
  }
  std::vector<uint8_t> rgba(samples->rgb.size() * 4);
  for (size_t i = 0; i < samples->rgb.size(); ++i) {
    rgba[i * 4] = samples->rgb[i][0];
    rgba[i * 4 + 1] = samples->rgb[i][1];
    rgba[i * 4 + 2] = samples->rgb[i][2];
    rgba[i * 4 + 3] = 255;
  }
  auto alpha = soft_mask_alpha(pdf, dict.getKey("/SMask"), samples->width, samples->height);
  if (!alpha) return alpha.error();
  if (*alpha)
    for (size_t i = 0; i < (*alpha)->size(); ++i) rgba[i * 4 + 3] = (**alpha)[i];
  std::string png, error;
  if (!png_encode::encode_rgba_png(rgba.data(), samples->width, samples->height, size_t{samples->width} * 4, png, error))
    return raster_error(error);
  return uri("image/png", png);
}

// The image fills the unit square of user space under the matrix, its first row at the top (y = 1).
void place_image(XObjectContext& ctx, const SharedText& data_uri, const ParseState& state) {
  const Matrix& m = state.text.ctm;
  if (!std::isfinite(m.a + m.b + m.c + m.d + m.e + m.f)) return;
  const bool upright = std::fabs(m.b) <= 1e-4f && std::fabs(m.c) <= 1e-4f;
  if (upright && m.a > 0 && m.d > 0) {
    ctx.out->emplace_back(cmd::DrawImage{Pt::from_f32(m.e), Pt::from_f32(ctx.page_height - (m.d + m.f)),
                                         Pt::from_f32(m.a), Pt::from_f32(m.d), data_uri});
    return;
  }
  // Mirrored, rotated or skewed: draw into a unit box under the matrix, taken into the y-down page frame (the
  // image's row v lands at user y = 1 - v).
  const float det = m.a * m.d - m.b * m.c;
  if (!std::isfinite(det) || std::fabs(det) < 1e-6f) return;  // the square collapses to a line: nothing shows
  ctx.out->emplace_back(cmd::SaveState{});
  ctx.out->emplace_back(cmd::ConcatMatrix{m.a, -m.b, -m.c, m.d, Pt::from_f32(m.c + m.e),
                                          Pt::from_f32(ctx.page_height - (m.d + m.f))});
  ctx.out->emplace_back(cmd::DrawImage{Pt::zero(), Pt::zero(), Pt::from_f32(1), Pt::from_f32(1), data_uri});
  ctx.out->emplace_back(cmd::RestoreState{});
}

// Whether a form box (its corners on the page) is an upright rectangle holding the whole page, so that clipping
// to it would change nothing. Skipping that clip matters: a clip costs the rasterizer a masked pass per drawing,
// and the templates and overlays of stamped and composed files are forms whose box is the page.
bool box_covers_page(const XObjectContext& ctx, std::array<Pt, 4> xs, std::array<Pt, 4> ys) {
  if (!(ctx.page_width > 0)) return false;
  const bool upright = (xs[0] == xs[3] && xs[1] == xs[2] && ys[0] == ys[1] && ys[2] == ys[3]) ||
                       (xs[0] == xs[1] && xs[2] == xs[3] && ys[0] == ys[3] && ys[1] == ys[2]);
  if (!upright) return false;
  const auto [x_min, x_max] = std::minmax_element(xs.begin(), xs.end());
  const auto [y_min, y_max] = std::minmax_element(ys.begin(), ys.end());
  return *x_min <= Pt::zero() && *y_min <= Pt::zero() && *x_max >= Pt::from_f32(ctx.page_width) &&
         *y_max >= Pt::from_f32(ctx.page_height);
}

// Reads a form's content, charged to the page's budget, its resources and the facts of its dictionary.
Result<ParsedForm> read_form(XObjectContext& ctx, QPDFObjectHandle stream) {
  std::string content;
  switch (read_stream_within_budget(stream, content, ctx.content_left)) {
    case StreamReadOutcome::Read:
      break;
    case StreamReadOutcome::OverBudget:
      return raster_error(page_content_over_budget_text());
    case StreamReadOutcome::Undecodable:
      return raster_error("form content cannot be decoded");
  }
  if (ctx.objects) ++ctx.objects->counts.forms_read;
  QPDFObjectHandle dict = stream.getDict();
  ParsedForm form;
  form.content = std::make_shared<const std::string>(std::move(content));
  if (QPDFObjectHandle res = dict.getKey("/Resources"); res.isDictionary()) {
    EmbeddedFontMap scratch;
    auto own = resources_from_object(ctx.pdf, res, ctx.fonts ? *ctx.fonts : scratch, ctx.objects);
    if (!own) return own.error();
    form.own_resources = std::move(*own);
  }
  form.matrix = parse_matrix_object(dict.getKey("/Matrix")).value_or(Matrix{});
  if (auto box = parse_f32_array(dict.getKey("/BBox")); box && box->size() >= 4)
    form.box = std::array<float, 4>{(*box)[0], (*box)[1], (*box)[2], (*box)[3]};
  QPDFObjectHandle group = dict.getKey("/Group");
  form.transparency_group =
      group.isDictionary() && group.getKey("/S").isName() && group.getKey("/S").getName() == "/Transparency";
  return form;
}

// Draws a form: `kept` when the document has read it already, else read from `stream` (and kept while the cache
// has room). Its names are looked up in its own resources, then in its caller's.
Result<void> draw_form(XObjectContext& ctx, QPDFObjGen ref, const ParsedForm* kept, QPDFObjectHandle stream,
                       const PdfResourceScope& caller, const ParseState& state) {
  if (ctx.active_forms.count(ref)) return {};  // a form never draws itself
  if (ctx.depth >= kMaxFormDepth)
    return raster_error("forms nested more than " + std::to_string(kMaxFormDepth) + " deep");
  ParsedForm read;
  const ParsedForm* form = kept;
  if (form) {
    // A form drawn again counts again, so a small form drawn over and over cannot pass the page's budget.
    if (form->content->size() > ctx.content_left) return raster_error(page_content_over_budget_text());
    ctx.content_left -= form->content->size();
  } else {
    auto made = read_form(ctx, stream);
    if (!made) return made.error();
    read = std::move(*made);
    form = &read;
    if (ctx.forms && read.content->size() <= kMaxCachedFormContentBytes - ctx.forms->content_bytes) {
      ctx.forms->content_bytes += read.content->size();
      form = &ctx.forms->forms.emplace(ref, std::move(read)).first->second;  // map nodes stay where they are
    }
  }
  const PdfResourceScope resources = caller.drawn_with(form->own_resources.get());
  ParseState inner = state;
  inner.text.ctm = multiply(form->matrix, state.text.ctm);
  if (form->transparency_group) {
    inner.base_fill_alpha = std::clamp(state.base_fill_alpha * state.gs_fill_alpha, 0.0f, 1.0f);
    inner.base_stroke_alpha = std::clamp(state.base_stroke_alpha * state.gs_stroke_alpha, 0.0f, 1.0f);
  }
  // The form's box clips its content.
  ctx.out->emplace_back(cmd::SaveState{});
  if (form->box) {
    const Matrix& m = inner.text.ctm;
    auto point = [&](float x, float y) {
      return std::pair{Pt::from_f32(m.a * x + m.c * y + m.e), Pt::from_f32(ctx.page_height - (m.b * x + m.d * y + m.f))};
    };
    const auto [x0, y0, x1, y1] = *form->box;
    auto [ax, ay] = point(x0, y0);
    auto [bx, by] = point(x1, y0);
    auto [cx, cy] = point(x1, y1);
    auto [dx, dy] = point(x0, y1);
    if (!box_covers_page(ctx, {ax, bx, cx, dx}, {ay, by, cy, dy})) {
      ctx.out->emplace_back(cmd::MoveTo{ax, ay});
      ctx.out->emplace_back(cmd::LineTo{bx, by});
      ctx.out->emplace_back(cmd::LineTo{cx, cy});
      ctx.out->emplace_back(cmd::LineTo{dx, dy});
      ctx.out->emplace_back(cmd::ClosePath{});
      ctx.out->emplace_back(cmd::ClipPath{false});
    }
  }
  ctx.active_forms.insert(ref);
  ++ctx.depth;
  auto r = interpret_content(ctx, *form->content, resources, inner);
  --ctx.depth;
  ctx.active_forms.erase(ref);
  if (!r) return r;
  ctx.out->emplace_back(cmd::RestoreState{});
  return {};
}

// How an image that cannot be decoded is named to the user: its object, its filters and its sample size.
SkippedImage skipped_image(const XObjectContext& ctx, QPDFObjGen ref, QPDFObjectHandle dict) {
  std::string encoding;
  for (QPDFObjectHandle f : as_list(dict.getKey("/Filter"))) {
    if (!f.isName()) continue;
    if (!encoding.empty()) encoding += ' ';
    encoding += f.getName();
  }
  if (encoding.empty()) encoding = "no filter";
  if (QPDFObjectHandle b = dict.getKey("/BitsPerComponent"); b.isInteger())
    encoding += ", " + std::to_string(b.getIntValue()) + " bits per component";
  return SkippedImage{ctx.page_index, std::to_string(ref.getObj()) + " " + std::to_string(ref.getGen()) + " R",
                      std::move(encoding)};
}

}  // namespace

Result<void> parse_xobject(XObjectContext& ctx, QPDFObjGen ref, const PdfResourceScope& resources,
                           const ParseState& state) {
  if (++ctx.draws > kMaxXObjectDrawsPerPage)
    return raster_error("more than " + std::to_string(kMaxXObjectDrawsPerPage) + " XObjects drawn on one page");
  try {
    if (ctx.forms)
      if (auto kept = ctx.forms->forms.find(ref); kept != ctx.forms->forms.end())
        return draw_form(ctx, ref, &kept->second, {}, resources, state);
    QPDFObjectHandle object = ctx.pdf->getObject(ref);
    if (!object.isStream()) return {};
    QPDFObjectHandle subtype = object.getDict().getKey("/Subtype");
    if (!subtype.isName()) return {};
    if (subtype.getName() == "/Form") return draw_form(ctx, ref, nullptr, object, resources, state);
    if (subtype.getName() != "/Image") return {};
    auto cached = ctx.images ? ctx.images->find(ref) : ImageCache::iterator{};
    if (ctx.images && cached != ctx.images->end()) {
      // An image that could not be decoded is cached as the empty text: said once, drawn as nothing.
      if (!cached->second.empty()) place_image(ctx, cached->second, state);
      return {};
    }
    auto made = image_uri(ctx.pdf, object);
    if (!made) return made.error();
    const SharedText data_uri(std::move(*made));
    if (ctx.images) ctx.images->emplace(ref, data_uri);
    if (data_uri.empty()) {
      if (ctx.skipped_images) ctx.skipped_images->push_back(skipped_image(ctx, ref, object.getDict()));
      return {};
    }
    place_image(ctx, data_uri, state);
    return {};
  } catch (const std::exception& e) {
    return raster_error(e.what());
  }
}

XObjectDrawer xobject_drawer(XObjectContext& ctx, const PdfResourceScope& resources) {
  return [&ctx, &resources](std::string_view name, const ParseState& state) -> Result<void> {
    const QPDFObjGen* ref = resources.find(&PdfResources::xobjects, name);
    if (!ref) return {};
    return parse_xobject(ctx, *ref, resources, state);
  };
}

Result<void> interpret_content(XObjectContext& ctx, std::string_view content, const PdfResourceScope& resources,
                               ParseState& state) {
  InterpretTarget target{ctx.pdf, &resources, ctx.page_height, ctx.out, xobject_drawer(ctx, resources),
                         ctx.depth > 0};
  return interpret_content_stream(content, target, state);
}

}  // namespace vellumdex::finalize
