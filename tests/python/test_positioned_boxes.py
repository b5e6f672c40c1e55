"""Absolutely positioned and fixed boxes: the containing block they are placed and sized in, and boxes of auto height
stretched between a top and a bottom offset.

Pages are 600 x 400 px with 50 px margins, so the page area (the containing block of a box with no positioned
ancestor, as printed CSS has it) runs from x = 50 to 550 and from y = 50 to 350. Rendered at 96 DPI, one CSS pixel is
one image pixel; every expected run [start, end) is worked out from CSS by hand.
"""
import io
import re
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine
import pixel_runs

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = "@page{size:600px 400px;margin:50px} body{margin:0;font-family:'DejaVu Sans'}"
RED = (255, 0, 0)
RIGHT_EDGE_LINE = "past the page's content width"
TWO_PAGES = "<div style='height:500px'></div>"


def engine():
    return PdfEngine(font_dirs=[DEJAVU])


def pages(html):
    return [Image.open(io.BytesIO(png)).convert("RGB")
            for png in engine().render_image_pages(f"<html><body>{html}</body></html>", PAGE, 96)]


def red(at, **line):
    return pixel_runs.runs(at, RED, **line)


# name: (body, the line read as {"x": column} or {"y": row}, red runs along it on each page)
CASES = {
    # Row 4: auto height between top and bottom offsets fills the page area, whatever the content's height.
    "absolute top and bottom 0": (
        "<div style='position:absolute;top:0;bottom:0;left:0;width:100px;background:red'>x</div>",
        {"x": 60}, [[(50, 350)]]),
    # Fixed boxes stand in the page area of every page.
    "fixed top and bottom 0, on every page": (
        "<div style='position:fixed;top:0;bottom:0;left:0;width:100px;background:red'>x</div>" + TWO_PAGES,
        {"x": 60}, [[(50, 350)], [(50, 350)]]),
    # Margin box from y = 60 to 330; the border box inside the 5 px margins, from 65 to 325, border painted red too.
    "stretched box with margins, border and padding": (
        "<div style='position:absolute;top:10px;bottom:20px;left:0;width:50px;margin:5px;border:2px solid red;"
        "padding:3px;background:red'>x</div>", {"x": 70}, [[(65, 325)]]),
    "stretched box under border-box sizing and a max-height": (
        "<div style='position:absolute;top:0;bottom:0;left:0;width:50px;box-sizing:border-box;padding:10px;"
        "max-height:100px;background:red'>x</div>", {"x": 55}, [[(50, 150)]]),
    # The padding box of a positioned ancestor at (50, 50): border 5, padding 10, content 200 x 100. Left 50% of
    # the 220 px padding box is x = 55 + 110 = 165; the height fills the padding box, y = 55 to 175.
    "stretched in a positioned ancestor's padding box": (
        "<div style='position:relative;width:200px;height:100px;padding:10px;border:5px solid blue'>"
        "<div style='position:absolute;left:50%;top:0;bottom:0;width:10px;background:red'></div></div>",
        {"x": 170}, [[(55, 175)]]),
    # A box drawn into a form of its own (isolation) keeps its positioned ancestor: right edge 50 + 100 + 200.
    "in a positioned ancestor, through an isolated box": (
        "<div style='position:relative;width:200px;height:50px;margin-left:100px'><div style='isolation:isolate'>"
        "<div style='position:absolute;top:0;right:0;width:10px;height:10px;background:red'></div></div></div>",
        {"y": 55}, [[(340, 350)]]),
    "fixed inside a positioned ancestor, on every page": (
        "<div style='position:relative;width:200px;height:50px;margin-left:100px'>"
        "<div style='position:fixed;top:0;right:0;width:10px;height:10px;background:red'></div></div>" + TWO_PAGES,
        {"y": 55}, [[(540, 550)], [(540, 550)]]),
    # No positioned ancestor, so the page area is the containing block.
    "absolute width 100%": (
        "<div style='height:20px'></div><div style='position:absolute;width:100%;height:10px;background:red'>"
        "</div>", {"y": 75}, [[(50, 550)]]),
    "absolute top and right 0": (
        "<div style='position:absolute;top:0;right:0;width:100px;height:10px;background:red'></div>",
        {"y": 55}, [[(450, 550)]]),
    "absolute top and right 0, read down": (
        "<div style='position:absolute;top:0;right:0;width:100px;height:10px;background:red'></div>",
        {"x": 500}, [[(50, 60)]]),
    # An axis without offsets keeps the static position, where the flow starts: the page area's corner.
    "absolute top 0 alone": (
        "<div style='position:absolute;top:0;width:100px;height:10px;background:red'></div>",
        {"y": 55}, [[(50, 150)]]),
    "fixed without offsets, on every page": (
        "<div style='position:fixed;width:100px;height:10px;background:red'></div>" + TWO_PAGES,
        {"x": 60}, [[(50, 60)], [(50, 60)]]),
    # 10% of the page area's 500 x 300 px: x = 50 + 50, y = 50 + 30.
    "percentage offsets": (
        "<div style='position:absolute;left:10%;top:10%;width:20px;height:20px;background:red'></div>",
        {"y": 90}, [[(100, 120)]]),
    "percentage offsets, read down": (
        "<div style='position:absolute;left:10%;top:10%;width:20px;height:20px;background:red'></div>",
        {"x": 110}, [[(80, 100)]]),
    # An inline element made absolute or fixed is a block-level box placed by its offsets; a block holding nothing
    # else (a skip link fixed at the page's top) holds no line for it.
    "inline element made fixed, alone in its block": (
        "<div>\n <a href='#c' style='position:fixed;top:0;left:300px;background:blue'>Skip</a>\n</div>"
        "<div style='height:10px;background:red'></div>", {"x": 60}, [[(50, 60)]]),
    "inline element made absolute, placed by its offsets": (
        "<div><span style='position:absolute;top:20px;left:100px;width:20px;height:10px;background:red'></span>"
        "</div>", {"y": 75}, [[(150, 170)]]),
    "fixed right and bottom 0, on every page": (
        "<div style='position:fixed;right:0;bottom:0;width:30px;height:30px;background:red'></div>" + TWO_PAGES,
        {"x": 530}, [[(320, 350)], [(320, 350)]]),
}


