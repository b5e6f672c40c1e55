#include "svg/svg_raster.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <png.h>
#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/base64.h"
#include "core/saturate.h"
#include "svg/document_rules.h"
#include "svg/element_display.h"
#include "svg/paint_text.h"
#include "svg/raster_only_content.h"
#include "svg/raster_work.h"
#include "svg/svg_compiler.h"
#include "svg/svg_limits.h"
#include "svg/xml_node.h"

namespace vellumdex::svg {

namespace {

bool parse_without_doctype(pugi::xml_document& doc, std::string_view svg, unsigned extra) {
  const unsigned options = pugi::parse_default | pugi::parse_doctype | extra;
  if (!doc.load_buffer(svg.data(), svg.size(), options, pugi::encoding_utf8)) return false;
  for (pugi::xml_node n : doc.children()) {
    if (n.type() == pugi::node_doctype) return false;
  }
  return true;
}

struct AllElements : pugi::xml_tree_walker {
  std::vector<pugi::xml_node> nodes;
  bool for_each(pugi::xml_node& n) override {
    if (n.type() == pugi::node_element) nodes.push_back(n);
    return true;
  }
};

// References that stay inside the markup: fragments and data: URIs.
bool is_self_contained_ref(std::string_view v) {
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t' || v.front() == '\n' || v.front() == '\r')) {
    v.remove_prefix(1);
  }
  return (!v.empty() && v.front() == '#') || (v.size() >= 5 && equals_ascii_ci(v.substr(0, 5), "data:"));
}

// Whether a font or font-size value may give a negative size, which the rasterizer's text layout rejects with a
// critical message: a negative number, or a calc() that may compute one.
bool may_be_negative_font_size(std::string_view value) {
  for (size_t i = 0; i + 1 < value.size(); ++i) {
    const char next = value[i + 1];
    if (value[i] == '-' && ((next >= '0' && next <= '9') || next == '.')) return true;
  }
  return ascii_lower_copy(std::string(value)).find("calc(") != std::string::npos;
}

// The CSS text (a style attribute or sheet) with every font and font-size declaration that may give a negative
// size blanked out.
std::string without_negative_font_sizes(std::string text) {
  std::vector<std::pair<size_t, size_t>> blanked;
  for_each_font_declaration(text, [&](size_t declaration, size_t value_start, size_t value_end) {
    if (may_be_negative_font_size(std::string_view(text).substr(value_start, value_end - value_start)))
      blanked.emplace_back(declaration, value_end);
  });
  for (const auto& [from, to] : blanked) std::fill(text.begin() + from, text.begin() + to, ' ');
  return text;
}

// Drops every reference to something outside the markup, so rendering reads no file and no network, and every
// font size that may be negative.
struct Sanitizer : pugi::xml_tree_walker {
  std::vector<pugi::xml_node> includes;
  bool for_each(pugi::xml_node& n) override {
    if (n.type() != pugi::node_element) return true;
    if (local_name(n) == "include") includes.push_back(n);
    if (local_name(n) == "style") {
      for (pugi::xml_node text : n.children()) {
        if (text.type() == pugi::node_pcdata || text.type() == pugi::node_cdata) {
          text.set_value(without_negative_font_sizes(text.value()).c_str());
        }
      }
    }
    std::vector<pugi::xml_attribute> drop;
    for (pugi::xml_attribute a : n.attributes()) {
      std::string_view name = a.name();
      const size_t colon = name.find(':');
      if (colon != std::string_view::npos) name.remove_prefix(colon + 1);
      if (name == "href" && !is_self_contained_ref(a.value())) drop.push_back(a);
      if ((name == "font-size" || name == "font") && may_be_negative_font_size(a.value())) drop.push_back(a);
      if (name == "style") a.set_value(without_negative_font_sizes(a.value()).c_str());
    }
    for (const pugi::xml_attribute& a : drop) n.remove_attribute(a);
    return true;
  }
};

struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

uint32_t rounded_side(Pt v) {
  const float f = std::round(v.to_f32());
  if (!(f >= 1.0f)) return 1;
  return saturating_cast<uint32_t>(f);
}

struct PngOut {
  std::string bytes;
};

void png_write_to_string(png_structp png, png_bytep data, png_size_t len) {
  auto* out = static_cast<PngOut*>(png_get_io_ptr(png));
  out->bytes.append(reinterpret_cast<const char*>(data), len);
}

void png_flush_nothing(png_structp) {}

// Straight-alpha RGBA rows into PNG bytes; false when libpng fails. Only plain data lives across setjmp.
bool encode_png(const std::vector<png_bytep>& rows, uint32_t w, uint32_t h, PngOut& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, png_write_to_string, png_flush_nothing);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The linear part of a transform, in double: x' = a·x + c·y, y' = b·x + d·y.
struct Linear {
  double a = 1, b = 0, c = 0, d = 1;
  Linear then(const Linear& m) const {  // this × m: m acts first
    return Linear{a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d, b * m.c + d * m.d};
  }
};

bool is_list_space(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == ','; }

// The linear part of a transform list, skews included (the vector compiler reads no skews, the rasterizer
// does). Reading stops at the first thing that is not a function with numbers.
Linear read_linear(std::string_view s) {
  Linear out;
  size_t i = 0;
  while (true) {
    while (i < s.size() && is_list_space(s[i])) ++i;
    const size_t name_start = i;
    while (i < s.size() && ((s[i] >= 'a' && s[i] <= 'z') || (s[i] >= 'A' && s[i] <= 'Z'))) ++i;
    const std::string name = ascii_lower_copy(s.substr(name_start, i - name_start));
    while (i < s.size() && is_list_space(s[i])) ++i;
    if (name.empty() || i >= s.size() || s[i] != '(') return out;
    ++i;
    double v[6] = {0, 0, 0, 0, 0, 0};
    int n = 0;
    while (true) {
      while (i < s.size() && is_list_space(s[i])) ++i;
      if (i >= s.size()) return out;
      if (s[i] == ')') break;
      if (s[i] == '+') ++i;
      double x = 0;
      const auto r = std::from_chars(s.data() + i, s.data() + s.size(), x);
      if (r.ec != std::errc()) return out;
      i = static_cast<size_t>(r.ptr - s.data());
      if (n < 6) v[n] = x;
      ++n;
    }
    ++i;
    constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
    Linear f;
    if (name == "matrix" && n == 6) {
      f = Linear{v[0], v[1], v[2], v[3]};
    } else if (name == "scale" && n >= 1) {
      f = Linear{v[0], 0, 0, n >= 2 ? v[1] : v[0]};
    } else if (name == "skewx" && n >= 1) {
      f.c = std::tan(v[0] * kRadiansPerDegree);
    } else if (name == "skewy" && n >= 1) {
      f.b = std::tan(v[0] * kRadiansPerDegree);
    }  // translate and rotate keep the shape
    out = out.then(f);
  }
}

// Whether a linear map is degenerate or near-singular: |det| / s_max² is the ratio of its singular values.
bool is_near_singular(const Linear& m) {
  const double det = m.a * m.d - m.b * m.c;
  const double sum = m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d;
  if (!std::isfinite(det) || !std::isfinite(sum) || det == 0) return true;
  const double s_max_squared = (sum + std::sqrt(std::fmax(0.0, sum * sum - 4 * det * det))) / 2;
  return std::fabs(det) / s_max_squared < kMinTransformConditioning;
}

// Follows the transforms down the tree (each element's own after its ancestors'), without recursion.
struct TransformCheck : pugi::xml_tree_walker {
  std::vector<Linear> stack;
  bool degenerate = false;
  bool for_each(pugi::xml_node& n) override {
    if (n.type() != pugi::node_element) return true;
    const size_t level = static_cast<size_t>(depth());
    stack.resize(level + 1);
    Linear m = level == 0 ? Linear{} : stack[level - 1];
    for (const char* attr : {"transform", "gradientTransform", "patternTransform"}) {
      if (pugi::xml_attribute a = n.attribute(attr)) {
        const Linear own = read_linear(a.value());
        if (is_near_singular(own)) degenerate = true;
        if (attr[0] == 't') m = m.then(own);
      }
    }
    if (is_near_singular(m)) degenerate = true;
    stack[level] = m;
    return !degenerate;
  }
};

// How many elements the tree stands for once every use is expanded, counted without expanding: each element
// counts once per path that reaches it, through memoised sums. Past kMaxSvgDepth nesting, or through a use
// cycle, the count is given up as unbounded.
class ExpansionCount {
 public:
  explicit ExpansionCount(pugi::xml_document& doc) {
    struct Ids : pugi::xml_tree_walker {
      std::unordered_map<std::string, pugi::xml_node>* ids;
      bool for_each(pugi::xml_node& n) override {
        if (n.type() == pugi::node_element) {
          if (pugi::xml_attribute id = n.attribute("id")) ids->try_emplace(id.value(), n);
        }
        return true;
      }
    } walker;
    walker.ids = &ids_;
    doc.traverse(walker);
  }

