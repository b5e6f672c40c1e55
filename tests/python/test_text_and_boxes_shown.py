"""Text a reader can see and find: a character that no font of its chain has is drawn as the font's question mark
(the standard fonts' "?" as before), keeps its real character in the text layer (copying and searching find it)
and is named once per render on standard error; the starter sheet leaves headings in the document's font. Text is
read back with pdftotext, fonts with pdffonts, ink with pdftoppm and the engine's PNG pages, and tagged output is
checked with both PDF/UA validators."""
import io
import re
import subprocess
from pathlib import Path

import page
import pdfua
import pytest
from PIL import Image

from _vellumdex import PdfEngine

DEJAVU = "/usr/share/fonts/truetype/dejavu"
LIBERATION = "/usr/share/fonts/truetype/liberation"
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-size:12pt} p{margin:0}"
LIBERATION_SANS = "body{font-family:'Liberation Sans'}"
STARTER = (Path(__file__).resolve().parents[2] / "examples" / "starter.css").read_text(encoding="utf-8")
FONT_LINE = re.compile(r"^\[vellumdex\]\[fonts\] doc 0: (\d+) characters? \((\d+) distinct: .*\) (?:is|are) missing "
                       r"from font-family (.*) and drawn as '\?'; register a font that has them .* "
                       r"render_pdf_with_glyph_report$", re.M)


def engine(**options):
    return PdfEngine(font_dirs=[DEJAVU, LIBERATION], **options)


