"""Table columns as wide as their cells ask, tables giving way to the box they stand in, and rows sharing a table's
given height. Every figure is what Chromium prints on the same input (A4, 36pt margins, DejaVu Sans, cells without
padding or spacing, as here by default)."""
import pytest

from _vellumdex import PdfEngine
from pdf_words import first_page_words

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-family:'DejaVu Sans'} td{padding:0} table{border-spacing:0}"
ROW = "<table style='width:100%'><tr><td>alpha beta gamma</td><td{cell}>{content}</td></tr></table>"
CHART = ("<div class='w'><div class='axis'>AX</div><div class='c'><table><tr><td>JAN</td><td>FEB</td><td>MAR</td>"
         "</tr></table></div></div>")
CHART_CSS = (".w{display:table;width:450px;position:relative} .axis{position:%s;top:0;left:0}"
             " .c{display:table-cell} .c table{table-layout:fixed;width:100%%}")
SHARE = "<table style='height:400px'>{rows}</table>"
TEN_LINES = "Arow" + "".join(f"<br>l{i}" for i in range(2, 11))
# An index's letter as a documentation generator writes it, with its style sheet's lists.
INDEX = "<table style='width:100%' class='indextable'><tr>{}</tr></table>"
LIST = "<td style='width:33%;vertical-align:top'><ul><li>{}</li></ul></td>"
INDEX_CSS = "table.indextable ul{margin-top:0;margin-bottom:0;list-style-type:none;padding-left:0}"
FIXED = "<table style='table-layout:fixed;width:200pt'><tr>{}</tr></table>"
# Words of a paragraph longer than the line.
LONG_WORDS = " ".join(("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho sigma "
                       "tau upsilon phi chi psi omega alpha beta gamma delta epsilon zeta eta theta iota kappa").split())
FORM = ("<table style='width:100%'><tr><td>Name</td><td>Given</td><td>Sex</td><td>Born</td><td>Place</td>"
        "<td>Nation</td><td>Photoend</td></tr></table>")

# A table of 400px whose second row spans both columns at a percentage, on a page wide enough for what it holds.
PCT_SPAN = ("<table style='width:400px'><tr><td>gantry166 quill167</td><td style='width:25%'>zephyr170</td></tr>"
            "<tr><td colspan='2' style='width:{span}'>{content}</td></tr></table>")
PCT_SPAN3 = ("<table style='width:100%'><tr><td>a1 a1</td><td style='width:100px'>b2</td><td style='width:10%'>c3</td>"
             "<td>d4</td></tr><tr><td colspan='3' style='width:40%'>{content}</td><td>y</td></tr></table>")
WIDE_PAGE = "@page{size:1264pt 841.89pt}"

def spacer(table="", cols="", first="", cell="", content=""):
    """A row of a word and a cell whose column gets no width, and a paragraph after the table."""
    return f"<table{table}>{cols}<tr><td{first}>Wz</td><td{cell}>{content}</td></tr></table><p>After</p>"


def block(width, word):
    return f"<div style='width:{width}px'></div>{word}"


def spanned(span_row, cells, table="style='width:1px'", span_last=False):
    """A table whose one row holds a cell over both columns (a block of `span_row[0]` px), the other its cells."""
    span = f"<tr><td colspan='2'>{block(*span_row)}</td></tr>"
    row = "<tr>" + "".join(f"<td{attrs}>{block(width, word)}</td>" for width, word, attrs in cells) + "</tr>"
    return f"<table {table}>" + (row + span if span_last else span + row) + "</table>"


def words_of(html, css, tmp_path):
    pdf = PdfEngine(font_dirs=[DEJAVU]).render_pdf(html, PAGE + css)
    return {w[4]: w for w in first_page_words(pdf, tmp_path)}


