"""The engine's reader gives each line as it is drawn: text on one baseline a word gap apart or closer is one line,
whatever font, text object or form holds it; a mark drawn back over its letter, the pen then moved on, is no gap;
right-to-left lines come in the order written, their brackets paired as the bidirectional algorithm pairs them;
replacement texts read in place of their glyphs. Running text (footers, text watermarks) is set run by run in
bidirectional order, so that it draws and reads as written."""
import io
import re
import subprocess
import unicodedata
from pathlib import Path

import pytest
from PIL import Image, ImageChops

from _vellumdex import PdfEngine, extract_pdf_page_texts

DEJAVU = "/usr/share/fonts/truetype/dejavu"
LOHIT = "/usr/share/fonts/truetype/lohit-devanagari"
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-family:'DejaVu Sans'} p{margin:0 0 6pt}"
DATA = Path(__file__).resolve().parents[1] / "data" / "pdf_text"


def engine():
    return PdfEngine(font_dirs=[DEJAVU, LOHIT])


def nfc(text):
    return unicodedata.normalize("NFC", text)


def engine_lines(pdf_path):
    result = extract_pdf_page_texts(str(pdf_path))
    assert result["ok"]
    return [nfc(line) for page in result["pages"] for line in page["text"].split("\n")]


def pdftotext_lines(pdf_path):
    out = subprocess.run(["pdftotext", str(pdf_path), "-"], capture_output=True, check=True, text=True).stdout
    return [line.strip() for line in re.sub("[\u202a-\u202e]", "", out).splitlines() if line.strip()]


def written(tmp_path, pdf):
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    return path


def case(name, html, lines, both=False):
    return pytest.param(html, lines, both, id=name)


# The engine's reader gives `lines`; pdftotext too when `both`.
CASES = [
    case("marks-moved-back", "<p style=\"font-family:'Lohit Devanagari'\">कृष्ण कुल पहुंच</p>", ["कृष्ण कुल पहुंच"]),
    case("justified-word-by-word", "<p style=\"text-align:justify;width:200px\">Hello brave new world of text that "
         "wraps over two lines or more here</p>",
         ["Hello brave new world of", "text that wraps over two", "lines or more here"], both=True),
    case("fonts-changing-in-a-line", "<p style=\"font-family:'DejaVu Sans','Lohit Devanagari'\">यह दस्तावेज़ Python "
         "3.12 और HarfBuzz</p>", ["यह दस्तावेज़ Python 3.12 और HarfBuzz"], both=True),
    case("bold-and-italic-words", "<p>one <b>two</b> <i>three</i> four</p>", ["one two three four"], both=True),
    case("number-and-latin-in-rtl", "<p style=\"direction:rtl\">שָׁלוֹם עוֹלָם 12 ok</p>", ["שָׁלוֹם עוֹלָם 12 ok"]),
    case("latin-and-number-in-rtl", "<p style=\"direction:rtl\">שלום Python 3.12 עולם</p>", ["שלום Python 3.12 עולם"]),
    case("phone-number", "<p style=\"direction:rtl\">טלפון (03) 1234567</p>", ["טלפון (03) 1234567"]),
    case("brackets-around-latin", "<p style=\"direction:rtl\">שלום (abc) [xyz] עולם</p>", ["שלום (abc) [xyz] עולם"]),
    case("justified-rtl", "<p style=\"direction:rtl;text-align:justify;width:250px\">מסמך זה (גרסה 8.3). מסמך זה "
         "(גרסה 8.3). מסמך זה (גרסה 8.3).</p>",
         ["מסמך זה (גרסה 8.3). מסמך זה", "(גרסה 8.3). מסמך זה (גרסה 8.3)."]),
    case("brackets-closing-a-rtl-run", "<p>Hello (world) שלום [עולם] end</p>", ["Hello (world) שלום [עולם] end"]),
    case("spaced-rtl", "<p style=\"direction:rtl;letter-spacing:2px\">שלום (abc) [xyz] «עולם»</p>",
         ["שלום (abc) [xyz] «עולם»"]),
    case("rtl-in-a-standard-font", "<p style=\"direction:rtl;font-family:Helvetica\">שלום (abc) [1]</p>",
         ["שלום (abc) [1]"]),
]


@pytest.mark.parametrize("html,lines,both", CASES)
def test_lines_read_as_drawn(html, lines, both, tmp_path):
    path = written(tmp_path, engine().render_pdf(html, PAGE))
    assert engine_lines(path) == lines
    if both:
        assert pdftotext_lines(path) == lines


