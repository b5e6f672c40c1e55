"""Text drawn as it was written. Lines that mix right-to-left and left-to-right text are split into runs by the
Unicode bidirectional algorithm, each run set in its own direction, the runs placed in visual order; the extracted
text reads each word once, and the PNG pages draw what the PDF draws. Expectations are worked out from CSS and the
bidirectional algorithm and agree with what a browser prints for the same HTML."""
import io
import re
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine

DEJAVU = "/usr/share/fonts/truetype/dejavu"
BIDI_PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-family:'DejaVu Sans';font-size:14pt} p{margin:0 0 10pt 0}"


def bidi_engine():
    return PdfEngine(font_dirs=[DEJAVU])


def bidi_pdf(tmp_path, html, css=""):
    out = tmp_path / "bidi.pdf"
    bidi_engine().render_pdf_to_file(f"<html><body>{html}</body></html>", BIDI_PAGE + css, str(out))
    return out


def words_left_to_right(pdf):
    """The words of page 1 as pdftotext -bbox reads them (letters in drawn order), lines top to bottom, each line's
    words by their left edges."""
    xml = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", str(pdf), "-"], capture_output=True,
                         text=True, check=True).stdout
    found = re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>', xml)
    lines = {}
    for x0, y0, x1, word in found:
        lines.setdefault(round(float(y0)), []).append((float(x0), float(x1), word))
    return [sorted(words) for _, words in sorted(lines.items())]


def para(line, style=""):
    return f"<p style='{style}'>{line}</p>"


# (html of one line, its words in the order they are drawn, left to right, each word's letters as drawn: a
# right-to-left word reads backwards here, as its glyphs stand on the page).
BIDI_LINES = [
    (para("abc גזפוב def"), ["abc", "בופזג", "def"]),
    # The number after an Arabic word belongs to its run: drawn to the word's left, digits left to right.
    (para("price مرحبا 10"), ["price", "10", "ابحرم"]),
    # The paragraph is left to right (no direction given): the Hebrew word and the number form one run.
    (para("גזפוב 2026 hello"), ["2026", "בופזג", "hello"]),
    (para("גזפוב 2026 hello", "direction:rtl"), ["hello", "2026", "בופזג"]),
    (para("שלום world مرحبا بكم 123 עולם end"), ["םולש", "world", "םלוע", "123", "مكب", "ابحرم", "end"]),
    (para("hello world", "direction:rtl"), ["hello", "world"]),
    # Trailing punctuation of a right-to-left paragraph is a right-to-left run: it stands reversed at the left.
    (para("abc?!", "direction:rtl"), ["!?abc"]),
    # Brackets around left-to-right text take its direction.
    (para("hello (world)", "direction:rtl"), ["hello", "(world)"]),
    # Drawn character by character, a right-to-left run still stands right to left.
    (para("abc גזפוב def", "letter-spacing:2pt"), ["abc", "בופזג", "def"]),
    # Table cells and list items draw their lines the same way.
    ("<table><tr><td>abc גזפוב def</td></tr></table>", ["abc", "בופזג", "def"]),
    ("<ul style='list-style:none;padding:0'><li>price مرحبا 10</li></ul>", ["price", "10", "ابحرم"]),
]


@pytest.mark.parametrize("html,want", BIDI_LINES)
def test_bidi_words_drawn_in_visual_order(tmp_path, html, want):
    lines = words_left_to_right(bidi_pdf(tmp_path, html))
    assert [w for _, _, w in lines[0]] == want
    # Runs are placed one after the other: no word overlaps the next.
    assert all(a[1] <= b[0] for a, b in zip(lines[0], lines[0][1:]))