def text_layer(pdf):
    """The text pdftotext reads, without white space."""
    out = subprocess.run(["pdftotext", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()
    return "".join(out.split())


def font_lines(capfd):
    return FONT_LINE.findall(capfd.readouterr().err)


def ink_box(png):
    """The box (x0, y0, x1, y1) of the dark pixels of a page image, in pixels; None for a blank page."""
    image = Image.open(io.BytesIO(png)).convert("L")
    return image.point(lambda v: 255 if v < 128 else 0).getbbox()


def pdf_page_png(pdf, dpi):
    return subprocess.run(["pdftoppm", "-r", str(dpi), "-singlefile", "-png", "-"], input=pdf,
                          capture_output=True, check=True).stdout


# ---- characters no font of the chain has ----

# case: (html, css, the text layer without white space, characters reported, the font-family named)
MISSING_GLYPH_CASES = {
    "paragraph in a font file": ("<p>2.1. Debian パッケージ管理の前提条件 目次</p>", LIBERATION_SANS,
                                 "2.1.Debianパッケージ管理の前提条件目次", 14, "'Liberation Sans'"),
    "table cells": ("<table><tr><th>見出し</th></tr><tr><td>目次</td><td>本 x</td></tr></table>", LIBERATION_SANS,
                    "見出し目次本x", 6, "'Liberation Sans'"),
    # A text of missing characters alone once shaped to nothing: drawn as glyph 0, read as another character.
    "paragraphs of missing characters only": ("<p>本</p><p>目次</p>", LIBERATION_SANS, "本目次", 3,
                                              "'Liberation Sans'"),
    "standard font": ("<p>Debian パッケージ</p>", "", "Debianパッケージ", 5, "'Helvetica'"),
    "font file beside a standard font": ("<p>目次</p>", "body{font-family:'Liberation Sans', Helvetica}", "目次", 2,
                                         "'Liberation Sans'"),
}


@pytest.mark.parametrize("html,css,text,count,family", MISSING_GLYPH_CASES.values(), ids=MISSING_GLYPH_CASES.keys())
def test_missing_characters_keep_their_text_and_are_named_once(html, css, text, count, family, capfd):
    pdf = engine().render_pdf(html, PAGE + css)
    assert text_layer(pdf) == text
    assert font_lines(capfd) == [(str(count), str(len(set(text) & set(html) - set("abcx.12 Debian"))), family)]


def test_missing_right_to_left_characters_read_as_their_glyphs_would(capfd):
    html = "<p>abc مرحبا بالعالم 12 def</p><p style='direction:rtl'>مرحبا</p>"
    with_glyphs = engine().render_pdf(html, PAGE + "body{font-family:'DejaVu Sans'}")
    placeholders = engine().render_pdf(html, PAGE + LIBERATION_SANS)
    assert text_layer(placeholders) == text_layer(with_glyphs)
    assert "بالعالم" in text_layer(placeholders)
    assert font_lines(capfd) == [("17", "7", "'Liberation Sans'")]


@pytest.mark.parametrize("css,advance", [(LIBERATION_SANS, 1139 / 2048), ("", 0.556)], ids=["font file", "standard"])
def test_missing_characters_are_drawn_as_question_marks_where_layout_put_them(css, advance):
    # Two placeholders, then a word: the word starts where two question marks and a space end, in the PDF's
    # text and ink and on the engine's PNG page alike.
    html = "<p>目次 abc</p>"
    pdf = engine().render_pdf(html, PAGE + css)
    out = subprocess.run(["pdftotext", "-bbox", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()
    x_abc = float(re.search(r'<word xMin="([\d.]+)"[^>]*>abc</word>', out)[1])
    space = 569 / 2048 if css else 0.278
    assert x_abc == pytest.approx(36 + 12 * (2 * advance + space), abs=0.3)
    # Ink from the left margin to past the question marks; at 72 dpi a pixel is a point.
    pages = [pdf_page_png(pdf, 72), engine().render_image_pages(html, PAGE + css, 72)[0]]
    for png in pages:
        x0, y0, x1, y1 = ink_box(png)
        assert x0 == pytest.approx(36, abs=2)
        assert x1 == pytest.approx(x_abc + 12 * 1.5, abs=3)  # "abc" is about 1.5 em wide
        assert 6 <= y1 - y0 <= 14
    # Only the placeholders: still ink, two question marks wide.
    for png in [pdf_page_png(engine().render_pdf("<p>目次</p>", PAGE + css), 72),
                engine().render_image_pages("<p>目次</p>", PAGE + css, 72)[0]]:
        x0, _, x1, _ = ink_box(png)
        assert x1 - x0 == pytest.approx(12 * 2 * advance, abs=3)


def test_missing_characters_in_tagged_output_validate(tmp_path, capfd):
    html = ("<h1>目次</h1><p>2.1. Debian パッケージ管理の前提条件</p>"
            "<table><tr><th>見出し</th><th>x</th></tr><tr><td>目次</td><td>本</td></tr></table>")
    css = PAGE + LIBERATION_SANS + " h1{text-shadow:1px 1px 2px red}"
    pdf = engine(pdf_profile="pdfua1", document_title="T", document_lang="ja").render_pdf(html, css)
    assert text_layer(pdf) == "目次2.1.Debianパッケージ管理の前提条件見出し目次x本"  # pdftotext reads by column
    path = tmp_path / "ua.pdf"
    path.write_bytes(pdf)
    failures = [(f.rule_id, f.message) for f in page.validate_pdf(str(path), profile="ua1").failures]
    failures += [(f.rule_id, f.message) for f in pdfua.validate(str(path)).findings
                 if f.severity == pdfua.Severity.ERROR]
    assert failures == []
    assert len(font_lines(capfd)) == 1


def test_glyph_report_and_debug_log_name_the_same_characters(tmp_path, capfd):
    log = tmp_path / "debug.jsonl"
    e = PdfEngine(font_dirs=[LIBERATION], debug=True, debug_out=str(log))
    _, glyphs = e.render_pdf_with_glyph_report("<p>目次</p><p>目</p>", PAGE + LIBERATION_SANS)
    assert [(g["codepoint"], g["count"]) for g in glyphs] == [(0x6B21, 1), (0x76EE, 2)]
    assert font_lines(capfd) == [("3", "2", "'Liberation Sans'")]
    assert '"type":"fonts.missing_glyphs","doc_id":0,"characters":3,"distinct":2' in log.read_text()


def test_text_every_font_draws_says_nothing(capfd):
    engine().render_pdf("<p>Grüße, Ωμέγα, 목차 no</p>", PAGE + "body{font-family:'DejaVu Sans'} p{color:red}")
    err = capfd.readouterr().err
    assert "[vellumdex][fonts]" in err  # Korean is in neither family
    engine().render_pdf("<p>Grüße, Ωμέγα</p>", PAGE + "body{font-family:'DejaVu Sans'}")
    assert "[vellumdex][fonts]" not in capfd.readouterr().err


# ---- the starter sheet's headings ----

# case: (the document's CSS after the starter, the fonts of the PDF)
STARTER_HEADING_CASES = {
    "font on body": ("body{font-family:'DejaVu Sans'}", {"DejaVuSans", "DejaVuSans-Bold"}),
    "font on every element": ("*{font-family:'DejaVu Sans'}", {"DejaVuSans", "DejaVuSans-Bold"}),
    # No font of the document's own: headings take the starter's body font, as a browser's default serif.
    "no font": ("", {"Times-Roman", "Times-Bold"}),
    "a heading's own font": ("body{font-family:'DejaVu Sans'} h2{font-family:'DejaVu Sans Mono'}",
                             {"DejaVuSans", "DejaVuSans-Bold", "DejaVuSansMono-Bold"}),
}


@pytest.mark.parametrize("css,fonts", STARTER_HEADING_CASES.values(), ids=STARTER_HEADING_CASES.keys())
def test_starter_headings_take_the_document_font(css, fonts, tmp_path):
    pdf = engine().render_pdf("<h1>Title</h1><h2>مرحبا بالعالم</h2><p>text</p>", STARTER + css)
    path = tmp_path / "h.pdf"
    path.write_bytes(pdf)
    listed = subprocess.run(["pdffonts", str(path)], capture_output=True, check=True, text=True).stdout
    assert {line.split()[0] for line in listed.splitlines()[2:]} == fonts
    if "DejaVu" in css:
        # The Arabic heading is drawn in a font that has it: read back as written, no question mark.
        layer = text_layer(pdf)
        assert "مرحبا" in layer and "بالعالم" in layer and "?" not in layer
