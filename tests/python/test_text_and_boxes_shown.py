"""Text and boxes a reader must see.

Text a reader can see and find: a character that no font of its chain has is drawn as the font's question mark
(the standard fonts' "?" as before), keeps its real character in the text layer (copying and searching find it)
and is named once per render on standard error; the starter sheet leaves headings in the document's font. Text is
read back with pdftotext, fonts with pdffonts, ink with pdftoppm and the engine's PNG pages, and tagged output is
checked with both PDF/UA validators.

Boxes a reader must see: the backgrounds of table rows and row groups behind their cells, the box of a link that
is a cell's only content, the padding, border and background of images and drawings, the generated content of CSS
rows and row groups, and tagged tables whose rows all span the table's columns. Pages are 600 x 800 px without
margins; the PDF drawn by pdftoppm and the engine's own PNG pages are both read at 96 DPI, so one CSS pixel is one
image pixel. Every expectation is worked out from CSS by hand and agrees with what Chromium prints."""
import io
import re
import subprocess
from pathlib import Path

import page
import pdfua
import pytest
from PIL import Image

from _vellumdex import PdfEngine
import pixel_runs

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE = "@page{size:600px 800px;margin:0} body{margin:0;font:16px DejaVu Sans}"
RED, GREEN, BLUE, YELLOW, WHITE = (255, 0, 0), (0, 128, 0), (0, 0, 255), (255, 255, 0), (255, 255, 255)
BUTTON = (0x34, 0x8E, 0xDA)
# A red 10 x 10 PNG.
RED_PNG = ("data:image/png;base64,"
           "iVBORw0KGgoAAAANSUhEUgAAAAoAAAAKCAIAAAACUFjqAAAAEklEQVR4nGP8z4APMOGVHbHSAEEsAROxCnMTAAAAAElFTkSuQmCC")


def engine(**options):
    return PdfEngine(font_dirs=[DEJAVU], **options)


def drawn_pages(html, css, tmp_path):
    """Every page twice: the engine's PNG and the PDF as pdftoppm draws it."""
    e = engine()
    pngs = [Image.open(io.BytesIO(data)).convert("RGB") for data in e.render_image_pages(html, PAGE + css, 96)]
    path = tmp_path / "out.pdf"
    path.write_bytes(e.render_pdf(html, PAGE + css))
    subprocess.run(["pdftoppm", "-r", "96", "-png", str(path), str(tmp_path / "p")], check=True)
    pdfs = [Image.open(p).convert("RGB") for p in sorted(tmp_path.glob("p-*.png"))]
    return {"png": pngs, "pdf": pdfs}


def column(x, colour, page_index=0):
    return lambda pages: pixel_runs.runs(pages[page_index], colour, x=x)


def row(y, colour, page_index=0):
    return lambda pages: pixel_runs.runs(pages[page_index], colour, y=y)


def near(runs, expected, slack=1):
    return len(runs) == len(expected) and all(abs(a - c) <= slack and abs(b - d) <= slack
                                              for (a, b), (c, d) in zip(runs, expected))


GRID = "table{border-spacing:0;width:300px} td,th{width:150px;padding:0;height:30px;text-align:left}"
SECTIONS = ("<table><thead style='background:#0000ff'><tr><th style='color:#fff'>Time</th><th></th></tr></thead>"
            "<tbody><tr style='background:#ff0000'><td>a</td><td style='background:#008000'>b</td></tr>"
            "<tr><td>c</td><td>d</td></tr></tbody>"
            "<tfoot style='background:#ffff00'><tr><td>f</td><td>g</td></tr></tfoot></table>")
INVOICE = ("<table><tr class=head><th>Item</th><th>Sum</th></tr><tr><td>a</td><td>1</td></tr>"
           "<tr><td>b</td><td>2</td></tr><tr><td>c</td><td>3</td></tr></table>")
INVOICE_CSS = ".head{background:#334455;color:#fff} tr:nth-child(even){background:#ffff00}"
SPACED = ("<table style='border-spacing:10px;width:190px'><tr style='background:#ff0000'><td>a</td><td>b</td></tr>"
          "<tr style='background:#0000ff'><td>c</td></tr></table>")
