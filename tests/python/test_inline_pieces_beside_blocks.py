"""Inline pieces as a browser sets them where a line stands beside blocks or holds boxes of its own: images and
boxes between block siblings share one line with the white space between them kept (an invoice's card logos, their
alt texts when they cannot be read), a label moved by relative offsets beside a box placed by its own, relative
spans nested around wrapped words and pictures kept in their line's flow, their moves added up, an inline
element whose clip-path leaves nothing of it (no text to read, its room kept), and the generated text of an inline
element beside a block sibling (a documentation theme's "Note:" title). In a paragraph, a cell, a list item, a flex
item and a link; positions are Chromium's for the same input (A4, 36 pt margins, DejaVu Sans) where its defaults
(a cell's padding, a list's indent, a broken image's icon) do not part them, read with pdftotext -bbox."""
import io
import pathlib
import subprocess

import pdfua
import pytest
from PIL import Image

from _vellumdex import PdfEngine
import pdf_words

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-family:'DejaVu Sans'} p{margin:0} "
BADGE = pathlib.Path(__file__).resolve().parents[2] / "examples" / "data" / "badge.png"
CSS = (".ib{display:inline-block;border:1pt solid black;padding:2pt} .t{display:inline} .t::after{content:':'} "
       ".b::before{content:'\u00bb '} ")
CARDS = "\n<img src='missing-visa.png' alt='Visa'>\n<img src='missing-mc.png' alt='Mastercard'>\n"
PICTURES = f"\n<img src='{BADGE}' width=20 height=20>\n<img src='{BADGE}' width=20 height=20>"
MOVED = "<span style='position:relative;left:10px'>plg1</span><span style='position:absolute;top:300px'>plh2</span>"
NOTE = "<p class=t>Note</p><p>Body</p>"
WORDS = " ".join(f"w{i}" for i in range(30))


def nested_moves(offset):
    """Relative spans three deep around words that wrap and a picture."""
    rel = f"<span style='position:relative{offset}'>"
    return f"<p>{rel}A {rel}B {rel}{WORDS} <img src='{BADGE}' width=12 height=12 alt=badge></span></span></span></p>"

SPACE = 3.8  # a space of DejaVu Sans at 12 pt


def engine(**options):
    return PdfEngine(font_dirs=[DEJAVU], **options)


