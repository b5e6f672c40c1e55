/*
 * Pins the wording of error messages and the way a result holds either a value or an error. Errors
 * are built through static factory functions and compared as display text or by kind; a result is
 * then made straight from an int or from such an error and asked which of the two it holds.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "core/error.h"
#include "core/result.h"

using vellumdex::VellumDexError;

// Most factories put a fixed prefix before the detail, and an empty detail leaves the prefix with
// its trailing space. refused() is the exception: its text comes out unchanged.
TEST(VellumDexError, DisplayTexts) {
  struct Case {
    VellumDexError err;
    const char* text;
  } cases[] = {
      {VellumDexError::no_page_template(), "no page template available"},
      {VellumDexError::flowable_cannot_fit(""), "flowable cannot fit on any page: "},
      {VellumDexError::flowable_cannot_fit("Spacer(10x20)"), "flowable cannot fit on any page: Spacer(10x20)"},
      {VellumDexError::empty_document_set(), "no documents provided to merge"},
      {VellumDexError::inconsistent_page_sizes(), "documents have inconsistent page sizes"},
      {VellumDexError::invalid_configuration("dpi must be positive"), "invalid configuration: dpi must be positive"},
      {VellumDexError::asset_error("bad font"), "asset error: bad font"},
      {VellumDexError::refused("pdf_profile=pdfua1 requires embedded fonts"),
       "pdf_profile=pdfua1 requires embedded fonts"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.err.display(), c.text);
}

TEST(VellumDexError, IoErrorCarriesOsDescription) {
  // The errno value is an argument, so nothing here depends on the thread's current errno. ENOENT
  // is 2 on Linux, hence the number in the text.
  auto err = VellumDexError::io_error_from_errno(ENOENT);
  EXPECT_EQ(err.display(), "io error: No such file or directory (os error 2)");
  EXPECT_EQ(err.kind(), vellumdex::error::ErrorKind::IoError);
}

TEST(Result, CarriesValueOrError) {
  vellumdex::Result<int> good = 5;
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*good, 5);
  vellumdex::Result<int> bad = VellumDexError::asset_error("x");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().display(), "asset error: x");
  vellumdex::Result<void> fine;
  EXPECT_TRUE(fine.ok());
}
