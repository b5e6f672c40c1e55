"""PdfEngine's constructor: argument kinds, every option message in step order, WatermarkSpec."""
import base64
import inspect
import pathlib

import pytest

import _vellumdex
from _vellumdex import PdfEngine, WatermarkSpec

COLOUR_FORMS = ("(expected a CSS colour such as '#RRGGBB', 'red', rgb() or hsl(); not currentColor or a "
                "system colour)")
LENGTH_TYPE = "{}: must be a number (points) or a length text like '8.5in' or '210mm'"
PAGE_SIDE = "{}: must be a length above 0 and at most 14400 pt, got {}"
MARGINS_TYPE = ("{}: must be a number (points), a length text or a dict like "
                "{{'top':'20mm','right':'10mm','bottom':'10mm','left':'10mm'}}")
NEGATIVE = "{}: must be a length of 0 pt or more, got {}"
PAGE_MARGINS_DICT = "page_margins: must be a dict like {1: {'top':'30mm',...}, 2: 24, 'n': {'top':'20mm',...}}"
PAGE_MARGINS_KEYS = "page_margins: keys must be integers (1, 2, ...) or strings ('n'/'each')"
PROFILE_TYPE = ("pdf_profile: must be a string like 'pdfua1', 'pdfua2', 'pdfa2a', 'pdfa2u', 'pdfa4', 'pdfa4e', "
                "'pdfa4f', 'pdfvt1', 'wtpdf1r', 'wtpdf1a', 'tagged', or 'pdfx4'")
PROFILE_LIST = ("none, pdfa1a, pdfa1b, pdfa2a, pdfa2b, pdfa2u, pdfa3a, pdfa3b, pdfa3u, pdfa4, pdfa4e, pdfa4f, "
                "pdfx4, pdfua1, pdfua2, pdfvt1, wtpdf1r, wtpdf1a, tagged")
BINDING_DICT = ("template_binding must be a dict like {'default_template_id':'tpl-default','by_page_template':"
                "{'Page1':'tpl-a'},'by_feature':{'i9':'tpl-b'},'feature_prefix':'vd.feature.'}")


# A real profile, for the archival profiles, which refuse data that is not one; colour space CMYK for the second.
SRGB = (pathlib.Path(__file__).resolve().parents[1] / "data" / "pdf_structure" / "srgb.icc").read_bytes()
CMYK = SRGB[:16] + b"CMYK" + SRGB[20:]

ICC_NEEDED = ("output_intent_icc: needed by output_intent_identifier, output_intent_info and output_intent_components "
              "(give an ICC profile's path or data URI)")


BADGE = str(pathlib.Path(__file__).resolve().parents[2] / "examples" / "data" / "badge.png")


def icc_uri(payload=b"icc-bytes"):
    return "data:application/vnd.iccprofile;base64," + base64.b64encode(payload).decode()


