"""Absolute and fixed children of tables made of display values, of their row groups and of their rows: no cell,
no column, placed where they stand. Without offsets a box stands at the end of the cells before it and the top of
its row (or of the row after it, between rows); with offsets it is placed in its containing block, the nearest
positioned or transformed box around it (the row, the row group, the table or a box outside it), never a cell it
was not in. It paints above the cells and its text is read in its row's last cell.

Every figure is what Chromium prints on the same input (A4, 36 pt margins, DejaVu Sans, cells of given widths so
that both lay the columns out alike); the engine's lines stand 0.8 pt lower than Chromium's."""
import io
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine
from pdf_words import first_page_words

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-family:'DejaVu Sans'} "
CSS = (".t{display:table;width:300px} .g{display:table-row-group} .h{display:table-header-group}"
       " .r{display:table-row} .c{display:table-cell;width:150px} .d{display:table-cell}")
ABOVE = "<div style='height:20px'></div>"
# A row of two cells holding a box at top 60px, left 30px; the row's or table's style goes in {row} / {table}.
OFFSET_ROW = (ABOVE + "<div class=t{table}><div class=r{row}><div class=c>C1</div><div class=c{cell}>C2</div>"
              "<span style='position:{position};top:60px;left:30px'>ABSX</span></div></div>")


def offset_row(position="absolute", table="", row="", cell=""):
    return OFFSET_ROW.format(position=position, table=table, row=row, cell=cell)


