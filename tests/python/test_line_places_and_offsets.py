"""Where a line sets its pieces, and where offsets move them from: a line break after a line's content ends that
line and makes no empty line of its own (after an image, words beside an image, a lone word or inline element);
a word beside a box of several lines stands on the baseline that box's last line sets, and a relative span is
moved from there; what follows a run of several lines (a picture, words, a box taken out of the flow) goes on
beside its last line, and a box taken out of the flow after a span of several lines stands where its last line
ends, or at the next line's start when a line break ends the span, and one placed by neither `left` nor `right`
wraps at the edge right of where it stands; `vertical-align: top` keeps a box at the line's top; left and
right given together hold as the containing block's direction says, for relative inline pieces, relative blocks and
rows, and absolute boxes; a line holding an inline element alone is at least as tall as a line of its block's own
text, the element's text on that line's baseline.

Figures are Chromium's on the same input (A4, 36 pt margins, DejaVu Sans, body without margin), read with
pdftotext -bbox. The engine sets an image's line as tall as the image where Chromium adds the text's descent below
it (2.2 pt), and its lines stand 0.8 pt lower: positions are held within 3 pt, the gaps between lines within
0.5 pt."""
import pathlib

import pytest

from _vellumdex import PdfEngine
from pdf_words import first_page_words, words_by_page

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = ("@page{size:A4;margin:36pt} body{margin:0;font-family:'DejaVu Sans'} p{margin:0} "
        ".h{visibility:hidden} .h::after{content:'SHOWN';visibility:visible} ")
BADGE = pathlib.Path(__file__).resolve().parents[2] / "examples" / "data" / "badge.png"
WIDE = f"<img style='width:200px;height:40px' src='{BADGE}'>"
NARROW = f"<img style='width:20px;height:40px' src='{BADGE}'>"
PIC = f"<img style='width:12px;height:12px' src='{BADGE}'>"
ABS = "<span style='position:absolute'>AbsWord</span>"
BOX = "<span style='display:inline-block;width:200px'>zephyr5 lumen6 harrow7 tilde8 cobalt9</span>"
WRAPPED = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda"


def placed(html, tmp_path, css=""):
    """{word: (x_min, y_min)} of the first page (a word met twice keeps its first place)."""
    out = {}
    for w in first_page_words(PdfEngine(font_dirs=[DEJAVU]).render_pdf(html, PAGE + css), tmp_path):
        out.setdefault(w[4], (w[0], w[1]))
    return out