# The first line of a justified paragraph 150pt wide: its words in visual order, the first at the left edge, the
# last at the right edge, the gaps equal (a browser spreads them so too).
@pytest.mark.parametrize("line,style,want", [
    ("abc גזפוב def ghi jkl mno pqr", "", ["abc", "בופזג", "def", "ghi", "jkl"]),
    ("abc גזפוב def ghi jkl mno pqr", "direction:rtl", ["def", "ghi", "jkl", "בופזג", "abc"]),
    # A run of two right-to-left words: they change places, the gap between them widened like the others.
    ("ab שלום עולם cd ef gh ij kl mn", "", ["ab", "םלוע", "םולש", "cd", "ef", "gh"]),
])
def test_bidi_justified_line_spreads_words_in_visual_order(tmp_path, line, style, want):
    words = words_left_to_right(bidi_pdf(tmp_path, para(line, "text-align:justify;width:150pt;" + style)))[0]
    assert [w for _, _, w in words] == want
    assert words[0][0] == pytest.approx(36, abs=0.1) and words[-1][1] == pytest.approx(186, abs=0.1)
    gaps = [b[0] - a[1] for a, b in zip(words, words[1:])]
    assert max(gaps) - min(gaps) < 0.1


def test_bidi_line_of_a_right_to_left_paragraph_ends_at_its_right_edge(tmp_path):
    # A justified paragraph's last line is set at the start, which is the right edge under direction: rtl.
    lines = words_left_to_right(bidi_pdf(tmp_path, "<p style='text-align:justify;direction:rtl;width:300pt'>"
                                                   "שלום עולם</p>"))
    assert [w for _, _, w in lines[0]] == ["םלוע", "םולש"]
    assert lines[0][-1][1] == pytest.approx(36 + 300, abs=0.5)


MIXED_PAGE = "".join(para(line, style) for line, style in [
    ("abc גזפוב def", ""), ("price مرحبا 10", ""), ("גזפוב 2026 hello", ""), ("גזפוב 2026 hello", "direction:rtl"),
    ("שלום world مرحبا بكم 123 עולם end", "")])


def test_bidi_page_extracts_each_word_once_as_a_browser_page_does(tmp_path):
    text = subprocess.run(["pdftotext", str(bidi_pdf(tmp_path, MIXED_PAGE)), "-"], capture_output=True, text=True,
                          check=True).stdout
    # pdftotext marks the direction of what it reads with embedding controls; the words between them are compared.
    lines = [line.split() for line in re.sub("[\u202a-\u202e]", " ", text).splitlines() if line.strip()]
    # What pdftotext reads from the browser's print of the same page.
    assert lines == [["def", "גזפוב", "abc"], ["مرحبا", "price", "10"], ["hello", "גזפוב", "2026"],
                     ["גזפוב", "hello", "2026"], ["end", "مرحبا", "بكم", "123", "עולם", "world", "שלום"]]


def ink_profiles(image):
    """Per band of rows holding ink (a text line), the ink summed down each column."""
    grey = image.convert("L")
    w, h = grey.size
    px = grey.load()
    rows = [any(px[x, y] < 128 for x in range(w)) for y in range(h)]
    bands, start = [], None
    for y in range(h + 1):
        hit = y < h and rows[y]
        if hit and start is None:
            start = y
        elif not hit and start is not None:
            bands.append((start, y))
            start = None
    return [[sum(255 - px[x, y] for y in range(y0, y1)) for x in range(w)] for y0, y1 in bands]


def test_bidi_png_pages_draw_what_the_pdf_draws(tmp_path):
    html = f"<html><body>{MIXED_PAGE}<p style='letter-spacing:2pt'>abc גזפוב def</p></body></html>"
    engine = bidi_engine()
    pdf = tmp_path / "page.pdf"
    engine.render_pdf_to_file(html, BIDI_PAGE, str(pdf))
    subprocess.run(["pdftoppm", "-r", "72", "-png", "-f", "1", "-l", "1", str(pdf), str(tmp_path / "ref")], check=True)
    ref = Image.open(tmp_path / "ref-1.png")
    ours = Image.open(io.BytesIO(engine.render_image_pages(html, BIDI_PAGE, 72)[0]))
    width = min(ref.width, ours.width)
    ref_lines = ink_profiles(ref.crop((0, 0, width, ref.height)))
    our_lines = ink_profiles(ours.crop((0, 0, width, ours.height)))
    assert len(our_lines) == len(ref_lines) == 6
    # The two rasterizers smooth edges differently (about a tenth of the ink); a glyph drawn elsewhere or mirrored
    # order within a word moves far more.
    for ref_line, our_line in zip(ref_lines, our_lines):
        assert sum(abs(a - b) for a, b in zip(ref_line, our_line)) < 0.15 * sum(ref_line)