  double of(const pugi::xml_node& n, size_t depth) {
    if (depth > kMaxSvgDepth) return kUnbounded;
    if (auto it = memo_.find(n.internal_object()); it != memo_.end()) return it->second;
    if (!active_.insert(n.internal_object()).second) return kUnbounded;
    double total = 1;
    if (local_name(n) == "use") {
      if (std::optional<std::string> id = href_id(n)) {
        if (auto it = ids_.find(*id); it != ids_.end()) total += of(it->second, depth + 1);
      }
    }
    for (pugi::xml_node child : n.children()) {
      if (total >= kUnbounded) break;
      if (child.type() == pugi::node_element) total += of(child, depth + 1);
    }
    active_.erase(n.internal_object());
    memo_.emplace(n.internal_object(), total);
    return total;
  }

  static constexpr double kUnbounded = 1e300;

 private:
  std::unordered_map<std::string, pugi::xml_node> ids_;
  std::unordered_map<const void*, double> memo_;
  std::unordered_set<const void*> active_;
};

// The tree's own size in whole pixels, at least 1 each.
void document_size(RsvgHandle* handle, double& w0, double& h0) {
  gdouble w = 0, h = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) {
    gboolean has_w = FALSE, has_h = FALSE, has_vb = FALSE;
    RsvgLength lw, lh;
    RsvgRectangle vb;
    rsvg_handle_get_intrinsic_dimensions(handle, &has_w, &lw, &has_h, &lh, &has_vb, &vb);
    if (has_vb) {
      w = vb.width;
      h = vb.height;
    } else {
      w = h = 100;
    }
  }
  w0 = std::max(1.0, std::isfinite(w) ? std::round(w) : 1.0);
  h0 = std::max(1.0, std::isfinite(h) ? std::round(h) : 1.0);
}

}  // namespace

