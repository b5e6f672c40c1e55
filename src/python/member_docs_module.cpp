// Help text of the module's functions and of the classes other than PdfEngine.
#include "python/member_docs_table.h"

namespace vellumdex::python {

// Methods are listed under their bare names right after their class: "info" belongs to Asset, and
// "add" to "assets_info" belong to AssetBundle. Only the two __init__ entries carry a class
// prefix, which keeps them distinct. Some facts are stated twice and must change together: the 60
// s timeout and 64 MiB cap (67,108,864 bytes) stand in both add_file and fetch_asset, while
// vendored_asset refers to add_file. The plan of finalize_compose_pdf is a list of tuples in the
// order template_id, template_page, overlay_page, dx, dy; plan_template_compose returns dicts with
// further keys, so callers pick those five values out.
const MemberDoc kModuleMemberDocs[] = {
    {"AssetKind", R"(The kinds of bundle asset, as texts: Css "css", Font "font", Image "image", Pdf "pdf",
Svg "svg", Other "other". Any function that takes a kind accepts these texts too.)"},
    {"Asset", R"(One named asset (CSS, font, image, SVG, PDF or other bytes) for an AssetBundle.

Made by AssetBundle.add_file or vendored_asset; it cannot be constructed directly and never
changes.)"},
    {"info", R"(Describe this asset.

Returns:
    dict: "name", "kind", "bytes" (its length), "trusted", "source"; for a font "font" (its
    family name); for a PDF "pdf_version", "page_count", "encrypted", "profile",
    "composition_supported" and "composition_issues".
)"},
    {"AssetBundle", R"(An ordered list of assets (CSS, fonts, images, SVG, PDF) to hand to an engine.

Give it to PdfEngine.register_bundle: its CSS assets are joined ahead of every render's CSS
and its fonts are registered. Assets are only ever added, each as a copy.

Example:
    bundle = AssetBundle()
    bundle.add_file("brand.css", "css")
    bundle.add_file("fonts/Inter.ttf", AssetKind.Font)
    engine.register_bundle(bundle)
)"},
    {"AssetBundle.__init__", R"(A new, empty bundle.)"},
    {"add", R"(Append a copy of an asset.

Args:
    asset (Asset): the asset.

Raises:
    TypeError: asset is not an Asset.
)"},
    {"add_file", R"(Read a file (or, with remote=True, a URL) into a new asset and append it.

Args:
    path (str): a local file path, or an http:// or https:// URL (fetched only with remote=True).
    kind (str): "css", "font", "image", "pdf", "svg" or "other" (AssetKind's texts).
    name (str | None): the asset's name; default the file name (the URL's last segment).
    trusted (bool): stored and reported only (default False).
    remote (bool): allow fetching a URL through urllib, with a 60 s timeout and a 64 MiB cap
        (default False).

Returns:
    Asset: the new asset (a separate copy of the one appended).

Raises:
    ValueError: the file cannot be read, an unknown kind, a font that is not .ttf/.otf or does
        not parse, a PDF that is invalid, encrypted or has no pages, a URL without remote=True,
        or a remote body past the cap.
)"},
    {"css", R"(The bundle's CSS: the texts of its CSS assets in order, separated by a blank line.

Returns:
    str: the CSS text.
)"},
    {"assets_info", R"(Describe every asset of the bundle.

Returns:
    list[dict]: one Asset.info() dict per asset, in bundle order.
)"},
    {"WatermarkSpec", R"(A page watermark, for the watermark option of PdfEngine.

The values are checked when an engine is built from it.

Args:
    kind (str): "text", "html" or "image" (also "img").
    value (str): the text, the HTML snippet, or the image path or data URI.
    layer (str): "overlay" (default, over the content) or "background" (under it).
    semantics (str | None): "artifact" (default: an artifact in tagged PDF), "visual" or "ocg"
        (an optional content group viewers can hide).
    opacity (float): 0 to 1 (default 0.15; other values are refused with ValueError).
    rotation_deg (float): degrees, clockwise on the page as CSS rotate() (default 0).
    font_name (str | None): font of a text watermark (default "Helvetica").
    font_size (float | None): in points (default 48).
    color (str | None): a CSS colour such as "#RRGGBB", "red" or rgb() (default grey #999999).

Example:
    PdfEngine(watermark=WatermarkSpec("text", "DRAFT", opacity=0.1, rotation_deg=45))
)"},
    {"WatermarkSpec.__init__", R"(Describe a watermark; see help(WatermarkSpec) for each argument.)"},
    {"inspect_pdf", R"(Report what a PDF file is: version, pages, encryption, conformance claims.

Args:
    path (str): the PDF file.

Returns:
    dict: "ok", "path", "pdf_version", "page_count", "encrypted", "file_size_bytes",
    "warnings" (list of {"code", "message"}: why pages could not be read, damage qpdf repaired),
    "profile" (claims such as PDF/A, PDF/UA, PDF/X, PDF/VT and the markers found) and
    "composition" ({"supported", "issues"}: whether it can serve as a template).

Raises:
    ValueError: the file cannot be read or is not a PDF (the message starts with a code such
        as "PDF_PARSE_FAILED").
)"},
    {"build_features", R"(What this build of the module offers.

Returns:
    dict: {"schema": "vellumdex.build_features.v1", "python": True, "svg_raster": True}.
)"},
    {"inspect_template_catalog", R"(Check a catalog of template PDFs before composing onto them.

Args:
    templates (list[tuple[str, str]]): (template_id, pdf_path) pairs; ids must be unique.

Returns:
    dict: "ok", "templates" (one dict per template: "template_id", "path", "pdf_version",
    "page_count", "encrypted", "file_size_bytes", "warnings", "composition" {"supported",
    "issues"}) and "metrics" (counts of compatible and incompatible templates and pages).

Raises:
    ValueError: an empty catalog, an empty or repeated id, or a file that is not a PDF.
)"},
    {"vendored_asset", R"(Make one asset from a file (or a URL with remote=True) without a bundle.

Args:
    source (str), kind (str), name (str | None), trusted (bool), remote (bool): as in
        AssetBundle.add_file.

Returns:
    Asset: the new asset.

Raises:
    ValueError: as AssetBundle.add_file.
)"},
    {"fetch_asset", R"(Download bytes from a URL through urllib (60 s timeout, at most 64 MiB).

Args:
    url (str): the URL.

Returns:
    bytes: the body.

Raises:
    ValueError: the body is larger than 64 MiB.
    OSError: urllib's own errors (urllib.error.URLError and others) pass through.
)"},
    {"concat_css", R"(Join CSS texts with one newline between them.

Args:
    parts (list[str]): the texts, in order (a str alone is refused).

Returns:
    str: the joined text.
)"},
    {"audit_contract_metadata", R"(The identity of the audit contract the audits follow.

Returns:
    dict: "contract_id", "contract_version", "contract_fingerprint" and "registries" (the names
    audit_contract_registry accepts).
)"},
    {"audit_contract_registry", R"(One registry of the audit contract as JSON text.

Args:
    name (str): a registry name from audit_contract_metadata()["registries"].

Returns:
    str: the registry's JSON text.

Raises:
    ValueError: an unknown registry name.
)"},
    {"audit_contract_wcag20aa_coverage", R"(Map accessibility findings onto the WCAG 2.0 AA success criteria.

Args:
    findings (list[dict]): the "findings" of a verify_accessibility_* report.

Returns:
    dict: the registry's identity ("registry_id", "wcag_version", "target_level") and counts of
    its entries: mapped, implemented, evaluated by these findings, pending, unmapped, and
    "implemented_mapped_result_counts" by verdict.
)"},
    {"audit_contract_section508_html_coverage", R"(Map accessibility findings onto the Section 508 HTML checks.

Args:
    findings (list[dict]): the "findings" of a verify_accessibility_* report.

Returns:
    dict: the registry's identity ("registry_id", "profile_id") and counts of its entries, its
    own and those inherited from WCAG 2.0 AA: mapped, implemented, evaluated by these findings,
    pending, unmapped, and "implemented_mapped_result_counts" by verdict.
)"},
    {"audit_contrast_render_png", R"(Estimate the text contrast of a rendered page from its PNG.

Args:
    png_path (str): a PNG page (render_image_pages_to_dir writes them).

Returns:
    dict: "verdict" ("pass" at 4.5:1 or more, "warn" below, "manual_needed" without an
    estimate), "estimated_contrast_ratio" and the pixel counts behind it.
)"},
    {"audit_sparse_page_visual_pair", R"(Compare a source page image with its render to find pages left nearly empty.

Args:
    source_png_path (str): the PNG of the page as it should look.
    render_png_path (str): the PNG of the rendered page.

Returns:
    dict: "verdict", "confidence", "message", the ink ratios of both images
    ("source_ink_ratio", "render_ink_ratio", and of their header bands), "sparse_source_page",
    "header_omission_detected" and "missing_header_cell_count".
)"},
    {"extract_pdf_page_texts", R"(Extract the text of every page of a PDF file with the engine's own text extractor.

Args:
    pdf_path (str): the PDF file.

Returns:
    dict: "pages" (one dict per page: "page_index" from 0, "page", "text", "char_count",
    "chunk_count", "non_empty_chunk_count"), "summary", "warnings" and "extractor".

Raises:
    ValueError: the file cannot be read as a PDF.
)"},
    {"export_pdf_reading_order_trace", R"(The text blocks of each page of a PDF file, in reading order.

Args:
    pdf_path (str): the PDF file.

Returns:
    dict: "pages" (one dict per page: "page_index", "page", "width", "height", "block_count",
    "blocks" with their positions and text), "summary", "warnings".

Raises:
    ValueError: the file cannot be read as a PDF.
)"},
    {"export_pdf_structure_trace", R"(The tagged structure of a PDF file: structure tree, marked content, language, title.

Args:
    pdf_path (str): the PDF file.

Returns:
    dict: "summary" (struct_tree_root_present, marked_true_present, lang_token_present, ...),
    "pages", "warnings".

Raises:
    ValueError: the file cannot be read as a PDF.
)"},
    {"verify_pdf_ua_seed", R"(A seed check of a PDF's tagging: a few PDF/UA preconditions, not a PDF/UA validator.

It checks that the file is marked and tagged, has a structure tree, a language, a title and
extractable text. A file that passes may still fail a PDF/UA validator (alternative texts,
artifacts, fonts, tables and the other rules are not checked).

Args:
    pdf_path (str): the PDF file.
    mode (str): written into the result (default "error").

Returns:
    dict: "ok", "gate" ({"ok", "critical_fail_count", "nonpass_count", "mode"}), "checks"
    (seven entries with "id", "verdict", "severity", "message"), "warnings", "seed_only": True
    and "tooling" (the audit contract's identity).

Raises:
    ValueError: the file cannot be read as a PDF.
)"},
    {"finalize_stamp_pdf", R"(Stamp the pages of an overlay PDF onto the pages of a template PDF.

Args:
    template (str): the template PDF (its pages are the background).
    overlay (str): the PDF drawn on top (for example a render of this engine).
    out (str): the file to write; written beside the target and renamed, so a failure leaves an
        existing file as it was; a symbolic link is written through.
    page_map (list[tuple[int, int]] | None): (template page, overlay page) pairs counted from 0;
        without it both files must have as many pages, paired one to one.
    dx, dy (float): offset of the overlay in points, in PDF coordinates (dy upward; default 0);
        must be finite.

Returns:
    dict: {"ok": True, "pages_written": int}.

Raises:
    ValueError: a file that cannot be read or written, a page index out of range, or an offset
        that is not finite.
)"},
    {"finalize_compose_pdf", R"(Build a new PDF page by page from template PDFs and an overlay, following a plan.

Args:
    templates (list[tuple[str, str]]): the catalog, (template_id, pdf_path) pairs.
    plan (list[tuple[str, int, int, float, float]]): one (template_id, template_page,
        overlay_page, dx, dy) per output page, pages counted from 0 (the "plan" of
        PdfEngine.plan_template_compose gives these values).
    overlay (str): the overlay PDF.
    out (str): the file to write (written beside the target and renamed).
    annotation_mode (str | None): which annotations of the template pages are kept:
        "link_only" (default, also when None), "none" or "carry_widgets" (links and form
        widgets).

Returns:
    dict: {"ok": True, "pages_written": int, "annotation_mode": str}.

Raises:
    ValueError: an invalid catalog or plan (unknown id, page out of range, offset not finite),
        or a file that cannot be read or written.
)"},
};

// Counted in entries, not bytes, and worked out at compile time from the array above, so adding a
// member needs no second edit here. A const at namespace scope is private to its file unless an
// earlier declaration marks it extern, so the include at the top matters for this count and its
// table if other files are to link to them.
const size_t kModuleMemberDocCount = sizeof(kModuleMemberDocs) / sizeof(kModuleMemberDocs[0]);

}  // namespace vellumdex::python