@pytest.mark.parametrize("name", CASES)
def test_positioned_boxes_land_where_css_puts_them(name, capfd):
    html, line, expected = CASES[name]
    assert [red(page, **line) for page in pages(html)] == expected
    assert RIGHT_EDGE_LINE not in capfd.readouterr().err


WORDS = " ".join(f"w{i}" for i in range(300))  # about 30 lines: taller than a page, but a fixed box is cut there
# name: body; every word ends by the page area's right edge, 550 px (412.5 pt)
TEXT_CASES = {
    "a full-width absolute box of text": f"<div style='position:absolute;width:100%'>{WORDS}</div>",
    "a full-width absolute box of text below the flow": f"<p>flow</p><div style='position:absolute;width:100%'>"
                                                        f"{WORDS}</div>",
    "a full-width fixed box of text": f"<div style='position:fixed;top:0;width:100%;font-size:6px'>{WORDS}</div>"
                                      "<p>flow</p>",
    "text at top right": "<div style='position:absolute;top:0;right:0'>TOPRIGHT</div>",
}


@pytest.mark.parametrize("name", TEXT_CASES)
def test_positioned_text_stays_inside_the_page_area(name, tmp_path, capfd):
    path = tmp_path / "out.pdf"
    path.write_bytes(engine().render_pdf(f"<html><body>{TEXT_CASES[name]}</body></html>", PAGE))
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    bbox = subprocess.run(["pdftotext", "-bbox", str(path), "-"], capture_output=True, check=True, text=True).stdout
    words = re.findall(r'<word xMin="[^"]*" yMin="[^"]*" xMax="([^"]*)" yMax="[^"]*">([^<]*)</word>', bbox)
    right_edge = max(float(x) for x, _ in words)
    assert right_edge <= 550 * 0.75 + 0.01
    if "TOPRIGHT" in TEXT_CASES[name]:
        assert right_edge == pytest.approx(550 * 0.75, abs=0.01)
    else:
        assert {f"w{i}" for i in range(300)} <= {word for _, word in words}
    assert RIGHT_EDGE_LINE not in capfd.readouterr().err
