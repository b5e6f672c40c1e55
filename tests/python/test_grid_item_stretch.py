"""A grid item of auto height is drawn as tall as its row (`align-items: normal`, as a browser stretches it), its
background and borders with it; `start`, `center` and `end`, a given height, a maximum height and an image keep their
own. A4 with 36pt margins, drawn at 72 DPI so that one point is one pixel; each run checked in a browser, except
where a case says otherwise."""
import io
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine
import pixel_runs

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font:12pt DejaVu Sans}"
RED, BLUE = (255, 0, 0), (0, 0, 255)
# Two columns of 200pt; the second item, 60pt tall, makes the row so.
GRID = ".g{display:grid;grid-template-columns:1fr 1fr;width:400pt} .t{height:60pt}"


def pages(html, css):
    return [Image.open(io.BytesIO(png)).convert("RGB")
            for png in PdfEngine(font_dirs=[DEJAVU]).render_image_pages(html, PAGE + GRID + css, 72)]


def grid(first, container="", second='<div class=t></div>'):
    return f'<div class=g style="{container}"><div style="padding:5pt;background:red;{first}"></div>{second}</div>'


# (name, first item's style, container's style, the red run down x 50): the first item's own content is 10pt tall.
CASES = [
    ("stretched to the row", "", "", [(36, 96)]),
    ("align-items: stretch", "", "align-items:stretch", [(36, 96)]),
    ("align-self: start keeps its height", "align-self:start", "", [(36, 46)]),
    ("align-items: start keeps its height", "", "align-items:start", [(36, 46)]),
    ("center", "align-self:center", "", [(61, 71)]),
    ("a given height", "height:20pt", "", [(36, 66)]),  # 20pt of content and 5pt of padding each side
    ("within its maximum", "max-height:30pt", "", [(36, 76)]),
    ("below its top margin", "margin-top:10pt", "", [(46, 96)]),
    ("a border-box item", "box-sizing:border-box", "", [(36, 96)]),
    # A one-row grid of given height: the row fills it.
    ("the container's given height", "", "height:100pt", [(36, 136)]),
    # An item spanning two rows is as tall as its first (a browser stretches it over both, to 70pt).
    ("spanning rows", "grid-row:span 2", "", [(36, 96)]),
]


@pytest.mark.parametrize("first, container, expected", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_a_grid_item_is_as_tall_as_its_row(first, container, expected):
    second = '<div class=t></div><div style="height:10pt"></div>' if "span" in first else '<div class=t></div>'
    assert pixel_runs.runs(pages(grid(first, container, second), "")[0], RED, x=50) == expected


def test_the_stretched_border_and_the_pdf_agree(tmp_path):
    # The bottom border moves with the stretched box, in the PDF as in the engine's own pages.
    html = grid("border-bottom:4pt solid blue")
    assert pixel_runs.runs(pages(html, "")[0], BLUE, x=50) == [(92, 96)]
    path = tmp_path / "g.pdf"
    path.write_bytes(PdfEngine(font_dirs=[DEJAVU]).render_pdf(html, PAGE + GRID))
    subprocess.run(["pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-png", str(path), str(tmp_path / "p")], check=True)
    image = Image.open(next(tmp_path.glob("p*.png"))).convert("RGB")
    assert pixel_runs.runs(image, BLUE, x=50) == [(92, 96)]
    assert pixel_runs.runs(image, RED, x=50) == [(36, 92)]


def test_an_item_beside_one_cut_by_a_page_break_fills_the_first_page():
    # The tall neighbour runs over two pages: the short item reaches as far down the first page as the neighbour's
    # part there (a browser goes on drawing it on the second page down to the row's end, at y 265).
    first, second = pages(grid("", second='<div style="height:1000pt;background:blue"></div>'), "")[:2]
    red = pixel_runs.runs(first, RED, x=50)
    assert red == pixel_runs.runs(first, BLUE, x=300)
    assert red[0][0] == 36 and red[0][1] > 800
    assert pixel_runs.runs(second, RED, x=50) == []


def test_text_in_a_stretched_item_stays_at_its_top_and_an_image_keeps_its_height():
    # Only the box grows: its text stands where it would unstretched. An image item is not stretched (its red
    # background stays hidden under it), as a browser keeps a picture at its own height.
    text = pages('<div class=g><div style="background:red;color:blue">Word</div><div class=t></div></div>', "")[0]
    assert pixel_runs.runs(text, RED, x=100) == [(36, 96)]
    blue_rows = [y for y in range(36, 96) if any(text.getpixel((x, y))[2] > 200 and text.getpixel((x, y))[0] < 100
                                                  for x in range(36, 80))]
    assert blue_rows and max(blue_rows) < 36 + 16
    png = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGNgaGAAAAEEAIFw9selAAAAAElFTkSuQmCC"
    photo = pages(f'<div class=g><img style="background:red" width=20 height=20 src="data:image/png;base64,{png}">'
                  '<div class=t></div></div>', "")[0]
    assert pixel_runs.runs(photo, RED, x=45) == []