# (input, css, {word: (x_min, y_min)}; None leaves that figure unchecked)
CASES = {
    # A positioned, sticky or transformed cell, or one holding a block, asks for its content's width only: the
    # first column keeps its share of the room.
    "relative cell": (ROW.format(cell=" style='position:relative'", content="<span>label</span>"), "",
                      {"gamma": (103.95, None), "label": (453.0, 36.1)}),
    "sticky cell": (ROW.format(cell=" style='position:sticky'", content="<span>label</span>"), "",
                    {"label": (453.0, None)}),
    "transformed cell": (ROW.format(cell=" style='transform:translateX(0)'", content="<span>label</span>"), "",
                         {"label": (453.0, None)}),
    "block in a cell": (ROW.format(cell="", content="<div>label</div>"), "", {"label": (453.0, None)}),
    "paragraph in a cell": (ROW.format(cell="", content="<p>label</p>"), "", {"label": (453.0, None)}),
    # An absolute or fixed child of a CSS table takes no column.
    "absolute child of a CSS table": (CHART, CHART_CSS % "absolute", {"AX": (36.0, 36.1), "JAN": (36.0, 36.1),
                                                                      "FEB": (148.5, None), "MAR": (261.0, None)}),
    "fixed child of a CSS table": (CHART, CHART_CSS % "fixed", {"AX": (36.0, None), "JAN": (36.0, None),
                                                                "FEB": (148.5, None)}),
    "absolute child of a CSS row": ("<div class='w'><div class='r'><div class='c'>JAN</div><div class='axis'>AX</div>"
                                    "<div class='c'>FEB</div></div></div>",
                                    CHART_CSS % "absolute" + " .r{display:table-row} .axis{top:20px;left:100px}",
                                    {"JAN": (36.0, 36.1), "AX": (111.0, 51.1)}),
    # A cell's width is its content's: its words wrap inside it, the next column starts after it.
    "cell of given width": ("<table><tr><td style='width:50pt'>alpha beta gamma</td><td>xylo</td></tr></table>", "",
                            {"alpha": (36.0, 36.1), "beta": (36.0, 50.4), "gamma": (36.0, 64.6),
                             "xylo": (86.0, None)}),
    # Widths adding up past the line are shared out so the table fits it.
    "three cells of 300px": ("<table style='width:100%'><tr><td style='width:300px'>one two</td>"
                             "<td style='width:300px'>three four</td><td style='width:300px'>five six</td></tr>"
                             "</table>", "", {"three": (209.7, 36.1), "five": (385.8, 36.1)}),
    "a form row of seven": (FORM, "td{width:120px}", {"Given": (110.8, None), "Nation": (402.8, None),
                                                      "Photoend": (478.7, 36.1)}),
    # ... but no column gets narrower than its longest word.
    "long words past the line": ("<table style='width:100%'><tr><td style='width:300px'>Supercalifragilistic</td>"
                                 "<td style='width:300px'>Antidisestablishmentarianism</td>"
                                 "<td style='width:300px'>Pneumonoultramicroscopic</td></tr></table>", "",
                                 {"Antidisestablishmentarianism": (183.4, 36.1),
                                  "Pneumonoultramicroscopic": (376.6, 36.1)}),
    # A column of given width beside one of auto width: the given width holds, the other takes what is left.
    "given beside auto": ("<table style='width:100%'><tr><td style='width:600px'>given</td>"
                          "<td>auto cell text here</td></tr></table>", "",
                          {"given": (36.0, None), "auto": (486.0, 36.1), "text": (486.0, 50.4)}),
    # Rows of percentage height take their share of the table's given height.
    "rows of half the table": ("<table style='height:400px'><tr style='height:50%'><td>Arow</td></tr>"
                               "<tr style='height:50%'><td>Brow</td></tr></table>", "td{vertical-align:top}",
                               {"Arow": (36.0, 36.1), "Brow": (36.0, 186.1)}),
    "a fifth, then a length": ("<table style='height:30em'><tr style='height:20%'><td>Arow</td></tr>"
                               "<tr style='height:40px'><td>Brow</td></tr><tr><td>Crow</td></tr></table>",
                               "td{vertical-align:top}", {"Brow": (36.0, 108.1), "Crow": (36.0, 138.1)}),
    # Height the rows leave over goes to the rows of no given height, in proportion to their content's height.
    "auto rows share what is left": (SHARE.format(rows="<tr><td>Arow</td></tr><tr><td>Brow</td></tr>"
                                                       "<tr><td>Crow</td></tr>"), "td{vertical-align:top}",
                                     {"Arow": (36.0, 36.1), "Brow": (36.0, 135.9), "Crow": (36.0, 236.4)}),
    "in proportion to content": (SHARE.format(rows=f"<tr><td>{TEN_LINES}</td></tr><tr><td>Brow</td></tr>"
                                                   "<tr><td>Crow</td></tr>"), "td{vertical-align:top}",
                                 {"Brow": (36.0, 285.9), "Crow": (36.0, 311.4)}),
    "a fifth, a length and two auto rows": (SHARE.format(rows="<tr style='height:20%'><td>Arow</td></tr>"
                                                              "<tr><td>Brow</td></tr><tr style='height:40px'><td>"
                                                              "Crow</td></tr><tr><td>Drow</td></tr>"),
                                            "td{vertical-align:top}", {"Brow": (36.0, 96.1), "Crow": (36.0, 201.1),
                                                                       "Drow": (36.0, 231.1)}),
    "a cell's height holds its row": (SHARE.format(rows="<tr><td style='height:100px'>Arow</td></tr>"
                                                        "<tr><td>Brow</td></tr><tr><td>Crow</td></tr>"),
                                      "td{vertical-align:top}", {"Brow": (36.0, 111.1), "Crow": (36.0, 223.6)}),
    "rows all of given height share it by height": (SHARE.format(rows="<tr style='height:40px'><td>Arow</td></tr>"
                                                                      "<tr style='height:80px'><td>Brow</td></tr>"),
                                                    "td{vertical-align:top}", {"Brow": (36.0, 135.9)}),
    # Rows at percentages that pass the table's height with the rows after them give back what they hold above
    # their content, in proportion to it: the table keeps its height where they can.
    "three halves in a short table": ("<table style='height:100pt'><tr style='height:50%'><td>Arow</td></tr>"
                                      "<tr style='height:50%'><td>Brow</td></tr><tr style='height:50%'><td>Crow</td>"
                                      "</tr></table><p>After</p>", "td{vertical-align:top}",
                                      {"Brow": (36.0, 78.9), "Crow": (36.0, 121.6), "After": (36.0, 136.1)}),
    "two of 80% and an auto row": (SHARE.format(rows="<tr style='height:80%'><td>Arow</td></tr><tr style="
                                                     "'height:80%'><td>Brow</td></tr><tr><td>Crow</td></tr>"),
                                   "td{vertical-align:top}", {"Brow": (36.0, 264.1), "Crow": (36.0, 321.9)}),
    "content past a percentage": ("<table style='height:200px'><tr style='height:60%'><td>Arow</td></tr><tr><td>"
                                  + "<br>".join(f"B{i}" for i in range(1, 11)) + "</td></tr></table>",
                                  "td{vertical-align:top}", {"B1": (36.0, 50.4), "B3": (36.0, 78.9)}),
    "cells at percentages past the whole": ("<table style='height:300pt'><tr><td style='height:60%'>Arow</td></tr>"
                                            "<tr><td style='height:60%'>Brow</td></tr><tr><td>Crow</td></tr>"
                                            "</table>", "td{vertical-align:top}",
                                            {"Brow": (36.0, 207.1), "Crow": (36.0, 321.9)}),
    "given back to nothing, spacing kept": ("<table style='height:100pt;border-spacing:0 10pt'><tr style='height:"
                                            "50%'><td style='font-size:0;line-height:0'></td></tr><tr><td><div "
                                            "style='height:150pt'>Brow</div></td></tr></table>",
                                            "td{vertical-align:top}", {"Brow": (36.0, 55.6)}),
    # A cell's percentage height is one of the table's, as a row's is; a least height is shared as a height.
    "a cell at half the table": (SHARE.format(rows="<tr><td style='height:50%'>Arow</td></tr><tr><td>Brow</td>"
                                                   "</tr><tr><td>Crow</td></tr>"), "td{vertical-align:top}",
                                 {"Brow": (36.0, 186.1), "Crow": (36.0, 261.1)}),
    "a table of least height": ("<table style='min-height:400px'><tr><td>Arow</td></tr><tr><td>Brow</td></tr>"
                                "</table>", "td{vertical-align:top}", {"Brow": (36.0, 186.1)}),
    "footer rows alone share it": (SHARE.format(rows="<tfoot><tr><td>Frow</td></tr><tr><td>Grow</td></tr>"
                                                     "</tfoot>"), "td{vertical-align:top}", {"Grow": (36.0, 186.1)}),
    # Header and footer rows keep their content's height, a percentage header row too.
    "footer rows take no share": (SHARE.format(rows="<tbody><tr><td>Arow</td></tr><tr><td>Brow</td></tr></tbody>"
                                                    "<tfoot><tr><td>Frow</td></tr></tfoot>"), "td{vertical-align:top}",
                                  {"Brow": (36.0, 179.4), "Frow": (36.0, 321.9)}),
    "header rows take no share": (SHARE.format(rows="<thead><tr style='height:50%'><th>Hrow</th></tr></thead>"
                                                    "<tbody><tr><td>Brow</td></tr><tr><td>Crow</td></tr></tbody>"),
                                  "td{vertical-align:top}", {"Brow": (36.0, 50.4), "Crow": (36.0, 193.6)}),
    # Percentages are of the height left after the spacing; borders and padding stand outside it.
    "percentages after the spacing": ("<table style='height:400px;border-spacing:20px'><tr style='height:50%'>"
                                      "<td>Arow</td></tr><tr style='height:50%'><td>Brow</td></tr></table>",
                                      "td{vertical-align:top}", {"Arow": (51.0, 51.1), "Brow": (51.0, 193.6)}),
    "shares inside borders and padding": ("<table style='height:400px;border-spacing:10px;border:5px solid;"
                                          "padding:7px'><tr><td>Arow</td></tr><tr><td>Brow</td></tr></table>",
                                          "td{vertical-align:top}", {"Arow": (52.5, 52.6), "Brow": (52.5, 189.9)}),
    # Cells align in the row's whole height.
    "aligned in the shared height": (SHARE.format(rows="<tr><td style='vertical-align:bottom'>Arow</td></tr>"
                                                       "<tr><td style='vertical-align:middle'>Brow</td></tr>"), "",
                                     {"Arow": (36.0, 171.9), "Brow": (36.0, 254.4)}),
    # A table standing in a box it does not size gives way to that box as a table gives way to the line: nested
    # in a cell (three deep), in an absolute, floated or inline-block box, a flex or a grid item. Its given widths
    # are no floor of the box's width.
    "nested in a cell": ("<table><td><table><tr><td style='width:600px'>lattice1 cobalt2</td><td>kelp3</td></tr>"
                         "<tr><td style='width:80%'>ingot4</td><td style='width:600px'>NestW</td></tr></table></td>"
                         "</table>", "", {"lattice1": (36.0, 36.1), "kelp3": (454.8, 36.1), "NestW": (454.8, 50.4)}),
    "three deep": ("<table><tr><td>Left</td><td><table><tr><td><table><tr><td style='width:700px'>Aone</td>"
                   "<td style='width:300px'>DeepB</td></tr></table></td></tr></table></td></tr></table>", "",
                   {"DeepB": (402.3, 36.1)}),
    "in an absolute box": ("<div style='position:absolute;right:0'><table><td style='width:1000px'>then1</td>"
                           "<td style='width:80%'>AbsTabW</td></table></div>", "",
                           {"then1": (36.0, 36.1), "AbsTabW": (140.6, 36.1)}),
    "collapsed in an absolute box": ("<div style='position:absolute;left:0'><table style='border-collapse:collapse'>"
                                     "<tr><td style='width:800px;border:2px solid'>Aone</td>"
                                     "<td style='border:2px solid;width:40%'>CollB</td></tr></table></div>", "",
                                     {"Aone": (37.5, None), "CollB": (350.2, None)}),
    "nested in a float": ("<div style='float:right'><table style='border-spacing:6px'><tr><td><table><tr>"
                          "<td style='width:800px'>Aone</td><td style='width:40%'>FloatB</td></tr></table></td></tr>"
                          "</table></div>", "", {"Aone": (40.5, None), "FloatB": (349.2, None)}),
    "in an inline-block in a cell": ("<table><tr><td><div style='display:inline-block'><table><tr>"
                                     "<td style='width:900px'>Aone</td><td>InlB</td></tr></table></div></td></tr>"
                                     "</table>", "", {"InlB": (536.8, None)}),
    "in a flex item": ("<div style='display:flex'><div>Side</div><div><table><tr><td style='width:1000px'>Aone</td>"
                       "<td style='width:30%'>FlexB</td></tr></table></div></div>", "", {"FlexB": (410.2, 36.1)}),
    "nested in a grid item": ("<div style='display:grid;grid-template-columns:1fr 1fr'><div><table><tr><td><table>"
                              "<tr><td style='width:600px'>Aone</td><td style='width:20%'>GridB</td></tr></table></td>"
                              "</tr></table></div><div>Gtwo</div></div>", "",
                              {"GridB": (245.4, 36.1), "Gtwo": (297.7, 36.1)}),
    # Columns given percentages are that share of the table, whatever their content asks; room the columns leave
    # goes to those of auto width, else to those given lengths, else to the percentages, each in proportion to
    # what it is given. An index's letter (lists side by side in columns of 33%) shares the line equally.
    "an index of two columns": (INDEX.format(f"{LIST.format('deep_iterable() (in module attrs.validators)')}"
                                             f"{LIST.format('MARK define()')}"), INDEX_CSS,
                                {"MARK": (297.7, 36.1)}),
    "an index of three columns": (INDEX.format(f"{LIST.format('alpha() (in module attrs.validators)')}"
                                               f"{LIST.format('Bmark()')}{LIST.format('Cmark (in module x)')}"),
                                  INDEX_CSS, {"Bmark()": (210.5, 36.1), "Cmark": (385.0, 36.1)}),
    "header cells of 50px": ("<table style='width:100%'><tr><td style='width:50px'>short</td>"
                             "<td style='width:50px'>a Long text that is long enough to want more room than fifty"
                             " pixels</td></tr></table>", "", {"Long": (284.6, 36.1), "room": (273.5, 50.4)}),
    "a percentage beside auto": ("<table style='width:100%'><tr><td style='width:30%'>alpha beta gamma delta epsilon"
                                 " zeta eta theta iota kappa lambda mu nu</td><td>AutoB</td></tr></table>", "",
                                 {"epsilon": (36.0, 50.4), "AutoB": (193.0, None)}),
    "percentages beside a length": ("<table style='width:100%'><tr><td style='width:20%'>alpha</td>"
                                    "<td style='width:10%'>PctB</td><td style='width:100px'>LenC</td></tr></table>",
                                    "", {"PctB": (140.7, 36.1), "LenC": (193.0, 36.1)}),
    # A table of width 100% in a cell asks for its longest words: percentages beside it leave it that much.
    "a table of 100% beside percentages": ("<table style='width:100%'><tr><td style='width:40%'>Aone</td>"
                                           "<td style='width:60%'>Btwo</td><td><table style='width:100%'><tr>"
                                           "<td>Innerword</td><td>Second</td></tr></table></td></tr></table>", "",
                                           {"Btwo": (204.9, 36.1), "InnerwordSecond": (454.8, 36.1)}),
    # A box of a percentage width in a cell asks for its content's widest, as if its width were auto: the columns
    # share the line in proportion to what their content holds, not to the share the box was laid out in.
    "a table of 100% in a cell shares the line by its content": (
        "<table style='width:100%'><tr><td><table style='width:100%'><tr><td>survey</td><td>Sluice</td></tr></table>"
        "</td><td>Endw</td></tr></table>", "", {"Sluice": (230.2, None), "Endw": (402.6, None)}),
    "a table of 100% beside a long paragraph": (
        "<table><tr><td><table style='width:100%'><tr><td>survey</td><td>Sluice</td></tr></table></td>"
        f"<td>{LONG_WORDS} Endw</td></tr></table>", "", {"Endw": (348.6, None)}),
    "a long paragraph of 100% beside a word": (
        f"<table><tr><td><div style='width:100%'>{LONG_WORDS}</div></td><td>Endw</td></tr></table>", "",
        {"Endw": (526.9, None)}),
    # Nested two deep, a table of 100% keeps its longest words beside a table of given width, though together they
    # ask more than the table of 300pt around them is given: the column beside moves right, nothing is drawn over.
    "a table of 100% beside one of given width, nested": (
        "<table><tr><td><table style='width:300pt'><tr><td><table><tr><td><table style='width:100%'><tr>"
        "<td>alpha beta</td><td>gamma delta</td><td>epsilon zeta</td></tr></table></td><td>"
        "<table style='width:200pt'><tr><td>Given</td></tr></table></td></tr></table></td>"
        "<td style='width:80%'>Beside words</td></tr></table></td></tr></table>", "",
        {"zeta": (115.0, 50.4), "Given": (157.8, None), "Beside": (357.8, 36.1)}),
    # Given widths taking a fixed table's whole width leave its auto column none: its words stand whole, one to a
    # line, from the column's place, and the row is as tall as they are.
    "a column a fixed layout leaves no width": (
        "<table style='table-layout:fixed;width:300pt'><tr><td style='width:200pt'>First</td><td>Lost one</td>"
        "<td style='width:100pt'>Third</td></tr><tr><td>Next</td><td></td><td>row</td></tr></table>",
        "td{vertical-align:top}",
        {"Lost": (236.0, 36.1), "one": (236.0, 50.4), "Third": (236.0, 36.1), "Next": (36.0, 64.6)}),
    # A cell over several columns widens them by what it needs past what their own cells need, whatever the order
    # of the rows, in proportion to their widths (300px over 100|50 gives 200|100); where the span holds a column
    # of auto width beside ones given a width, the auto one takes it, and one of a length beside a percentage.
    "a span over two columns": (spanned((300, "SpanTop"), [(100, "Aone", ""), (50, "Btwo", "")]), "",
                                {"Btwo": (186.0, None)}),
    "a span below its columns": (spanned((300, "SpanLow"), [(100, "Cone", ""), (50, "Dtwo", "")], span_last=True),
                                 "", {"Dtwo": (186.0, None)}),
    "a span over a percentage and a length": (
        spanned((300, "SpanPc"), [(100, "Eone", " style='width:25%'"), (50, "Ftwo", " style='width:50px'")]), "",
        {"Ftwo": (111.0, None)}),
    "a span over auto and a length": (
        spanned((300, "SpanAuto"), [(100, "Gone", ""), (50, "Htwo", " style='width:50px'")]), "",
        {"Htwo": (223.5, None)}),
    # What a spanning cell's words cannot give up goes first to a column given a length, up to that length, as
    # such a column gives way down to its content (20px here) in a table as narrow as it can be; then to the auto
    # column beside; a column of 25% takes its share of the cell first.
    "a span's least over a length and auto": (
        spanned((135, "SpanLeast"), [(20, "", " style='width:100px'"), (60, "Jtwo", "")]), "", {"Jtwo": (92.25, None)}),
    "a span's least past a length": (
        spanned((300, "SpanPast"), [(20, "", " style='width:100px'"), (60, "Ktwo", "")]), "", {"Ktwo": (111.0, None)}),
    "a span's least over a percentage": (
        spanned((135, "SpanPct"), [(20, "", " style='width:25%'"), (60, "Ltwo", "")]), "", {"Ltwo": (61.3, None)}),
    # The same in a table of 100% in a cell of a box sized by its content: the box is as wide as the span's words
    # need beside the long words, and the last cell stands at the page's right edge.
    "a span over a length in an absolute box": (
        "<div style='position:absolute;right:0'><table><td><table style='width:100%'><tr><td></td>"
        "<td colspan='2'>ferricferricferric</td></tr><td>lumenlumenlumenlumenlumenlumenlumen</td>"
        "<td style='width:150px'></td></table></td><td>gantrygantrygantrygantrygantry</td>"
        "<td>cobaltcobaltSpanEnd</td></table></div>", "",
        {"ferricferricferric": (141.7, 36.1), "gantrygantrygantrygantrygantrycobaltcobaltSpanEnd": (235.3, 36.1)}),
    "a span in a table in a cell": (
        "<table style='width:1px'><tr><td>" + spanned((300, "SpanM"), [(200, "Mone", ""), (50, "Mtwo", "")], "")
        + "</td><td>Nafter</td></tr></table>", "td{vertical-align:top}", {"Mtwo": (216.0, None), "Nafter": (261.0, None)}),
    # A word wider than a column of a fixed table stays whole and runs past it, each on a line of its own.
    "words wider than a fixed column": ("<table style='table-layout:fixed;width:10px'><tr><td>abc</td>"
                                        "<td>kelp25 plinth26</td></tr></table>", "",
                                        {"kelp25": (39.75, 36.1), "plinth26": (39.75, 50.4)}),
    # A table is never narrower than its columns need, whatever width it is given: a cell of given width around
    # one of 300pt whose columns need 392pt asks for 392pt, and the word beside stays on the sheet (pages wide
    # enough that no table runs past them).
    "a table of given width narrower than its columns": (
        "<table style='width:100%'><td>LeftCell</td><td style='width:50px'><table style='width:300pt'><tr>"
        "<td>A1</td><td>startQ3Z</td></tr><td><div style='width:450px'></div></td></table></td></table>",
        "@page{size:800pt 600pt}", {"LeftCell": (36.0, 36.1), "startQ3Z": (711.0, 36.1)}),
    "a table of given width beside percentages": (
        "<table><tr><td style='width:80%'></td><td style='width:50%'></td></tr><td></td><td>"
        "<table style='width:300pt'><td><div style='width:300pt'></div></td><td>saltQ5Z</td></table></td></table>",
        "@page{size:1040pt 600pt}", {"saltQ5Z": (957.3, None)}),
    # A table of fixed layout wider than its given widths, with no column left without one, widens the columns
    # given lengths in proportion to them (a 1px column as much as a 25% one beside it gets nothing); when those
    # add up to nothing, the columns given percentages in proportion to theirs. Lengths hold first: percentages
    # share what they leave, cut in proportion, and the column without a width takes what is left.
    "a fixed table widening its length columns": (FIXED.format(
        "<td style='width:20pt'>Lone</td><td style='width:40pt'>Ltwo</td><td style='width:10%'>Lpct</td>"), "",
        {"Ltwo": (96.0, None), "Lpct": (216.0, None)}),
    "a fixed table widening its percentage columns": (FIXED.format(
        "<td style='width:20%'>Pone</td><td style='width:40%'>Ptwo</td><td style='width:10%'>Pthree</td>"), "",
        {"Ptwo": (93.1, None), "Pthree": (207.4, None)}),
    "a fixed table's percentages beside lengths of nothing": (FIXED.format(
        "<td style='width:0'>Zero</td><td style='width:10%'>Ten</td><td style='width:30%'>Thirty</td>"), "",
        {"Ten": (36.0, None), "Thirty": (86.0, None)}),
    "a fixed table's spans of a percentage and of 1px": (FIXED.format(
        "<td colspan='2' style='width:25%'>Sone</td><td colspan='2' style='width:1px'>Stwo</td></tr>"
        "<tr><td></td><td></td><td></td><td>Cfour"), "", {"Stwo": (86.0, None), "Cfour": (161.0, None)}),
    "a fixed table's percentages past what its lengths leave": (FIXED.format(
        "<td style='width:150pt'>Wide</td><td style='width:50%'>Half</td><td style='width:25%'>Quarter</td>"
        "<td>Rest</td>"), "", {"Half": (186.0, None), "Quarter": (219.3, None), "Rest": (236.0, None)}),
    # A table of given width nested in a table of 100% holds its column at least that wide while the line has room:
    # the percentage beside takes what it leaves.
    "a percentage beside a table nested in one of 100%": (
        "<table style='width:400pt'><tr><td style='width:50%'>Cc</td><td style='width:50%'><table style='width:100%'>"
        "<tr><td style='width:40pt'><table style='width:250pt'><tr><td>x</td></tr></table></td>"
        "<td style='width:1000px'>Dd</td></tr></table></td></tr></table>", "", {"Cc": (36.0, None), "Dd": (419.1, None)}),
    # A cell with nothing in it holds no line: its row is as tall as its padding and borders, an empty row of
    # header cells and a nested table of empty cells too.
    "empty cells": ("<table><tr><td></td><td></td></tr><tr><td>Xrow</td></tr><tr><th></th></tr><tr><td>Yrow</td>"
                    "</tr><tr><td><table><tr><td></td></tr></table></td></tr><tr><td>Zrow</td></tr></table>",
                    "td,th{padding:3px;border:1px solid}",
                    {"Xrow": (39.0, 45.1), "Yrow": (39.0, 71.4), "Zrow": (39.0, 103.6)}),
    # A cell whose column gets no width (nothing in it asks for any) still gives its row its height: the one given
    # it, its content's, its padding and borders; a collapsed column's cell and a fixed layout's cell past the given
    # widths hold their words at no width, one to a line.
    **{f"spacer cell of no width: {name}": (spacer(**parts), "td{vertical-align:top} p{margin:0}", expected)
       for name, parts, expected in [
           ("given height", dict(cell=" style='height:40pt'"), {"After": (36.0, 75.9)}),
           ("given height, its neighbour at the bottom",
            dict(cell=" style='height:40pt'", first=" style='vertical-align:bottom'"),
            {"Wz": (36.0, 61.6), "After": (36.0, 75.9)}),
           ("block of given height", dict(content="<div style='height:40pt'></div>"), {"After": (36.0, 75.9)}),
           ("height with padding", dict(cell=" style='height:40pt;padding-top:10pt'"), {"After": (36.0, 86.4)}),
           ("border box", dict(cell=" style='height:40pt;padding-top:10pt;box-sizing:border-box'"),
            {"After": (36.0, 75.9)}),
           ("padding only", dict(cell=" style='padding:15pt 0'"), {"After": (36.0, 66.1)}),
           ("borders only", dict(cell=" style='border-style:solid;border-width:12pt 0 18pt'"), {"After": (36.0, 66.1)}),
           ("collapsed borders", dict(table=" style='border-collapse:collapse'", cell=" style='height:40pt'"),
            {"After": (36.0, 75.9)}),
           ("collapsed column", dict(cols="<col><col style='visibility:collapse'>", content="one two three"),
            {"After": (36.0, 78.9)}),
           ("fixed layout", dict(table=" style='table-layout:fixed;width:200pt'", cols="<col style='width:200pt'><col>",
                                 content="<div>one two three</div>"),
            {"one": (236.0, 36.1), "three": (236.0, 64.6), "After": (36.0, 78.9)}),
       ]},
    # A spanning cell's percentage, past what its columns of percentage ask, goes to its other columns in
    # proportion to their widest (a length given counts at that length), which then hold it as percentages: what the
    # span's content needs past them is shared in proportion to the percentages (5:25 here, not to the auto column
    # first). Over columns that all hold percentages it asks nothing more.
    "a span's percentage over auto and 25%": (
        PCT_SPAN.format(span="30%", content="<div style='width:880pt'>wide</div>"), WIDE_PAGE,
        {"zephyr170": (197.8, None)}),
    "a span's percentage of a nested table over auto and 25%": (
        PCT_SPAN.format(span="30%", content="<table style='width:50%'><tr><td>" + " ".join(
            f"ferricferricferricferricferricferricferric{i}" for i in range(1, 5)) + "</td></tr></table>"), WIDE_PAGE,
        {"zephyr170": (127.2, None)}),
    "a span's percentage over 10% and 10%": (
        "<table style='width:100%'><tr><td style='width:10%'>a1</td><td style='width:10%'>b2</td><td>c3</td></tr>"
        "<tr><td colspan='2' style='width:50%'>x</td><td>y</td></tr></table>", "", {"b2": (88.3, None), "c3": (140.7, None)}),
    "a span's percentage over auto, a length and 10%": (
        PCT_SPAN3.format(content="x"), "", {"b2": (84.8, None), "c3": (193.0, None), "d4": (245.4, None)}),
    "a wide span's percentage over auto, a length and 10%": (
        PCT_SPAN3.format(content="<div style='width:600pt'>w</div>"), WIDE_PAGE,
        {"b2": (175.8, None), "c3": (486.0, None), "d4": (636.0, None)}),
    # An empty column gets none of a span's percentage: as a column of 0% it takes none of what the span's words
    # need, and a column of `width: 0%` takes none of the room.
    "a span's percentage over an empty column": (
        "<table style='width:200pt'><tr><td colspan='2' style='width:30%'>harrow2 kelpkelpkelpkelpkelp1</td>"
        "<td style='width:1px'>gantry3 velum4</td></tr><tr><td>zephyr9 plinth10 sorrel11 cobalt12</td>"
        "<td colspan='2' style='width:30%'>velum14</td></tr></table>", "",
        {"gantry3": (172.0, None), "velum14": (172.0, None)}),
    "a column of 0%": ("<table style='width:100%'><tr><td style='width:0%'>a1 bb</td><td>c3</td></tr></table>", "",
                       {"bb": (36.0, 50.4), "c3": (51.2, None)}),
    "a column of 0% under a span": (
        "<table style='width:100%'><tr><td style='width:0%'>a1</td><td>b2</td><td>c3</td></tr><tr>"
        "<td colspan='2'><div style='width:200pt'>w</div></td><td>y</td></tr></table>", "",
        {"a1b2": (36.0, None), "c3": (523.2, None)}),
    # A column element's percentage counts as its column's; spans of two columns share theirs before those of
    # three, whatever the rows' order (the 60% over all three then asks nothing past the 80% its columns hold).
    "a span's percentage beside a column element's": (
        "<table style='width:100%'><col style='width:20%'><col><col><tr><td>a1</td><td>b2</td><td>c3</td></tr>"
        "<tr><td colspan='2' style='width:50%'>x</td><td>y</td></tr></table>", "", {"b2": (140.7, None), "c3": (297.7, None)}),
    "spans' percentages, the narrower first": (
        "<table style='width:100%'><tr><td>a1</td><td style='width:40%'>b2</td><td>c3</td></tr><tr>"
        "<td colspan='3' style='width:60%'>x</td></tr><tr><td colspan='2' style='width:80%'>x</td><td>y</td></tr>"
        "</table>", "", {"b2": (245.4, None), "c3": (454.8, None)}),
    "a span's percentage in an absolute box": (
        "<div style='position:absolute'><table><tr><td>a1</td><td>b2</td><td>c3</td></tr><tr>"
        "<td colspan='2' style='width:50%'>x</td><td>yyyyyyyy</td></tr></table></div>", "",
        {"b2": (64.1, None), "c3": (92.8, None)}),
    # Percentages past the whole table are cut: the second column takes what the first leaves.
    "percentages past the whole": ("<table style='width:100%'><tr><td style='width:70%'>Aone</td>"
                                   "<td style='width:50%'>PastB</td></tr></table>", "", {"PastB": (402.4, 36.1)}),
}