# Every message of the constructor, in the order of its steps.
CONSTRUCTOR_ERRORS = [
    # step 1: page size
    (dict(page_width=[1], page_height=1), LENGTH_TYPE.format("page_width")),
    (dict(page_width="1e3", page_height=1), 'page_width: invalid length "1e3"'),
    (dict(page_width="12pc"), 'page_width: invalid length "12pc"'),  # parsed before the height is missed
    (dict(page_width=1, page_height="1 2mm"), 'page_height: invalid length "1 2mm"'),
    (dict(page_width=14401, page_height=100),
     "page_width: 14401.000 pt exceeds the maximum of 14400 pt per side"),
    # a side no page can have is named as given, before any clamping
    (dict(page_width=float("nan"), page_height=100), PAGE_SIDE.format("page_width", "nan")),
    (dict(page_width=100, page_height=float("-inf")), PAGE_SIDE.format("page_height", "-inf")),
    (dict(page_width=-5), PAGE_SIDE.format("page_width", "-5")),
    (dict(page_width=0, page_height=100), PAGE_SIDE.format("page_width", "0")),
    (dict(page_width=1e-9, page_height=100), PAGE_SIDE.format("page_width", "1e-09")),
    (dict(page_width="0mm", page_height=100), PAGE_SIDE.format("page_width", "'0mm'")),
    (dict(page_width=100, page_height=2**31), PAGE_SIDE.format("page_height", "2147483648")),
    # step 2: margin
    (dict(margin=[1, 2]), MARGINS_TYPE.format("margin")),
    (dict(margin="abc"), 'margin: invalid length "abc"'),
    (dict(margin={"top": None}), LENGTH_TYPE.format("margin.top")),
    (dict(margin={"left": "--5"}), 'margin.left: invalid length "--5"'),
    # a negative margin would put the text past the sheet's edge: named as given
    (dict(margin=-10), NEGATIVE.format("margin", "-10")),
    (dict(margin=" -10pt"), NEGATIVE.format("margin", "' -10pt'")),
    (dict(margin={"top": 20, "left": -0.5}), NEGATIVE.format("margin.left", "-0.5")),
    # step 3: page_margins
    (dict(page_margins=[1]), PAGE_MARGINS_DICT),
    (dict(page_margins={1.5: 10}), PAGE_MARGINS_KEYS),
    (dict(page_margins={-1: 10}), "page_margins: page numbers start at 1, got -1"),
    (dict(page_margins={(1,): 10}), PAGE_MARGINS_KEYS),
    (dict(page_margins={" Next\t": 10}), "page_margins: a key must be an int page number or 'n'/'each', got \"next\""),
    (dict(page_margins={1: "x"}), 'page_margins[1]: invalid length "x"'),
    (dict(page_margins={"n": [1]}), MARGINS_TYPE.format("page_margins['n']")),
    (dict(page_margins={1: 10, 2: -40}), NEGATIVE.format("page_margins[2]", "-40")),
    (dict(page_margins={"n": {"bottom": "-1mm"}}), NEGATIVE.format("page_margins['n'].bottom", "'-1mm'")),
    # steps 5 and 6: version and profile
    (dict(pdf_version=1.7), "pdf_version: must be a string like '1.7' or '2.0'"),
    (dict(pdf_version=" 2.0.0"), 'pdf_version: " 2.0.0" is not a version (expected 1.7 or 2.0)'),
    (dict(pdf_profile=2), PROFILE_TYPE),
    (dict(pdf_profile="PDF/A-2B"), 'pdf_profile: "PDF/A-2B" is not a profile (expected one of: ' + PROFILE_LIST + ")"),
    # step 7: output intent
    (dict(output_intent_info="x"), ICC_NEEDED),
    (dict(output_intent_components=3), ICC_NEEDED),
    (dict(output_intent_icc="data:abc"), "output_intent_icc: the data URI has no payload (no comma)"),
    (dict(output_intent_icc="data:;base64,@@@@"),
     "output_intent_icc: the data URI's base64 payload is not valid base64"),
    (dict(output_intent_icc="data:text/plain,"), "output_intent_icc resolved to empty bytes"),
    (dict(output_intent_icc=icc_uri(), output_intent_components=2),
     "output_intent_components: must be one of 1, 3 or 4 (got 2)"),
    (dict(output_intent_icc=icc_uri(), output_intent_identifier=" \t "), "output_intent_identifier: cannot be empty"),
    # step 8: colour space
    (dict(color_space=" HSV "), "color_space: \" HSV \" is not a colour space (expected 'rgb' or 'cmyk')"),
    # step 10: running header (the text branch parses its positions even without a text)
    (dict(header_x="nope"), 'header_x: invalid length "nope"'),
    (dict(header_y_from_top=[1]), LENGTH_TYPE.format("header_y_from_top")),
    (dict(header_html_each="<b>h</b>", header_html_height="x"), 'header_html_height: invalid length "x"'),
    (dict(header_x=-5), NEGATIVE.format("header_x", "-5")),
    (dict(header_html_each="<b>h</b>", header_html_width="-1in"), NEGATIVE.format("header_html_width", "'-1in'")),
    # step 11: footer
    (dict(footer_x="1q"), 'footer_x: invalid length "1q"'),
    (dict(footer_y_from_bottom="."), 'footer_y_from_bottom: invalid length "."'),
    (dict(footer_y_from_bottom=-12), NEGATIVE.format("footer_y_from_bottom", "-12")),
    # step 12: semantics is checked without a watermark
    (dict(watermark_semantics="hidden"),
     "watermark_semantics: \"hidden\" is not a choice (expected 'visual', 'artifact' or 'ocg')"),
    # and so is the layer
    (dict(watermark_layer="top"), "watermark_layer: \"top\" is not a layer (expected 'background' or 'overlay')"),
    # step 13: watermark
    (dict(watermark=WatermarkSpec("svg", "x")),
     "watermark.kind: \"svg\" is not a kind (expected 'text', 'html' or 'image')"),
    (dict(watermark_text="x", watermark_color="redd"),
     "watermark_color: \"redd\" is not a colour " + COLOUR_FORMS),
    # step 14: page data
    (dict(paginated_context={"k": "avg"}),
     "paginated_context: the op \"avg\" of key \"k\" is not one of 'every', 'count', 'sum', 'sum:<scale>'"),
    # step 15: template binding
    (dict(template_binding=[]), BINDING_DICT),
    # step 16: layout strategy
    (dict(layout_strategy=" Fast"), "layout_strategy: \" Fast\" is not a strategy (expected 'eager' or 'lazy')"),
    # step 18: JIT mode
    (dict(jit_mode="  "), "jit_mode: \"  \" is not a mode (expected off, plan or replay)"),
    (dict(jit_mode=" PLAN AHEAD "), "jit_mode: \" PLAN AHEAD \" is not a mode (expected off, plan or replay)"),
    # step 23: the build; its messages too begin with the option, without the error kind's prefix
    (dict(layout_strategy="LAZY"), "layout_strategy=lazy requires accept_lazy_layout_cost(true)"),
    (dict(layout_strategy="lazy", accept_lazy_layout_cost=True, lazy_max_passes=1),
     "layout_strategy=lazy requires lazy_max_passes >= 2"),
    (dict(layout_strategy="lazy", accept_lazy_layout_cost=True, lazy_budget_ms=float("nan")),
     "layout_strategy=lazy requires lazy_budget_ms > 0"),
    (dict(pdf_profile=" PDFA-2B "),
     "output_intent_icc: pdf_profile=pdfa2b requires an output intent: give an ICC profile's path or data URI"),
    (dict(page_margins={2**64 - 1: 1}), "page_margins: page number 18446744073709551615 exceeds the maximum of 100000"),
]


