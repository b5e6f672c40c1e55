"""A box with a clip path split over pages is clipped part by part as the whole box would be.

Each part is clipped as a box as tall as the whole box standing at the part's top, as browsers print it: a clip of
the lower half shows on every page up to half the whole box's height, never half of the part (which hid the rows
of a table continued on the next page). 70 rows or paragraphs of 14.4 pt follow 700 pt of filler, so the box runs
over three pages of an A4 sheet with 36 pt margins. The places are Chromium's for the same input, read with
pdftotext -bbox; words on the clip's edge are left out.
"""
import pytest

from _vellumdex import PdfEngine

from pdf_words import words_by_page

FONTS = ["/usr/share/fonts/truetype/dejavu"]
CSS = ("@page{size:A4;margin:36pt} body{margin:0;font-family:'DejaVu Sans';font-size:12pt} td{padding:0} "
       "table{border-spacing:0} p{margin:0}")
FILLER = '<div style="height:700pt"></div>'
ROWS = "<table>" + "".join(f"<tr><td>Row{i}x</td></tr>" for i in range(70)) + "</table>"
LINES = "".join(f"<p>Line{i}x</p>" for i in range(70))

# name: (clipped box, {word: (page, x, top)} shown, words hidden)
CASES = {
    "the lower half of a table's box": (
        f'<div style="clip-path:inset(0 0 50% 0)">{ROWS}</div>',
        {"Row2x": (1, 36, 765), "Row3x": (1, 36, 779), "Row4x": (2, 36, 36), "Row37x": (2, 36, 511),
         "Row57x": (3, 36, 36), "Row69x": (3, 36, 209)},
        ["Row41x", "Row55x"]),
    "the upper half of a table's box": (
        f'<div style="clip-path:inset(50% 0 0 0)">{ROWS}</div>',
        {"Row40x": (2, 36, 554), "Row56x": (2, 36, 785)},
        ["Row1x", "Row3x", "Row30x", "Row36x", "Row60x", "Row69x"]),
    "a bordered box of paragraphs": (
        f'<div style="clip-path:inset(0 0 50% 0);border:10pt solid red;padding:5pt">{LINES}</div>',
        {"Line1x": (1, 51, 765), "Line2x": (1, 51, 779), "Line37x": (2, 51, 525), "Line69x": (3, 51, 223)},
        ["Line41x", "Line55x"]),
    "a circle": (
        f'<div style="clip-path:circle(50%)">{LINES}</div>',
        {"Line12x": (2, 36, 152), "Line56x": (2, 36, 785), "Line65x": (3, 36, 152)},
        ["Line2x", "Line8x", "Line60x"]),
}


@pytest.mark.parametrize("box, shown, hidden", CASES.values(), ids=CASES.keys())
def test_each_part_of_a_split_box_is_clipped_as_the_whole_box(box, shown, hidden):
    pdf = PdfEngine(font_dirs=FONTS).render_pdf(f"<html><body>{FILLER}{box}</body></html>", CSS)
    found, pages = words_by_page(pdf)
    assert pages == 3
    for word, (page, x, top) in shown.items():
        assert word in found, word
        got_page, got_x, got_top = found[word]
        assert got_page == page and abs(got_x - x) <= 3 and abs(got_top - top) <= 3, (word, found[word])
    assert [w for w in hidden if w in found] == []


def test_a_row_moved_on_leaves_the_whole_box_its_page_room():
    # A row of one line too tall for what is left of the first page moves on whole; the box's first part still
    # runs to that page's end, so the whole box is taller by the room left there and its clip shows more of each
    # page (Chromium: words down to 482pt on the second page, not 439pt).
    rows = "".join(f"<tr><td>w{i:02d}</td></tr>" for i in range(30))
    box = ('<div style="clip-path:inset(0 0 70% 0)"><table><tr><td><div style="height:600pt"></div></td></tr>'
           '<tr><td><span style="display:inline-block;height:300pt;width:10px"></span></td></tr>'
           f"{rows}</table></div>")
    found, pages = words_by_page(PdfEngine(font_dirs=FONTS).render_pdf(f"<html><body>{box}</body></html>", CSS))
    assert pages == 2
    for word, top in {"w00": 339, "w07": 440, "w09": 468}.items():
        assert word in found and found[word][0] == 2 and abs(found[word][2] - top) <= 3, (word, found.get(word))
    assert [w for w in ("w11", "w20", "w29") if w in found] == []


def test_each_part_that_breaks_runs_to_its_page_end():
    # Rows of 100pt (their word 75pt down) leave 69.89pt empty at the foot of every page they break on. Over four
    # pages each part but the last runs to its page's end, so the whole box is 1.4 rows taller than its rows laid
    # out unbroken and its clip (the lower 75%) shows each page's sixth row (Chromium: down to 511pt).
    rows = "".join(f'<tr><td style="height:25pt;padding-top:75pt;vertical-align:top">Row{i}x</td></tr>'
                   for i in range(18))
    box = f'<div style="height:600pt"></div><div style="clip-path:inset(0 0 75% 0)"><table>{rows}</table></div>'
    found, pages = words_by_page(PdfEngine(font_dirs=FONTS).render_pdf(f"<html><body>{box}</body></html>", CSS))
    assert pages == 4
    for word, (page, top) in {"Row0x": (1, 711), "Row4x": (2, 411), "Row5x": (2, 511), "Row12x": (3, 511),
                              "Row17x": (4, 311)}.items():
        assert word in found and found[word][0] == page and abs(found[word][2] - top) <= 3, (word, found.get(word))
    assert [w for w in ("Row6x", "Row7x", "Row13x", "Row14x") if w in found] == []