# (html, {word: (x, y)} as Chromium prints them); every word of the page is listed.
BREAKS = {
    "after words beside an image": (f"<div style='width:150px'>{WIDE}RIGHT 12 500<br>TEL</div>",
                                    {"RIGHT": (36.0, 69.1), "12": (77.3, 69.1), "500": (96.4, 69.1),
                                     "TEL": (36.0, 83.4)}),
    "after an image alone on its line": (f"<div style='width:150px'>{WIDE}<br>RIGHT 12 500<br>TEL</div>",
                                         {"RIGHT": (36.0, 69.1), "12": (77.3, 69.1), "500": (96.4, 69.1),
                                          "TEL": (36.0, 83.4)}),
    "two after an image": (f"<div style='width:150px'>{NARROW}<br><br>TEL</div>", {"TEL": (36.0, 83.4)}),
    "at a block's end, after a word": ("<div>S<br></div><p>after</p>", {"S": (36.0, 36.1), "after": (36.0, 50.4)}),
    "at a block's end, after an inline element": ("<div><span>S</span><br></div><p>after</p>",
                                                  {"S": (36.0, 36.1), "after": (36.0, 50.4)}),
    "at a block's end, after an image": (f"<div>{NARROW}<br></div><p>after</p>", {"after": (36.0, 69.1)}),
    "before a block": ("<div>a<br><p>b</p></div>", {"a": (36.0, 36.1), "b": (36.0, 50.4)}),
    # One ending an inline element ends its line: a br after the element stands at a line's start.
    "after an inline element ending in one": (f"<div>north <span>{NARROW}<br></span><br>TEL</div>",
                                              {"north": None, "TEL": (36.0, 83.4)}),
    # Lines whose pieces stand apart (a hidden word's room, its generated text shown): one line each.
    "after pieces standing apart": (
        "<p>salt reed<span class=h>old</span><br>report<span class=h>old</span><br>wind tide</p>",
        {"salt": (36.0, 36.1), "reed": (61.5, 36.1), "SHOWN": (106.8, 36.1), "report": (36.0, 50.4),
         "wind": (36.0, 64.6), "tide": (68.2, 64.6)}),
    # Closing a run of words before a hidden piece, in a line that does not wrap: the next words start a line (they
    # stood on the first one). Chromium leaves the hidden piece's room a little wider before them.
    "closing a run before a hidden piece, where text does not wrap": (
        "<pre style='font-family:\"DejaVu Sans\";white-space:nowrap;margin:0'>aaa bbb <a href='#'>ccc</a><br>"
        "<span class=h>2 </span>ddd eee</pre>",
        {"aaa": (36.0, 36.1), "bbb": (61.9, 36.1), "ccc": (88.6, 36.1), "SHOWNddd": (None, 50.4),
         "eee": (None, 50.4)}),
    # At a line's start it is an empty line of its own.
    "after a block": ("<div><p>blk</p><br>TEL</div>", {"blk": (36.0, 36.1), "TEL": (36.0, 64.6)}),
    "in a table cell": (f"<table style='border-spacing:0'><tr><td style='padding:0'>{NARROW} RIGHT<br>TEL</td>"
                        "</tr></table>", {"RIGHT": None, "TEL": (36.0, 69.1)}),
    # (The engine's list indent is its own.)
    "in a list item": (f"<ul style='margin:0'><li>{NARROW} RIGHT<br>TEL</li></ul>",
                       {"•": None, "RIGHT": None, "TEL": (None, 69.1)}),
}


@pytest.mark.parametrize("name", BREAKS)
def test_a_line_break_ends_the_line_it_stands_in(name, tmp_path):
    html, expected = BREAKS[name]
    words = placed(html, tmp_path)
    assert set(words) == set(expected)
    for word, place in expected.items():
        if place is None:
            continue
        x, y = place
        if x is not None:
            assert words[word][0] == pytest.approx(x, abs=0.5), word
        # Chromium sets an image's line 2.2 pt taller (the text's descent below the image).
        assert words[word][1] == pytest.approx(y, abs=3.0), word
    if expected.get("RIGHT") and "TEL" in expected:
        # One line apart, as Chromium.
        assert words["TEL"][1] - words["RIGHT"][1] == pytest.approx(83.4 - 69.1, abs=0.5)