@pytest.mark.parametrize("name", list(CASES))
def test_words_stand_where_chromium_prints_them(name, tmp_path):
    html, css, expected = CASES[name]
    words = words_of(html, css, tmp_path)
    for word, (x, y) in expected.items():
        assert word in words, (name, word, sorted(words))
        got = words[word]
        assert abs(got[0] - x) < 1.0, (name, word, got)
        # The engine puts the top of a word 0.75pt lower than Chromium does in every line: the same offset here.
        if y is not None:
            assert abs(got[1] - 0.75 - y) < 1.0, (name, word, got)
    right = float(css.split("size:")[1].split("pt")[0]) - 36 if "size:" in css else 559.3
    assert all(w[2] <= right for w in words.values()), (name, sorted(words.values()))


def test_a_spacer_cell_of_no_width_taller_than_the_page_cuts_its_row(tmp_path):
    """The spacer's height runs on over the page's end as a row of that height does: what follows the table stands
    below its rest on the next page (Chromium: `After` at y 265.6 on page 2)."""
    import subprocess
    from pdf_words import WORD

    path = tmp_path / "spacer.pdf"
    path.write_bytes(PdfEngine(font_dirs=[DEJAVU]).render_pdf(spacer(cell=" style='height:1000pt'"),
                                                              PAGE + "td{vertical-align:top} p{margin:0}"))
    bbox = subprocess.run(["pdftotext", "-bbox", str(path), "-"], capture_output=True, check=True, text=True).stdout
    pages = [{w: float(y) for _, y, _, _, w in WORD.findall(page)} for page in bbox.split("<page ")[1:]]
    assert len(pages) == 2 and list(pages[0]) == ["Wz"] and list(pages[1]) == ["After"], pages
    assert abs(pages[1]["After"] - 0.75 - 265.6) < 1.0, pages


