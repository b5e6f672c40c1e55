"""Boxes moved by a page break: a flex or grid item whose top margin is taller than what is left of the page ends
that margin at the break and starts the next page, as a block's margin does, instead of carrying it over and
leaving the next page blank above it. Expectations are worked out from the CSS: A4 with 36pt margins, so the page
area runs from y 36 to y 805.89; forty lines of 12pt DejaVu Sans at line-height 15pt fill 600pt of it, leaving
169.89pt, and a margin of 600px (450pt) fills that."""
import html as html_text
import re
import subprocess

import pytest

from _vellumdex import PdfEngine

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
