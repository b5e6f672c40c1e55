"""Lines that mix scripts: each run of one script is shaped by its own script's rules, wherever it stands.

A Hindi, Bengali, Tamil or Thai word after a Latin word, a link, bold or code text, a comma, digits or brackets is
as wide and drawn as it is alone (its vowel signs before their consonants, its conjuncts whole, its marks placed),
in the PDF and on the PNG pages, in paragraphs, table cells, generated content and running headers; it reads back
as written with pdftotext and the engine's reader, and glyphs set out of their characters' order carry their
characters as replacement text, as the word alone does."""
import io
import re
import subprocess

import pikepdf
import pytest
from PIL import Image, ImageChops

from _vellumdex import PdfEngine
from pdf_words import engine_text, first_page_text_words

FONTS = ["/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/lohit-devanagari",
         "/usr/share/fonts/truetype/lohit-bengali", "/usr/share/fonts/truetype/lohit-tamil",
         "/usr/share/fonts/truetype/tlwg"]
PAGE = ("@page{size:A4;margin:36pt} body{margin:0;font-size:16px} p{margin:0 0 24pt;text-align:right}"
        "table{width:100%;border-collapse:collapse} td{text-align:right;padding:0}")
DPI = 144
HINDI = "किताब क्षत्रिय"
DEVANAGARI = "Lohit Devanagari"

# (id, font family, html, css): each with {prefix} where the Latin text goes, and rendered again without it. The
# Bengali and Tamil fonts have no Latin letters: theirs are drawn as the fonts' question marks, in one string with
# the words after them, as the Latin of a font with both scripts would be.
CASES = [
    ("after-a-word", DEVANAGARI, f"<p>{{prefix}} {HINDI}</p>", ""),
    ("after-a-link", DEVANAGARI, f"<p><a href=\"#k\">{{prefix}}</a> {HINDI}</p>", ""),
    ("after-bold-and-code", DEVANAGARI, f"<p><b>{{prefix}}</b> <code>{{prefix}}</code> {HINDI}</p>", ""),
    ("after-a-comma", DEVANAGARI, f"<p>{{prefix}}, {HINDI}</p>", ""),
    ("after-digits-and-a-word", DEVANAGARI, f"<p>12 {{prefix}} {HINDI}</p>", ""),
    ("in-brackets", DEVANAGARI, f"<p>{{prefix}} (किताब) [क्षत्रिय]</p>", ""),
    ("bengali", "Lohit Bengali", "<p>{prefix} বিদ্যালয় কেমন</p>", ""),
    ("tamil", "Lohit Tamil", "<p>{prefix} நூலகம் தமிழ்</p>", ""),
    ("thai", "Garuda", "<p>{prefix} น้ำใจ ที่นี่</p>", ""),
    ("in-a-cell", DEVANAGARI, f"<table><tr><td>{{prefix}} {HINDI}</td></tr></table>", ""),
    ("generated-before", DEVANAGARI, f"<p class=\"g\">{HINDI}</p>", "p.g::before{{content:'{prefix} '}}"),
    ("letter-spaced", DEVANAGARI, f"<p style=\"letter-spacing:2px\">{{prefix}} {HINDI}</p>", ""),
]


def render(engine, html, css, png=False):
    if png:
        return Image.open(io.BytesIO(engine.render_image_pages(html, PAGE + css, DPI)[0])).convert("L")
    return engine.render_pdf(html, PAGE + css)


def poppler_page(pdf):
    png = subprocess.run(["pdftoppm", "-r", str(DPI), "-png", "-singlefile", "-f", "1", "-l", "1"], input=pdf,
                         capture_output=True, check=True).stdout
    return Image.open(io.BytesIO(png)).convert("L")


def replacement_texts(pdf):
    """The ActualText of every marked span in the page's content and the forms it draws."""
    found = []
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        for obj in doc.objects:
            if isinstance(obj, pikepdf.Stream) and obj.get("/Subtype") in (None, "/Form"):
                try:
                    data = obj.read_bytes()
                except pikepdf.PdfError:
                    continue
                for hexed, literal in re.findall(rb"/ActualText (?:<([0-9A-F]+)>|\(([^)]*)\))", data):
                    found.append(bytes.fromhex(hexed.decode()).decode("utf-16") if hexed else literal.decode())
    return sorted(found)


