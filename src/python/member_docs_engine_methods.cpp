// Help text of PdfEngine's methods and properties.
#include "python/member_docs_table.h"

namespace vellumdex::python {

namespace {

// Shared phrasing of the arguments most render methods take.
#define VD_HTML_CSS_ARGS                                                                                     \
  "    html (str): the HTML document (a whole document or a fragment). <style> and <link> in it are\n"     \
  "        not read: pass the CSS as `css`.\n"                                                              \
  "    css (str): the CSS text, applied after the built-in sheet and the registered bundle's CSS;\n"       \
  "        \"\" for none.\n"
// Expands to string literals only, so the compiler joins it to the literals beside it; a comma or
// semicolon at its end would break the entries that use it. The text is indented like an item
// under "Args:" and ends in a newline, so it can follow any other argument, and the "\nReturns:"
// after it leaves one blank line. The 64 digits are the 32 bytes of a SHA-256 at two hex digits
// each. Entries whose methods take no hash path leave it out, for example
// render_pdf_with_page_data.
#define VD_HASH_ARG                                                                                          \
  "    deterministic_hash (str | None): a file path; when given, the 64 lowercase hex digits of the\n"     \
  "        PDF's SHA-256 are written there after the PDF.\n"
// Starts with a newline, because the "Returns:" text before it ends in just one; together they
// make the blank line between the sections. In render_pdf, "bytes: the PDF.\n" followed by
// "\nRaises:\n" gives exactly one empty line. It also ends in a newline, so an entry can go on
// after it, as render_pdf_batch_parallel does with its "\nExample:" part. The single ValueError
// item holds several causes parted by semicolons, and the title and language cause applies only
// under a PDF/UA or WTPDF profile.
#define VD_RENDER_RAISES                                                                                     \
  "\nRaises:\n"                                                                                              \
  "    TypeError: an argument of the wrong type.\n"                                                         \
  "    ValueError: the engine could not render (the message says why); a PDF/UA or WTPDF profile\n"            \
  "        has no document_title or document_lang and the document declares none, or the\n"               \
  "        document's <html lang> is not a language tag; the @page margins leave no room.\n"
// PNG pages are drawn from the laid-out pages, not from a PDF: the profile's promises for the file (a title and
// a language, embedded fonts) do not apply, so these calls do not refuse their absence.
#define VD_IMAGE_PAGES_NOTE                                                                                  \
  "PNG pages are drawn from the laid-out pages, not from a PDF: the PDF profile's requirements (a\n"          \
  "document title and language, embedded fonts) do not apply to them.\n\n"
// The list for calls that draw PNG pages straight from the layout. It leaves out the title and
// language cause of VD_RENDER_RAISES, in line with VD_IMAGE_PAGES_NOTE, so the two texts have to
// change together. Both entries that use it add one more item directly behind it:
// render_image_pages an OverflowError for dpi, render_image_pages_to_dir a second ValueError for
// the folder and files. It must therefore end in a newline with the list still open, and the added
// items need the same four-space indent to read as part of it.
#define VD_IMAGE_RENDER_RAISES                                                                               \
  "\nRaises:\n"                                                                                              \
  "    TypeError: an argument of the wrong type.\n"                                                         \
  "    ValueError: the engine could not render (the message says why); the @page margins leave no\n"       \
  "        room.\n"
// Takes the place of VD_HTML_CSS_ARGS where one CSS text serves a whole list of documents, in the
// serial and the parallel batch calls alike. The two render_pdf_batch_with_css entries do not use
// it, since their jobs argument pairs each document with its own CSS. Like the other argument
// macros it has to come right after "Args:\n" or after another complete item, because it brings
// its own indent but no leading newline.
#define VD_BATCH_LIST_ARGS                                                                                   \
  "    html_list (list[str]): the HTML documents, in the order their pages appear.\n"                      \
  "    css (str): one CSS text for every document.\n"

}  // namespace

const MemberDoc kEngineMethodDocs[] = {
    {"register_bundle", R"(Add an AssetBundle's CSS and fonts to this engine and rebuild it.

Args:
    bundle (AssetBundle): the bundle; its current assets are copied (later additions to the
        bundle do not reach the engine). CSS assets are joined ahead of every render's css, font
        assets are registered like font_files.

Raises:
    TypeError: bundle is not an AssetBundle.
    RuntimeError: a render on another thread is using the engine.
    ValueError: the rebuilt engine failed (the engine is left as it was).
)"},
    {"document_lang", R"(The document language (str | None), as the document_lang option.

Setting it rebuilds the engine; None clears it, and then tagged output takes <html lang>. A text
that is not a BCP 47 language tag ("en", "en-US") or empty raises ValueError and keeps the old one.)"},
    {"document_title", R"(The document title (str | None), as the document_title option.

Setting it rebuilds the engine; None clears it, and then tagged output takes the document's <title>.)"},
    {"document_css_href", R"(The stylesheet link emit_html puts into a wrapped document (str | None).)"},
    {"document_css_source_path", R"(The path of the CSS file behind document_css_href (str | None), kept for reports only.)"},
    {"document_css_media", R"(The media of the stylesheet link emit_html writes (str, default "all").)"},
    {"document_css_required", R"(Whether emit_html refuses to write a document without a stylesheet link (bool, default False).)"},
    {"document_metadata", R"(The engine's document settings as a dict.

Returns:
    dict: "document_lang", "document_title", "document_css_href", "document_css_source_path"
    (str | None), "document_css_media" (str) and "document_css_required" (bool).
)"},
    {"emit_html", R"(Write the HTML the engine would render to a file and return it.

Args:
    html (str): the HTML text.
    out_path (str): the file to write (replaced when it exists).
    wrap_document (bool): wrap a fragment in a whole document with the engine's language, title
        and the stylesheet link of document_css_href (default True).

Returns:
    str: the HTML text written.

Raises:
    ValueError: the file cannot be written, or document_css_required is set and there is no link.
)"},
    {"emit_css", R"(Write the CSS the engine would apply (bundle CSS, then `css`) to a file and return it.

Args:
    css (str): the CSS text.
    out_path (str): the file to write.

Returns:
    str: the CSS text written.

Raises:
    ValueError: the file cannot be written.
)"},
    {"emit_artifacts", R"(Write the HTML and the CSS to two files, the HTML linking the CSS file.

Args:
    html (str), css (str): the texts.
    html_path (str), css_path (str): the files to write.
    wrap_document (bool): as in emit_html (default True).

Returns:
    dict: "html_path", "css_path", "html", "css", "css_link_href", "css_link_media",
    "css_link_injected" (bool), "css_link_preexisting" (bool).

Raises:
    ValueError: a file cannot be written.
)"},
    {"verify_accessibility_html", R"(Audit an HTML document for accessibility (no rendering) and return the report.

Args:
    html (str): the HTML text.
    css (str): its CSS text (default "").
    profile (str): the gate profile: "strict" (default), "transactional" or "cav".
    mode (str): "error" (default: failing rules fail the gate), "warn" (they only warn) or "off".
    render_preview_png_path (str | None): a PNG of the rendered page, for the contrast estimate.
    a11y_report, claim_evidence (object | None): passed into the report unchanged.
    pagination_trace_summary (dict | None): the "summary" of a pagination trace.
    diagnostic_signals (dict | None): flags such as {"page_count_mismatch": True}.

Returns:
    dict: the report (schema "vellumdex.a11y.verify.v1"): "findings", "gate" ({"ok", "mode",
    "error_count", ...}), "summary", "coverage", "tooling" and more.

Raises:
    ValueError: an invalid mode, or a summary or signals dict that cannot be read.
)"},
    {"verify_accessibility_artifacts", R"(Audit HTML and CSS files (as written by emit_artifacts) for accessibility.

Args:
    html_path (str), css_path (str): the files to read.
    profile, mode, render_preview_png_path, a11y_report, claim_evidence,
    pagination_trace_summary, diagnostic_signals: as in verify_accessibility_html.

Returns:
    dict: the report (schema "vellumdex.a11y.verify.v1").

Raises:
    ValueError: a file cannot be read, or an argument is invalid.
)"},
    {"verify_paged_media_rank_html", R"(Rank an HTML document's fitness for paged output (no rendering) and return the report.

Args:
    html (str): the HTML text.
    css (str): its CSS text (default "").
    profile (str): the gate profile: "strict" (default), "transactional" or "cav".
    mode (str): "error" (default), "warn" or "off".
    overflow_count, known_loss_count, source_page_count, render_page_count,
    review_queue_items (int | None): counts measured elsewhere (for example from a render).
    pagination_trace_summary (dict | None): the "summary" of a pagination trace.
    diagnostic_signals (dict | None): flags such as {"page_count_mismatch": True}.

Returns:
    dict: the report (schema "vellumdex.pmr.v1"): "rank" (score and band), "audits",
    "categories", "gate", "manual_debt" and more.

Raises:
    ValueError: an invalid mode, or a summary or signals dict that cannot be read.
)"},
    {"verify_paged_media_rank_artifacts", R"(Rank HTML and CSS files (as written by emit_artifacts) for paged output.

Args:
    html_path (str), css_path (str): the files to read.
    profile, mode, overflow_count, known_loss_count, source_page_count, render_page_count,
    review_queue_items, pagination_trace_summary, diagnostic_signals: as in
    verify_paged_media_rank_html.

Returns:
    dict: the report (schema "vellumdex.pmr.v1").

Raises:
    ValueError: a file cannot be read, or an argument is invalid.
)"},
    {"render_pdf", "Render one HTML document with its CSS to PDF bytes.\n\nArgs:\n" VD_HTML_CSS_ARGS VD_HASH_ARG
                   "\nReturns:\n    bytes: the PDF.\n" VD_RENDER_RAISES},
    {"render_image_pages", "Render one HTML document to PNG images, one per page.\n\n" VD_IMAGE_PAGES_NOTE
                           "Args:\n" VD_HTML_CSS_ARGS
                           "    dpi (int): resolution (default 150; 0 means 150). An A4 page at 150 dpi is 1240 x 1754 "
                           "pixels.\n\nReturns:\n    list[bytes]: the PNG files, in page order.\n"
                           VD_IMAGE_RENDER_RAISES
                           "    OverflowError: dpi is negative or past 32 bits.\n"},
    {"render_image_pages_to_dir",
     "Render one HTML document to PNG files in a folder, one per page.\n\n" VD_IMAGE_PAGES_NOTE
     "Args:\n" VD_HTML_CSS_ARGS
     "    out_dir (str): the folder; created when missing.\n"
     "    dpi (int): resolution (default 150).\n"
     "    stem (str | None): file names are \"<stem>_page<N>.png\" from 1 (default stem \"render\"); a\n"
     "        plain name, no folder separators.\n"
     "\nReturns:\n    list[str]: the paths written, in page order.\n" VD_IMAGE_RENDER_RAISES
     "    ValueError: also when the folder cannot be made or a page file cannot be written.\n"},
    {"render_finalized_pdf_image_pages", R"(Draw the pages of a finished PDF file to PNG images, one per page.

The engine's own content-stream interpreter draws them; the page's /Rotate, shadings and
patterns are not drawn, and images it cannot decode (JPX, JBIG2, CCITT) are left out with a line
on standard error.

Args:
    pdf_path (str): the PDF file.
    dpi (int): resolution (default 150).

Returns:
    list[bytes]: the PNG files, in page order.

Raises:
    ValueError: the file cannot be read as a PDF.
)"},
    {"render_finalized_pdf_image_pages_to_dir", R"(Draw the pages of a finished PDF file to PNG files in a folder.

Args:
    pdf_path (str): the PDF file.
    out_dir (str): the folder; created when missing.
    dpi (int): resolution (default 150).
    stem (str | None): file names are "<stem>_page<N>.png" (default "render").

Returns:
    list[str]: the paths written, in page order.

Raises:
    ValueError: the file cannot be read as a PDF, or a page file cannot be written.
)"},
    {"render_pdf_with_page_data", "Render to PDF bytes and return the page data aggregated from data-vd attributes.\n\nArgs:\n" VD_HTML_CSS_ARGS
                                  "\nReturns:\n    tuple[bytes, dict | None]: the PDF and the page data, None without "
                                  "paginated_context:\n    {\"page_count\": int, \"pages\": [{\"page\": 1, key: {\"op\": \"sum\", "
                                  "\"value\": 550,\n    \"scale\": 2, \"formatted\": \"5.50\"}, ...}], \"totals\": {key: ...}}.\n" VD_RENDER_RAISES},
    {"render_pdf_with_page_data_and_glyph_report", "Render to PDF bytes with the page data and the glyph report.\n\nArgs:\n" VD_HTML_CSS_ARGS
                                                   "\nReturns:\n    tuple[bytes, dict | None, list[dict]]: the PDF, the page "
                                                   "data (see render_pdf_with_page_data) and\n    the characters no font could "
                                                   "draw (see render_pdf_with_glyph_report).\n" VD_RENDER_RAISES},
    {"export_render_time_reading_order_trace", "Render (no PDF is returned) and return the reading-order trace of the text drawn.\n\nArgs:\n" VD_HTML_CSS_ARGS
                                               "\nReturns:\n    dict: \"pages\" with the text blocks in reading order, \"summary\", "
                                               "\"warnings\".\n" VD_RENDER_RAISES},
    {"export_render_time_structure_trace", "Render and return the structure trace: the tagged structure the PDF would carry.\n\nArgs:\n" VD_HTML_CSS_ARGS
                                           "\nReturns:\n    dict: the structure elements and marked content per page, "
                                           "\"summary\", \"warnings\".\n" VD_RENDER_RAISES},
    {"export_render_time_font_resolution_trace", "Render and return which font drew each run of text, and why.\n\nArgs:\n" VD_HTML_CSS_ARGS
                                                 "\nReturns:\n    dict: \"fonts\" (each requested font, what it resolved to "
                                                 "and the fallbacks used),\n    \"summary\", \"warnings\".\n" VD_RENDER_RAISES},
    {"export_render_time_asset_resolution_trace", "Render and return how each image reference of the document was resolved.\n\nArgs:\n" VD_HTML_CSS_ARGS
                                                  "\nReturns:\n    dict: \"assets\" (one entry per image source: found, bundle "
                                                  "asset, or left out and why),\n    \"summary\", \"warnings\".\n" VD_RENDER_RAISES},
    {"export_render_time_pagination_trace", "Render and return the pagination trace: where each box went and why pages broke.\n\nArgs:\n" VD_HTML_CSS_ARGS
                                            "\nReturns:\n    dict: \"pages\", \"events\", \"page_break_attribution\", "
                                            "\"suspect_flowables\", \"summary\" and more.\n" VD_RENDER_RAISES},
    {"export_render_time_typography_drift_trace", "Render and return the typography drift trace (line heights and spacing that differ from the styles).\n\nArgs:\n" VD_HTML_CSS_ARGS
                                                  "\nReturns:\n    dict: the drift samples per page and a \"summary\".\n" VD_RENDER_RAISES},
    {"export_render_time_region_text_alignment_trace", "Render and return the text alignment of each region of the pages.\n\nArgs:\n" VD_HTML_CSS_ARGS
                                                       "\nReturns:\n    dict: the regions per page with their alignment, and a "
                                                       "\"summary\".\n" VD_RENDER_RAISES},
    {"render_pdf_with_page_data_and_template_bindings", "Render to PDF bytes with the page data and each page's template binding.\n\nArgs:\n" VD_HTML_CSS_ARGS
                                                        "\nReturns:\n    tuple[bytes, dict | None, list[dict] | None]: the PDF, the page "
                                                        "data and, with template_binding,\n    one dict per page: \"page_index\" "
                                                        "(from 0), \"page\", \"page_template_name\",\n    \"feature_hits\", "
                                                        "\"template_id\", \"source\" (\"feature\", \"page_template\" or \"default\").\n" VD_RENDER_RAISES},
    {"render_pdf_with_page_data_and_template_bindings_and_glyph_report",
     "Render to PDF bytes with the page data, the template bindings and the glyph report.\n\nArgs:\n" VD_HTML_CSS_ARGS
     "\nReturns:\n    tuple[bytes, dict | None, list[dict] | None, list[dict]]: as "
     "render_pdf_with_page_data_and_template_bindings,\n    then the glyph report.\n" VD_RENDER_RAISES},
    {"plan_template_compose", R"(Plan which template page goes under each rendered page, for finalize_compose_pdf.

Renders the document once with the engine's template_binding and checks the catalog; the PDF
itself is not returned (render it separately as the overlay).

Args:
    html (str), css (str): the document, as in render_pdf.
    templates (list[tuple[str, str]]): the catalog, (template_id, pdf_path) pairs.
    dx, dy (float): offset of the overlay on each template page, in points (default 0).

Returns:
    dict: "ok", "dx", "dy", "page_data", "bindings" (one decision per page), "plan" (one entry
    per page: "page_index", "page", "template_id", "template_page", "overlay_page", "dx", "dy",
    pages counted from 0), "template_catalog" (as inspect_template_catalog) and "metrics".

Raises:
    ValueError: an empty or invalid catalog, a page no template binds, or a render error.
)"},
    {"render_pdf_with_glyph_report", "Render to PDF bytes and report the characters that no font tried could draw.\n\nArgs:\n" VD_HTML_CSS_ARGS
                                     "\nReturns:\n    tuple[bytes, list[dict]]: the PDF and one dict per missing "
                                     "character: \"codepoint\" (int),\n    \"char\", \"fonts_tried\" "
                                     "(list[str]) and \"count\"; empty when every character was drawn.\n" VD_RENDER_RAISES},
    {"render_pdf_with_glyph_report_and_render_time_reading_order_trace",
     "Render to PDF bytes with the glyph report and the reading-order trace.\n\nArgs:\n" VD_HTML_CSS_ARGS
     "\nReturns:\n    tuple[bytes, list[dict], dict]: the PDF, the glyph report and the reading-order trace.\n" VD_RENDER_RAISES},
    {"render_pdf_to_file", "Render one HTML document to a PDF file.\n\nThe file is written beside the target and then renamed, "
                           "so a failed render leaves an existing\nfile as it was; a symbolic link is written through.\n\nArgs:\n" VD_HTML_CSS_ARGS
                           "    path (str): the PDF file to write.\n" VD_HASH_ARG
                           "\nReturns:\n    int: the number of bytes written.\n" VD_RENDER_RAISES},
    {"render_pdf_batch", "Render several HTML documents one after another into one PDF.\n\nArgs:\n" VD_BATCH_LIST_ARGS VD_HASH_ARG
                         "\nReturns:\n    bytes: one PDF holding every document's pages in list order.\n" VD_RENDER_RAISES},
    {"render_pdf_batch_to_file", "Render several HTML documents one after another into one PDF file.\n\nArgs:\n" VD_BATCH_LIST_ARGS
                                 "    path (str): the PDF file to write.\n" VD_HASH_ARG
                                 "\nReturns:\n    int: the number of bytes written.\n" VD_RENDER_RAISES},
    {"render_pdf_batch_with_css", "Render several documents, each with its own CSS, into one PDF.\n\nArgs:\n"
                                  "    jobs (list[tuple[str, str]]): (html, css) pairs, in page order.\n" VD_HASH_ARG
                                  "\nReturns:\n    bytes: the PDF.\n" VD_RENDER_RAISES},
    {"render_pdf_batch_with_css_to_file", "Render several documents, each with its own CSS, into one PDF file.\n\nArgs:\n"
                                          "    jobs (list[tuple[str, str]]): (html, css) pairs, in page order.\n"
                                          "    path (str): the PDF file to write.\n" VD_HASH_ARG
                                          "\nReturns:\n    int: the number of bytes written.\n" VD_RENDER_RAISES},
    {"render_pdf_batch_parallel", "Render several HTML documents in parallel on the worker pool into one PDF.\n\n"
                                  "The pages come out in list order and the bytes are the same as render_pdf_batch's.\n\nArgs:\n" VD_BATCH_LIST_ARGS VD_HASH_ARG
                                  "\nReturns:\n    bytes: the PDF.\n" VD_RENDER_RAISES
                                  "\nExample:\n    pdf = engine.render_pdf_batch_parallel([f\"<h1>Invoice {n}</h1>\" for n in range(200)], css)\n"},
    {"render_pdf_batch_to_file_parallel_with_page_data",
     "Render HTML documents in parallel into one PDF file and return each document's page data.\n\nArgs:\n" VD_BATCH_LIST_ARGS
     "    path (str): the PDF file to write.\n" VD_HASH_ARG
     "\nReturns:\n    tuple[int, list[dict | None]]: the bytes written and, in list order, each document's page\n"
     "    data (None without paginated_context).\n" VD_RENDER_RAISES},
    {"render_pdf_batch_to_file_parallel", "Render HTML documents in parallel on the worker pool into one PDF file, written as they finish.\n\n"
                                          "Documents are written strictly in list order; memory stays bounded for long batches.\n\nArgs:\n" VD_BATCH_LIST_ARGS
                                          "    path (str): the PDF file to write.\n" VD_HASH_ARG
                                          "\nReturns:\n    int: the number of bytes written.\n" VD_RENDER_RAISES},
};

// Divides the size of the whole array by the size of one entry, so the count follows the table
// when entries are added or removed. The table has no closing empty entry, so code walking it
// needs this number to know where to stop. The line has to stay below the array in the same file:
// sizeof needs the complete array type, which the initializer list supplies, and a declaration
// with empty brackets would not be enough.
const size_t kEngineMethodDocCount = sizeof(kEngineMethodDocs) / sizeof(kEngineMethodDocs[0]);

#undef VD_HTML_CSS_ARGS
#undef VD_HASH_ARG
#undef VD_RENDER_RAISES
#undef VD_BATCH_LIST_ARGS

}  // namespace vellumdex::python
