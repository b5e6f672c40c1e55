"""Where boxes land, as CSS places them: cell heights, forced and avoided breaks below the top level, static
positions, lines beside images, and stacking by z-index. Pages are 600 x 800 px without margins and rendered at
96 DPI, so one CSS pixel is one image pixel; the expected numbers are worked out from CSS by hand."""
import base64
import io
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine
import pixel_runs

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = "@page{size:600px 800px;margin:0} body{margin:0}"
RED, BLUE = (255, 0, 0), (0, 0, 255)


def png_uri(width, height, colour):
    out = io.BytesIO()
    Image.new("RGB", (width, height), colour).save(out, "PNG")
    return "data:image/png;base64," + base64.b64encode(out.getvalue()).decode()


SQUARE = png_uri(40, 40, BLUE)


def engine():
    return PdfEngine(font_dirs=[DEJAVU])


def runs(image, x, colour):
    """The (top, bottom) pixel rows of column x that hold the colour, as runs."""
    return pixel_runs.runs(image, colour, x=x)


ABSOLUTE_RED = "<div style='position:absolute;top:0;left:0;width:100px;height:100px;background:red'></div>"
RELATIVE_BLUE = "<div style='position:relative;z-index:1;width:100px;height:100px;background:blue'></div>"

# (html, column, colour, runs of that colour in the column on page 1)
PIXEL_CASES = {
    "a cell's own height": (
        "<table style='border-spacing:0'><tr><td style='height:96px;width:100px;padding:10px;background:red'>"
        "</td></tr></table>", 2, RED, [(0, 116)]),
    "a cell's height under border-box sizing": (
        "<table style='border-spacing:0'><tr><td style='box-sizing:border-box;height:96px;width:100px;"
        "padding:10px;background:red'></td></tr></table>", 2, RED, [(0, 96)]),
    "a cell's height against a lower row height": (
        "<table style='border-spacing:0'><tr style='height:50px'><td style='height:6em;font-size:16px;width:100px;"
        "padding:0;background:red'></td></tr></table>", 2, RED, [(0, 96)]),
    # The line is as tall as the image (top-aligned, so no strut below a baseline); the box's height plays no part.
    "a block after a line holding an image": (
        f"<div style='height:300px'><img style='vertical-align:top' src='{SQUARE}'>"
        "<div style='height:20px;background:red'></div></div>", 60, RED, [(40, 60)]),
    "an absolute box without offsets after a 100px block": (
        "<div style='height:100px'></div><div style='position:absolute;width:50px;height:50px;background:red'></div>",
        20, RED, [(100, 150)]),
    "a later relative box with z-index 1 over an earlier absolute box": (
        f"{ABSOLUTE_RED}{RELATIVE_BLUE}", 50, BLUE, [(0, 100)]),
    "the same inside a positioned div": (
        f"<div style='position:relative'>{ABSOLUTE_RED}{RELATIVE_BLUE}</div>", 50, BLUE, [(0, 100)]),
    "an absolute box with a higher z-index stays on top": (
        ABSOLUTE_RED.replace("position:absolute", "position:absolute;z-index:2") + RELATIVE_BLUE, 50, RED,
        [(0, 100)]),
}


@pytest.mark.parametrize("name", PIXEL_CASES)
def test_boxes_land_where_css_puts_them(name):
    html, x, colour, expected = PIXEL_CASES[name]
    first = engine().render_image_pages(html, PAGE, 96)[0]
    assert runs(Image.open(io.BytesIO(first)).convert("RGB"), x, colour) == expected


def page_words(html, tmp_path):
    path = tmp_path / "out.pdf"
    path.write_bytes(engine().render_pdf(html, PAGE))
    text = subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True, text=True).stdout
    return [page.split() for page in text.split("\f")[:-1]]


FILL = "<div style='height:700px'>FILL</div>"
TWO_LINES = "<p style='margin:0;height:60px'>AAA</p><p style='margin:0;height:60px'>BBB</p>"

