"""Documents whose own styles, positioned boxes and mixed scripts come out as a browser prints them.

A4 with 36 pt margins: the page area runs from x = 36 to x = 559.28 (523.28 pt wide).
"""
import re
import subprocess

import pytest

from _vellumdex import PdfEngine

LEFT, RIGHT = 36.0, 559.28
WIDE_LINE = "past the page's content width"


def rtl_pdf_words(tmp_path, html, css, fonts):
    """The words of the first page as (xMin, yMin, xMax, yMax, text), from the PDF the engine writes."""
    pdf = PdfEngine(font_dirs=fonts).render_pdf(html, css)
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    bbox = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", str(path), "-"], capture_output=True,
                          check=True, text=True).stdout
    return [(float(a), float(b), float(c), float(d), w) for a, b, c, d, w in
            re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>',
                       bbox)]


def rtl_lines_of(words):
    """The words grouped by line (top to bottom), each line left to right."""
    lines = {}
    for w in words:
        lines.setdefault(round(w[1]), []).append(w)
    return [sorted(line) for _, line in sorted(lines.items())]


# Right-to-left text of two scripts, DejaVu Sans at 12 pt (2048 units an em). pdftotext gives each word's
# characters left to right as drawn, so a Hebrew or Arabic word reads backwards.
DEJAVU = ["/usr/share/fonts/truetype/dejavu"]
HEBREW, ARABIC = "שלום", "مرحبا"
HEBREW_DRAWN, ARABIC_DRAWN = HEBREW[::-1], ARABIC[::-1]
# Joined, the Arabic word is initial meem, final reh, initial hah, medial beh and final alef: 1097 + 1130 + 1266
# + 618 + 624 units, 27.744 pt (isolated letters would take 1268 + 989 + 1322 + 1928 + 569 units, 35.60 pt).
ARABIC_JOINED = (1097 + 1130 + 1266 + 618 + 624) * 12 / 2048
HEBREW_WIDTH = (1451 + 1164 + 558 + 1359) * 12 / 2048  # shin, lamed, vav, final mem: 26.555 pt
SPACE = 651 * 12 / 2048  # 3.815 pt
TEN_PAIRS = " ".join([f"{HEBREW} {ARABIC}"] * 10)
RTL_CSS = "body { margin: 0; font-family: 'DejaVu Sans'; font-size: 12pt } p, ul, li, table { margin: 0 }"

# Twenty words alternate Hebrew and Arabic; the whole text is one right-to-left run, so each line reads from its
# right end. Seventeen words take 9 x 26.555 + 8 x 27.744 + 16 x 3.815 = 521.98 pt of the 523.28: the first line
# holds them, the Hebrew word that opens the text at its right end, and the other three go to the second line.
# name: (body, left edge of the text)
HEBREW_THEN_ARABIC = {
    "paragraph": (f"<p>{TEN_PAIRS}</p>", LEFT),
    "list item": (f"<ul style='padding:0;list-style:none'><li>{TEN_PAIRS}</li></ul>", LEFT),
    "table cell": (f"<table style='border-spacing:0'><tr><td style='padding:0'>{TEN_PAIRS}</td></tr></table>",
                   LEFT),
}


@pytest.mark.parametrize("body, left", HEBREW_THEN_ARABIC.values(), ids=HEBREW_THEN_ARABIC.keys())
def test_arabic_after_hebrew_is_joined_and_its_lines_fit(tmp_path, capfd, body, left):
    words = rtl_pdf_words(tmp_path, f"<html><body>{body}</body></html>", RTL_CSS, DEJAVU)
    assert not [l for l in capfd.readouterr().err.splitlines() if WIDE_LINE in l]
    lines = rtl_lines_of(words)
    assert [len(line) for line in lines] == [17, 3]
    first = lines[0]
    assert [w[4] for w in first] == [HEBREW_DRAWN, ARABIC_DRAWN] * 8 + [HEBREW_DRAWN]
    assert first[0][0] == pytest.approx(left, abs=0.05)
    assert first[-1][2] == pytest.approx(left + 9 * HEBREW_WIDTH + 8 * ARABIC_JOINED + 16 * SPACE, abs=0.1)
    assert [w[4] for w in lines[1]] == [ARABIC_DRAWN, HEBREW_DRAWN, ARABIC_DRAWN]
    for w in words:
        assert LEFT - 0.05 <= w[0] and w[2] <= RIGHT
        width = w[2] - w[0]
        assert width == pytest.approx(ARABIC_JOINED if w[4] == ARABIC_DRAWN else HEBREW_WIDTH, abs=0.05)


# An Arabic line whose first family has no Arabic: the letters come from DejaVu Sans, the spaces and the digits
# from Liberation Sans (space 569/2048 em, 3.334 pt). The words stand as they do in DejaVu Sans alone, right to
# left with the number between them, one Liberation space in each gap.
ARABIC_LINE = "مرحبا بالعالم العدد 42 شكرا"
ARABIC_LINE_DRAWN = ["اركش", "42", "ددعلا", "ملاعلاب", "ابحرم"]
FALLBACK_FAMILIES = {
    "DejaVu Sans alone": ("'DejaVu Sans'", SPACE),
    "Liberation Sans, then DejaVu Sans": ("'Liberation Sans', 'DejaVu Sans'", 569 * 12 / 2048),
}


@pytest.mark.parametrize("family, space", FALLBACK_FAMILIES.values(), ids=FALLBACK_FAMILIES.keys())
def test_an_arabic_line_through_a_fallback_family_keeps_its_order(tmp_path, family, space):
    words = rtl_pdf_words(tmp_path, f"<html><body><p style=\"font-family: {family}\">{ARABIC_LINE}</p></body></html>",
                      RTL_CSS, DEJAVU + ["/usr/share/fonts/truetype/liberation"])
    assert [w[4] for w in sorted(words)] == ARABIC_LINE_DRAWN
    ordered = sorted(words)
    assert ordered[0][0] == pytest.approx(LEFT, abs=0.05)
    for a, b in zip(ordered, ordered[1:]):
        assert b[0] - a[2] == pytest.approx(space, abs=0.3)
