"""What a box's clip reaches, and what it leaves shown and read.

A box's overflow clips only what its containing blocks hold: an absolutely positioned or fixed box whose containing
block lies outside the clipping box shows past its clip (drawn and read), while a clip path still hides it.
`overflow: clip` beside `visible` clips its own axis alone; `hidden` (or `auto`, `scroll`) beside `visible` clips
both. A word whose glyphs a clip hides but whose shadow shows keeps its text. Rows and row groups clip nothing: a
theme's table of full height prints every paragraph over the pages. Each case is read with pdftotext (-bbox for
places) and pdftoppm where ink matters, on an A4 page with 36 pt margins.
"""
import io
import json
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine

from pdf_words import first_page_words

FONTS = ["/usr/share/fonts/truetype/dejavu"]
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-family:'DejaVu Sans';font-size:12pt}"


def render(html, css=""):
    return PdfEngine(font_dirs=FONTS).render_pdf(f"<html><body>{html}</body></html>", PAGE + css)


def words_of(pdf, tmp_path):
    return [w[4] for w in first_page_words(pdf, tmp_path)]


def word_top(pdf, tmp_path, word):
    return next(w[1] for w in first_page_words(pdf, tmp_path) if w[4] == word)


def page_image(pdf, tmp_path, dpi=72):
    path = tmp_path / "page.pdf"
    path.write_bytes(pdf)
    png = subprocess.run(["pdftoppm", "-r", str(dpi), "-f", "1", "-l", "1", "-png", str(path)],
                         capture_output=True, check=True).stdout
    return Image.open(io.BytesIO(png)).convert("L")


ESCAPED = '<div style="position:absolute">Escaped word</div>'
# A box placed 200 pt below the page area's top edge, its containing block the page area.
PLACED = '<div style="position:absolute;top:200pt;left:100pt">Escaped word</div>'

# name: (html, whether "Escaped word" is drawn and read)
ESCAPES = {
    "overflow hidden, no height": (f'<div style="overflow:hidden">{ESCAPED}</div>', True),
    "overflow auto": (f'<div style="overflow:auto">{ESCAPED}</div>', True),
    "overflow scroll": (f'<div style="overflow:scroll">{ESCAPED}</div>', True),
    "overflow clip": (f'<div style="overflow:clip">{ESCAPED}</div>', True),
    "overflow-y alone, with a height": (f'<div style="overflow-y:hidden;height:10pt">{ESCAPED}</div>', True),
    "a clearfix wrapper of zero height": (f'<div style="overflow:hidden;height:0">{PLACED}</div>', True),
    "deep inside the clipping box's flow": (
        f'<div style="overflow:hidden;height:0"><div><div style="padding:4pt">{PLACED}</div></div></div>', True),
    "past two clipping boxes": (
        f'<div style="overflow:hidden;height:0"><div style="overflow:auto;height:0">{PLACED}</div></div>', True),
    "a fixed box": ('<div style="overflow:hidden;height:0"><div style="position:fixed;top:200pt;left:100pt">'
                    'Escaped word</div></div>', True),
    # The containing block is the clipping box, or lies inside it: clipped.
    "the clipping box positioned": (f'<div style="overflow:hidden;height:0;position:relative">{PLACED}</div>',
                                    False),
    "a positioned box inside the clipping box": (
        f'<div style="overflow:hidden;height:0"><div style="position:relative">{PLACED}</div></div>', False),
    "the clipping box transformed": (
        f'<div style="overflow:hidden;height:0;transform:translateX(0)">{PLACED}</div>', False),
    # A clip path cuts everything inside its box, whatever the containing block.
    "a clip path": (f'<div style="clip-path:inset(0);height:0">{PLACED}</div>', False),
    "a clip path around a clipping box": (
        f'<div style="clip-path:inset(0);height:0"><div style="overflow:hidden;height:0">{PLACED}</div></div>', False),
}


@pytest.mark.parametrize("html, shown", ESCAPES.values(), ids=ESCAPES.keys())
def test_positioned_boxes_show_past_clips_their_containing_block_lies_outside(tmp_path, html, shown):
    words = words_of(render(f"<p>Before</p>{html}<p>After</p>"), tmp_path)
    assert ("Escaped" in words and "word" in words) == shown
    assert "Before" in words and "After" in words