# (html, {word: (x_min, y_min) as Chromium prints it}); every word of the page is listed.
CASES = {
    # Beside loose text of the row, at the row's start: its first word no longer runs past the sheet.
    "first in a row, beside loose text": (
        "<div style='display:table'><div style='display:table-row'><div style='position:absolute'>"
        "foo-bar-baz-qux-quux-corge-grault-garply RowAbsWord</div>mantle22<div style='display:table-cell'>page-2"
        "</div>quark29</div></div>",
        {"foo-bar-baz-qux-quux-corge-grault-garply": (36.0, 36.1), "RowAbsWord": (289.1, 36.1),
         "mantle22": (36.0, 36.1), "page-2": None, "quark29": None}),
    # A positioned or transformed cell before it is no containing block of it.
    "after a positioned cell": (
        "<div style='position:relative'><div class=t><div class=r><div class=c>C1</div>"
        "<div class=c style='position:relative'>C2</div><span style='position:absolute;top:60px;left:0'>ROWABS"
        "</span></div></div></div>",
        {"C1": (36.0, 36.1), "C2": (148.5, 36.1), "ROWABS": (36.0, 81.1)}),
    "after a transformed cell": (
        "<div style='position:relative'><div class=t><div class=r><div class=c>C1</div>"
        "<div class=c style='transform:translateX(0)'>C2</div><span style='position:absolute;top:60px;left:0'>"
        "ROWABS</span></div></div></div>",
        {"C1": (36.0, 36.1), "C2": (148.5, 36.1), "ROWABS": (36.0, 81.1)}),
    # At its place in the source, the table's top, inside a box that clips: not lost below the rows.
    "first in a positioned table in a clip": (
        "<div style='overflow:hidden'><div style='display:table;position:relative'><div style='position:absolute'>"
        "TabAbsClip</div><div style='display:table-cell'>lumen10</div></div></div>",
        {"TabAbsClip": (36.0, 36.1), "lumen10": (36.0, 36.1)}),
    # Where it stands: the next row's top, the next cell's start.
    "between rows": (
        "<div class=t><div class=r><div class=c>AAA</div></div><div style='position:absolute'>MIDABS</div>"
        "<div class=r><div class=c>BBB</div></div></div>",
        {"AAA": (36.0, 36.1), "MIDABS": (36.0, 50.4), "BBB": (36.0, 50.4)}),
    "between cells of a row": (
        "<div class=t><div class=r><div class=c>CCC</div><span style='position:absolute'>MIDR</span>"
        "<div class=c>DDD</div></div></div>",
        {"CCC": (36.0, 36.1), "MIDR": (148.5, 36.1), "DDD": (148.5, 36.1)}),
    "between cells of the table": (
        "<div class=t><div class=c>AAA</div><span style='position:absolute'>MIDT</span><div class=c>BBB</div></div>",
        {"AAA": (36.0, 36.1), "MIDT": (148.5, 36.1), "BBB": (148.5, 36.1)}),
    "between cells of a row group": (
        "<div class=t><div class=g><div class=c>EEE</div><span style='position:absolute'>MIDG</span>"
        "<div class=c>FFF</div></div></div>",
        {"EEE": (36.0, 36.1), "MIDG": (148.5, 36.1), "FFF": (148.5, 36.1)}),
    "between rows of a row group": (
        "<div class=t style='position:relative'><div class=g><div class=r><div class=c>GGG</div></div>"
        "<span style='position:absolute;left:100px'>BETWEENG</span><div class=r><div class=c>HHH</div></div>"
        "</div></div>",
        {"GGG": (36.0, 36.1), "HHH": (36.0, 50.4), "BETWEENG": (111.0, 50.4)}),
    # After the last of cells of given widths: where they end.
    "after the last cell": (
        "<div class=t style='width:100%'><div class=r><div class=c>CCC</div><div class=c>DDD</div>"
        "<span style='position:absolute'>ROWEND</span></div></div>",
        {"CCC": (36.0, 36.1), "DDD": (148.5, 36.1), "ROWEND": (261.0, 36.1)}),
    # After the last of cells sharing a row of a table of given width: the table's edge, never over the last cell
    # (whose start the engine, sharing the row out evenly, sets elsewhere than Chromium).
    "after the last of cells sharing the row": (
        "<div class=t><div class=r><div class=d>Alpha</div><div class=d>Beta</div>"
        "<i style='position:absolute'>Trail</i></div></div>",
        {"Alpha": (36.0, 36.1), "Beta": None, "Trail": (261.0, 36.1)}),
    "after the last cell of a second row": (
        "<div class=t><div class=r><div class=d>Gamma</div><div class=d>Delta</div></div><div class=r>"
        "<div class=d>x</div><div class=d>y</div><i style='position:absolute'>Tail2</i></div></div>",
        {"Gamma": (36.0, 36.1), "Delta": None, "x": (36.0, 50.4), "y": None, "Tail2": (261.0, 50.4)}),
    "after the last cell of the table": (
        "<div class=t><div class=d>Alpha</div><div class=d>Beta</div><i style='position:absolute'>Trail</i></div>",
        {"Alpha": (36.0, 36.1), "Beta": None, "Trail": (261.0, 36.1)}),
    "after the last cell of a row group": (
        "<div class=t><div class=g><div class=d>Alpha</div><div class=d>Beta</div>"
        "<i style='position:absolute'>Trail</i></div></div>",
        {"Alpha": (36.0, 36.1), "Beta": None, "Trail": (261.0, 36.1)}),
    "several among and after cells": (
        "<div class=t><div class=r><div class=d>Alpha</div><i style='position:absolute'>Mid</i><div class=d>Beta"
        "</div><i style='position:absolute'>Trail</i><i style='position:absolute;top:80px'>Low</i></div></div>",
        {"Alpha": (36.0, 36.1), "Mid": None, "Beta": None, "Trail": (261.0, 36.1), "Low": (261.0, 96.1)}),
    "after the last cell, beside loose text": (
        "<div class=t><div class=r>loose <b>text</b><div class=d>Beta</div><i style='position:absolute'>Trail</i>"
        "</div></div>",
        {"loose": (36.0, 36.1), "text": (71.5, 36.1), "Beta": None, "Trail": (261.0, 36.1)}),
    # Offsets given among the text of a row's anonymous cell: placed by them, not set in the line.
    "in loose text of a row": (
        "<div class=t><div class=r>lead <b>bold</b><span style='position:absolute;top:40px;left:200px'>INTEXT"
        "</span><div class=c>JJJ</div></div></div>",
        {"lead": (36.0, 36.1), "bold": (65.5, 36.1), "JJJ": (148.5, 36.1), "INTEXT": (186.0, 66.1)}),
    # The containing block: the nearest positioned or transformed box around it, else the page area.
    "none positioned": (offset_row(cell=" style='position:relative'"), {"ABSX": (58.5, 81.1)}),
    "positioned table": (offset_row(table=" style='position:relative'"), {"ABSX": (58.5, 96.1)}),
    "positioned row": (offset_row(row=" style='position:relative'"), {"ABSX": (58.5, 96.1)}),
    "transformed row": (offset_row(row=" style='transform:translateX(0)'"), {"ABSX": (58.5, 96.1)}),
    # A row or row group shifted by its own offsets takes the boxes placed in it along.
    "shifted row": (offset_row(row=" style='position:relative;left:20px;top:10px'"),
                    {"C1": (51.0, 58.6), "C2": (163.5, 58.6), "ABSX": (73.5, 103.6)}),
    "shifted row group": (
        "<div class=t><div class=g style='position:relative;left:20px'><div class=r><div class=c>G1</div>"
        "<span style='position:absolute;top:10px;left:100px'>ABSG</span></div></div></div>",
        {"G1": (51.0, 36.1), "ABSG": (126.0, 43.6)}),
    "positioned row group": (
        ABOVE + "<div class=t><div class=g style='position:relative'><div class=r><div class=c>C1</div>"
        "<div class=c>C2</div><span style='position:absolute;top:60px;left:30px'>ABSX</span></div></div></div>",
        {"ABSX": (58.5, 96.1)}),
    "positioned box around": (
        ABOVE + "<div style='position:relative;margin-left:40px'><div class=t><div class=r><div class=c>C1</div>"
        "<div class=c style='position:relative'>C2</div><span style='position:absolute;top:60px;left:30px'>ABSX"
        "</span></div></div></div>",
        {"C1": (66.0, 51.1), "C2": (178.5, 51.1), "ABSX": (88.5, 96.1)}),
    "fixed, in a positioned table": (
        offset_row(position="fixed", table=" style='position:relative'", cell=" style='position:relative'"),
        {"ABSX": (58.5, 81.1)}),
}