def different_pixels(a, b, box):
    return sum(1 for v in ImageChops.difference(a.crop(box), b.crop(box)).get_flattened_data() if v > 64)


@pytest.mark.parametrize("family, html, css", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_words_after_another_script_are_shaped_as_alone(family, html, css, tmp_path):
    engine = PdfEngine(font_dirs=FONTS)
    font = f"p,td{{font-family:'{family}'}}"
    mixed_html, mixed_css = html.format(prefix="Book"), css.format(prefix="Book") + font
    alone_html, alone_css = html.replace("{prefix}", ""), css.format(prefix="") + font
    mixed, alone = render(engine, mixed_html, mixed_css), render(engine, alone_html, alone_css)
    mixed_words, alone_words = first_page_text_words(mixed), first_page_text_words(alone)
    written = re.sub(r"<[^>]+>", "", mixed_html).split()
    if "::before" in css:
        written = ["Book"] + written
    # Read back as written, by pdftotext and the engine's reader.
    assert [w[0] for w in mixed_words] == written
    assert engine_text(mixed, tmp_path).split() == written
    # Each word of the other script is as wide as alone, right-aligned to the same right edge.
    others, alone_words = ([w for w in words if not w[0].isascii()] for words in (mixed_words, alone_words))
    assert [w[0] for w in others] == [w[0] for w in alone_words]
    for (word, x0, _, x1), (_, a0, _, a1) in zip(others, alone_words):
        assert x1 - x0 == pytest.approx(a1 - a0, abs=0.02), word
        assert x1 == pytest.approx(a1, abs=0.02), word
    # Glyphs set out of their characters' order carry their characters, as alone (so do Latin letters drawn as
    # question marks, and letter-spaced words).
    assert [t for t in replacement_texts(mixed) if t != "Book"] == replacement_texts(alone)
    # Drawn as alone: the same pixels where the words stand, in the PDF and on the PNG pages.
    scale = DPI / 72
    top = min(w[2] for w in alone_words)
    box = (round(min(w[1] for w in alone_words) * scale) - 2, round((top - 8) * scale),
           round(max(w[3] for w in alone_words) * scale) + 3, round((top + 24) * scale))
    assert different_pixels(poppler_page(mixed), poppler_page(alone), box) == 0
    assert different_pixels(render(engine, mixed_html, mixed_css, png=True),
                            render(engine, alone_html, alone_css, png=True), box) == 0


@pytest.mark.parametrize("road", ["text", "html"])
def test_running_header_words_after_latin_are_shaped_as_alone(road, tmp_path):
    """A running header, written as text or laid out from HTML, sets the Devanagari after a Latin word as alone."""
    def header(text):
        if road == "text":
            return PdfEngine(font_dirs=FONTS, header_first=text, header_font_name=DEVANAGARI, header_font_size=16)
        return PdfEngine(font_dirs=FONTS, header_html_first=f"<p style=\"font-family:'{DEVANAGARI}'\">{text}</p>")

    pdfs = [header(text).render_pdf("<p>body</p>", PAGE) for text in (f"Book {HINDI}", HINDI)]
    mixed, alone = ([w for w in first_page_text_words(pdf) if w[0] != "body"] for pdf in pdfs)
    assert [w[0] for w in mixed] == ["Book"] + HINDI.split()
    assert [w for w in engine_text(pdfs[0], tmp_path).split() if w != "body"] == ["Book"] + HINDI.split()
    for (word, x0, _, x1), (_, a0, _, a1) in zip(mixed[1:], alone):
        assert x1 - x0 == pytest.approx(a1 - a0, abs=0.02), word
    # The vowel signs drawn before their consonants carry their characters (the one whose sign stands within a fifth
    # of an em of the letter after it takes that letter in), as alone.
    assert replacement_texts(pdfs[0]) == replacement_texts(pdfs[1]) == ["कि", "त्रिय"]
