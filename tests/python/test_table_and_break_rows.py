"""Tables and page breaks as CSS lays them out: a header taller than a page, rows that avoid breaks under a repeated
header, boxes that avoid breaks inside, forced breaks after the last content, and the borders and captions of
tables. Pages are 300 x 200 pt without margins and lines 20 pt high, so ten lines fill a page; pixel cases are
rendered at 72 DPI, one point to the pixel. Every expectation is worked out by hand from the CSS below."""
import io
import subprocess

import page
import pdfua
import pikepdf
import pytest
from PIL import Image

from _vellumdex import PdfEngine
from pixel_runs import runs

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = ("@page{size:300pt 200pt;margin:0} body{margin:0;font-family:'DejaVu Sans';font-size:10pt;line-height:20pt}"
        " p{margin:0} table{border-spacing:0} td,th{padding:0}")
RED, YELLOW, BLUE, GREEN, WHITE = (255, 0, 0), (255, 255, 0), (0, 0, 255), (0, 128, 0), (255, 255, 255)


def engine(**options):
    return PdfEngine(font_dirs=[DEJAVU], **options)


def page_words(html, css, tmp_path):
    """The words of each page, sorted (cells side by side come out column by column)."""
    path = tmp_path / "out.pdf"
    path.write_bytes(engine().render_pdf(html, PAGE + css))
    subprocess.run(["qpdf", "--check", str(path)], check=True, capture_output=True)
    text = subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True).stdout.decode()
    return [sorted(page.split()) for page in text.split("\f")[:-1]]


def first_page(html, css=""):
    return Image.open(io.BytesIO(engine().render_image_pages(html, PAGE + css, 72)[0])).convert("RGB")


TWELVE_LINES = "<br>".join(f"H{i}" for i in range(12))
ROWS = "".join(f"<tr><td>R{i}</td></tr>" for i in range(12))


def headed(rows):
    # A 40 pt header row over the given body rows.
    return f"<table><thead><tr><th style='height:40pt'>H</th></tr></thead><tbody>{rows}</tbody></table>"


# A row of 180 pt: it fits a page alone, not under the 40 pt header.
TALL_AVOIDING = ("<tr style='break-inside:avoid'><td><p style='height:90pt'>B</p><p style='height:90pt'>C</p></td>"
                 "</tr><tr><td>D</td></tr><tr><td>E</td></tr>")
THREE_BOXES = "".join(f"<p style='height:80pt'>{w}</p>" for w in "ABC")


def lines(name, count):
    return "<br>".join(f"{name}{i}" for i in range(count))


def lines_p(name, count):
    return "".join(f"<p>{name}{i}</p>" for i in range(count))


def clipped_rows(c_row="<tr>"):
    # A 240pt box that clips, from y 20: 180pt on the first page, 60pt on the second. Rows of 80, 60, 80 and 60pt:
    # the third starts 40pt above the page's bottom edge.
    return ("<p>Text</p><div style='overflow:hidden;height:240pt'><table>"
            f"<tr><td>{lines('A', 4)}</td></tr><tr><td>{lines('B', 3)}</td></tr>{c_row}<td>{lines('C', 4)}</td></tr>"
            f"<tr><td>{lines('D', 3)}</td></tr></table></div><p>After</p>")


def clip_path_rows(c_row="<tr>"):
    # A box whose lower 70% is clipped, from y 20: rows of 80, 60 and 80pt (the third starts 40pt above the page's
    # bottom edge), then fifteen of one line.
    rows = "".join(f"<tr><td>R{i}</td></tr>" for i in range(15))
    return ("<p>Text</p><div style='clip-path:inset(0 0 70% 0)'><table>"
            f"<tr><td>{lines('A', 4)}</td></tr><tr><td>{lines('B', 3)}</td></tr>{c_row}<td>{lines('C', 4)}</td></tr>"
            f"{rows}</table></div><p>After</p>")


