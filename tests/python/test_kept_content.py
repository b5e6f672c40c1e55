"""What real documents hold is kept and drawn: every child of a list, block boxes inside inline elements, of unknown
elements and of generated content, the head of a document that starts with a byte-order mark, list markers whose
glyph the face lacks. What a browser never draws stays hidden, and images the engine cannot draw are named."""
import collections
import html as html_text
import io
import json
import re
import subprocess
from html.parser import HTMLParser
from pathlib import Path

import pikepdf
import pytest
from PIL import Image

from _vellumdex import PdfEngine

DEJAVU = "/usr/share/fonts/truetype/dejavu"
EXAMPLES = Path(__file__).resolve().parents[2] / "examples"
PAGE_HEIGHT = 841.89  # A4, in points


def words(pdf, page=1):
    """(text, x, top, bottom) of every word of the page, in reading order, in points from the top-left corner."""
    out = subprocess.run(["pdftotext", "-bbox", "-f", str(page), "-l", str(page), "-", "-"], input=pdf,
                         capture_output=True, check=True).stdout.decode()
    pattern = r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>'
    return [(html_text.unescape(m[4]), float(m[1]), float(m[2]), float(m[3])) for m in re.finditer(pattern, out)]


def first(ws, text):
    return next(w for w in ws if w[0] == text)


def fills(pdf):
    """The rectangles filled on the first page: (r, g, b, x, top, width, height), points from the top-left."""
    out, colour, pending = [], None, []
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        for operands, op in pikepdf.parse_content_stream(doc.pages[0]):
            op = str(op)
            if op == "rg":
                colour = tuple(round(float(v), 3) for v in operands)
            elif op == "re":
                x, y, w, h = (float(v) for v in operands)
                pending.append((round(x, 2), round(PAGE_HEIGHT - y - h, 2), round(w, 2), round(h, 2)))
            elif op in ("f", "f*"):
                out += [colour + rect for rect in pending]
                pending = []
            elif op == "n":
                pending = []
    return out


LIST_CSS = "ul, ol, menu { padding-left: 30pt } .w { background: #f00; border: 2pt solid #f00 }"


@pytest.mark.parametrize("html, shown, same_column", [
    # Text and elements between items are kept in order, at the list's content edge (the markers' column).
    ("<ul><li>one</li>loose <b>text</b><div>block</div><li>two</li>tail</ul>",
     ["•", "one", "loose", "text", "block", "•", "two", "tail"], ["•", "loose", "block", "tail"]),
    # Items inside a wrapper element are items of the list, numbered on; the wrapper's box is not drawn.
    ("<ol><li>a</li><div class=w><li>b</li><li>c</li></div><li>d</li></ol>",
     ["1.", "a", "2.", "b", "3.", "c", "4.", "d"], ["1.", "2.", "3.", "4."]),
    # The a the HTML parser wraps around the first items after an unclosed <a id=x/>, when an item holds a link.
    ('<ol><a id="x"/><li>first</li><li>second <a href="#s">link</a></li><li>third</li></ol>',
     ["1.", "first", "2.", "second", "link", "3.", "third"], ["1.", "2.", "3."]),
    ("<menu><li>entry</li></menu>", ["•", "entry"], []),
])
def test_lists_keep_every_child(html, shown, same_column):
    pdf = PdfEngine().render_pdf(html, LIST_CSS)
    ws = words(pdf)
    assert [w[0] for w in ws] == shown
    assert {first(ws, text)[1] for text in same_column} <= {66.0}  # 36pt margin + 30pt padding
    assert not [f for f in fills(pdf) if f[:3] == (1.0, 0.0, 0.0)]


def test_a_list_inside_a_list_stays_nested():
    ws = words(PdfEngine().render_pdf("<ul><li>outer</li><ul><li>inner</li></ul></ul>", LIST_CSS))
    assert [w[0] for w in ws] == ["•", "outer", "•", "inner"]
    assert ws[2][1] - ws[0][1] == pytest.approx(30)


BOX_CSS = ".g { height: 50px; background: #0f0 } x-box { display: block }"