@pytest.mark.parametrize("name", CASES)
def test_positioned_children_stand_where_they_are(name, tmp_path):
    html, expected = CASES[name]
    words = {w[4]: w for w in first_page_words(PdfEngine(font_dirs=[DEJAVU]).render_pdf(html, PAGE + CSS),
                                                tmp_path)}
    for word, place in expected.items():
        assert word in words, word
        if place is None:
            continue
        assert words[word][0] == pytest.approx(place[0], abs=0.5), word
        assert words[word][1] == pytest.approx(place[1], abs=1.0), word
    if "C1" not in expected and "ABSX" in expected:
        assert {"C1", "C2", "ABSX"} == set(words)
    else:
        assert set(expected) == set(words)


# Cells sharing a row of a table without a width: the engine's table is as wide as the line, Chromium's as its
# content. A box after the last cell stands where that cell's content ends (Chromium's table's edge), on the sheet.
AUTO = "<div style='display:table'>{}</div>"
PADDED = "<div class=d style='padding:0 10px'>Beta</div>"


@pytest.mark.parametrize("html", [
    AUTO.format(f"<div class=r><div class=d>Alpha</div>{PADDED}<i style='position:absolute'>Trail</i></div>"),
    AUTO.format(f"<div class=d>Alpha</div>{PADDED}<i style='position:absolute'>Trail</i>"),
    AUTO.format(f"<div class=g><div class=r><div class=c>Alpha</div>{PADDED}<i style='position:absolute'>Trail</i>"
                "<i style='position:absolute;top:40px'>Low</i></div></div>"),
    AUTO.format(f"<div class=r>loose text{PADDED}<i style='position:absolute'>Trail</i></div>"),
], ids=["in a row", "in the table", "in a row group, two", "beside loose text"])
def test_after_the_last_of_cells_sharing_a_row_of_a_table_without_width(html, tmp_path):
    words = {w[4]: w for w in first_page_words(PdfEngine(font_dirs=[DEJAVU]).render_pdf(html, PAGE + CSS),
                                                tmp_path)}
    assert {"Alpha", "Beta", "Trail"} <= set(words) or {"loose", "Beta", "Trail"} <= set(words)
    # Chromium: Beta 77.6 to 105.3, its padding to 112.8, where Trail starts.
    assert words["Trail"][0] == pytest.approx(words["Beta"][2] + 7.5, abs=0.5)
    assert words["Trail"][1] == pytest.approx(words["Beta"][1], abs=0.5)
    assert words["Trail"][2] < 559.3
    if "Low" in words:
        assert words["Low"][0] == pytest.approx(words["Trail"][0], abs=0.5)


def page_images(html, css, tmp_path):
    """The first page as the engine draws it and as pdftoppm reads its PDF, both at 72 dpi in RGB."""
    engine = PdfEngine(font_dirs=[DEJAVU])
    path = tmp_path / "page.pdf"
    path.write_bytes(engine.render_pdf(html, css))
    read = subprocess.run(["pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-png", str(path)],
                          capture_output=True, check=True).stdout
    drawn = engine.render_image_pages(html, css, 72)[0]
    return [Image.open(io.BytesIO(png)).convert("RGB") for png in (drawn, read)]