# Tables in cells and in boxes sized by their content, with "td,th{vertical-align:top} p{margin:0}" beside the page
# above: (input, {word: (x_min, y_min)}). Figures are Chromium's; where it shrinks the page to hold a table wider
# than the line, they are where it places the word on a page wide enough not to, or (a table no page holds) where
# the engine keeps it on the sheet.
TOP = "td,th{vertical-align:top} p{margin:0}"
PERCENT_BESIDE_AUTO = "<table><td style='width:50%'>Alpha beta gamma</td><td>Delta epsilon</td></table>"
GIVING_WAY = {
    # A cell's least width is what its content cannot give up: the words of a table of 100% in it, not a table of
    # given width inside that one, which gives way with it. The cell beside keeps its long word and NestGive stays
    # on the sheet (Chromium shrinks the page to hold 651pt).
    "a table of 100% holding one of 400px": (
        "<table><td><table style='width:100%'><td>jo.doe@mail-host.example.org<table style='width:400px'></table>"
        "</td></table></td><td><table><tr><td>plinth148</td><td>NestGive</td></tr>"
        "<td>plinthplinthplinthplinthplinthplinthplinthplinth156</td></table></td></table>",
        {"plinth148": (208.3, 36.1), "NestGive": (504.8, 36.1)}),
    # ... but a table of given width holding that pair is as wide as its content asks, the table of given width
    # inside the one of 100% counted: the outer cell of 10pt grows to hold it, the words under it wrap at that
    # width and the next column starts past it.
    "a table of given width holding one of 100% holding one of 147pt": (
        "<table><td style='width:10pt'><table style='width:172pt'><td>survey start</td><td><table style='width:100%'>"
        "<td><table style='width:147pt'><td>salt</td></table></td><td>gate</td></table></td></table>north marsh tide "
        "north alpha water heron gate reed</td><td>LINE</td></table>",
        {"LINE": (250.4, 36.1), "water": (213.6, 64.6), "heron": (36.0, 79.6)}),
    # A table of fixed layout is as wide as the widths given to its columns: one of 100% takes its cell's width,
    # its four columns a quarter each, whatever the long word nested in the last.
    "a table of fixed layout and 100% in a cell": (
        "<table><td><table style='table-layout:fixed;width:100%'><td>tilde20</td><td>https://example.org/a-b/c-d?x=1"
        "</td><td>velum29</td><td>well-known NestFixed<table><td>ferricferricferricferricferricferricferricferric"
        "ferricferricferricferric37</td><td>cobalt54</td></table></td></table></td></table>",
        {"velum29": (297.6, 36.1), "well-known": (428.6, 36.1), "NestFixed": (499.8, 36.1)}),
    # A box sized by its content gives the table its preferred width: the column of 50% holds its line at its
    # share (cells without padding: pdftotext reads the words touching across the columns as one). In a flex item the
# line shares out the width and the column of 50% wraps, as Chromium prints it.
    "percentages in an absolute box": (f"<div style='position:absolute'>{PERCENT_BESIDE_AUTO}</div>",
                                       {"gammaDelta": (104.8, 36.1), "epsilon": (186.3, 36.1)}),
    "percentages in an inline-block": (f"<div style='display:inline-block'>{PERCENT_BESIDE_AUTO}</div>",
                                       {"gammaDelta": (104.8, 36.1), "epsilon": (186.3, 36.1)}),
    "percentages in a flex item": (f"<div style='display:flex'><div>{PERCENT_BESIDE_AUTO}</div></div>",
                                   {"gamma": (36.0, 50.4), "Delta": (132.6, 36.1)}),
    "percentages in a flex column": ("<div style='display:flex;flex-direction:column;align-items:flex-start'><div>"
                                     f"{PERCENT_BESIDE_AUTO}</div></div>", {"gamma": (36.0, 50.4), "Delta": (132.6, 36.1)}),
    "30% beside a long line": ("<div style='position:absolute'><table><td style='width:30%'>Alpha</td>"
                               "<td>Delta epsilon gamma zeta eta theta</td></table></div>",
                               {"Delta": (128.8, 36.1), "theta": (313.7, 36.1)}),
    "two of 25% in an inline-block": ("<div style='display:inline-block'><table><tr><td style='width:25%'>Alpha "
                                      "beta</td><td style='width:25%'>Gamma</td><td>Delta epsilon</td></tr></table>"
                                      "</div>", {"betaGamma": (73.9, 36.1), "Delta": (166.0, 36.1)}),
    # A cell given a length asks for its content's least width: the picture wider than the length; its words wrap
    # under it and the room left goes to the column of auto width.
    "a given width holding a picture": (
        "<table style='width:100%'><tr><td>Left</td><td style='width:150px'><img style='width:200px;height:40px' "
        "src='{logo}'>RIGHT 12 500<br>TEL</td></tr></table>", {"RIGHT": (409.5, None), "TEL": (409.5, None)}),
    # A cell's least width is its content's least whatever the content is: a paragraph, a nested table or words
    # and a block beside a long text grow from their longest word as far as they ask past it, and the long text
    # keeps the rest (they held their one-line width while it fitted half the line).
    "a paragraph beside a long text": (f"<table style='width:100%'><tr><td>{LONG_WORDS}</td><td><p>Pone ptwo pthree"
                                       "</p></td></tr></table>", {"Pone": (494.8, 36.1), "pthree": (494.8, 50.4)}),
    "a nested table beside a long text": (f"<table style='width:100%'><tr><td>{LONG_WORDS}</td><td><table><tr><td>"
                                          "Tone</td><td>ttwo tthree</td></tr></table></td></tr></table>",
                                          {"pi": (102.6, 50.4), "tthree": (511.7, 50.4)}),
    "words and a block beside a long text": (f"<table style='width:100%'><tr><td>{LONG_WORDS}</td><td>Mone mtwo <div>"
                                             "mthree mfour</div></td></tr></table>",
                                             {"Mone": (500.7, 36.1), "mthree": (500.7, 64.6)}),
    "two paragraphs sharing the line": (f"<table style='width:100%'><tr><td><p>{LONG_WORDS}</p></td><td><p>Qone "
                                        f"{LONG_WORDS[:60]} Qend</p></td></tr></table>",
                                        {"Qone": (396.7, 36.1), "Qend": (525.5, 64.6)}),
    "a given width holding a paragraph": ("<table style='width:100%'><tr><td>Left</td><td style='width:150px'><p>"
                                          "RIGHT 12 500 more words here</p></td></tr></table>",
                                          {"RIGHT": (447.0, 36.1), "more": (447.0, 50.4)}),
}