PIC = f"<img style='width:12px;height:12px' src='{BADGE}'>"
REL = "<span style='position:relative;left:10pt'>"
PART = "<span style='position:relative;left:5%'>"
HIDDEN = "<span style='visibility:hidden'>ghost</span>"
# A line break among a line's pieces (a picture, a hidden word) ends the line it stands in, inside an inline element
# too, moved or not: what follows starts the next line at its start and the line goes on after it. Moved pieces
# stand where they would, moved by the offsets of all the spans around them added up, percentages of the line's
# width. (html, [(word, x, y)] in reading order, as Chromium prints them.)
FIRST = [("north", 36.0, 36.1), ("channel", 72.0, 36.1), ("mud", 123.3, 36.1)]
SECOND = [("channel", 36.0, 50.4), ("bank", 100.1, 50.4), ("heron", 133.5, 50.4)]
MOVED_FIRST = [(w, x + 10, y) for w, x, y in FIRST]
BREAKS_AMONG_PIECES = {
    "in a block's line": (f"<p>north channel mud <br> channel {PIC} bank heron</p>", FIRST + SECOND),
    "in a table cell": (f"<table style='border-spacing:0'><tr><td style='padding:0'>north channel mud <br> channel "
                        f"{PIC} bank heron</td></tr></table>", FIRST + SECOND),
    "in an inline element": (f"<p>north channel mud <span><br> channel {PIC} bank heron</span></p>", FIRST + SECOND),
    "in a relative span in another": (
        f"<p>{REL}north channel mud {REL}<br> channel {PIC} bank heron</span></span></p>",
        MOVED_FIRST + [("channel", 56.0, 50.4), ("bank", 120.1, 50.4), ("heron", 153.5, 50.4)]),
    "beside a hidden word": (
        f"<p>{REL}north channel mud {REL}<br> channel {HIDDEN} bank heron</span></span></p>",
        MOVED_FIRST + [("channel", 56.0, 50.4), ("bank", 144.6, 50.4), ("heron", 178.0, 50.4)]),
    "the outer span's words going on after it": (
        f"<p>{REL}north channel mud {REL}gate {PIC} tide<br> channel bank heron</span> salt marsh</span></p>",
        MOVED_FIRST + [("gate", 174.0, 36.1), ("tide", 217.7, 36.1), ("channel", 56.0, 50.4), ("bank", 107.3, 50.4),
                       ("heron", 140.6, 50.4), ("salt", 169.1, 50.4), ("marsh", 194.5, 50.4)]),
    # A span holding a line break among words alone, itself a piece of the line (beside a picture or moved pieces),
    # is no box of its lines either.
    "in a moved span among moved pieces": (
        "<p><span style='position:relative;left:1pt'><br> alpha survey wind <span style='position:relative;"
        f"z-index:1'>{PIC} survey dyke <span style='position:relative;z-index:1'><br> field heron tide</span> "
        "</span> </span></p>",
        [("alpha", 37.0, 50.4), ("survey", 74.1, 50.4), ("wind", 118.3, 50.4), ("field", 37.0, 64.6),
         ("heron", 66.7, 64.6), ("tide", 105.1, 64.6), ("survey", 163.3, 50.4), ("dyke", 207.5, 50.4)]),
    "in an inline element between pictures": (
        f"<p>north {PIC} <span>alpha<br>survey</span> {PIC} wind</p>",
        [("north", 36.0, 36.1), ("alpha", 84.8, 36.1), ("survey", 36.0, 50.4), ("wind", 93.0, 50.4)]),
    "two after a picture": (f"<p>north {REL}{PIC}<br><br>channel</span> mud</p>",
                            [("north", 36.0, 36.1), ("channel", 46.0, 64.6), ("mud", 87.3, 64.6)]),
    "offsets in percentages, nested": (
        f"<p>{PART}north channel mud {PART}<br> channel {PART}{PIC} bank heron</span></span></span></p>",
        [("north", 62.2, 36.1), ("channel", 98.2, 36.1), ("mud", 149.5, 36.1), ("channel", 88.3, 50.4),
         ("bank", 178.6, 50.4), ("heron", 212.0, 50.4)]),
}


@pytest.mark.parametrize("name", BREAKS_AMONG_PIECES)
def test_a_line_break_among_pieces_ends_their_line(name, tmp_path):
    html, expected = BREAKS_AMONG_PIECES[name]
    words = [(w[4], w[0], w[1]) for w in first_page_words(PdfEngine(font_dirs=[DEJAVU]).render_pdf(html, PAGE),
                                                           tmp_path)]
    assert [w for w, _, _ in words] == [w for w, _, _ in expected]
    for (word, x, y), (_, ex, ey) in zip(words, expected):
        assert x == pytest.approx(ex, abs=0.5), word
        # The engine's lines stand 0.8 pt lower, and its empty line 0.3 pt taller.
        assert y == pytest.approx(ey, abs=1.5), word


