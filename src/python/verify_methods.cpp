#include "python/verify_methods.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "audit/pmr_report.h"
#include "core/file_read.h"
#include "core/utf8.h"
#include "engine/pmr_verify.h"
#include "python/pdf_engine.h"
#include "python/report_inputs_py.h"
#include "python/value_tree_py.h"

namespace vellumdex::python {

namespace {

const char* const kPmrHtml = "verify_paged_media_rank_html";
const char* const kPmrArtifacts = "verify_paged_media_rank_artifacts";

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
  if (!PyLong_Check(v.ptr())) {
    raise_type_error(std::string(n.who) + "(): argument '" + n.param + "' must be int or None, not " +
                     Py_TYPE(v.ptr())->tp_name);
  }
  int overflow = 0;
  const long long x = PyLong_AsLongLongAndOverflow(v.ptr(), &overflow);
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
  audit::PmrCoreInputs inputs;
};

PmrArgs convert_pmr_args(const std::vector<py::object>& v, const char* who) {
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

// The report's time stamp from the host's clock, ISO-8601 UTC with "Z".
std::string utc_time_stamp() {
  const py::module_ datetime = py::module_::import("datetime");
  const py::object utc = datetime.attr("timezone").attr("utc");
  std::string text = py::str(datetime.attr("datetime").attr("now")(utc).attr("isoformat")());
  for (size_t at = text.find("+00:00"); at != std::string::npos; at = text.find("+00:00", at + 1)) {
    text.replace(at, 6, "Z");
  }
  return text;
}

py::object report_or_raise(const audit::PmrCoreReport& core, const std::string& html_path,
                           const std::string& css_path, const std::optional<audit::PaginationTraceSummary>& summary,
                           const std::optional<audit::DiagnosticSignals>& signals) {
  auto report = audit::build_pmr_report(core, html_path, css_path, summary, signals, utc_time_stamp());
  // The builder's hashing failure already reads as a full sentence; it is raised without the kind's prefix.
  if (!report) raise_value_error(report.error().payload());
  return value_tree_to_py(*report);
}

// The two temporary files of one call, made with unpredictable names and exclusive creation so that nothing else
// in the temporary directory can be overwritten or read in their place; removed (HTML, then CSS) on every exit.
class TempPair {
 public:
  ~TempPair() {
    if (!html_.empty()) ::unlink(html_.c_str());
    if (!css_.empty()) ::unlink(css_.c_str());
  }
  // Empty on success, else the operating system's text.
  std::string write_html(std::string_view stem, std::string_view text) { return write(html_, stem, ".html", text); }
  std::string write_css(std::string_view stem, std::string_view text) { return write(css_, stem, ".css", text); }
  const std::string& html() const { return html_; }
  const std::string& css() const { return css_; }

 private:
  static std::string write(std::string& out_path, std::string_view stem, const char* suffix, std::string_view text) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec) return ec.message();
    std::string path = (dir / (std::string(stem) + "XXXXXX" + suffix)).string();
    const int fd = ::mkstemps(path.data(), static_cast<int>(std::strlen(suffix)));
    if (fd < 0) return std::strerror(errno);
    out_path = path;  // from here on the file is ours to remove
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        const std::string message = std::strerror(errno);
        ::close(fd);
        return message;
      }
      done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0) return std::strerror(errno);
    return {};
  }

  std::string html_;
  std::string css_;
};

py::object verify_paged_media_rank_html(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  const auto v = pmr_html_sig().bind(args, kwargs);
  SharedAccess access(self);
  const std::string html = to_text(v[0], {kPmrHtml, "html"});
  const std::string css = to_text(v[1], {kPmrHtml, "css"});
  PmrArgs a = convert_pmr_args(v, kPmrHtml);

  TempPair temps;
  const std::string stem = "vellumdex_pmr_" + std::to_string(static_cast<uint32_t>(::getpid())) + "_";
  if (auto err = temps.write_html(stem, html); !err.empty()) {
    raise_value_error("failed to write temp html for PMR verification: " + err);
  }
  if (auto err = temps.write_css(stem, css); !err.empty()) {
    raise_value_error("failed to write temp css for PMR verification: " + err);
  }
  auto summary = pagination_trace_summary_from_py(v[9]);
  auto signals = diagnostic_signals_from_py(v[10]);
  a.inputs.pagination_trace_summary = summary;
  a.inputs.html_bytes = html.size();
  a.inputs.css_bytes = css.size();
  const audit::PmrCoreReport core =
      engine::verify_paged_media_rank_html_core(*self.engine, html, a.profile, a.mode, a.inputs);
  return report_or_raise(core, utf8::sanitize(temps.html()), utf8::sanitize(temps.css()), summary, signals);
}

std::string read_artifact(const std::string& path, const char* what) {
  std::string bytes;
  std::string error;
  if (!file_read::read_regular_file(path, bytes, error)) {
    raise_value_error(std::string("failed to read ") + what + " artifact for PMR verification: " + error);
  }
  if (!utf8::is_valid(bytes)) {
    raise_value_error(std::string("failed to read ") + what +
                      " artifact for PMR verification: stream did not contain valid UTF-8");
  }
  return bytes;
}

py::object verify_paged_media_rank_artifacts(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  const auto v = pmr_artifacts_sig().bind(args, kwargs);
  SharedAccess access(self);
  const std::string html_path = to_text(v[0], {kPmrArtifacts, "html_path"});
  const std::string css_path = to_text(v[1], {kPmrArtifacts, "css_path"});
  PmrArgs a = convert_pmr_args(v, kPmrArtifacts);

  const std::string html = read_artifact(html_path, "html");
  const std::string css = read_artifact(css_path, "css");
  auto summary = pagination_trace_summary_from_py(v[9]);
  auto signals = diagnostic_signals_from_py(v[10]);
  a.inputs.pagination_trace_summary = summary;
  a.inputs.html_bytes = html.size();
  a.inputs.css_bytes = css.size();
  const audit::PmrCoreReport core =
      engine::verify_paged_media_rank_html_core(*self.engine, html, a.profile, a.mode, a.inputs);
  return report_or_raise(core, html_path, css_path, summary, signals);
}

}  // namespace

void bind_verify_methods(py::class_<PdfEngine>& cls) {
  cls.def(kPmrHtml, &verify_paged_media_rank_html, pmr_html_sig().doc(true).c_str());
  cls.def(kPmrArtifacts, &verify_paged_media_rank_artifacts, pmr_artifacts_sig().doc(true).c_str());
}

}  // namespace vellumdex::python