@pytest.mark.parametrize("html, css, above, inside, below", [
    # A block inside an inline element: the inline's content before and after it stands around its box.
    ('<div><span><div class="g"></div></span></div>', "", [], [], []),
    ('<div><span>before<div class="g"></div>after</span></div>', "", ["before"], [], ["after"]),
    ('<p>before <b>x <span class="g" style="display:block"></span> y</b> after</p>', "", ["before", "x"], [],
     ["y", "after"]),
    # An element no tag rule knows, laid out as a block.
    ('<x-box class="g">inner</x-box>', "", [], ["inner"], []),
    ("<figure class='g' style='display:block'>fig</figure>", "", [], ["fig"], []),
    # Generated content of a block display, empty or not.
    ('<div class="a">before</div>', ".a::after { content: ''; display: block; height: 50px; background: #0f0 }",
     ["before"], [], []),
    ('<p class="a">after</p>', ".a::before { content: 'gen'; display: block; height: 50px; background: #0f0 }",
     [], ["gen"], ["after"]),
])
def test_block_boxes_are_drawn(html, css, above, inside, below):
    pdf = PdfEngine().render_pdf(html, BOX_CSS + css)
    boxes = [f for f in fills(pdf) if f[:3] == (0.0, 1.0, 0.0)]
    assert len(boxes) == 1, html
    _, _, _, x, top, width, height = boxes[0]
    assert (x, width, height) == (36.0, 523.28, 37.5)
    ws = words(pdf)
    assert sorted(w[0] for w in ws) == sorted(above + inside + below)
    # pdftotext's word boxes reach a little below the line (the descent).
    for text in above:
        assert first(ws, text)[3] <= top + 0.5, text
    for text in inside:
        assert top - 0.01 <= first(ws, text)[2] and first(ws, text)[3] <= top + height + 0.5, text
    for text in below:
        assert first(ws, text)[2] >= top + height - 0.01, text


def test_a_leading_byte_order_mark_keeps_the_head():
    doc = "<html><head><title>Title</title><meta charset='utf-8'></head><body><p>Body</p></body></html>"
    engine = PdfEngine()
    with_mark = engine.render_pdf("\ufeff" + doc, "")
    assert [w[0] for w in words(with_mark)] == ["Body"]
    assert with_mark == engine.render_pdf(doc, "")


def test_what_a_browser_never_draws_stays_hidden():
    html = ("<p>left <script>var x = 1;</script> right</p><script>alert('no')</script><style>p { color: red }</style>"
            "<template><p>template</p></template><div hidden>hidden div</div><p>a <span hidden>secret</span> b</p>"
            "<title>title</title><noscript>fallback</noscript><section hidden>shown</section>")
    # A document rule on display wins over the built-in [hidden], as the author's rules win over a browser's.
    ws = words(PdfEngine().render_pdf(html, "section { display: block }"))
    assert [w[0] for w in ws] == ["left", "right", "a", "b", "fallback", "shown"]
    # What is hidden inside a line does not break it.
    assert first(ws, "left")[2] == first(ws, "right")[2]
    assert first(ws, "a")[2] == first(ws, "b")[2]


