"""Type stubs of the _vellumdex extension module (help() on each member says what it does)."""
from collections.abc import Mapping, Sequence
from typing import Any, Final, final

_Length = float | int | str
"""A number of points (1/72 in), or a text with a unit: pt, in, px, mm or cm ("8.5in", "210mm")."""
_Margins = _Length | Mapping[str, _Length]
"""One length for every side, or {"top", "right", "bottom", "left"} of lengths (no other key)."""
_TextList = list[str] | tuple[str, ...]
"""A list or tuple of texts; a plain str is refused (it is not read as a list of its characters)."""

@final
class PdfEngine:
    def __init__(
        self,
        page_width: _Length | None = None,
        page_height: _Length | None = None,
        margin: _Margins | None = None,
        page_margins: Mapping[int | str, _Margins] | None = None,
        font_dirs: _TextList | None = None,
        font_files: _TextList | None = None,
        reuse_xobjects: bool = True,
        svg_form_xobjects: bool = False,
        svg_raster_fallback: bool = False,
        unicode_support: bool = True,
        shape_text: bool = True,
        unicode_metrics: bool = True,
        pdf_version: str | None = None,
        pdf_profile: str | None = None,
        output_intent_icc: str | None = None,
        output_intent_identifier: str | None = None,
        output_intent_info: str | None = None,
        output_intent_components: int | None = None,
        color_space: str | None = None,
        document_lang: str | None = None,
        document_title: str | None = None,
        header_first: str | None = None,
        header_each: str | None = None,
        header_last: str | None = None,
        header_x: _Length | None = None,
        header_y_from_top: _Length | None = None,
        header_font_name: str | None = None,
        header_font_size: float | None = None,
        header_color: str | None = None,
        header_html_first: str | None = None,
        header_html_each: str | None = None,
        header_html_last: str | None = None,
        header_html_x: _Length | None = None,
        header_html_y_from_top: _Length | None = None,
        header_html_width: _Length | None = None,
        header_html_height: _Length | None = None,
        footer_first: str | None = None,
        footer_each: str | None = None,
        footer_last: str | None = None,
        footer_x: _Length | None = None,
        footer_y_from_bottom: _Length | None = None,
        footer_font_name: str | None = None,
        footer_font_size: float | None = None,
        footer_color: str | None = None,
        watermark: WatermarkSpec | None = None,
        watermark_text: str | None = None,
        watermark_html: str | None = None,
        watermark_image: str | None = None,
        watermark_layer: str = "overlay",
        watermark_semantics: str = "artifact",
        watermark_opacity: float = 0.15,
        watermark_rotation: float = 0.0,
        watermark_font_name: str | None = None,
        watermark_font_size: float | None = None,
        watermark_color: str | None = None,
        paginated_context: Mapping[str, str] | None = None,
        template_binding: Mapping[str, Any] | None = None,
        layout_strategy: str | None = None,
        accept_lazy_layout_cost: bool = False,
        lazy_max_passes: int = 4,
        lazy_budget_ms: float = 50.0,
        jit_mode: str | None = None,
        debug: bool = False,
        debug_out: str | None = None,
        perf: bool = False,
        perf_out: str | None = None,
    ) -> None: ...
    def register_bundle(self, bundle: AssetBundle) -> None: ...
    document_lang: str | None
    document_title: str | None
    document_css_href: str | None
    document_css_source_path: str | None
    document_css_media: str | None
    document_css_required: bool
    def document_metadata(self) -> dict[str, Any]: ...
    def emit_html(self, html: str, out_path: str, wrap_document: bool = True) -> str: ...
    def emit_css(self, css: str, out_path: str) -> str: ...
    def emit_artifacts(
        self, html: str, css: str, html_path: str, css_path: str, wrap_document: bool = True
    ) -> dict[str, Any]: ...
    def verify_accessibility_html(
        self,
        html: str,
        css: str = "",
        profile: str = "strict",
        mode: str = "error",
        render_preview_png_path: str | None = None,
        a11y_report: Any = None,
        claim_evidence: Any = None,
        pagination_trace_summary: Mapping[str, Any] | None = None,
        diagnostic_signals: Mapping[str, Any] | None = None,
    ) -> dict[str, Any]: ...
    def verify_accessibility_artifacts(
        self,
        html_path: str,
        css_path: str,
        profile: str = "strict",
        mode: str = "error",
        render_preview_png_path: str | None = None,
        a11y_report: Any = None,
        claim_evidence: Any = None,
        pagination_trace_summary: Mapping[str, Any] | None = None,
        diagnostic_signals: Mapping[str, Any] | None = None,
    ) -> dict[str, Any]: ...
    def verify_paged_media_rank_html(
        self,
        html: str,
        css: str = "",
        profile: str = "strict",
        mode: str = "error",
        overflow_count: int | None = None,
        known_loss_count: int | None = None,
        source_page_count: int | None = None,
        render_page_count: int | None = None,
        review_queue_items: int | None = None,
        pagination_trace_summary: Mapping[str, Any] | None = None,
        diagnostic_signals: Mapping[str, Any] | None = None,
    ) -> dict[str, Any]: ...
    def verify_paged_media_rank_artifacts(
        self,
        html_path: str,
        css_path: str,
        profile: str = "strict",
        mode: str = "error",
        overflow_count: int | None = None,
        known_loss_count: int | None = None,
        source_page_count: int | None = None,
        render_page_count: int | None = None,
        review_queue_items: int | None = None,
        pagination_trace_summary: Mapping[str, Any] | None = None,
        diagnostic_signals: Mapping[str, Any] | None = None,
    ) -> dict[str, Any]: ...
    def render_pdf(self, html: str, css: str, deterministic_hash: str | None = None) -> bytes: ...
    def render_image_pages(self, html: str, css: str, dpi: int = 150) -> list[bytes]: ...
    def render_image_pages_to_dir(
        self, html: str, css: str, out_dir: str, dpi: int = 150, stem: str | None = None
    ) -> list[str]: ...
    def render_finalized_pdf_image_pages(self, pdf_path: str, dpi: int = 150) -> list[bytes]: ...
    def render_finalized_pdf_image_pages_to_dir(
        self, pdf_path: str, out_dir: str, dpi: int = 150, stem: str | None = None
    ) -> list[str]: ...
    def render_pdf_with_page_data(self, html: str, css: str) -> tuple[bytes, dict[str, Any] | None]: ...
    def render_pdf_with_page_data_and_glyph_report(
        self, html: str, css: str
    ) -> tuple[bytes, dict[str, Any] | None, list[dict[str, Any]]]: ...
    def export_render_time_reading_order_trace(self, html: str, css: str) -> dict[str, Any]: ...
    def export_render_time_structure_trace(self, html: str, css: str) -> dict[str, Any]: ...
    def export_render_time_font_resolution_trace(self, html: str, css: str) -> dict[str, Any]: ...
    def export_render_time_asset_resolution_trace(self, html: str, css: str) -> dict[str, Any]: ...
    def export_render_time_pagination_trace(self, html: str, css: str) -> dict[str, Any]: ...
    def export_render_time_typography_drift_trace(self, html: str, css: str) -> dict[str, Any]: ...
    def export_render_time_region_text_alignment_trace(self, html: str, css: str) -> dict[str, Any]: ...
    def render_pdf_with_page_data_and_template_bindings(
        self, html: str, css: str
    ) -> tuple[bytes, dict[str, Any] | None, list[dict[str, Any]] | None]: ...
    def render_pdf_with_page_data_and_template_bindings_and_glyph_report(
        self, html: str, css: str
    ) -> tuple[bytes, dict[str, Any] | None, list[dict[str, Any]] | None, list[dict[str, Any]]]: ...
    def plan_template_compose(
        self, html: str, css: str, templates: Sequence[tuple[str, str]], dx: float = 0.0, dy: float = 0.0
    ) -> dict[str, Any]: ...
    def render_pdf_with_glyph_report(self, html: str, css: str) -> tuple[bytes, list[dict[str, Any]]]: ...
    def render_pdf_with_glyph_report_and_render_time_reading_order_trace(
        self, html: str, css: str
    ) -> tuple[bytes, list[dict[str, Any]], dict[str, Any]]: ...
    def render_pdf_to_file(self, html: str, css: str, path: str, deterministic_hash: str | None = None) -> int: ...
    def render_pdf_batch(self, html_list: _TextList, css: str, deterministic_hash: str | None = None) -> bytes: ...
    def render_pdf_batch_to_file(
        self, html_list: _TextList, css: str, path: str, deterministic_hash: str | None = None
    ) -> int: ...
    def render_pdf_batch_with_css(
        self, jobs: Sequence[tuple[str, str]], deterministic_hash: str | None = None
    ) -> bytes: ...
    def render_pdf_batch_with_css_to_file(
        self, jobs: Sequence[tuple[str, str]], path: str, deterministic_hash: str | None = None
    ) -> int: ...
    def render_pdf_batch_parallel(
        self, html_list: _TextList, css: str, deterministic_hash: str | None = None
    ) -> bytes: ...
    def render_pdf_batch_to_file_parallel_with_page_data(
        self, html_list: _TextList, css: str, path: str, deterministic_hash: str | None = None
    ) -> tuple[int, list[dict[str, Any] | None]]: ...
    def render_pdf_batch_to_file_parallel(
        self, html_list: _TextList, css: str, path: str, deterministic_hash: str | None = None
    ) -> int: ...