def test_an_escaped_box_stands_and_paints_where_its_offsets_put_it(tmp_path):
    # Placed in the page area, whatever the clipping boxes around it: the word's top 200 pt below the area's top.
    pdf = render(f'<div style="overflow:hidden;height:0"><div style="overflow:auto;height:0">{PLACED}</div></div>')
    assert abs(word_top(pdf, tmp_path, "Escaped") - (36 + 200)) < 2
    square = ('<div style="overflow:hidden;height:0{}"><div style="position:absolute;top:100pt;left:100pt;'
              'width:50pt;height:50pt;background:#000"></div></div>')
    shown = page_image(render(square.format("")), tmp_path)
    cut = page_image(render(square.format(";clip-path:inset(0)")), tmp_path)
    centre = (36 + 125, 36 + 125)  # pixels at 72 dpi are points
    assert shown.getpixel(centre) < 50 and cut.getpixel(centre) > 200


LINES = "Line one<br>Line two<br>Line three"
ALL = ["Line", "one", "Line", "two", "Line", "three"]

# name: (overflow declarations, words read)
ONE_AXIS = {
    "overflow-x clip": ("overflow-x:clip", ALL),
    "overflow clip visible": ("overflow:clip visible", ALL),
    "overflow-y clip": ("overflow-y:clip", ["Line", "one"]),
    "overflow visible clip": ("overflow:visible clip", ["Line", "one"]),
    # Beside hidden, visible computes to auto: both axes clip.
    "overflow-x hidden": ("overflow-x:hidden", ["Line", "one"]),
    "overflow-x auto": ("overflow-x:auto", ["Line", "one"]),
    "overflow-x clip beside overflow-y hidden": ("overflow-x:clip;overflow-y:hidden", ["Line", "one"]),
}


@pytest.mark.parametrize("overflow, words", ONE_AXIS.values(), ids=ONE_AXIS.keys())
def test_a_clip_beside_visible_clips_its_own_axis_alone(tmp_path, overflow, words):
    pdf = render(f'<div style="height:14pt;line-height:14pt;{overflow}">{LINES}</div>')
    assert words_of(pdf, tmp_path) == words


@pytest.mark.parametrize("overflow, ink_past_right", [("overflow-y:clip", True), ("overflow-x:clip", False),
                                                       ("overflow:clip", False), ("", True)])
def test_the_x_axis_clips_ink_only_where_it_clips(tmp_path, overflow, ink_past_right):
    html = (f'<div style="width:50pt;height:30pt;white-space:nowrap;font-size:24pt;line-height:30pt;{overflow}">'
            "MMMMMMMM</div>")
    image = page_image(render(html), tmp_path)
    # Right of the box (x 86 .. 200 pt on the page), on the line: ink only where the x axis does not clip.
    strip = image.crop((36 + 60, 40, 36 + 160, 60))
    assert (strip.getextrema()[0] < 100) == ink_past_right


SHADOWED = ('<div style="overflow:hidden;height:40pt;background:#eee">'
            '<p style="margin:0;padding-top:50pt;text-shadow:{shadow}">ShadowIn</p></div><p>After</p>')


@pytest.mark.parametrize("shadow, read", [("0 -24pt 0 red", True), ("none", False), ("0 24pt 0 red", False),
                                          ("0 -24pt 2pt red, 1pt 1pt 0 blue", True)])
def test_a_word_whose_shadow_shows_in_the_clip_keeps_its_text(tmp_path, shadow, read):
    # The word stands below the box's height, its glyphs hidden; a shadow drawn 24 pt higher falls inside.
    words = words_of(render(SHADOWED.format(shadow=shadow)), tmp_path)
    assert ("ShadowIn" in words) == read
    assert words.count("ShadowIn") <= 1 and "After" in words


def test_clipped_boxes_holding_positioned_boxes_cost_in_proportion_to_their_depth(tmp_path):
    def work(depth):
        log = tmp_path / f"perf{depth}.log"
        engine = PdfEngine(font_dirs=FONTS, perf_out=str(log))
        html = ""
        for i in range(depth):
            html += (f'<div style="overflow:hidden;height:{depth - i}pt"><div style="position:absolute;'
                     f'top:{i * 11}pt;left:200pt">held{i}</div><div style="padding-left:1pt">')
        html += "deepest" + "</div></div>" * depth
        pdf = engine.render_pdf(f"<html><body>{html}</body></html>", PAGE)
        del engine  # flushes the log
        records = [json.loads(line) for line in log.read_text().splitlines()]
        words = words_of(pdf, tmp_path)
        assert sorted(w for w in words if w.startswith("held")) == sorted(f"held{i}" for i in range(depth))
        commands = next(r["counts"]["commands"] for r in records if r.get("name") == "doc")
        draws = sum(1 for r in records if r.get("name") == "layout.text.draw")
        return commands, draws

    shallow, deep = work(16), work(64)
    for a, b in zip(shallow, deep):
        assert b <= 4.4 * a


