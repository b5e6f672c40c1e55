"""Blocks that keep their room, generated numbers on the line of the text they lead, row groups kept on one page and
captions outside the table's box. Pages are 600 x 800 px without margins, rendered at 96 DPI, so one CSS pixel is
one image pixel; every expectation is worked out from CSS by hand (and agrees with what a browser prints)."""
import io
import re
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine
import pixel_runs

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = "@page{size:600px 800px;margin:0} body{margin:0;font:16px DejaVu Sans}"
RED, BLUE, GREEN = (255, 0, 0), (0, 0, 255), (0, 128, 0)


def engine():
    return PdfEngine(font_dirs=[DEJAVU])


def first_page(html, css):
    return Image.open(io.BytesIO(engine().render_image_pages(html, PAGE + css, 96)[0])).convert("RGB")


def column(x, colour=RED):
    """The runs of the colour down column x of page 1."""
    return lambda html, css, tmp_path: pixel_runs.runs(first_page(html, css), colour, x=x)


def row(y, colour):
    """The runs of the colour along row y of page 1."""
    return lambda html, css, tmp_path: pixel_runs.runs(first_page(html, css), colour, y=y)


def pdf_path(html, css, tmp_path):
    path = tmp_path / "out.pdf"
    path.write_bytes(engine().render_pdf(html, PAGE + css))
    return path


def lines(html, css, tmp_path):
    """The words of page 1 grouped into lines by their top edge, top to bottom."""
    xml = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", str(pdf_path(html, css, tmp_path)), "-"],
                         capture_output=True, check=True, text=True).stdout
    by_top = {}
    for top, word in re.findall(r'yMin="([\d.]+)"[^>]*>([^<]*)</word>', xml):
        by_top.setdefault(round(float(top)), []).append(word)
    return [" ".join(words) for _, words in sorted(by_top.items())]


def pages(html, css, tmp_path):
    """The words of each page."""
    text = subprocess.run(["pdftotext", str(pdf_path(html, css, tmp_path)), "-"],
                          capture_output=True, check=True, text=True).stdout
    return [page.split() for page in text.split("\f")[:-1]]


def caption_over_border(image):
    """The caption (green, 40px tall) spans exactly the table's top border (blue, 5px under it)."""
    green = pixel_runs.runs(image, GREEN, y=20)
    return len(green) == 1 and green == pixel_runs.runs(image, BLUE, y=42)


MARK = "<div style='height:20px;background:red'></div>"
TOC_CSS = ("ol{counter-reset:item;list-style:none;padding:0;margin:0} li{display:block;counter-increment:item}"
           "li::before{content:counter(item) ' '}")
TOC = "<ol><li><a>Alpha</a></li><li><a>Beta</a><ol><li><a>Gamma</a></li></ol></li></ol>"


def long_table(kept_rows, tail_rows=2, kept=True):
    """A header row 20px tall, a group of five 100px rows (A), a group of `kept_rows` rows (B) that avoids breaks
    inside when `kept`, and a group of `tail_rows` rows (C)."""
    group = lambda name, n, cls="": (f"<tbody{cls}>" + "".join(f"<tr><td>{name}{i}</td></tr>" for i in range(1, n + 1))
                                     + "</tbody>")
    return ("<table style='border-spacing:0'><thead><tr><td style='height:20px'>Head</td></tr></thead>" +
            group("A", 5) + group("B", kept_rows, " class=k" if kept else "") + group("C", tail_rows) + "</table>")


# Rows move whole to the next page (the engine's way with rows that fit a page; the rule makes a browser agree).
TABLE_CSS = "td{height:100px;padding:0} tr,.k{break-inside:avoid}"
A_ROWS = ["A1", "A2", "A3", "A4", "A5"]
CAPTIONED = ("<table style='background:red;border-spacing:0;width:100px{table}'><caption style='height:40px{caption}'></caption>"
             "<tr><td style='height:60px;padding:0'></td></tr></table>")

