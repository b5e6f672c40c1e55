"""Boxes at page breaks and at the page area's edges. A4 pages with 36pt margins (page area x 36 to 559, y 36 to
806); every expectation is worked out from the CSS by hand and agrees with what a browser prints (except where a
case says otherwise).

At breaks: a margin that meets a break it did not force ends there, a split box's bottom edges go with its last
part (its first page holds as much as without them), and a full-height section carried below a full-height sibling
keeps every word. At the edges: positioned boxes are drawn inside the page area's left and top edges, keep their
ancestors' effects, and offset-placed children stand against the part of a split box that holds their edge (drawn
at 72 DPI so that one point is one pixel)."""
import io
import re
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine
import pixel_runs

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font:12pt DejaVu Sans}"
RED, BLUE, WHITE = (255, 0, 0), (0, 0, 255), (255, 255, 255)


def engine():
    return PdfEngine(font_dirs=[DEJAVU])


def page_images(html, css=""):
    return [Image.open(io.BytesIO(png)).convert("RGB") for png in engine().render_image_pages(html, PAGE + css, 72)]


def page_words(html, tmp_path, css=""):
    """Each page's words with their left and top edges, from the PDF."""
    path = tmp_path / "out.pdf"
    path.write_bytes(engine().render_pdf(html, PAGE + css))
    xml = subprocess.run(["pdftotext", "-bbox", str(path), "-"], capture_output=True, check=True, text=True).stdout
    return [[(w, float(x), float(y)) for x, y, w in re.findall(r'xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>',
                                                               page)]
            for page in xml.split("<page ")[1:]]


def inked(image, box):
    """The pixels in the box (left, top, right, bottom) that are not white."""
    return [p for p in image.crop(box).get_flattened_data() if p != WHITE]


# Positioned boxes placed left of or above the page area: nothing of them is drawn in the margins there, on any
# page; what reaches into the area is drawn up to its edge, and content past the right edge stays drawn.
TALL = '<div style="height:1000pt"></div><p>after</p>'
OFF_CANVAS_MENU = ('<div style="position:fixed;left:-310px;top:0;width:300px;height:100%;background:#ccc;'
                   'box-shadow:0 0 10px #000">menuword alpha</div>')


@pytest.mark.parametrize("html,colour,along,expected", [
    # The side menu: 300px wide, 310px left of the area, all of it (shadow too) in the margin: not drawn.
    (OFF_CANVAS_MENU + "<p>body</p>" + TALL, (204, 204, 204), {"y": 400}, []),
    # 100pt wide from 20pt left of the area: its last 80pt, from the area's left edge.
    ('<div style="position:absolute;left:-20pt;top:100pt;width:100pt;height:40pt;background:red"></div>' + TALL,
     RED, {"y": 156}, [(36, 116)]),
    # 50pt tall from 20pt above the area: its last 30pt, from the area's top edge.
    ('<div style="position:absolute;left:100pt;top:-20pt;width:60pt;height:50pt;background:blue"></div>' + TALL,
     BLUE, {"x": 166}, [(36, 66)]),
    # A fixed box above the area on every page, the same.
    ('<div style="position:fixed;left:100pt;top:-20pt;width:60pt;height:50pt;background:blue"></div>' + TALL,
     BLUE, {"x": 166}, [(36, 66)]),
    # A bar at the area's corner: its shadow stays out of the margins too.
    ('<div style="position:fixed;left:0;top:0;width:100pt;height:20pt;background:blue;box-shadow:0 0 6pt #000">'
     '</div>' + TALL, BLUE, {"y": 46}, [(36, 136)]),
    # Shifted out of the area by relative offsets: the same.
    ('<div style="position:relative;left:-20pt;top:-10pt;width:100pt;height:40pt;background:red"></div>' + TALL,
     RED, {"y": 40}, [(36, 116)]),
    # Past the right edge is not clipped: drawn to the page's edge.
    ('<div style="position:absolute;left:500pt;top:10pt;width:100pt;height:20pt;background:red"></div>' + TALL,
     RED, {"y": 56}, [(536, 595)]),
])
def test_positioned_boxes_are_not_drawn_left_of_or_above_the_page_area(html, colour, along, expected):
    images = page_images(html)
    assert len(images) == 2
    assert pixel_runs.runs(images[0], colour, **along) == expected
    for image in images:
        # Nothing in the left margin, nor in the top margin but for what passes the right edge.
        assert not inked(image, (0, 0, 36, 842))
        assert not inked(image, (36, 0, 536, 36))


