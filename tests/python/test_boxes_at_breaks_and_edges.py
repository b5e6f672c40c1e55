"""Boxes at page breaks: a margin that meets a break it did not force ends there, a split box's bottom edges go
with its last part (its first page holds as much as without them), and a full-height section carried below a
full-height sibling keeps every word. Expectations are worked out from the CSS on an A4 page with 36 pt margins
(page area y 36 to 806) and checked against a browser's print of the same input."""
import re
import subprocess

import pytest

from _vellumdex import PdfEngine

FONTS = ["/usr/share/fonts/truetype/dejavu"]
# The top of the first line of text at the top of a page's content, from pdftotext; one line is 14.4 pt.
TOP = 39.384
LINE = 14.4
PAGE_BOTTOM = 806.0
PX = 0.75  # points per CSS pixel


def render(tmp_path, body, css):
    pdf = PdfEngine(font_dirs=FONTS).render_pdf(f"<html><body>{body}</body></html>", css)
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    return path


def words_per_page(path):
    """[(word, top, bottom)] per page, list bullets left out."""
    out = subprocess.run(["pdftotext", "-bbox", str(path), "-"], capture_output=True, check=True, text=True).stdout
    pattern = r'yMin="([\d.]+)"[^>]*yMax="([\d.]+)">([^<]+)</word>'
    return [[(w.lstrip("\u2022"), float(top), float(bottom)) for top, bottom, w in re.findall(pattern, page)
             if w != "\u2022"] for page in out.split("<page ")[1:]]


def place_of(found, word):
    for n, page in enumerate(found, start=1):
        for w, top, _ in page:
            if w == word:
                return n, round(top - TOP, 2)
    raise AssertionError(f"{word} not found")


# A block moved to the next page by a break it did not force starts at the page's top edge: the margins that meet
# that edge (its own, and its first child's where no border or padding parts them) are truncated there.
# (body, css, {word: (page, points below TOP)})
MOVED = {
    "margin of a block that moves": (
        "<div style='height:700pt'></div><div class=m>X</div>", ".m{margin-top:100px}", {"X": (2, 0)}),
    "margin taller than the gap it leaves": (
        "<div style='height:700pt'></div><div class=m>X</div>", ".m{margin-top:600px}", {"X": (2, 0)}),
    "first child's margin meets the break too": (
        "<div style='height:700pt'></div><div class=m><p class=c>X</p></div>",
        ".m{margin-top:100px} .c{margin-top:50px}", {"X": (2, 0)}),
    "first child behind a top border keeps its margin": (
        "<div style='height:700pt'></div><div class=m><p class=c>X</p></div>",
        ".m{margin-top:100px;border-top:2px solid red} .c{margin-top:50px}", {"X": (2, 2 * PX + 50 * PX)}),
    "later child keeps its margin": (
        "<div style='height:700pt'></div><div class=m><p>A</p><p class=c>X</p></div>",
        ".m{margin-top:100px} .c{margin-top:50px} p{margin:0}", {"A": (2, 0), "X": (2, LINE + 50 * PX)}),
    "rest of a split box: the next child's margin": (
        "<div><p>A</p><div style='height:740pt'></div><p class=c>X</p></div>",
        ".c{margin-top:50px} p{margin:0}", {"A": (1, 0), "X": (2, 0)}),
    "first item of a flex column": (
        "<div style='height:700pt'></div><div class=col><div class=m>X</div><div>Y</div></div>",
        ".col{display:flex;flex-direction:column} .m{margin-top:100px}", {"X": (2, 0), "Y": (2, LINE)}),
    "list item that moves": (
        "<div style='height:700pt'></div><ul><li class=m>X</li></ul>", ".m{margin-top:100px}", {"X": (2, 0)}),
    "forced break keeps the margin": (
        "<p>A</p><div class=m><p>B</p><p class=c>X</p></div>",
        ".m{margin-top:100px} .c{margin-top:50px;break-before:page} p{margin:0}",
        {"B": (1, LINE + 100 * PX), "X": (2, 50 * PX)}),
    "first page keeps the margin": (
        "<div class=m>X</div>", ".m{margin-top:100px}", {"X": (1, 100 * PX)}),
}


@pytest.mark.parametrize("case", MOVED.values(), ids=MOVED.keys())
def test_margin_at_a_break_is_truncated(tmp_path, case):
    body, css, at = case
    found = words_per_page(render(tmp_path, body, css))
    for word, place in at.items():
        assert place_of(found, word) == pytest.approx(place, abs=0.01), word


LINES = 120
# 770 pt of page area hold 53 lines of 14.4 pt.
PER_PAGE = 53


def red_rows_per_page(tmp_path, body, css):
    """For each page at 72 dpi, the pixel rows holding red."""
    images = PdfEngine(font_dirs=FONTS).render_image_pages(f"<html><body>{body}</body></html>", css, 72)
    from io import BytesIO

    from PIL import Image
    rows = []
    for data in images:
        image = Image.open(BytesIO(data)).convert("RGB")
        width, height = image.size
        pixels = image.load()
        rows.append([y for y in range(height)
                     if any(pixels[x, y][0] > 200 and pixels[x, y][1] < 80 and pixels[x, y][2] < 80
                            for x in range(0, width, 8))])
    return rows