LONG_ROWS = ("<table><thead style='background:#0000ff'><tr><th>Head</th><th></th></tr></thead><tbody>"
             + "".join("<tr style='background:#ff0000'><td>r</td><td></td></tr>" for _ in range(30)) + "</tbody></table>")
CUT_ROW = ("<table><thead style='background:#0000ff'><tr><th>Head</th><th></th></tr></thead><tbody>"
           "<tr style='background:#ff0000'><td>" + "<br>".join("line" for _ in range(60)) + "</td><td></td></tr>"
           "</tbody></table>")
CSS_ROWS = ("<div class=t><div class=g style='background:#0000ff'><div class=r><div class=c>h</div></div></div>"
            "<div class=r style='background:#ff0000'><div class=c>a</div></div></div>")
CSS_ROWS_CSS = (".t{display:table;width:300px}.g{display:table-header-group}.r{display:table-row}"
                ".c{display:table-cell;height:30px}")

# (name, html, css, check of the pages, expected). Row backgrounds paint behind their cells (a cell's own wins),
# not in the spacing between cells nor past a short row's last cell; header rows repeat with theirs, and the part
# of a row cut over pages keeps it.
ROW_BACKGROUND_CASES = [
    ("row groups and rows, column 1", SECTIONS, GRID, column(140, BLUE), [(0, 30)]),
    ("row under its group, column 1", SECTIONS, GRID, column(140, RED), [(30, 60)]),
    ("tfoot", SECTIONS, GRID, column(140, YELLOW), [(90, 120)]),
    ("a cell's own background wins", SECTIONS, GRID, column(290, GREEN), [(30, 60)]),
    ("a cell's own background wins, not the row's", SECTIONS, GRID, column(290, RED), []),
    ("the row without a background shows none", SECTIONS, GRID, column(290, YELLOW), [(90, 120)]),
    ("the header's white text on its blue", SECTIONS, GRID, lambda pages: bool(pixel_runs.runs(pages[0], WHITE, y=12)[:1])
     and pixel_runs.runs(pages[0], WHITE, y=12)[0][0] < 60, True),
    ("invoice header row", INVOICE, GRID + INVOICE_CSS, column(140, (0x33, 0x44, 0x55)), [(0, 30)]),
    ("zebra rows", INVOICE, GRID + INVOICE_CSS, column(140, YELLOW), [(30, 60), (90, 120)]),
    ("not in the spacing", SPACED, "table{border-spacing:10px} td{width:80px;padding:0;height:30px}",
     row(37, RED), [(10, 90), (100, 180)]),
    ("a short row paints its cell only", SPACED, "td{width:80px;padding:0;height:30px}", row(77, BLUE), [(10, 90)]),
    ("the header repeated on page 2", LONG_ROWS, GRID, column(140, BLUE, 1), [(0, 30)]),
    # 25 rows of 30px fill page 1 under the header; the other 5 follow the header on page 2.
    ("rows on page 2", LONG_ROWS, GRID, column(140, RED, 1), [(30, 180)]),
    # 60 lines of 19.2px: 40 fill page 1 under the header (30 + 768), 20 go on under it on page 2 (30 + 384).
    ("a row cut over pages keeps it on page 2", CUT_ROW, GRID + "td{height:auto}", column(290, RED, 1),
     [(30, 414)]),
    ("CSS row group and row", CSS_ROWS, CSS_ROWS_CSS, column(290, BLUE), [(0, 30)]),
    ("CSS row", CSS_ROWS, CSS_ROWS_CSS, column(290, RED), [(30, 60)]),
]


@pytest.mark.parametrize("name,html,css,check,expected", ROW_BACKGROUND_CASES,
                         ids=[c[0] for c in ROW_BACKGROUND_CASES])
def test_row_and_row_group_backgrounds(tmp_path, name, html, css, check, expected):
    for road, pages in drawn_pages(html, css, tmp_path).items():
        got = check(pages)
        assert got == expected or (isinstance(expected, list) and near(got, expected)), (road, got)


BUTTON_HTML = ("<table style='border-spacing:0;width:440px'><tr><td style='padding:20px;{td}'>"
               "<a href='#' style='background:#348eda;color:#fff;padding:12px 25px'>Visit Our Website</a>"
               "</td></tr></table>")