# name: (html, {word: (x_min, y_min)}: every word read, in reading order, at its place to 1.5 pt; None: not placed)
CASES = {
    # White space between images or boxes among blocks parts them as it parts words.
    "alt texts between paragraphs": (
        f"<div><p>Pay with</p>{CARDS}<p>Thanks</p></div>",
        {"Pay": (36.0, 36.9), "with": (61.0, 36.9), "Visa": (36.0, 51.3), "Mastercard": (64.7, 51.3),
         "Thanks": (36.0, 65.7)}),
    "alt text followed by words": (
        "<div><p>Pay</p>\n<img src='missing.png' alt='Visa'> or card\n<p>Thanks</p></div>",
        {"Pay": (36.0, 36.9), "Visa": (36.0, 51.3), "or": (64.7, 51.3), "card": (80.8, 51.3),
         "Thanks": (36.0, 65.7)}),
    "alt texts in a cell": (
        f"<table><tr><td><p>Pay with</p>{CARDS}<p>Thanks</p></td></tr></table>",
        {"Pay": None, "with": None, "Visa": (36.0, 51.3), "Mastercard": (64.7, 51.3), "Thanks": None}),
    "alt texts in a list item": (
        f"<ul><li><p>Pay with</p>{CARDS}<p>Thanks</p></li></ul>",
        {"\u2022": None, "Pay": None, "with": None, "Visa": (47.1, 51.3), "Mastercard": (75.8, 51.3),
         "Thanks": None}),
    "alt texts in a flex item": (
        f"<div style='display:flex'><div><p>Pay with</p>{CARDS}<p>Thanks</p></div></div>",
        {"Pay": None, "with": None, "Visa": (36.0, 51.3), "Mastercard": (64.7, 51.3), "Thanks": None}),
    "linked alt texts": (
        "<div><p>Pay</p>\n<a href='#v'><img src='m.png' alt='Visa'></a>\n<a href='#m'><img src='m.png' "
        "alt='Mastercard'></a>\n<p>Thanks</p></div>",
        {"Pay": None, "Visa": (36.0, 51.3), "Mastercard": (64.7, 51.3), "Thanks": None}),
    "pictures parted by white space": (
        f"<div><p>Pay</p>{PICTURES}\nend<p>x</p></div>", {"Pay": None, "end": (73.6, None), "x": None}),
    "pictures touching": (
        f"<div><p>Pay</p>{PICTURES.replace(chr(10), '')} end<p>x</p></div>", {"Pay": None, "end": (69.8, None),
                                                                            "x": None}),
    "boxes side by side": (
        "<div><span class=ib>i1</span> <span class=ib>i2</span><div>z</div></div>",
        {"i1": (39.0, None), "i2": (59.0, None), "z": None}),
    # A label moved by relative offsets beside a box placed by its own: each by its offsets, the placed one after
    # the moved one's room.
    "moved then placed": (f"<p>{MOVED}</p>", {"plg1": (43.5, 36.9), "plh2": (62.2, 261.1)}),
    "moved then placed in a cell": (f"<table><tr><td>{MOVED}</td></tr></table>",
                                    {"plg1": (43.5, 36.9), "plh2": (62.2, 261.1)}),
    "moved then placed in a list item": (f"<ul><li>{MOVED}</li></ul>",
                                         {"\u2022": None, "plg1": (54.6, 36.9), "plh2": (73.3, 261.1)}),
    "moved then placed in a flex item": (f"<div style='display:flex'><div>{MOVED}</div></div>",
                                         {"plg1": (43.5, 36.9), "plh2": (62.2, 261.1)}),
    "moved then placed in a link": (f"<p><a href='#x'>{MOVED}</a></p>", {"plg1": (43.5, 36.9), "plh2": (62.2, 261.1)}),
    "two moved and a placed": (
        "<p><span style='position:relative;left:10px'>plg1</span> <span style='position:relative;left:10px;top:-5px'>"
        "two</span><span style='position:absolute;top:300px'>plh2</span></p>",
        {"plg1": (43.5, 36.9), "two": (73.5, 33.1), "plh2": (87.9, 261.1)}),
    "moved alone": ("<p><span style='position:relative;left:10px'>plg1</span></p>", {"plg1": (43.5, 36.9)}),
    # Relative spans stay in their line's flow, nested ones too, each piece moved where it stands by the moves of
    # all the spans around it: none starts a line of its own.
    "nested moved spans around wrapped words": (
        nested_moves(""), {"A": (36.0, 36.9), "B": (48.0, 36.9), "w0": (60.1, 36.9),
                           **{f"w{i}": None if i != 20 else (None, 51.3) for i in range(1, 30)}}),
    "nested moves adding up": (
        nested_moves(";left:10px"), {"A": (43.5, 36.9), "B": (63.0, 36.9), "w0": (None, 36.9),
                                     **{f"w{i}": None if i != 20 else (None, 51.3) for i in range(1, 30)}}),
    "moved spans holding a picture, a link and a box": (
        "<p><span style='position:relative;left:10px'>A <span style='position:relative;left:10px'>B <span "
        f"style='position:relative'>w0 w1 <img src='{BADGE}' width=12 height=12 alt=badge> <a href='#x'>lnk</a> <span "
        "class=ib>ib1</span></span> z</span></span> end</p>",
        {"A": (43.5, 36.9), "B": (63.0, 36.9), "w0": (75.1, 36.9), "w1": (96.3, 36.9), "lnk": (130.4, 36.9),
         "ib1": (None, 36.9), "end": (171.1, 36.9), "z": (176.0, 36.9)}),
    "two moved spans of wrapping words": (
        f"<p><span style='position:relative'>{WORDS} w30 w31 w32 w33 w34 w35 w36 w37 w38 w39</span> "
        "<span style='position:relative'>v0 v1</span></p>",
        {**{f"w{i}": None for i in range(40)}, "v0": (93.8, 65.7), "v1": (112.4, 65.7)}),
    # An inline element's generated text stays in its line.
    "title beside its note": (f"<div>{NOTE}</div>", {"Note:": (36.0, 36.9), "Body": (36.0, 51.3)}),
    "title in a cell": (f"<table><tr><td>{NOTE}</td></tr></table>", {"Note:": (36.0, 36.9), "Body": (36.0, 51.3)}),
    "title in a list item": (f"<ul><li>{NOTE}</li></ul>", {"\u2022": None, "Note:": (47.1, 36.9),
                                                           "Body": (47.1, 51.3)}),
    "title in a flex item": (f"<div style='display:flex'><div>{NOTE}</div></div>",
                             {"Note:": (36.0, 36.9), "Body": (36.0, 51.3)}),
    "linked title": ("<div><p class=t><a href='#x'>Note</a></p><p>Body</p></div>",
                     {"Note:": (36.0, 36.9), "Body": (36.0, 51.3)}),
    "title with both pseudo-elements": ("<div><span class='t b'>Note</span><p>Body</p></div>",
                                        {"\u00bb": (36.0, 36.9), "Note:": (47.2, 36.9), "Body": (36.0, 51.3)}),
}
# An inline element (or inline-block) whose clip-path leaves nothing of it: not read, its room kept.
for shape in ["inset(50%)", "inset(100%)", "inset(0 50%)", "circle(0)", "ellipse(0 10px)", "polygon(0 0, 0 0, 0 0)",
              "polygon(0 0, 100% 0, 50% 0)", "xywh(0 0 0 100%)", "rect(0 50% 100% 50%)", "path('M0 0 L10 10 Z')"]:
    CASES[f"clip-path {shape}"] = (f'<p>Read <span style="clip-path:{shape}">secretlabel</span> now</p>',
                                   {"Read": (36.0, 36.9), "now": (139.8, 36.9)})
