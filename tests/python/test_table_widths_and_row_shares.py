"""Table columns as wide as their cells ask and rows sharing a table's given height. Every figure is what Chromium
prints on the same input (A4, 36pt margins, DejaVu Sans, cells without padding or spacing, as here by default)."""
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
FORM = ("<table style='width:100%'><tr><td>Name</td><td>Given</td><td>Sex</td><td>Born</td><td>Place</td>"
        "<td>Nation</td><td>Photoend</td></tr></table>")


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
    assert all(w[2] <= 559.3 for w in words.values()), (name, sorted(words.values()))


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


def test_positioned_children_of_css_tables_cost_in_proportion_to_their_depth(tmp_path):
    """CSS tables each holding the next in an absolute child, 16 and 64 deep: four times the depth, at most about
    four times the work the engine logs, and every level's word drawn."""
    import json

    def nest(depth):
        html = "core"
        for i in range(depth):
            html = (f"<div style='display:table;position:relative'><div style='display:table-cell'>w{i}</div>"
                    f"<div style='position:absolute;top:0;left:0'>{html}</div></div>")
        return html

    work = {}
    for depth in (16, 64):
        log = tmp_path / f"perf{depth}.log"
        engine = PdfEngine(font_dirs=[DEJAVU], perf_out=str(log))
        pdf = engine.render_pdf(nest(depth), PAGE)
        del engine  # flushes the log
        records = [json.loads(line) for line in log.read_text().splitlines()]
        work[depth] = sum(1 for r in records if r.get("name") in ("layout.text.wrap", "story.elements"))
        words = {w[4] for w in first_page_words(pdf, tmp_path)}
        assert {f"w{i}" for i in range(depth)} | {"core"} <= words
    assert work[64] <= 4.5 * work[16], work