RasterSize raster_pixel_size(Pt width, Pt height) {
  const uint32_t w = rounded_side(width);
  const uint32_t h = rounded_side(height);
  double f = 1.0;
  f = std::min(f, static_cast<double>(kMaxRasterSide) / w);
  f = std::min(f, static_cast<double>(kMaxRasterSide) / h);
  const double pixels = static_cast<double>(w) * static_cast<double>(h);
  if (pixels > static_cast<double>(kMaxRasterPixels)) f = std::min(f, std::sqrt(kMaxRasterPixels / pixels));
  if (f >= 1.0) return RasterSize{w, h};
  auto scaled = [&](uint32_t side) {
    const double s = std::floor(side * f);
    return s < 1.0 ? uint32_t{1} : static_cast<uint32_t>(s);
  };
  return RasterSize{scaled(w), scaled(h)};
}

bool svg_needs_raster_fallback(std::string_view svg) {
  pugi::xml_document doc;
  if (!parse_without_doctype(doc, svg, 0)) return false;
  // Content inside a hidden layer is drawn by neither road: it asks for no raster.
  AllElements all;
  doc.traverse(all);
  return shown_raster_only_content(doc, DisplayReader(collect_document_style_rules(all.nodes))) != 0;
}

std::optional<std::string> rasterize_svg_to_data_uri(std::string_view svg, Pt width, Pt height) {
  SvgCompileNotes notes;
  return rasterize_svg_to_data_uri(svg, width, height, notes);
}

