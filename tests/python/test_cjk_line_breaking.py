"""Chinese and Japanese text, written without spaces, breaks between characters into lines inside the page, by
Unicode line breaking: no line starts with closing punctuation (。、」) nor ends with opening punctuation (「). In
paragraphs, list items and table cells alike, in a font that has the characters and in one that draws them as '?'.
Positions and the text layer are read with pdftotext -bbox (after qpdf --check); a browser breaks the same text
so."""
import pathlib

import pytest

from _vellumdex import PdfEngine
from pdf_words import first_page_words, lines_of

DEJAVU = "/usr/share/fonts/truetype/dejavu"
SQUARES = str(pathlib.Path(__file__).resolve().parents[1] / "data" / "fonts" / "cjk_squares.ttf")
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-size:12pt} li{margin-left:24pt}"
PAGE_RIGHT = 595.28 - 36

TEXT = "日本語の文章です。" * 20 + "「かぎ括弧」、読点句点。" * 10
CONTAINERS = {
    "p": "<p>{}</p>",
    "li": "<ul><li>{}</li></ul>",
    "td": "<table><tr><td>{}</td></tr></table>",
    "td beside another cell": "<table><tr><td>Item</td><td>{}</td></tr></table>",
    "p with white space kept": "<p style='white-space:pre-wrap'>{}</p>",
}


@pytest.mark.parametrize("font", ["CJK Squares", "DejaVu Sans"])
@pytest.mark.parametrize("container", CONTAINERS)
def test_cjk_text_breaks_into_lines_inside_the_page(font, container, tmp_path, capfd):
    engine = PdfEngine(font_dirs=[DEJAVU], font_files=[SQUARES])
    pdf = engine.render_pdf(f"<html><body>{CONTAINERS[container].format(TEXT)}</body></html>",
                            PAGE + f"body{{font-family:'{font}'}}")
    # Less the list marker and the other cell's word.
    lines = ["".join(w[4] for w in line).removeprefix("•").removeprefix("Item")
             for line in lines_of(first_page_words(pdf, tmp_path))]
    assert max(w[2] for w in first_page_words(pdf, tmp_path)) <= PAGE_RIGHT + 0.5
    assert "past the page" not in capfd.readouterr().err
    # Every character in the text layer, once, in order.
    assert "".join(lines) == TEXT
    assert len(lines) >= 4
    for line in lines:
        assert line[0] not in "。、」" and line[-1] != "「", line
    # Lines are filled: each but the last holds all but a few of the characters the widest one holds.
    widest = max(len(line) for line in lines)
    assert all(len(line) >= widest - 3 for line in lines[:-1])


def test_text_of_space_separated_scripts_keeps_its_breaks(tmp_path):
    # Beside Japanese text a path is not broken after its slash (a hyphen lets the line break after it); Korean
    # under keep-all breaks at its spaces.
    engine = PdfEngine(font_dirs=[DEJAVU])
    html = ("<p style='width:60pt'>日本語のe-mail/path</p>"
            "<p style='width:60pt;word-break:keep-all'>한국어 문장은 띄어쓰기로</p>")
    words = [w[4] for line in lines_of(first_page_words(engine.render_pdf(html, PAGE), tmp_path)) for w in line]
    assert words[:2] == ["日本語のe-", "mail/path"]
    assert words[-3:] == ["한국어", "문장은", "띄어쓰기로"]


def test_keep_all_keeps_cjk_runs_whole_and_breaks_after_punctuation(tmp_path):
    engine = PdfEngine(font_dirs=[DEJAVU], font_files=[SQUARES])
    html = "<p style='width:120pt;word-break:keep-all'>日本語の文章です。日本語の文章です。</p>"
    lines = lines_of(first_page_words(engine.render_pdf(html, PAGE + "body{font-family:'CJK Squares'}"), tmp_path))
    assert ["".join(w[4] for w in line) for line in lines] == ["日本語の文章です。", "日本語の文章です。"]



def test_justified_cjk_lines_end_at_the_edge(tmp_path):
    # 18 characters of 12pt fill 216 of 222pt; a line that gives characters to the next one, so that closing
    # punctuation does not start it, holds fewer. Each is spread to the edge between its characters, as a
    # browser spreads it; text-justify: inter-word finds no spaces to widen and leaves them ragged.
    engine = PdfEngine(font_dirs=[DEJAVU], font_files=[SQUARES])
    css = PAGE + "body{font-family:'CJK Squares','DejaVu Sans'} p{width:222pt;text-align:justify}"
    html = f"<p>{TEXT}</p>"
    lines = lines_of(first_page_words(engine.render_pdf(html, css), tmp_path))
    texts = ["".join(w[4] for w in line) for line in lines]
    assert "".join(texts) == TEXT and {len(t) for t in texts[:-1]} == {16, 18}, texts
    for line in lines[:-1]:
        assert line[0][0] == pytest.approx(36, abs=0.01) and line[-1][2] == pytest.approx(258, abs=0.01), line
    ragged = lines_of(first_page_words(engine.render_pdf(html, css + " p{text-justify:inter-word}"), tmp_path))
    assert {round(line[-1][2]) for line in ragged[:-1]} == {228, 252}
    # A number among the characters stays whole: the room goes beside the ideographs only.
    line = sorted(first_page_words(engine.render_pdf("<p style='text-align-last:justify'>日本2024語</p>", css),
                                   tmp_path))
    assert [w[4] for w in line] == ["日", "本", "2024", "語"]
    gaps = [b[0] - a[2] for a, b in zip(line, line[1:])]
    assert line[-1][2] == pytest.approx(258, abs=0.01) and max(gaps) - min(gaps) < 0.01, gaps
    assert line[2][2] - line[2][0] == pytest.approx(4 * 7.634, abs=0.05)  # DejaVu Sans digits, unspread
