/*
 * Tests how a finished core report is turned into the JSON-like report value. Each test writes a
 * small HTML and CSS file to a temporary directory, builds a core report from HTML text, and
 * passes both to `build_pmr_report`, which hashes the files by path. Whole results are compared
 * with stored golden files after masking selected keys, while targeted tests read single values
 * through `at`. Some tests alter the core report between the two steps to reach states that the
 * plain document does not produce.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <cstdio>
#include <fstream>

#include "../../common/temp_dir.h"
#include "audit/contract/contract_metadata.h"
#include "audit/pmr/pmr_report.h"
#include "core/sha256.h"
#include "../../common/test_paths.h"

namespace au = vellumdex::audit;
using vellumdex::testing_support::TempDir;

namespace {

constexpr const char* kHtml =
    "<!doctype html><html lang=\"en\"><head><title>Quarterly statement</title></head>"
    "<body><p>Balance carried forward.</p></body></html>";
constexpr const char* kCss = "p { margin: 0 }\n";

// `dir` has to stay the first member: members are initialised in declaration order, and both path
// initialisers use it.
struct Files {
  TempDir dir;
  std::string html = (dir / "doc.html").string();
  std::string css = (dir / "doc.css").string();
  Files() {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // anything hashes the file. Binary mode keeps the bytes equal to the constant, which the hash
    // checks depend on.
    std::ofstream(html, std::ios::binary) << kHtml;
    std::ofstream(css, std::ios::binary) << kCss;
  }
};

// Uses a fixed timestamp so that the result is repeatable. A failed build is recorded without
// stopping, because a fatal assertion cannot be used in a function that returns a value; the
// caller then gets an empty value.
au::Value report(const au::PmrCoreReport& core, const Files& files,
                 const std::optional<au::PaginationTraceSummary>& summary = std::nullopt,
                 const std::optional<au::DiagnosticSignals>& signals = std::nullopt) {
  auto r = au::build_pmr_report(core, files.html, files.css, summary, signals, "2026-12-14T13:00:00.000000Z");
  EXPECT_TRUE(r.ok());
  return r.ok() ? std::move(*r) : au::Value();
}

// The digest as the system's sha256sum prints it (empty when the tool is missing).
std::string sha256sum_of(const std::string& path) {
  std::string out;
  if (FILE* p = ::popen(("sha256sum '" + path + "'").c_str(), "r")) {
    char buf[128];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
  }
  // The tool prints the digest, spaces and then the path, so the text up to the first space is the
  // digest. With no output, `find` returns `npos` and the result is an empty string.
  return out.substr(0, out.find(' '));
}

// Names the keys left out of the golden comparison. The paths contain the temporary directory and
// so cannot be stored in a golden file; the first golden test checks all five keys directly.
std::string masked(const au::Value& v) {
  return au::to_json_text(v, {"generated_at", "html_hash", "css_hash", "html_path", "css_path"});
}

// Follows the keys one level at a time and names the first one missing. The result refers into
// `v`, so the report has to be kept in a variable while it is used.
const au::Value& at(const au::Value& v, std::initializer_list<std::string_view> path) {
  const au::Value* cur = &v;
  for (std::string_view key : path) {
    cur = cur->find(key);
    if (cur == nullptr) throw std::runtime_error("missing key " + std::string(key));
  }
  return *cur;
}

std::vector<std::string> keys_of(const au::Value& v) {
  std::vector<std::string> keys;
  for (const auto& [k, _] : v.as_object()) keys.push_back(k);
  return keys;
}

std::vector<std::string> texts(const au::Value& list) {
  std::vector<std::string> out;
  for (const au::Value& t : list.as_array()) out.push_back(t.as_text());
  return out;
}

// Expects a title other than the one in the HTML, which gives a core gate with two errors: the
// title audit and the persistence audit.
au::PmrCoreReport mismatch_core(const au::PmrCoreInputs& in = {}) {
  return au::verify_paged_media_rank_html_core({std::nullopt, "Annual statement"}, kHtml, "strict", "error", in);
}
// Expects no metadata, so the core gate has no errors and any failed id in the final report comes
// from the report step.
au::PmrCoreReport clean_core(const au::PmrCoreInputs& in = {}) {
  return au::verify_paged_media_rank_html_core({}, kHtml, "strict", "error", in);
}

}  // namespace

// A file that cannot be opened reads as empty text, so the comparison fails visibly. One final
// newline is removed so that a text file ending in one still matches the serialised report.
std::string golden(const std::string& name) {
  std::ifstream in(std::string(VD_TEST_DATA) + "/audit/" + name, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

TEST(PmrReport, GoldenMismatchWithoutSummaryOrSignals) {
  Files files;
  const au::Value r = report(mismatch_core(), files);
  EXPECT_EQ(masked(r), golden("pmr_report_mismatch.json"));
  EXPECT_EQ(at(r, {"target", "html_path"}).as_text(), files.html);
  EXPECT_EQ(at(r, {"target", "css_path"}).as_text(), files.css);
  EXPECT_EQ(at(r, {"tooling", "generated_at"}).as_text(), "2026-12-14T13:00:00.000000Z");
  EXPECT_EQ(at(r, {"artifacts", "html_hash"}).as_text(), "sha256:" + vellumdex::sha256::hex_digest(kHtml));
  EXPECT_EQ(at(r, {"artifacts", "css_hash"}).as_text(), "sha256:" + vellumdex::sha256::hex_digest(kCss));
  // Compares the digest with an outside tool as well as the project's own hash code, which alone
  // could be wrong on both sides. It needs `sha256sum` on the machine, since without it the
  // expected text is only the prefix.
  EXPECT_EQ(at(r, {"artifacts", "html_hash"}).as_text(), "sha256:" + sha256sum_of(files.html));
  const auto meta = vellumdex::audit_contract::metadata();
  EXPECT_EQ(at(r, {"tooling", "audit_contract_fingerprint"}).as_text(), "sha256:" + meta.contract_fingerprint);
}

TEST(PmrReport, GoldenCleanWithSummaryAndSignals) {
  Files files;
  au::PmrCoreInputs in;
  in.review_queue_items = 2;
  au::PaginationTraceSummary summary;
  summary.page_count = 1;
  summary.overflow_event_count = 0;
  summary.low_coverage_page_count = 0;
  summary.transition_count = 5;
  // The summary goes in twice: the core audits read it from the inputs, and the report step takes
  // it as its own argument. Both have to be the same for the report to agree with itself.
  in.pagination_trace_summary = summary;
  au::DiagnosticSignals signals;
  signals.token_fragmentation_detected = true;
  signals.page_count_mismatch = false;
  signals.wrap_drift_block_count = 4;
  EXPECT_EQ(masked(report(clean_core(in), files, summary, signals)), golden("pmr_report_clean_summary_signals.json"));
}

TEST(PmrReport, GoldenCleanWithoutSummaryOrSignals) {
  Files files;
  EXPECT_EQ(masked(report(clean_core(), files)), golden("pmr_report_clean.json"));
}

TEST(PmrReport, GoldenMismatchWithSummaryAndAllGuards) {
  Files files;
  au::PaginationTraceSummary summary;
  summary.page_count = 3;
  summary.overflow_event_count = 1;
  summary.low_coverage_page_count = 1;
  summary.flowable_overlap_count = 0;
  summary.text_overlap_count = 2;
  au::PmrCoreInputs in;
  in.pagination_trace_summary = summary;
  in.source_page_count = 2;
  // The component count is 0 while the summary reports one overflow. The summary wins, so the
  // overflow audit fails in this golden.
  in.overflow_count = 0;
  au::DiagnosticSignals signals;
  signals.page_count_mismatch = true;
  signals.typography_spacing_drift_detected = true;
  signals.sparse_page_header_omission_detected = true;
  signals.semantic_table_alignment_drift = true;
  signals.low_coverage_page_count = 1;
  // A negative count checks that the number is carried as signed.
  signals.fragmented_table_cell_count = -2;
  EXPECT_EQ(masked(report(mismatch_core(in), files, summary, signals)),
            golden("pmr_report_mismatch_summary_signals.json"));
}

TEST(PmrReport, GuardsJoinTheGateOnlyWithSignals) {
  Files files;
  au::PaginationTraceSummary low;
  low.low_coverage_page_count = 3;
  // A summary alone adds no guard and no reason code, but its counts still show.
  const au::Value alone = report(clean_core(), files, low);
  EXPECT_TRUE(at(alone, {"gate", "ok"}).as_bool());
  EXPECT_TRUE(at(alone, {"gate", "reason_codes"}).as_array().empty());
  EXPECT_EQ(at(alone, {"observability", "signal_counts", "pagination_low_coverage_page_count"}).as_int(), 3);
  EXPECT_EQ(alone.find("diagnostic_signals"), nullptr);

  au::DiagnosticSignals all;
  all.page_count_mismatch = true;
  all.typography_spacing_drift_detected = true;
  all.sparse_page_header_omission_detected = true;
  all.pagination_overflow_detected = false;  // present but false: nothing
  const au::Value guarded = report(clean_core(), files, low, all);
  // Four guards come from three true flags. No flag here stands for collapse; that guard comes
  // from the three low-coverage pages in the summary, which count once signals are given.
  EXPECT_EQ(texts(at(guarded, {"gate", "failed_audit_ids"})),
            (std::vector<std::string>{"pmr.layout.page_count_guard", "pmr.layout.collapse_guard",
                                      "pmr.typography.spacing_guard", "pmr.visual.sparse_page_header_guard"}));
  EXPECT_EQ(at(guarded, {"gate", "error_count"}).as_uint(), 4u);
  EXPECT_FALSE(at(guarded, {"gate", "ok"}).as_bool());
  EXPECT_EQ(texts(at(guarded, {"gate", "reason_codes"})),
            (std::vector<std::string>{"page_count_mismatch", "layout_collapse_detected",
                                      "typography_spacing_drift_detected", "sparse_page_header_omission_detected"}));
  // Guard ids are not blocking audits: the summary reads the core gate.
  for (const au::Value& e : at(guarded, {"blocking_audit_summary"}).as_array()) {
    EXPECT_FALSE(e.find("gate_failed")->as_bool());
  }

  // A guard already among the failed ids changes nothing.
  au::PmrCoreReport core = mismatch_core();
  // The id is added by hand and the count raised from 2 to 3 to match, as if the guard had already
  // been applied. The signal below must not add it a second time.
  core.gate.failed_audit_ids.push_back("pmr.layout.page_count_guard");
  core.gate.error_count = 3;
  au::DiagnosticSignals mismatch;
  mismatch.page_count_mismatch = true;
  au::PaginationTraceSummary overflowing;
  overflowing.overflow_event_count = 2;
  const au::Value same = report(core, files, overflowing, mismatch);
  EXPECT_EQ(at(same, {"gate", "error_count"}).as_uint(), 3u);
  EXPECT_EQ(at(same, {"gate", "failed_audit_ids"}).as_array().size(), 3u);
  // The reason code is still listed although the guard id was already there. The overflow count in
  // the summary adds a reason code too, but no new failed id.
  EXPECT_EQ(texts(at(same, {"gate", "reason_codes"})),
            (std::vector<std::string>{"page_count_mismatch", "pagination_overflow_detected"}));
}

TEST(PmrReport, AuditDictsAndCorrelationEntries) {
  Files files;
  au::PmrCoreReport core = clean_core();
  au::PmrCoreAudit& lang = core.audits[0];
  lang.fix_hint = "hint";  // a passing audit with a fix hint is correlated
  // The key "k" appears twice. The expected JSON keeps its first position but its last value, "b",
  // and leaves out the two unset optional fields.
  lang.evidence = {{{{"k", "a"}, {"j", "x"}, {"k", "b"}}, std::nullopt, std::nullopt}};
  const au::Value r = report(core, files);
  EXPECT_EQ(au::to_json_text(at(r, {"audits"}).as_array()[0].find("evidence")->as_array()[0]),
            "{\"values\": {\"k\": \"b\", \"j\": \"x\"}}");
  const au::Value& first = at(r, {"observability", "correlation_index"}).as_array()[0];
  EXPECT_EQ(first.find("audit_id")->as_text(), "pmr.doc.lang_present_valid");
  EXPECT_FALSE(first.find("gate_relevant")->as_bool());
  EXPECT_TRUE(first.find("opportunity")->as_bool());
  EXPECT_TRUE(first.find("has_fix_hint")->as_bool());
  EXPECT_EQ(first.find("score")->as_float(), 1.0);
  // The not-applicable opportunity audit without a hint is not correlated.
  core.audits.back().verdict = "not_applicable";
  core.audits.back().fix_hint.reset();
  const au::Value without_hint = report(core, files);
  for (const au::Value& e : at(without_hint, {"observability", "correlation_index"}).as_array()) {
    EXPECT_NE(e.find("audit_id")->as_text(), "pmr.artifacts.linked_css_reference");
  }
  EXPECT_EQ(keys_of(at(r, {"manual_debt"})), (std::vector<std::string>{"item_count", "high_risk_count"}));
}

TEST(PmrReport, LinkedStylesheetAndUnhashableFiles) {
  Files files;
  // The link has two `rel` tokens and spaces around its `href`, and must still count as a linked
  // stylesheet. The files on disk are unrelated to this text, as the report only hashes them.
  const au::PmrCoreReport linked = au::verify_paged_media_rank_html_core(
      {}, "<html lang=en><head><title>t</title><link rel=\"alternate stylesheet\" href=\" a.css \"></head></html>",
      "strict", "error", {});
  const au::Value r = report(linked, files);
  EXPECT_TRUE(at(r, {"artifacts", "css_linked"}).as_bool());
  EXPECT_EQ(at(r, {"artifacts", "packaging_mode"}).as_text(), "linked-css");

  std::filesystem::remove(files.html);
  auto missing = au::build_pmr_report(linked, files.html, files.css, std::nullopt, std::nullopt, "t");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().payload(),
            "failed to open output file for hashing: " + std::string(std::strerror(ENOENT)));
  // The CSS file is hashed second.
  auto no_css = au::build_pmr_report(linked, files.css, (files.dir / "gone.css").string(), std::nullopt,
                                     std::nullopt, "t");
  ASSERT_FALSE(no_css.ok());
  // Searching backwards from position 0 can match only at the start, so this checks the prefix and
  // leaves the system's error text open.
  EXPECT_EQ(no_css.error().payload().rfind("failed to open output file for hashing: ", 0), 0u);
}
