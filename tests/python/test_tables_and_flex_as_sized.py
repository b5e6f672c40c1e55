"""Tables sized to hold their words within the page, and the right-edge line where content is drawn past it.

A4 with 36 pt margins: the page area runs from x = 36 to x = 559.28 (523.28 pt wide). Text is DejaVu Sans Mono
at 10 pt: every character is 602/1000 em (the font's 1233/2048 em as the PDF font's width table holds it), 6.02
pt, so widths are worked out by hand. Tables have no border spacing, so a column's width is its cells' border
boxes.
"""
import re
import subprocess

import pytest

from _vellumdex import PdfEngine

FONTS = ["/usr/share/fonts/truetype/dejavu"]
LEFT, RIGHT = 36.0, 559.28
CHAR = 6.02
BASE = ("body { margin: 0; font-family: 'DejaVu Sans Mono'; font-size: 10pt }"
        " table { border-spacing: 0 } p { margin: 0 }")
FORTY = " ".join(["alpha", "beta", "gamma", "delta", "epsilon"] * 8)
WIDE_LINE = re.compile(r"\[vellumdex\]\[layout\] doc 0: (.+) reaches ([\d.]+)pt past the page's content width "
                       r"\(523\.3pt\) on (\d+) pages?, from page (\d+)")


def render(tmp_path, body, css):
    """The words of the first page as (xMin, yMin, xMax, yMax, text), from the PDF the engine writes."""
    pdf = PdfEngine(font_dirs=FONTS).render_pdf(f"<html><body>{body}</body></html>", BASE + css)
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    bbox = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", str(path), "-"], capture_output=True,
                          check=True, text=True).stdout
    return [(float(a), float(b), float(c), float(d), w) for a, b, c, d, w in
            re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>',
                       bbox)]


def overlapping(words):
    """Pairs of words whose boxes cross on the same line."""
    out = []
    for i, a in enumerate(words):
        for b in words[i + 1:]:
            across = min(a[2], b[2]) - max(a[0], b[0])
            down = min(a[3], b[3]) - max(a[1], b[1])
            if across > 0.1 and down > 0.5 * min(a[3] - a[1], b[3] - b[1]):
                out.append((a[4], b[4]))
    return out


def wide_lines(capfd):
    return [l for l in capfd.readouterr().err.splitlines() if "past the page's content width" in l]


# A cell's block is laid out inside the cell's padding and border, so the columns' shares are border boxes.
# name: (body, CSS, words expected, the left edge of the first word of each column of the first line)
PADDED = "td { padding: 8px 16px; border: 1px solid; vertical-align: top }"
EDGES = 12 + 0.75  # 16px of padding and 1px of border, at 0.75 pt a px
THIRD = 523.28 / 3


def nested(depth, inner):
    return inner if depth == 0 else f"<table><tr><td>{nested(depth - 1, inner)}</td></tr></table>"


CELL_BLOCKS = {
    # Three equal cells share the line equally: 174.43 pt each, the text 12.75 pt inside each.
    "a paragraph in each of three padded cells": (
        "<table><tr>" + f"<td><p>{FORTY}</p></td>" * 3 + "</tr></table>", PADDED, 120,
        [LEFT + EDGES + k * THIRD for k in range(3)]),
    # Four tables, each in the padded cell of the one outside it: 25.5 pt of edges a level, the innermost
    # table's two cells sharing 523.28 - 3 x 25.5 = 446.78 pt.
    "four tables nested in padded cells": (
        nested(3, f"<table><tr><td><p>{FORTY}</p></td><td><p>{FORTY}</p></td></tr></table>"), PADDED, 80,
        [LEFT + 4 * EDGES, LEFT + 4 * EDGES + (523.28 - 6 * EDGES) / 2]),
}


@pytest.mark.parametrize("body, css, count, column_starts", CELL_BLOCKS.values(), ids=CELL_BLOCKS.keys())
def test_a_cells_block_is_measured_inside_its_padding_and_border(tmp_path, capfd, body, css, count,
                                                                 column_starts):
    words = render(tmp_path, body, css)
    assert len(words) == count
    assert max(w[2] for w in words) <= RIGHT - EDGES + 0.01
    first_line = sorted({round(w[0], 2) for w in words if abs(w[1] - words[0][1]) < 0.01})
    starts = [x for x in first_line if any(abs(x - s) < 0.05 for s in column_starts)]
    assert starts == pytest.approx(column_starts, abs=0.05)
    assert not wide_lines(capfd)