@pytest.mark.parametrize("name", list(GIVING_WAY))
def test_tables_give_way_to_cells_and_take_their_preferred_width_in_boxes(name, tmp_path):
    html, expected = GIVING_WAY[name]
    logo = tmp_path / "logo.svg"
    logo.write_text("<svg xmlns='http://www.w3.org/2000/svg' width='200' height='40'><rect width='200' height='40'/>"
                    "</svg>")
    words = words_of(html.replace("{logo}", str(logo)), TOP, tmp_path)
    for word, (x, y) in expected.items():
        assert word in words, (name, word, sorted(words))
        got = words[word]
        assert abs(got[0] - x) < 1.0, (name, word, got)
        assert got[2] <= 595.3, (name, word, got)  # on the sheet
        if y is not None:
            assert abs(got[1] - 0.75 - y) < 1.0, (name, word, got)


@pytest.mark.parametrize("box", ["position:absolute;right:0;top:0", "position:absolute", "display:inline-block"])
def test_a_table_of_fixed_layout_and_a_percentage_keeps_its_words_in_a_box_sized_by_its_content(box, tmp_path):
    # It needs no more than its given widths, but at its widest it holds its words on one line: the box is not
    # left with no room for them. (Chromium gives such a box the whole line; the engine its words' line.)
    html = (f"<div style='{box}'><table style='table-layout:fixed;width:100%'><tr><td>harrowA gantryB</td>"
            "<td>tildeC zephyrD</td></tr></table></div>")
    words = words_of(html, TOP, tmp_path)
    for word in ("harrowA", "gantryB", "tildeC", "zephyrD"):
        assert word in words, (box, word, sorted(words))
        assert 36.0 - 0.5 <= words[word][0] and words[word][2] <= 559.3 + 0.5, (box, word, words[word])
    assert words["harrowA"][1] == words["zephyrD"][1]  # one line


