"""Boxes moved by a page break: a flex or grid item whose top margin is taller than what is left of the page ends
that margin at the break and starts the next page, as a block's margin does, instead of carrying it over and
leaving the next page blank above it. Expectations are worked out from the CSS: A4 with 36pt margins, so the page
area runs from y 36 to y 805.89; forty lines of 12pt DejaVu Sans at line-height 15pt fill 600pt of it, leaving
169.89pt, and a margin of 600px (450pt) fills that.

A document's own link rule over the starter sheet, offset-placed children drawn on the page where their offset
lands, and the page area's left and top clip of positioned boxes taken on the page, after their ancestors'
transforms.

Pages are A4 with 36pt margins; expectations are worked out from CSS and are what a browser prints for the same
markup, except where a comment says the engine's own rule differs.

Documents whose own styles, positioned boxes and mixed scripts come out as a browser prints them.

A4 with 36 pt margins: the page area runs from x = 36 to x = 559.28 (523.28 pt wide)."""
import html as html_text
import pathlib
import re
import subprocess
import tempfile

import pytest
from PIL import Image

from _vellumdex import PdfEngine
import pdf_words


FONTS = ["/usr/share/fonts/truetype/dejavu"]
CSS = "body { font-family: 'DejaVu Sans'; font-size: 12pt; line-height: 15pt } p { margin: 0 }"
LINES = "".join(f"<p>line{i}</p>" for i in range(1, 41))


