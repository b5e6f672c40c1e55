/*
 * The audit compares the title and language set on the engine with those found in an HTML text.
 * One engine's own artifact serves as the matching input; a hand-written page and an engine with a
 * blank title give the other two verdicts.
 */
#include <gtest/gtest.h>

#include "engine/pmr_verify.h"
#include "engine/render_calls.h"
#include "engine_test_support.h"

using namespace vellumdex::engine;
using vellumdex::testing_support::engine_with;

namespace {

// The audit is picked by position, so a change in the report's order would select another one; the
// audit_id check in the test guards against that.
const vellumdex::audit::PmrCoreAudit& persistence(const vellumdex::audit::PmrCoreReport& r) { return r.audits[2]; }

}  // namespace

TEST(PmrVerify, EngineMetadataIsTheExpectedMetadata) {
  VellumDexBuilder b;
  b.pdf_options.document_title = "Field notes";
  b.pdf_options.document_lang = "en";
  const VellumDex e = engine_with(std::move(b));
  // The engine's own HTML artifact carries its metadata: persistence passes.
  const std::string emitted = html_artifact_text(e, "<p>Body</p>", true);
  const auto own = verify_paged_media_rank_html_core(e, emitted, "strict", "error", {});
  EXPECT_EQ(persistence(own).audit_id, "pmr.doc.metadata_engine_persistence");
  EXPECT_EQ(persistence(own).verdict, "pass");
  EXPECT_TRUE(own.gate.ok);
  // HTML patched after emission no longer matches.
  const auto patched = verify_paged_media_rank_html_core(
      e, "<html lang=\"en\"><head><title>Other</title></head><body></body></html>", "strict", "error", {});
  EXPECT_EQ(persistence(patched).verdict, "fail");

  // Blank settings count as unset: nothing to verify.
  VellumDexBuilder blank;
  blank.pdf_options.document_title = "  ";
  // The HTML is the one that passed above and only the engine differs, so the verdict depends on
  // the settings: with nothing expected it is "manual_needed", not "fail".
  const auto unset = verify_paged_media_rank_html_core(engine_with(std::move(blank)), emitted, "strict", "error", {});
  EXPECT_EQ(persistence(unset).verdict, "manual_needed");
}
