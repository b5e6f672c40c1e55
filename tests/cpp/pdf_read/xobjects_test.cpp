/*
 * Runs small content streams through the interpreter and checks the canvas commands that come out
 * when Do draws an image or a form. Each test registers streams under resource names on a Page,
 * draws content that names them, then inspects the command list, the image cache and the list of
 * skipped images. The image tests cover sample decoding, placement, JPEG pass-through and size
 * limits; the form tests cover clipping, state nesting and bounds on recursion. Two kinds of
 * failure are kept apart: an image that cannot be decoded is skipped and the content goes on,
 * while breaking a size or nesting bound makes the whole draw return an error.
 */
#include <gtest/gtest.h>

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/data_uri.h"
#include "core/image_rgba.h"
#include "finalize/pdf_stream_read.h"
#include "finalize/pdf_xobjects.h"
#include "pdf_read_test_support.h"

namespace vellumdex::finalize {
namespace {

namespace cmd = canvas::cmd;
using canvas::Command;
using test::Handle;
using test::Scratch;

// One page's worth of input and output. Commands, cached images and skipped entries pile up over
// repeated draws on the same Page, so tests that count them start with a new one.
struct Page {
  Scratch s;
  PdfResources resources;
  ImageCache images;
  std::vector<Command> out;
  std::vector<SkippedImage> skipped;

  Handle add(const std::string& name, const std::string& data, const std::string& dict) {
    Handle h = s.pdf()->makeIndirectObject(s.stream(data, dict));
    // The map holds the object's number, not its data, so a test can replace the stream's data
    // after adding it and the name then draws the new data.
    resources.xobjects[name] = h.getObjGen();
    return h;
  }
  Result<void> draw(std::string_view content) {
    XObjectContext ctx{s.pdf(), 792, &out, &images, nullptr, {}, 0, 0};
    ctx.skipped_images = &skipped;
    // Each draw starts from a new graphics state; a matrix set by one call does not carry over to
    // the next.
    ParseState state;
    return interpret_content(ctx, content, PdfResourceScope{&resources}, state);
  }
  // The pointers lead into the command list and can dangle once another draw appends to it, so
  // collect them after the last draw.
  std::vector<const cmd::DrawImage*> images_drawn() const {
    std::vector<const cmd::DrawImage*> v;
    for (const auto& c : out)
      if (auto* d = c.get_if<cmd::DrawImage>()) v.push_back(d);
    return v;
  }
};

std::string deflate(const std::string& data) {
  Pl_Buffer buf("out");
  Pl_Flate flate("deflate", &buf, Pl_Flate::a_deflate);
  flate.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
  // Finishing flushes the last compressed bytes and finishes the buffer behind it, which must
  // happen before the buffer can be taken.
  flate.finish();
  auto b = buf.getBufferSharedPointer();
  return std::string(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());
}

// It opens with the JPEG marker bytes, but the rest is plain text with no picture in it. It serves
// only tests where the encoded bytes are passed on without being decoded to pixels.
const std::string kJpeg("\xff\xd8\xff\xe0 fake jpeg body", 20);

TEST(ImageXObjects, SamplesBecomeAPngPlacedInTheUnitSquare) {
  Page p;
  p.add("Im", std::string("\xff\x00\x00\x00\x00\xff", 6), "<< /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 >>");
  ASSERT_TRUE(p.draw("q 20 0 0 10 5 700 cm /Im Do Q"));
  auto drawn = p.images_drawn();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0]->x, Pt::from_f32(5));
  // The matrix puts the top edge of the unit square at 700 + 10 = 710 from the bottom of the page,
  // which is 792 - 710 = 82 from the top.
  EXPECT_EQ(drawn[0]->y, Pt::from_f32(82));
  EXPECT_EQ(drawn[0]->width, Pt::from_f32(20));
  EXPECT_EQ(drawn[0]->height, Pt::from_f32(10));
  EXPECT_EQ(std::string(drawn[0]->resource_id.str()).rfind("data:image/png;base64,", 0), 0u);

