"""Text no reader sees is not written, and what a frame holds is not drawn as text. What a box's clip (its overflow,
its clip rectangle, its clip path) hides wholly leaves no ink, no text and no structure element, while a line the clip
cuts is drawn cut as before; an iframe keeps its room and draws the picture its source names as an img would, never
its fallback markup; a table cell's text breaks its lines where its elements' computed display says. Each case is
read against a page that draws the same without the hidden content (or with an img for the frame): the same words
in the same boxes (pdftotext), the same pixels (pdftoppm, and the engine's own PNG pages)."""
import io
import subprocess

import page
import pdfua
import pikepdf
import pytest
from PIL import Image, ImageChops

from _vellumdex import PdfEngine

from pdf_words import first_page_text_words

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-family:'DejaVu Sans'}"
GRAPH = '<svg xmlns="http://www.w3.org/2000/svg" width="220" height="80"><rect width="220" height="80" fill="#0a0"/></svg>'
# A screen-reader box of a documentation theme: one pixel, clipped away whole.
VH = ".vh{position:absolute;width:1px;height:1px;margin:-1px;overflow:hidden;clip:rect(0,0,0,0);white-space:nowrap}"
LINES = "Visible line<br>Hiddenone line<br>Hiddentwo line"

# (html, css, words read back, html of a page that must read and draw the same (the same boxes without what is
# hidden, an img for the frame), or None)
CASES = {
    "an e-mail's preheader of max-height 0": (
        '<div style="max-height:0;overflow:hidden">Preheader words that no reader sees</div><p>Body text.</p>', "",
        ["Body", "text."], '<div style="max-height:0;overflow:hidden"></div><p>Body text.</p>'),
    "a preheader of height 0, in paragraphs and a list": (
        '<div style="height:0;overflow:hidden"><p>Preheader</p><ul><li>item</li></ul></div><p>Body text.</p>', "",
        ["Body", "text."], '<div style="height:0;overflow:hidden"></div><p>Body text.</p>'),
    "a screen-reader box": ("<div class=vh>Skip to main content</div><p>Body</p>", VH, ["Body"],
                            "<div class=vh></div><p>Body</p>"),
    "lines below a box's height": (
        f'<div style="height:20px;line-height:20px;overflow:hidden">{LINES}</div><p>After</p>', "",
        ["Visible", "line", "After"],
        '<div style="height:20px;line-height:20px;overflow:hidden">Visible line</div><p>After</p>'),
    "a clip rectangle of one line": (
        "<div class=c>One<br>Two</div>", ".c{position:absolute;top:0;left:0;line-height:20px;clip:rect(0,200px,20px,0)}",
        ["One"], "<div class=c>One</div>"),
    "a clip path that leaves nothing": (
        '<div style="clip-path:inset(0 0 100% 0)">Gone</div><p>After</p>', "", ["After"],
        '<div style="height:1.2em"></div><p>After</p>'),
    "a line the clip cuts stays": (
        '<div style="height:8px;overflow:hidden">Cut line</div><p style="margin-top:20px">After</p>', "",
        ["Cut", "line", "After"], None),
    "an iframe's fallback markup": (
        '<p>Diagram</p><iframe src="{graph}" width="220" height="80"><p><b>This browser is not able to show SVG</b>'
        "</p></iframe><p>After</p>", "", ["Diagram", "After"],
        '<p>Diagram</p><img src="{graph}" width="220" height="80"><p>After</p>'),
    "an iframe in a line of text": (
        '<p>See <iframe src="{graph}" width="220" height="80">fallback</iframe> the graph</p>', "",
        ["See", "the", "graph"], '<p>See <img src="{graph}" width="220" height="80"> the graph</p>'),
    "inline divs in a table cell": (
        '<table><tr><td><div style="display:inline">Gamma</div><div style="display:inline">Delta</div></td></tr>'
        "</table>", "", ["GammaDelta"], "<table><tr><td>GammaDelta</td></tr></table>"),
}


def engine(**options):
    return PdfEngine(font_dirs=[DEJAVU], **options)


def pixels(pdf):
    png = subprocess.run(["pdftoppm", "-r", "72", "-png", "-singlefile", "-f", "1", "-l", "1"], input=pdf,
                         capture_output=True, check=True).stdout
    return Image.open(io.BytesIO(png)).convert("RGB")


def same_image(a, b):
    return ImageChops.difference(a, b).getbbox() is None


