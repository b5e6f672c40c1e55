// Help text of the PdfEngine class: the constructor's 66 options, grouped as a user looks for them.
#include "python/member_docs_table.h"

namespace vellumdex::python {

// Plain text that checks nothing: defaults, limits and accepted spellings are stated by hand and
// have to be changed together with the code that applies them. The lengths are in points, so A4's
// 210 mm is 210 / 25.4 * 72 = 595.28, and 1 px is 72 / 96 = 0.75. In these raw strings a backslash
// stays a backslash, and a closing parenthesis directly followed by a double quote would end the
// text early. Entries may stand in any order, since sorted_docs sorts them, but each name must be
// exactly the one looked up.
const MemberDoc kEngineClassDocs[] = {
    {"PdfEngine", R"(One configured engine: page geometry, fonts, PDF output, running text, watermark and logging.

Build one engine and render any number of documents with it; it is read-only once built, so
several threads may render with it at once (the interpreter lock is released while it works).
Every option is keyword or positional and optional; None means "not given" for the options
whose default is None. Lengths are a number of points (1/72 in) or a text with a unit: pt, in,
px (0.75 pt), mm or cm ("8.5in", "210mm", "12 pt").

Page geometry:
    page_width, page_height (float | str | None): the page size, given together (one alone is
        a ValueError); when neither is given A4 (595.28 x 841.89 pt) or a CSS @page size. When
        given they win over a CSS @page size. Each side above 0 and at most 14400 pt; under
        PDF/A-1, 2 and 3 at least 3 pt.
    margin (float | str | dict | None): margins of every page, one length for all sides or a
        dict {"top", "right", "bottom", "left"} of lengths (a missing side is 0, any other key
        is a ValueError), each 0 pt or more. Default 36 pt. Margins that leave no room on the
        page are refused.
    page_margins (dict | None): margins per page: {1: ..., 2: ..., "n": ...}, keys are page
        numbers from 1 and "n" (or "each") for every later page, values as for `margin`; a
        page number of 0 or below, or past 100000, is a ValueError.

Fonts and text:
    font_dirs (list[str] | None): folders whose TrueType/OpenType fonts are registered by their
        family names (CSS font-family names them); a folder that does not exist is a
        ValueError. Only a folder's own files are read, not its subfolders: a folder holding
        only folders of fonts is a ValueError naming one to give instead, and one holding files
        too says on standard error which subfolders it leaves out. @font-face is not read.
    font_files (list[str] | None): single font files to register.
    unicode_support (bool): embed registered fonts (TrueType or CFF outlines) as Unicode
        (composite) fonts (default True); False draws text in the standard PDF fonts instead, and
        under PDF/A in simple fonts of the registered files, both limited to Windows Latin-1
        (CID-keyed CFF fonts, which have no simple form, stay composite).
    shape_text (bool): shape the text written to PDF and PNG with HarfBuzz (ligatures,
        kerning, complex scripts; default True).
    unicode_metrics (bool): measure text for line breaking with the same shaping (default True).
    Text in a font name that resolves to no file uses the standard PDF fonts (Helvetica, Times,
    Courier), which hold Windows Latin-1 characters only and are not embedded.

PDF output:
    pdf_version (str | None): "1.7" or "2.0". Default 1.7, and 2.0 under the profiles written
        as PDF 2.0 (pdfa4, pdfa4e, pdfa4f, pdfua2, wtpdf1r, wtpdf1a); a version that the
        profile is not written in (2.0 with pdfa1*-pdfa3* or pdfua1, 1.7 with those) is a
        ValueError.
    pdf_profile (str | None): a conformance profile: "none", "pdfa1a", "pdfa1b", "pdfa2a",
        "pdfa2b", "pdfa2u", "pdfa3a", "pdfa3b", "pdfa3u", "pdfa4", "pdfa4e", "pdfa4f", "pdfx4",
        "pdfua1", "pdfua2", "pdfvt1", "wtpdf1r", "wtpdf1a" or "tagged" (tagged PDF without a
        claim). Dashes, underscores and "pdf/" forms are accepted ("pdf/a-2b", "pdfua-1").
        PDF/A and PDF/X profiles need embedded fonts (font_dirs, named in the CSS) and an
        output intent (output_intent_icc); PDF/UA and WTPDF profiles need a title and a
        language (the options, or the document's <title> and <html lang>).
    output_intent_icc (str | None): an ICC profile, a file path or a data URI
        ("data:application/vnd.iccprofile;base64,..."); required by any other output_intent_*
        option and by PDF/A, PDF/X-4 and PDF/VT. PDF/X-4 and PDF/VT need an output-device
        profile (ICC class 'prtr'), not a display profile such as sRGB.
    output_intent_identifier (str | None): the output condition identifier (default "Custom").
    output_intent_info (str | None): the output condition's description.
    output_intent_components (int | None): colour components of the profile, 1, 3 or 4
        (default: those of the profile's colour space, else 3); a count that differs from the
        profile's colour space is a ValueError.
    color_space (str | None): "rgb" (default, also "srgb") or "cmyk".
    reuse_xobjects (bool): write an image used several times once (default True).
    svg_form_xobjects (bool): write inline SVG as form XObjects (default False).
    svg_raster_fallback (bool): draw SVG that the vector compiler cannot draw as a raster image
        (text, filters, masks; default False: such content is left out, and standard error names
        the drawings).
    document_lang (str | None): the document language, a BCP 47 language tag ("en", "en-US";
        anything else but an empty text is a ValueError), written to the catalog. When None,
        tagged output (pdfua1, pdfua2, pdfa1a, pdfa2a, pdfa3a, wtpdf1r, wtpdf1a, tagged) takes
        the document's <html lang>, which a render then refuses if it is not a language tag.
    document_title (str | None): the document title, written to the info dictionary and XMP
        and shown by viewers. When None, tagged output takes the document's <title>. Under
        pdfua1, pdfua2, wtpdf1r and wtpdf1a a render with neither option nor declaration (of
        the title or of the language) raises ValueError.

Running header and footer (text in one font, drawn on every page):
    header_first, header_each, header_last (str | None): header text of the first page, of every
        page, of the last page. The first page has a header only when header_first is given.
        Placeholders: {page}, {pages}, and with paginated_context {sum:key}, {count:key},
        {every:key}, {total:key}, {total_count:key}, {total_every:key}.
    header_x, header_y_from_top (float | str | None): where the header text starts (36, 18 pt;
        0 or more).
    header_font_name (str | None): font family of the header (default "Helvetica").
    header_font_size (float | None): in points, above 0 (default 9).
    header_color (str | None): a CSS colour: "#RRGGBB", a name such as "red", rgb(), hsl()
        ... (default grey #555555; currentColor and any text that is no colour are refused).
    footer_first, footer_each, footer_last, footer_x, footer_y_from_bottom (default 36, 24 pt,
        0 or more), footer_font_name, footer_font_size, footer_color: the same for the footer; a
        page with no footer text of its own takes footer_each.
    header_html_first, header_html_each, header_html_last (str | None): a header made of HTML
        instead of text (no CSS of the document applies; use style attributes). When one is
        given the text header options are ignored.
    header_html_x, header_html_y_from_top, header_html_width, header_html_height
        (float | str | None): the box of the HTML header (36, 18, 540, 42 pt; 0 or more).

Watermark (drawn on every page):
    watermark (WatermarkSpec | None): the whole watermark as one object; when given, the other
        watermark_* options stay at their defaults (one given beside it is a ValueError that names
        the WatermarkSpec field to set instead).
    watermark_text, watermark_html, watermark_image (str | None): a text, an HTML snippet or an
        image path or data URI; the first one given is used.
    watermark_layer (str): "overlay" (default; also "front", "fg") or "background" ("back", "bg").
    watermark_semantics (str): "artifact" (default: marked as an artifact in tagged PDF),
        "visual" (plain drawing) or "ocg" (an optional content group viewers can hide).
    watermark_opacity (float): 0 to 1 (default 0.15; other values are refused with ValueError).
    watermark_rotation (float): degrees, clockwise on the page as CSS rotate() (default 0).
    watermark_font_name, watermark_font_size, watermark_color (str | None, float | None,
        str | None): font, points (above 0) and colour (a CSS colour, as header_color)
        of a text watermark (Helvetica, 48, grey).

Page data and templates:
    paginated_context (dict[str, str] | None): values to aggregate per page and in total from
        data-vd="key=value;key2=value2" attributes of the HTML: {key: "sum" | "sum:<decimals>" |
        "count" | "every"}. Returned by render_pdf_with_page_data and usable as placeholders.
    template_binding (dict | None): which template PDF each page goes onto when finalizing:
        {"default_template_id": str, "by_page_template": {page template name: id},
         "by_feature": {feature: id}, "feature_prefix": "vd.feature."}.

Layout and overlays:
    layout_strategy (str | None): "eager" (default, one layout pass) or "lazy" (repeat until two
        passes agree, for documents whose page count changes their content).
    accept_lazy_layout_cost (bool): must be True for "lazy" (default False).
    lazy_max_passes (int): at most this many passes, at least 2 (default 4).
    lazy_budget_ms (float): time budget of the lazy passes in milliseconds (default 50).
    jit_mode (str | None): how headers, footers and watermarks join the pages: "off" (default,
        merged), "plan" (planned and logged, merged as with off) or "replay" (pages painted from
        the plan; also "plan-and-replay").

Logs:
    debug (bool): write a JSON-lines debug log of the render (default False).
    debug_out (str | None): its path; default "vellumdex_jit.log" in the working directory.
    perf (bool): write a JSON-lines timing log (default False).
    perf_out (str | None): its path (also turns it on); default "vellumdex_perf.log".

Raises:
    TypeError: an option of the wrong Python type (named in the message).
    OverflowError: an integer option out of range (lazy_max_passes, output_intent_components).
    ValueError: an option value the engine refuses, the message beginning with the option's
        name ("page_width: invalid length \"A4\"", "margin: unknown side \"botom\" ..."), an
        unknown profile, a lazy strategy without accept_lazy_layout_cost, an unreadable font
        file or a missing font folder.

Example:
    engine = PdfEngine(page_width="210mm", page_height="297mm", margin="20mm",
                       font_dirs=["/usr/share/fonts/truetype/dejavu"],
                       footer_each="Page {page} of {pages}")
    engine.render_pdf_to_file("<h1>Report</h1><p>Text.</p>", "h1 { color: #235 }", "out.pdf")
)"},
    {"PdfEngine.__init__", R"(Build an engine from the options; see help(PdfEngine) for each option.)"},
};

// Taken from the array itself, so a new entry is counted without further edits; the two entries
// above give 2. It has to be worked out here, where the array's size is known, because sorted_docs
// in another source file receives only this count along with the array. Constants at namespace
// scope are private to their source file by default, so both names need the extern declarations
// that come in through the included header.
const size_t kEngineClassDocCount = sizeof(kEngineClassDocs) / sizeof(kEngineClassDocs[0]);

}  // namespace vellumdex::python