LONG_WORD = "ColorImageDownsampleThreshold0"  # 30 characters: 180.6 pt, wider than a third of the line
CALL = "String.prototype.normalize()"  # 28 characters: 168.56 pt
CELL_PAD = "td { padding: 0 4pt }"
# A column whose cells hold an element keeps its longest word, with the cell's padding, as bare text does.
# name: (body, the word that must keep its column, its width)
HELD_WORDS = {
    "a word in a paragraph beside two long cells": (
        f"<table><tr><td><p>{LONG_WORD}</p></td><td>{FORTY}</td><td>{FORTY}</td></tr></table>", LONG_WORD, 30),
    "code in a link beside text cells": (
        f"<table><tr><td>{FORTY}</td><td><a><code>{CALL}</code></a></td><td>{FORTY}</td><td>{FORTY}</td>"
        "</tr></table>", CALL, 28),
    "bare text beside text cells": (
        f"<table><tr><td>{LONG_WORD}</td><td>{FORTY}</td><td>{FORTY}</td></tr></table>", LONG_WORD, 30),
}


@pytest.mark.parametrize("body, word, chars", HELD_WORDS.values(), ids=HELD_WORDS.keys())
def test_a_column_is_never_narrower_than_its_longest_word(tmp_path, body, word, chars):
    words = render(tmp_path, body, CELL_PAD)
    assert overlapping(words) == []
    held = [w for w in words if w[4] == word]
    assert held
    for w in held:
        assert w[2] - w[0] == pytest.approx(chars * CHAR, abs=0.05)
        # Whatever stands right of it on its line starts past the cell's right padding and the next one's left.
        after = [o[0] for o in words if o[0] > w[0] and abs(o[1] - w[1]) < 0.01]
        if after:
            assert min(after) >= w[2] + 8 - 0.05
    assert max(w[2] for w in words) <= RIGHT + 0.01


# Least widths that add up to more than the line give way down to the columns' longest words, so a table whose
# words fit the line stays within it: percentage widths, and the width a cell's block wraps to in an equal share.
# name: (body, the left edge of each column's text, the right edge the text stays within)
GIVING_WAY = {
    # The word's column needs 188.6 pt, more than a third; the paragraphs' columns, held at their share (174.43)
    # for the width they wrap to, give way equally down to their longest word (epsilon, 42.14 + 8 pt): each
    # takes half of the 334.68 pt left.
    "a long word beside two paragraphs": (
        f"<table><tr><td><p>{LONG_WORD}</p></td><td><p>{FORTY}</p></td><td><p>{FORTY}</p></td></tr></table>",
        [40, 36 + 188.6 + 4, 36 + 188.6 + 334.68 / 2 + 4], RIGHT - 4),
    # 20% of 523.28 pt is less than the word's 180.6 pt and 8 pt of padding: the first column is 188.6 pt, the
    # second (80%, 418.6 pt, more than its longest word) takes the rest of the line, 334.68 pt.
    "a word wider than its column's percentage": (
        "<table style='width:100%'><colgroup><col style='width:20%'><col style='width:80%'></colgroup>"
        f"<tr><td>{LONG_WORD}</td><td>{FORTY}</td></tr></table>", [40, 36 + 188.6 + 4], RIGHT - 4),
    "percentages on the cells": (
        f"<table><tr><td style='width:20%'>{LONG_WORD}</td><td style='width:80%'>{FORTY}</td></tr></table>",
        [40, 36 + 188.6 + 4], RIGHT - 4),
    # A width given as a length gives way first: the percentage column keeps its 90%, the 150 pt column takes
    # the rest, 52.33 pt (more than its longest word), as Chromium prints it.
    "a length beside a percentage": (
        "<table><tr><td style='width:150pt;box-sizing:border-box'>short</td>"
        f"<td style='width:90%'>{FORTY}</td></tr></table>", [40, 36 + 523.28 * 0.1 + 4], RIGHT - 4),
}


@pytest.mark.parametrize("body, starts, right", GIVING_WAY.values(), ids=GIVING_WAY.keys())
def test_percentage_widths_give_way_to_the_line(tmp_path, capfd, body, starts, right):
    words = render(tmp_path, body, CELL_PAD)
    first_line = sorted({round(w[0], 2) for w in words if abs(w[1] - words[0][1]) < 0.01})
    assert [x for x in first_line if any(abs(x - s) < 0.05 for s in starts)] == pytest.approx(starts, abs=0.05)
    assert max(w[2] for w in words) <= right + 0.01
    assert overlapping(words) == []
    assert not wide_lines(capfd)


