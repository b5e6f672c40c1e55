"""Every parameter of every module function and class member refuses values of the wrong kind, before any render or
file access, with an error that names the parameter."""
import re

import pytest

import _vellumdex
from _vellumdex import AssetBundle, PdfEngine

# Paths below a directory that does not exist: should a wrong value slip through, nothing is read or written.
NOWHERE = "/nonexistent-vellumdex-dir/x"

# Wrong values per parameter kind, each with the exception it must raise.
# A str with a lone surrogate (a file name decoded with surrogateescape) has no UTF-8 form and is refused.
TEXT = [(b"x", TypeError), (None, TypeError), (1, TypeError), (["x"], TypeError), ("a\udcff", ValueError)]
OPT_TEXT = [(b"x", TypeError), (1, TypeError), (["x"], TypeError), ("a\udcff", ValueError)]
BOOL = [(1, TypeError), (0, TypeError), ("True", TypeError), (None, TypeError)]
U32 = [(-1, OverflowError), (2**32, OverflowError), (72.0, TypeError), ("150", TypeError), (None, TypeError)]
OPT_I64 = [(2**63, OverflowError), (-2**63 - 1, OverflowError), (1.0, TypeError), ("1", TypeError)]
REAL = [("0", TypeError), (None, TypeError), ([0.0], TypeError), (10**400, OverflowError)]
OPT_REAL = [("0", TypeError), (b"1", TypeError), (10**400, OverflowError)]
TEXT_SEQ = [("ab", TypeError), (b"ab", TypeError), (None, TypeError), (["a", b"b"], TypeError), ([1], TypeError),
            ({"a": "b"}, TypeError), (["\udcff"], ValueError)]
TEXT_PAIRS = [("ab", TypeError), (None, TypeError), ([["a", "b"]], TypeError), ([("a",)], TypeError),
              ([("a", "b", "c")], TypeError), ([("a", 1)], TypeError), ([(b"a", "b")], TypeError),
              ([("a", "\udcff")], ValueError)]
PLAN = [("ab", TypeError), (None, TypeError), ([["t", 0, 0, 0.0, 0.0]], TypeError), ([("t", 0, 0, 0.0)], TypeError),
        ([("t", 0, 0, 0.0, 0.0, 0.0)], TypeError), ([(1, 0, 0, 0.0, 0.0)], TypeError),
        ([("t", "0", 0, 0.0, 0.0)], TypeError), ([("t", 0, 1.0, 0.0, 0.0)], TypeError),
        ([("t", 0, 0, "0", 0.0)], TypeError), ([("t", 0, 0, 0.0, None)], TypeError),
        ([("t", -1, 0, 0.0, 0.0)], OverflowError), ([("t", 0, -1, 0.0, 0.0)], OverflowError),
        ([("t", 2**64, 0, 0.0, 0.0)], OverflowError),
        ([("t", 0, 0, 10**400, 0.0)], OverflowError)]
OPT_PAGE_PAIRS = [("ab", TypeError), ([[0, 0]], TypeError), ([(0,)], TypeError), ([(0, 0, 0)], TypeError),
                  ([(0, "1")], TypeError), ([(0.0, 1)], TypeError), ([(-1, 0)], OverflowError),
                  ([(0, -1)], OverflowError)]
OPT_DICT = [([], ValueError), ("x", ValueError), ((("k", 1),), ValueError)]
FINDINGS = [(5, ValueError), (None, ValueError), ("ab", ValueError), ([1], ValueError)]
BUNDLE = [(None, TypeError), ("bundle", TypeError), (PdfEngine, TypeError), ([], TypeError)]
ASSET = [(None, TypeError), (AssetBundle(), TypeError), ("asset", TypeError)]
ANY = []  # passed on unchanged (or checked later by the option parsers): no value is wrong here
COUNT = [(-1, OverflowError), (2**64, OverflowError), (4.0, TypeError), (None, TypeError), ("4", TypeError)]
OPT_BYTE = [(256, OverflowError), (-1, OverflowError), (3.0, TypeError), ("3", TypeError)]
OPT_TEXT_LIST = [("fonts", TypeError), (b"fonts", TypeError), ([b"x"], TypeError), ([1], TypeError),
                 (["\udcff"], ValueError)]