# The link's box: its padding beside the text takes room in the line (from x = 20, the cell's content edge, to
# 25 + the text + 25); above and below it paints outside the line box (20 - 12 = 8 to the line's bottom + 12).
BUTTON_CASES = [
    ("left", BUTTON_HTML.format(td=""), lambda x0, x1: x0 == 20 and 170 < x1 - x0 < 200),
    ("centred in a 400px cell", BUTTON_HTML.format(td="width:400px;text-align:center"),
     lambda x0, x1: abs((x0 + x1) / 2 - 220) <= 2 and 170 < x1 - x0 < 200),
]


@pytest.mark.parametrize("name,html,horizontal", BUTTON_CASES, ids=[c[0] for c in BUTTON_CASES])
def test_a_cells_only_link_draws_its_box(tmp_path, name, html, horizontal):
    for road, pages in drawn_pages(html, "", tmp_path).items():
        image = pages[0]
        across = pixel_runs.runs(image, BUTTON, y=30)
        assert across and horizontal(across[0][0], across[-1][1]), (road, across)
        middle = (across[0][0] + across[-1][1]) // 2
        down = [r for r in pixel_runs.runs(image, BUTTON, x=across[0][0] + 5)]
        assert near(down, [(8, 51)]), (road, down)
        # The white label stands on the blue.
        assert any(image.getpixel((x, 29)) == WHITE for x in range(across[0][0], middle)), road
    text = subprocess.run(["pdftotext", str(tmp_path / "out.pdf"), "-"], capture_output=True, text=True).stdout
    assert text.split() == ["Visit", "Our", "Website"]


IMG = (f"<div><img src='{RED_PNG}' style='width:50px;height:50px;padding:10px;border:10px solid #008000;"
       "background:#0000ff'></div>")
SVG = ("<div><svg width=50 height=50 style='background:#008000'><circle cx=25 cy=25 r=10 fill='#ff0000'/></svg>"
       "</div>")
# (name, html, check, expected): border 0-10, padding 10-20, the picture at its content box 20-70.
REPLACED_BOX_CASES = [
    ("img border", IMG, row(35, GREEN), [(0, 10), (80, 90)]),
    ("img padding shows the background", IMG, row(35, BLUE), [(10, 20), (70, 80)]),
    ("img at its content box", IMG, row(35, RED), [(20, 70)]),
    ("img, down", IMG, column(35, RED), [(20, 70)]),
    ("img box, down", IMG, column(5, GREEN), [(0, 90)]),
    ("svg background", SVG, row(5, GREEN), [(0, 50)]),
    ("svg drawing over it", SVG, row(25, RED), [(15, 35)]),
]


@pytest.mark.parametrize("name,html,check,expected", REPLACED_BOX_CASES, ids=[c[0] for c in REPLACED_BOX_CASES])
def test_replaced_elements_draw_their_box(tmp_path, name, html, check, expected):
    for road, pages in drawn_pages(html, "", tmp_path).items():
        assert near(check(pages), expected), (road, check(pages))


def lines(pdf):
    """The words of page 1 grouped into lines by their top edge, top to bottom."""
    xml = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", str(pdf), "-"],
                         capture_output=True, check=True, text=True).stdout
    by_top = {}
    for top, word in re.findall(r'yMin="([\d.]+)"[^>]*>([^<]*)</word>', xml):
        by_top.setdefault(round(float(top)), []).append(word)
    return [" ".join(words) for _, words in sorted(by_top.items())]


CSS_TABLE = ".t{display:table}.g{display:table-row-group}.hg{display:table-header-group}.r{display:table-row}" \
            ".c{display:table-cell;padding-right:10px}"
# (name, html, css, lines of page 1): a row's ::before and ::after are cells at its ends, a row group's are rows
# before and after its rows, as for HTML rows and row groups.
GENERATED_ROW_CASES = [
    ("row", "<div class=t><div class=r><div class=c>h</div></div><div class='r x'><div class=c>c</div></div></div>",
     ".x::before{content:'B'}.x::after{content:'E'}", ["h", "B c E"]),
    ("row group", "<div class=t><div class=g><div class=r><div class=c>a</div></div></div></div>",
     ".g::before{content:'Before'}.g::after{content:'After'}", ["Before", "a", "After"]),
    ("row of a header group", "<div class=t><div class=hg><div class=r><div class=c>h</div><div class=c>i</div>"
     "</div></div><div class=r><div class=c>1</div></div></div>", ".hg .r::after{content:'A'}", ["h i A", "1"]),
    ("HTML row, for comparison", "<table><tr><td>h</td></tr><tr class=x><td>c</td></tr></table>",
     "tr.x::before{content:'B'}", ["h", "B c"]),
]