@pytest.mark.parametrize("kwargs,message", CONSTRUCTOR_ERRORS)
def test_constructor_messages(kwargs, message):
    with pytest.raises(ValueError) as info:
        PdfEngine(**kwargs)
    assert str(info.value) == message


# The earliest step decides when several options are wrong.
@pytest.mark.parametrize("kwargs,message", [
    (dict(page_width="x", page_height=1, margin="y"), 'page_width: invalid length "x"'),
    (dict(pdf_version="9", pdf_profile="bogus"), 'pdf_version: "9" is not a version (expected 1.7 or 2.0)'),
    (dict(jit_mode="x", layout_strategy="y"), "layout_strategy: \"y\" is not a strategy (expected 'eager' or 'lazy')"),
    (dict(watermark_semantics="x", watermark_text="t", watermark_layer="y"),
     "watermark_semantics: \"x\" is not a choice (expected 'visual', 'artifact' or 'ocg')"),
    (dict(template_binding={"default_template_id": " ", "by_page_template": {1: "a"}}),
     "template_binding.default_template_id cannot be empty"),
])
def test_earliest_step_wins(kwargs, message):
    with pytest.raises(ValueError) as info:
        PdfEngine(**kwargs)
    assert str(info.value) == message


@pytest.mark.parametrize("kwargs", [
    {},
    dict(page_width=None, margin=None, template_binding=None, page_margins=None),
    dict(page_width="8.5in", page_height="11in", margin=dict(top="20mm"), page_margins={1: 10, " N ": "1in", "+2": 5}),
    dict(page_margins={}),
    # no margin, or one that rounds to no margin, is not negative
    dict(margin=0, page_margins={1: "-0pt", "n": {"left": -0.0001}}, header_x=0, footer_y_from_bottom="0mm"),
    dict(font_dirs=("/usr/share/fonts/truetype/dejavu",)),
    dict(pdf_version=" PDF2.0 ", pdf_profile=" PDF/UA-2 "),
    dict(pdf_profile=" A ", output_intent_icc=icc_uri(SRGB)),
    dict(pdf_profile="pdfua1", color_space="SRGB", document_lang=""),
    dict(output_intent_icc=icc_uri(CMYK), pdf_profile="pdfa2b", output_intent_components=4),
    dict(header_html_each="<b>h</b>", header_x="not parsed"),
    dict(header_first="x", header_color="red", header_font_size=9),
    dict(watermark=WatermarkSpec("text", "S", layer="background"), watermark_layer="overlay"),
    dict(watermark_html="<b>W</b>", watermark_opacity=1, watermark_rotation=725, watermark_layer=" Back "),
    dict(paginated_context={}, jit_mode=" PLAN_ONLY ", layout_strategy="eager"),
    dict(paginated_context={"a": "SUM:3", "b": "every"}),
    dict(template_binding={"by_feature": {"b": "t1", "a": "t2"}, "feature_prefix": "x."}),
    dict(layout_strategy="lazy", accept_lazy_layout_cost=True, lazy_max_passes=2, lazy_budget_ms=1),
])
def test_constructor_accepts(kwargs):
    assert isinstance(PdfEngine(**kwargs), PdfEngine)