OPT_TEXT_MAP = [({"k": 1}, TypeError), ({1: "x"}, TypeError), ([("k", "sum")], TypeError), ("k", TypeError)]
OPT_WATERMARK = [("text", TypeError), ({"kind": "text"}, TypeError), (AssetBundle(), TypeError)]


class NulPath:
    """A path whose text before its NUL names a file in the test's scratch directory. The operating system would
    stop reading the path there, so the call would open another file than the one named: it must be refused, and the
    scratch directory stay empty."""


NUL = NulPath()
PATH = TEXT + [(NUL, ValueError)]
OPT_PATH = OPT_TEXT + [(NUL, ValueError)]
PATH_PAIRS = TEXT_PAIRS + [([("t", NUL)], ValueError)]
OPT_PATH_LIST = OPT_TEXT_LIST + [([NUL], ValueError)]


def with_nul_paths(value, scratch):
    if isinstance(value, NulPath):
        return str(scratch / "victim") + "\0x"
    if isinstance(value, list):
        return [with_nul_paths(v, scratch) for v in value]
    if isinstance(value, tuple):
        return tuple(with_nul_paths(v, scratch) for v in value)
    return value


class Existing:
    """A placeholder for a small file that exists: the dict inputs of the artifact checks convert only after both
    artifacts have been read."""

    def __init__(self, name):
        self.name = name

HTML = ("html", "", TEXT)
CSS = ("css", "", TEXT)
HTML_CSS = [HTML, CSS]
HASH = ("deterministic_hash", None, OPT_PATH)
PROFILE_MODE = [("profile", "strict", TEXT), ("mode", "error", TEXT)]
TRACE_INPUTS = [("pagination_trace_summary", None, OPT_DICT), ("diagnostic_signals", None, OPT_DICT)]
A11Y_TAIL = PROFILE_MODE + [("render_preview_png_path", None, OPT_PATH), ("a11y_report", None, ANY),
                            ("claim_evidence", None, ANY)] + TRACE_INPUTS
PMR_TAIL = PROFILE_MODE + [(name, None, OPT_I64) for name in (
    "overflow_count", "known_loss_count", "source_page_count", "render_page_count",
    "review_queue_items")] + TRACE_INPUTS
HTML_LIST = ("html_list", ["<p>x</p>"], TEXT_SEQ)
JOBS = ("jobs", [("<p>x</p>", "")], TEXT_PAIRS)
TEMPLATES = ("templates", [("t", NOWHERE + ".pdf")], PATH_PAIRS)
ASSET_TAIL = [("kind", "css", TEXT), ("name", None, OPT_TEXT), ("trusted", False, BOOL), ("remote", False, BOOL)]

