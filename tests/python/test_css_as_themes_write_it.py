"""CSS as documentation themes and utility-class builds write it, printed where a browser prints it: var() as one
part of a value (beside other tokens, inside a function, set on :root), media queries in rem and em, rules inside
@layer over the built-in sheet, dialogs and popovers nobody opened left out, and the block tags of a browser's own
sheet laid out as blocks. Words and their places come from pdftotext -bbox; each place is worked out by hand from
the page below (600 x 400 px, no margins, DejaVu Sans at 12pt on 15pt lines), and Chromium prints the same words
at the same places."""
import re
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = ("@page{size:600px 400px;margin:0} body{margin:0;font-family:'DejaVu Sans';font-size:12pt;line-height:15pt}"
        " p, div{margin:0} ")
# The first line starts at the top of the page; a word's yMin sits 0.864pt below its line's top.
LINE_TOP = 0.864
LINE = 15.0

SIDEBAR = ".menu{position:fixed;top:0;left:0;width:80%;height:100%;background:#0c0}"
SIDEBAR_PAGE = '<div class="menu">Menu</div><p style="margin-top:40px">Body text</p>'
BODY_TEXT = [("Body", 0, 30 + LINE_TOP), ("text", None, 30 + LINE_TOP)]


def words(pdf):
    """(text, x_min, y_min) of each word on the first page, in points from the top-left corner."""
    out = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", "-", "-"], input=pdf, capture_output=True,
                         check=True).stdout.decode()
    pattern = r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>'
    return [(m[3], float(m[1]), float(m[2])) for m in re.finditer(pattern, out)]


def first_page(pdf, tmp_path):
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    subprocess.run(["pdftoppm", "-r", "72", "-png", "-singlefile", "-f", "1", "-l", "1", str(path),
                    str(tmp_path / "page")], check=True)
    return Image.open(tmp_path / "page.png").convert("RGB")


def shown(text, line, x=0.0):
    """The words of `text` on line `line` (0 first), the first starting at x; later words only by order."""
    return [(w, x if i == 0 else None, line * LINE + LINE_TOP) for i, w in enumerate(text.split())]


# (css, html, the words expected: (text, x_min or None, y_min)), by the fault each row mends.
CASES = {
    # var() as one part of a value: the sidebar moves off the page and the text under it shows.
    "translate of two references": (
        SIDEBAR + ".menu{--tx:-100%;--ty:0px;translate:var(--tx) var(--ty)}", SIDEBAR_PAGE, BODY_TEXT),
    "translate of a reference and a number": (
        SIDEBAR.replace("fixed", "absolute") + ".menu{--tx:-100%;translate:var(--tx) 0}", SIDEBAR_PAGE, BODY_TEXT),
    "reference inside translateX()": (
        SIDEBAR + ".menu{--tx:-100%;transform:translateX(var(--tx))}", SIDEBAR_PAGE, BODY_TEXT),
    "references set on :root": (
        ":root{--tx:-100%;--ty:0px}" + SIDEBAR + ".menu{translate:var(--tx) var(--ty)}", SIDEBAR_PAGE, BODY_TEXT),
    "a utility build's empty references beside a function": (
        ":root{--tw-rotate-x:;--x:-100%}" + SIDEBAR
        + ".menu{transform:var(--tw-rotate-x) var(--tw-skew-x,) translateX(var(--x))}", SIDEBAR_PAGE, BODY_TEXT),
    # Media queries in rem and em compare 16px a unit against the page area's width (600px here, 37.5rem).
    "max-width in rem": (
        ".b{display:none} @media (max-width: 100rem) { .b{display:block} }", "<p>one</p><p class=b>shown</p>",
        shown("one", 0) + shown("shown", 1)),
    "min-width in em": (
        ".b{display:none} @media (min-width: 30em) { .b{display:block} }", "<p>one</p><p class=b>shown</p>",
        shown("one", 0) + shown("shown", 1)),
    "min-width in rem past the sheet": (
        ".b{display:none} @media (min-width: 40rem) { .b{display:block} }", "<p>one</p><p class=b>gone</p>",
        shown("one", 0)),
    # Every document rule, layered or not, beats the built-in sheet.
    "layered display none": (
        "@layer utilities { .h{display:none} }",
        "<p>one</p><p class=h>p</p><div class=h>div</div><section class=h>sec</section><span class=h>span</span>"
        "<p>two</p>", shown("one", 0) + shown("two", 1)),
    "layered display block on an inline tag": (
        "@layer base { span{display:block} }", "<p>one <span>two</span></p>", shown("one", 0) + shown("two", 1)),
    "unlayered beats layered": (
        "@layer utilities { .h{display:none} } .h{display:block}", "<p>one</p><p class=h>shown</p>",
        shown("one", 0) + shown("shown", 1)),
    # What only script shows stays out; an open dialog is a block.
    "closed dialog and popover": (
        "", "<p>one</p><dialog>Closed</dialog><div popover>Popover</div><p>two</p>",
        shown("one", 0) + shown("two", 1)),
    "popover in running text": ("", "<p>one <span popover=auto>pop</span> two</p>", shown("one two", 0)),
    "open dialog": ("", "<p>one</p><dialog open>Opened</dialog><p>two</p>",
                    shown("one", 0) + shown("Opened", 1) + shown("two", 2)),
}


