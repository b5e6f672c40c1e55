"""The mistakes a new user makes with the options and the page setup: each refused with a message that begins with
the option it names, before any file is made (the debug log, the output file), and the help that says what the
engine does."""
import base64
import io
import pathlib

import pikepdf
import pytest
from PIL import Image

import _vellumdex
from _vellumdex import PdfEngine, WatermarkSpec

SRGB = (pathlib.Path(__file__).resolve().parents[1] / "data" / "pdf_structure" / "srgb.icc").read_bytes()
CONFIG = "invalid configuration: "
DEJAVU = "/usr/share/fonts/truetype/dejavu"
DEJAVU_CSS = "body { font-family: 'DejaVu Sans' }"
LANG_TAG = ' is not a BCP 47 language tag (such as "en" or "en-US")'
LENGTH_KIND = ": must be a number (points) or a length text like '8.5in' or '210mm'"


def icc(device_class=b"mntr", color_space=b"RGB "):
    """The test sRGB profile with its header's device class and colour space replaced."""
    data = bytearray(SRGB)
    data[12:16], data[16:20] = device_class, color_space
    return "data:application/vnd.iccprofile;base64," + base64.b64encode(bytes(data)).decode()


PRINTER_CMYK = icc(b"prtr", b"CMYK")
NO_ROOM = ": top 1417.323, right 1417.323, bottom 1417.323, left 1417.323 pt leave no room on a page of {}"

# (options, message): each refused when the engine is built.
CONSTRUCTOR_MISTAKES = [
    # one side of the page alone
    (dict(page_width="300pt"), "page_width: given without page_height (give both sides of the page, or neither)"),
    (dict(page_height=500), "page_height: given without page_width (give both sides of the page, or neither)"),
    # lengths and margins name the option, and a side of a margin dict names the side
    (dict(page_width="A4", page_height="297mm"), 'page_width: invalid length "A4"'),
    (dict(page_width=100, page_height="11 in."), 'page_height: invalid length "11 in."'),
    (dict(margin={"top": "2xm"}), 'margin.top: invalid length "2xm"'),
    (dict(margin="2xm"), 'margin: invalid length "2xm"'),
    (dict(margin={"left": None}), "margin.left" + LENGTH_KIND),
    (dict(page_margins={2: {"bottom": "1q"}}), 'page_margins[2].bottom: invalid length "1q"'),
    (dict(header_y_from_top=[1]), "header_y_from_top" + LENGTH_KIND),
    (dict(footer_x="1q"), 'footer_x: invalid length "1q"'),
    (dict(margin={"botom": 10}), 'margin: unknown side "botom" (expected top, right, bottom, left)'),
    (dict(margin={"Top": 10, "bottom": 5}), 'margin: unknown side "Top" (expected top, right, bottom, left)'),
    (dict(page_margins={"n": {1: 10}}), "page_margins['n']: unknown side 1 (expected top, right, bottom, left)"),
    (dict(page_width=-5, page_height=10), "page_width: must be a length above 0 and at most 14400 pt, got -5"),
    # font sizes that would draw mirrored or nothing
    (dict(header_font_size=-3), "header_font_size: must be a size above 0 pt, got -3"),
    (dict(footer_each="x", footer_font_size=0), "footer_font_size: must be a size above 0 pt, got 0"),
    (dict(watermark_text="W", watermark_font_size=float("nan")),
     "watermark_font_size: must be a size above 0 pt, got nan"),
    (dict(watermark=WatermarkSpec("text", "W", font_size=-3)),
     "watermark.font_size: must be a size above 0 pt, got -3.0"),
    # a font folder that is not there
    (dict(font_dirs=["/no/such/folder"]), 'font_dirs: no such folder "/no/such/folder"'),
    (dict(font_dirs=[str(pathlib.Path(__file__))]), f'font_dirs: "{pathlib.Path(__file__)}" is not a folder'),
    # the document language is a language tag under every profile
    (dict(document_lang="en US", pdf_profile="pdfua1"), 'document_lang: "en US"' + LANG_TAG),
    (dict(document_lang="en_US"), 'document_lang: "en_US"' + LANG_TAG),
    (dict(document_lang="en)/x(", pdf_profile="tagged"), 'document_lang: "en)/x("' + LANG_TAG),
    # a version the profile is not written in
    (dict(pdf_version="2.0", pdf_profile="pdfa2b", output_intent_icc=icc()),
     "pdf_version: pdf_profile=pdfa2b is written as PDF 1.7, got 2.0"),
    (dict(pdf_version="2", pdf_profile="pdfa1b", output_intent_icc=icc()),
     "pdf_version: pdf_profile=pdfa1b is written as PDF 1.7, got 2.0"),
    (dict(pdf_version="2.0", pdf_profile="pdfua1"),
     "pdf_version: pdf_profile=pdfua1 is written as PDF 1.7, got 2.0"),
    (dict(pdf_version="1.7", pdf_profile="pdfa4", output_intent_icc=icc()),
     "pdf_version: pdf_profile=pdfa4 is written as PDF 2.0, got 1.7"),
    (dict(pdf_version="1.7", pdf_profile="pdfua2"),
     "pdf_version: pdf_profile=pdfua2 is written as PDF 2.0, got 1.7"),
    (dict(pdf_version="pdf17", pdf_profile="wtpdf1r"),
     "pdf_version: pdf_profile=wtpdf1r is written as PDF 2.0, got 1.7"),
    (dict(pdf_version="2.0", pdf_profile="pdfx4", output_intent_icc=PRINTER_CMYK),
     "pdf_version: pdf_profile=pdfx4 is written as PDF 1.6, got 2.0"),
    # page sides PDF/A-2 and 3 do not take
    (dict(page_width=2, page_height=100, pdf_profile="pdfa2b", output_intent_icc=icc()),
     "page_width, page_height: page size 2.000 x 100.000 pt is below the minimum of 3 pt per side of "
     "pdf_profile=pdfa2b"),
    (dict(page_width=100, page_height="1mm", pdf_profile="pdfa3u", output_intent_icc=icc()),
     "page_width, page_height: page size 100.000 x 2.835 pt is below the minimum of 3 pt per side of "
     "pdf_profile=pdfa3u"),
    (dict(page_width=2.999, page_height=3, pdf_profile="pdfa1b", output_intent_icc=icc()),  # PDF 1.4's limit too
     "page_width, page_height: page size 2.999 x 3.000 pt is below the minimum of 3 pt per side of pdf_profile=pdfa1b"),
    # margins that leave no room on a page the options fix
    (dict(page_width="210mm", page_height="297mm", margin="500mm"), "margin" + NO_ROOM.format("595.276 x 841.890 pt")),
    (dict(page_width=100, page_height=100, margin=10, page_margins={2: {"left": 60, "right": 40}}),
     "page_margins of page 2: top 0.000, right 40.000, bottom 0.000, left 60.000 pt leave no room on a page of "
     "100.000 x 100.000 pt"),
    # output intents: the profile's class under PDF/X, its colour space against the component count
    (dict(pdf_profile="pdfx4", output_intent_icc=icc()),
     "output_intent_icc: pdf_profile=pdfx4 needs an output-device ICC profile (class 'prtr'), got class 'mntr'"),
    (dict(pdf_profile="pdfvt1", output_intent_icc="data:x,not an icc profile"),
     "output_intent_icc: pdf_profile=pdfvt1 needs an output-device ICC profile (class 'prtr'), but the data is "
     "not an ICC profile"),
    (dict(output_intent_icc=icc(), output_intent_components=4, pdf_profile="pdfa2b"),
     "output_intent_components: 4 does not match the ICC profile, whose colour space RGB has 3 components"),
    (dict(output_intent_icc=PRINTER_CMYK, output_intent_components=3, pdf_profile="pdfx4"),
     "output_intent_components: 3 does not match the ICC profile, whose colour space CMYK has 4 components"),
]