@pytest.mark.parametrize("item", [
    "<ul><li>channelQ</li></ul>",
    "<ol><li>channelQ</li></ol>",
    "<ul style='list-style-type:square;font-size:20pt'><li>channelQ</li></ul>",
    "<li>channelQ</li>",
    "<ul><li>channelQ</li><li>salt sluice</li></ul>",
], ids=["disc", "decimal", "square at 20pt", "item outside a list", "two items"])
def test_a_column_of_list_items_is_as_wide_as_their_markers_and_words_are_drawn(item, tmp_path):
    # The space that ends a marker ("• ", "1. ") hangs where the marker is drawn, so it takes no room in the
    # column's width either: the next column starts as close to the item's words as after a plain cell's.
    html = (f"<table style='width:1px'><tr><td>{item}</td><td>NextQ</td></tr></table>"
            "<table style='width:1px'><tr><td>channelP</td><td>NextP</td></tr></table>")
    words = words_of(html, "td{padding:0 4pt}", tmp_path)
    after_item = words["NextQ"][0] - words["channelQ"][2]
    after_plain = words["NextP"][0] - words["channelP"][2]
    assert abs(after_item - after_plain) < 0.1, (item, words["channelQ"], words["NextQ"])
    assert words["channelQ"][0] > 36.0 + 4.0 + 4.0  # the marker and its gap stand before the words