@final
class AssetKind:
    Css: Final[str]
    Font: Final[str]
    Image: Final[str]
    Pdf: Final[str]
    Svg: Final[str]
    Other: Final[str]

@final
class Asset:
    def info(self) -> dict[str, Any]: ...

@final
class AssetBundle:
    def __init__(self) -> None: ...
    def add(self, asset: Asset) -> None: ...
    def add_file(
        self, path: str, kind: str, name: str | None = None, trusted: bool = False, remote: bool = False
    ) -> Asset: ...
    def css(self) -> str: ...
    def assets_info(self) -> list[dict[str, Any]]: ...

@final
class WatermarkSpec:
    def __init__(
        self,
        kind: str,
        value: str,
        layer: str = "overlay",
        semantics: str | None = None,
        opacity: float = 0.15,
        rotation_deg: float = 0.0,
        font_name: str | None = None,
        font_size: float | None = None,
        color: str | None = None,
    ) -> None: ...

def inspect_pdf(path: str) -> dict[str, Any]: ...
def build_features() -> dict[str, Any]: ...
def inspect_template_catalog(templates: Sequence[tuple[str, str]]) -> dict[str, Any]: ...
def vendored_asset(
    source: str, kind: str, name: str | None = None, trusted: bool = False, remote: bool = False
) -> Asset: ...
def fetch_asset(url: str) -> bytes: ...
def concat_css(parts: _TextList) -> str: ...
def audit_contract_metadata() -> dict[str, Any]: ...
def audit_contract_registry(name: str) -> str: ...
def audit_contract_wcag20aa_coverage(findings: Sequence[Mapping[str, Any]]) -> dict[str, Any]: ...
def audit_contract_section508_html_coverage(findings: Sequence[Mapping[str, Any]]) -> dict[str, Any]: ...
def audit_contrast_render_png(png_path: str) -> dict[str, Any]: ...
def audit_sparse_page_visual_pair(source_png_path: str, render_png_path: str) -> dict[str, Any]: ...
def extract_pdf_page_texts(pdf_path: str) -> dict[str, Any]: ...
def export_pdf_reading_order_trace(pdf_path: str) -> dict[str, Any]: ...
def export_pdf_structure_trace(pdf_path: str) -> dict[str, Any]: ...
def verify_pdf_ua_seed(pdf_path: str, mode: str = "error") -> dict[str, Any]: ...
def finalize_stamp_pdf(
    template: str,
    overlay: str,
    out: str,
    page_map: Sequence[tuple[int, int]] | None = None,
    dx: float = 0.0,
    dy: float = 0.0,
) -> dict[str, Any]: ...
def finalize_compose_pdf(
    templates: Sequence[tuple[str, str]],
    plan: Sequence[tuple[str, int, int, float, float]],
    overlay: str,
    out: str,
    annotation_mode: str | None = None,
) -> dict[str, Any]: ...