@pytest.mark.parametrize("options,message", CONSTRUCTOR_MISTAKES)
def test_constructor_refuses_by_name_before_any_file(tmp_path, options, message):
    log = tmp_path / "debug.jsonl"
    with pytest.raises(ValueError) as info:
        PdfEngine(debug=True, debug_out=str(log), **options)
    assert str(info.value) == message
    assert not log.exists()


def test_a_document_language_set_later_is_checked_too():
    engine = PdfEngine(document_lang="en")
    with pytest.raises(ValueError, match=r'^document_lang: "en\\0" is not'):
        engine.document_lang = "en\0"
    assert engine.document_lang == "en"


@pytest.mark.parametrize("options", [
    dict(document_lang=""),  # an unknown language, as PDF and HTML allow
    dict(document_lang=" de "),  # white space around a tag is kept as given and left out of the file
    dict(document_lang="zh-Hant-TW", pdf_profile="pdfua1"),
    dict(document_lang="x-klingon", pdf_profile="wtpdf1a"),
    dict(pdf_version="2.0", pdf_profile="pdfua2"),
    dict(pdf_version="1.7", pdf_profile="pdfa2b", output_intent_icc=icc()),
    dict(pdf_version="2.0", pdf_profile="tagged"),
    dict(pdf_profile="pdfx4", output_intent_icc=PRINTER_CMYK),  # the count comes from the profile: 4
    dict(pdf_profile="pdfx4", output_intent_icc=PRINTER_CMYK, output_intent_components=4),
    dict(output_intent_icc="data:x,opaque bytes", output_intent_components=4),  # no header to compare with
    dict(page_width=3, page_height=3, pdf_profile="pdfa2b", output_intent_icc=icc(), margin=0),
    dict(page_width=2, page_height=2, margin=0, pdf_profile="pdfua1"),  # the minimum is PDF/A's
    dict(page_width=2, page_height=2, margin=0, pdf_profile="pdfa4", output_intent_icc=icc()),  # PDF 2.0 has none
    dict(margin="500mm", page_width="1200mm", page_height="1200mm"),  # wide margins on a page that has room
])
def test_sound_options_pass(options):
    assert isinstance(PdfEngine(**options), PdfEngine)