  // Samples shorter than the layout needs cannot be decoded: the image is drawn as nothing and named.
  Page short_data;
  // Two RGB pixels at eight bits per component take 6 bytes, and only 5 are given.
  short_data.add("Im", "12345", "<< /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB >>");
  ASSERT_TRUE(short_data.draw("/Im Do"));
  EXPECT_TRUE(short_data.images_drawn().empty());
  EXPECT_EQ(short_data.skipped.size(), 1u);

  Page huge;
  // The declared size alone, 10,000,000,000 pixels, is refused. Unlike short data this is an error
  // of the whole draw, not a skipped image.
  huge.add("Im", "", "<< /Subtype /Image /Width 100000 /Height 100000 >>");
  auto big = huge.draw("/Im Do");
  ASSERT_FALSE(big);
  EXPECT_NE(big.error().payload().find("too large"), std::string::npos);
}

TEST(ImageXObjects, IndexedSamplesPickTheirOwnPaletteEntry) {
  // A 4-bit sample of 1 is entry 1 (not the scaled 17).
  std::string palette(18 * 3, '\0');
  // Entry 1 takes bytes 3 to 5. The palette has 18 entries so that 17 is a valid index too: a
  // sample wrongly scaled to 17 would pick a black entry and show up as a different picture.
  palette[3] = '\x10', palette[4] = '\x20', palette[5] = '\x30';
  std::string hex;
  for (unsigned char c : palette) hex += "0123456789ABCDEF"[c >> 4], hex += "0123456789ABCDEF"[c & 15];
  Page p;
  p.add("Ix", "\x10", "<< /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 4 /ColorSpace [/Indexed /DeviceRGB 17 <" +
                          hex + ">] >>");
  p.add("Rgb", "\x10\x20\x30", "<< /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceRGB >>");
  ASSERT_TRUE(p.draw("/Ix Do /Rgb Do"));
  auto drawn = p.images_drawn();
  ASSERT_EQ(drawn.size(), 2u);
  // The resource id is a data URI of the image itself, so equal ids mean that the indexed pixel
  // came out as the same 10 20 30 as the plain RGB one.
  EXPECT_EQ(drawn[0]->resource_id, drawn[1]->resource_id);
}

// The one pixel of a drawn image as RGBA bytes.
std::array<uint8_t, 4> only_pixel(const cmd::DrawImage& d) {
  auto png = data_uri::decode_data_uri(std::string(d.resource_id.str()), data_uri::Base64Marker::Parameter);
  // A failure gives four zero bytes. The expected pixels all have alpha 255, so a failed decode
  // cannot pass for a match.
  if (!png) return {};
  auto img = image_rgba::decode_rgba(png->bytes);
  if (!img || img->pixels.size() < 4) return {};
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(img->pixels[i]); };
  return {byte(0), byte(1), byte(2), byte(3)};
}

TEST(ImageXObjects, WideSamplesAndPastThePaletteIndexesAreDrawn) {
  Page p;
  // 16-bit RGB keeps each sample's high byte.
  p.add("Deep", std::string("\x12\xff\x80\x00\xfe\x01", 6),
        "<< /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 16 >>");
  // Index 7 of a two-entry palette takes the last entry.
  p.add("Past", "\x07", "<< /Subtype /Image /Width 1 /Height 1 /ColorSpace [/Indexed /DeviceRGB 1 <000000102030>] >>");
  ASSERT_TRUE(p.draw("/Deep Do /Past Do"));
  auto drawn = p.images_drawn();
  ASSERT_EQ(drawn.size(), 2u);
  // The low byte is cut off, not rounded: 12 FF gives 0x12, where scaling to the nearest value
  // would give 0x13.
  EXPECT_EQ(only_pixel(*drawn[0]), (std::array<uint8_t, 4>{0x12, 0x80, 0xfe, 255}));
  EXPECT_EQ(only_pixel(*drawn[1]), (std::array<uint8_t, 4>{0x10, 0x20, 0x30, 255}));
  EXPECT_TRUE(p.skipped.empty());
}