@pytest.fixture(scope="module")
def graph(tmp_path_factory):
    path = tmp_path_factory.mktemp("frames") / "g.svg"
    path.write_text(GRAPH)
    return str(path)


@pytest.mark.parametrize("name", CASES)
def test_what_no_reader_sees_is_not_written(name, graph, tmp_path):
    html, css, expected, reference = (part.replace("{graph}", graph) if isinstance(part, str) else part
                                      for part in CASES[name])
    pdf = engine().render_pdf(html, PAGE + css)
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    words = first_page_text_words(pdf)
    assert [w[0] for w in words] == expected
    if reference is None:
        return
    ref = engine().render_pdf(reference, PAGE + css)
    ref_words = first_page_text_words(ref)
    assert [w[0] for w in ref_words] == expected
    for word, ref_word in zip(words, ref_words):
        assert word[1:] == pytest.approx(ref_word[1:], abs=0.02), word
    assert same_image(pixels(pdf), pixels(ref))
    png = engine().render_image_pages(html, PAGE + css, dpi=72)
    ref_png = engine().render_image_pages(reference, PAGE + css, dpi=72)
    assert same_image(Image.open(io.BytesIO(png[0])).convert("RGB"), Image.open(io.BytesIO(ref_png[0])).convert("RGB"))


def structure_elements(pdf_path):
    """(role, has kids) of every structure element, depth first."""
    out = []

    def walk(node):
        if not isinstance(node, pikepdf.Dictionary):
            return
        kids = node.get("/K")
        if node.get("/Type") == "/StructElem":
            out.append((str(node.get("/S")), kids is not None and not (isinstance(kids, pikepdf.Array) and len(kids) == 0)))
        for kid in kids if isinstance(kids, pikepdf.Array) else [kids]:
            walk(kid)

    with pikepdf.open(pdf_path) as pdf:
        walk(pdf.Root.StructTreeRoot)
    return out


@pytest.mark.parametrize("name", ["a preheader of height 0, in paragraphs and a list", "a screen-reader box",
                                  "lines below a box's height", "an iframe's fallback markup"])
def test_tagged_output_keeps_no_element_of_what_was_left_out(name, graph, tmp_path):
    html, css, expected, _ = (part.replace("{graph}", graph) if isinstance(part, str) else part for part in CASES[name])
    html = html.replace("<iframe ", '<iframe title="Class graph" ')
    pdf = engine(pdf_profile="pdfua1", document_title="Clipped", document_lang="en").render_pdf(html, PAGE + css)
    path = tmp_path / "tagged.pdf"
    path.write_bytes(pdf)
    assert [w[0] for w in first_page_text_words(pdf)] == expected
    elements = structure_elements(str(path))
    assert elements and all(has_kids for _, has_kids in elements), elements
    refused = [(f.rule_id, f.message) for f in page.validate_pdf(str(path), profile="ua1").failures]
    refused += [(f.rule_id, f.message) for f in pdfua.validate(str(path)).findings
                if f.severity == pdfua.Severity.ERROR]
    assert refused == []


def test_iframe_keeps_its_room_and_draws_only_pictures(tmp_path):
    """Without a size an iframe is 300 x 150 CSS pixels; a source that is no picture (a page) shows nothing in it,
    and a PNG is drawn at its own size (10 x 10 px) from the frame's top left, as a browser shows it."""
    png = tmp_path / "p.png"
    Image.new("RGB", (10, 10), (0, 0, 255)).save(png)
    (tmp_path / "page.html").write_text("<p>Inside</p>")
    for src, ink in ((tmp_path / "page.html", None), (png, (0, 0, 255))):
        pdf = engine().render_pdf(f'<p>A</p><iframe src="{src}">fallback</iframe><p>B</p>', PAGE)
        words = {w[0]: w for w in first_page_text_words(pdf)}
        assert set(words) == {"A", "B"}
        assert words["B"][2] - words["A"][2] == pytest.approx(14.4 + 112.5, abs=0.05)
        image = pixels(pdf)
        frame = image.crop((37, 52, 36 + 224, 50 + 112))
        colours = {c for _, c in frame.getcolors(1 << 16)}
        assert colours == ({(255, 255, 255)} if ink is None else {ink, (255, 255, 255)})
        if ink is not None:
            inked = [(x, y) for y in range(image.height) for x in range(image.width) if image.getpixel((x, y)) == ink]
            xs, ys = [x for x, _ in inked], [y for _, y in inked]
            assert (min(xs), max(xs), min(ys), max(ys)) == (36, 43, 50, 57)