@pytest.mark.parametrize("name,html,css,expected", GENERATED_ROW_CASES, ids=[c[0] for c in GENERATED_ROW_CASES])
def test_generated_content_of_css_rows(tmp_path, name, html, css, expected):
    path = tmp_path / "out.pdf"
    path.write_bytes(engine().render_pdf(html, PAGE + CSS_TABLE + css))
    assert lines(path) == expected


def ua_errors(path):
    return ([(f.rule_id, f.message) for f in page.validate_pdf(str(path), profile="ua1").failures] +
            [(f.rule_id, f.message) for f in pdfua.validate(str(path)).findings
             if f.severity == pdfua.Severity.ERROR])


# (name, body, css, words): tables whose rows hold different numbers of cells, tagged under pdfua1.
TAGGED_ROW_CASES = [
    ("generated cell", "<table><tr><th>h</th></tr><tr class=x><td>c</td></tr></table>",
     "tr.x::before{content:'B'}", ["h", "B", "c"]),
    ("generated cell after", "<table><tr><th>h</th><th>i</th></tr><tr class=x><td>c</td><td>d</td></tr></table>",
     "tr.x::after{content:'E'}", ["h", "c", "i", "d", "E"]),
    ("short rows", "<table><tr><th>a</th><th>b</th><th>c</th></tr><tr><td>1</td></tr><tr><td>1</td><td>2</td></tr>"
     "</table>", "", None),
    ("rowspan", "<table><tr><th>a</th><th>b</th></tr><tr><td rowspan=2>1</td><td>2</td></tr><tr><td>3</td></tr>"
     "<tr><td>4</td></tr></table>", "", None),
    ("row group's generated row", "<table><thead><tr><th>a</th><th>b</th></tr></thead><tbody class=g>"
     "<tr><td>1</td><td>2</td></tr></tbody></table>", "tbody.g::before{content:'G'}", None),
    ("CSS table", "<div class=t><div class=hg><div class=r><div class=c>h</div></div></div>"
     "<div class='r x'><div class=c>c</div></div></div>", CSS_TABLE + ".x::before{content:'B'}", ["h", "B", "c"]),
]


@pytest.mark.parametrize("name,body,css,words", TAGGED_ROW_CASES, ids=[c[0] for c in TAGGED_ROW_CASES])
def test_tagged_rows_span_the_table(tmp_path, name, body, css, words):
    html = f"<html lang='en'><head><title>Rows</title></head><body>{body}</body></html>"
    path = tmp_path / "out.pdf"
    path.write_bytes(engine(pdf_profile="pdfua1").render_pdf(html, "body{font-family:'DejaVu Sans'}" + css))
    assert ua_errors(path) == []
    if words is not None:
        text = subprocess.run(["pdftotext", str(path), "-"], capture_output=True, text=True).stdout
        assert sorted(text.split()) == sorted(words)


# ---- characters no font has, and the starter's headings ----

LIBERATION = "/usr/share/fonts/truetype/liberation"
A4_PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-size:12pt} p{margin:0}"
LIBERATION_SANS = "body{font-family:'Liberation Sans'}"
STARTER = (Path(__file__).resolve().parents[2] / "examples" / "starter.css").read_text(encoding="utf-8")
FONT_LINE = re.compile(r"^\[vellumdex\]\[fonts\] doc 0: (\d+) characters? \((\d+) distinct: .*\) (?:is|are) missing "
                       r"from font-family (.*) and drawn as '\?'[;:] .*(?:register a font|is registered) .* "
                       r"render_pdf_with_glyph_report$", re.M)


def text_engine(**options):
    return PdfEngine(font_dirs=[DEJAVU, LIBERATION], **options)