# Each member, with its parameters in order: (name, a value of the right kind, the wrong values).
ENGINE_METHODS = {
    "register_bundle": [("bundle", None, BUNDLE)],
    "document_metadata": [],
    "emit_html": [HTML, ("out_path", NOWHERE + ".html", PATH), ("wrap_document", True, BOOL)],
    "emit_css": [CSS, ("out_path", NOWHERE + ".css", PATH)],
    "emit_artifacts": [HTML, CSS, ("html_path", NOWHERE + ".html", PATH), ("css_path", NOWHERE + ".css", PATH),
                       ("wrap_document", True, BOOL)],
    "verify_accessibility_html": [HTML, CSS] + A11Y_TAIL,
    "verify_accessibility_artifacts": [("html_path", Existing("a.html"), PATH),
                                       ("css_path", Existing("a.css"), PATH)] + A11Y_TAIL,
    "verify_paged_media_rank_html": [HTML, CSS] + PMR_TAIL,
    "verify_paged_media_rank_artifacts": [("html_path", Existing("a.html"), PATH),
                                          ("css_path", Existing("a.css"), PATH)] + PMR_TAIL,
    "render_pdf": HTML_CSS + [HASH],
    "render_image_pages": HTML_CSS + [("dpi", 150, U32)],
    "render_image_pages_to_dir": HTML_CSS + [("out_dir", NOWHERE, PATH), ("dpi", 150, U32),
                                             ("stem", None, OPT_PATH)],
    "render_finalized_pdf_image_pages": [("pdf_path", NOWHERE + ".pdf", PATH), ("dpi", 150, U32)],
    "render_finalized_pdf_image_pages_to_dir": [("pdf_path", NOWHERE + ".pdf", PATH), ("out_dir", NOWHERE, PATH),
                                                ("dpi", 150, U32), ("stem", None, OPT_PATH)],
    **{name: HTML_CSS for name in (
        "render_pdf_with_page_data", "render_pdf_with_page_data_and_glyph_report",
        "export_render_time_reading_order_trace", "export_render_time_structure_trace",
        "export_render_time_font_resolution_trace", "export_render_time_asset_resolution_trace",
        "export_render_time_pagination_trace", "export_render_time_typography_drift_trace",
        "export_render_time_region_text_alignment_trace", "render_pdf_with_page_data_and_template_bindings",
        "render_pdf_with_page_data_and_template_bindings_and_glyph_report", "render_pdf_with_glyph_report",
        "render_pdf_with_glyph_report_and_render_time_reading_order_trace")},
    "plan_template_compose": HTML_CSS + [TEMPLATES, ("dx", 0.0, REAL), ("dy", 0.0, REAL)],
    "render_pdf_to_file": HTML_CSS + [("path", NOWHERE + ".pdf", PATH), HASH],
    "render_pdf_batch": [HTML_LIST, CSS, HASH],
    "render_pdf_batch_to_file": [HTML_LIST, CSS, ("path", NOWHERE + ".pdf", PATH), HASH],
    "render_pdf_batch_with_css": [JOBS, HASH],
    "render_pdf_batch_with_css_to_file": [JOBS, ("path", NOWHERE + ".pdf", PATH), HASH],
    "render_pdf_batch_parallel": [HTML_LIST, CSS, HASH],
    "render_pdf_batch_to_file_parallel_with_page_data": [HTML_LIST, CSS, ("path", NOWHERE + ".pdf", PATH), HASH],
    "render_pdf_batch_to_file_parallel": [HTML_LIST, CSS, ("path", NOWHERE + ".pdf", PATH), HASH],
}

MODULE_FUNCTIONS = {
    "inspect_pdf": [("path", NOWHERE + ".pdf", PATH)],
    "build_features": [],
    "inspect_template_catalog": [TEMPLATES],
    "vendored_asset": [("source", NOWHERE + ".css", PATH)] + ASSET_TAIL,
    "fetch_asset": [("url", "http://127.0.0.1:9/", TEXT)],
    "concat_css": [("parts", ["a"], TEXT_SEQ)],
    "audit_contract_metadata": [],
    "audit_contract_registry": [("name", "wcag20aa_registry.v1", TEXT)],
    "audit_contract_wcag20aa_coverage": [("findings", [], FINDINGS)],
    "audit_contract_section508_html_coverage": [("findings", [], FINDINGS)],
    "audit_contrast_render_png": [("png_path", NOWHERE + ".png", PATH)],
    "audit_sparse_page_visual_pair": [("source_png_path", NOWHERE + ".png", PATH),
                                      ("render_png_path", NOWHERE + ".png", PATH)],
    "extract_pdf_page_texts": [("pdf_path", NOWHERE + ".pdf", PATH)],
    "export_pdf_reading_order_trace": [("pdf_path", NOWHERE + ".pdf", PATH)],
    "export_pdf_structure_trace": [("pdf_path", NOWHERE + ".pdf", PATH)],
    "verify_pdf_ua_seed": [("pdf_path", NOWHERE + ".pdf", PATH), ("mode", "error", TEXT)],
    "finalize_stamp_pdf": [("template", NOWHERE + "t.pdf", PATH), ("overlay", NOWHERE + "o.pdf", PATH),
                           ("out", NOWHERE + ".pdf", PATH), ("page_map", None, OPT_PAGE_PAIRS),
                           ("dx", 0.0, REAL), ("dy", 0.0, REAL)],
    "finalize_compose_pdf": [TEMPLATES, ("plan", [("t", 0, 0, 0.0, 0.0)], PLAN),
                             ("overlay", NOWHERE + "o.pdf", PATH), ("out", NOWHERE + ".pdf", PATH),
                             ("annotation_mode", None, OPT_TEXT)],
}

ASSET_METHODS = {"info": []}

BUNDLE_METHODS = {
    "add": [("asset", None, ASSET)],
    "add_file": [("path", NOWHERE + ".css", PATH)] + ASSET_TAIL,
    "css": [],
    "assets_info": [],
}