def css_table_rows(box_style):
    # The rows of clip_path_rows as a CSS table, each with a second cell of one word.
    def row(*cells):
        return ("<div style='display:table-row'>"
                + "".join(f"<div style='display:table-cell'>{c}</div>" for c in cells) + "</div>")
    rows = row(lines("A", 4), "a") + row(lines("B", 3), "b") + row(lines("C", 4), "c")
    rows += "".join(row(f"R{i}", f"S{i}") for i in range(15))
    return f"<p>Text</p><div style='{box_style}'><div style='display:table'>{rows}</div></div><p>After</p>"


# (html, extra css, the sorted words of each page)
PAGE_CASES = {
    # 240 pt of header: drawn once, ten lines on the first page and the rest above the body rows on the second;
    # not repeated, and no row lost.
    "a header taller than a page": (
        f"<table><thead><tr><th>{TWELVE_LINES}</th><th>side</th></tr></thead>"
        "<tbody><tr><td>A</td><td>a</td></tr><tr><td>B</td><td>b</td></tr></tbody></table><p>End</p>", "",
        [sorted([f"H{i}" for i in range(10)] + ["side"]), sorted(["H10", "H11", "A", "a", "B", "b", "End"])]),
    "a header taller than a page, collapsed borders": (
        f"<table style='border-collapse:collapse'><thead><tr><th>{TWELVE_LINES}</th></tr></thead>"
        "<tbody><tr><td>A</td></tr><tr><td>B</td></tr></tbody></table>", "",
        [[f"H{i}" for i in range(10)], ["A", "B", "H10", "H11"]]),
    # The header that opens the table stays on the first page; the row goes whole to the second, which has no
    # room for the header; the third repeats it.
    "a row that avoids breaks, first under the header": (
        headed(TALL_AVOIDING), "", [["H"], ["B", "C", "D"], ["E", "H"]]),
    # 40 + 100 pt used: the row moves on rather than being cut into the 60 pt left.
    "a row that avoids breaks, after a row": (
        headed("<tr><td style='height:100pt'>A</td></tr>" + TALL_AVOIDING), "",
        [["A", "H"], ["B", "C", "D"], ["E", "H"]]),
    # 20 + 240 pt: the box starts on a page of its own, then breaks where it must.
    "a box that avoids breaks, taller than a page": (
        f"<p>Text</p><div style='break-inside:avoid'>{THREE_BOXES}</div>", "", [["Text"], ["A", "B"], ["C"]]),
    "the same inside a div": (
        f"<div><p>Text</p><div style='break-inside:avoid'>{THREE_BOXES}</div></div>", "",
        [["Text"], ["A", "B"], ["C"]]),
    # Every table avoids breaks inside by default; one taller than a page still starts where it stands.
    "a table taller than a page after text": (
        f"<p>Text</p><table>{ROWS}</table>", "",
        [sorted(["Text"] + [f"R{i}" for i in range(9)]), ["R10", "R11", "R9"]]),
    # In a box of given height that clips, the part on the next page is only as tall as the height leaves: a row
    # moved on whole would push the rows after it past that part's bottom. The row is cut where the page ends (C0
    # and C1 on the first page, C2, C3 and D0 in the 60pt part), as Chromium prints it; one that avoids breaks
    # inside still moves, and its last line is clipped.
    "a row in a box that clips, cut at the page's end": (
        clipped_rows(), "", [["A0", "A1", "A2", "A3", "B0", "B1", "B2", "C0", "C1", "Text"],
                             ["After", "C2", "C3", "D0"]]),
    "a row that avoids breaks in a box that clips": (
        clipped_rows("<tr style='break-inside:avoid'>"), "",
        [["A0", "A1", "A2", "A3", "B0", "B1", "B2", "Text"], ["After", "C0", "C1", "C2"]]),
    # A table kept whole by default is cut there too: moved on whole, its last rows would stand past the 40pt part
    # on the second page (Chromium: R0 to R2 on the first page, R3 and R4 on the second).
    "a table in a box that clips, cut at the page's end": (
        "<p>Text</p><div style='overflow:hidden;height:220pt'>" + "".join(f"<p>P{i}</p>" for i in range(6))
        + "<table>" + "".join(f"<tr><td>R{i}</td></tr>" for i in range(5)) + "</table><p>Tail</p></div><p>After</p>",
        "", [sorted(["Text", "R0", "R1", "R2"] + [f"P{i}" for i in range(6)]), ["After", "R3", "R4"]]),
    # A box with a clip path is clipped part by part as the whole box, so a row moved on whole pushes the rows after
    # it into the share the clip hides on the next page: there too the row is cut where the page ends, as Chromium
    # prints it (the lower 70% hidden: C1 on the first page and R6, R7 on the second are clipped away), and a row
    # that avoids breaks inside still moves.
    "a row in a box with a clip path, cut at the page's end": (
        clip_path_rows(), "", [["A0", "A1", "A2", "A3", "B0", "B1", "B2", "C0", "Text"],
                               ["C2", "C3", "R0", "R1", "R2", "R3", "R4", "R5"],
                               ["After", "R10", "R11", "R12", "R13", "R14", "R8", "R9"]]),
    "a row that avoids breaks in a box with a clip path": (
        clip_path_rows("<tr style='break-inside:avoid'>"), "",
        [["A0", "A1", "A2", "A3", "B0", "B1", "B2", "Text"], ["C0", "C1", "C2", "C3", "R0", "R1", "R2", "R3", "R4"],
         ["After", "R10", "R11", "R12", "R13", "R14", "R6", "R7", "R8", "R9"]]),
    "a table in a box with a clip path, cut at the page's end": (
        "<p>Text</p><div style='clip-path:inset(0 0 30% 0)'>" + "".join(f"<p>P{i}</p>" for i in range(6))
        + "<table>" + "".join(f"<tr><td>R{i}</td></tr>" for i in range(5)) + "</table><p>Tail</p></div><p>After</p>",
        "", [sorted(["Text", "R0", "R1", "R2"] + [f"P{i}" for i in range(6)]), ["After", "R3", "R4", "Tail"]]),
    # The rows of a CSS table are cut there too, in a box with a clip path and in one of given height that clips,
    # and so are flex lines of several items.
    "CSS table rows in a box with a clip path, cut at the page's end": (
        css_table_rows("clip-path:inset(0 0 70% 0)"), "",
        [["A0", "A1", "A2", "A3", "B0", "B1", "B2", "C0", "Text", "a", "b", "c"],
         sorted(["C2", "C3"] + [f"{c}{i}" for c in "RS" for i in range(6)]),
         sorted(["After"] + [f"{c}{i}" for c in "RS" for i in range(8, 15)])]),
    "CSS table rows in a box that clips, cut at the page's end": (
        css_table_rows("overflow:hidden;height:240pt"), "",
        [["A0", "A1", "A2", "A3", "B0", "B1", "B2", "C0", "C1", "Text", "a", "b", "c"],
         ["After", "C2", "C3", "R0", "S0"]]),
    "flex lines in a box with a clip path, cut at the page's end": (
        "<p>Text</p><div style='clip-path:inset(0 0 70% 0)'>"
        + "".join(f"<div style='display:flex;gap:10pt'><div>{lines(n, k)}</div><div>{n.lower()}</div></div>"
                  for n, k in (("A", 4), ("B", 3), ("C", 4)))
        + "".join(f"<p>R{i}</p>" for i in range(15)) + "</div><p>After</p>", "",
        [["A0", "A1", "A2", "A3", "B0", "B1", "B2", "C0", "Text", "a", "b", "c"],
         ["C2", "C3", "R0", "R1", "R2", "R3", "R4", "R5"], ["After", "R10", "R11", "R12", "R13", "R14", "R8", "R9"]]),
    # Inside a clipping box a flex line is cut only where each item can be cut keeping its orphans and widows (a
    # 170pt box leaves one line's room, a 150pt one two): an item that would move whole takes its line with it.
    "one line's room in a clip: a flex line with an item of two lines moves whole": (
        "<p style='height:170pt'>Top</p><div style='clip-path:inset(0 0 10% 0)'><div style='display:flex'>"
        "<div>W0</div><div>D0<br>D1</div></div></div><p>After</p>", "", [["Top"], ["After", "D1", "W0D0"]]),
    "two lines' room in a clip: a flex line's item of four lines is cut two and two": (
        "<p style='height:150pt'>Top</p><div style='clip-path:inset(0 0 10% 0)'><div style='display:flex'>"
        "<div>W0</div><div>D0<br>D1<br>D2<br>D3</div></div></div><p>After</p>", "",
        [["D1", "Top", "W0D0"], ["After", "D2", "D3"]]),
    # Four lines' room: fewer lines than widows would be left below, so lines move down until widows hold or as far
    # as orphans let them (widows 4 of five lines: two stay; orphans 3: three stay).
    # Two lines' room in a clip: a cell whose two lines fit but whose bottom padding or border does not takes the
    # row on whole (no break stands between a box's last line and its bottom edges); without them the row is cut.
    **{f"two lines' room in a clip: a row with a cell ending above the cut {name}": (
        "<p style='height:150pt'>Top</p><div style='clip-path:inset(0 0 10% 0)'><table><tr>"
        f"<td style='{style}'>{cell}</td><td>B0<br>B1<br>B2</td></tr></table></div><p>After</p>", "", pages)
       for name, style, cell, pages in [
           ("but not its padding, moved whole", "padding-bottom:15pt", "A0<br>A1",
            [["Top"], ["A0", "A1", "After", "B0", "B1", "B2"]]),
           ("but not its border, moved whole", "border-bottom:15pt solid red", "A0<br>A1",
            [["Top"], ["A0", "A1", "After", "B0", "B1", "B2"]]),
           ("in a box, but not its padding, moved whole", "padding-bottom:15pt", "<div>A0<br>A1</div>",
            [["Top"], ["A0", "A1", "After", "B0", "B1", "B2"]]),
           ("but not its padding, of orphans 1, moved whole", "padding-bottom:15pt;orphans:1;widows:1", "A0<br>A1",
            [["Top"], ["A0", "A1", "After", "B0", "B1", "B2"]]),
           ("with its edges, cut", "", "A0<br>A1", [["A0", "A1", "B0", "B1", "Top"], ["After", "B2"]])]},
    "four lines' room in a clip: an item's widows take the lines its orphans leave": (
        "<p style='height:110pt'>Top</p><div style='clip-path:inset(0 0 10% 0)'><div style='display:flex'>"
        "<div>W0</div><div style='widows:4'>D0<br>D1<br>D2<br>D3<br>D4</div></div></div><p>After</p>", "",
        [["D1", "Top", "W0D0"], ["After", "D2", "D3", "D4"]]),
    "four lines' room in a clip: an item's orphans hold before its widows": (
        "<p style='height:110pt'>Top</p><div style='clip-path:inset(0 0 10% 0)'><div style='display:flex'>"
        "<div>W0</div><div style='orphans:3;widows:4'>D0<br>D1<br>D2<br>D3<br>D4</div></div></div><p>After</p>", "",
        [["D1", "D2", "Top", "W0D0"], ["After", "D3", "D4"]]),
    # A table row there is cut the same way: each cell keeps its orphans and widows, and a cell that shows content
    # but would keep none of it above the cut (too few lines, a box kept together, a nested table's first row)
    # moves on whole with its row. The 150pt box leaves one line's room under the first row, the 130pt one two.
    **{f"one line's room in a clip: a table row whose cell holds {what}": (
        "<p style='height:150pt'>Top</p><div style='clip-path:inset(0 0 10% 0)'><table><tr><td>R0</td></tr>"
        f"<tr><td>W0</td>{cell}</tr></table></div><p>After</p>", "", pages)
       for what, cell, pages in [
           ("two lines moves whole", "<td>D0<br>D1</td>", [["R0", "Top"], ["After", "D0", "D1", "W0"]]),
           ("two lines of orphans 1 is cut one and one", "<td style='orphans:1;widows:1'>D0<br>D1</td>",
            [["D0", "R0", "Top", "W0"], ["After", "D1"]]),
           ("a box kept together moves whole", "<td><div style='break-inside:avoid'>K0<br>K1</div></td>",
            [["R0", "Top"], ["After", "K0", "K1", "W0"]]),
           ("a table whose first row does not fit moves whole",
            "<td><table><tr><td>N0<br>N1</td></tr><tr><td>N2</td></tr></table></td>",
            [["R0", "Top"], ["After", "N0", "N1", "N2", "W0"]])]},
    "two lines' room in a clip: a table row's cell of three lines is cut two and one": (
        "<p style='height:130pt'>Top</p><div style='clip-path:inset(0 0 10% 0)'><table><tr><td>R0</td></tr>"
        "<tr><td>W0</td><td>D0<br>D1<br>D2</td></tr></table></div><p>After</p>", "",
        [["D0", "D1", "R0", "Top", "W0"], ["After", "D2"]]),
    # Whether a cell keeps its orphans is judged as browsers judge it, by the room down to the cut (they leave a cut
    # cell's bottom padding to its last part): two lines fit there, so the row is cut, not moved. This engine keeps
    # the padding in each part and so one line above the cut (a browser keeps D1 above it too).
    "two lines' room in a clip, less a cell's bottom padding: the row is cut where the padding leaves room": (
        "<p style='height:130pt'>Top</p><div style='clip-path:inset(0 0 10% 0)'><table><tr><td>R0</td></tr>"
        "<tr><td>W0</td><td style='padding-bottom:20pt'>D0<br>D1<br>D2</td></tr></table></div><p>After</p>", "",
        [["D0", "R0", "Top", "W0"], ["After", "D1", "D2"]]),
    "two lines' room in a clip: a row whose cell's two lines fit there but not its bottom padding moves whole": (
        "<p style='height:130pt'>Top</p><div style='clip-path:inset(0 0 10% 0)'><table><tr><td>R0</td></tr>"
        "<tr><td>W0</td><td style='padding-bottom:20pt'>D0<br>D1</td></tr></table></div><p>After</p>", "",
        [["R0", "Top"], ["After", "D0", "D1", "W0"]]),
    # A box of given height taller than its content that fits a page but not the rest of this one starts the next
    # page whole, but not inside a box whose parts are clipped by its size: moved there, it would push what follows
    # into what the clip hides. It is cut where the page ends (G0 from y 140 on the first page, the box's last 20pt
    # on the second, then Q0 and Q1 in the 60pt part), as Chromium prints it, also in a table cell and when it
    # holds only a positioned box; under a clip path that hides the lower quarter, Q6 and Q7 stay above it.
    **{f"a box of given height {where}, cut at the page's end": (
        f"<p>Text</p><div style='{clip}'>{above}{given}{below}</div><p>After</p>", "", pages)
       for where, clip, above, given, below, pages in [
           ("in a box that clips", "overflow:hidden;height:240pt", lines_p("P", 6),
            "<div style='height:80pt'><p>G0</p></div>", lines_p("Q", 4),
            [sorted(["G0", "Text"] + [f"P{i}" for i in range(6)]), ["After", "Q0", "Q1"]]),
           ("holding a positioned box, in a box that clips", "overflow:hidden;height:240pt", lines_p("P", 6),
            "<div style='position:relative;height:80pt'><div style='position:absolute;top:0'>G0</div></div>",
            lines_p("Q", 4), [sorted(["G0", "Text"] + [f"P{i}" for i in range(6)]), ["After", "Q0", "Q1"]]),
           ("in a table cell in a box that clips", "overflow:hidden;height:240pt",
            "<table>" + "".join(f"<tr><td>P{i}</td></tr>" for i in range(6)),
            "<tr><td><div style='height:80pt'>G0</div></td><td>X0</td></tr>",
            "".join(f"<tr><td>Q{i}</td></tr>" for i in range(4)) + "</table>",
            [sorted(["G0", "Text", "X0"] + [f"P{i}" for i in range(6)]), ["After", "Q0", "Q1"]]),
           ("in a box with a clip path", "clip-path:inset(0 0 25% 0)", lines_p("P", 6),
            "<div style='height:80pt'><p>G0</p></div>", lines_p("Q", 8),
            [sorted(["G0", "Text"] + [f"P{i}" for i in range(6)]), ["After"] + [f"Q{i}" for i in range(8)]])]},
    "a forced break after each page's box": (
        "<div class=page>one</div><div class=page>two</div>", ".page{break-after:page}", [["one"], ["two"]]),
    "a forced break after the only box": ("<div style='page-break-after:always'>one</div>", "", [["one"]]),
    "a forced break after the last box of a section": (
        "<section><div class=page>one</div><div class=page>two</div></section>", ".page{break-after:page}",
        [["one"], ["two"]]),
}