def text_layer(pdf):
    """The text pdftotext reads, without white space."""
    out = subprocess.run(["pdftotext", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()
    return "".join(out.split())


def font_lines(capfd):
    return FONT_LINE.findall(capfd.readouterr().err)


def ink_box(png):
    """The box (x0, y0, x1, y1) of the dark pixels of a page image, in pixels; None for a blank page."""
    image = Image.open(io.BytesIO(png)).convert("L")
    return image.point(lambda v: 255 if v < 128 else 0).getbbox()


def pdf_page_png(pdf, dpi):
    return subprocess.run(["pdftoppm", "-r", str(dpi), "-singlefile", "-png", "-"], input=pdf,
                          capture_output=True, check=True).stdout


# ---- characters no font of the chain has ----

# case: (html, css, the text layer without white space, characters reported, the font-family named)
MISSING_GLYPH_CASES = {
    "paragraph in a font file": ("<p>2.1. Debian パッケージ管理の前提条件 目次</p>", LIBERATION_SANS,
                                 "2.1.Debianパッケージ管理の前提条件目次", 14, "'Liberation Sans'"),
    "table cells": ("<table><tr><th>見出し</th></tr><tr><td>目次</td><td>本 x</td></tr></table>", LIBERATION_SANS,
                    "見出し目次本x", 6, "'Liberation Sans'"),
    # A text of missing characters alone once shaped to nothing: drawn as glyph 0, read as another character.
    "paragraphs of missing characters only": ("<p>本</p><p>目次</p>", LIBERATION_SANS, "本目次", 3,
                                              "'Liberation Sans'"),
    "standard font": ("<p>Debian パッケージ</p>", "", "Debianパッケージ", 5, "'Helvetica'"),
    "font file beside a standard font": ("<p>目次</p>", "body{font-family:'Liberation Sans', Helvetica}", "目次", 2,
                                         "'Liberation Sans'"),
}


@pytest.mark.parametrize("html,css,text,count,family", MISSING_GLYPH_CASES.values(), ids=MISSING_GLYPH_CASES.keys())
def test_missing_characters_keep_their_text_and_are_named_once(html, css, text, count, family, capfd):
    pdf = text_engine().render_pdf(html, A4_PAGE + css)
    assert text_layer(pdf) == text
    assert font_lines(capfd) == [(str(count), str(len(set(text) & set(html) - set("abcx.12 Debian"))), family)]


def test_missing_right_to_left_characters_read_as_their_glyphs_would(capfd):
    html = "<p>abc مرحبا بالعالم 12 def</p><p style='direction:rtl'>مرحبا</p>"
    with_glyphs = text_engine().render_pdf(html, A4_PAGE + "body{font-family:'DejaVu Sans'}")
    placeholders = text_engine().render_pdf(html, A4_PAGE + LIBERATION_SANS)
    assert text_layer(placeholders) == text_layer(with_glyphs)
    assert "بالعالم" in text_layer(placeholders)
    assert font_lines(capfd) == [("17", "7", "'Liberation Sans'")]


@pytest.mark.parametrize("css,advance", [(LIBERATION_SANS, 1139 / 2048), ("", 0.556)], ids=["font file", "standard"])
def test_missing_characters_are_drawn_as_question_marks_where_layout_put_them(css, advance):
    # Two placeholders, then a word: the word starts where two question marks and a space end, in the PDF's
    # text and ink and on the engine's PNG page alike.
    html = "<p>目次 abc</p>"
    pdf = text_engine().render_pdf(html, A4_PAGE + css)
    out = subprocess.run(["pdftotext", "-bbox", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()
    x_abc = float(re.search(r'<word xMin="([\d.]+)"[^>]*>abc</word>', out)[1])
    space = 569 / 2048 if css else 0.278
    assert x_abc == pytest.approx(36 + 12 * (2 * advance + space), abs=0.3)
    # Ink from the left margin to past the question marks; at 72 dpi a pixel is a point.
    pages = [pdf_page_png(pdf, 72), text_engine().render_image_pages(html, A4_PAGE + css, 72)[0]]
    for png in pages:
        x0, y0, x1, y1 = ink_box(png)
        assert x0 == pytest.approx(36, abs=2)
        assert x1 == pytest.approx(x_abc + 12 * 1.5, abs=3)  # "abc" is about 1.5 em wide
        assert 6 <= y1 - y0 <= 14
    # Only the placeholders: still ink, two question marks wide.
    for png in [pdf_page_png(text_engine().render_pdf("<p>目次</p>", A4_PAGE + css), 72),
                text_engine().render_image_pages("<p>目次</p>", A4_PAGE + css, 72)[0]]:
        x0, _, x1, _ = ink_box(png)
        assert x1 - x0 == pytest.approx(12 * 2 * advance, abs=3)


def test_missing_characters_in_tagged_output_validate(tmp_path, capfd):
    html = ("<h1>目次</h1><p>2.1. Debian パッケージ管理の前提条件</p>"
            "<table><tr><th>見出し</th><th>x</th></tr><tr><td>目次</td><td>本</td></tr></table>")
    css = A4_PAGE + LIBERATION_SANS + " h1{text-shadow:1px 1px 2px red}"
    pdf = text_engine(pdf_profile="pdfua1", document_title="T", document_lang="ja").render_pdf(html, css)
    assert text_layer(pdf) == "目次2.1.Debianパッケージ管理の前提条件見出し目次x本"  # pdftotext reads by column
    path = tmp_path / "ua.pdf"
    path.write_bytes(pdf)
    failures = [(f.rule_id, f.message) for f in page.validate_pdf(str(path), profile="ua1").failures]
    failures += [(f.rule_id, f.message) for f in pdfua.validate(str(path)).findings
                 if f.severity == pdfua.Severity.ERROR]
    assert failures == []
    assert len(font_lines(capfd)) == 1


def test_glyph_report_and_debug_log_name_the_same_characters(tmp_path, capfd):
    log = tmp_path / "debug.jsonl"
    e = PdfEngine(font_dirs=[LIBERATION], debug=True, debug_out=str(log))
    _, glyphs = e.render_pdf_with_glyph_report("<p>目次</p><p>目</p>", A4_PAGE + LIBERATION_SANS)
    assert [(g["codepoint"], g["count"]) for g in glyphs] == [(0x6B21, 1), (0x76EE, 2)]
    assert font_lines(capfd) == [("3", "2", "'Liberation Sans'")]
    assert '"type":"fonts.missing_glyphs","doc_id":0,"characters":3,"distinct":2' in log.read_text()


def test_text_every_font_draws_says_nothing(capfd):
    text_engine().render_pdf("<p>Grüße, Ωμέγα, 목차 no</p>", A4_PAGE + "body{font-family:'DejaVu Sans'} p{color:red}")
    err = capfd.readouterr().err
    assert "[vellumdex][fonts]" in err  # Korean is in neither family
    text_engine().render_pdf("<p>Grüße, Ωμέγα</p>", A4_PAGE + "body{font-family:'DejaVu Sans'}")
    assert "[vellumdex][fonts]" not in capfd.readouterr().err


# ---- the starter sheet's headings ----

# case: (the document's CSS after the starter, the fonts of the PDF)
STARTER_HEADING_CASES = {
    "font on body": ("body{font-family:'DejaVu Sans'}", {"DejaVuSans", "DejaVuSans-Bold"}),
    "font on every element": ("*{font-family:'DejaVu Sans'}", {"DejaVuSans", "DejaVuSans-Bold"}),
    # No font of the document's own: headings take the starter's body font, as a browser's default serif.
    "no font": ("", {"Times-Roman", "Times-Bold"}),
    "a heading's own font": ("body{font-family:'DejaVu Sans'} h2{font-family:'DejaVu Sans Mono'}",
                             {"DejaVuSans", "DejaVuSans-Bold", "DejaVuSansMono-Bold"}),
}


@pytest.mark.parametrize("css,fonts", STARTER_HEADING_CASES.values(), ids=STARTER_HEADING_CASES.keys())
def test_starter_headings_take_the_document_font(css, fonts, tmp_path):
    pdf = text_engine().render_pdf("<h1>Title</h1><h2>مرحبا بالعالم</h2><p>text</p>", STARTER + css)
    path = tmp_path / "h.pdf"
    path.write_bytes(pdf)
    listed = subprocess.run(["pdffonts", str(path)], capture_output=True, check=True, text=True).stdout
    assert {line.split()[0] for line in listed.splitlines()[2:]} == fonts
    if "DejaVu" in css:
        # The Arabic heading is drawn in a font that has it: read back as written, no question mark.
        layer = text_layer(pdf)
        assert "مرحبا" in layer and "بالعالم" in layer and "?" not in layer