# (html, the words of each page)
PAGE_CASES = {
    "avoid inside a box nested in a div": (
        f"{FILL}<div><div style='break-inside:avoid'>{TWO_LINES}</div></div>", [["FILL"], ["AAA", "BBB"]]),
    "avoid after a sibling in the same div": (
        f"<div>{FILL}<div style='break-inside:avoid'>{TWO_LINES}</div></div>", [["FILL"], ["AAA", "BBB"]]),
    "break before the first child of a nested div": (
        "<div><p>ONE</p><div><div><p style='break-before:page'>TWO</p><p>THREE</p></div></div></div>",
        [["ONE"], ["TWO", "THREE"]]),
    "break after the last child of a nested div": (
        "<div><div><p>ONE</p><p style='break-after:page'>TWO</p></div><p>THREE</p></div>",
        [["ONE", "TWO"], ["THREE"]]),
    "break before the heading that opens a section": (
        "<p>ONE</p><section><h2 style='break-before:page'>TWO</h2><p>x</p></section>", [["ONE"], ["TWO", "x"]]),
    "break before a table row": (
        "<table><tr><td>ONE</td></tr><tr style='break-before:page'><td>TWO</td></tr></table>", [["ONE"], ["TWO"]]),
    "break before a row of a table nested in divs": (
        "<div><p>P</p><div><table><tr><td>ONE</td></tr><tr style='break-before:page'><td>TWO</td></tr></table></div>"
        "<p>END</p></div>", [["P", "ONE"], ["TWO", "END"]]),
    "break after a row group": (
        "<table><tbody style='break-after:page'><tr><td>ONE</td></tr></tbody><tbody><tr><td>TWO</td></tr></tbody>"
        "</table>", [["ONE"], ["TWO"]]),
    "break after the last row, out of the table": (
        "<div><table><tr><td>ONE</td></tr><tr style='break-after:page'><td>TWO</td></tr></table></div><p>END</p>",
        [["ONE", "TWO"], ["END"]]),
    # The header stands alone on its page and opens the next one again, as on every page the table runs over.
    "break after the header": (
        "<table><thead style='break-after:page'><tr><th>HEAD</th></tr></thead><tbody><tr><td>BODY</td></tr></tbody>"
        "</table>", [["HEAD"], ["HEAD", "BODY"]]),
    "an absolute box without offsets on the page the flow has reached": (
        "<p>ONE</p><p style='break-before:page'>TWO</p><div style='position:absolute'>ABS</div>",
        [["ONE"], ["TWO", "ABS"]]),
}


@pytest.mark.parametrize("name", PAGE_CASES)
def test_content_lands_on_the_pages_css_puts_it_on(name, tmp_path):
    html, expected = PAGE_CASES[name]
    assert page_words(html, tmp_path) == expected


def test_a_header_alone_on_its_page_is_tagged_without_an_empty_body(tmp_path):
    import pikepdf

    path = tmp_path / "tagged.pdf"
    engine = PdfEngine(font_dirs=[DEJAVU], pdf_profile="pdfua1", document_lang="en", document_title="T")
    path.write_bytes(engine.render_pdf(
        "<table><thead style='break-after:page'><tr><th>HEAD</th></tr></thead><tbody><tr><td>BODY</td></tr></tbody>"
        "</table>", PAGE + " body{font-family:'DejaVu Sans'}"))
    subprocess.run(["qpdf", "--check", str(path)], check=True, capture_output=True)

    def roles(node):
        kids = node.get("/K")
        kids = kids if isinstance(kids, pikepdf.Array) else [kids]
        return [str(node.get("/S")), [roles(k) for k in kids if isinstance(k, pikepdf.Dictionary) and "/S" in k]]

    with pikepdf.open(path) as pdf:
        tables = roles(pdf.Root.StructTreeRoot)[1]
    # One table over both pages: the header once (its repetition on page 2 is an artifact), then the body.
    assert [[(part[0], len(part[1])) for part in table[1]] for table in tables] == [[("/THead", 1), ("/TBody", 1)]]