def test_a_row_taller_than_its_share_keeps_its_words_over_pages(tmp_path):
    """A percentage row whose content is taller than its share grows and splits; no word is lost."""
    lines = "".join(f"<p>line {i}</p>" for i in range(80))
    html = (f"<table style='height:400px'><tr style='height:50%'><td>{lines}</td></tr>"
            "<tr style='height:50%'><td>lastrow</td></tr></table>")
    pdf = PdfEngine(font_dirs=[DEJAVU]).render_pdf(html, PAGE)
    path = tmp_path / "tall.pdf"
    path.write_bytes(pdf)
    import subprocess
    text = subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True, text=True).stdout
    for i in range(80):
        assert f"line {i}\n" in text
    assert "lastrow" in text


HEAD = "<div class='h'><div class='r'><div class='c'>Month</div></div></div>"


@pytest.mark.parametrize("html", [
    f"<div class='w'>{HEAD}<div class='axis'>AX</div><div class='c'>JAN</div></div>",
    f"<div class='w'>{HEAD}<div class='r'><div class='axis'>AX</div></div></div>",
    f"<div class='w'>{HEAD}<div class='r'><div class='c'>JAN</div><div class='axis'>AX</div></div></div>",
], ids=["in the table", "alone in a row", "in a row"])
def test_positioned_children_of_css_tables_keep_the_table_structure(tmp_path, html):
    """The positioned box stands in a cell of the structure: a table holds rows and cells only."""
    import page
    import pdfua

    path = tmp_path / "tagged.pdf"
    path.write_bytes(PdfEngine(font_dirs=[DEJAVU], pdf_profile="pdfua1", document_lang="en", document_title="T")
                     .render_pdf("<h1>Chart</h1>" + html, PAGE + CHART_CSS % "absolute" + " .r{display:table-row}"
                                 " .h{display:table-header-group}"))
    failures = [f.rule_id for f in page.validate_pdf(str(path), profile="ua1").failures]
    failures += [f.rule_id for f in pdfua.validate(str(path)).findings if f.severity == pdfua.Severity.ERROR]
    assert failures == []
    assert "AX" in {w[4] for w in first_page_words(path.read_bytes(), tmp_path)}


def work_by_depth(tmp_path, level, depths, counted):
    """The work the engine logs (records whose name `counted` accepts) rendering `depth` levels around "core",
    level(i, inner, depth) wrapping level i around the ones inside it, for each depth, after checking that every
    level's word (w0, w1, ... and core) is drawn."""
    import json

    work = {}
    for depth in depths:
        html = "core"
        for i in range(depth):
            html = level(i, html, depth)
        log = tmp_path / f"perf{depth}.log"
        engine = PdfEngine(font_dirs=[DEJAVU], perf_out=str(log))
        pdf = engine.render_pdf(html, PAGE)
        del engine  # flushes the log
        records = [json.loads(line) for line in log.read_text().splitlines()]
        work[depth] = sum(1 for r in records if counted(str(r.get("name", ""))))
        words = {w[4] for w in first_page_words(pdf, tmp_path)}
        assert {f"w{i}" for i in range(depth)} | {"core"} <= words
    return work


def test_positioned_children_of_css_tables_cost_in_proportion_to_their_depth(tmp_path):
    """CSS tables each holding the next in an absolute child, 16 and 64 deep: four times the depth, at most about
    four times the work the engine logs, and every level's word drawn."""

    def level(i, inner, _):
        return (f"<div style='display:table;position:relative'><div style='display:table-cell'>w{i}</div>"
                f"<div style='position:absolute;top:0;left:0'>{inner}</div></div>")

    work = work_by_depth(tmp_path, level, (16, 64), lambda name: name in ("layout.text.wrap", "story.elements"))
    assert work[64] <= 4.5 * work[16], work