def ink_box(png, left, top, right, bottom, scale):
    """The bounding box (points) of the dark pixels inside the region (points), and whether its centre is dark."""
    image = Image.open(io.BytesIO(png)).convert("L")
    region = image.crop((round(left * scale), round(top * scale), round(right * scale), round(bottom * scale)))
    dark = [(x, y) for y in range(region.height) for x in range(region.width) if region.getpixel((x, y)) < 128]
    assert dark, "no ink"
    xs, ys = [p[0] for p in dark], [p[1] for p in dark]
    box = (min(xs), min(ys), max(xs) + 1, max(ys) + 1)
    centre = region.getpixel(((box[0] + box[2]) // 2, (box[1] + box[3]) // 2)) < 128
    origin = (round(left * scale), round(top * scale)) * 2
    return (tuple((v + o) / scale for v, o in zip(box, origin)), centre,
            len(dark) / ((box[2] - box[0]) * (box[3] - box[1])))


def marker_ink(engine, list_style):
    """The ink of the markers of an outside and an inside item whose text is "item", relative to the text's top."""
    html = f'<ul style="list-style: {list_style}"><li>item</li></ul><ul style="list-style: inside {list_style}">' \
           '<li>item</li></ul>'
    ws = words(engine.render_pdf(html, ""))
    assert [w[0] for w in ws if w[0] != "•"] == ["item", "item"]  # no "?"
    png = engine.render_image_pages(html, "", 288)[0]
    out = []
    for _, x, top, bottom in (w for w in ws if w[0] == "item"):
        (left, ink_top, right, ink_bottom), centre, cover = ink_box(png, 36, top, x, bottom, 4)
        out.append(((left, ink_top - top, right, ink_bottom - top), centre, cover))
    return out


@pytest.mark.parametrize("list_style, filled, coverage", [
    ("circle", False, (0.3, 0.6)),
    ("square", True, (0.95, 1.0)),
    ("disclosure-open", True, (0.4, 0.7)),
    ("disclosure-closed", True, (0.4, 0.7)),
])
def test_glyph_markers_the_face_lacks_are_drawn_as_shapes(list_style, filled, coverage):
    engine = PdfEngine()
    # The disc's glyph is in the standard face: the shapes take its size and place.
    (reference, _, _), _ = marker_ink(engine, "disc")
    for box, centre, cover in marker_ink(engine, list_style):
        assert box == pytest.approx(reference, abs=0.6)
        assert centre == filled and coverage[0] <= cover <= coverage[1], cover


def test_glyph_markers_a_registered_face_has_stay_text():
    html = '<ul style="list-style: circle"><li>a</li></ul><ul style="list-style: square"><li>b</li></ul>'
    pdf = PdfEngine(font_dirs=[DEJAVU]).render_pdf(html, "body { font-family: 'DejaVu Sans' }")
    assert "".join(w[0] for w in words(pdf)) == "◦a■b"


def test_images_that_cannot_be_drawn_are_named_once_per_reference(tmp_path, capfd):
    missing, huge, good = tmp_path / "missing.png", tmp_path / "huge.png", tmp_path / "good.png"
    encoded = {kind: tmp_path / f"red.{kind.lower()}" for kind in ("GIF", "WebP", "BMP")}
    for kind, path in encoded.items():
        Image.new("RGB", (4, 4), (255, 0, 0)).save(path, kind.upper())
    Image.new("1", (9000, 9000)).save(huge)  # past the pixel cap, a few kilobytes on disk
    Image.new("RGB", (4, 4), (255, 0, 0)).save(good)
    html = (f'<img src="{missing}"><img src="{encoded["GIF"]}"><p><img src="{missing}"></p>'
            f'<ul style="list-style-image: url({encoded["WebP"]})"><li>x</li><li>y</li></ul>'
            f'<div style="background-image: url({encoded["BMP"]}); height: 10px"></div>'
            f'<img src="{huge}"><img src="{good}"><img src="https://example.com/logo.png">')
    log = tmp_path / "debug.log"
    # Lazy layout builds the story twice or more: each reference is still named once.
    engine = PdfEngine(layout_strategy="lazy", accept_lazy_layout_cost=True, debug=True, debug_out=str(log))
    engine.render_pdf(html, "")
    lines = [line for line in capfd.readouterr().err.splitlines() if "image" in line.lower()]
    undecoded = "is not an encoding the engine decodes; use PNG, JPEG or SVG."
    # Five sources are named; the sixth is counted (the debug log below names it).
    assert lines == [f"[vellumdex][assets] doc 0: Image left out: {reason} ({path})" for reason, path in [
        ("it cannot be read: No such file or directory.", missing),
        (f"GIF {undecoded}", encoded["GIF"]),
        (f"WebP {undecoded}", encoded["WebP"]),
        (f"BMP {undecoded}", encoded["BMP"]),
        ("9000 x 9000 pixels is past the cap of 67108864 pixels.", huge),
    ]] + ["[vellumdex][assets] doc 0: 1 more image source left out; the debug log (debug=True) names each"]
    records = [json.loads(line) for line in log.read_text().splitlines() if "jit.html_asset_warning" in line]
    assert [(r["kind"], r["details"]) for r in records] == [
        ("image", [str(path)])
        for path in (missing, encoded["GIF"], encoded["WebP"], encoded["BMP"], huge, "https://example.com/logo.png")]


class VisibleWords(HTMLParser):
    """The words a reader sees in a page: not those of script, style, head or hidden elements."""
    HIDDEN = {"script", "style", "head", "title", "template"}
    VOID = {"meta", "link", "img", "br"}

    def __init__(self):
        super().__init__()
        self.stack, self.words = [], []

    def handle_starttag(self, tag, attrs):
        if tag not in self.VOID:
            self.stack.append(tag in self.HIDDEN or any(k == "hidden" for k, _ in attrs))

    def handle_endtag(self, tag):
        if tag not in self.VOID:
            self.stack.pop()

    def handle_data(self, data):
        if not any(self.stack):
            self.words += data.split()


def test_manual_example_shows_every_word():
    html = (EXAMPLES / "manual" / "manual.html").read_text(encoding="utf-8")
    css = (EXAMPLES / "manual" / "manual.css").read_text(encoding="utf-8")
    pdf = PdfEngine(font_dirs=[DEJAVU]).render_pdf(html, css)
    shown = collections.Counter(subprocess.run(["pdftotext", "-", "-"], input=pdf, capture_output=True,
                                               check=True).stdout.decode().split())
    parser = VisibleWords()
    parser.feed(html.lstrip("\ufeff"))
    expected = collections.Counter(parser.words)
    assert expected and not expected - shown
    assert not {"Editor's", "DOMContentLoaded"} & set(shown)
