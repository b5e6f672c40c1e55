#include <gtest/gtest.h>


#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "../common/cpu_time.h"
#include "core/base64.h"
#include "svg/svg_limits.h"
#include "svg/svg_raster.h"
#include "../common/test_paths.h"

namespace vellumdex::svg {
namespace {

// A negative font size never reaches the text layout of the rasterizer, in any of the ways SVG can give one; the
// text still renders at a usable size.
TEST(SvgRasterFallback, NegativeFontSizesAreDropped) {
  const char* texts[] = {
      "<text x='5' y='30' font-size='-5'>Hi</text>",
      "<text x='5' y='30' style='fill:black; font-size : -5px'>Hi</text>",
      "<text x='5' y='30' style='font: -4px serif'>Hi</text>",
      "<text x='5' y='30' font-size='calc(1px - 9px)'>Hi</text>",
      "<style>text { font-size:-7px } rect { fill: red }</style><text x='5' y='30'>Hi</text>",
      "<style><![CDATA[text{FONT-SIZE:-.5em}]]></style><text x='5' y='30'>Hi</text>",
  };
  for (const char* text : texts) {
    const std::string svg =
        std::string("<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'>") + text + "</svg>";
    ::testing::internal::CaptureStderr();
    const auto uri = rasterize_svg_to_data_uri(svg, Pt::new_pt(100), Pt::new_pt(50));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(uri.has_value()) << text;
    EXPECT_EQ(err.find("CRITICAL"), std::string::npos) << text << err;
  }
}

TEST(SvgRasterFallback, Detection) {
  struct Case {
    const char* svg;
    bool needs;
  };
  const Case cases[] = {
      {"<svg><rect width='1' height='1'/></svg>", false},
      {"<svg><text>x</text>", false},  // not well-formed
      {"<!DOCTYPE svg><svg><text>x</text></svg>", false},
      {"<svg><defs><text>x</text></defs></svg>", true},
      {"<svg mask='url(#m)'/>", true},
      {"<svg><g filter='url(#f)'/></svg>", true},
      {"<svg><g x:filter='url(#f)' xmlns:x='u'/></svg>", false},
      {"<svg><x:text xmlns:x='urn:other'/></svg>", true},
      {"<svg><Text/></svg>", false},
      {"<svg><image transform='ROTATE(10)'/></svg>", true},
      {"<svg><image transform='skewX(5)'/></svg>", true},
      {"<svg><image transform='matrix(1 0 0 1 0 0)'/></svg>", true},
      {"<svg><image transform='translate(5,5) scale(2)'/></svg>", false},
      {"<svg><rect transform='rotate(45)'/></svg>", false},
      {"<svg><symbol/><marker/><pattern/><foreignObject/></svg>", true},
      {"<svg><symbol id='s'><rect/></symbol><use href='#s'/></svg>", false},  // the compiler draws symbols
  };
  for (const Case& c : cases) EXPECT_EQ(svg_needs_raster_fallback(c.svg), c.needs) << c.svg;
}

struct Decoded {
  uint32_t width = 0, height = 0;
  bool rgba = false;
  std::vector<uint8_t> pixels;  // straight RGBA
  const uint8_t* at(uint32_t x, uint32_t y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

Decoded decode(const std::optional<std::string>& uri) {
  Decoded d;
  const std::string prefix = "data:image/png;base64,";
  EXPECT_TRUE(uri.has_value());
  if (!uri) return d;
  EXPECT_EQ(uri->compare(0, prefix.size(), prefix), 0);
  std::optional<std::string> png = base64::decode_standard(std::string_view(*uri).substr(prefix.size()));
  EXPECT_TRUE(png.has_value());
  if (!png) return d;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_memory(&image, png->data(), png->size()));
  d.width = image.width;
  d.height = image.height;
  d.rgba = image.format == PNG_FORMAT_RGBA;
  image.format = PNG_FORMAT_RGBA;
  d.pixels.resize(PNG_IMAGE_SIZE(image));
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, d.pixels.data(), 0, nullptr));
  return d;
}

TEST(SvgRasterFallback, PixelSizes) {
  const char* svg = "<svg width='10' height='10'><text>x</text></svg>";
  Decoded d = decode(rasterize_svg_to_data_uri(svg, Pt::from_f64(10.5), Pt::new_pt(20)));
  EXPECT_EQ(d.width, 11u);
  EXPECT_EQ(d.height, 20u);
  EXPECT_TRUE(d.rgba);
  d = decode(rasterize_svg_to_data_uri(svg, Pt::from_f64(10.4), Pt::from_f64(0.3)));
  EXPECT_EQ(d.width, 10u);
  EXPECT_EQ(d.height, 1u);
}

TEST(SvgRasterFallback, HugeBoxesAreScaledDownToTheCaps) {
  EXPECT_EQ(raster_pixel_size(Pt::new_pt(100), Pt::new_pt(50)), (RasterSize{100, 50}));
  EXPECT_EQ(raster_pixel_size(Pt::new_pt(-5), Pt::zero()), (RasterSize{1, 1}));
  const RasterSize big = raster_pixel_size(Pt::new_pt(1'000'000), Pt::new_pt(1'000'000));
  EXPECT_LE(uint64_t{big.width} * big.height, kMaxRasterPixels);
  EXPECT_EQ(big.width, big.height);
  const RasterSize wide = raster_pixel_size(Pt::new_pt(2'000'000), Pt::new_pt(10));
  EXPECT_LE(wide.width, kMaxRasterSide);
  EXPECT_EQ(wide.height, 1u);
  const RasterSize max = raster_pixel_size(Pt::max(), Pt::max());
  EXPECT_LE(uint64_t{max.width} * max.height, kMaxRasterPixels);
  // A box past the caps still renders, smaller.
  const Decoded d = decode(rasterize_svg_to_data_uri("<svg width='1' height='1'/>", Pt::new_pt(100'000),
                                                     Pt::new_pt(10)));
  EXPECT_EQ(d.width, kMaxRasterSide);
  EXPECT_EQ(d.height, 3u);
}

TEST(SvgRasterFallback, StretchesToTheBoxWithStraightAlpha) {
  // A 100 x 50 drawing whose left half is half-transparent red, into 200 x 200: x scaled by 2, y by 4.
  const Decoded d = decode(rasterize_svg_to_data_uri(
      "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'>"
      "<rect width='50' height='50' fill='#ff0000' fill-opacity='0.5'/></svg>",
      Pt::new_pt(200), Pt::new_pt(200)));
  ASSERT_EQ(d.width, 200u);
  ASSERT_EQ(d.height, 200u);
  const uint8_t* inside = d.at(50, 190);
  EXPECT_EQ(inside[0], 255);
  EXPECT_EQ(inside[1], 0);
  EXPECT_NEAR(inside[3], 128, 1);
  EXPECT_EQ(d.at(150, 100)[3], 0);
}

TEST(SvgRasterFallback, RejectedMarkupGivesNone) {
  EXPECT_FALSE(rasterize_svg_to_data_uri("<svg><rect></svg>", Pt::new_pt(10), Pt::new_pt(10)).has_value());
  EXPECT_FALSE(rasterize_svg_to_data_uri("", Pt::new_pt(10), Pt::new_pt(10)).has_value());
}

// Markup that would make the rasterizer run away is not handed to it, and the notes say why; both found inputs
// come back at once.
TEST(SvgRasterFallback, MarkupPastTheCompilerCapsOrWithNearSingularTransformsIsSkipped) {
  std::string fan_out = "<svg xmlns='http://www.w3.org/2000/svg'><text>x</text><defs><g id='a0'><rect width='1' "
                        "height='1'/></g>";
  for (int level = 1; level <= 7; ++level) {
    fan_out += "<g id='a" + std::to_string(level) + "'>";
    for (int i = 0; i < 10; ++i) fan_out += "<use href='#a" + std::to_string(level - 1) + "'/>";
    fan_out += "</g>";
  }
  fan_out += "</defs><use href='#a7'/></svg>";
  const auto curve = [](const std::string& transform) {
    return "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='1'><text>x</text><g transform='" + transform +
           "'><path d='M0 0 C 1 1 2 0 3 1' stroke='black' fill='none'/></g></svg>";
  };
  const struct {
    std::string svg;
    bool rendered;
    bool visits_capped;
    bool degenerate;
  } cases[] = {
      {fan_out, false, true, false},
      {curve("skewX(90)"), false, false, true},
      {curve("scale(1 0)"), false, false, true},
      {curve("matrix(1 0 0 1e-9 0 0)"), false, false, true},
      {"<svg xmlns='http://www.w3.org/2000/svg' width='4' height='1'><g transform='scale(1 1e-4)'><g "
       "transform='scale(1 1e-4)'><text>x</text></g></g></svg>",
       false, false, true},  // near-singular only together with its ancestor
      {curve("skewX(30) rotate(45) translate(1e6 0)"), true, false, false},
      {curve("scale(1e-3)"), true, false, false},  // uniform scaling is well-conditioned
  };
  for (const auto& c : cases) {
    SvgCompileNotes notes;
    const double cpu_start = testing_support::thread_cpu_seconds();
    const auto uri = rasterize_svg_to_data_uri(c.svg, Pt::new_pt(4), Pt::new_pt(1), notes);
    // Milliseconds each; a fan of uses walked whole or a degenerate curve flattened forever takes far longer.
    EXPECT_LT(testing_support::thread_cpu_seconds() - cpu_start, 5.0) << c.svg.substr(0, 200);
    EXPECT_EQ(uri.has_value(), c.rendered) << c.svg.substr(0, 200);
    EXPECT_EQ(notes.visits_capped, c.visits_capped) << c.svg.substr(0, 200);
    EXPECT_EQ(notes.degenerate_transform, c.degenerate) << c.svg.substr(0, 200);
  }
}

// Markup that asks more of the rasterizer than it can do (abort in its text layout or kernel reader, render
// content millions of times) is not handed to it, however the markup spells it; drawings of the same shape within
// the caps still render.
TEST(SvgRasterFallback, FontSizesKernelsAndReferenceFanOutPastTheCapsAreSkipped) {
  const std::string kernel_441 = [] {
    std::string k;
    for (int i = 0; i < 441; ++i) k += "1 ";
    return k;
  }();
  const auto repeated = [](const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
  };
  enum Outcome { Rendered, FontCapped, KernelCapped, VisitsCapped };
  const struct {
    std::string body;
    Outcome outcome;
  } cases[] = {
      {"<text font-size='5e6' y='20'>T</text>", FontCapped},
      {"<text font-size='1600000pt' y='20'>T</text>", FontCapped},
      {"<text y='20'><tspan style='font: bold 3000000px serif'>T</tspan></text>", FontCapped},
      {"<style>text { font-size: 3e6px }</style><text y='20'>T</text>", FontCapped},
      {"<style>@media screen { .big { font-size: 3e6px } }</style><text class='big' y='20'>T</text>", FontCapped},
      {"<style>g > text { font-size: 3e6px }</style><text y='20'>T</text>", FontCapped},  // any selector may match
      {"<text style='font-size/**/: 3e6px' y='20'>T</text>", FontCapped},
      {"<text style='f\\6fnt-size: 3e6px' y='20'>T</text>", FontCapped},  // an escape may spell the name
      {"<g font-size='2000'><g font-size='2000em'><text y='20'>T</text></g></g>", FontCapped},
      {"<g font-size='400%'>" + repeated("<g font-size='400%'>", 8) + "<text y='20'>T</text>" +
           repeated("</g>", 9),
       FontCapped},
      {"<defs><text id='t' font-size='2000em'>T</text></defs><g font-size='2000'><use href='#t'/></g>", FontCapped},
      {"<marker id='m'><text font-size='3e6'>x</text></marker><path d='M0 0 L10 10' marker-end='url(#m)'/>",
       FontCapped},
      // Within the caps: a large class on shapes only, and sizes that compound a few times.
      {"<style>.big { font-size: 3e6px } text { font-size: 12px }</style><rect class='big'/>"
       "<text y='20'>T</text>",
       Rendered},
      {"<style>.a { font-size: 150% }</style><g class='a'><g class='a'><text class='a' y='20'>T<tspan class='a'>x"
       "</tspan></text></g></g>",
       Rendered},
      {"<filter id='k'><feConvolveMatrix order='21' kernelMatrix='" + kernel_441 + "'/></filter>"
       "<rect width='9' height='9' filter='url(#k)'/>",
       KernelCapped},
      {"<filter id='k'><feConvolveMatrix order='3' kernelMatrix='" + kernel_441 + "'/></filter>"
       "<rect width='9' height='9' filter='url(#k)'/>",
       KernelCapped},  // the count the rasterizer reads, whatever the order
      {"<filter id='k'><feConvolveMatrix order='20' kernelMatrix='" + kernel_441.substr(0, 800) + "'/></filter>"
       "<rect width='9' height='9' filter='url(#k)'/><text>x</text>",
       Rendered},
      // A pattern, mask or filter image drawn by each of many elements, and markers on many vertices.
      {"<pattern id='p' width='9' height='9'>" + repeated("<rect width='1' height='1'/>", 1200) + "</pattern>" +
           repeated("<rect width='5' height='5' fill='url(#p)'/>", 1200) + "<text>x</text>",
       VisitsCapped},
      {"<style>.f { fill: url(#p) }</style><pattern id='p' width='9' height='9'>" +
           repeated("<rect width='1' height='1'/>", 1200) + "</pattern><g class='f'>" +
           repeated("<rect width='5' height='5'/>", 1200) + "</g><text>x</text>",
       VisitsCapped},  // inherited from a class on the group
      {"<mask id='m'>" + repeated("<rect width='1' height='1' fill='white'/>", 1200) + "</mask>" +
           repeated("<rect width='5' height='5' mask='url(#m)'/>", 1200) + "<text>x</text>",
       VisitsCapped},
      {"<g id='g'>" + repeated("<rect width='1' height='1'/>", 1200) + "</g><filter id='f'><feImage href='#g'/>"
           "</filter>" + repeated("<rect width='5' height='5' filter='url(#f)'/>", 1200) + "<text>x</text>",
       VisitsCapped},
      {"<marker id='m'>" + repeated("<rect width='1' height='1'/>", 200) + "</marker><polyline points='" +
           repeated("1 2 3 4 ", 3000) + "' marker-mid='url(#m)'/><text>x</text>",
       VisitsCapped},
      {"<pattern id='p' width='9' height='9'>" + repeated("<rect width='1' height='1'/>", 50) + "</pattern>" +
           repeated("<rect width='5' height='5' fill='url(#p)'/>", 200) + "<text>x</text>",
       Rendered},
      // A reference to itself is drawn once by the rasterizer, and counted once.
      {"<pattern id='p' width='9' height='9'><rect width='1' height='1' fill='url(#p)'/></pattern>"
       "<rect width='5' height='5' fill='url(#p)'/><text>x</text>",
       Rendered},
  };
  for (const auto& c : cases) {
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>" + c.body + "</svg>";
    SvgCompileNotes notes;
    const auto uri = rasterize_svg_to_data_uri(svg, Pt::new_pt(20), Pt::new_pt(20), notes);
    const std::string shown = c.body.substr(0, 160);
    EXPECT_EQ(uri.has_value(), c.outcome == Rendered) << shown;
    EXPECT_EQ(notes.font_size_capped, c.outcome == FontCapped) << shown;
    EXPECT_EQ(notes.filter_kernel_capped, c.outcome == KernelCapped) << shown;
    EXPECT_EQ(notes.visits_capped, c.outcome == VisitsCapped) << shown;
  }
}

// Octaves past the cap add nothing 8-bit colour can show: the turbulence is drawn with the capped count.
TEST(SvgRasterFallback, TurbulenceOctavesAreCapped) {
  const auto turbulence = [](const std::string& octaves) {
    return rasterize_svg_to_data_uri("<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'><filter "
                                     "id='t'><feTurbulence baseFrequency='0.05' numOctaves='" + octaves +
                                     "'/></filter><rect width='40' height='40' filter='url(#t)'/></svg>",
                                     Pt::new_pt(40), Pt::new_pt(40));
  };
  const auto capped = turbulence(std::to_string(kMaxRasterOctaves));
  ASSERT_TRUE(capped.has_value());
  for (const char* many : {"1000000", "99999999999", " +1000000 ", "/* e */ 1000000"}) {
    EXPECT_EQ(turbulence(many), capped) << many;
  }
  // Left as written: no octaves at all, and values the rasterizer does not read as a count.
  for (const char* other : {"1", "-1000000", "1e6", "1000000.0"}) EXPECT_NE(turbulence(other), capped) << other;
}

TEST(SvgRasterFallback, NoExternalReferencesAreLoaded) {
  // A fully opaque image on disk, and the same image inline: only the inline one may be drawn.
  const std::string file = std::string(VD_TEST_DATA) + "/images/gray_3x2.png";
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                          "xmlns:xi='http://www.w3.org/2001/XInclude' width='30' height='10'>"
                          "<image href='file://" + file + "' width='10' height='10'/>"
                          "<image xlink:href='" + file + "' x='10' width='10' height='10'/>"
                          "<xi:include href='" + file + "' parse='text'/>"
                          "<image href='data:image/png;base64," + base64::encode_standard(bytes) +
                          "' x='20' width='10' height='10' preserveAspectRatio='none'/></svg>";
  const Decoded d = decode(rasterize_svg_to_data_uri(svg, Pt::new_pt(30), Pt::new_pt(10)));
  ASSERT_EQ(d.width, 30u);
  EXPECT_EQ(d.at(5, 5)[3], 0);
  EXPECT_EQ(d.at(15, 5)[3], 0);
  EXPECT_EQ(d.at(25, 5)[3], 255);
}

}  // namespace
}  // namespace vellumdex::svg
