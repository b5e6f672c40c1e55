/*
 * Gives Python an accessibility check and a paged media check, each in one form for HTML text and
 * one for files on disk. All four methods follow the same path: bind and convert the arguments,
 * get the HTML, run the engine's core check on it, and build a report from the core result, the
 * two file paths and the optional trace and signal records. The text forms write their input to
 * temporary files first, because the reports work from paths. Parameter lists and converters are
 * shared by each pair of forms and are tied together by position.
 */
#include "python/verify_methods.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "audit/pmr/pmr_report.h"
#include "core/file_read.h"
#include "core/utf8.h"
#include "engine/a11y_verify.h"
#include "engine/pmr_verify.h"
#include "python/a11y_report_py.h"
#include "python/pdf_engine.h"
#include "python/report_inputs_py.h"
#include "python/value_tree_py.h"
#include "python/verify_temporaries.h"

namespace vellumdex::python {

namespace {

// Each constant is the Python method name and also the name that opens its argument errors.
const char* const kA11yHtml = "verify_accessibility_html";
const char* const kA11yArtifacts = "verify_accessibility_artifacts";
const char* const kPmrHtml = "verify_paged_media_rank_html";
const char* const kPmrArtifacts = "verify_paged_media_rank_artifacts";

// Positions matter here: convert_a11y_args reads slots 2 to 6 of the bound values, and the methods
// read 0, 1, 7 and 8 themselves. A parameter inserted in the middle shifts these indexes in all
// three places. The default differs by form, as CSS text may be left out but a CSS path has none.
std::vector<Param> a11y_params(const char* first, const char* second, std::optional<py::object> second_default) {
  return {{first, {}},
          {second, std::move(second_default)},
          {"profile", py::str("strict")},
          {"mode", py::str("error")},
          {"render_preview_png_path", none()},
          {"a11y_report", none()},
          {"claim_evidence", none()},
          {"pagination_trace_summary", none()},
          {"diagnostic_signals", none()}};
}

const Signature& a11y_html_sig() {
  // Never deleted on purpose: the defaults are Python objects, and releasing them at process exit
  // could happen after the interpreter has shut down.
  static const Signature* s = new Signature(kA11yHtml, a11y_params("html", "css", py::str("")));
  return *s;
}
const Signature& a11y_artifacts_sig() {
  static const Signature* s = new Signature(kA11yArtifacts, a11y_params("html_path", "css_path", std::nullopt));
  return *s;
}

// The same positional tie as in a11y_params: convert_pmr_args reads slots 2 to 8, and the methods
// read 0, 1, 9 and 10.
std::vector<Param> pmr_params(const char* first, const char* second, std::optional<py::object> second_default) {
  return {{first, {}},
          {second, std::move(second_default)},
          {"profile", py::str("strict")},
          {"mode", py::str("error")},
          {"overflow_count", none()},
          {"known_loss_count", none()},
          {"source_page_count", none()},
          {"render_page_count", none()},
          {"review_queue_items", none()},
          {"pagination_trace_summary", none()},
          {"diagnostic_signals", none()}};
}

const Signature& pmr_html_sig() {
  static const Signature* s = new Signature(kPmrHtml, pmr_params("html", "css", py::str("")));
  return *s;
}
const Signature& pmr_artifacts_sig() {
  static const Signature* s = new Signature(kPmrArtifacts, pmr_params("html_path", "css_path", std::nullopt));
  return *s;
}

// None: absent; an int in the signed 64-bit range; OverflowError beyond it, TypeError for any other type.
std::optional<int64_t> to_optional_i64(const py::handle& v, ArgName n) {
  if (v.is_none()) return std::nullopt;
  // Python's bool is a subclass of int, so True passes and reads as 1, while 1.0 is refused.
  if (!PyLong_Check(v.ptr())) {
    raise_type_error(std::string(n.who) + "(): argument '" + n.param + "' must be int or None, not " +
                     Py_TYPE(v.ptr())->tp_name);
  }
  int overflow = 0;
  const long long x = PyLong_AsLongLongAndOverflow(v.ptr(), &overflow);
  // An overflow also returns -1 but leaves no exception pending, so it passes this line and is
  // raised by the next test. A plain -1 passes both.
  if (x == -1 && PyErr_Occurred()) throw py::error_already_set();
  if (overflow != 0) {
    raise_overflow_error(std::string(n.who) + "(): argument '" + n.param +
                         "' is out of range for a signed 64-bit integer");
  }
  return static_cast<int64_t>(x);
}

// The converted arguments shared by both forms, after the first two.
struct PmrArgs {
  std::string profile;
  std::string mode;
  // After convert_pmr_args this holds only the five counts. The methods add the trace summary and
  // the byte sizes before the core check reads it.
  audit::PmrCoreInputs inputs;
};

PmrArgs convert_pmr_args(const std::vector<py::object>& v, const char* who) {
  // Converted in parameter order, so with several bad arguments the leftmost of these is the one
  // reported.
  PmrArgs a;
  a.profile = to_text(v[2], {who, "profile"});
  a.mode = to_text(v[3], {who, "mode"});
  a.inputs.overflow_count = to_optional_i64(v[4], {who, "overflow_count"});
  a.inputs.known_loss_count = to_optional_i64(v[5], {who, "known_loss_count"});
  a.inputs.source_page_count = to_optional_i64(v[6], {who, "source_page_count"});
  a.inputs.render_page_count = to_optional_i64(v[7], {who, "render_page_count"});
  a.inputs.review_queue_items = to_optional_i64(v[8], {who, "review_queue_items"});
  return a;
}

py::object report_or_raise(const audit::PmrCoreReport& core, const std::string& html_path,
                           const std::string& css_path, const std::optional<audit::PaginationTraceSummary>& summary,
                           const std::optional<audit::DiagnosticSignals>& signals) {
  // The stamp is taken when the report is put together, after the core check has finished.
  auto report = audit::build_pmr_report(core, html_path, css_path, summary, signals, utc_time_stamp_py());
  // The builder's hashing failure already reads as a full sentence; it is raised without the kind's prefix.
  if (!report) raise_value_error(report.error().payload());
  return value_tree_to_py(*report);
}

// A whole artifact file as UTF-8 text (regular files only); `purpose` names the verification in the message.
std::string read_artifact(const std::string& path, const char* what, const char* purpose) {
  std::string bytes;
  std::string error;
  if (!file_read::read_regular_file(path, bytes, error)) {
    raise_value_error(std::string("failed to read ") + what + " artifact for " + purpose + ": " + error);
  }
  // Checked here because the bytes are used as text from now on: the HTML goes to the engine as it
  // stands.
  if (!utf8::is_valid(bytes)) {
    raise_value_error(std::string("failed to read ") + what + " artifact for " + purpose +
                      ": stream did not contain valid UTF-8");
  }
  return bytes;
}

// The arguments of both accessibility forms after the first two.
struct A11yArgs {
  std::string profile;
  std::string mode;
  std::optional<std::string> render_preview_png_path;
  // Kept as Python objects, unconverted and unchecked here; the report builder receives them as
  // the caller gave them.
  py::object a11y_report;
  py::object claim_evidence;
};

A11yArgs convert_a11y_args(const std::vector<py::object>& v, const char* who) {
  A11yArgs a;
  a.profile = to_text(v[2], {who, "profile"});
  a.mode = to_text(v[3], {who, "mode"});
  a.render_preview_png_path = to_optional_path_text(v[4], {who, "render_preview_png_path"});
  a.a11y_report = v[5];
  a.claim_evidence = v[6];
  return a;
}

py::object a11y_report(const audit::A11yVerifierCoreReport& core, std::string html_path, std::string css_path,
                       A11yArgs& a, std::optional<audit::PaginationTraceSummary> summary,
                       std::optional<audit::DiagnosticSignals> signals) {
  A11yVerifyReportPyInputs in;
  in.html_path = std::move(html_path);
  in.css_path = std::move(css_path);
  // The mode and the preview path are moved out of `a`, so the caller must not read them
  // afterwards. The profile is not passed on, as the core check has already used it.
  in.mode = std::move(a.mode);
  in.render_preview_png_path = std::move(a.render_preview_png_path);
  in.a11y_report = a.a11y_report;
  in.claim_evidence = a.claim_evidence;
  in.pagination_summary = std::move(summary);
  in.signals = std::move(signals);
  return build_a11y_verify_report_py(core, in);
}

py::object verify_accessibility_html(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  const auto v = a11y_html_sig().bind(args, kwargs);
  SharedAccess access(self);
  const std::string html = to_text(v[0], {kA11yHtml, "html"});
  const std::string css = to_text(v[1], {kA11yHtml, "css"});
  A11yArgs a = convert_a11y_args(v, kA11yHtml);

  // The core check sees only the HTML and the profile. The CSS text plays no part in it and
  // reaches the report through its temporary file.
  const audit::A11yVerifierCoreReport core = engine::verify_accessibility_html_core(*self.engine, html, a.profile);
  // Converted before any file is written, so a refused input leaves nothing behind.
  auto summary = pagination_trace_summary_from_py(v[7]);
  auto signals = diagnostic_signals_from_py(v[8]);
  // Must stay in scope until the report is built, since the report is given the paths of these
  // files. The return expression below is evaluated before the object is destroyed.
  VerifyTemporaries temps("vellumdex_a11y_verify");
  // The write calls return an error text, and an empty one means success.
  if (auto err = temps.write_html(html); !err.empty()) {
    raise_value_error("failed to write temp html for verification: " + err);
  }
  if (auto err = temps.write_css(css); !err.empty()) {
    raise_value_error("failed to write temp css for verification: " + err);
  }
  return a11y_report(core, utf8::sanitize(temps.html_path()), utf8::sanitize(temps.css_path()), a,
                     std::move(summary), std::move(signals));
}

py::object verify_accessibility_artifacts(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  const auto v = a11y_artifacts_sig().bind(args, kwargs);
  SharedAccess access(self);
  const std::string html_path = to_path_text(v[0], {kA11yArtifacts, "html_path"});
  const std::string css_path = to_path_text(v[1], {kA11yArtifacts, "css_path"});
  A11yArgs a = convert_a11y_args(v, kA11yArtifacts);

  // The HTML is read first, so when both files are unreadable the error names the HTML one.
  const std::string html = read_artifact(html_path, "html", "accessibility verification");
  // Read only to be sure it is there and is text: the report hashes the file and scans it again itself.
  read_artifact(css_path, "css", "accessibility verification");
  // Both records are converted ahead of the core check, so a malformed one is refused before the
  // engine does any work.
  auto summary = pagination_trace_summary_from_py(v[7]);
  auto signals = diagnostic_signals_from_py(v[8]);
  const audit::A11yVerifierCoreReport core = engine::verify_accessibility_html_core(*self.engine, html, a.profile);
  return a11y_report(core, html_path, css_path, a, std::move(summary), std::move(signals));
}

py::object verify_paged_media_rank_html(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  const auto v = pmr_html_sig().bind(args, kwargs);
  SharedAccess access(self);
  const std::string html = to_text(v[0], {kPmrHtml, "html"});
  const std::string css = to_text(v[1], {kPmrHtml, "css"});
  PmrArgs a = convert_pmr_args(v, kPmrHtml);

  // Declared at function level for the same reason as in the accessibility form: the files have to
  // outlast report_or_raise.
  VerifyTemporaries temps("vellumdex_pmr");
  if (auto err = temps.write_html(html); !err.empty()) {
    raise_value_error("failed to write temp html for PMR verification: " + err);
  }
  if (auto err = temps.write_css(css); !err.empty()) {
    raise_value_error("failed to write temp css for PMR verification: " + err);
  }
  auto summary = pagination_trace_summary_from_py(v[9]);
  auto signals = diagnostic_signals_from_py(v[10]);
  // Copied rather than moved, because the report builder needs the same summary again below.
  a.inputs.pagination_trace_summary = summary;
  // These are sizes in bytes, not characters: a single "é" in UTF-8 counts as 2.
  a.inputs.html_bytes = html.size();
  a.inputs.css_bytes = css.size();
  // Of the CSS, only the byte count enters the core check, through the inputs. The inputs must
  // therefore be complete before this call.
  const audit::PmrCoreReport core =
      engine::verify_paged_media_rank_html_core(*self.engine, html, a.profile, a.mode, a.inputs);
  return report_or_raise(core, utf8::sanitize(temps.html_path()), utf8::sanitize(temps.css_path()), summary, signals);
}

py::object verify_paged_media_rank_artifacts(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  const auto v = pmr_artifacts_sig().bind(args, kwargs);
  SharedAccess access(self);
  const std::string html_path = to_path_text(v[0], {kPmrArtifacts, "html_path"});
  const std::string css_path = to_path_text(v[1], {kPmrArtifacts, "css_path"});
  PmrArgs a = convert_pmr_args(v, kPmrArtifacts);

  const std::string html = read_artifact(html_path, "html", "PMR verification");
  // Unlike in the accessibility form, the CSS text is kept, as its length is needed below.
  const std::string css = read_artifact(css_path, "css", "PMR verification");
  auto summary = pagination_trace_summary_from_py(v[9]);
  auto signals = diagnostic_signals_from_py(v[10]);
  a.inputs.pagination_trace_summary = summary;
  a.inputs.html_bytes = html.size();
  a.inputs.css_bytes = css.size();
  const audit::PmrCoreReport core =
      engine::verify_paged_media_rank_html_core(*self.engine, html, a.profile, a.mode, a.inputs);
  // The report gets the caller's own paths, with no temporary copies in between.
  return report_or_raise(core, html_path, css_path, summary, signals);
}

}  // namespace

void bind_verify_methods(py::class_<PdfEngine>& cls) {
  // Asking for the doc text builds each signature while the class is being bound, and later calls
  // reuse it. The temporary string lives until def returns, which is long enough because pybind11
  // copies it.
  cls.def(kA11yHtml, &verify_accessibility_html, a11y_html_sig().doc(true).c_str());
  cls.def(kA11yArtifacts, &verify_accessibility_artifacts, a11y_artifacts_sig().doc(true).c_str());
  cls.def(kPmrHtml, &verify_paged_media_rank_html, pmr_html_sig().doc(true).c_str());
  cls.def(kPmrArtifacts, &verify_paged_media_rank_artifacts, pmr_artifacts_sig().doc(true).c_str());
}

}  // namespace vellumdex::python