def test_a_positioned_child_paints_above_the_cells_after_it(tmp_path):
    """A black box standing first in a row, at its start: drawn over the green cell that follows it there."""
    html = ("<div class=t><div class=r><div style='position:absolute;width:40px;height:20px;background:#000'></div>"
            "<div class=c style='background:#0f0;height:40px'></div><div class=c></div></div></div>")
    for image in page_images(html, PAGE + CSS, tmp_path):
        # The box covers (36, 36) to (66, 51); the cell runs on to x 148.5 and y 66.
        assert image.getpixel((40, 40)) == (0, 0, 0)
        assert image.getpixel((64, 49)) == (0, 0, 0)
        assert image.getpixel((70, 40)) == (0, 255, 0)
        assert image.getpixel((40, 60)) == (0, 255, 0)


HEAD = "<div class=h><div class=r><div class=c>Month</div><div class=c>Sum</div></div></div>"


def structure_rows(pdf, tmp_path):
    """Every TR of the structure tree as the list of its children's (role, column span)."""
    import pikepdf

    path = tmp_path / "structure.pdf"
    path.write_bytes(pdf)

    def kids(node):
        k = node.get("/K")
        return [] if k is None else list(k) if isinstance(k, pikepdf.Array) else [k]

    def span(cell):
        attributes = cell.get("/A")
        return int(attributes.get("/ColSpan", 1)) if isinstance(attributes, pikepdf.Dictionary) else 1

    rows = []

    def walk(node):
        if not isinstance(node, pikepdf.Dictionary) or "/S" not in node:
            return
        if node.S == "/TR":
            rows.append([(str(cell.get("/S"))[1:], span(cell)) for cell in kids(node)])
        for k in kids(node):
            walk(k)

    with pikepdf.open(path) as doc:
        for k in kids(doc.Root.StructTreeRoot):
            walk(k)
    return rows


@pytest.mark.parametrize("html", [
    # Among the cells of a row, of a row group, of the table; between rows; first in a row beside text; alone.
    f"<div class=t>{HEAD}<div class=r><div class=c>JAN</div><span style='position:absolute;top:0'>AX</span>"
    "<div class=c>FEB</div></div></div>",
    f"<div class=t>{HEAD}<div class=g><div class=c>JAN</div><span style='position:absolute'>AX</span>"
    "<div class=c>FEB</div></div></div>",
    f"<div class=t>{HEAD}<div class=c>JAN</div><span style='position:absolute'>AX</span><div class=c>FEB</div>"
    "</div>",
    f"<div class=t>{HEAD}<div class=r><div class=c>JAN</div><div class=c>FEB</div></div>"
    "<div style='position:absolute'>AX</div><div class=r><div class=c>MAR</div><div class=c>APR</div></div></div>",
    f"<div class=t>{HEAD}<div class=r><div style='position:absolute'>AX</div>loose text<div class=c>FEB</div>"
    "</div></div>",
    f"<div class=t>{HEAD}<div class=r><div style='position:fixed;bottom:0'>AX</div></div></div>",
    f"<div style='display:table'>{HEAD}<div class=r><div class=d>JAN</div>"
    "<div class=d style='padding-right:10px'>FEB</div><span style='position:absolute'>AX</span></div></div>",
    # Loose content between rows stands in a row of its own, whose one cell spans the table's columns.
    f"<div class=t>{HEAD}<div class=r><div class=c>JAN</div><div class=c>FEB</div></div>"
    "<span style='position:relative;top:10px'>AX words</span><div class=r><div class=c>MAR</div>"
    "<div class=c>APR</div></div></div>",
], ids=["in a row", "in a row group", "in the table", "between rows", "beside loose text", "alone in a row",
        "after the last cell", "loose content between rows"])
def test_positioned_children_keep_the_table_structure_regular(tmp_path, html):
    """Rows hold cells alone, each row as wide as the table (a positioned child adds no cell to its row); the
    tagged file passes both validators (which find every text in the structure)."""
    import page
    import pdfua

    pdf = PdfEngine(font_dirs=[DEJAVU], pdf_profile="pdfua1", document_lang="en",
                    document_title="T").render_pdf("<h1>Chart</h1>" + html, PAGE + CSS)
    path = tmp_path / "tagged.pdf"
    path.write_bytes(pdf)
    failures = [f.rule_id for f in page.validate_pdf(str(path), profile="ua1").failures]
    failures += [f.rule_id for f in pdfua.validate(str(path)).findings if f.severity == pdfua.Severity.ERROR]
    assert failures == []
    rows = structure_rows(pdf, tmp_path)
    assert rows and all(role in ("TH", "TD") for row in rows for role, _ in row)
    assert {sum(span for _, span in row) for row in rows} == {2}
    assert "AX" in {w[4] for w in first_page_words(pdf, tmp_path)}