@pytest.mark.parametrize("name", PAGE_CASES)
def test_content_lands_on_the_pages_css_puts_it_on(name, tmp_path):
    html, css, expected = PAGE_CASES[name]
    assert page_words(html, css, tmp_path) == expected


@pytest.mark.parametrize("collapse", ["separate", "collapse"])
def test_each_cell_border_side_takes_its_own_colour(collapse):
    # One cell across the 300 pt table: 40 pt high inside its 10 pt borders, the left one red, the others yellow.
    image = first_page(f"<table style='border-collapse:{collapse}'><tr><td></td></tr></table>",
                       "td{border:10pt solid yellow;border-left-color:red;height:40pt}")
    middle = 30
    assert runs(image, RED, y=middle) == [(0, 10)]
    assert runs(image, YELLOW, y=middle) == [(290, 300)]
    assert runs(image, YELLOW, x=150) == [(0, 10), (50, 60)]
    assert image.getpixel((150, middle)) == WHITE


@pytest.mark.parametrize("caption, colour", [
    ("<caption style='height:30pt;background:blue'></caption>", BLUE),
    ("<caption><div style='height:30pt;background:green'></div></caption>", GREEN),
])
def test_a_caption_without_text_draws_its_box(caption, colour):
    image = first_page(f"<table>{caption}<tr><td>x</td></tr></table>")
    assert runs(image, colour, x=150) == [(0, 30)]


