"""Author CSS with flaws renders as the same CSS without them: each flawed item is dropped alone."""
import io

import pytest
from PIL import Image

from _vellumdex import PdfEngine

HTML = (
    '<div class="a"></div><div class="b"></div>'
    '<div class="c" style="*zoom: 1; background: url(a b); background-color: #00ff00"></div>'
)
BASE = "@page { size: 100pt 100pt; margin: 0 } body { margin: 0 } div { height: 20pt; width: 100pt } "
A = ".a { background-color: #ff0000 } "
B = ".b { background-color: #0000ff } "
DEEP = "x{" * 70 + "}" * 70 + " "

# (flawed sheet, the same sheet without the flawed items)
CASES = {
    "invalid selector": (BASE + A + "li:nth-child(foo) { } " + B, BASE + A + B),
    "stray closer at the end": (BASE + A + B + "}", BASE + A + B),
    "ie hack": (BASE + ".a { *zoom: 1; background-color: #ff0000 } " + B, BASE + A + B),
    "malformed url": (BASE + ".a { background: url(a b); background-color: #ff0000 } " + B, BASE + A + B),
    "nesting past the cap": (BASE + A + DEEP + B, BASE + A + "x{" * 64 + "}" * 64 + " " + B),
    "flaw before @page": ("li:nth-child(foo) { } " + BASE + A + B, BASE + A + B),
}


def pixels(png):
    with Image.open(io.BytesIO(png)) as img:
        rgb = img.convert("RGB")
        return rgb.size, [rgb.getpixel((50, y)) for y in (10, 30, 50)]


@pytest.mark.parametrize("name", sorted(CASES))
def test_flawed_sheet_renders_as_the_clean_one(name):
    flawed, clean = CASES[name]
    engine = PdfEngine()
    got = engine.render_image_pages(HTML, flawed, 72)
    want = engine.render_image_pages(HTML, clean, 72)
    assert got == want
    assert pixels(got[0]) == ((100, 100), [(255, 0, 0), (0, 0, 255), (0, 255, 0)])


def test_dropped_items_are_logged(tmp_path):
    log = tmp_path / "debug.log"
    engine = PdfEngine(debug=True, debug_out=str(log))
    engine.render_image_pages(HTML, CASES["invalid selector"][0] + "}", 72)
    text = log.read_text()
    assert '"type":"css.rule_dropped","in":"stylesheet","reason":"invalid selector"' in text
    assert '"reason":"rule without a block"' in text
    assert text.count('"in":"style_attribute"') >= 2


def test_selectors_backtrack_and_chain_siblings_in_a_render():
    # Each rule paints its box only when the matcher backtracks (.menu > .li .a: the nearest .li is in a plain .ul;
    # .d > .p .t: the nearest .p sits in a .s) or reads a sibling's own siblings (h1 + p + p, h2 ~ p + p).
    html = (
        '<div class="menu"><div class="li"><div class="ul"><div class="li"><div class="a">x</div></div></div></div>'
        '</div><div class="d"><div class="p"><div class="s"><div class="p"><div class="t">x</div></div></div></div>'
        '</div><div><h1></h1><p></p><p class="y">x</p></div><div><h2></h2><div></div><p></p><p class="z">x</p></div>'
    )
    css = (
        "@page { size: 100pt 100pt; margin: 0 } * { margin: 0; padding: 0 } "
        ".a, .t, .y, .z { height: 10pt; line-height: 10pt; font-size: 4pt; color: #ffffff } "
        ".menu > .li .a { background: #ff0000 } .d > .p .t { background: #00ff00 } "
        "h1 + p + p { background: #0000ff } h2 ~ p + p { background: #ffff00 }"
    )
    with Image.open(io.BytesIO(PdfEngine().render_image_pages(html, css, 72)[0])) as img:
        rgb = img.convert("RGB")
        got = [rgb.getpixel((80, y)) for y in (5, 15, 25, 35)]
    assert got == [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)]