for display in ["inline-block", "inline-flex"]:
    CASES[f"{display} clipped by inset(50%)"] = (
        f"<p>Read <span style='display:{display};clip-path:inset(50%)'>secretlabel</span> now</p>",
        {"Read": (36.0, 36.9), "now": (139.8, 36.9)})
CASES.update({
    "clipped link in a cell": ("<table><tr><td>Read <a href='#x' style='clip-path:inset(50%)'>secretlabel</a> now"
                               "</td></tr></table>", {"Read": (36.0, 36.9), "now": (139.8, 36.9)}),
    "clipped word in a list item": ("<ul><li>Read <b style='clip-path:circle(0)'>secretlabel</b> now</li></ul>",
                                    {"\u2022": None, "Read": (47.1, 36.9), "now": (150.9, 36.9)}),
    "clipped wrapper of a visible word": (
        "<p>Read <span style='clip-path:inset(50%)'>secret<b style='visibility:visible'>label</b></span> now</p>",
        {"Read": (36.0, 36.9), "now": (139.8, 36.9)}),
    # A clip-path that leaves part of the box keeps its text.
    "clip-path inset(10%)": ("<p>Read <span style='clip-path:inset(10%)'>secretlabel</span> now</p>",
                             {"Read": (36.0, 36.9), "secretlabel": (70.0, 36.9), "now": (139.8, 36.9)}),
})