TEST(ImageXObjects, ImagesThatCannotBeDecodedAreNamedOnceAndDrawNothing) {
  for (const char* filter : {"/JPXDecode", "/JBIG2Decode", "/CCITTFaxDecode"}) {
    SCOPED_TRACE(filter);
    Page p;
    Handle h = p.add("X", "not decodable",
                     std::string("<< /Subtype /Image /Width 4 /Height 4 /ColorSpace /DeviceGray /BitsPerComponent 1 "
                                 "/Filter ") + filter + " >>");
    p.add("Rgb", "\x10\x20\x30", "<< /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceRGB >>");
    // The undecodable image comes both before and after the good one, so the test also shows that
    // skipping it does not end the content stream.
    ASSERT_TRUE(p.draw("/X Do /Rgb Do /X Do"));
    EXPECT_EQ(p.images_drawn().size(), 1u);  // the other image still shows
    ASSERT_EQ(p.skipped.size(), 1u);          // two draws, one image: named once
    // The entry gives the object reference and not the resource name, which here would be X.
    EXPECT_EQ(p.skipped[0].object, std::to_string(h.getObjectID()) + " 0 R");
    EXPECT_EQ(p.skipped[0].encoding, std::string(filter) + ", 1 bits per component");
  }
}

TEST(ImageXObjects, RowsOfNarrowSamplesStartOnAByte) {
  // 3 x 2 one-bit grey: each row is padded to a whole byte, so row 2 is the second byte, not bits 3-5 of the first.
  Page p;
  // A0 is 1010 0000 and 40 is 0100 0000, so the top three bits of each give the rows 101 and 010,
  // or "wkw" and "kwk". Reading on without padding would take 101000 from the first byte and give
  // "wkwkkk".
  p.add("Im", "\xA0\x40", "<< /Subtype /Image /Width 3 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 1 >>");
  ASSERT_TRUE(p.draw("/Im Do"));
  ASSERT_EQ(p.images_drawn().size(), 1u);
  auto png = data_uri::decode_data_uri(std::string(p.images_drawn()[0]->resource_id.str()), data_uri::Base64Marker::Parameter);
  ASSERT_TRUE(png);
  auto img = image_rgba::decode_rgba(png->bytes);
  ASSERT_TRUE(img);
  ASSERT_EQ(img->width * img->height, 6u);
  std::string greys;
  // Pixels are four bytes each, so i * 4 is the red byte, which is enough to tell white from black
  // in a grey image.
  for (size_t i = 0; i < 6; ++i) greys += img->pixels[i * 4] ? 'w' : 'k';
  EXPECT_EQ(greys, "wkwkwk");

  // One byte holds all six bits but not two padded rows: the samples are short.
  Page short_rows;
  short_rows.add("Im", "\xA0", "<< /Subtype /Image /Width 3 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 1 >>");
  EXPECT_TRUE(short_rows.draw("/Im Do"));
  EXPECT_TRUE(short_rows.images_drawn().empty());
  EXPECT_EQ(short_rows.skipped.size(), 1u);
}

TEST(ImageXObjects, JpegsPassThroughOnceAndAfterOtherFilters) {
  Page p;
  p.add("J", kJpeg, "<< /Subtype /Image /Width 1 /Height 1 /Filter /DCTDecode >>");
  Handle two = p.add("J2", "", "<< /Subtype /Image /Width 1 /Height 1 >>");
  // Filters are undone in the order listed, so Flate comes off first and leaves the JPEG bytes for
  // DCTDecode.
  two.replaceStreamData(deflate(kJpeg), Handle::parse("[/FlateDecode /DCTDecode]"), Handle::newNull());
  ASSERT_TRUE(p.draw("/J Do /J Do /J2 Do"));
  auto drawn = p.images_drawn();
  ASSERT_EQ(drawn.size(), 3u);
  // The cache goes by object, not by content: J and J2 hold the same JPEG yet take an entry each,
  // though their resource ids are equal.
  EXPECT_EQ(p.images.size(), 2u);  // the repeated image is converted once
  EXPECT_EQ(drawn[0]->resource_id, drawn[1]->resource_id);
  EXPECT_EQ(drawn[0]->resource_id, drawn[2]->resource_id);  // the Flate layer is undone first
}

