"""Words a theme's overflow-wrap: break-word leaves whole in a data table, and the right-edge line measured where
transformed boxes are drawn.

overflow-wrap: break-word (and word-wrap: break-word) cuts only a word too wide for its line: it does not narrow a
column, so a table it is inherited into keeps every word whole, as browsers print it. overflow-wrap: anywhere and
word-break: break-all or break-word do narrow it. The line on standard error that names content drawn past the
right edge of the page's content width measures after the transforms of the boxes around that content.

A4 with 36pt margins: the page area is 523.28pt wide. Text is DejaVu Sans at 12pt."""
import subprocess

import pytest

import _vellumdex
import pdf_words
from _vellumdex import PdfEngine

FONTS = ["/usr/share/fonts/truetype/dejavu"]
CSS = "body { font-family: 'DejaVu Sans'; font-size: 12pt } td, th { padding: 9pt; text-align: left }"
WIDE_LINE = "past the page's content width"

HEAD = ["Name", "Position", "Office", "Age", "Start date", "Salary"]
ROW = ["Tiger Nixon", "System Architect", "Edinburgh", "61", "2011/04/25", "$320,800"]


def data_table(office="Edinburgh"):
    """A theme's data table of the given width; `office` is the markup of the third cell's content."""
    cells = [f"<td>{c}</td>" for c in ROW]
    cells[2] = f"<td>{office}</td>"
    return ("<table style='width:360px'><tr>" + "".join(f"<th>{h}</th>" for h in HEAD) + "</tr><tr>" +
            "".join(cells) + "</tr></table>")


TABLE_WORDS = " ".join(HEAD + ROW).split()

# name: (css, body, the words read back, whether each is whole, whether the right-edge line is written)
CASES = {
    # The table at its columns' widest words is wider than 360px, as browsers print it; no word is cut.
    "overflow-wrap: break-word on body": ("body { overflow-wrap: break-word }", data_table(), TABLE_WORDS, True,
                                          False),
    "word-wrap: break-word on a card": (".card { word-wrap: break-word; border: 1px solid #ddd; padding: 20px }",
                                        f"<div class=card>{data_table()}</div>", TABLE_WORDS, True, False),
    "break-word on the cells": ("td, th { overflow-wrap: break-word }", data_table(), TABLE_WORDS, True, False),
    "break-word on a block in a cell": ("body { overflow-wrap: break-word } p { margin: 0 }",
                                        data_table("<p>Edinburgh</p>"), TABLE_WORDS, True, False),
    "break-word on a link beside text": ("a { overflow-wrap: break-word }", data_table("in <a href='#'>Edinburgh</a>"),
                                         TABLE_WORDS + ["in"], True, False),
    # These let words break anywhere, so the columns shrink to the given width and words are cut.
    "overflow-wrap: anywhere": ("body { overflow-wrap: anywhere }", data_table(), TABLE_WORDS, False, False),
    "word-break: break-word": ("body { word-break: break-word }", data_table(), TABLE_WORDS, False, False),
    "word-break: break-all": ("body { word-break: break-all }", data_table(), TABLE_WORDS, False, False),
    "break-all on a span in a break-word cell": (
        "body { overflow-wrap: break-word } span { word-break: break-all }",
        data_table("in <span>Edinburgh</span>"), TABLE_WORDS + ["in"], False, False),
    # A half-size box: its content ends far inside the page, even nudged right or 700px wide before scaling.
    "a nudged box in a half-size box": (
        "", "<div style='transform:scale(.5)'><div style='position:relative;left:10px'>nudged</div></div>",
        ["nudged"], True, False),
    "a 700px box in a half-size box": (
        "", "<div style='transform:scale(.5)'><div style='width:700px'>held</div></div>", ["held"], True, False),
    "a 700px table in a half-size box": (
        "", "<div style='transform:scale(.5)'><table style='width:700px'><tr><td>cell</td></tr></table></div>",
        ["cell"], True, False),
    "centred by translate(-50%)": (
        "", "<div style='position:relative;left:50%;width:200px;transform:translateX(-50%)'>centred</div>",
        ["centred"], True, False),
    # Drawn past the edge only once transformed.
    "a box moved right": ("", "<div style='transform:translateX(100px)'>moved</div>", ["moved"], True, True),
    "a box drawn twice its size": (
        "", "<div style='transform:scale(2);transform-origin:0 0'><p>twice</p></div>", ["twice"], True, True),
}


@pytest.mark.parametrize("css, body, expected, whole, line", CASES.values(), ids=CASES.keys())
def test_words_read_back_and_the_right_edge_line(tmp_path, capfd, css, body, expected, whole, line):
    path = tmp_path / "out.pdf"
    path.write_bytes(PdfEngine(font_dirs=FONTS).render_pdf(body, CSS + css))
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    by_poppler = [w[0] for w in pdf_words.first_page_text_words(path.read_bytes())]
    texts = _vellumdex.extract_pdf_page_texts(str(path))
    assert texts["ok"] and len(texts["pages"]) == 1
    by_engine = texts["pages"][0]["text"].split()
    for words in (by_poppler, by_engine):
        if whole:
            assert sorted(words) == sorted(expected)
        else:
            # Cut, and nothing lost.
            assert "Edinburgh" not in words
            assert sorted("".join(words)) == sorted("".join(expected))
    assert (WIDE_LINE in capfd.readouterr().err) == line