@pytest.mark.parametrize("name", CASES)
def test_inline_pieces_stand_as_printed(name, tmp_path):
    html, placed = CASES[name]
    words = pdf_words.first_page_words(engine().render_pdf(html, PAGE + CSS), tmp_path)
    assert [w[4] for w in words] == list(placed)
    for x0, y0, _, _, word in words:
        want = placed[word]
        if want is None:
            continue
        if want[0] is not None:
            assert x0 == pytest.approx(want[0], abs=1.5), word
        if want[1] is not None:
            assert y0 == pytest.approx(want[1], abs=1.5), word


def test_relative_spans_nested_deep_keep_one_flow(tmp_path):
    """A hundred relative spans one inside the other, a word in each and a picture at the bottom: the words flow on
    one page as without the moves, each moved by the sum of the moves around it (0.15 pt each)."""
    def nested(offset):
        html = "".join(f"<span style='position:relative{offset}'>s{i} " for i in range(100))
        return f"<p>{html}<img src='{BADGE}' width=12 height=12 alt=badge>{'</span>' * 100}</p>"

    moved, still = (engine().render_pdf(nested(offset), PAGE) for offset in [";left:0.2px", ""])
    assert pdf_words.words_by_page(moved)[1] == 1
    at_rest = {w[4]: w for w in pdf_words.first_page_words(still, tmp_path)}
    words = pdf_words.first_page_words(moved, tmp_path)
    assert sorted(w[4] for w in words) == sorted(f"s{i}" for i in range(100))
    for x0, y0, _, _, word in words:
        assert x0 - at_rest[word][0] == pytest.approx(0.15 * (int(word[1:]) + 1), abs=0.05), word
        assert y0 == pytest.approx(at_rest[word][1], abs=0.1), word


def test_alt_texts_among_blocks_are_a_space_apart(tmp_path):
    words = pdf_words.first_page_words(engine().render_pdf(CASES["alt texts between paragraphs"][0], PAGE), tmp_path)
    at = {w[4]: w for w in words}
    assert at["Mastercard"][0] - at["Visa"][2] == pytest.approx(SPACE, abs=0.3)
    assert at["Mastercard"][1] == pytest.approx(at["Visa"][1], abs=0.1)


def test_an_inline_element_clipped_to_nothing_draws_no_ink():
    """The line is drawn as the text with the word's room left blank."""
    clipped = "<p>Read <span style='clip-path:inset(50%)'>secretlabel</span> now</p>"
    blank = "<p>Read <span style='visibility:hidden'>secretlabel</span> now</p>"
    assert engine().render_image_pages(clipped, PAGE, 72) == engine().render_image_pages(blank, PAGE, 72)
    png = engine().render_image_pages(clipped, PAGE, 72)[0]
    image = Image.open(io.BytesIO(png)).convert("L")
    assert all(image.getpixel((x, y)) > 200 for x in range(72, 136) for y in range(36, 50))


def test_the_pieces_stay_valid_tagged_output(tmp_path):
    """Under PDF/UA-1 the file passes pdfua, reads the words as a browser shows them, and the clipped words are no
    element's content."""
    html = "".join(CASES[name][0] for name in [
        "alt texts between paragraphs", "boxes side by side", "two moved and a placed", "title beside its note",
        "clip-path inset(50%)", "inline-block clipped by inset(50%)", "moved spans holding a picture, a link and a box",
        "nested moves adding up"]).replace("<table>", "<table><tr><th>H</th></tr>")
    pdf = engine(pdf_profile="pdfua1", document_title="Pieces", document_lang="en").render_pdf(
        f"<html><body>{html}</body></html>", PAGE + CSS)
    path = tmp_path / "ua.pdf"
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], check=True, capture_output=True)
    errors = [(f.rule_id, f.message) for f in pdfua.validate(str(path)).findings
              if f.severity == pdfua.Severity.ERROR]
    assert errors == []
    text = subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True).stdout.decode()
    assert "Visa Mastercard" in text and "Note:" in text and "i1 i2" in text and "A B w0 w1" in text
    assert "secretlabel" not in text