# (html, {word: (x, y)} as Chromium prints them).
LINE_PLACES = {
    # The word stands on the box's last line; moved 75 pt up from there.
    "relative span beside a box of two lines": (
        f"<p style='margin-top:200px'><span style='position:relative;bottom:100px'>RelUpWord</span> {BOX}</p>",
        {"RelUpWord": (36.0, 125.4), "zephyr5": (105.6, 186.1), "harrow7": (105.6, 200.4)}),
    "relative span and a box of one line beside a box of two": (
        f"<p><span style='position:relative;top:10px'>RelDown</span> {BOX} "
        "<span style='display:inline-block;width:100px'>short</span></p>",
        {"RelDown": (36.0, 57.9), "zephyr5": (92.3, 36.1), "harrow7": (92.3, 50.4), "short": (246.2, 50.4)}),
    "boxes set at the line's top": (
        "<p><span style='display:inline-block;width:200px;vertical-align:top'>zephyr5 lumen6 harrow7 tilde8 cobalt9"
        "</span> <span style='display:inline-block;width:100px;vertical-align:top'>short</span></p>",
        {"zephyr5": (36.0, 36.1), "harrow7": (36.0, 50.4), "short": (189.8, 36.1)}),
    # A box taken out of the flow after a relative span of two lines stands where the span's last line ends, from
    # where the span stood before its move; one placed by `top` keeps that x.
    "absolute box after a relative span of two lines": (
        f"<p style='width:250pt'><span style='position:relative;left:10pt'>{WRAPPED}</span>"
        "<span style='position:absolute'>AbsWord</span></p>",
        {"lambda": (148.6, 50.4), "AbsWord": (183.6, 50.4)}),
    "absolute box after a centred relative span of two lines": (
        f"<p style='width:250pt;text-align:center'><span style='position:relative;left:10pt'>{WRAPPED}</span>"
        "<span style='position:absolute'>AbsWord</span></p>",
        {"lambda": (199.8, 50.4), "AbsWord": (234.8, 50.4)}),
    "absolute box placed by top after a relative span of two lines": (
        f"<p style='width:250pt'><span style='position:relative'>{WRAPPED}</span>"
        "<span style='position:absolute;top:100pt'>AbsWord</span></p>",
        {"lambda": (138.6, 50.4), "AbsWord": (183.6, 135.9)}),
    # A box of auto width placed by neither `left` nor `right` starts where it would stand in the flow, and the room
    # it shrinks to is what its containing block leaves right of there: its words wrap at the page's edge.
    "absolute box after a wide inline-block, its words wrapping at the edge": (
        "<div><span style='display:inline-block;width:400pt'>box</span><span style='position:absolute'>channel line"
        " water sluice reed marsh heron</span></div>",
        {"channel": (436.0, 36.1), "water": (512.8, 36.1), "sluice": (436.0, 50.4), "marsh": (505.2, 50.4)}),
    # A line break ending the span ends the line there: what follows it starts the next line.
    "absolute box after a relative span ending in a line break": (
        "<p><span style='position:relative;left:10pt'>marsh dyke mud<br></span>"
        "<span style='position:absolute'>AbsWord</span></p>",
        {"mud": (120.1, 36.1), "AbsWord": (36.0, 50.4)}),
    "absolute box placed by top after a relative span of two lines ending in a line break": (
        f"<p style='width:250pt'><span style='position:relative;left:10pt'>{WRAPPED}<br> </span>"
        "<span style='position:absolute;top:100pt'>AbsWord</span></p>",
        {"lambda": (148.6, 50.4), "AbsWord": (36.0, 135.9)}),
    "absolute box after a centred relative span whose last element ends in a line break": (
        "<p style='text-align:center'><span style='position:relative;left:10pt'>marsh dyke <b>mud<br></b> </span>"
        "<span style='position:absolute'>AbsWord</span></p>",
        {"AbsWord": (297.7, 50.4)}),
    # What follows words on a line a line break starts (a picture, then a box out of the flow) goes on in that
    # line; so after a picture that would fit right of a wrapped run's widest line: it stands beside the last.
    "absolute box after a picture on a line a line break starts": (
        f"<div>marsh<br>salt reed {PIC} {ABS}</div>",
        {"salt": (36.0, 50.4), "reed": (61.5, 50.4), "AbsWord": (101.3, 50.4)}),
    "absolute box after a picture on a line a line break starts, where text does not wrap": (
        f"<div style='white-space:nowrap'>marsh<br>salt reed {PIC} {ABS}</div>",
        {"salt": (36.0, 50.4), "reed": (61.5, 50.4), "AbsWord": (101.3, 50.4)}),
    "absolute box after a relative span, a picture among the words of its line after a line break": (
        f"<div><span style='position:relative;left:10pt'>marsh<br>salt {PIC} reed </span>{ABS}</div>",
        {"salt": (46.0, 50.4), "reed": (84.3, 50.4), "AbsWord": (101.3, 50.4)}),
    "absolute box after a relative span whose lines, parted by a line break, each hold a picture": (
        f"<div><span style='position:relative;left:10pt'>{PIC}marsh<br>salt {PIC} reed</span>{ABS}</div>",
        {"marsh": (55.0, 36.1), "reed": (84.3, 50.4), "AbsWord": (101.3, 50.4)}),
    "absolute box after a picture that would fit right of a wrapped run's widest line": (
        f"<div style='width:180pt'>sea fog seasidelongword marshland {PIC} {ABS}</div>",
        {"seasidelongword": (83.8, 36.1), "marshland": (36.0, 50.4), "AbsWord": (112.6, 50.4)}),
    "words after a picture that would fit right of a wrapped run's widest line": (
        f"<div style='width:180pt'>sea fog seasidelongword marshland {PIC} omega</div>",
        {"marshland": (36.0, 50.4), "omega": (116.4, 50.4)}),
    # One inside an inline-block ends a line of that box only.
    "absolute box after an inline-block ending in a line break": (
        "<p><span style='position:relative'>lead</span><span style='display:inline-block;border:1px solid'>box<br>"
        "</span><span style='position:absolute'>AbsWord</span></p>",
        {"AbsWord": (84.9, 36.1)}),
    # Left and right together: the containing block's direction picks which holds.
    "percentage offset of a span alone in its line, of the line's width": (
        "<p><span style='position:relative;left:10%'>north <img style='width:12px;height:12px' "
        f"src='{BADGE}'> mud</span></p>", {"north": (88.3, 36.1), "mud": (137.2, 36.1)}),
    "right-to-left: relative inline piece": (
        "<div style='direction:rtl'><span style='position:relative;left:10px;right:30px'>Latin</span></div>",
        {"Latin": (507.3, 36.1)}),
    "right-to-left: relative block": (
        "<div style='direction:rtl'><div style='position:relative;left:10px;right:30px'>Latin</div></div>",
        {"Latin": (507.3, 36.1)}),
    "right-to-left: relative table row": (
        "<div style='display:table;direction:rtl;width:100%'><div style='display:table-row;position:relative;"
        "left:10px;right:30px'><div style='display:table-cell'>Latin</div></div></div>", {"Latin": (507.3, 36.1)}),
    "right-to-left: absolute box of auto width": (
        "<div style='direction:rtl;position:relative;height:100px'><div style='position:absolute;left:10px;"
        "right:30px'>Latin</div></div>", {"Latin": (507.3, 36.1)}),
    "right-to-left: absolute box of given width, its own text left to right": (
        "<div style='direction:rtl;position:relative;height:100px'><div style='position:absolute;left:10px;"
        "right:30px;width:100px;direction:ltr'>Latin</div></div>", {"Latin": (462.0, 36.1)}),
    "left-to-right: absolute box of given width, its own text right to left": (
        "<div style='position:relative;height:100px'><div style='position:absolute;left:10px;right:30px;"
        "width:100px;direction:rtl'>Latin</div></div>", {"Latin": (88.8, 36.1)}),
}