# A box split over pages keeps no room on its first pages for bottom edges it draws only on its last one.
# (css, points between the last line and "after": every bottom edge that ends there, top of the red border drawn
# on the last page below its 14 lines, or None)
LAST_LINE_BOTTOM = 36 + (LINES - 2 * PER_PAGE) * LINE
SPLIT = {
    "no bottom edges": ("", 0, None),
    "bottom padding": (".s{padding-bottom:100px}", 100 * PX, None),
    "bottom margin": (".s{margin-bottom:100px}", 100 * PX, None),
    "bottom border": (".s{border-bottom:100px solid red}", 100 * PX, LAST_LINE_BOTTOM),
    "nested boxes with all three": (
        ".s,.t{padding-bottom:100px;margin-bottom:50px;border-bottom:3px solid red}", 2 * (100 + 50 + 3) * PX,
        LAST_LINE_BOTTOM + 100 * PX),
}


@pytest.mark.parametrize("case", SPLIT.values(), ids=SPLIT.keys())
def test_split_box_keeps_its_bottom_edges_for_its_last_part(tmp_path, case):
    css, edges, red_top = case
    lines = "".join(f"<p>Line{i}</p>" for i in range(LINES))
    body = f"<div class=s><div class=t>{lines}</div></div><p>after</p>"
    found = words_per_page(render(tmp_path, body, "p{margin:0} " + css))
    assert [[w for w, _, _ in page] for page in found] == [
        [f"Line{i}" for i in range(0, PER_PAGE)],
        [f"Line{i}" for i in range(PER_PAGE, 2 * PER_PAGE)],
        [f"Line{i}" for i in range(2 * PER_PAGE, LINES)] + ["after"]]
    assert place_of(found, "after") == pytest.approx((3, (LINES - 2 * PER_PAGE) * LINE + edges), abs=0.01)
    if red_top is not None:
        # The bottom border is drawn once, under the last line on the last page.
        red = red_rows_per_page(tmp_path, body, "p{margin:0} " + css)
        assert red[0] == [] and red[1] == []
        assert min(red[2]) == pytest.approx(red_top, abs=1.5)


# The last child fits the page but the bottom edges after it do not: bottom padding and border move that child
# with them to the next page, a bottom margin ends at the break.
# (css, height of the block before, {word: (page, points below TOP)})
END = {
    "padding after the last line": (
        ".e{padding-bottom:40pt}", 735.6, {"X": (1, 735.6), "Y": (2, 0), "after": (2, LINE + 40)}),
    "border after the last line": (
        ".e{border-bottom:40pt solid red}", 735.6, {"X": (1, 735.6), "Y": (2, 0), "after": (2, LINE + 40)}),
    "margin after the last line": (
        ".e{margin-bottom:40pt}", 735.6, {"X": (1, 735.6), "Y": (1, 735.6 + LINE), "after": (2, 0)}),
    "padding with only the first line fitting": (
        ".e{padding-bottom:40pt}", 750, {"X": (1, 750), "Y": (2, 0), "after": (2, LINE + 40)}),
}


@pytest.mark.parametrize("case", END.values(), ids=END.keys())
def test_bottom_edges_that_do_not_fit_after_the_last_child(tmp_path, case):
    css, before, at = case
    body = f"<div style='height:{before}pt'></div><div class=e><p>X</p><p>Y</p></div><p>after</p>"
    found = words_per_page(render(tmp_path, body, "p{margin:0} " + css))
    for word, place in at.items():
        assert place_of(found, word) == pytest.approx(place, abs=0.01), word
    if "red" in css:
        red = red_rows_per_page(tmp_path, body, "p{margin:0} " + css)
        assert red[0] == [] and min(red[1]) == pytest.approx(36 + LINE, abs=1.5)


WORDS = 3000
TEXT = " ".join(f"w{i}" for i in range(WORDS))
# A full-height section (a hero) followed by a full-height section holding the content: the content overflows the
# second section's given height and goes on over the pages after it. Beyond the nesting cap, the innermost of 127
# full-height boxes is placed beside its parent, which makes the same shape.
FULL = {
    "hero then content": (
        f"<div class=f><div class=f></div><div class=f>{TEXT}</div></div>", "html,body{height:100%} .f{height:100%}"),
    "127 nested full-height boxes": (
        "<div>" * 127 + TEXT + "</div>" * 127, "html,body{height:100%} div{height:100%}"),
}


@pytest.mark.parametrize("case", FULL.values(), ids=FULL.keys())
def test_full_height_sections_keep_every_word(tmp_path, capfd, case):
    body, css = case
    found = words_per_page(render(tmp_path, body, css))
    assert [w for page in found for w, _, _ in page] == [f"w{i}" for i in range(WORDS)]
    for page in found:
        for word, top, bottom in page:
            assert 36 <= top and bottom <= PAGE_BOTTOM, word
    # The hero (or the emptied parent) fills the first page; the content starts at the top of the second.
    assert found[0] == [] and found[1][0][:2] == ("w0", TOP)
    assert "cannot be split" not in capfd.readouterr().err


def test_bottom_padding_taller_than_a_page_loses_no_line(tmp_path):
    # The padding cannot fit any page: the lines fill their pages as without it, the last one goes to the next page
    # with the padding, and the block after the box follows.
    lines = "".join(f"<p>Line{i}</p>" for i in range(LINES))
    body = f"<div class=s>{lines}</div><p>after</p>"
    found = words_per_page(render(tmp_path, body, "p{margin:0} .s{padding-bottom:1200px}"))
    assert [w for page in found for w, _, _ in page] == [f"Line{i}" for i in range(LINES)] + ["after"]
    assert [len(page) for page in found[:3]] == [PER_PAGE, PER_PAGE, LINES - 2 * PER_PAGE - 1]
    assert [w for w, _, _ in found[3]] == [f"Line{LINES - 1}"]
