/*
 * Turns a structure trace and a reading-order trace into seven checks, and the checks into one
 * gate result. The path-based function builds both traces from the file and passes them on; the
 * function on traces reads their summaries, their warnings and the reading-order extractor.
 * Missing or mistyped summary data is no error: it reads as false or 0, so the check concerned
 * does not pass. The mode decides whether critical failures turn ok false, but it leaves verdicts
 * and counts as they are.
 */
#include "audit/pdf/pdf_ua_seed.h"

#include <array>

#include "audit/traces/pagination_trace.h"
#include "audit/pdf/pdf_audit_extractor.h"
#include "audit/pdf/pdf_reading_order_trace.h"
#include "audit/pdf/pdf_structure_trace.h"
#include "core/ascii_case.h"

namespace vellumdex::audit {

namespace {

// Gives null both for a trace that is not an object and for a summary that is missing or not an
// object, so the two readers below need only one test.
const Value* summary_of(const Value& trace) {
  if (trace.kind() != Value::Kind::Object) return nullptr;
  const Value* summary = trace.find("summary");
  return summary && summary->kind() == Value::Kind::Object ? summary : nullptr;
}

// Only a stored boolean true counts; a number 1 or the text "true" reads as false.
bool summary_flag(const Value& trace, std::string_view key) {
  const Value* summary = summary_of(trace);
  const Value* v = summary ? summary->find(key) : nullptr;
  return v && v->kind() == Value::Kind::Bool && v->as_bool();
}

// Takes both integer kinds: an unsigned 3 and a signed 3 give 3, while a signed -3, a missing key
// or another kind gives 0. The sign is tested before the cast, which would turn -1 into a huge
// count.
std::uint64_t summary_count(const Value& trace, std::string_view key) {
  const Value* summary = summary_of(trace);
  const Value* v = summary ? summary->find(key) : nullptr;
  if (!v) return 0;
  if (v->kind() == Value::Kind::UInt) return v->as_uint();
  if (v->kind() == Value::Kind::Int && v->as_int() > 0) return static_cast<std::uint64_t>(v->as_int());
  return 0;
}

// One row of the check table. The row's own verdict applies only when its condition does not hold,
// otherwise the verdict is "pass"; severity and critical are reported unchanged in both cases.
struct SeedCheck {
  std::string_view id;
  std::string_view verdict_when_not;  // "fail", "warn" or "manual_needed"
  std::string_view severity;
  bool critical;
  std::string_view message_when;
  std::string_view message_when_not;
};

// Row positions matter: the conditions are matched to rows by index, and rows 5 and 6 receive
// evidence by index. A row can be added or moved only together with those places.
constexpr std::array<SeedCheck, 7> kSeedChecks = {{
    {"pdf.mark_info.present", "fail", "error", true, "PDF MarkInfo token present", "PDF MarkInfo token not found"},
    {"pdf.mark_info.marked_true", "fail", "error", true, "PDF /Marked true present", "PDF /Marked true not found"},
    {"pdf.structure_root.present", "fail", "error", true, "PDF StructTreeRoot present",
     "PDF StructTreeRoot not found"},
    {"pdf.catalog.lang.present_seed", "warn", "warn", false, "PDF /Lang present", "PDF /Lang not found"},
    {"pdf.metadata.title.present_seed", "warn", "warn", false, "PDF title metadata token present",
     "PDF title metadata token not found"},
    {"pdf.trace.reading_order.emitted", "manual_needed", "warn", false,
     "Reading-order trace contains extractable text chunks",
     "Reading-order trace emitted but no text chunks extracted; manual verification required"},
    {"pdf.trace.structure.emitted", "manual_needed", "warn", false, "Structure trace indicates tagged structure",
     "Structure trace emitted but tagged structure not detected; manual verification required"},
}};

Value text(std::string_view s) { return Value::text(std::string(s)); }

}  // namespace

// Letter case does not matter, so "ERROR" blocks as well; any other text, "warn" or an empty mode
// included, does not block.
bool pdf_ua_seed_mode_blocks(std::string_view mode) {
  return ascii_case::equal_ignoring_case(mode, "error");
}

Value pdf_ua_seed_of_traces(const std::string& pdf_path, const std::string& mode, const Value& structure_trace,
                            const Value& reading_order_trace, std::int64_t generated_at_unix_ms,
                            const audit_contract::AuditContractMetadata& contract) {
  const bool mark_info = summary_flag(structure_trace, "mark_info_present");
  const bool marked_true = summary_flag(structure_trace, "marked_true_present");
  const bool struct_root = summary_flag(structure_trace, "struct_tree_root_present");
  const bool lang = summary_flag(structure_trace, "lang_token_present");
  const bool title = summary_flag(structure_trace, "title_token_present");
  const std::uint64_t total_blocks = summary_count(reading_order_trace, "total_blocks");
  // In the order of kSeedChecks. The structure root serves rows 2 and 6, so a PDF without one gets
  // a "fail" and a "manual_needed": one more critical failure, but two more checks that did not
  // pass.
  const std::array<bool, 7> holds = {mark_info, marked_true, struct_root, lang, title, total_blocks > 0, struct_root};

  Value checks = Value::array();
  std::uint64_t critical_fail_count = 0, nonpass_count = 0;
  for (size_t i = 0; i < kSeedChecks.size(); ++i) {
    const SeedCheck& c = kSeedChecks[i];
    const std::string_view verdict = holds[i] ? std::string_view("pass") : c.verdict_when_not;
    Value entry = Value::object();
    entry.set("id", text(c.id));
    entry.set("verdict", text(verdict));
    entry.set("severity", text(c.severity));
    entry.set("critical", Value::boolean(c.critical));
    entry.set("message", text(holds[i] ? c.message_when : c.message_when_not));
    // Only the two trace checks carry evidence. This one repeats the extractor the trace itself
    // names, or none if it names none, while the next one uses the constant.
    if (i == 5) {
      const Value* extractor =
          reading_order_trace.kind() == Value::Kind::Object ? reading_order_trace.find("extractor") : nullptr;
      Value evidence = Value::object();
      evidence.set("extractor", extractor ? *extractor : Value::none());
      evidence.set("total_blocks", Value::unsigned_integer(total_blocks));
      entry.set("evidence", std::move(evidence));
    } else if (i == 6) {
      Value evidence = Value::object();
      evidence.set("extractor", text(kPdfAuditExtractor));
      evidence.set("struct_tree_root_present", Value::boolean(struct_root));
      evidence.set("marked_true_present", Value::boolean(marked_true));
      entry.set("evidence", std::move(evidence));
    }
    checks.push(std::move(entry));
    // For a PDF with a title and text but no tagging and no language, rows 0 to 2 fail, row 3
    // warns and row 6 needs manual work: critical_fail_count is 3 and nonpass_count is 5.
    if (c.critical && verdict == "fail") ++critical_fail_count;
    if (verdict != "pass") ++nonpass_count;
  }
  // With 3 critical failures, mode "error" gives false and mode "warn" gives true. Verdicts "warn"
  // and "manual_needed" never make this false, whatever the mode.
  const bool ok = critical_fail_count == 0 || !pdf_ua_seed_mode_blocks(mode);

  Value warnings = Value::array();
  // Structure warnings come first, then reading-order ones, with no merging: a file that does not
  // load as a PDF can show "PDF_PARSE_ERROR" twice, once from each trace.
  for (const Value* trace : {&structure_trace, &reading_order_trace}) {
    if (trace->kind() != Value::Kind::Object) continue;
    const Value* list = trace->find("warnings");
    if (list && list->kind() == Value::Kind::Array)
      for (const Value& w : list->as_array()) warnings.push(w);
  }

  Value gate = Value::object();
  gate.set("ok", Value::boolean(ok));
  gate.set("critical_fail_count", Value::unsigned_integer(critical_fail_count));
  gate.set("nonpass_count", Value::unsigned_integer(nonpass_count));
  gate.set("mode", Value::text(mode));

  Value tooling = Value::object();
  tooling.set("audit_contract_id", Value::text(contract.contract_id));
  tooling.set("audit_contract_version", Value::text(contract.contract_version));
  tooling.set("audit_contract_fingerprint", Value::text("sha256:" + contract.contract_fingerprint));

  Value result = Value::object();
  result.set("schema", Value::text("vellumdex.pdf.ua_seed_verify.v1"));
  result.set("schema_version", Value::integer(1));
  result.set("seed_only", Value::boolean(true));
  result.set("pdf_path", Value::text(pdf_path));
  result.set("mode", Value::text(mode));
  // The same value as in the gate, repeated at the top level; the two must stay equal.
  result.set("ok", Value::boolean(ok));
  result.set("gate", std::move(gate));
  result.set("checks", std::move(checks));
  result.set("warnings", std::move(warnings));
  result.set("generated_at_unix_ms", Value::integer(generated_at_unix_ms));
  result.set("tooling", std::move(tooling));
  return result;
}

std::variant<Value, std::string> verify_pdf_ua_seed(const std::string& pdf_path, const std::string& mode) {
  auto structure = build_pdf_structure_trace(pdf_path);
  // A file that cannot be read ends here with its error text, before the reading-order trace is
  // attempted. That trace has no error alternative and reports its failures as warnings.
  if (auto* error = std::get_if<std::string>(&structure)) return std::move(*error);
  const Value reading_order = build_pdf_reading_order_trace(pdf_path);
  // The clock is read after both traces are built, so this stamp marks the verification and not
  // the start of the extraction, which each trace records for itself.
  return pdf_ua_seed_of_traces(pdf_path, mode, std::get<Value>(structure), reading_order, trace_unix_ms_now(),
                               audit_contract::metadata());
}

}  // namespace vellumdex::audit
