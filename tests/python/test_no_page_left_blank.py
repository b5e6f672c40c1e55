"""No page is left blank while content follows. Pagination moves a box on to the next page whole to keep it together
(a line of a flex or grid box, a table, its rows and kept row groups, a row of inline blocks, a box of given height or
one that avoids breaks inside) only when content (text, images) stands above it on the page; below nothing but boxes
(an empty banner, a rule, borders and backgrounds) it stays and is cut where it stands, as moving it would leave the
page blank. A4 pages with 36pt margins: the page area runs from y 36 to 805.89."""
import io
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine
import pixel_runs

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font:12pt/15pt DejaVu Sans} p{margin:0}"


def render(html, css=""):
    return PdfEngine(font_dirs=[DEJAVU]).render_pdf(html, PAGE + css)


def page_texts(pdf, tmp_path):
    """Each page's words, from a file that passes qpdf --check."""
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    text = subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True, text=True).stdout
    return [" ".join(page.split()) for page in text.split("\f")[:-1]]


def lines(count, word="Alpha"):
    return "".join(f"<p>{word} line {i}</p>" for i in range(count))


# 600pt of lines (40 of 15pt): more than the 470pt a 300pt lead leaves, less than a page.
TALL = lines(40)
ROWS = "".join(f"<tr><td>Alpha row {i}</td></tr>" for i in range(40))
KEPT_TOGETHER = {
    "table": f"<table>{ROWS}</table>",
    "row group avoiding breaks": f'<table><tbody style="break-inside:avoid">{ROWS}</tbody></table>',
    "table row": f"<table><tr><td>{TALL}</td><td>Beta</td></tr></table>",
    "box avoiding breaks": f'<div style="break-inside:avoid">{TALL}</div>',
    "box of given height": '<div style="height:600pt;border:1px solid">Alpha short</div>',
    "flex line": f'<div style="display:flex"><div>{TALL}</div><div>{lines(10, "Beta")}</div></div>',
    "grid row": f'<div style="display:grid;grid-template-columns:1fr 1fr"><div>{TALL}</div><div>Beta</div></div>',
    "row of inline blocks": (f'<div><div style="display:inline-block;width:200pt">{TALL}</div>'
                             '<div style="display:inline-block;width:200pt">Beta</div></div>'),
}
# 300pt above the box: an empty banner (background and a bottom rule), or a paragraph of text.
BANNER = '<div style="height:300pt;background:#ddd;border-bottom:4px solid #333"></div>'
LEAD_TEXT = '<p style="height:300pt">Lead paragraph</p>'


@pytest.mark.parametrize("box", KEPT_TOGETHER.values(), ids=KEPT_TOGETHER.keys())
@pytest.mark.parametrize("above,alpha_page", [
    # The banner alone before the box on the page, and inside the same parent (a sibling, not what the page holds).
    (BANNER + "{box}", 1),
    ("<div>" + BANNER + "{box}</div>", 1),
    # Below text the box still moves on whole, so as not to be cut.
    (LEAD_TEXT + "{box}", 2),
    ("<div>" + LEAD_TEXT + "{box}</div>", 2),
])
def test_a_box_kept_together_stays_below_boxes_without_content(box, above, alpha_page, tmp_path):
    pages = page_texts(render(above.format(box=box)), tmp_path)
    assert len(pages) == 2
    assert ["Alpha" in page for page in pages].index(True) + 1 == alpha_page


def test_what_cannot_be_cut_still_moves_on_below_a_banner(tmp_path):
    # An image fits the next page whole; cut here it would lose its lower part.
    image = '<svg width="200" height="600pt"><rect width="200" height="100%" fill="blue"/></svg><p>Alpha after</p>'
    pages = page_texts(render(BANNER + image), tmp_path)
    assert pages == ["", "Alpha after"]


# A Bootstrap row: a rule and the text column are each a line of their own in a wrapping flex row.
PARAGRAPHS = "".join(f"<p>Paragraph {i} of the body text.</p>" for i in range(90))
ROW = f'<div class="row"><div class="a"></div><div class="b">{PARAGRAPHS}</div></div>'
RULE = ".a{border-top:4px solid #333} p{margin:0 0 8px}"


@pytest.mark.parametrize("row_css", [
    ".row{display:flex;flex-wrap:wrap} .a,.b{flex:0 0 100%;max-width:100%}",
    # A grid of one column places them so too.
    ".row{display:grid;grid-template-columns:1fr}",
])
def test_a_line_of_one_flex_item_splits_as_a_block_does(row_css, tmp_path):
    pages = page_texts(render(ROW, row_css + RULE), tmp_path)
    # The text starts under the rule on page 1 and breaks where it breaks with the two as plain blocks.
    assert pages[0].startswith("Paragraph 0 ")
    assert pages == page_texts(render(ROW, RULE), tmp_path)


def test_a_line_of_one_item_that_avoids_breaks_moves_on_below_text(tmp_path):
    html = (f'<div style="display:flex;flex-wrap:wrap"><div style="flex:0 0 100%">{LEAD_TEXT}</div>'
            f'<div style="flex:0 0 100%;break-inside:avoid">{TALL}</div></div>')
    pages = page_texts(render(html), tmp_path)
    assert pages[0] == "Lead paragraph"
    assert pages[1].startswith("Alpha line 0 ")


# Sheet-sized sections on a page without margins: each is 296.5mm tall (840.47pt, a 2pt border and 20mm padding
# included) after a 5mm (14.17pt) margin, so neither fits the 841.89pt page with its margins. The first stays on page 1 (its bottom padding and border go on
# to page 2, as a split box's do); the second follows it there, as nothing with content stands above it.
SHEETS = ('<div class="page">First sheet <p>text one</p></div>'
          '<div class="page">Second sheet <p>text two</p></div>')
SHEET_CSS = ("@page{margin:0} .page{height:296.5mm;margin:5mm;padding:20mm 25mm;box-sizing:border-box;"
             "border:2pt solid #000}")


def test_a_sheet_sized_box_starts_on_the_first_page(tmp_path):
    pdf = render(SHEETS, SHEET_CSS)
    assert page_texts(pdf, tmp_path) == ["First sheet text one", "Second sheet text two", ""]
    images = [Image.open(io.BytesIO(png)).convert("RGB")
              for png in PdfEngine(font_dirs=[DEJAVU]).render_image_pages(SHEETS, PAGE + SHEET_CSS, 72)]
    left_border = [pixel_runs.runs(image, (0, 0, 0), x=15) for image in images]
    # Page 1: sheet 1 from its top margin (14.17) to 795.94: top border and padding, then its height less them all.
    # Page 2: its bottom padding and border (58.69), two margins, then sheet 2 from 87.03 to the page's end. Page 3:
    # the 26.91pt of sheet 2's height left and its bottom edges.
    assert left_border == [[(15, 795)], [(0, 58), (87, 841)], [(0, 85)]]