std::optional<std::string> rasterize_svg_to_data_uri(std::string_view svg, Pt width, Pt height,
                                                     SvgCompileNotes& notes) {
  pugi::xml_document doc;
  const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments;
  if (!doc.load_buffer(svg.data(), svg.size(), options, pugi::encoding_utf8)) return std::nullopt;
  // The rasterizer has no caps of its own: markup that needs more work than the compiler allows, or that a
  // near-singular transform blows up, is not handed to it. A use fan-out far past the caps is told by counting,
  // before compiling it.
  ExpansionCount expansion(doc);
  if (expansion.of(doc.document_element(), 0) > static_cast<double>(kMaxSvgVisits)) {
    notes.visits_capped = true;
    return std::nullopt;
  }
  compile_svg(svg, width, height, notes);
  TransformCheck transforms;
  doc.traverse(transforms);
  notes.degenerate_transform = transforms.degenerate;
  if (notes.any()) return std::nullopt;
  Sanitizer sanitizer;
  doc.traverse(sanitizer);
  for (pugi::xml_node n : sanitizer.includes) n.parent().remove_child(n);
  clamp_raster_counts(doc);
  check_raster_work(doc, notes);
  if (notes.any()) return std::nullopt;
  StringWriter markup;
  doc.save(markup, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);

  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(markup.out.data()),
                                                 markup.out.size(), &error);
  if (!handle) {
    if (error) g_error_free(error);
    return std::nullopt;
  }
  double w0 = 1, h0 = 1;
  document_size(handle, w0, h0);

  const RasterSize size = raster_pixel_size(width, height);
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(size.width), static_cast<int>(size.height));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return std::nullopt;
  }
  cairo_t* cr = cairo_create(surface);
  const float sx = static_cast<float>(size.width) / static_cast<float>(w0);
  const float sy = static_cast<float>(size.height) / static_cast<float>(h0);
  cairo_scale(cr, sx, sy);
  const RsvgRectangle viewport{0, 0, w0, h0};
  const bool rendered = rsvg_handle_render_document(handle, cr, &viewport, &error);
  if (error) g_error_free(error);
  cairo_destroy(cr);
  g_object_unref(handle);
  if (!rendered) {
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  cairo_surface_flush(surface);

  // cairo keeps premultiplied native-endian ARGB; PNG wants straight RGBA.
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<unsigned char> rgba(static_cast<size_t>(size.width) * size.height * 4);
  for (uint32_t y = 0; y < size.height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    unsigned char* out = rgba.data() + static_cast<size_t>(y) * size.width * 4;
    for (uint32_t x = 0; x < size.width; ++x) {
      const uint32_t px = row[x];
      const uint32_t a = px >> 24;
      uint32_t r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
      if (a != 0 && a != 255) {
        r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
        g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
        b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
      }
      out[4 * x] = static_cast<unsigned char>(r);
      out[4 * x + 1] = static_cast<unsigned char>(g);
      out[4 * x + 2] = static_cast<unsigned char>(b);
      out[4 * x + 3] = static_cast<unsigned char>(a);
    }
  }
  cairo_surface_destroy(surface);

  std::vector<png_bytep> rows(size.height);
  for (uint32_t y = 0; y < size.height; ++y) rows[y] = rgba.data() + static_cast<size_t>(y) * size.width * 4;
  PngOut png;
  if (!encode_png(rows, size.width, size.height, png)) return std::nullopt;
  return "data:image/png;base64," + base64::encode_standard(png.bytes);
}

}  // namespace vellumdex::svg
