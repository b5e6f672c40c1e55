"""What the engine says of options a new user gets wrong: a running element's font that no registered font and no
standard PDF font answers to (one line on standard error when the engine is made, naming the registered families
nearest it; the text drawn and written in Helvetica, as the line says), page_margins keys below 1 or past the largest
page (refused, as help() and the README say page numbers start at 1), and watermark options given beside a
WatermarkSpec (refused, naming the WatermarkSpec field)."""
import io
import re
import subprocess

import pikepdf
import pytest

import _vellumdex
from _vellumdex import PdfEngine, WatermarkSpec

DEJAVU = "/usr/share/fonts/truetype/dejavu"
LINE = re.compile(r"^\[vellumdex\]\[fonts\] (?:header|footer|watermark)_font_name: .*$", re.M)

# case: (options, the lines' patterns in order)
FONT_CASES = {
    "unknown header font": (
        dict(font_dirs=[DEJAVU], header_first="H", header_font_name="Nope Sans"),
        [r'^\[vellumdex\]\[fonts\] header_font_name: "Nope Sans" is neither a registered font nor a standard PDF '
         r'font, so the header is drawn in Helvetica; the registered families nearest it are "DejaVu Sans", '
         r'"DejaVu Sans [^"]+", "DejaVu Sans [^"]+" and \d+ more: set header_font_name to one, or register the font '
         r"through font_dirs, font_files or a font asset$"]),
    "unknown footer and watermark fonts": (
        dict(font_dirs=[DEJAVU], footer_each="F {page}", footer_font_name="Liberation Serif",
             watermark=WatermarkSpec("text", "DRAFT", font_name="Gone")),
        [r'footer_font_name: "Liberation Serif" is neither .* so the footer is drawn in Helvetica; the registered '
         r'families nearest it are "DejaVu Serif", ',
         r'watermark_font_name: "Gone" is neither .* so the watermark is drawn in Helvetica; ']),
    "no font registered": (
        dict(header_each="H", header_font_name="DejaVu Sans"),
        [r'header_font_name: "DejaVu Sans" is neither .*; no font is registered: register one through font_dirs, '
         r"font_files or a font asset and set header_font_name to its family$"]),
    "a registered family": (dict(font_dirs=[DEJAVU], header_first="H", header_font_name="DejaVu Sans"), []),
    "a registered face by its full name": (
        dict(font_dirs=[DEJAVU], header_first="H", header_font_name="DejaVu Sans Bold"), []),
    "standard fonts and their usual names": (
        dict(header_first="H", header_font_name="Times", footer_each="F", footer_font_name="Courier New",
             watermark=WatermarkSpec("text", "D", font_name="Helvetica-Bold")), []),
    "the default": (dict(header_first="H", footer_each="F", watermark=WatermarkSpec("text", "D")), []),
    "an unknown font no element draws with": (dict(font_dirs=[DEJAVU], header_font_name="Nope Sans"), []),
}


