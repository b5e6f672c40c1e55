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