@pytest.mark.parametrize("name", LINE_PLACES)
def test_pieces_stand_and_move_as_printed(name, tmp_path):
    html, expected = LINE_PLACES[name]
    words = placed(html, tmp_path)
    for word, (x, y) in expected.items():
        assert word in words, word
        assert words[word][0] == pytest.approx(x, abs=0.5), word
        assert words[word][1] == pytest.approx(y, abs=1.0), word


def test_a_line_that_does_not_wrap_keeps_its_boxes_and_words_together(tmp_path):
    # A documentation index's entry: an indent and an icon box before a name, in a cell that does not wrap, beside a
    # long description. The name stays on the boxes' line, and the column is as wide as that line (Chromium: the
    # name at x 66.0 on the first line).
    html = ("<table><tr><td class='entry'><span style='width:16px;display:inline-block'>&#160;</span>"
            "<span class='icona'><span class='icon'>C</span></span><a href='#'>SecureAllocator</a></td>"
            f"<td class='desc'>{WRAPPED} {WRAPPED} {WRAPPED}</td></tr></table>")
    css = ("td{padding:0;vertical-align:top} table{border-spacing:0} td.entry{white-space:nowrap;padding-right:6px}"
           " td.desc{width:100%;padding-left:6px} .icona{width:24px;height:22px;display:inline-block}")
    words = placed(html, tmp_path, css)
    assert words["SecureAllocator"][0] == pytest.approx(66.0, abs=0.5)
    assert words["SecureAllocator"][1] == pytest.approx(words["alpha"][1], abs=0.5)
    assert words["alpha"][0] > words["SecureAllocator"][0] + 80