@pytest.mark.parametrize("name", FONT_CASES)
def test_running_element_font_not_held_is_said_once(name, capfd):
    options, patterns = FONT_CASES[name]
    engine = PdfEngine(**options)
    made = LINE.findall(capfd.readouterr().err)
    assert len(made) == len(patterns), made
    for line, pattern in zip(made, patterns):
        assert re.search(pattern, line), line
    # Said when the engine is made, not again per render; the text is still set.
    pdf = engine.render_pdf("<p>x</p>", "")
    assert LINE.findall(capfd.readouterr().err) == []
    text = subprocess.run(["pdftotext", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()
    assert "x" in text.split()


def base_fonts(pdf):
    """Every /BaseFont the file uses."""
    names = set()
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        for obj in doc.objects:
            if isinstance(obj, pikepdf.Dictionary) and obj.get("/Type") == "/Font" and "/BaseFont" in obj:
                names.add(str(obj.BaseFont))
    return names


# case: the options that set a running element in a font nobody holds
HELVETICA_CASES = {
    "header": dict(header_first="Header", header_each="Header", header_font_name="Nope Sans"),
    "footer": dict(footer_each="Footer {page}", footer_font_name="Nope Sans"),
    "watermark option": dict(watermark_text="DRAFT", watermark_font_name="Nope Sans"),
    "watermark spec": dict(watermark=WatermarkSpec("text", "DRAFT", font_name="Nope Sans")),
    "a CSS generic family": dict(header_first="Header", header_font_name="sans-serif"),
    "a name of 10 MB": dict(header_first="Header", header_font_name="N" * 10_000_000),
}


@pytest.mark.parametrize("name", HELVETICA_CASES)
def test_running_element_in_an_unknown_font_is_drawn_and_written_in_helvetica(name, capfd):
    options = HELVETICA_CASES[name]
    engine = PdfEngine(font_dirs=[DEJAVU], **options)
    err = capfd.readouterr().err
    # The line quotes a long name bounded, never whole.
    assert "is drawn in Helvetica" in err and len(err) < 2000
    pdf = engine.render_pdf("<p>body</p>", "p{font-family:'DejaVu Sans'}")
    assert {f for f in base_fonts(pdf) if "DejaVu" not in f} == {"/Helvetica"}
    text = subprocess.run(["pdftotext", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()
    assert "body" in text and ("DRAFT" in text or "Header" in text or "Footer 1" in text)


# option: (the running element's options, the standard font it is written in)
STANDARD_ALIASES = {
    "header arial": (dict(header_first="Head", header_font_name="arial"), "/Helvetica"),
    "header times new roman": (dict(header_first="Head", header_font_name="times new roman"), "/Times-Roman"),
    "footer courier new": (dict(footer_first="Foot", footer_font_name="courier new"), "/Courier"),
    "watermark helvetica": (dict(watermark_text="DRAFT", watermark_font_name="helvetica"), "/Helvetica"),
}


@pytest.mark.parametrize("name", STANDARD_ALIASES)
def test_running_element_in_a_standard_font_alias_is_written_under_its_standard_name(name):
    options, written = STANDARD_ALIASES[name]
    pdf = PdfEngine(font_dirs=[DEJAVU], **options).render_pdf("<p>body</p>", "p{font-family:'DejaVu Sans'}")
    assert {f for f in base_fonts(pdf) if "DejaVu" not in f} == {written}


def test_glyph_line_of_a_long_running_font_name_quotes_it_bounded(capfd):
    engine = PdfEngine(font_dirs=[DEJAVU], header_first="Head \u0915\u093f", header_font_name="N" * 1_000_000)
    engine.render_pdf("<p>body</p>", "p{font-family:'DejaVu Sans'}")
    err = capfd.readouterr().err
    assert "(1000000 characters)" in err and len(err) < 4000


def test_unknown_header_font_under_an_embedding_profile_is_refused_as_helvetica():
    engine = PdfEngine(font_dirs=[DEJAVU], header_first="Head", header_font_name="Nope Sans", pdf_profile="pdfua1",
                       document_lang="en", document_title="T")
    with pytest.raises(ValueError) as refused:
        engine.render_pdf("<p>body</p>", "p{font-family:'DejaVu Sans'}")
    assert "the header is drawn in 'Helvetica', which is not embeddable: set header_font_name to" in str(refused.value)


# key: the message (or None where the key is taken)
MARGIN_KEYS = {
    0: "page_margins: page numbers start at 1, got 0",
    -1: "page_margins: page numbers start at 1, got -1",
    -(2 ** 70): f"page_margins: page numbers start at 1, got {-(2 ** 70)}",
    False: "page_margins: page numbers start at 1, got 0",
    "0": 'page_margins: page numbers start at 1, got "0"',
    "+0": 'page_margins: page numbers start at 1, got "+0"',
    "-3": 'page_margins: page numbers start at 1, got "-3"',
    1: None,
    True: None,
    "2": None,
    "n": None,
    100000: None,
    # Past the largest page: the same message however large, as an int or in digits.
    100001: "page_margins: page number 100001 exceeds the maximum of 100000",
    2 ** 64: "page_margins: page number 18446744073709551616 exceeds the maximum of 100000",
    2 ** 70: "page_margins: page number 1180591620717411303424 exceeds the maximum of 100000",
    10 ** 400: "page_margins: page number 100000000000000000000000... (401 digits) exceeds the maximum of 100000",
    10 ** 5000: "page_margins: page number of about 5001 digits exceeds the maximum of 100000",
    -(10 ** 5000): "page_margins: page numbers start at 1, got a negative number of about 5001 digits",
    "12345678901234567890123": "page_margins: page number 12345678901234567890123 exceeds the maximum of 100000",
    "+000100001": "page_margins: page number 100001 exceeds the maximum of 100000",
}


def key_id(key):
    return repr(key) if not isinstance(key, int) or key.bit_length() < 512 else f"int of {key.bit_length()} bits"


@pytest.mark.parametrize("key", MARGIN_KEYS, ids=[key_id(k) for k in MARGIN_KEYS])
def test_page_margins_numbers_start_at_one(key, tmp_path):
    message = MARGIN_KEYS[key]
    if message is None:
        PdfEngine(page_margins={key: 10})
        return
    with pytest.raises(ValueError) as refused:
        PdfEngine(page_margins={key: 10, 1: 20})
    assert str(refused.value) == message


def test_help_says_page_numbers_start_at_one():
    doc = _vellumdex.PdfEngine.__doc__ or ""
    doc += _vellumdex.PdfEngine.__init__.__doc__ or ""
    assert "numbers from 1" in doc and "0 or below, or past 100000, is a ValueError" in doc


# option given beside a WatermarkSpec: (its value, the WatermarkSpec field the message names)
BESIDE_SPEC = {
    "watermark_font_name": ("DejaVu Sans", "font_name"),
    "watermark_font_size": (30, "font_size"),
    "watermark_color": ("#ff0000", "color"),
    "watermark_opacity": (0.5, "opacity"),
    "watermark_rotation": (45.0, "rotation_deg"),
    "watermark_text": ("X", "kind='text' and value"),
    "watermark_layer": ("background", "layer"),
    "watermark_semantics": ("visual", "semantics"),
}


@pytest.mark.parametrize("option", BESIDE_SPEC)
def test_watermark_options_beside_a_spec_are_refused(option):
    value, field = BESIDE_SPEC[option]
    with pytest.raises(ValueError) as refused:
        PdfEngine(watermark=WatermarkSpec("text", "DRAFT"), **{option: value})
    assert str(refused.value) == (f"{option}: cannot be given beside watermark, a WatermarkSpec that sets the whole "
                                  f"watermark: give it as the WatermarkSpec's {field} instead")


@pytest.mark.parametrize("option", ["watermark_opacity", "watermark_rotation"])
def test_watermark_numbers_that_are_not_numbers_are_refused_beside_a_spec_too(option):
    with pytest.raises(ValueError) as refused:
        PdfEngine(watermark=WatermarkSpec("text", "DRAFT"), **{option: float("nan")})
    assert str(refused.value).startswith(option + ": must be")


def test_watermark_spec_with_engine_defaults_beside_it_is_taken():
    pdf = PdfEngine(watermark=WatermarkSpec("text", "DRAFT"), watermark_opacity=0.15,
                    watermark_layer="overlay").render_pdf("<p>x</p>", "")
    assert b"DRAFT" in subprocess.run(["pdftotext", "-", "-"], input=pdf, capture_output=True).stdout