# A table wider than the page through words it cannot break is drawn past the edge, and says so once.
# name: (body, CSS, how far past the content width in pt)
WIDE_TABLES = {
    # 10 x 12 characters = 722.4 pt.
    "ten header cells of one word": ("<table><tr>" + "<th>generateKey0</th>" * 10 + "</tr></table>", "", 199.1),
    # c0 to c9 of 2 characters, c10 to c59 of 3: 170 characters, 1023.4 pt.
    "a row of sixty cells": ("<table><tr>" + "".join(f"<td>c{i}</td>" for i in range(60)) + "</tr></table>",
                             "", 500.1),
    # 300 characters: 1806 pt.
    "a cell holding a 300-character word": ("<table><tr><td>" + "x" * 300 + "</td></tr></table>", "", 1282.7),
    "a 300-character word in a paragraph": ("<table><tr><td><p>" + "x" * 300 + "</p></td></tr></table>", "",
                                            1282.7),
    # Collapsed 1pt borders: the 722.4 pt of text and the borders between and around the cells, at least the 11
    # a browser counts and at most both of each cell's own.
    "collapsed borders": ("<table><tr>" + "<th>generateKey0</th>" * 10 + "</tr></table>",
                          "table { border-collapse: collapse } th { border: 1pt solid }", None),
}


@pytest.mark.parametrize("body, css, reach", WIDE_TABLES.values(), ids=WIDE_TABLES.keys())
def test_a_table_past_the_right_edge_is_named_once(tmp_path, capfd, body, css, reach):
    render(tmp_path, body, "td, th { padding: 0 } " + css)
    lines = wide_lines(capfd)
    assert len(lines) == 1, lines
    m = WIDE_LINE.match(lines[0])
    assert m, lines[0]
    assert m.group(1) == "table:nth-child(1)"
    if reach is None:
        assert 722.4 + 11 - 523.28 - 0.1 <= float(m.group(2)) <= 722.4 + 20 - 523.28 + 0.1
    else:
        assert float(m.group(2)) == pytest.approx(reach, abs=0.1)
    assert (m.group(3), m.group(4)) == ("1", "1")


def test_a_table_that_fits_the_page_is_not_named(tmp_path, capfd):
    render(tmp_path, "<table><tr>" + "<th>generateKey0</th>" * 7 + "</tr></table>"
           f"<table style='width:100%'><tr><td><p>{FORTY}</p></td><td>{FORTY}</td></tr></table>", "td, th { padding: 0 }")
    assert not wide_lines(capfd)


# A box that clips its content at its edge draws nothing past the page, however long its lines; the box itself
# past the edge is still named. 150 characters: 903 pt.
LINE = "y" * 150
# name: (body, CSS, the line expected or None)
CLIPPED = {
    "pre with overflow-x auto": (f"<pre>{LINE}</pre>", "pre { overflow-x: auto }", None),
    "pre with overflow-x hidden": (f"<pre>{LINE}</pre>", "pre { overflow-x: hidden }", None),
    "pre with overflow scroll": (f"<pre>{LINE}</pre>", "pre { overflow: scroll }", None),
    "pre in a clipping div": (f"<div style='overflow:hidden'><pre>{LINE}</pre></div>", "", None),
    # Its own box reaches 675 pt, 151.7 pt past; what it clips goes no farther.
    "a clipping box wider than the page": (f"<div style='width:900px;overflow:hidden'><pre>{LINE}</pre></div>", "",
                                           ("a box 675.0pt wide", 151.7)),
    "pre without a clip": (f"<pre class='code'>{LINE}</pre>", "", ("pre.code:nth-child(1)", 903 - 523.28)),
}


@pytest.mark.parametrize("body, css, expected", CLIPPED.values(), ids=CLIPPED.keys())
def test_a_clipped_line_is_not_named_past_the_edge(tmp_path, capfd, body, css, expected):
    words = render(tmp_path, body, css)
    # The line is kept whole (its glyphs past the sheet are not in the page's text).
    assert len(words) == 1 and LINE.startswith(words[0][4]) and len(words[0][4]) > 80
    lines = wide_lines(capfd)
    if expected is None:
        assert lines == []
        return
    assert len(lines) == 1, lines
    m = WIDE_LINE.match(lines[0])
    assert m, lines[0]
    assert m.group(1).startswith(expected[0])
    assert float(m.group(2)) == pytest.approx(expected[1], abs=0.1)