@pytest.fixture(scope="module")
def engine():
    return PdfEngine(font_dirs=[DEJAVU])


@pytest.mark.parametrize("name", CASES)
def test_words_stand_where_a_browser_prints_them(engine, name, tmp_path):
    css, html, want = CASES[name]
    pdf = engine.render_pdf(html, PAGE + css, None)
    got = words(pdf)
    assert [w[0] for w in got] == [w[0] for w in want]
    for (text, x, y), (_, gx, gy) in zip(want, got):
        if x is not None:
            assert gx == pytest.approx(x, abs=0.6), text
        assert gy == pytest.approx(y, abs=0.6), text
    if "menu" in css:
        # Nothing of the green sidebar is left on the page.
        page = first_page(pdf, tmp_path)
        assert (0, 204, 0) not in {c for _, c in page.getcolors(1 << 20)}


# (engine options, @page rule): whether a theme's desktop rule, (min-width: 48rem) = 768px, applies. The page area
# counts, as in a browser's print: its margins (options or @page) take their part of the sheet.
PAGE_AREAS = {
    "A4 with the default margins (697.7px)": ({}, "", False),
    "A4 without margins (793.7px)": ({"margin": 0}, "", True),
    "A4, @page margins of 10px (773.7px)": ({}, "@page { margin: 10px }", True),
    "A4, @page margins of 20px (753.7px)": ({}, "@page { margin: 20px }", False),
    "a sheet 1000px wide": ({"page_width": "1000px", "page_height": "800px"}, "", True),
}


@pytest.mark.parametrize("name", PAGE_AREAS)
def test_media_queries_compare_against_the_page_area(name):
    options, page_rule, applies = PAGE_AREAS[name]
    css = page_rule + ".desk{display:none} @media (min-width: 48rem) { .desk{display:block} .mobile{display:none} }"
    pdf = PdfEngine(font_dirs=[DEJAVU], **options).render_pdf("<p class=mobile>mobile</p><p class=desk>desk</p>", css)
    text = subprocess.run(["pdftotext", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode().split()
    assert text == (["desk"] if applies else ["mobile"])


BLOCK_TAGS = ["address", "form", "figure", "figcaption", "center", "hgroup", "search", "dir", "listing", "xmp",
              "optgroup"]


@pytest.mark.parametrize("tag", BLOCK_TAGS)
def test_block_tags_of_a_browsers_sheet_are_blocks(engine, tag, tmp_path):
    # Inside right-aligned text, a block of its own starts at the left edge (15pt of padding) and its background
    # runs across the whole line, as a browser's own sheet has it; the paragraph after it stays right-aligned.
    html = (f'<div style="text-align:right"><{tag} style="text-align:left;background:#eee;padding:20px">'
            f'Proudly powered</{tag}><p>The theme.</p></div>')
    pdf = engine.render_pdf(html, PAGE, None)
    got = words(pdf)
    assert [w[0] for w in got] == ["Proudly", "powered", "The", "theme."]
    assert got[0][1] == pytest.approx(15, abs=0.6)
    assert got[0][2] == pytest.approx(15 + LINE_TOP, abs=0.6)
    assert got[2][2] == pytest.approx(30 + LINE + LINE_TOP, abs=0.6)
    assert got[3][1] > 400  # right-aligned on the 450pt line
    page = first_page(pdf, tmp_path)
    assert page.getpixel((5, 10)) == (238, 238, 238)
    assert page.getpixel((445, 10)) == (238, 238, 238)
    assert page.getpixel((445, 50)) == (255, 255, 255)