def test_an_absolute_box_after_a_span_of_stacked_lines_stands_after_the_last(tmp_path):
    # A relative span holding a picture and a line break: a box taken out of the flow after it stands where its
    # last line ends (Chromium: AbsWord at x 93.8, beside `reed` on the second line).
    html = (f"<p><span style='position:relative;left:10pt'>{NARROW}marsh dyke<br>mud reed</span>"
            "<span style='position:absolute'>AbsWord</span></p>")
    words = placed(html, tmp_path)
    assert words["AbsWord"][0] == pytest.approx(93.8, abs=0.5)
    assert words["AbsWord"][1] == pytest.approx(words["reed"][1], abs=0.5)
    # An inline-block is a box of its own: a box after it stands past its right edge, not after its last line
    # (Chromium: x 117.5, at the box's top).
    box = ("<div><span style='display:inline-block;width:80pt;border:1px solid'>alpha beta gamma delta epsilon</span>"
           "<span style='position:absolute'>AbsTwo</span></div>")
    words = placed(box, tmp_path)
    assert words["AbsTwo"][0] == pytest.approx(117.5, abs=0.5)
    assert words["AbsTwo"][1] == pytest.approx(words["alpha"][1], abs=1.0)


# A picture after a run of text that wraps stands beside the run's last line where it fits there, the words after
# it beside it; one too wide for that room starts the next line. Each x as Chromium prints it; the engine sets a
# picture at its line's top where Chromium sets it on the baseline, so in y only the next block is held (3 pt).
PICTURES_AFTER_WRAPPED_RUNS = {
    "beside the run's last line": (f"<p style='width:250pt'>{WRAPPED} {NARROW} omega</p><p>after</p>",
                                   {"lambda": 138.6, "omega": 206.2, "after": 36.0}, 83.4),
    "too wide for the room left there": (f"<p style='width:250pt'>{WRAPPED}{WIDE}omega</p><p>after</p>",
                                         {"lambda": 138.6, "omega": 186.0, "after": 36.0}, None),
}


