"""What the engine says of two options a new user gets wrong: a running element's font that no registered font and
no standard PDF font answers to (one line on standard error when the engine is made, naming the registered families
nearest it; the text still set, in Helvetica), and page_margins keys below 1 (refused, as help() and the README say
page numbers start at 1)."""
import re
import subprocess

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


def test_header_in_an_unknown_font_is_set_in_helvetica(capfd):
    pdf = PdfEngine(font_dirs=[DEJAVU], header_first="Header", header_font_name="Nope Sans").render_pdf("<p>x</p>", "")
    fonts = subprocess.run(["pdffonts", "-"], input=pdf, capture_output=True, check=True).stdout.decode()
    assert "Helvetica" in fonts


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
}


@pytest.mark.parametrize("key", MARGIN_KEYS, ids=[repr(k) for k in MARGIN_KEYS])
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
    assert "numbers from 1" in doc and "0 or below is a ValueError" in doc