def test_a_browsers_pdf_reads_as_written():
    """A browser's PDF: marks moved back inside replaced clusters, brackets given the text written and drawn as
    their mirror images, a line of one text object per run, points under one replacement text, all read as the
    source (chromium_print.html) holds them."""
    assert engine_lines(DATA / "chromium_print.pdf") == [
        "कृष्ण कुल पहुंच",
        "Hello brave new world of", "text that wraps over two", "lines or more here",
        "यह दस्तावेज़ Python 3.12 और HarfBuzz",
        "שָׁלוֹם עוֹלָם 12 ok",
        "טלפון (03) 1234567",
        "שלום (abc) [xyz] עולם",
        "مرحبا بالعالم (السلام) 2024",
    ]


@pytest.mark.parametrize("footer,line", [
    ("Report 2024 (עמוד {page}) end", "Report 2024 (עמוד 1) end"),
    ("עמוד {page} מתוך {pages} — Report 2024", "עמוד 1 מתוך 1 — Report 2024"),
])
def test_footers_with_right_to_left_letters_read_as_one_line_as_written(footer, line, tmp_path):
    pdf = PdfEngine(font_dirs=[DEJAVU], footer_each=footer, footer_font_name="DejaVu Sans").render_pdf("<p>x</p>", PAGE)
    assert engine_lines(written(tmp_path, pdf)) == ["x", line]


@pytest.mark.parametrize("drawing", ["png pages", "pdf"])
@pytest.mark.parametrize("family,shape", [("DejaVu Sans", True), ("DejaVu Sans", False), ("Helvetica", True)],
                         ids=["shaped", "unshaped", "standard-font"])
def test_brackets_of_right_to_left_text_point_as_they_read(family, shape, drawing):
    """`(abc) [1]` set right to left draws `[1] (abc)`: each bracket turned round, as the same line written left to
    right and set at the right edge draws it."""
    def page(html):
        e = PdfEngine(font_dirs=[DEJAVU], shape_text=shape)
        css = PAGE + f" p{{font-family:'{family}'}}"
        if drawing == "png pages":
            return ink(Image.open(io.BytesIO(e.render_image_pages(html, css, 72)[0])))
        png = subprocess.run(["pdftoppm", "-r", "72", "-png", "-singlefile", "-"], input=e.render_pdf(html, css),
                             capture_output=True, check=True).stdout
        return ink(Image.open(io.BytesIO(png)))

    right_to_left = page('<p style="direction:rtl">(abc) [1]</p>')
    left_to_right = page('<p style="text-align:right">[1] (abc)</p>')
    backwards = page('<p style="text-align:right">]1[ )abc(</p>')
    ink_pixels = left_to_right.histogram()[255]
    assert ImageChops.difference(right_to_left, left_to_right).histogram()[255] < 0.05 * ink_pixels
    assert ImageChops.difference(backwards, left_to_right).histogram()[255] > 0.2 * ink_pixels


def ink(image):
    return image.convert("L").point(lambda v: 255 if v < 200 else 0)


def best_match(whole, part):
    """The fewest pixels where `part`'s ink and `whole`'s differ, over the places along `whole` (of `part`'s
    height)."""
    return min(ImageChops.difference(whole.crop((x, 0, x + part.width, part.height)), part).histogram()[255]
               for x in range(whole.width - part.width + 1))


@pytest.mark.parametrize("drawing", ["png pages", "pdf"])
def test_a_watermark_of_two_directions_draws_its_latin_words_forwards(drawing):
    def page(text):
        e = PdfEngine(font_dirs=[DEJAVU], watermark_text=text, watermark_font_name="DejaVu Sans",
                      watermark_opacity=1.0, watermark_color="#000000")
        if drawing == "png pages":
            return ink(Image.open(io.BytesIO(e.render_image_pages("", PAGE, 72)[0])))
        png = subprocess.run(["pdftoppm", "-r", "72", "-png", "-singlefile", "-"], input=e.render_pdf("", PAGE),
                             capture_output=True, check=True).stdout
        return ink(Image.open(io.BytesIO(png)))

    latin, backwards = page("Draft 2024"), page("4202 tfarD")
    box = latin.getbbox()
    line = page("טיוטה Draft 2024").crop((0, box[1], latin.width, box[3]))
    forwards = latin.crop(box)
    # The Latin words stand in the mixed line as they stand alone, to a pixel's rounding at their edges; their
    # mirror order differs from it in most of its ink.
    fewest, ink_pixels = best_match(line, forwards), forwards.histogram()[255]
    assert fewest < 0.15 * ink_pixels, (fewest, ink_pixels)
    assert best_match(line, backwards.crop(backwards.getbbox())) > 3 * fewest + 0.2 * ink_pixels


def test_a_watermark_of_two_directions_reads_as_written(tmp_path):
    pdf = PdfEngine(font_dirs=[DEJAVU], watermark_text="טיוטה Draft 2024 עמוד {page}",
                    watermark_font_name="DejaVu Sans").render_pdf("<p>x</p>", PAGE)
    path = written(tmp_path, pdf)
    assert engine_lines(path)[-1] == "טיוטה Draft 2024 עמוד 1"
    assert "Draft 2024" in " ".join(pdftotext_lines(path))