# A positioned child after content of a row, row group or table that is no cell (text, a block, an inline element)
# stands in that content's anonymous cell, where the content ends: at the cell's start, below its last line (inline,
# after its last word). Only after a cell does it stand at the row's end. Figures are Chromium's where the engine
# sets the cells alike; between cells, where the engine shares the row out otherwise, by the words beside it.
LOOSE = "lumen1 tilde1 lumen2 tilde2 lumen3 tilde3 lumen4 tilde4 lumen5 tilde5 lumen6 tilde6 lumen7 tilde7 lumen8"


@pytest.mark.parametrize("html, expected", [
    (f"<div style='display:table'><div class=r><p style='margin:0'>{LOOSE} {LOOSE}</p>"
     "<div style='position:absolute'>RowLooseAbs</div></div></div>", {"RowLooseAbs": (36.0, 78.9)}),
    ("<div style='display:table'><div class=r><div>BlockOne</div><div style='position:absolute'>RowLooseAbs</div>"
     "</div></div>", {"BlockOne": (36.0, 36.1), "RowLooseAbs": (36.0, 50.4)}),
    ("<div style='display:table'><div class=r><span>inl</span><div style='position:absolute'>RowLooseAbs</div>"
     "</div></div>", {"inl": (36.0, 36.1), "RowLooseAbs": (36.0, 50.4)}),
    ("<div style='display:table'><div class=r>loose words here<div style='position:absolute'>RowLooseAbs</div>"
     "</div></div>", {"here": (111.0, 36.1), "RowLooseAbs": (36.0, 50.4)}),
    ("<div style='display:table'><div class=r>loose words here<span style='position:absolute'>RowLooseAbs</span>"
     "</div></div>", {"hereRowLooseAbs": (111.0, 36.1)}),
    ("<div style='display:table'>loose words here<div style='position:absolute'>TabLooseAbs</div></div>",
     {"here": (111.0, 36.1), "TabLooseAbs": (36.0, 50.4)}),
    # Text standing in a row group, around its rows or alone, is shown in an anonymous row as in a row.
    ("<div style='display:table'><div class=g>loose words here<div style='position:absolute'>GrpLooseAbs</div>"
     "</div></div>", {"here": (111.0, 36.1), "GrpLooseAbs": (36.0, 50.4)}),
    ("<div style='display:table'><div class=g><div class=r><div class=d>AAA</div></div>loose words<span>here</span>"
     "<div class=r><div class=d>BBB</div></div></div></div>",
     {"AAA": (36.0, 36.1), "loose": (36.0, 50.4), "wordshere": (71.5, 50.4), "BBB": (36.0, 64.6)}),
    # An inline box with an offset stays out of the words' line: placed by it.
    ("<div style='display:table;width:300pt'><div class=r style='transform:translateX(0)'>survey<span style="
     "'position:absolute;right:4pt'>dyke</span><div>line</div></div></div>",
     {"survey": (36.0, 36.1), "dyke": (303.4, 36.1)}),
], ids=["after a paragraph", "after a block", "after an inline element", "after text", "inline, after text",
        "after text of the table", "after text of a row group", "text between rows of a group",
        "inline with an offset, after text"])
def test_positioned_children_after_loose_content(html, expected, tmp_path):
    words = {w[4]: w for w in first_page_words(PdfEngine(font_dirs=[DEJAVU]).render_pdf(html, PAGE + CSS),
                                                tmp_path)}
    for word, (x, y) in expected.items():
        assert word in words, word
        assert words[word][0] == pytest.approx(x, abs=0.5), word
        # The engine's lines stand 0.8 pt lower each.
        assert words[word][1] == pytest.approx(y, abs=1.8), word


def test_positioned_child_after_loose_content_between_cells(tmp_path):
    """In the anonymous cell between two cells, below its words (Chromium: at x 64.9, y 50.4, the cell's start)."""
    html = ("<div style='display:table'><div class=r><div class=d>cellA</div>loose words<div style='position:"
            "absolute'>RowLooseAbs</div><div class=d>cellB</div></div></div>")
    words = {w[4]: w for w in first_page_words(PdfEngine(font_dirs=[DEJAVU]).render_pdf(html, PAGE + CSS),
                                                tmp_path)}
    assert {"cellA", "loose", "words", "RowLooseAbs", "cellB"} == set(words)
    assert words["RowLooseAbs"][0] == pytest.approx(words["loose"][0], abs=0.5)
    assert words["RowLooseAbs"][1] == pytest.approx(words["loose"][1] + 14.3, abs=0.5)
    assert words["cellA"][2] <= words["loose"][0] < words["cellB"][0]
