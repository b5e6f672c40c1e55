#pragma once
// PdfEngine's artifact methods: the HTML and CSS of a render written as files, the HTML linked to its stylesheet.
#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <string_view>

namespace vellumdex::python {

namespace py = pybind11;

struct CssLinkInjection {
  std::string html;
  bool injected = false;
  bool preexisting = false;  // the HTML already links a stylesheet
};

// "&", double quote, "<", ">", apostrophe replaced, in that order.
std::string html_escape_attr(std::string_view text);
// Inserts <link rel="stylesheet" href=... [media=...] /> right before the first "</head>".
CssLinkInjection inject_css_link(std::string_view html, const std::optional<std::string>& href,
                                 const std::optional<std::string>& media);

// ValueError when document_css_required is set without a document_css_href.
void ensure_css_required(const struct PdfEngine& self);

void bind_artifact_methods(py::class_<struct PdfEngine>& cls);

}  // namespace vellumdex::python
