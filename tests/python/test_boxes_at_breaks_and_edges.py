"""Boxes at page breaks and at the page area's edges. A4 pages with 36pt margins (page area x 36 to 559, y 36 to
806), drawn at 72 DPI so that one point is one pixel; every expectation is worked out from the CSS by hand and
agrees with what a browser prints (except where a case says otherwise)."""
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
# that holds the edge it is placed from. The box starts at y 716 and holds 20pt blocks; an A4 page area is
# 769.89pt tall (36 to 805.89), so 4 blocks stand on page 1 (716 to 796) and 38 on a full page.
# (A browser stretches the box's first part to the page's end, 9.89pt below its blocks, and so sets the foot child
# that much higher on the last page.)
def split_box(blocks):
    return ('<div style="height:680pt"></div><div style="position:relative">'
            '<div style="position:absolute;bottom:10pt;left:0;height:20pt;width:40pt;background:red"></div>'
            + '<div style="height:20pt"></div>' * blocks +
            '<div style="position:absolute;top:10pt;left:100pt;height:20pt;width:40pt;background:blue"></div>'
            '</div>')


@pytest.mark.parametrize("blocks,red_by_page,blue_by_page", [
    # 11 blocks on page 2 (36 to 256): the foot child 10pt above 256; the top child 10pt below 716, on page 1.
    (15, [[], [(226, 246)]], [[(726, 746)], []]),
    # 4, 38, then 8 blocks on page 3 (36 to 196): nothing on the middle page.
    (50, [[], [], [(166, 186)]], [[(726, 746)], [], []]),
])
def test_positioned_children_stand_against_the_part_holding_their_edge(blocks, red_by_page, blue_by_page):
    images = page_images(split_box(blocks))
    assert [pixel_runs.runs(image, RED, x=56) for image in images] == red_by_page
    assert [pixel_runs.runs(image, BLUE, x=156) for image in images] == blue_by_page
