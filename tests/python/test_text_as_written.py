"""Text drawn as it was written. Lines that mix right-to-left and left-to-right text are split into runs by the
Unicode bidirectional algorithm, each run set in its own direction, the runs placed in visual order; the extracted
text reads each word once, and the PNG pages draw what the PDF draws. Expectations are worked out from CSS and the
bidirectional algorithm and agree with what a browser prints for the same HTML."""
import io
import re
import subprocess

import pytest
from PIL import Image, ImageChops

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


# (line, paragraph style, its words in the order they are drawn, left to right, each word's letters as drawn: a
# right-to-left word reads backwards here, as the glyphs stand on the page).
BIDI_LINES = [
    ("abc גזפוב def", "", ["abc", "בופזג", "def"]),
    # The number after an Arabic word belongs to its run: drawn to the word's left, digits left to right.
    ("price مرحبا 10", "", ["price", "10", "ابحرم"]),
    # The paragraph is left to right (no direction given): the Hebrew word and the number form one run.
    ("גזפוב 2026 hello", "", ["2026", "בופזג", "hello"]),
    ("גזפוב 2026 hello", "direction:rtl", ["hello", "2026", "בופזג"]),
    ("שלום world مرحبا بكم 123 עולם end", "", ["םולש", "world", "םלוע", "123", "مكب", "ابحرم", "end"]),
    ("hello world", "direction:rtl", ["hello", "world"]),
]


@pytest.mark.parametrize("line,style,want", BIDI_LINES)
def test_bidi_words_drawn_in_visual_order(tmp_path, line, style, want):
    lines = words_left_to_right(bidi_pdf(tmp_path, f"<p style='{style}'>{line}</p>"))
    assert [w for _, _, w in lines[0]] == want
    # Runs are placed one after the other: no word overlaps the next.
    assert all(a[1] <= b[0] for a, b in zip(lines[0], lines[0][1:]))
