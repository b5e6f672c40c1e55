"""Pieces of a line that a browser leaves out or places apart: a screen-reader label clipped to nothing (in an icon
link, in running text, alone in a paragraph or a block), positioned boxes standing together with nothing else in
their line (each placed by its offsets), and elements nested past the parse's depth limit, whose own styles the
warning says are lost. Positions are those Chromium prints for the same input (A4, 36 pt margins, DejaVu Sans),
read with pdftotext -bbox."""
import io

import pytest
from PIL import Image

from _vellumdex import PdfEngine
import pdf_words

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-family:'DejaVu Sans'} "
SR = (".sr{position:absolute;width:1px;height:1px;margin:-1px;overflow:hidden;clip:rect(0,0,0,0);"
      "white-space:nowrap} .vh{position:absolute;width:1px;height:1px;overflow:hidden;clip-path:inset(50%)} "
      ".ic{display:inline-block;width:12px;height:12px;background:#000} ")
TICKET = (".t{position:relative;height:100px} .a,.b,.c{position:absolute} .a{top:5px;left:5px} "
          ".b{top:5px;left:264px} .c{top:60px;left:150px} ")


def engine():
    return PdfEngine(font_dirs=[DEJAVU])


# name: (html, the words read in order, {word: (x_min, y_min) as Chromium prints it} to 1.5 pt)
CASES = {
    "label beside an icon in a link": (
        "<p><a href='#x'><i class=ic></i><span class=sr>Label</span></a></p><p>After</p>", ["After"], {}),
    "label inside a link in running text": (
        "<p>Read <a href='#x'>more<span class=sr> about cats</span></a> here</p>", ["Read", "more", "here"],
        {"Read": (36.0, 36.1), "more": (70.0, 36.1), "here": (104.9, 36.1)}),
    "a navigation's current item": (
        "<p>x <a href='#x'>Home <span class=sr>(current)</span></a> y</p>", ["x", "Home", "y"],
        {"Home": (46.9, 36.1), "y": (86.2, 36.1)}),
    "label between words of a paragraph": (
        "<p>Close <span class=sr>Close dialog</span>now</p>", ["Close", "now"], {"now": (72.5, 36.1)}),
    "label clipped by an inset of half its size": (
        "<p>Read <a href='#x'>more<span class=vh> about cats</span></a> here</p>", ["Read", "more", "here"],
        {"here": (104.9, 36.1)}),
    "label alone in a paragraph": ("<p><span class=sr>Alone</span></p><p>After</p>", ["After"], {}),
    "label as a block": ("<div class=sr>Block label</div><p>After</p>", ["After"], {}),
    "label in a list item": (
        "<ul><li>Item <span class=sr>hidden words</span>end</li></ul>", ["\u2022", "Item", "end"], {}),
    "three positioned boxes standing together": (
        "<div class=t><span class=a>TICKET</span><span class=b>pass</span><span class=c>PRICE</span></div>",
        ["TICKET", "pass", "PRICE"],
        {"TICKET": (39.7, 39.9), "pass": (234.0, 39.9), "PRICE": (148.5, 81.1)}),
    "positioned boxes together inside a wrapper": (
        "<div class=t><span><span class=a>TICKET</span> <span class=b>pass</span></span></div>",
        ["TICKET", "pass"], {"TICKET": (39.7, 39.9), "pass": (234.0, 39.9)}),
    # A moved span whose line a line break ends: the box placed after it stands at the start of the next line,
    # by its offset where it has one.
    "a placed box after a moved span ending with a line break": (
        "<div><span style='position:relative;left:1em'>Moved words<br> </span>"
        "<span style='position:absolute'>Placed</span></div>", ["Moved", "words", "Placed"],
        {"Moved": (48.0, 36.1), "Placed": (36.0, 50.4)}),
    "a box placed by its top after a moved span ending with a line break": (
        "<div><span style='position:relative;left:1em'>Moved words<br> </span>"
        "<span style='position:absolute;top:200px'>Placed</span></div>", ["Moved", "words", "Placed"],
        {"Placed": (36.0, 186.1)}),
    "positioned boxes together among white space": (
        "<div class=t>\n <span class=c>PRICE</span>\n <span class=a>TICKET</span>\n</div>",
        ["TICKET", "PRICE"], {"TICKET": (39.7, 39.9), "PRICE": (148.5, 81.1)}),
}


@pytest.mark.parametrize("name", CASES)
def test_line_pieces_show_and_stand_as_printed(name, tmp_path):
    html, expected, placed = CASES[name]
    words = pdf_words.first_page_words(engine().render_pdf(html, PAGE + SR + TICKET), tmp_path)
    assert sorted(w[4] for w in words) == sorted(expected)
    at = {w[4]: (w[0], w[1]) for w in words}
    for word, (x, y) in placed.items():
        assert at[word][0] == pytest.approx(x, abs=1.5), word
        assert at[word][1] == pytest.approx(y, abs=1.5), word


def test_a_label_clipped_to_nothing_draws_no_ink():
    """The line is drawn as the text without the label: nothing of it shows."""
    labelled = "<p>Read <a>more<span class=sr> about cats</span></a> here</p>"
    plain = "<p>Read <a>more</a> here</p>"
    assert engine().render_image_pages(labelled, PAGE + SR, 72) == engine().render_image_pages(plain, PAGE + SR, 72)


def test_the_icon_beside_a_label_is_drawn_and_the_label_not():
    """As Chromium prints it: the icon's 12 px square at the top left of the page area, no ink to its right."""
    png = engine().render_image_pages("<p><a href='#x'><i class=ic></i><span class=sr>Label</span></a></p>",
                                      PAGE + SR, 72)[0]
    image = Image.open(io.BytesIO(png)).convert("L")
    dark = [(x, y) for y in range(30, 60) for x in range(30, 200) if image.getpixel((x, y)) < 128]
    assert {x for x, _ in dark} == set(range(36, 45)) and {y for _, y in dark} == set(range(36, 45))


def visible_under_hidden(depth):
    return ("<div class=h>" + "<span>" * depth + "<b class=v>Shown</b>" + "</span>" * depth + "Gone</div>")


@pytest.mark.parametrize("depth", [100, 600])
def test_visible_content_under_hidden_ancestors_past_the_parse_limit_is_said(depth, tmp_path, capfd):
    """Nested deeper than the parse keeps elements, an element's own style is lost with its tag: the warning says
    so, and what it says holds (the visible word stays hidden); nearer the top the word is drawn."""
    pdf = engine().render_pdf(visible_under_hidden(depth), PAGE + ".h{visibility:hidden} .v{visibility:visible}")
    words = [w[4] for w in pdf_words.first_page_words(pdf, tmp_path)]
    err = capfd.readouterr().err
    if depth < 512:
        assert words == ["Shown"]
        assert "kept only their text" not in err
    else:
        assert words == []
        assert "nested deeper than 512 levels kept only their text" in err
        assert "visibility: visible among them, do not apply" in err