def pages(pdf):
    """Per page, (text, x_min, top) of every word, in points from the top-left corner."""
    out = subprocess.run(["pdftotext", "-bbox", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()
    pattern = r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>'
    return [[(html_text.unescape(m[3]), float(m[1]), float(m[2])) for m in re.finditer(pattern, page)]
            for page in out.split("<page ")[1:]]


def where(ps, text):
    """(page index, x, top) of the one word `text`."""
    found = [(i, w[1], w[2]) for i, ws in enumerate(ps) for w in ws if w[0] == text]
    assert len(found) == 1, (text, ps)
    return found[0]


# (name, body after the forty lines, {word: (page, x, top)} with top None for "a page's first line")
# A page's first line has its words at the same top as line1 on page 1; x 36 is the page area's left edge and
# 297.64 the second of two equal columns.
FLEX_GRID_ITEM_MARGIN_ROWS = [
    ("flex row item", '<div style="display:flex"><div style="margin-top:600px">ITEM</div></div>',
     {"ITEM": (1, 36.0, None)}),
    ("grid item", '<div style="display:grid"><div style="margin-top:600px">ITEM</div></div>',
     {"ITEM": (1, 36.0, None)}),
    ("block item, as before", '<div><div style="margin-top:600px">ITEM</div></div>', {"ITEM": (1, 36.0, None)}),
    # The item beside it fits: it stays on page 1 right under the last line, in its column.
    ("flex row beside an item that fits",
     '<div style="display:flex"><div style="width:50%">SIDE</div><div style="margin-top:600px">ITEM</div></div>',
     {"SIDE": (0, 36.0, "below40"), "ITEM": (1, 297.64, None)}),
    # The second line of a wrapping row holds it: the first line stays on page 1.
    ("second line of a wrapping row",
     '<div style="display:flex;flex-wrap:wrap"><div style="width:100%">FIRST</div>'
     '<div style="margin-top:600px">ITEM</div></div>',
     {"FIRST": (0, 36.0, "below40"), "ITEM": (1, 36.0, None)}),
    ("second row of a two-column grid",
     '<div style="display:grid;grid-template-columns:1fr 1fr"><div>A</div><div>B</div>'
     '<div style="margin-top:600px">ITEM</div></div>',
     {"A": (0, 36.0, "below40"), "B": (0, 297.64, "below40"), "ITEM": (1, 36.0, None)}),
    ("flex column item", '<div style="display:flex;flex-direction:column"><div style="margin-top:600px">ITEM</div>'
     '</div>', {"ITEM": (1, 36.0, None)}),
    # A margin shorter than what is left stands: the item follows it on page 1 (600pt + 60pt + the line's offset).
    ("margin that fits stands", '<div style="display:flex"><div style="margin-top:80px">ITEM</div></div>',
     {"ITEM": (0, 36.0, "below40+60")}),
]


@pytest.mark.parametrize("name,body,expected", FLEX_GRID_ITEM_MARGIN_ROWS, ids=[r[0] for r in FLEX_GRID_ITEM_MARGIN_ROWS])
def test_flex_and_grid_item_margin_ends_at_the_break(name, body, expected):
    ps = pages(PdfEngine(font_dirs=FONTS).render_pdf(LINES + body, CSS))
    assert len(ps) == 1 + max(page for page, _, _ in expected.values())
    first_top = where(ps, "line1")[2]  # where a page's first line puts its words
    assert first_top == pytest.approx(36.0 + 1.5, abs=1.0)  # 1.5pt of half-leading and ascent above the glyphs
    assert where(ps, "line40")[0] == 0
    for text, (page, x, top) in expected.items():
        got_page, got_x, got_top = where(ps, text)
        assert got_page == page, text
        assert got_x == pytest.approx(x, abs=0.5), text
        want = {None: first_top, "below40": first_top + 600.0, "below40+60": first_top + 660.0}[top]
        assert got_top == pytest.approx(want, abs=0.5), text


REPO = pathlib.Path(__file__).resolve().parents[2]
STARTER = (REPO / "examples" / "starter.css").read_text(encoding="utf-8")
PAGE = "@page { size: A4; margin: 36pt } body { margin: 0 } "
PAGE_BOTTOM = 841.92 - 36  # the page area's bottom edge
DPI = 144
PX = DPI / 72  # pixels per point


def page_images(pdf):
    """Every page as pdftoppm draws it, in RGB."""
    with tempfile.TemporaryDirectory() as d:
        subprocess.run(["pdftoppm", "-r", str(DPI), "-png", "-", f"{d}/p"], input=pdf, check=True)
        return [Image.open(f).convert("RGB") for f in sorted(pathlib.Path(d).glob("p-*.png"))]


def words(pdf):
    """{word: (page from 1, xMin, yMin, xMax, yMax)} as pdftotext reads them."""
    out = subprocess.run(["pdftotext", "-bbox", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()
    found = {}
    for n, page in enumerate(out.split("<page ")[1:], start=1):
        for x0, y0, x1, y1, w in re.findall(
                r'xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<', page):
            found[w] = (n, float(x0), float(y0), float(x1), float(y1))
    return found


# ---------------------------------------------------------------------------------------------------------------------
# The starter sheet goes first, so the document's own rules win over it: a theme's bare `a` rule colours every link
# and drops the underline. Without such a rule, links are the starter's blue and underlined, and a named anchor (no
# href) keeps the text's colour. Links are the whole content of their list items, where an inline element keeps
# its own style.

THEME = "a { color: #1d7484; text-decoration: none }"
BLUE, BLACK, TEAL = (6, 69, 173), (0, 0, 0), (29, 116, 132)
LINKS = ('<a name="top"><h2>Heading</h2></a><ul><li><a href="#top">linked</a></li>'
         '<li><a href="https://example.org/">outside</a></li></ul><p>plain</p>')


def word_ink(pdf):
    """{word: (colour of its darkest pixel, whether a row of ink runs under it as a line)} on page 1."""
    image = page_images(pdf)[0]
    ink = {}
    for w, (_, x0, y0, x1, y1) in words(pdf).items():
        box = image.crop((round(x0 * PX), round(y0 * PX), round(x1 * PX), round((y1 + 2) * PX)))
        px = box.load()
        darkest = min((px[x, y] for x in range(box.width) for y in range(box.height)), key=sum)
        # Glyphs never fill nine tenths of a pixel row across a word; an underline does.
        lined = any(sum(sum(px[x, y]) < 600 for x in range(box.width)) > 0.9 * box.width for y in range(box.height))
        ink[w] = (darkest, lined)
    return ink


LINK_CASES = [
    # (document's own sheet, {word: (colour, underlined)})
    ("", {"Heading": (BLACK, False), "linked": (BLUE, True), "outside": (BLUE, True), "plain": (BLACK, False)}),
    # The theme's rule ties with the starter's link rule and comes later: it wins for every link. A browser colours
    # the named anchor's heading too, as the bare `a` rule names it.
    (THEME, {"Heading": (TEAL, False), "linked": (TEAL, False), "outside": (TEAL, False), "plain": (BLACK, False)}),
    ("ul a { color: #1d7484 }", {"linked": (TEAL, True), "Heading": (BLACK, False)}),
    ("a[href] { color: #1d7484 }", {"linked": (TEAL, True), "Heading": (BLACK, False)}),
]


@pytest.mark.parametrize("own, expected", LINK_CASES)
def test_document_link_rule_wins_over_the_starter(own, expected):
    ink = word_ink(PdfEngine().render_pdf(LINKS, STARTER + PAGE + own))
    for word, (colour, lined) in expected.items():
        assert ink[word][0] == pytest.approx(colour, abs=40), word
        assert ink[word][1] == lined, word


# ---------------------------------------------------------------------------------------------------------------------
# A child placed by its top offset stands that far below its containing block's top. When that lands past the page
# area's bottom edge it is drawn on the page where it lands, as far below that page's top as it is past the bottom
# edge, whether the box is split there or not; a child landing on the first page stays there; one placed by its
# bottom offset stands against the last part's bottom edge. Markers are 20pt squares, found by their colour.

GREEN, BLUE_M, RED, ORANGE = (0, 170, 0), (0, 0, 255), (255, 0, 0), (255, 140, 0)


def marker(css, colour):
    return (f'<div style="position:absolute; left:10pt; width:20pt; height:20pt; {css}; '
            f'background:rgb{colour}"></div>')


def marker_tops(pdf):
    """{colour: (page from 1, top in points)} of the first row holding each marker colour, at x 20pt from the page
    area's left edge."""
    found = {}
    for n, image in enumerate(page_images(pdf), start=1):
        px = image.load()
        x = round((36 + 20) * PX)
        for y in range(image.height):
            c = px[x, y]
            for colour in (GREEN, BLUE_M, RED, ORANGE):
                if colour not in found and all(abs(a - b) < 12 for a, b in zip(c, colour)):
                    found[colour] = (n, y / PX)
    return found


SPACER = '<div style="height:600pt"></div>'
MOVED_CASES = [
    # A 1000pt box from y 636, taller than a page: its parts fill page 1 from 636 (169.92pt), all of page 2
    # (769.92pt) and 60.16pt of page 3.
    (SPACER + '<div style="position:relative; height:1000pt">' + marker("top:100pt", GREEN) +
     marker("top:200pt", BLUE_M) + marker("top:950pt", ORANGE) + marker("bottom:10pt", RED) + "</div>",
     {GREEN: (1, 736), BLUE_M: (2, 36 + 636 + 200 - PAGE_BOTTOM),
      ORANGE: (3, 36 + 636 + 950 - PAGE_BOTTOM - (PAGE_BOTTOM - 36)), RED: (3, 36 + 60.16 - 10 - 20)}),
    # Split between two in-flow children: the markers' places in the flow are on page 2, their offsets from the
    # box's top land on page 1 and on page 2.
    (SPACER + '<div style="position:relative; height:1000pt"><div style="height:100pt"></div>'
     '<div style="height:100pt"></div>' + marker("top:20pt", GREEN) + marker("top:180pt", BLUE_M) + "</div>",
     {GREEN: (1, 656), BLUE_M: (2, 36 + 636 + 180 - PAGE_BOTTOM)}),
    # A box that is not split: its 100pt fit page 1, the child's offset reaches past the bottom edge.
    (SPACER + '<div style="position:relative; height:100pt">' + marker("top:220pt", BLUE_M) + "</div>",
     {BLUE_M: (2, 36 + 636 + 220 - PAGE_BOTTOM)}),
    # Three pages on: 36 + 3000 - 3 * 769.92.
    ('<div style="position:relative; height:100pt">' + marker("top:3000pt", BLUE_M) + "</div>",
     {BLUE_M: (4, 36 + 3000 - 3 * (PAGE_BOTTOM - 36))}),
    # A box that clips its overflow hides the child wherever it lands.
    (SPACER + '<div style="position:relative; height:100pt; overflow:hidden">' + marker("top:220pt", BLUE_M) +
     marker("top:20pt", GREEN) + "</div>", {GREEN: (1, 656)}),
]


@pytest.mark.parametrize("html, expected", MOVED_CASES)
def test_offset_placed_child_drawn_where_its_offset_lands(html, expected):
    found = marker_tops(PdfEngine().render_pdf(html, PAGE))
    assert set(found) == set(expected)
    for colour, (page, top) in expected.items():
        assert found[colour][0] == page, colour
        assert found[colour][1] == pytest.approx(top, abs=1), colour


CERTIFICATE_CSS = """
body { font-family: Helvetica; font-size: 12pt; line-height: 14pt }
.certificate { position: relative; height: 450pt; padding: 20pt; border: 3pt double #8a6d3b }
.certificate h1 { font-size: 20pt; line-height: 24pt; margin: 0; text-align: center }
.intro, .name, .text { position: absolute; left: 40pt; right: 40pt; text-align: center }
.intro { top: 120pt } .name { top: 215pt; font-size: 20pt; line-height: 24pt } .text { top: 250pt }
.sig { position: absolute; bottom: 30pt; width: 150pt; border-top: 1pt solid black; font-size: 10pt;
       line-height: 12pt; text-align: center }
.left { left: 40pt } .right { right: 40pt }
.terms { margin: 360pt 0 0 0; font-size: 8pt; line-height: 10pt; text-align: center }
"""
CERTIFICATE = (
    '<div style="height:560pt">(the covering letter)</div>'
    '<div class="certificate"><h1>Certificate</h1><div class="intro">This certifies that</div>'
    '<div class="name">Margaret Holloway</div><div class="text">has completed the course with distinction.</div>'
    '<div class="sig left">Director</div><div class="sig right">Registrar</div>'
    '<p class="terms">Serial number 2026-0147.</p></div>')


def test_certificate_keeps_every_word_on_the_page_where_its_offset_lands():
    # Rendered as the README says, the starter sheet first. The padding box starts at 36 + 560 + 3 = 599 and is
    # 490pt tall; page 1 holds it to 805.92 (206.92pt), page 2 the other 283.08pt, to 319.08. The heading and the
    # introduction land on page 1, the name (599 + 215 = 814) and the text (849) past its bottom edge: on page 2,
    # 8.08 and 43.08pt below its top; the signatures stand 30pt above the box's bottom edge on page 2, their 1pt
    # rule and 12pt line from 276.08; the terms, in the flow after the break, at the top of page 2.
    found = words(PdfEngine().render_pdf(CERTIFICATE, STARTER + PAGE + CERTIFICATE_CSS))
    line_tops = {"Certificate": (1, 599 + 20), "This": (1, 599 + 120), "Margaret": (2, 36 + 8.08),
                 "has": (2, 36 + 43.08), "Director": (2, 276.08 + 1), "Registrar": (2, 276.08 + 1),
                 "number": (2, 36)}
    for word, (page, top) in line_tops.items():
        assert found[word][0] == page, word
        # The glyphs' box starts a little below the line's top: the half-leading and the font's ascent.
        assert top <= found[word][2] <= top + 6, word


# ---------------------------------------------------------------------------------------------------------------------
# A positioned box shifted left of or above the page area is clipped to the area's left and top edges, taken on the
# page: a transform of an ancestor that brings it back inside leaves it whole. Read as the colours along a row
# through the box's middle, from the page's left edge.


def row_colours(pdf, y_pt, x_from_pt, x_to_pt):
    px = page_images(pdf)[0].load()
    y = round(y_pt * PX)
    return [px[round(x * PX), y] for x in range(x_from_pt, x_to_pt)]


def is_green(c):
    return c[1] > 100 and c[0] < 60 and c[2] < 60


def is_white(c):
    return min(c) > 240


RED_BOX = '<div style="width:100px; height:100px; background:red">{}</div>'
RELATIVE_GREEN = '<div style="position:relative; left:-60px; height:100px; background:green"></div>'
ABSOLUTE_GREEN = '<div style="position:absolute; left:-60px; top:0; width:100px; height:100px; background:green"></div>'
CLIP_CASES = [
    # (markup, the points of the row from x 0 that must be green, those that must be white)
    # The reported markup: translated 60px right, shifted 60px back: green over the whole red box, 36 to 111pt.
    (RED_BOX.format(f'<div style="transform:translateX(60px)">{RELATIVE_GREEN}</div>'), range(37, 110), range(0, 35)),
    (RED_BOX.format(f'<div style="transform:translateX(60px); height:100px">{ABSOLUTE_GREEN}</div>'),
     range(37, 110), range(0, 35)),
    # Turned half round about its centre, the shift to the left moves the box right on the page: 81 to 156pt.
    (RED_BOX.format(f'<div style="transform:rotate(180deg)">{RELATIVE_GREEN}</div>'), range(82, 155), range(0, 35)),
    # Still clipped where the page puts it left of the area: untransformed, and moved out by a transform.
    (RED_BOX.format(RELATIVE_GREEN), range(37, 65), range(0, 35)),
    (RED_BOX.format('<div style="transform:translateX(-60px); height:100px">'
                    '<div style="position:absolute; left:0; top:0; width:100px; height:100px; background:green">'
                    '</div></div>'), range(37, 65), range(0, 35)),
]


@pytest.mark.parametrize("html, green, white", CLIP_CASES)
def test_page_area_clip_taken_after_the_ancestors_transforms(html, green, white):
    row = row_colours(PdfEngine().render_pdf(html, PAGE), 36 + 37.5, 0, 160)
    assert all(is_green(row[x]) for x in green), [x for x in green if not is_green(row[x])]
    assert all(is_white(row[x]) for x in white), [x for x in white if not is_white(row[x])]


GREEN_AT_100 = "top:100px; width:200px; height:100px; background:green"
# A box wholly right of the page area (a drawer waiting to slide in, placed or translated there) shows nothing in
# the right margin, as a browser's print; one reaching into the area stays drawn past its edge, as flow content.
# (markup, whether the right margin, 561 to 594pt, is green across the box's middle row)
RIGHT_MARGIN_CASES = {
    "fixed drawer off the right edge": (f'<div style="position:fixed; right:-200px; {GREEN_AT_100}"></div>', False),
    "absolute box at left 100%": (f'<div style="position:absolute; left:100%; {GREEN_AT_100}"></div>', False),
    "translated out by its own transform": (
        f'<div style="position:fixed; right:0; transform:translate(110%); {GREEN_AT_100}"></div>', False),
    "reaching in from the area": (f'<div style="position:absolute; left:600px; {GREEN_AT_100}"></div>', True),
}
# A percentage width or height of a positioned box is taken of its containing block once: 50% of the 523.28pt page
# area is 261.6pt, green from 36 to 297.6pt (it was taken of itself again, 25%, to 166.8pt).
PERCENT_SIZE_CASES = {
    "fixed": '<div style="position:fixed; top:100px; left:0; width:50%; height:100px; background:green"></div>',
    "absolute": '<div style="position:absolute; top:100px; left:0; width:50%; height:100px; background:green"></div>',
    "absolute with padding, border-box": (
        '<div style="position:absolute; top:100px; left:0; width:50%; height:100px; padding:0 20px;'
        ' box-sizing:border-box; background:green"></div>'),
}


@pytest.mark.parametrize("html", PERCENT_SIZE_CASES.values(), ids=PERCENT_SIZE_CASES.keys())
def test_percentage_width_of_a_positioned_box_is_taken_once(html):
    row = row_colours(PdfEngine().render_pdf(html, PAGE), 36 + 75 + 37.5, 37, 320)
    assert all(is_green(c) for c in row[:296 - 37]) and all(is_white(c) for c in row[299 - 37:])


# Translated left out of the area by its own transform, a sidebar draws nothing in the left margin either.
LEFT_MARGIN_CASES = {
    "translated out to the left": (
        f'<div style="position:fixed; left:0; transform:translateX(-100%); {GREEN_AT_100}"></div>', False),
    "half translated out": (
        f'<div style="position:fixed; left:0; transform:translateX(-50%); {GREEN_AT_100}"></div>', True),
}


@pytest.mark.parametrize("html, drawn", RIGHT_MARGIN_CASES.values(), ids=RIGHT_MARGIN_CASES.keys())
def test_boxes_wholly_right_of_the_page_area_draw_nothing_in_the_margin(html, drawn):
    row = row_colours(PdfEngine().render_pdf(html, PAGE), 36 + 75 + 37.5, 561, 595)
    assert all(is_green(c) if drawn else is_white(c) for c in row)


@pytest.mark.parametrize("html, inside", LEFT_MARGIN_CASES.values(), ids=LEFT_MARGIN_CASES.keys())
def test_boxes_translated_left_of_the_page_area_draw_nothing_in_the_margin(html, inside):
    margin = row_colours(PdfEngine().render_pdf(html, PAGE), 36 + 75 + 37.5, 1, 35)
    area = row_colours(PdfEngine().render_pdf(html, PAGE), 36 + 75 + 37.5, 37, 70)
    assert all(is_white(c) for c in margin)
    assert all(is_green(c) if inside else is_white(c) for c in area)


LEFT, RIGHT = 36.0, 559.28
WIDE_LINE = "past the page's content width"


def rtl_pdf_words(tmp_path, html, css, fonts):
    """The words of the first page as (xMin, yMin, xMax, yMax, text), from the PDF the engine writes."""
    return pdf_words.first_page_words(PdfEngine(font_dirs=fonts).render_pdf(html, css), tmp_path)


rtl_lines_of = pdf_words.lines_of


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