# A long URL in running text: a paragraph has one text style, but the words an inline element holds break where
# that element's own overflow-wrap or word-break lets them. The paragraph is 121 pt wide: 20 characters a line.
# The URL is 90 characters, 541.8 pt: on one line it ends at x = 577.8, 18.5 pt past the page area.
URL = "https://example.org/" + "a1b2c3d4e5" * 7
NARROW = "p { width: 121pt }"
# name: (body, CSS, whether the URL is cut into lines of the paragraph's width)
INLINE_BREAKS = {
    "overflow-wrap anywhere on a link": (f"<p>See <a style='overflow-wrap:anywhere'>{URL}</a> now</p>", "", True),
    "word-break break-all on a span": (f"<p>See <span style='word-break:break-all'>{URL}</span> now</p>", "", True),
    "overflow-wrap break-word from a rule": (f"<p class='u'>See <a>{URL}</a> now</p>",
                                             ".u a { overflow-wrap: break-word }", True),
    "the link is the paragraph's only content": (f"<p><a style='overflow-wrap:anywhere'>{URL}</a></p>", "", True),
    "spaces kept": (f"<p style='white-space:pre-wrap'>See <a style='word-break:break-all'>{URL}</a></p>", "", True),
    "no property": (f"<p>See <a>{URL}</a> now</p>", "", False),
    "the property on a sibling": (f"<p><a style='overflow-wrap:anywhere'>See</a> {URL} now</p>", "", False),
    "turned off inside a block that breaks anywhere": (
        f"<p style='overflow-wrap:anywhere'>See <code style='overflow-wrap:normal'>{URL}</code> now</p>", "", False),
}


@pytest.mark.parametrize("body, css, cut", INLINE_BREAKS.values(), ids=INLINE_BREAKS.keys())
def test_an_inline_elements_word_breaking_cuts_its_own_words(tmp_path, capfd, body, css, cut):
    words = render(tmp_path, body, NARROW + css)
    texts = [w[4] for w in words]
    lines = wide_lines(capfd)
    if cut:
        pieces = [w for w in words if w[4] not in ("See", "now")]
        assert "".join(w[4] for w in pieces) == URL
        assert [len(w[4]) for w in pieces] == [20, 20, 20, 20, 10]
        assert all(w[0] == pytest.approx(LEFT, abs=0.01) for w in pieces)
        assert max(w[2] for w in words) <= LEFT + 121 + 0.01
        assert not lines
    else:
        assert URL in texts
        url = words[texts.index(URL)]
        assert url[2] == pytest.approx(LEFT + 90 * CHAR, abs=0.1)
        assert len(lines) == 1, lines
        m = WIDE_LINE.match(lines[0])
        assert m and float(m.group(2)) == pytest.approx(90 * CHAR - 523.28, abs=0.1)


def test_a_breakable_link_lets_its_column_narrow_to_the_page(tmp_path, capfd):
    # Unbroken, the URL's 541.8 pt alone would pass the page; cut where the link allows, the table fits.
    words = render(tmp_path, f"<table><tr><td>{FORTY}</td><td><p><a style='overflow-wrap:anywhere'>{URL}</a></p>"
                             "</td></tr></table>", "td { padding: 0 }")
    assert max(w[2] for w in words) <= RIGHT + 0.01
    pieces = [w for w in words if w[4] not in FORTY.split()]
    assert "".join(w[4] for w in pieces) == URL
    assert len(pieces) > 1 and len({w[0] for w in pieces}) == 1
    assert not overlapping(words)
    assert not wide_lines(capfd)


def test_a_cells_own_text_cuts_a_links_words_inside_the_page(tmp_path, capfd):
    # A cell's own text keeps no glyph of the link's word breaking, but its column may shrink below the URL
    # (541.8 pt): the URL is cut at the page's edge and nothing passes it.
    words = render(tmp_path, f"<table><tr><td>See <a style='overflow-wrap:anywhere'>{URL}</a> now</td></tr></table>",
                   "td { padding: 0 }")
    texts = [w[4] for w in words]
    assert texts[0] == "See" and texts[-1] == "now"
    assert "".join(texts[1:-1]) == URL and len(texts) > 3
    assert max(w[2] for w in words) <= RIGHT + 0.01
    assert not wide_lines(capfd)
