"""Where positioned and moved boxes land. An absolutely positioned box takes its percentage limits of its
containing block and ends its margin box at its right or bottom offset; a box moved wholly out of the page area to
the left, the right or above (by offsets, margins or its own transform) draws nothing, unless something it holds
reaches back in; a box its offsets move past the bottom edge is drawn on the page where it lands (inside a box that
clips its overflow and runs over pages, clipped to that whole box), and a positioned child reaching back up from it
on the page where that child lands.

A4 with 36pt margins: the page area runs from x 36 to 559.28 and from y 36 to 805.89 (769.89pt a page). The places
expected are Chromium's print of the same markup (`p { margin: 0 }` in both); its words start within a point of
these."""
import subprocess

import pytest

from _vellumdex import PdfEngine, extract_pdf_page_texts
import pdf_words

DEJAVU = "/usr/share/fonts/truetype/dejavu"
CSS = "@page { size: A4; margin: 36pt } body { margin: 0; font-family: 'DejaVu Sans'; font-size: 12pt } p { margin: 0 }"
WIDE_LINE = "drawn past the right edge"


def render(body, css="", tmp_path=None):
    pdf = PdfEngine(font_dirs=[DEJAVU]).render_pdf(body, CSS + css)
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    # The engine's own reader reads text wherever it is drawn, on the sheet or off it.
    texts = extract_pdf_page_texts(str(path))
    assert texts["ok"]
    return pdf, [page["text"].split() for page in texts["pages"]]


def at_top(style, inner="X"):
    return f'<p>Intro</p><div style="position:absolute; top:100px; {style}">{inner}</div>'


# name: (body, the word, its xMin, its yMin)
LIMIT_CASES = {
    "fixed, max-width that does not bind": (
        at_top("position:fixed; left:0; width:400px; max-width:90%; text-align:right"), "X", 327.8, 111.1),
    "max-width below the width": (at_top("left:0; width:50%; max-width:40%; text-align:right"), "X", 236.9, 111.1),
    "min-width above the width": (at_top("left:0; width:10%; min-width:40%; text-align:right"), "X", 236.9, 111.1),
    "between offsets, max-width": (at_top("left:100px; right:0; max-width:50%; text-align:right"), "X", 364.1, 111.1),
    "max-height below the height": (
        at_top("left:0; width:100px; height:50%; max-height:20%",
               '<div style="position:absolute; bottom:0">Y</div>'), "Y", 36.0, 250.6),
    "min-height above the height": (
        at_top("left:0; width:100px; height:1%; min-height:20%",
               '<div style="position:absolute; bottom:0">Y</div>'), "Y", 36.0, 250.6),
    # Placed from the right, the margin box ends at the offset.
    "from the right, narrowed by max-width": (
        at_top("position:fixed; right:0; width:80%; max-width:200px; text-align:right", "E"), "E", 551.2, 111.1),
    "from the right, with padding": (
        at_top("right:0; width:50%; padding:0 20px; text-align:right", "P"), "P", 536.5, 111.1),
    "from the right, with a margin": (
        at_top("right:0; width:100px; margin-right:30px; text-align:right", "M"), "M", 525.9, 111.1),
    "from the bottom, limited by max-height": (
        '<p>Intro</p><div style="position:absolute; bottom:0; left:0; height:50%; max-height:100px">BT</div>',
        "BT", 36.0, 730.6),
}


@pytest.mark.parametrize("body, word, x, y", LIMIT_CASES.values(), ids=LIMIT_CASES.keys())
def test_an_absolute_box_is_sized_and_placed_in_its_containing_block(tmp_path, body, word, x, y):
    pdf, _ = render(body, tmp_path=tmp_path)
    found, _ = pdf_words.words_by_page(pdf)
    assert found[word][0] == 1
    assert found[word][1] == pytest.approx(x, abs=1.0)
    assert found[word][2] == pytest.approx(y, abs=1.5)