# name: (html, extra css, what is read, what CSS gives)
CASES = {
    # Empty blocks keep the room their padding, minimum height or height gives: the red mark follows it.
    "an aspect box: padding-top 50% of the 600px width": (
        f"<div style='padding-top:50%'></div>{MARK}", "", column(5), [(300, 320)]),
    "an empty block with a minimum height": (f"<div style='min-height:40px'></div>{MARK}", "", column(5), [(40, 60)]),
    "an empty block with a height": (f"<div style='height:30px'></div>{MARK}", "", column(5), [(30, 50)]),
    "an empty paragraph with vertical padding": (
        f"<p style='margin:0;padding:15px 0'></p>{MARK}", "", column(5), [(30, 50)]),
    "an empty block inside a block": (
        f"<div><div style='padding-bottom:45px'></div></div>{MARK}", "", column(5), [(45, 65)]),
    "an empty item of a flex column": (
        f"<div style='display:flex;flex-direction:column'><div style='padding-top:45px'></div>{MARK}</div>", "",
        column(5), [(45, 65)]),
    "an empty block with horizontal padding only takes no room": (
        f"<div style='padding:0 45px'></div>{MARK}", "", column(5), [(0, 20)]),
    "an empty block with nothing at all takes no room": (f"<div></div><div></div>{MARK}", "", column(5), [(0, 20)]),
    # A generated number is on the line of the inline content it leads, above the block after it.
    "a contents list: number, link, nested list": (TOC, TOC_CSS, lines, ["1 Alpha", "2 Beta", "1 Gamma"]),
    "the same with white space between the pieces": (
        TOC.replace("<li>", "\n<li>\n").replace("<ol>", "\n<ol>\n"), TOC_CSS, lines,
        ["1 Alpha", "2 Beta", "1 Gamma"]),
    "two inline elements after the number": (
        "<ol><li><a>Beta</a> <em>Delta</em><ol><li>Gamma</li></ol></li></ol>", TOC_CSS, lines,
        ["1 Beta Delta", "1 Gamma"]),
    "a block's ::before and ::after on the lines of their inline neighbours": (
        "<div class=d><span>Beta</span><div>Gamma</div></div><div class=a><div>Delta</div><span>Eta</span></div>",
        ".d::before{content:'X '} .a::after{content:' Y'}", lines, ["X Beta", "Gamma", "Delta", "Eta Y"]),
    # Page 1 holds 20 + 5 x 100 px; three more rows of B would need 820 px: the kept group opens page 2 under the
    # repeated header. Without the rule two of them fit. A kept group taller than a page starts where it stands,
    # as a table or box taller than a page does, and is parted as rows are.
    "a row group that avoids breaks moves whole to the next page": (
        long_table(3), TABLE_CSS, pages,
        [["Head", *A_ROWS], ["Head", "B1", "B2", "B3", "C1", "C2"]]),
    "a row group without the rule is parted": (
        long_table(3, kept=False), TABLE_CSS, pages,
        [["Head", *A_ROWS, "B1", "B2"], ["Head", "B3", "C1", "C2"]]),
    "a kept row group taller than a page is parted": (
        long_table(9, tail_rows=0), TABLE_CSS, pages,
        [["Head", *A_ROWS, "B1", "B2"], ["Head", "B3", "B4", "B5", "B6", "B7", "B8", "B9"]]),
    # The caption stands outside the table box: the background starts under a top caption, ends above a bottom
    # one; borders surround the rows; the caption is as wide as the table's border box (200 + 2 x 5 px).
    "a table's background under a top caption": (CAPTIONED.format(table="", caption=""), "", column(5), [(40, 100)]),
    "a table's background above a bottom caption": (
        CAPTIONED.format(table="", caption=";caption-side:bottom"), "", column(5), [(0, 60)]),
    "a table's borders below its caption": (
        CAPTIONED.format(table=";background:none;border:5px solid blue;width:200px", caption=""), "",
        column(100, BLUE), [(40, 45), (105, 110)]),
    "a caption as wide as the table's border box": (
        CAPTIONED.format(table=";border:5px solid blue;width:200px;box-sizing:border-box", caption=";background:green"),
        "", row(20, GREEN), [(0, 200)]),
    "the same under content-box sizing: the caption over the top border": (
        CAPTIONED.format(table=";border:5px solid blue;width:200px", caption=";background:green"), "",
        lambda html, css, tmp_path: caption_over_border(first_page(html, css)), True),
    "a captioned table's percentage width is one of the page's": (
        CAPTIONED.format(table=";width:50%;padding:10px;box-sizing:border-box", caption=""), "", row(70, RED),
        [(0, 300)]),
    "a CSS table's background under its caption": (
        "<div style='display:table;width:100px;background:red'><div style='display:table-caption;height:40px'></div>"
        "<div style='display:table-row'><div style='display:table-cell;height:60px'></div></div></div>", "",
        column(5), [(40, 100)]),
}


@pytest.mark.parametrize("name", CASES)
def test_laid_out_as_css_gives(name, tmp_path):
    html, css, read, expected = CASES[name]
    assert read(html, css, tmp_path) == expected
