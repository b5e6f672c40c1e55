"""A gradient across a rect ends where the rect does, whether its coordinates are in the element's user space or
fractions of its box, under no viewBox, a scaling viewBox or a transform."""
import io
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine

CSS = "@page { margin: 0 } body { margin: 0 }"
DPI = 144
STOPS = '<stop offset="0" stop-color="#f00"/><stop offset="1" stop-color="#00f"/>'
USER = 'gradientUnits="userSpaceOnUse"'

# (root attributes, gradient attributes, drawn content); every case draws a rect spanning 15..135pt across,
# 7.5..30pt down, whose gradient runs red to blue from its left edge to its right edge.
CASES = [
    ("no viewBox", 'width="200" height="50"', f'{USER} x1="20" y1="0" x2="180" y2="0"',
     '<rect x="20" y="10" width="160" height="30" fill="url(#g)"/>'),
    ("viewBox scaling", 'width="200" height="50" viewBox="0 0 100 25"', f'{USER} x1="10" y1="0" x2="90" y2="0"',
     '<rect x="10" y="5" width="80" height="15" fill="url(#g)"/>'),
    ("transform", 'width="200" height="50"', f'{USER} x1="0" y1="0" x2="320" y2="0"',
     '<g transform="translate(20 10) scale(0.5 1)"><rect width="320" height="30" fill="url(#g)"/></g>'),
    ("gradient and element transforms", 'width="200" height="50" viewBox="0 0 100 25"',
     f'{USER} x1="0" y1="0" x2="40" y2="0" gradientTransform="scale(2)"',
     '<g transform="translate(10 5)"><rect width="80" height="15" fill="url(#g)"/></g>'),
    ("bounding box", 'width="200" height="50" viewBox="0 0 100 25"', '',
     '<g transform="translate(10 5) scale(2 1)"><rect width="40" height="15" fill="url(#g)"/></g>'),
]


def middle_row(pdf):
    """The painted pixels of the row through the rect's middle (y 18.75pt), as (x in points, rgb) pairs."""
    png = subprocess.run(["pdftoppm", "-r", str(DPI), "-f", "1", "-l", "1", "-png", "-"], input=pdf,
                         capture_output=True, check=True).stdout
    image = Image.open(io.BytesIO(png)).convert("RGB")
    y = int(18.75 * DPI / 72)
    row = [(x * 72 / DPI, image.getpixel((x, y))) for x in range(int(150 * DPI / 72))]
    return [(x, rgb) for x, rgb in row if rgb != (255, 255, 255)]


@pytest.mark.parametrize("name, root, gradient, content", CASES, ids=[c[0] for c in CASES])
def test_gradient_spans_the_rect(name, root, gradient, content):
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" {root}><defs><linearGradient id="g" {gradient}>{STOPS}'
           f'</linearGradient></defs>{content}</svg>')
    painted = middle_row(PdfEngine().render_pdf(svg, CSS))
    assert painted, name
    assert (painted[0][0], painted[-1][0]) == pytest.approx((15, 135), abs=1), name

    def at(x):
        return [rgb for px, rgb in painted if abs(px - x) < 0.5][0]

    # Just inside the edges, past their anti-aliased pixels.
    left_rgb, right_rgb = at(16), at(134)
    assert left_rgb[0] > 225 and left_rgb[2] < 30, (name, left_rgb)
    assert right_rgb[2] > 225 and right_rgb[0] < 30, (name, right_rgb)
    middle = at(75)
    assert middle[0] == pytest.approx(128, abs=25) and middle[2] == pytest.approx(128, abs=25), (name, middle)