@pytest.mark.parametrize("edges", ["", "border-collapse:collapse;border:2px solid"], ids=["separate", "collapsed"])
def test_a_table_sharing_its_height_over_two_pages_keeps_its_rows_and_tags(tmp_path, edges):
    """A table of given height that fits a page but starts low on one: it splits between rows that keep their
    shares (three rows of a third each, as Chromium prints them), every word drawn once, the structure valid."""
    import page
    import pdfua
    from pdf_words import words_by_page

    html = ("<h1>Rows</h1><div style='height:300pt'>above</div>"
            f"<table style='height:700pt;{edges}'><tr><th>Arow</th></tr><tr><td>Brow</td></tr>"
            "<tr><td>Crow</td></tr></table><p>after</p>")
    pdf = PdfEngine(font_dirs=[DEJAVU], pdf_profile="pdfua1", document_lang="en", document_title="T").render_pdf(
        html, PAGE + "td,th{vertical-align:top;text-align:left} div{break-inside:auto}")
    path = tmp_path / "split.pdf"
    path.write_bytes(pdf)
    failures = [f.rule_id for f in page.validate_pdf(str(path), profile="ua1").failures]
    failures += [f.rule_id for f in pdfua.validate(str(path)).findings if f.severity == pdfua.Severity.ERROR]
    assert failures == []
    words, pages = words_by_page(pdf)
    assert {"Arow", "Brow", "Crow", "after", "above"} <= set(words)
    # Rows of about a third each (collapsed borders weigh the first and last rows a little apart).
    top = {w: words[w] for w in ("Arow", "Brow", "Crow", "after")}
    if top["Brow"][0] == top["Crow"][0]:
        assert abs(top["Crow"][2] - top["Brow"][2] - 700 / 3) < 10, top
    assert pages == top["after"][0] == top["Crow"][0] == 2, (top, pages)


@pytest.mark.parametrize("edges", ["", "border-collapse:collapse;border:1px solid"], ids=["separate", "collapsed"])
def test_nested_tables_sharing_their_height_cost_in_proportion_to_depth(tmp_path, edges):
    """Tables of given height each holding the next in a cell, 6 and 24 deep (within the parse's nesting limit):
    four times the depth, at most about four times the table layouts the engine logs, every level's word drawn."""

    def level(i, inner, depth):
        return (f"<table style='height:{200 + depth - i}pt;{edges}'><tr><td>w{i}</td></tr>"
                f"<tr><td>{inner}</td></tr></table>")

    work = work_by_depth(tmp_path, level, (6, 24), lambda name: name.startswith("layout.table"))
    assert work[24] <= 4.5 * work[6], work


BOXED = "<table style='height:{height};width:300px;border:{border} solid red;{more}'>{rows}</table><p>After</p>"
ONE_ROW = "<tr><td style='background:#0f0'>a</td></tr>"


@pytest.mark.parametrize("html", [
    BOXED.format(height="1100px", border="40px", more="", rows=ONE_ROW),
    BOXED.format(height="1013px", border="20px", more="box-sizing:content-box", rows=ONE_ROW),
    BOXED.format(height="1000px", border="4px", more="padding:40px;box-sizing:content-box", rows=ONE_ROW),
    "<div style='padding:30pt 0'>" + BOXED.format(height="1020px", border="4px", more="", rows=ONE_ROW) + "</div>",
    BOXED.format(height="1020px", border="20px", more="box-sizing:content-box",
                 rows="<thead><tr><th>h</th></tr></thead><tbody>" + ONE_ROW + "</tbody>"),
], ids=["borders inside", "borders outside", "padding", "in a padded box", "under a header"])
def test_a_row_stretched_past_the_room_left_is_cut_at_the_page_bottom(tmp_path, html):
    """A table whose height fits a page but not with its edges or its parent's: the stretched row is cut across the
    page bottom as any tall row is, the rest of its height and the table's bottom border on the next page, as
    Chromium prints it. Nothing of the table is drawn past the bottom margin."""
    import subprocess
    from PIL import Image

    path = tmp_path / "cut.pdf"
    path.write_bytes(PdfEngine(font_dirs=[DEJAVU]).render_pdf(html, PAGE))
    subprocess.run(["pdftoppm", "-r", "72", "-png", str(path), str(tmp_path / "p")], check=True)
    pages = [Image.open(p).convert("RGB") for p in sorted(tmp_path.glob("p-*.png"))]
    assert len(pages) == 2
    below_margin = [pages[0].getpixel((100, y)) for y in range(808, pages[0].height)]
    assert set(below_margin) == {(255, 255, 255)}, "drawn past the bottom margin"
    column = [pages[1].getpixel((100, y)) for y in range(pages[1].height)]
    assert (0, 255, 0) in column and (255, 0, 0) in column, "the row's rest and the bottom border on page 2"


@pytest.mark.parametrize("row_height", ["", "height:3%"], ids=["auto rows", "percentages past the whole"])
def test_sharing_a_tables_height_costs_in_proportion_to_its_rows(tmp_path, row_height):
    """16 and 64 rows sharing a table's height (rows of no height taking the room left, or rows at percentages
    that pass the table's height giving some back): four times the rows, at most about four times the records the
    engine logs, every row drawn."""
    work = {}
    for count in (16, 64):
        rows = "".join(f"<tr style='{row_height}'><td>r{i}</td></tr>" for i in range(count))
        log = tmp_path / f"perf{count}.log"
        engine = PdfEngine(font_dirs=[DEJAVU], perf_out=str(log))
        pdf = engine.render_pdf(f"<table style='height:{300 if row_height else 700}pt'>{rows}</table>",
                                PAGE + " body{font-size:6px}")
        del engine  # flushes the log
        work[count] = len(log.read_text().splitlines())
        assert {f"r{i}" for i in range(count)} <= {w[4] for w in first_page_words(pdf, tmp_path)}
    assert work[64] <= 4.5 * work[16], work


COLLAPSED_ROWS = ("<table style='height:{height};border-collapse:collapse'>"
                  "<tr style='{a}'><td style='border:{border} solid red;vertical-align:bottom'>Arow<br>Atwo</td></tr>"
                  "<tr style='{b}'><td style='border:{border} solid green;vertical-align:bottom'>Brow<br>Btwo</td></tr>"
                  "<tr style='{c}'><td style='border:{border} solid blue'><div style='height:{tall}'>Crow</div></td>"
                  "</tr></table><p>After</p>")


@pytest.mark.parametrize("rows, same_as", [
    # Rows at percentages giving back all they hold, with collapsed borders: as tall as with no percentages (the
    # text stays clear of the borders between them).
    (dict(height="200pt", a="height:60%", b="height:50%", c="", border="20pt", tall="150pt"),
     dict(height="200pt", a="", b="", c="", border="20pt", tall="150pt")),
    # A table sharing its height split by a forced break: its rows as far apart as unsplit.
    (dict(height="300pt", a="", b="", c="break-before:page", border="10pt", tall="1em"),
     dict(height="300pt", a="", b="", c="", border="10pt", tall="1em")),
], ids=["collapsed rows giving back", "collapsed rows split"])
def test_rows_sharing_a_height_stand_as_their_counterpart(tmp_path, rows, same_as):
    """The words of the first two rows stand where the counterpart's do."""
    def tops(fields):
        words = words_of(COLLAPSED_ROWS.format(**fields), "", tmp_path)
        return [round(words[w][1], 1) for w in ("Arow", "Atwo", "Brow", "Btwo")]

    assert tops(rows) == tops(same_as)
