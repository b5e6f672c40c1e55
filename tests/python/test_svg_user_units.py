"""SVG user units are CSS pixels: without a viewBox one unit is 0.75pt whatever the box, on every road an SVG
takes (inline markup, an img of an .svg file, each drawn as vectors or through the raster fallback)."""
import io
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine

CSS = "@page { margin: 0 } body { margin: 0 }"
DPI = 288
RECT = '<rect x="16" y="4" width="4" height="4" fill="#00f"/>'
# A text element sends the markup through the raster fallback; drawn above the box, it leaves no mark.
RASTER = '<text y="-50">x</text>'


def blue_box(pdf):
    """The blue pixels' bounding box in points, from the page's top-left 60pt square."""
    side = 60 * DPI // 72
    png = subprocess.run(["pdftoppm", "-r", str(DPI), "-f", "1", "-l", "1", "-x", "0", "-y", "0", "-W", str(side),
                          "-H", str(side), "-png", "-"], input=pdf, capture_output=True, check=True).stdout
    image = Image.open(io.BytesIO(png)).convert("RGB")
    pixels = image.load()
    xs, ys = [], []
    for y in range(image.height):
        for x in range(image.width):
            r, g, b = pixels[x, y]
            if b > 200 and r < 60 and g < 60:
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    k = 72 / DPI
    return (min(xs) * k, min(ys) * k, (max(xs) + 1) * k, (max(ys) + 1) * k)


# (root attributes, img attributes, the rect's expected box in points)
CASES = [
    # The reported case: a 20px box (15pt) holds a rect at x 16..20px, i.e. 12..15pt.
    ('width="20" height="20"', 'width="20" height="20"', (12, 3, 15, 6)),
    ('width="20px" height="20px"', 'width="20" height="20"', (12, 3, 15, 6)),
    # The same with a viewBox that says so.
    ('width="20" height="20" viewBox="0 0 20 20"', 'width="20" height="20"', (12, 3, 15, 6)),
    # Without a viewBox nothing stretches to the box, however it is sized.
    ('width="40" height="40"', 'width="40" height="40"', (12, 3, 15, 6)),
    ('width="15pt" height="15pt"', 'width="20" height="20"', (12, 3, 15, 6)),
    ('width="50%" height="20"', 'width="20" height="20"', (12, 3, 15, 6)),
    ('', '', (12, 3, 15, 6)),
    # A viewBox half the box's size doubles everything.
    ('width="40" height="40" viewBox="0 0 20 20"', 'width="40" height="40"', (24, 6, 30, 12)),
    # An unusable viewBox counts as none.
    ('width="40" height="40" viewBox="0 0 0 20"', 'width="40" height="40"', (12, 3, 15, 6)),
]


@pytest.mark.parametrize("root, img, expected", CASES)
def test_user_units_agree_on_every_road(tmp_path, root, img, expected):
    engine = PdfEngine()
    for extra in ("", RASTER):
        svg = f'<svg xmlns="http://www.w3.org/2000/svg" {root}>{RECT}{extra}</svg>'
        path = tmp_path / "image.svg"
        path.write_text(svg)
        for html in (svg, f'<img src="{path}" {img}>'):
            box = blue_box(engine.render_pdf(html, CSS))
            assert box is not None, html
            assert box == pytest.approx(expected, abs=0.3), html