def engine_parameters():
    kinds = {"object": ANY, "opt_text": OPT_TEXT, "text": TEXT, "bool": BOOL, "opt_size": OPT_REAL, "real": REAL,
             "opt_byte": OPT_BYTE, "count": COUNT, "opt_text_list": OPT_TEXT_LIST, "opt_text_map": OPT_TEXT_MAP,
             "opt_watermark": OPT_WATERMARK, "opt_path": OPT_PATH, "opt_path_list": OPT_PATH_LIST}
    rows = [
        ("page_width page_height margin page_margins", None, "object"),
        ("font_dirs font_files", None, "opt_path_list"),
        ("reuse_xobjects", True, "bool"), ("svg_form_xobjects svg_raster_fallback", False, "bool"),
        ("unicode_support shape_text unicode_metrics", True, "bool"),
        ("pdf_version pdf_profile", None, "object"),
        ("output_intent_icc", None, "opt_path"), ("output_intent_identifier output_intent_info", None, "opt_text"),
        ("output_intent_components", None, "opt_byte"),
        ("color_space document_lang document_title header_first header_each header_last", None, "opt_text"),
        ("header_x header_y_from_top", None, "object"), ("header_font_name", None, "opt_text"),
        ("header_font_size", None, "opt_size"),
        ("header_color header_html_first header_html_each header_html_last", None, "opt_text"),
        ("header_html_x header_html_y_from_top header_html_width header_html_height", None, "object"),
        ("footer_first footer_each footer_last", None, "opt_text"),
        ("footer_x footer_y_from_bottom", None, "object"), ("footer_font_name", None, "opt_text"),
        ("footer_font_size", None, "opt_size"), ("footer_color", None, "opt_text"),
        ("watermark", None, "opt_watermark"),
        ("watermark_text watermark_html watermark_image", None, "opt_text"),
        ("watermark_layer", "overlay", "text"), ("watermark_semantics", "artifact", "text"),
        ("watermark_opacity", 0.15, "real"), ("watermark_rotation", 0.0, "real"),
        ("watermark_font_name", None, "opt_text"), ("watermark_font_size", None, "opt_size"),
        ("watermark_color", None, "opt_text"), ("paginated_context", None, "opt_text_map"),
        ("template_binding", None, "object"), ("layout_strategy", None, "opt_text"),
        ("accept_lazy_layout_cost", False, "bool"), ("lazy_max_passes", 4, "count"),
        ("lazy_budget_ms", 50.0, "real"), ("jit_mode", None, "opt_text"), ("debug", False, "bool"),
        ("debug_out", None, "opt_path"), ("perf", False, "bool"), ("perf_out", None, "opt_path"),
    ]
    params = [(name, default, kinds[kind]) for names, default, kind in rows for name in names.split()]
    assert len(params) == 66
    return params


CONSTRUCTORS = {
    "PdfEngine": engine_parameters(),
    "WatermarkSpec": [("kind", "text", TEXT), ("value", "x", TEXT), ("layer", "overlay", TEXT),
                      ("semantics", None, OPT_TEXT), ("opacity", 0.15, REAL), ("rotation_deg", 0.0, REAL),
                      ("font_name", None, OPT_TEXT), ("font_size", None, OPT_REAL), ("color", None, OPT_TEXT)],
    "AssetBundle": [],
}


def member_cases():
    for owner, table in (("PdfEngine", ENGINE_METHODS), ("module", MODULE_FUNCTIONS), ("Asset", ASSET_METHODS),
                         ("AssetBundle", BUNDLE_METHODS), ("class", CONSTRUCTORS)):
        for name, params in table.items():
            yield pytest.param(owner, name, params, id=f"{owner}.{name}")


@pytest.fixture(scope="module")
def engine():
    return PdfEngine()


@pytest.fixture(scope="module")
def artifacts(tmp_path_factory):
    root = tmp_path_factory.mktemp("artifacts")
    (root / "a.html").write_text("<p>x</p>")
    (root / "a.css").write_text("p{}")
    return root


def good_values(params, artifacts):
    def good(param, value):
        if param == "bundle":
            return AssetBundle()
        return str(artifacts / value.name) if isinstance(value, Existing) else value
    return {param: good(param, value) for param, value, _ in params}