DRAWER = '<p>Title here</p><p>Body text</p><div class="s"><ul class="v"><li>Section one</li><li>Section two</li></ul></div>'
# name: (css, body, words that must not be drawn anywhere, words drawn: {word: xMin})
OFF_AREA_CASES = {
    # Off-canvas drawers: a negative percentage margin of the containing block carries them out.
    "drawer out to the right, its list made visible": (
        ".s{position:fixed;right:0;top:0;margin-right:-75%;width:75%;max-width:350px;visibility:hidden}"
        ".v{visibility:visible}", DRAWER, ["Section", "one", "two"], {"Title": 36.0, "Body": 36.0}),
    "drawer out to the right": (
        ".s{position:fixed;right:0;top:0;margin-right:-75%;width:75%;max-width:350px}", DRAWER,
        ["Section", "one", "two"], {"Title": 36.0}),
    "drawer out to the left": (
        ".s{position:fixed;left:0;top:0;margin-left:-75%;width:75%;max-width:350px}", DRAWER,
        ["Section", "one", "two"], {"Title": 36.0}),
    # Static and relatively positioned boxes moved out by their transform or offsets.
    "translated wholly right": (
        "", '<p>Intro</p><div style="transform:translateX(100.5%)">DRAW</div><p>After</p>', ["DRAW"],
        {"Intro": 36.0, "After": 36.0}),
    "shifted wholly right": (
        "", '<p>Intro</p><div style="position:relative; left:100.5%">DRAW</div><p>After</p>', ["DRAW"],
        {"After": 36.0}),
    "translated wholly left": (
        "", '<p>Intro</p><div style="transform:translateX(-100.5%)">DRAW</div>', ["DRAW"], {"Intro": 36.0}),
    "shifted wholly left": (
        "", '<p>Intro</p><div style="position:relative; left:-100.5%">DRAW</div>', ["DRAW"], {"Intro": 36.0}),
    "translated wholly above": (
        "", '<p>Intro</p><div style="transform:translateY(-100px)">DRAW</div><p>After</p>', ["DRAW"],
        {"After": 36.0}),
    # A transform does not move a box to another page: one it moves below the area shows on none.
    "absolute banner translated below": (
        "", '<p>Intro</p><div style="position:absolute; bottom:0; left:0; right:0; transform:translateY(100%)">'
            'DRAW</div>', ["DRAW"], {"Intro": 36.0}),
    "fixed banner translated below": (
        "", '<p>Intro</p><div style="position:fixed; bottom:0; left:0; right:0; transform:translateY(100%)">'
            'DRAW</div>', ["DRAW"], {"Intro": 36.0}),
    # Partly in: drawn, running out past the right edge.
    "translated partly out": (
        "", '<p>Intro</p><div style="transform:translateX(90%)">DRAW</div>', [], {"DRAW": 507.1}),
    # Something inside reaches back in: the box is drawn, what it holds past the right edge too (as the flow's).
    "a box shifted out whose child reaches back in": (
        "", '<div style="position:relative; left:100.5%">Out<div style="position:absolute; left:-700px; top:0">'
            'Back</div></div>', [], {"Back": 36.9, "Out": 561.9}),
}


@pytest.mark.parametrize("css, body, absent, drawn", OFF_AREA_CASES.values(), ids=OFF_AREA_CASES.keys())
def test_a_box_moved_wholly_out_of_the_page_area_draws_nothing(tmp_path, capfd, css, body, absent, drawn):
    pdf, engine_pages = render(body, css, tmp_path)
    found, pages = pdf_words.words_by_page(pdf)
    assert pages == 1
    for word in absent:
        assert word not in found and word not in engine_pages[0], word
    for word, x in drawn.items():
        assert found[word][1] == pytest.approx(x, abs=1.0), word
    # Only what is drawn past the right edge is named there.
    assert (WIDE_LINE in capfd.readouterr().err) == any(x > 500 for x in drawn.values())