TEST(ImageXObjects, CompressionBombsAreStoppedAtWhatTheSamplesNeed) {
  // A 100 x 50 RGB image needs 15000 bytes; its stream may decode to that plus the slack, never more.
  const size_t image_budget = 100 * 50 * 3 + kImageDataSlackBytes;
  // A soft mask is measured by its own size, here 10 x 10 samples of one byte, and not by the 1 x
  // 1 image that it belongs to.
  const size_t mask_budget = 10 * 10 + kImageDataSlackBytes;
  const std::string rgb = "/Subtype /Image /Width 100 /Height 50 /ColorSpace /DeviceRGB /BitsPerComponent 8";
  auto over = [](size_t budget) { return "pdf raster error: image data larger than " + std::to_string(budget) + " bytes"; };
  struct Case {
    const char* what;
    std::function<void(Page&)> build;
    std::string error;  // empty: the image is drawn; "skipped": drawn as nothing
  };
  // The pairs at the budget and one byte over it pin the limit exactly. The streams are runs of
  // zeros that deflate to very little, so the limit has to act on the decoded length, not on the
  // stored one.
  const std::vector<Case> cases = {
      {"samples at the budget", [&](Page& p) { p.add("Im", test::deflated_zeros(image_budget), "<< " + rgb + " /Filter /FlateDecode >>"); }, ""},
      {"samples one byte over", [&](Page& p) { p.add("Im", test::deflated_zeros(image_budget + 1), "<< " + rgb + " /Filter /FlateDecode >>"); },
       over(image_budget)},
      {"soft mask at the budget",
       [&](Page& p) {
         const std::string mask = p.s.stream_ref(test::deflated_zeros(mask_budget),
                                                 "<< /Width 10 /Height 10 /ColorSpace /DeviceGray /Filter /FlateDecode >>");
         p.add("Im", std::string(3, '\0'), "<< /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceRGB /SMask " + mask + " >>");
       },
       ""},
      {"soft mask one byte over",
       [&](Page& p) {
         const std::string mask = p.s.stream_ref(test::deflated_zeros(mask_budget + 1),
                                                 "<< /Width 10 /Height 10 /ColorSpace /DeviceGray /Filter /FlateDecode >>");
         p.add("Im", std::string(3, '\0'), "<< /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceRGB /SMask " + mask + " >>");
       },
       over(mask_budget)},
      {"jpeg under a flate bomb",
       [&](Page& p) {
         // The length of a JPEG does not follow from its width and height, so the fixed cap for
         // encoded images applies and not a budget worked out from 1 x 1 samples.
         Handle j = p.add("Im", "", "<< /Subtype /Image /Width 1 /Height 1 >>");
         j.replaceStreamData(test::deflated_zeros(kMaxEncodedImageBytes + 1), Handle::parse("[/FlateDecode /DCTDecode]"),
                             Handle::newNull());
       },
       over(kMaxEncodedImageBytes)},
      {"palette stream one byte over its cap",
       [&](Page& p) {
         const std::string palette = p.s.stream_ref(test::deflated_zeros(kMaxColorSpaceStreamBytes + 1), "<< /Filter /FlateDecode >>");
         p.add("Im", "\x00", "<< /Subtype /Image /Width 1 /Height 1 /ColorSpace [/Indexed /DeviceRGB 1 " + palette + "] >>");
       },
       "skipped"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Page p;
    c.build(p);
    auto r = p.draw("/Im Do");
    // A skipped image still counts as a successful draw; it is told apart by having no image
    // command and one skipped entry.
    if (c.error.empty() || c.error == "skipped") {
      ASSERT_TRUE(r) << r.error().payload();
      EXPECT_EQ(p.images_drawn().size(), c.error.empty() ? 1u : 0u);
      EXPECT_EQ(p.skipped.size(), c.error.empty() ? 0u : 1u);
    } else {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().payload(), c.error);
    }
  }
}