def test_a_hidden_column_group_hides_the_edges_it_shares():
    # Column 0 is a hidden group: its top and bottom (the table's edges there), its left and its right edge (the
    # one shared with column 1) show no border; the edge between the rows inside it, and column 1's other edges,
    # keep theirs.
    cell = "<td style='border:4pt solid red;height:30pt'>{}</td>"
    image = first_page("<table style='border-collapse:collapse'><colgroup style='border-style:hidden'><col>"
                       f"</colgroup><tr>{cell.format('a')}{cell.format('x')}</tr>"
                       f"<tr>{cell.format('b')}{cell.format('y')}</tr></table>")
    column0, column1 = 60, 240
    assert len(runs(image, RED, x=column0)) == 1
    assert len(runs(image, RED, x=column1)) == 3
    first_row = runs(image, RED, x=column1)[0][1] + 10
    assert [end for _, end in runs(image, RED, y=first_row)] == [300]


def test_a_header_drawn_once_keeps_its_header_cells_and_passes_the_validators(tmp_path):
    path = tmp_path / "tagged.pdf"
    pdf = engine(pdf_profile="pdfua1", document_lang="en", document_title="T").render_pdf(
        f"<table><thead><tr><th>{TWELVE_LINES}</th></tr></thead><tbody><tr><td>A</td></tr></tbody></table>", PAGE)
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], check=True, capture_output=True)

    def cells(node):
        role = str(node.get("/S"))
        if role in ("/TH", "/TD"):
            return [role]
        kids = node.get("/K")
        kids = kids if isinstance(kids, pikepdf.Array) else [kids]
        return [c for k in kids if isinstance(k, pikepdf.Dictionary) and "/S" in k for c in cells(k)]

    with pikepdf.open(path) as doc:
        # The header cell (in one part per page it runs over), then the body cell.
        found = cells(doc.Root.StructTreeRoot)
    assert found[-1:] == ["/TD"] and set(found[:-1]) == {"/TH"}
    assert not page.validate_pdf(str(path), profile="ua1").failures
    assert not [f for f in pdfua.validate(str(path)).findings if f.severity == pdfua.Severity.ERROR]