# name: (body, {word: (page, yMin)}, pages)
LANDING_CASES = {
    "alone in the flow": ('<div style="position:relative; top:1500px">Landed</div>', {"Landed": (2, 390.9)}, 2),
    "in a box of auto height": (
        '<p>Before</p><div><div style="position:relative; top:1500px">Landed</div></div><p>After</p>',
        {"Before": (1, 36.1), "After": (1, 64.6), "Landed": (2, 405.1)}, 2),
    "in a box of given height": (
        '<p>Before</p><div style="height:100px"><div style="position:relative; top:1500px">Landed</div></div>'
        '<p>After</p>', {"After": (1, 125.4), "Landed": (2, 405.1)}, 2),
    "a child reaching back up": (
        '<p>Before</p><div style="position:relative; top:3000px">Far<div style="position:absolute; top:-2900px">'
        'Child</div></div><p>After</p>', {"After": (1, 64.6), "Child": (1, 125.4), "Far": (3, 759.9)}, 3),
    "a child reaching up to the page between": (
        '<p>Before</p><div style="position:relative; top:3000px">Far<div style="position:absolute; top:-1500px">'
        'Middle</div></div>', {"Middle": (2, 405.1), "Far": (3, 759.9)}, 3),
    # Not even its first line or row fits below its top: the box starts on the next page, not cut at this one's
    # bottom edge.
    "a box whose first line does not fit": (
        '<div style="height:760pt">Top</div><div style="position:absolute"><p>Head line</p><p>Second line</p></div>'
        '<p>After</p>', {"Top": (1, 36.1), "Head": (2, 36.1), "Second": (2, 50.4), "After": (2, 36.1)}, 2),
    "a table whose first row does not fit": (
        '<div style="height:760pt">Top</div><div style="position:absolute"><table style="border-spacing:0"><tr>'
        '<td style="padding:0">Head row</td></tr><tr><td style="padding:0">Second row</td></tr></table></div>',
        {"Head": (2, 36.1), "Second": (2, 50.4)}, 2),
    "a child reaching up from an absolute box": (
        '<p>Before</p><div style="position:absolute; top:3000px">Far<div style="position:absolute; top:-2900px">'
        'Child</div></div><p>After</p>', {"After": (1, 50.4), "Child": (1, 111.1), "Far": (3, 745.6)}, 3),
    # A box that clips its overflow, split over pages: its part on the page where the moved box lands holds it, and
    # what lands past the whole box's bottom is clipped away (page None: not drawn).
    "in a box that clips, split over pages": (
        '<p>Before</p><div style="height:700pt"></div><div style="overflow:hidden;height:900pt">'
        '<div style="position:relative;top:200px">Landed</div></div><p>After</p>',
        {"Before": (1, 36.1), "Landed": (2, 129.9), "After": (3, 109.6)}, 3),
    "in a table cell of a box that clips, split over pages": (
        '<p>Before</p><div style="height:700pt"></div><div style="overflow:hidden;height:900pt"><table><tr><td>'
        '<div style="position:relative;top:150pt">Landed</div><div style="position:relative;top:1000pt">Hidden</div>'
        '</td></tr></table></div><p>After</p>',
        {"Landed": (2, 132.1), "Hidden": (None, None), "After": (3, 109.6)}, 3),
}


@pytest.mark.parametrize("body, places, pages", LANDING_CASES.values(), ids=LANDING_CASES.keys())
def test_a_box_offset_past_the_page_is_drawn_on_the_page_where_it_lands(tmp_path, body, places, pages):
    pdf, engine_pages = render(body, tmp_path=tmp_path)
    found, count = pdf_words.words_by_page(pdf)
    assert count == pages
    for word, (page, y) in places.items():
        if page is None:
            assert word not in found, word
            continue
        assert found[word][0] == page, word
        assert found[word][2] == pytest.approx(y, abs=2.0), word
        # Drawn once, on that page: nothing is left below a sheet.
        assert [i + 1 for i, words in enumerate(engine_pages) if word in words] == [page], word