// An upright image is one command with a plain rectangle, but a flip or a turn needs a matrix:
// save, concatenate, draw the unit square, restore. The expected corners follow from the cm
// operands. For the first case the image's top left is (0, 1) in the unit square, which goes to
// (10, 140 - 50 = 90), and 792 - 90 = 702 from the top.
TEST(ImageXObjects, MirroredAndRotatedImagesAreDrawnUnderTheirMatrix) {
  struct Case {
    const char* cm;
    float top_left[2], bottom_right[2];  // where the image's first and last pixel corners land on the 792 pt page
  };
  const Case cases[] = {
      {"50 0 0 -50 10 140 cm", {10, 702}, {60, 652}},   // upside down
      {"-50 0 0 50 140 10 cm", {140, 732}, {90, 782}},  // left to right
      {"0 50 -50 0 100 200 cm", {50, 592}, {100, 542}}, // a quarter turn
  };
  for (const auto& c : cases) {
    Page p;
    p.add("J", kJpeg, "<< /Subtype /Image /Width 1 /Height 1 /Filter /DCTDecode >>");
    ASSERT_TRUE(p.draw(std::string(c.cm) + " /J Do"));
    ASSERT_EQ(p.out.size(), 4u) << c.cm;
    EXPECT_EQ(p.out[0], Command(cmd::SaveState{}));
    EXPECT_EQ(p.out[2], Command(cmd::DrawImage{Pt::zero(), Pt::zero(), Pt::from_f32(1), Pt::from_f32(1), p.images_drawn()[0]->resource_id}));
    EXPECT_EQ(p.out[3], Command(cmd::RestoreState{}));
    const auto& m = p.out[1].get<cmd::ConcatMatrix>();
    // Applies the emitted matrix to a point of the unit square in the y-down frame, where (0, 0)
    // is the image's top left and (1, 1) its bottom right.
    auto at = [&](float x, float y) { return std::array<float, 2>{m.a * x + m.c * y + m.e.to_f32(), m.b * x + m.d * y + m.f.to_f32()}; };
    for (auto [got, want] : {std::pair{at(0, 0), c.top_left}, std::pair{at(1, 1), c.bottom_right}}) {
      EXPECT_NEAR(got[0], want[0], 0.01) << c.cm;
      EXPECT_NEAR(got[1], want[1], 0.01) << c.cm;
    }
  }
  // A matrix that flattens the square draws nothing.
  Page flat;
  flat.add("J", kJpeg, "<< /Subtype /Image /Width 1 /Height 1 /Filter /DCTDecode >>");
  // The determinant is 10 * 20 - 10 * 20 = 0, so the square collapses to a line. Not even the save
  // and restore pair is emitted.
  ASSERT_TRUE(flat.draw("10 10 20 20 0 0 cm /J Do"));
  EXPECT_TRUE(flat.out.empty());
}

TEST(FormXObjects, ContentIsClippedToTheBoxUnderTheFormMatrix) {
  Page p;
  p.add("F", "0 0 m 100 100 l S", "<< /Subtype /Form /BBox [0 0 10 10] /Matrix [2 0 0 2 0 0] >>");
  ASSERT_TRUE(p.draw("/F Do"));
  ASSERT_GE(p.out.size(), 7u);
  EXPECT_EQ(p.out[0], Command(cmd::SaveState{}));
  // This is the box corner (10, 10): the form matrix doubles it to (20, 20), and 792 - 20 = 772
  // from the top.
  EXPECT_EQ(p.out[3], Command(cmd::LineTo{Pt::from_f32(20), Pt::from_f32(772)}));
  EXPECT_EQ(p.out[6], Command(cmd::ClipPath{false}));
  // Strokes inside the form are widened by its matrix too.
  EXPECT_EQ(p.out[7], Command(cmd::SetLineWidth{Pt::from_f32(2)}));
  // The end point (100, 100) becomes (200, 200), then 792 - 200 = 592. It lies far outside the box
  // and is still emitted whole, since the clip does the cutting and not the path.
  EXPECT_EQ(p.out[9], Command(cmd::LineTo{Pt::from_f32(200), Pt::from_f32(592)}));
  EXPECT_EQ(p.out.back(), Command(cmd::RestoreState{}));
}