def test_an_off_canvas_menu_leaves_no_words_on_the_pages(tmp_path):
    pages = page_words(OFF_CANVAS_MENU + "<p>body</p>" + TALL, tmp_path)
    assert [[w for w, _, _ in page] for page in pages] == [["body"], ["after"]]
    assert pages[0][0][1] == pytest.approx(36, abs=0.5)


# A fixed box inside translucent or filtered boxes is drawn on every page, apart from them, but their groups still
# apply to it. The banner stands 30pt into the area: x 66 to 186, y 66 to 126.
def banner(*styles):
    box = '<div style="position:fixed;top:40px;left:40px;width:160px;height:80px;background:red">banner</div>'
    for style in reversed(styles):
        box = f'<div style="{style}">{box}</div>'
    return box + '<p>first</p><div style="height:800pt"></div><p>second</p>'


@pytest.mark.parametrize("html,inside,edge_outside", [
    (banner("opacity:0"), WHITE, WHITE),
    # 0.2 of red over white.
    (banner("opacity:.2"), (255, 204, 204), WHITE),
    # Nested groups multiply: 0.5 of 0.5.
    (banner("opacity:.5", "padding:1px", "opacity:.5"), (255, 191, 191), WHITE),
    (banner("filter:opacity(0)"), WHITE, WHITE),
])
def test_a_fixed_box_keeps_the_opacity_of_the_boxes_around_it_on_every_page(html, inside, edge_outside):
    images = page_images(html)
    assert len(images) == 2
    for image in images:
        for channel, want in zip(image.getpixel((164, 96)), inside):
            assert abs(channel - want) <= 2
        assert image.getpixel((64, 96)) == edge_outside


def test_a_fixed_box_keeps_the_blur_of_the_box_around_it_on_every_page():
    # Blurred by 3pt: the red reaches past the box's left edge at x 66, and fades inside it. (A browser makes the
    # filtered box the fixed box's containing block and draws it on the first page only.)
    for image in page_images(banner("filter:blur(4px)")):
        assert image.getpixel((164, 96)) == RED
        assert WHITE != image.getpixel((63, 96)) and image.getpixel((63, 96))[0] == 255
        assert image.getpixel((67, 96)) != RED


# An absolutely positioned child of a relatively positioned box split over pages stands against the box's part
# that holds the edge it is placed from. The box starts at y 716 and holds empty 20pt blocks; an A4 page area is
# 769.89pt tall (36 to 805.89). No content stands above them, so a block is cut at the page's end rather than
# moved on whole (as a browser cuts it): page 1 holds 89.89pt of the box, a full page 769.89pt.
def split_box(blocks):
    return ('<div style="height:680pt"></div><div style="position:relative">'
            '<div style="position:absolute;bottom:10pt;left:0;height:20pt;width:40pt;background:red"></div>'
            + '<div style="height:20pt"></div>' * blocks +
            '<div style="position:absolute;top:10pt;left:100pt;height:20pt;width:40pt;background:blue"></div>'
            '</div>')


@pytest.mark.parametrize("blocks,red_by_page,blue_by_page", [
    # 210.11pt on page 2 (36 to 246.11): the foot child 10pt above its end; the top child 10pt below 716, on page 1.
    (15, [[], [(217, 236)]], [[(726, 746)], []]),
    # 140.22pt on page 3 (36 to 176.22): nothing on the middle page.
    (50, [[], [], [(147, 166)]], [[(726, 746)], [], []]),
])
def test_positioned_children_stand_against_the_part_holding_their_edge(blocks, red_by_page, blue_by_page):
    images = page_images(split_box(blocks))
    assert [pixel_runs.runs(image, RED, x=56) for image in images] == red_by_page
    assert [pixel_runs.runs(image, BLUE, x=156) for image in images] == blue_by_page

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
