"""The shapes real documents were found to lose or push off the sheet, each reduced to a few lines, rendered as a
user would (A4, the default margins): every word is kept in order from page 1, nothing is drawn past the sheet's
edges, and neither the right-edge nor the cut-at-the-bottom line is printed. Boxes themselves are measured in
test_percent_and_limited_heights, test_positioned_boxes, test_flex_items and test_block_space_and_table_boxes."""
import re
import subprocess

import pytest

from _vellumdex import PdfEngine

DEJAVU = "/usr/share/fonts/truetype/dejavu"
CSS = "body{font-family:'DejaVu Sans';font-size:11pt}"
A4 = (595.0, 842.0)
WARNINGS = ("past the page's content width", "cut at the page's bottom")

PARAGRAPHS = "".join(f"<p>para{i} text</p>" for i in range(80))
WORDS_80 = [f"para{i}" for i in range(80)]
THEME = ("<div class=grid><div class=wrap><div class=content>" + PARAGRAPHS + "</div></div></div>"
         "<footer>closing footer</footer>")
THEME_CSS = (".grid{position:absolute;width:100%;height:100%} .wrap{min-height:100%} .content{height:100%}")

# (extra css, body, the words that must come out in this order, read by page, line and left to right); the first
# word is on page 1 except where a margin taller than the page stands before it.
CASES = {
    "percentage heights in a documentation theme": (THEME_CSS, THEME, WORDS_80),
    "height:100% in an auto-height div": ("", "<div><div style='height:100%'>" + PARAGRAPHS + "</div></div>"
                                          "<p>after</p>", WORDS_80 + ["after"]),
    "a table of height:100% in the body": (
        "", "<table style='height:100%'>" + "".join(f"<tr><td>row{i}</td></tr>" for i in range(60)) + "</table>"
        "<p>footer</p>", [f"row{i}" for i in range(60)] + ["footer"]),
    "max-height split at a page end": (
        "", "<div style='height:760px'></div><div style='max-height:60px'>" + "<p style='margin:0'>in1</p>"
        "<p style='margin:0'>in2</p><p style='margin:0'>in3</p></div><p>after</p>", ["in1", "in2", "in3", "after"]),
    "a flex item with a large top margin": (
        "", "<div style='display:flex'><div style='margin-top:3000px'><p>word</p></div></div>", ["word"], 2),
    "a column flex item with a large top margin": (
        "", "<div style='display:flex;flex-direction:column'><p>first</p><div style='margin-top:3000px'>"
        "<p>word</p></div></div>", ["first", "word"]),
    "a full-height sidebar": (
        "", "<div style='position:absolute;top:0;bottom:0;left:0;width:120px;background:#eee'>side</div>"
        "<p style='margin-left:140px'>body text</p>", ["side", "body"]),
    "a full-width absolute box with no positioned ancestor": (
        "", "<div style='position:absolute;width:100%;top:0'>" + "wide words " * 40 + "end</div>",
        ["wide"] * 40 + ["end"]),
    "a box at the top right corner": (
        "", "<div style='position:absolute;top:0;right:0'>corner text here</div><p>flow</p>", ["flow", "corner"]),
    "a flex row inside a flex column": (
        ".flex{display:flex}.flex-col{flex-direction:column}.justify-between{justify-content:space-between}",
        "<div class='flex flex-col'><header class='flex justify-between'><span>Left</span><span>Right</span>"
        "</header><main>Body</main></div>", ["Left", "Right", "Body"]),
    "a span as a flex item": (
        "", "<div style='display:flex'><span style='width:100px;background:green'>x</span><span>y</span></div>",
        ["x", "y"]),
    "a spacer div": ("", "<p>above</p><div style='padding-top:56.25%'></div><p>below</p>", ["above", "below"]),
    "li::before beside a link and a nested list": (
        "ol{counter-reset:item;list-style:none} li{display:block;counter-increment:item}"
        "li::before{content:counter(item) ' '}",
        "<ol><li><a>Alpha</a></li><li><a>Beta</a><ol><li>Inner</li></ol></li></ol>",
        ["1", "Alpha", "2", "Beta", "1", "Inner"]),
    "tbody kept whole under its header": (
        "tbody{break-inside:avoid}", "<div style='height:700px'></div><table><thead><tr><th>head</th></tr></thead>"
        "<tbody>" + "".join(f"<tr><td>cell{i}</td></tr>" for i in range(8)) + "</tbody></table>",
        ["head"] + [f"cell{i}" for i in range(8)]),
    "a table with a caption and a background": (
        "", "<table style='background:#eef'><caption>The caption</caption><tr><td>cell</td></tr></table>",
        ["The", "caption", "cell"]),
}


def words_with_boxes(pdf_path):
    xml = subprocess.run(["pdftotext", "-bbox", str(pdf_path), "-"], capture_output=True, check=True,
                         text=True).stdout
    pages = xml.split("<page ")[1:]
    out = []
    for number, page in enumerate(pages, 1):
        for x0, y0, x1, y1, word in re.findall(
                r'xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="([\d.-]+)">([^<]*)</word>', page):
            out.append((number, float(x0), float(y0), float(x1), float(y1), word))
    return out


def in_order(words, expected):
    at = 0
    for word in words:
        if at < len(expected) and word == expected[at]:
            at += 1
    return at == len(expected)


@pytest.mark.parametrize("name", CASES)
def test_reported_shapes_keep_every_word_on_the_sheet(name, tmp_path, capfd):
    css, body, expected, *first_page = CASES[name]
    path = tmp_path / "out.pdf"
    PdfEngine(font_dirs=[DEJAVU]).render_pdf_to_file(f"<html><body>{body}</body></html>", CSS + css, str(path))
    err = capfd.readouterr().err
    assert not [line for line in err.splitlines() if any(w in line for w in WARNINGS)], err
    words = sorted(words_with_boxes(path), key=lambda w: (w[0], round(w[2]), w[1]))
    assert words and words[0][0] == (first_page or [1])[0], words[:3]
    assert in_order([w[5] for w in words], expected), [w[5] for w in words][:60]
    off = [w for w in words if w[1] < -0.5 or w[2] < -0.5 or w[3] > A4[0] + 0.5 or w[4] > A4[1] + 0.5]
    assert not off, off[:5]