def page_boxes(pdf):
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        return [[round(float(v), 2) for v in p.mediabox] for p in doc.pages]


def test_an_invalid_page_size_is_dropped():
    # A zero or negative side makes the declaration invalid: the page stays A4, as if it were not written.
    for size in ("0 0", "0 100pt", "100pt -5pt"):
        pdf = PdfEngine().render_pdf("<p>x</p>", f"@page {{ size: {size} }}")
        assert page_boxes(pdf) == [[0, 0, 595.28, 841.89]], size
    pdf = PdfEngine().render_pdf("<p>x</p>", "@page { size: 0 0; size: 200pt 300pt }")
    assert page_boxes(pdf) == [[0, 0, 200, 300]]


TITLED = "<html{}><head><title>T</title></head><body><p>x</p></body></html>"

# (options, html, css, message): each refused by a render, before its output file is made.
RENDER_MISTAKES = [
    (dict(), "<p>x</p>", "@page { margin: 500mm }", CONFIG + "margins" + NO_ROOM.format("595.280 x 841.890 pt")),
    (dict(), "<p>x</p>", "@page { size: 100pt 100pt; margin: 10pt 60pt }",
     CONFIG + "margins: top 10.000, right 60.000, bottom 10.000, left 60.000 pt leave no room on a page of "
     "100.000 x 100.000 pt"),
    (dict(pdf_profile="pdfa2b", output_intent_icc=icc()), "<p>x</p>", "@page { size: 2pt 2pt; margin: 0 }",
     CONFIG + "page size 2.000 x 2.000 pt is below the minimum of 3 pt per side of pdf_profile=pdfa2b"),
    (dict(pdf_profile="wtpdf1a"), "<p>x</p>", "",
     CONFIG + "pdf_profile=wtpdf1a requires document_title: set the option or give the document a <title>"),
    (dict(pdf_profile="wtpdf1r", document_title="T"), "<p>x</p>", "",
     CONFIG + "pdf_profile=wtpdf1r requires document_lang: set the option or give the document a lang attribute on "
     "<html>"),
    (dict(pdf_profile="pdfua1"), TITLED.format(' lang="en)/x("'), "",
     CONFIG + 'lang attribute on <html>: "en)/x("' + LANG_TAG),
    (dict(pdf_profile="pdfa2a", output_intent_icc=icc()), TITLED.format(' lang="en US"'), "",
     CONFIG + 'lang attribute on <html>: "en US"' + LANG_TAG),
    # the parser reads a NUL in an attribute as U+FFFD
    (dict(pdf_profile="tagged"), TITLED.format(' lang="en\0"'), "", CONFIG + 'lang attribute on <html>: "en\ufffd"' + LANG_TAG),
]


@pytest.mark.parametrize("options,html,css,message", RENDER_MISTAKES)
def test_render_refuses_by_name_before_the_file(tmp_path, options, html, css, message):
    out = tmp_path / "out.pdf"
    with pytest.raises(ValueError) as info:
        PdfEngine(**options).render_pdf_to_file(html, css, str(out))
    assert str(info.value) == message
    assert not out.exists()


def test_document_language_accepted_where_it_is_taken():
    # A lang the option replaces is not read; under a profile that does not take it, it is not written either.
    fonts = dict(font_dirs=[DEJAVU])
    assert PdfEngine(pdf_profile="pdfua1", document_lang="en", **fonts).render_pdf(TITLED.format(' lang="en US"'), DEJAVU_CSS)
    assert PdfEngine().render_pdf(TITLED.format(' lang="en US"'), "")
    pdf = PdfEngine(pdf_profile="wtpdf1a", **fonts).render_pdf(TITLED.format(' lang="de-CH"'), DEJAVU_CSS)
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        assert str(doc.Root.Lang) == "de-CH"
    pdf = PdfEngine(document_lang=" de ").render_pdf("<p>x</p>", "")
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        assert str(doc.Root.Lang) == "de"


def test_watermark_turns_clockwise_as_help_says():
    # A long bar of text turned by 45 degrees clockwise on a y-down page runs from the top left to the bottom right.
    engine = PdfEngine(page_width=200, page_height=200, margin=0,
                       watermark=WatermarkSpec("text", "MMMMMMMMMMMM", opacity=1.0, rotation_deg=45,
                                               font_size=20, color="#000000"))
    png = engine.render_image_pages("<p></p>", "", 72)[0]
    img = Image.open(io.BytesIO(png)).convert("L")
    ink = lambda box: sum(img.crop(box).histogram()[:128])  # noqa: E731
    assert ink((20, 20, 80, 80)) > 10 * max(1, ink((120, 20, 180, 80)))
    for doc in (PdfEngine.__doc__, WatermarkSpec.__doc__):
        assert "clockwise on the page as CSS rotate()" in doc and "counter-clockwise" not in doc


def test_compose_help_states_the_default_annotation_mode():
    assert '"link_only" (default, also when None)' in _vellumdex.finalize_compose_pdf.__doc__