TEST(FormXObjects, UnbalancedSavesInAFormStayInsideItsBracket) {
  // Extra Q cannot pop the box clip or the page's state; q left open is closed before the bracket ends.
  for (const char* content : {"Q Q 0 0 10 10 re f", "q q 0 0 10 10 re f", "Q q Q Q q 0 0 10 10 re f"}) {
    Page p;
    p.add("F", content, "<< /Subtype /Form /BBox [0 0 5 5] >>");
    ASSERT_TRUE(p.draw("q /F Do 0 0 m 9 9 l S Q"));
    std::vector<int> depths;
    int depth = 0;
    for (const auto& c : p.out) {
      // A save adds one, a restore takes one away and other commands add zero, so each entry is
      // the nesting depth just after its command.
      depth += c.is<cmd::SaveState>() - c.is<cmd::RestoreState>();
      depths.push_back(depth);
    }
    EXPECT_EQ(depth, 0) << content;
    // The form's bracket (depth 2 inside the page's q) closes before the page's stroke, and only then.
    const auto fill = std::find(p.out.begin(), p.out.end(), Command(cmd::Fill{})) - p.out.begin();
    const auto stroke = std::find(p.out.begin(), p.out.end(), Command(cmd::Stroke{})) - p.out.begin();
    // The first command is the page's own q at depth 1, so the check starts at the second, which
    // opens the form's bracket. Falling below 2 before the fill would mean that a stray Q had
    // closed that bracket.
    EXPECT_TRUE(std::all_of(depths.begin() + 1, depths.begin() + fill, [](int d) { return d >= 2; })) << content;
    EXPECT_EQ(depths[stroke], 1) << content;
  }
}

TEST(FormXObjects, RecursionAndBlowUpAreBounded) {
  // A form that draws itself draws its own content once.
  Page self;
  Handle f = self.add("F", "/F Do 0 0 m", "<< /Subtype /Form >>");
  self.resources.xobjects["F"] = f.getObjGen();
  ASSERT_TRUE(self.draw("/F Do"));
  // Each form drawn opens one bracket, so a single save means that the inner /F Do was passed over
  // without an error.
  EXPECT_EQ(std::count_if(self.out.begin(), self.out.end(), [](const Command& c) { return c.is<cmd::SaveState>(); }), 1);

  // A chain of distinct forms deeper than the bound ends with an error, not a stack overflow.
  Page chain;
  // This makes kMaxFormDepth + 2 forms, each drawing the next. None comes up twice, so what stops
  // a form from drawing itself does not end this chain.
  for (size_t i = 0; i <= kMaxFormDepth + 1; ++i)
    chain.add("F" + std::to_string(i), "/F" + std::to_string(i + 1) + " Do", "<< /Subtype /Form >>");
  auto deep = chain.draw("/F0 Do");
  ASSERT_FALSE(deep);
  EXPECT_NE(deep.error().payload().find("pdf raster error:"), std::string::npos);

  // Forms that each draw the next twice stop at the bound on draws per page.
  Page doubling;
  // The draws double at each level: D1 is drawn twice, D2 four times, and D29 would be drawn 2^29
  // = 536,870,912 times. Thirty small forms are thus enough to need a bound on work as well as on
  // self-reference.
  for (int i = 0; i < 30; ++i)
    doubling.add("D" + std::to_string(i), "/D" + std::to_string(i + 1) + " Do /D" + std::to_string(i + 1) + " Do",
                 "<< /Subtype /Form >>");
  auto blown = doubling.draw("/D0 Do");
  ASSERT_FALSE(blown);
  EXPECT_NE(blown.error().payload().find("pdf raster error:"), std::string::npos);
}

}  // namespace
}  // namespace vellumdex::finalize