@pytest.mark.parametrize("name", PICTURES_AFTER_WRAPPED_RUNS)
def test_a_picture_after_a_wrapped_run_stands_beside_its_last_line(name, tmp_path):
    html, xs, after_y = PICTURES_AFTER_WRAPPED_RUNS[name]
    words = placed(html, tmp_path)
    for word, x in xs.items():
        assert words[word][0] == pytest.approx(x, abs=0.5), word
    assert words["omega"][1] - words["lambda"][1] == pytest.approx(0 if after_y else 14.4, abs=0.5)
    if after_y:
        assert words["after"][1] == pytest.approx(after_y, abs=3.0)


# A line whose tall box runs over two pages: a box beside it keeps its alignment in the parts. Chromium: at the
# line's top on page 1 for `top`; on the baseline, beside the tall box's last line on page 2.
@pytest.mark.parametrize("align", ["top", "baseline"])
def test_a_box_beside_a_line_cut_over_pages_keeps_its_alignment(align, tmp_path):
    lines = "".join(f"<div>line{i}</div>" for i in range(80))
    html = (f"<div><span style='display:inline-block;vertical-align:{align}'>TOPWORD</span> "
            f"<span style='display:inline-block;width:100px'>{lines}</span></div>")
    places, _ = words_by_page(PdfEngine(font_dirs=[DEJAVU]).render_pdf(html, PAGE))
    if align == "top":
        assert places["TOPWORD"][0] == 1 and places["TOPWORD"][2] == pytest.approx(36, abs=3)
    else:
        assert places["TOPWORD"][0] == places["line79"][0] == 2
        assert places["TOPWORD"][2] == pytest.approx(places["line79"][2], abs=1)


# (html, {word: y} as Chromium prints them; None where the engine's lines set text without half-leading). Each
# line holds an inline element alone, in a size or line height other than its block's.
STRUTS = {
    "a tiny span between blocks": ("<p>top</p><span style='font-size:1px'>tiny</span><p>after</p>",
                                   {"tiny": 60.8, "after": 64.6}),
    "a tiny span holding an element": ("<p>top</p><span style='font-size:6px'>tiny <b>bold</b></span><p>after</p>",
                                       {"tiny": 57.3, "bold": 57.3, "after": 64.6}),
    "a block of given line height": (
        "<p>top</p><div style='line-height:30px'><p>mid</p><span style='font-size:6px'>tiny</span></div>"
        "<p>after</p>", {"mid": None, "tiny": None, "after": 97.6}),
    "a cell of given line height": (
        "<p>top</p><table style='border-spacing:0'><tr><td style='padding:0;line-height:30px'>"
        "<span style='font-size:6px'>tiny</span></td></tr><tr><td style='padding:0'>after</td></tr></table>",
        {"tiny": None, "after": 75.1}),
    "a smaller small alone in a cell": (
        "<p>top</p><table style='border-spacing:0'><tr><td style='padding:0'><small style='font-size:smaller'>tiny"
        "</small></td></tr><tr><td style='padding:0'>after</td></tr></table>", {"tiny": 52.2, "after": 64.6}),
    # Its own line height is less than its text: the block's line below the baseline still counts.
    "a large span of small line height": (
        "<p>top</p><span style='font-size:30px;line-height:10px'>big</span><p>after</p>",
        {"big": None, "after": 64.6}),
}


@pytest.mark.parametrize("name", STRUTS)
def test_a_line_is_as_tall_as_its_blocks_strut(name, tmp_path):
    html, expected = STRUTS[name]
    words = placed(html, tmp_path)
    assert set(words) == {"top"} | set(expected)
    # The engine's lines of DejaVu Sans are 1.2 em where Chromium's are 1.16 em: 0.4 pt a line.
    for word, y in expected.items():
        if y is not None:
            assert words[word][1] - words["top"][1] == pytest.approx(y - 36.1, abs=1.2), word
