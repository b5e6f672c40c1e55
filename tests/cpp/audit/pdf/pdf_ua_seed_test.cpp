/*
 * Checks how a structure trace and a reading trace are turned into seven verdicts, a gate result
 * and a merged warning list. The helpers build minimal traces by hand, so no PDF is parsed, and
 * seed passes them on with a fixed path, time and contract, which keeps the output reproducible.
 * The mode decides only whether critical failures block; it does not change the verdicts'
 * counters. Tests refer to the checks by position, so their order is part of what is fixed here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audit/pdf/pdf_ua_seed.h"

namespace au = vellumdex::audit;
using au::Value;

namespace {

// The first five checks follow the order of these flags, not the order of the summary keys: a
// false in the fourth argument, lang, changes the verdict at index 3. Keep this in mind when
// adding a case, since five adjacent booleans are easy to swap.
Value structure_trace(bool mark_info, bool marked, bool root, bool lang, bool title, Value warnings = Value::array()) {
  Value summary = Value::object();
  summary.set("bytes_len", Value::unsigned_integer(10));
  summary.set("struct_tree_root_present", Value::boolean(root));
  summary.set("mark_info_present", Value::boolean(mark_info));
  summary.set("marked_true_present", Value::boolean(marked));
  summary.set("lang_token_present", Value::boolean(lang));
  summary.set("title_token_present", Value::boolean(title));
  Value t = Value::object();
  t.set("extractor", Value::text("qpdf"));
  t.set("summary", std::move(summary));
  t.set("warnings", std::move(warnings));
  return t;
}

// The block count is taken as a Value so that cases can pass signed, unsigned or negative numbers.
Value reading_trace(Value total_blocks, Value warnings = Value::array()) {
  Value summary = Value::object();
  summary.set("total_blocks", std::move(total_blocks));
  Value t = Value::object();
  t.set("extractor", Value::text("qpdf"));
  t.set("summary", std::move(summary));
  t.set("warnings", std::move(warnings));
  return t;
}

Value warning(const char* code) {
  Value w = Value::object();
  w.set("code", Value::text(code));
  w.set("message", Value::text("m"));
  return w;
}

// Built once by a lambda so that the object can be const. The fingerprint is stored as bare
// digits; the result prints it with a "sha256:" prefix.
const vellumdex::audit_contract::AuditContractMetadata kContract = [] {
  vellumdex::audit_contract::AuditContractMetadata m;
  m.contract_id = "cid";
  m.contract_version = "7";
  m.contract_fingerprint = std::string(64, 'a');
  return m;
}();

Value seed(const Value& s, const Value& r, const std::string& mode = "error") {
  return au::pdf_ua_seed_of_traces("f.pdf", mode, s, r, 99, kContract);
}

std::vector<std::string> verdicts(const Value& result) {
  std::vector<std::string> out;
  for (const Value& c : result.find("checks")->as_array()) out.push_back(c.find("verdict")->as_text());
  return out;
}

std::uint64_t gate_count(const Value& result, const char* key) { return result.find("gate")->find(key)->as_uint(); }

}  // namespace

TEST(PdfUaSeed, FullyTaggedPassesWithKeysInOrder) {
  const Value r = seed(structure_trace(true, true, true, true, true), reading_trace(Value::integer(3)));
  // Naming "checks" replaces that member by "<masked>", so the outer layout can be compared as
  // text while the checks are examined separately below.
  EXPECT_EQ(au::to_json_text(r, {"checks"}),
            "{\"schema\": \"vellumdex.pdf.ua_seed_verify.v1\", \"schema_version\": 1, \"seed_only\": true, "
            "\"pdf_path\": \"f.pdf\", \"mode\": \"error\", \"ok\": true, \"gate\": {\"ok\": true, "
            "\"critical_fail_count\": 0, \"nonpass_count\": 0, \"mode\": \"error\"}, \"checks\": \"<masked>\", "
            "\"warnings\": [], \"generated_at_unix_ms\": 99, \"tooling\": {\"audit_contract_id\": \"cid\", "
            "\"audit_contract_version\": \"7\", \"audit_contract_fingerprint\": \"sha256:" +
                std::string(64, 'a') + "\"}}");
  EXPECT_EQ(verdicts(r), std::vector<std::string>(7, "pass"));
  const auto& checks = r.find("checks")->as_array();
  EXPECT_EQ(au::to_json_text(checks[0]),
            "{\"id\": \"pdf.mark_info.present\", \"verdict\": \"pass\", \"severity\": \"error\", \"critical\": true, "
            "\"message\": \"PDF MarkInfo token present\"}");
  EXPECT_EQ(au::to_json_text(*checks[5].find("evidence")),
            "{\"extractor\": \"qpdf\", \"total_blocks\": 3}");
  EXPECT_EQ(au::to_json_text(*checks[6].find("evidence")),
            "{\"extractor\": \"qpdf\", \"struct_tree_root_present\": true, \"marked_true_present\": true}");
  // Only the last two checks carry evidence; for the others the key is left out altogether.
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(checks[i].find("evidence"), nullptr) << i;
}

TEST(PdfUaSeed, VerdictsAndCountersPerMissingPiece) {
  struct Case {
    const char* what;
    Value s, r;
    std::vector<std::string> want;
    // The first number counts critical checks that failed, the second every verdict other than
    // pass. For the untagged case that is 3 fails, and 3 fails plus 1 manual_needed makes 4.
    std::uint64_t critical, nonpass;
  };
  // Missing MarkInfo, Marked or structure root gives fail, while missing Lang or Title gives only
  // warn. The sixth check needs a block count above zero, so 0 and -2 both end as manual_needed.
  // The seventh still passes when Marked is false but the root is present, and becomes
  // manual_needed when both are false.
  const std::vector<Case> cases = {
      {"no Lang", structure_trace(true, true, true, false, true), reading_trace(Value::integer(1)),
       {"pass", "pass", "pass", "warn", "pass", "pass", "pass"}, 0, 1},
      {"Marked false", structure_trace(true, false, true, true, true), reading_trace(Value::integer(1)),
       {"pass", "fail", "pass", "pass", "pass", "pass", "pass"}, 1, 1},
      {"tagged without text", structure_trace(true, true, true, true, true), reading_trace(Value::integer(0)),
       {"pass", "pass", "pass", "pass", "pass", "manual_needed", "pass"}, 0, 1},
      {"untagged", structure_trace(false, false, false, true, true), reading_trace(Value::integer(4)),
       {"fail", "fail", "fail", "pass", "pass", "pass", "manual_needed"}, 3, 4},
      // Summaries are read tolerantly: anything missing or mistyped reads as False / 0.
      {"traces without summaries", Value::object(), Value::text("x"),
       {"fail", "fail", "fail", "warn", "warn", "manual_needed", "manual_needed"}, 3, 7},
      {"negative or text block counts", structure_trace(true, true, true, true, true), reading_trace(Value::integer(-2)),
       {"pass", "pass", "pass", "pass", "pass", "manual_needed", "pass"}, 0, 1},
      {"unsigned block count", structure_trace(true, true, true, true, true),
       reading_trace(Value::unsigned_integer(2)), std::vector<std::string>(7, "pass"), 0, 0},
  };
  for (const Case& c : cases) {
    const Value r = seed(c.s, c.r);
    EXPECT_EQ(verdicts(r), c.want) << c.what;
    EXPECT_EQ(gate_count(r, "critical_fail_count"), c.critical) << c.what;
    EXPECT_EQ(gate_count(r, "nonpass_count"), c.nonpass) << c.what;
  }
}

TEST(PdfUaSeed, OnlyErrorInAnyCaseBlocks) {
  // Marked is false here, which gives exactly one critical failure for the modes to act on.
  const Value s = structure_trace(true, false, true, true, true);
  for (const char* mode : {"error", "ERROR", "Error", "eRRoR"}) {
    const Value r = seed(s, reading_trace(Value::integer(1)), mode);
    EXPECT_FALSE(r.find("ok")->as_bool()) << mode;
    EXPECT_FALSE(r.find("gate")->find("ok")->as_bool()) << mode;
  }
  // The mode is compared whole and untrimmed, so "error " and "errors" do not block. The failure
  // is still counted, and the mode is echoed back as it was given.
  for (const char* mode : {"warn", "off", "", "error ", "errors", "strict"}) {
    const Value r = seed(s, reading_trace(Value::integer(1)), mode);
    EXPECT_TRUE(r.find("ok")->as_bool()) << mode;
    EXPECT_EQ(gate_count(r, "critical_fail_count"), 1u) << mode;
    EXPECT_EQ(r.find("mode")->as_text(), mode);
    EXPECT_EQ(r.find("gate")->find("mode")->as_text(), mode);
  }
}

TEST(PdfUaSeed, WarningsOfBothTracesStructureFirst) {
  Value sw = Value::array();
  sw.push(warning("PDF_PARSE_ERROR"));
  Value rw = Value::array();
  rw.push(warning("READING_TRACE_CHUNK_ERROR"));
  rw.push(warning("PDF_PARSE_ERROR"));
  // The arrays are passed as copies, so sw and rw still hold their elements for the comparisons
  // below.
  const Value r = seed(structure_trace(false, false, false, false, false, sw), reading_trace(Value::integer(0), rw));
  const auto& w = r.find("warnings")->as_array();
  // PDF_PARSE_ERROR occurs in both traces and stays twice: the lists are joined without removing
  // repeats.
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[0], sw.as_array()[0]);
  EXPECT_EQ(w[1], rw.as_array()[0]);
  EXPECT_EQ(w[2], rw.as_array()[1]);
  EXPECT_FALSE(r.find("ok")->as_bool());
}
