"""Percentage heights resolve only against a containing block whose height does not depend on its content (else
height is auto, min-height 0, max-height none), and a box sized by min-height or max-height breaks over pages as a
box of that height does. Pages are 600 x 800 px without margins, rendered at 96 DPI: one CSS pixel is one image
pixel. Expected numbers are worked out from CSS by hand."""
import io
import re
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine
import pixel_runs

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = "@page{size:600px 800px;margin:0} body{margin:0}"
RED, BLUE = (255, 0, 0), (0, 0, 255)

BLUE_AFTER = "<div style='height:20px;background:blue'></div>"
SPACE_30 = "<div style='height:30px'></div>"
# Fifteen 20px lines: 300px of content that can break between any two lines.
LINES = "".join(f"<p style='margin:0;height:20px'>L{i}</p>" for i in range(15))
FILL_740 = "<div style='height:740px'></div>"


def red_box(style, content=SPACE_30):
    return f"<div style='{style};background:red'>{content}</div>"


# (extra css, body, the (red runs, blue runs) of column 50 on each page)
PIXEL_CASES = {
    # A parent of auto height: its height depends on the child, so the child's percentage is auto.
    "height of an auto-height parent is auto": (
        "", f"<div>{red_box('height:100%')}{BLUE_AFTER}</div>", [([(0, 30)], [(30, 50)])]),
    "min-height of an auto-height parent is 0": (
        "", f"<div>{red_box('min-height:100%')}{BLUE_AFTER}</div>", [([(0, 30)], [(30, 50)])]),
    "max-height of an auto-height parent is none": (
        "", f"<div>{red_box('max-height:10%', '<div style=height:300px></div>')}{BLUE_AFTER}</div>",
        [([(0, 300)], [(300, 320)])]),
    "height in a body under an html of auto height is auto": (
        "body{height:100%}", red_box("height:100%") + BLUE_AFTER, [([(0, 30)], [(30, 50)])]),
    # html refers to the page area, body to html, the box to body: a whole page, its content short of it.
    "html, body and box at 100% fill the page": (
        "html,body{height:100%}", red_box("height:100%") + BLUE_AFTER, [([(0, 800)], []), ([], [(0, 20)])]),
    # Each percentage is taken once, of its parent: half of half of the page.
    "half of a box of half the page": (
        "html,body{height:100%}", f"<div style='height:50%'>{red_box('height:50%', '')}</div>{BLUE_AFTER}",
        [([(0, 200)], [(400, 420)])]),
    "half of an absolute box of the page's height": (
        "", "<div style='position:absolute;top:0;width:100px;height:100%'>" + red_box("height:50%", "") + "</div>",
        [([(0, 400)], [])]),
    "half of a parent of given height": (
        "", f"<div style='height:200px'>{red_box('height:50%', '')}</div>{BLUE_AFTER}",
        [([(0, 100)], [(200, 220)])]),
    # 200px border box less 2 x 20px padding: 160px of content, half of it 80px.
    "half of a border-box parent's content": (
        "", f"<div style='box-sizing:border-box;height:200px;padding:20px'>{red_box('height:50%', '')}</div>",
        [([(20, 100)], [])]),
    # A parent taller than the page is broken over two: the child still takes half of its 1000px, not half of
    # the room the page leaves.
    "half of a parent of given height that breaks over pages": (
        "", f"<div style='height:1000px'>{SPACE_30}{red_box('height:50%', '')}</div>",
        [([(30, 530)], []), ([], [])]),
    "an absolute box: half of its containing block": (
        "", "<div style='position:relative;height:300px'>"
        + red_box("position:absolute;top:0;width:100px;height:50%", "") + "</div>", [([(0, 150)], [])]),
    # Stretched between top and bottom, the absolute box's height does not depend on its content.
    "half of an absolute box stretched between top and bottom": (
        "", "<div style='position:absolute;top:0;bottom:0;width:100px'>" + red_box("height:50%", "") + "</div>",
        [([(0, 400)], [])]),
    "half of an absolute box of given height": (
        "", "<div style='position:absolute;top:0;width:100px;height:200px'>" + red_box("height:50%", "") + "</div>",
        [([(0, 100)], [])]),
    # 60px of the box on the first page, the other 40px on the next, the blue box right below.
    "max-height broken at a page end": (
        "", FILL_740 + red_box("max-height:100px", LINES) + BLUE_AFTER,
        [([(740, 800)], []), ([(0, 40)], [(40, 60)])]),
    "min-height over max-height broken at a page end": (
        "", FILL_740 + red_box("min-height:100px;max-height:10px", LINES) + BLUE_AFTER,
        [([(740, 800)], []), ([(0, 40)], [(40, 60)])]),
    "border-box max-height with padding broken at a page end": (
        "", FILL_740 + red_box("box-sizing:border-box;max-height:100px;padding:10px", LINES) + BLUE_AFTER,
        [([(740, 800)], []), ([(0, 40)], [(40, 60)])]),
    # 320px of content over a 100px minimum: the content decides, and the last part is not raised to 100px.
    "a min-height the content passes, broken at a page end": (
        "", FILL_740 + red_box("min-height:100px", "<p style='margin:0;height:20px'>x</p>" + LINES) + BLUE_AFTER,
        [([(740, 800)], []), ([(0, 260)], [(260, 280)])]),
}


def engine():
    return PdfEngine(font_dirs=[DEJAVU])


@pytest.mark.parametrize("name", PIXEL_CASES)
def test_boxes_take_the_heights_css_gives_them(name):
    css, body, expected = PIXEL_CASES[name]
    pages = engine().render_image_pages(f"<html><body>{body}</body></html>", PAGE + css, 96)
    seen = []
    for png in pages:
        image = Image.open(io.BytesIO(png)).convert("RGB")
        seen.append((pixel_runs.runs(image, RED, x=50), pixel_runs.runs(image, BLUE, x=50)))
    assert seen == expected


PARAS = "".join(f"<p style='margin:0 0 10px'>Para {i} end.</p>" for i in range(80))

# (css, body): every paragraph is kept in order from the first page on, and the footer after them.
WORD_CASES = {
    # A documentation theme: an absolute grid the size of the page, a wrapper at least that tall, and content of
    # 100% of the wrapper, whose height is auto; the content runs on past the grid over the next pages.
    "documentation theme": (
        ".grid{position:absolute;width:100%;height:100%} .wrap{min-height:100%} .content{height:100%}",
        f"<div class=grid><div class=wrap><div class=content>{PARAS}<p>FOOTER</p></div></div></div>"),
    "a box of 100% in a div of auto height": ("", f"<div><div style='height:100%'>{PARAS}</div></div><p>FOOTER</p>"),
    "a table of 100% in the body": (
        "", "<table style='height:100%'>" + "".join(f"<tr><td>Para {i} end.</td></tr>" for i in range(80))
        + "</table><p>FOOTER</p>"),
}


@pytest.mark.parametrize("name", WORD_CASES)
def test_content_under_an_unresolvable_percentage_is_kept_from_the_first_page(name, tmp_path):
    css, body = WORD_CASES[name]
    path = tmp_path / "out.pdf"
    path.write_bytes(engine().render_pdf(f"<html><body>{body}</body></html>", PAGE + css))
    text = subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True, text=True).stdout
    pages = text.split("\f")[:-1]
    assert "Para 0 end." in pages[0]
    assert [int(n) for n in re.findall(r"Para (\d+) end", text)] == list(range(80))
    assert text.rstrip().endswith("FOOTER")
