/*
 * Finds the help text of a module member by its name and holds the module's own docstring. Three
 * separate tables are merged and sorted once, on the first lookup, and later lookups run a binary
 * search over that list. The merged list is shared, is not changed after it is built and lives
 * until the process ends.
 */
#include "python/member_docs.h"

#include <algorithm>
#include <span>
#include <vector>

#include "python/member_docs_table.h"

namespace vellumdex::python {

namespace {

const std::vector<MemberDoc>& sorted_docs() {
  // A function-local static is built once, even if several threads make the first call together.
  static const std::vector<MemberDoc> docs = [] {
    std::vector<MemberDoc> all;
    for (auto table : {std::span(kEngineClassDocs, kEngineClassDocCount),
                       std::span(kEngineMethodDocs, kEngineMethodDocCount),
                       std::span(kModuleMemberDocs, kModuleMemberDocCount)}) {
      all.insert(all.end(), table.begin(), table.end());
    }
    // Compares the characters of the names, and must stay the same ordering that member_doc
    // searches with. std::sort does not keep equal names in order, so a name found in two tables
    // would give either text; names have to be unique across the three.
    std::sort(all.begin(), all.end(),
              [](const MemberDoc& a, const MemberDoc& b) { return std::string_view(a.name) < b.name; });
    return all;
  }();
  return docs;
}

}  // namespace

std::string_view member_doc(std::string_view name) {
  const auto& docs = sorted_docs();
  auto it = std::lower_bound(docs.begin(), docs.end(), name,
                             [](const MemberDoc& d, std::string_view n) { return std::string_view(d.name) < n; });
  // lower_bound gives the first name not less than the one asked for, which need not be a match:
  // "PdfEngin" lands on "PdfEngine". Hence the equality test, and the end test before it for a
  // name past the last entry.
  return it != docs.end() && it->name == name ? std::string_view(it->text) : std::string_view();
}

// For a name without help text the result is the signature alone, because member_doc then returns
// an empty view.
std::string with_member_doc(std::string_view signature_doc, std::string_view name) {
  std::string out(signature_doc);
  out += member_doc(name);
  return out;
}

std::string_view module_doc() {
  // The raw string starts right after the parenthesis, so the docstring opens with text and not
  // with a blank line. Indentation and line breaks reach the reader as typed. The view points at a
  // literal, so it stays valid for the whole run.
  return R"(HTML and CSS to paginated PDF (and PNG pages), with batches, PDF/A, PDF/X-4, PDF/UA and tagged
output, stamping onto template PDFs, PDF inspection, and accessibility and paged-media audits.

Start with PdfEngine: build one with the page size, fonts and options you need, then render.

    import _vellumdex
    engine = _vellumdex.PdfEngine(
        page_width="210mm", page_height="297mm", margin="20mm",
        font_dirs=["/usr/share/fonts/truetype/dejavu"],
        footer_each="Page {page} of {pages}")
    engine.render_pdf_to_file("<h1>Title</h1><p>Body.</p>", "h1 { color: #235 }", "out.pdf")

    # PDF/A-2b: embedded fonts (font_dirs, named in the CSS) and an ICC profile file for the output intent.
    archival = _vellumdex.PdfEngine(pdf_profile="pdfa2b",
                                    font_dirs=["/usr/share/fonts/truetype/dejavu"],
                                    output_intent_icc="sRGB.icc")
    archival.render_pdf_to_file(html, 'body { font-family: "DejaVu Sans" }', "archive.pdf")

    # Many documents into one PDF on the worker pool; the bytes equal the sequential batch's.
    pdf = engine.render_pdf_batch_parallel(["<p>One</p>", "<p>Two</p>"], "")

CSS comes only through the css argument (and a registered AssetBundle): <style> and <link> in
the HTML are not read. Lengths are points (1/72 in) or texts with pt, in, px, mm or cm.
Wrong argument types raise TypeError, bad values and engine errors ValueError.
A render makes at most 100,000 pages: a box whose given height or offset alone needs more is
refused naming it (give it a smaller height or offset), content that itself runs past them
with the advice to split the document into several renders.

Classes: PdfEngine, WatermarkSpec, AssetBundle, Asset, AssetKind.
Functions: inspect_pdf, finalize_stamp_pdf, finalize_compose_pdf, inspect_template_catalog,
extract_pdf_page_texts, export_pdf_reading_order_trace, export_pdf_structure_trace,
verify_pdf_ua_seed, the audit_contract_* and audit_* functions, vendored_asset, fetch_asset,
concat_css and build_features.
)";
}

}  // namespace vellumdex::python