MOVED = '<div style="position:relative;top:40pt">{}</div>'
# name: (html, word moved 40 pt down out of a table 20 pt tall, whether it shows)
TABLE_PARTS = {
    "a CSS row": ('<div style="display:table;width:100pt;height:20pt"><div style="display:table-row;overflow:hidden">'
                  '<div style="display:table-cell">{}</div></div></div>', True),
    "a CSS row group": ('<div style="display:table;width:100pt;height:20pt"><div style="display:table-row-group;'
                        'overflow:hidden"><div style="display:table-row"><div style="display:table-cell">{}</div>'
                        "</div></div></div>", True),
    "an html row": ('<table style="width:100pt;height:20pt"><tr style="overflow:hidden"><td>{}</td></tr></table>',
                    True),
    # Tables and cells clip, as browsers do.
    "a CSS table": ('<div style="display:table;width:100pt;height:20pt;overflow:hidden">'
                    '<div style="display:table-cell">{}</div></div>', False),
}


@pytest.mark.parametrize("html, shown", TABLE_PARTS.values(), ids=TABLE_PARTS.keys())
def test_rows_and_row_groups_clip_nothing(tmp_path, html, shown):
    words = words_of(render(html.format(MOVED.format("Moved")) + "<p>After</p>"), tmp_path)
    assert ("Moved" in words) == shown and "After" in words


# A documentation theme's frame: a CSS table of full height whose row of full height holds the page's main block,
# of full height too, its top padding clearing a fixed header; overflow on the table and its row.
THEME = ("html,body{height:100%} .md-container{display:table;table-layout:fixed;width:100%;height:100%;{table}}"
         ".md-main{display:table-row;height:100%;{row}} .md-main__inner{height:100%;{padding}}")


@pytest.mark.parametrize("table, row, padding", [
    ("overflow:auto", "overflow:auto", "padding-top:56pt"),
    ("overflow:auto", "overflow:auto", ""),
    ("", "overflow:hidden", "padding-top:56pt"),
    ("overflow:hidden", "", "padding-top:56pt"),
    ("", "", ""),
])
def test_a_full_height_theme_table_prints_every_paragraph_over_pages(tmp_path, table, row, padding):
    paragraphs = "".join(f"<p>Para{i} Motivation text words here</p>" for i in range(200))
    html = (f'<div class="md-container"><main class="md-main"><div class="md-main__inner">{paragraphs}</div>'
            "</main></div>")
    css = THEME.replace("{table}", table).replace("{row}", row).replace("{padding}", padding)
    path = tmp_path / "theme.pdf"
    path.write_bytes(render(html, css))
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    text = subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True, text=True).stdout
    pages = text.split("\f")[:-1]
    assert len(pages) > 3
    # Every paragraph once, in order, each page going on where the one before stopped.
    assert [w for w in text.split() if w.startswith("Para")] == [f"Para{i}" for i in range(200)]
    assert all(page.split()[0].startswith("Para") for page in pages)


@pytest.mark.parametrize("group", ["table-header-group", "table-row-group", "table-footer-group"])
def test_cells_and_blocks_standing_in_a_row_group_keep_their_words(tmp_path, group):
    # A theme's header cell put straight in its group, a block beside a row: each stands in an anonymous row.
    html = (f'<div style="display:table;width:100%"><div style="display:{group}"><div style="display:table-cell">'
            'Head</div><div style="display:table-cell">Cells</div><div style="display:table-row">'
            '<div style="display:table-cell">Row</div></div><p>Block</p></div></div>')
    words = first_page_words(render(html), tmp_path)
    # Top to bottom: the two cells side by side, then the row, then the block.
    assert [w[4] for w in sorted(words, key=lambda w: (round(w[1]), w[0]))] == ["Head", "Cells", "Row", "Block"]