def test_icc_file_path_and_capital_data_scheme(tmp_path):
    icc = tmp_path / "p.icc"
    icc.write_bytes(SRGB)
    PdfEngine(output_intent_icc=str(icc), pdf_profile="pdfa4")
    (tmp_path / "empty.icc").write_bytes(b"")
    with pytest.raises(ValueError, match="^output_intent_icc resolved to empty bytes$"):
        PdfEngine(output_intent_icc=str(tmp_path / "empty.icc"), output_intent_components=7)
    # Not the data: scheme in lower case: read as a path.
    with pytest.raises(ValueError, match=r'^output_intent_icc: cannot read "DATA:x,y": No such file'):
        PdfEngine(output_intent_icc="DATA:x,y")


def test_logs_are_created_at_build(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    PdfEngine(debug_out="ignored.log")  # debug off: no log
    PdfEngine(perf_out="perf.log")       # perf_out alone turns perf logging on
    PdfEngine(debug=True)
    names = {p.name for p in tmp_path.iterdir()}
    assert {"perf.log", "vellumdex_jit.log"} <= names and "ignored.log" not in names
    missing = tmp_path / "missing"
    for option in ("debug_out", "perf_out"):
        with pytest.raises(ValueError, match=f'^{option}: cannot create "{missing}/x.log": No such file or directory'):
            PdfEngine(debug=True, **{option: str(missing / "x.log")})


@pytest.mark.parametrize("kwargs,error", [
    (dict(reuse_xobjects=None), TypeError),
    (dict(debug=1), TypeError),
    (dict(watermark_layer=None), TypeError),
    (dict(watermark_opacity=None), TypeError),
    (dict(lazy_max_passes=None), TypeError),
    (dict(lazy_max_passes=4.0), TypeError),
    (dict(output_intent_components=3.0), TypeError),
    (dict(font_dirs="fonts"), TypeError),
    (dict(font_files=[b"x.ttf"]), TypeError),
    (dict(document_title=b"t"), TypeError),
    (dict(paginated_context={"k": 1}), TypeError),
    (dict(paginated_context=[("k", "sum")]), TypeError),
    (dict(watermark="text"), TypeError),
    (dict(lazy_max_passes=-1), OverflowError),
    (dict(lazy_max_passes=2**64), OverflowError),
    (dict(output_intent_components=256), OverflowError),
    (dict(output_intent_components=-1), OverflowError),
    # A type error is found before any object argument is looked at.
    (dict(debug=None, page_width=[]), TypeError),
])
def test_argument_kinds(kwargs, error):
    with pytest.raises(error) as info:
        PdfEngine(**kwargs)
    assert next(iter(kwargs)) in str(info.value)


def test_binding_by_position_and_keyword():
    PdfEngine("8.5in", "11in", 36)
    with pytest.raises(TypeError):
        PdfEngine(*([None] * 67))
    with pytest.raises(TypeError):
        PdfEngine(None, page_width=1)
    with pytest.raises(TypeError):
        PdfEngine(colour_space="rgb")


def test_template_binding_messages():
    cases = [
        ({"by_feature": []}, "template_binding.by_feature must be a dict[str, str]"),
        ({"default_template_id": None}, "template_binding.default_template_id must be a string"),
        ({"default_template_id": "   "}, "template_binding.default_template_id cannot be empty"),
        ({"feature_prefix": 1}, "template_binding.feature_prefix must be a string"),
        ({"feature_prefix": ""}, "template_binding.feature_prefix cannot be empty"),
        ({"by_page_template": "P"}, "template_binding.by_page_template must be a dict[str, str]"),
        ({"by_page_template": {1: "a"}}, "template_binding.by_page_template keys must be strings"),
        ({"by_page_template": {"P": 2}}, "template_binding.by_page_template values must be strings"),
        ({"by_page_template": {"P": " "}}, "template_binding.by_page_template entries cannot be empty"),
        ({"by_feature": {2: 2}}, "template_binding.by_feature keys must be strings"),
        ({"by_feature": {"f": None}}, "template_binding.by_feature values must be strings"),
        ({"by_feature": {"\u3000": "t"}}, "template_binding.by_feature entries cannot be empty"),
    ]
    for binding, message in cases:
        with pytest.raises(ValueError) as info:
            PdfEngine(template_binding=binding)
        assert str(info.value) == message, binding
    PdfEngine(template_binding={"default_template_id": " tpl ", "extra": 1})


def test_watermark_spec_conversion_messages():
    cases = [
        (WatermarkSpec("text", "x", layer="middle", color="red"),
         "watermark.layer: \"middle\" is not a layer (expected 'background' or 'overlay')"),
        (WatermarkSpec(" Video ", "x"),
         "watermark.kind: \" Video \" is not a kind (expected 'text', 'html' or 'image')"),
        (WatermarkSpec("text", "x", semantics="loud", color="red"),
         "watermark.semantics: \"loud\" is not a choice (expected 'visual', 'artifact' or 'ocg')"),
        (WatermarkSpec("text", "x", color="#f0"),
         "watermark.color: \"#f0\" is not a colour " + COLOUR_FORMS),
    ]
    for spec, message in cases:
        with pytest.raises(ValueError) as info:
            PdfEngine(watermark=spec)
        assert str(info.value) == message
    for spec in [WatermarkSpec(" IMG ", BADGE, layer="bg", semantics="OCG", opacity=0, rotation_deg=450,
                               font_name="Nope", font_size=float("inf"), color=" #FF8000 "),
                 WatermarkSpec("Image", BADGE, opacity=1.0, font_size=0, color=None, semantics=None)]:
        PdfEngine(watermark=spec)


def test_watermark_spec_constructor_kinds():
    for kwargs in [dict(opacity=None), dict(layer=None), dict(rotation_deg="1"), dict(font_size="9")]:
        with pytest.raises(TypeError):
            WatermarkSpec("text", "x", **kwargs)
    with pytest.raises(TypeError):
        WatermarkSpec("text")
    with pytest.raises(TypeError):
        WatermarkSpec(kind=b"text", value="x")


def test_module_members_and_signatures():
    # Members registered so far appear in the module's registration order: classes, then functions.
    order = ["PdfEngine", "AssetKind", "Asset", "AssetBundle", "WatermarkSpec", "inspect_pdf", "build_features",
             "inspect_template_catalog", "vendored_asset", "fetch_asset", "concat_css", "audit_contract_metadata",
             "audit_contract_registry", "audit_contract_wcag20aa_coverage", "audit_contract_section508_html_coverage",
             "audit_contrast_render_png", "audit_sparse_page_visual_pair", "extract_pdf_page_texts",
             "export_pdf_reading_order_trace", "export_pdf_structure_trace", "verify_pdf_ua_seed",
             "finalize_stamp_pdf", "finalize_compose_pdf"]
    public = [n for n in vars(_vellumdex) if not n.startswith("_")]
    assert public == [n for n in order if n in public]
    assert {"PdfEngine", "WatermarkSpec", "inspect_pdf", "finalize_compose_pdf"} <= set(public)
    assert _vellumdex.__doc__.strip()
    sig = str(inspect.signature(PdfEngine))
    assert sig.startswith("(page_width=None, page_height=None, margin=None, page_margins=None, font_dirs=None")
    assert "watermark_layer='overlay', watermark_semantics='artifact', watermark_opacity=0.15" in sig
    assert sig.endswith("jit_mode=None, debug=False, debug_out=None, perf=False, perf_out=None)")
    assert len(inspect.signature(PdfEngine).parameters) == 66
    assert str(inspect.signature(WatermarkSpec)) == (
        "(kind, value, layer='overlay', semantics=None, opacity=0.15, rotation_deg=0.0, font_name=None, "
        "font_size=None, color=None)")
    assert 'watermark_layer="overlay", watermark_semantics="artifact"' in PdfEngine.__text_signature__
    assert WatermarkSpec.__text_signature__.startswith('(kind, value, layer="overlay", semantics=None')
    assert PdfEngine.render_pdf.__text_signature__ == "($self, html, css, deterministic_hash=None)"
    assert PdfEngine.render_pdf_to_file.__text_signature__ == "($self, html, css, path, deterministic_hash=None)"
    import importlib
    assert importlib.import_module("_vellumdex") is _vellumdex


def test_classes_are_closed():
    engine = PdfEngine()
    with pytest.raises(AttributeError):
        engine.anything = 1
    with pytest.raises(TypeError):
        class Sub(PdfEngine):
            pass
    spec = WatermarkSpec("text", "x")
    assert spec == spec and spec != WatermarkSpec("text", "x")
