// The object operations shared by stamping and composing.
#include <gtest/gtest.h>

#include "finalize/pdf_objects.h"
#include "finalize_test_support.h"

namespace vellumdex::finalize::test {
namespace {

std::string unparse(Handle h) { return h.unparse(); }

// The lookup takes the crop box, then the media box, then falls back to 612 by 792. A value on the
// page or on an ancestor reached through /Parent will do.
TEST(FinalizeObjects, PageBoxPrefersCropThenMediaThroughThePageTree) {
  QPDF pdf;
  pdf.emptyPDF();
  // Both values sit on the parent only. The 9 is no real font; the resources are compared just as
  // text.
  auto parent = pdf.makeIndirectObject(Handle::parse("<< /Type /Pages /MediaBox [0 0 300 400] /Resources << /Font "
                                                     "<< /F9 9 >> >> >>"));
  auto own = Handle::parse("<< /Type /Page /CropBox [10 10 100 100] /MediaBox [0 0 200 200] >>");
  auto inherit = pdf.makeIndirectObject(Handle::parse("<< /Type /Page >>"));
  inherit.replaceKey("/Parent", parent);
  auto orphan = Handle::parse("<< /Type /Page >>");
  EXPECT_EQ(unparse(page_box(own)), "[ 10 10 100 100 ]");
  // A /CropBox that is not an array is passed over in favour of the media box.
  EXPECT_EQ(unparse(page_box(Handle::parse("<< /MediaBox [0 0 200 200] /CropBox 5 >>"))), "[ 0 0 200 200 ]");
  EXPECT_EQ(unparse(page_box(inherit)), "[ 0 0 300 400 ]");
  EXPECT_EQ(unparse(page_box(orphan)), "[ 0 0 612 792 ]");
  EXPECT_EQ(unparse(page_resources_object(inherit)), "<< /Font << /F9 9 >> >>");

  // A looping /Parent chain ends the lookup instead of running away.
  auto a = pdf.makeIndirectObject(Handle::parse("<< /Type /Pages >>"));
  auto b = pdf.makeIndirectObject(Handle::parse("<< /Type /Pages >>"));
  a.replaceKey("/Parent", b);
  b.replaceKey("/Parent", a);
  auto looped = Handle::parse("<< /Type /Page >>");
  looped.replaceKey("/Parent", a);
  // Neither node in the loop has a box, so the search ends with the default size, as it does for a
  // page without a parent.
  EXPECT_EQ(unparse(page_box(looped)), "[ 0 0 612 792 ]");
}

TEST(FinalizeObjects, ResourcesByReferenceAndDangling) {
  QPDF pdf;
  pdf.emptyPDF();
  auto res = pdf.makeIndirectObject(Handle::parse("<< /XObject << >> >>"));
  auto page = Handle::parse("<< /Type /Page >>");
  page.replaceKey("/Resources", res);
  // The result is a direct dictionary even though the page refers to a shared object. Replacing a
  // key in it therefore leaves `res` and any other page using it unchanged.
  auto copy = page_resources_object(page);
  EXPECT_FALSE(copy.isIndirect());
  EXPECT_EQ(unparse(copy), "<< /XObject << >> >>");
  // A reference to an object that does not exist reads as null. Null and the wrong type below both
  // give an empty dictionary, so callers can add entries without a check.
  page.replaceKey("/Resources", pdf.getObject(999, 0));  // names no object
  EXPECT_EQ(unparse(page_resources_object(page)), "<< >>");
  page.replaceKey("/Resources", Handle::newInteger(3));
  EXPECT_EQ(unparse(page_resources_object(page)), "<< >>");
}

TEST(FinalizeObjects, NameTests) {
  EXPECT_TRUE(object_is_name(Handle::newName("/Widget"), "Widget"));
  EXPECT_TRUE(object_is_name(Handle::newName("//Widget"), "Widget"));  // stored with its own slash
  EXPECT_FALSE(object_is_name(Handle::newString("Widget"), "Widget"));
  EXPECT_FALSE(object_is_name(Handle::newName("/Link"), "Widget"));
}

// PDF numbers have no exponent form, so 1e-7 and 1e20 must be written out in full. Negative zero
// loses its sign, NaN and infinity become "0", and 0.1f gives "0.1" without the extra digits of
// its binary value.
TEST(FinalizeObjects, OffsetTexts) {
  const std::vector<std::pair<float, std::string>> cases = {
      {0.0f, "0"}, {-0.0f, "0"}, {12.5f, "12.5"}, {-3.0f, "-3"}, {10.0f, "10"}, {-5.5f, "-5.5"}, {0.1f, "0.1"},
      {1e-7f, "0.0000001"}, {1e20f, "100000000000000000000"}, {std::numeric_limits<float>::quiet_NaN(), "0"},
      {std::numeric_limits<float>::infinity(), "0"}};
  for (const auto& [v, text] : cases) EXPECT_EQ(pdf_offset_text(v), text) << v;
}

TEST(FinalizeObjects, PreflightMessages) {
  TempDir dir;
  const std::string plain = dir.file("plain.pdf"), enc = dir.file("enc.pdf"), empty = dir.file("empty.pdf");
  make_pdf(plain, text_pages("p", 2));
  // The empty user password means the file could be opened, but it is refused all the same.
  ASSERT_EQ(run_quiet("qpdf --encrypt '' owner 256 -- '" + plain + "' '" + enc + "'"), 0);
  make_pdf(empty, {});
  auto ok = preflight_finalize_pdf(plain, "template");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->page_count, 2u);
  EXPECT_EQ(preflight_finalize_pdf(enc, "template").error().display(), "invalid configuration: template PDF is encrypted");
  // The second argument says which input is at fault and appears in the message.
  EXPECT_EQ(preflight_finalize_pdf(empty, "overlay").error().payload(), "pdf compose error: overlay PDF has no pages");
  EXPECT_EQ(preflight_finalize_pdf(dir.file("none.pdf"), "overlay").error().payload(),
            "pdf compose error: overlay PDF \"" + dir.file("none.pdf") + "\": No such file or directory");
}

TEST(FinalizeObjects, FailedSaveLeavesNoFile) {
  TempDir dir;
  QPDF pdf;
  pdf.emptyPDF();
  // The target's directory does not exist, so the save cannot succeed and must come back as an
  // error value.
  auto r = save_finalized_pdf(pdf, dir.file("no-such-dir/out.pdf"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), error::ErrorKind::IoError);
  // Uses the same document again, so the failed save must leave it fit to be written.
  ASSERT_TRUE(save_finalized_pdf(pdf, dir.file("out.pdf")));
  // Only the output is left behind: the temporary was renamed onto it.
  size_t entries = 0;
  // The directory started empty, so the count also shows that the failed save left nothing in it.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1u);
}

}  // namespace
}  // namespace vellumdex::finalize::test