def resolve(owner, name, engine, artifacts):
    """The callable under test, or None while the member is not bound."""
    if owner == "Asset":
        holder = _vellumdex.vendored_asset(str(artifacts / "a.css"), "css")
    else:
        holder = {"PdfEngine": engine, "module": _vellumdex, "AssetBundle": AssetBundle(), "class": _vellumdex}[owner]
    return getattr(holder, name, None)


def names_parameter(message, param):
    return re.search(r"(?<![A-Za-z0-9_])" + re.escape(param) + r"(?![A-Za-z0-9_])", message) is not None


@pytest.mark.parametrize("owner,name,params", member_cases())
def test_every_parameter_refuses_wrong_kinds(owner, name, params, engine, artifacts, tmp_path):
    fn = resolve(owner, name, engine, artifacts)
    if fn is None:
        pytest.skip(f"{name} is not bound yet")
    good = good_values(params, artifacts)
    for param, _, wrong_values in params:
        for wrong, exc in wrong_values:
            wrong = with_nul_paths(wrong, tmp_path)
            # Once by keyword, once by position: both roads convert the same way.
            by_keyword = dict(good, **{param: wrong})
            by_position = list(by_keyword.values())
            for args, kwargs in (((), by_keyword), (by_position, {})):
                with pytest.raises(exc) as info:
                    fn(*args, **kwargs)
                assert names_parameter(str(info.value), param), (name, param, wrong, str(info.value))
                assert not any(tmp_path.iterdir()), (name, param, wrong)


@pytest.mark.parametrize("owner,name,params", member_cases())
def test_argument_binding_errors(owner, name, params, engine, artifacts):
    fn = resolve(owner, name, engine, artifacts)
    if fn is None:
        pytest.skip(f"{name} is not bound yet")
    good = good_values(params, artifacts)
    with pytest.raises(TypeError):
        fn(*good.values(), "surplus")
    with pytest.raises(TypeError):
        fn(*good.values(), no_such_parameter=1)
    if params:
        first = params[0][0]
        with pytest.raises(TypeError):  # the first parameter given by position and by keyword
            fn(*good.values(), **{first: good[first]})
    listed = [p for p in fn.__text_signature__.strip("()").split(", ") if p and p != "$self"]
    assert [p.split("=")[0] for p in listed] == [p for p, _, _ in params]
    required = [p for p in listed if "=" not in p]
    assert required == [p for p, _, _ in params][:len(required)]
    for missing in required:
        with pytest.raises(TypeError, match=missing):
            fn(**{k: v for k, v in good.items() if k != missing})


def test_dpi_takes_the_whole_unsigned_32_bit_range(engine):
    # The largest dpi converts; the refusal comes later, from the engine, as a ValueError (not an OverflowError).
    with pytest.raises(ValueError):
        engine.render_finalized_pdf_image_pages(NOWHERE + ".pdf", 2**32 - 1)


def test_counts_take_the_whole_signed_64_bit_range(engine):
    report = engine.verify_paged_media_rank_html("<p>x</p>", overflow_count=2**63 - 1, known_loss_count=-2**63,
                                                 review_queue_items=0)
    assert isinstance(report, dict)


TEXT_PROPERTIES = ["document_lang", "document_title", "document_css_href", "document_css_source_path",
                   "document_css_media"]


@pytest.mark.parametrize("name,wrong", [(n, w) for n in TEXT_PROPERTIES for w in (b"x", 1, ["x"])]
                         + [("document_css_required", w) for w in (1, 0, None, "True")])
def test_property_setters_refuse_wrong_kinds_and_change_nothing(name, wrong):
    engine = PdfEngine(document_lang="de", document_title="T")
    before = getattr(engine, name)
    with pytest.raises(TypeError) as info:
        setattr(engine, name, wrong)
    assert names_parameter(str(info.value), "value")
    assert getattr(engine, name) == before


@pytest.mark.parametrize("name", TEXT_PROPERTIES + ["document_css_required"])
def test_properties_cannot_be_deleted(name):
    engine = PdfEngine(document_lang="de", document_title="T")
    before = getattr(engine, name)
    with pytest.raises(AttributeError, match="^can't delete attribute$"):
        delattr(engine, name)
    assert getattr(engine, name) == before


def test_a_data_uri_icc_may_carry_nul_bytes():
    # Only the file form of output_intent_icc is a path; a data URI's payload is the profile's bytes as they stand.
    assert PdfEngine(output_intent_icc="data:,ab\0cd") is not None
