/*
 * Has the engine write HTML and CSS files and adds a stylesheet link to the HTML. Each method
 * binds its Python arguments, takes SharedAccess on the engine, converts the arguments and only
 * then lets the engine write. What the engine returns, not the caller's text, is what gets linked
 * and handed back. When inject_css_link reports an insertion, the HTML file is replaced with the
 * linked text, so that the file matches the returned string. The href and media come from settings
 * on the PdfEngine object.
 */
#include "python/artifact_methods.h"

#include <filesystem>

#include "core/replacing_file.h"
#include "core/utf8.h"
#include "engine/render_calls.h"
#include "python/document_properties.h"
#include "python/pdf_engine.h"
#include "python/text_py.h"

namespace vellumdex::python {

// Works in a single pass over the input, so the ampersand of a replacement is not escaped again:
// a&"b becomes a&amp;&quot;b. Text that is already escaped is escaped once more, so &lt; becomes
// &amp;lt;. Other bytes are copied as they are, which keeps multi-byte UTF-8 intact.
std::string html_escape_attr(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\'': out += "&#x27;"; break;
      default: out += c;
    }
  }
  return out;
}

CssLinkInjection inject_css_link(std::string_view html, const std::optional<std::string>& href,
                                 const std::optional<std::string>& media) {
  // Tested before the search for an existing stylesheet, so without an href both flags stay false
  // even if the HTML already has a link.
  const auto h = trimmed_or_absent(href);
  if (!h) return {std::string(html), false, false};
  if (html.find("rel=\"stylesheet\"") != std::string_view::npos ||
      html.find("rel='stylesheet'") != std::string_view::npos) {
    return {std::string(html), false, true};
  }
  std::string media_attr;
  if (const auto m = trimmed_or_absent(media)) media_attr = " media=\"" + html_escape_attr(*m) + "\"";
  const size_t head_end = html.find("</head>");
  // With no place to insert, the HTML comes back unchanged and both flags are false; callers tell
  // this from an existing link by preexisting.
  if (head_end == std::string_view::npos) return {std::string(html), false, false};
  std::string out(html.substr(0, head_end));
  out += "<link rel=\"stylesheet\" href=\"" + html_escape_attr(*h) + "\"" + media_attr + " />";
  out += html.substr(head_end);
  return {std::move(out), true, false};
}

// Looks only at the configured href, read through trimmed_or_absent just as the link code reads
// it, so both agree on what counts as missing.
void ensure_css_required(const PdfEngine& self) {
  if (self.document_css_required && !trimmed_or_absent(self.document_css_href)) {
    raise_value_error("document_css_required=True but document_css_href is missing");
  }
}

namespace {

void rewrite_html(const std::string& path, const std::string& text) {
  if (Result<void> written = replace_file_contents(path, text); !written) {
    raise_value_error("failed to write html artifact: " + written.error().payload());
  }
}

// Never destroyed: default values are Python objects, which must not be released after the interpreter.
const Signature& emit_html_sig() {
  static const Signature* s =
      new Signature("emit_html", {{"html", {}}, {"out_path", {}}, {"wrap_document", py::bool_(true)}});
  return *s;
}
const Signature& emit_css_sig() {
  static const Signature* s = new Signature("emit_css", {{"css", {}}, {"out_path", {}}});
  return *s;
}
const Signature& emit_artifacts_sig() {
  static const Signature* s = new Signature(
      "emit_artifacts",
      {{"html", {}}, {"css", {}}, {"html_path", {}}, {"css_path", {}}, {"wrap_document", py::bool_(true)}});
  return *s;
}

py::str emit_html(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  const auto v = emit_html_sig().bind(args, kwargs);
  SharedAccess access(self);
  const std::string html = to_text(v[0], {"emit_html", "html"});
  const std::string out_path = to_path_text(v[1], {"emit_html", "out_path"});
  const bool wrap = to_bool(v[2], {"emit_html", "wrap_document"});
  auto written = engine::emit_html_artifact(*self.engine, html, out_path, wrap);
  if (!written) raise_engine_error(written.error());
  const auto href = trimmed_or_absent(self.document_css_href);
  ensure_css_required(self);
  CssLinkInjection linked = inject_css_link(*written, href, trimmed_or_absent(self.document_css_media));
  // Nothing was inserted, so the engine's output stands and the file needs no second write.
  if (!linked.injected) return py::str(*written);
  rewrite_html(out_path, linked.html);
  return py::str(linked.html);
}

py::str emit_css(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  const auto v = emit_css_sig().bind(args, kwargs);
  SharedAccess access(self);
  const std::string css = to_text(v[0], {"emit_css", "css"});
  const std::string out_path = to_path_text(v[1], {"emit_css", "out_path"});
  auto written = engine::emit_css_artifact(*self.engine, css, out_path);
  if (!written) raise_engine_error(written.error());
  return py::str(*written);
}

py::dict emit_artifacts(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  const auto v = emit_artifacts_sig().bind(args, kwargs);
  SharedAccess access(self);
  const std::string html = to_text(v[0], {"emit_artifacts", "html"});
  const std::string css = to_text(v[1], {"emit_artifacts", "css"});
  const std::string html_path = to_path_text(v[2], {"emit_artifacts", "html_path"});
  const std::string css_path = to_path_text(v[3], {"emit_artifacts", "css_path"});
  const bool wrap = to_bool(v[4], {"emit_artifacts", "wrap_document"});
  auto html_written = engine::emit_html_artifact(*self.engine, html, html_path, wrap);
  if (!html_written) raise_engine_error(html_written.error());
  auto css_written = engine::emit_css_artifact(*self.engine, css, css_path);
  if (!css_written) raise_engine_error(css_written.error());
  // Without a configured href the HTML links the CSS file by its bare name, for files that share a directory.
  auto href = trimmed_or_absent(self.document_css_href);
  // Only the last path component is used: css_path "out/site.css" gives href "site.css". This
  // fallback does not satisfy document_css_required, since ensure_css_required reads the setting
  // and not this variable.
  if (!href) href = trimmed_or_absent(std::filesystem::path(css_path).filename().string());
  ensure_css_required(self);
  const auto media = trimmed_or_absent(self.document_css_media);
  CssLinkInjection linked = inject_css_link(*html_written, href, media);
  if (linked.injected) rewrite_html(html_path, linked.html);
  py::dict d;
  d["html_path"] = html_path;
  d["css_path"] = css_path;
  d["html"] = py::str(linked.injected ? linked.html : *html_written);
  d["css"] = py::str(*css_written);
  // The href and media that were worked out are reported even when no link was inserted;
  // css_link_injected tells whether they are in the HTML.
  d["css_link_href"] = text_or_none(href);
  d["css_link_media"] = text_or_none(media);
  d["css_link_injected"] = linked.injected;
  d["css_link_preexisting"] = linked.preexisting;
  return d;
}

}  // namespace

// Each docstring comes from the same Signature that binds the arguments, so the documented and
// accepted parameters stay in step. pybind11 copies the text during def, so the temporary string
// may end there.
void bind_artifact_methods(py::class_<PdfEngine>& cls) {
  cls.def("emit_html", &emit_html, emit_html_sig().doc(true).c_str());
  cls.def("emit_css", &emit_css, emit_css_sig().doc(true).c_str());
  cls.def("emit_artifacts", &emit_artifacts, emit_artifacts_sig().doc(true).c_str());
}

}  // namespace vellumdex::python
