"""Boxes sized by their content: flex items start from their basis (else their max-content width), grow into free
space and shrink when the row overflows, never below their min-content width unless min-width says so; auto-width
inline-blocks laid out as boxes and absolutely positioned boxes shrink to fit. Each case checks the backgrounds'
horizontal extents in the PDF against widths worked out by hand the way CSS defines them.

The text is 10pt Courier, whose characters are all 6pt wide: a word of n letters is 6n pt (its min-content
width), and a line of n characters 6n pt (its max-content width)."""
import base64
import collections
import decimal
import io
import re
import subprocess

import pikepdf
import pytest
from PIL import Image

from _vellumdex import PdfEngine

CSS = ("body{font-family:Courier;font-size:10pt;line-height:12pt} p{margin:0}"
       ".row{display:flex;width:300pt} .red{background:#f00} .blue{background:#00f} .lime{background:#0f0}")
LEFT = 36  # the page margin
COLOURS = {(1, 0, 0): "red", (0, 0, 1): "blue", (0, 1, 0): "lime"}


def png_data_uri():
    buf = io.BytesIO()
    Image.new("RGB", (4, 4), (0, 0, 0)).save(buf, format="PNG")
    return "data:image/png;base64," + base64.b64encode(buf.getvalue()).decode()


def words(n, letters=4):
    """n words of `letters` letters, separated by single spaces: 6 * (n * (letters + 1) - 1) pt on one line."""
    return " ".join(chr(ord("a") + i % 26) * letters for i in range(n))


def shrunk(bases, room):
    """Each base less its share of the overflow, shares in proportion to the bases (flex-shrink 1 each)."""
    over = sum(bases) - room
    return [b - over * b / sum(bases) for b in bases]


LONG_A = words(5)   # 144 pt
LONG_B = words(10)  # 294 pt
SHRUNK = shrunk([144, 294], 300)

# (name, body, extra css, {colour: [(left, width), ...] in pt from the page margin, in drawing order})
CASES = [
    ("long texts share the row", f"<div class=row><div class=red>{LONG_A}</div><div class=blue>{LONG_B}</div></div>",
     "", {"red": [(0, SHRUNK[0])], "blue": [(SHRUNK[0], SHRUNK[1])]}),
    ("width is the basis growth starts from",
     "<div class=row><div class=red style='width:25pt;flex-grow:1;height:10pt'></div>"
     "<div class=blue style='width:100pt;height:10pt'></div></div>", "",
     {"red": [(0, 25 + 175)], "blue": [(200, 100)]}),
    ("inline-block shrinks to its text", "<div><span class=red style='display:inline-block;padding:0 4pt'>New</span>"
     "<p>Product title</p></div>", "", {"red": [(0, 18 + 8)]}),
    ("absolute box shrinks to its content",
     "<div style='position:relative;height:40pt'><div class=red style='position:absolute;top:0;left:0;"
     "padding:0 5pt'><div>Abs box</div><div class=blue style='width:80pt;height:5pt'></div></div></div>", "",
     {"red": [(0, 80 + 10)], "blue": [(5, 80)]}),
    ("wrapping row breaks by hypothetical sizes",
     f"<div class=row style='flex-wrap:wrap'><div class=red>{words(4)}</div><div class=blue>{words(4)}</div>"
     f"<div class=lime>{words(4)}</div></div>", ".row>div{flex-grow:1}",
     {"red": [(0, 150)], "blue": [(150, 150)], "lime": [(0, 300)]}),
    ("flex-shrink 0 keeps its basis",
     f"<div class=row><div class=red style='flex-shrink:0'>{LONG_A}</div><div class=blue>{LONG_B}</div></div>", "",
     {"red": [(0, 144)], "blue": [(144, 156)]}),
    ("an unbreakable word holds its item", f"<div class=row style='width:200pt'><div class=red>{'a' * 50}</div>"
     "<div class=blue>bbbb</div></div>", "", {"red": [(0, 300)], "blue": [(300, 24)]}),
    ("min-width 0 lets it shrink", f"<div class=row style='width:200pt'><div class=red style='min-width:0'>{'a' * 50}"
     "</div><div class=blue>bbbb</div></div>", "", {"red": [(0, 200 - 24)], "blue": [(176, 24)]}),
    # The image's width is its basis; the text takes back the whole overflow.
    ("an image item keeps its width",
     f"<div class=row><img src='{png_data_uri()}' style='width:100pt;height:20pt;flex-shrink:0'>"
     f"<div class=blue>{LONG_B}</div></div>", "", {"blue": [(100, 200)]}),
    ("nested flex takes its content's width",
     "<div class=row><div class=red style='display:flex;gap:6pt'><div style='flex:1'>aaaa</div>"
     "<div class=blue style='flex:1'>bbbb</div></div><div class=lime>cccc</div></div>", "",
     {"red": [(0, 24 + 6 + 24)], "blue": [(30, 24)], "lime": [(54, 24)]}),
    # An absolutely positioned child is no flex item: its given size stays, and the one item is centred alone.
    ("an absolute child takes no slot and keeps its size",
     "<div class=row style='justify-content:space-around;position:relative;height:40pt'>"
     "<div class=red style='position:absolute;left:10pt;top:0;width:50pt;height:10pt'></div>"
     "<div class=blue style='width:100pt;height:10pt'></div></div>", "",
     {"red": [(10, 50)], "blue": [(100, 100)]}),
    ("column items not stretched shrink to fit",
     "<div style='display:flex;flex-direction:column;align-items:center;width:300pt'>"
     "<div class=red>aaaa bbbb</div><div class=blue style='align-self:stretch'>cc</div></div>", "",
     {"red": [(150 - 27, 54)], "blue": [(0, 300)]}),
]


def fills(pdf):
    """{colour name: [(left, width), ...]} of the filled rectangles of the first page, in pt from the margin."""
    out = {}
    colour = None
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        for operands, op in pikepdf.parse_content_stream(doc.pages[0]):
            values = [float(v) for v in operands if isinstance(v, (int, float, decimal.Decimal))]
            if str(op) == "rg":
                colour = COLOURS.get(tuple(values))
            elif str(op) == "re" and colour:
                out.setdefault(colour, []).append((values[0] - LEFT, values[2]))
    return out


@pytest.mark.parametrize("name,body,css,expected", CASES, ids=[c[0] for c in CASES])
def test_boxes_take_the_widths_css_gives(tmp_path, name, body, css, expected):
    pdf = PdfEngine().render_pdf(body, CSS + css)
    got = fills(pdf)
    assert set(got) == set(expected), got
    for colour, boxes in expected.items():
        flat = [v for box in got[colour] for v in box]
        assert flat == pytest.approx([v for box in boxes for v in box], abs=0.01), (colour, got[colour])
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    # Nothing is lost: every letter of the document is on the page.
    text = subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True, text=True).stdout
    assert letters(text) == letters(re.sub(r"<[^>]*>", " ", body))


def letters(text):
    return collections.Counter(c for c in text if not c.isspace())
