"""What standard error says about characters no font draws, and colours the starter sheet leaves to the document.

The missing-glyph lines say what the page shows: nothing for a space a font draws blank at its own width; the
font's own mark where a font has no "?"; that a font-family is not registered and the default font drew the text;
the engine option (footer_font_name, header_font_name) that named a running element's font; a line for each way
one character was drawn (as '?' by one font, as the box of another); and, in a batch, each distinct line once with
the documents it covers, on every batch road.

The starter sheet paints no backgrounds, so the header row colours, row and row-group backgrounds and dark code
boxes a document paints show as Chromium prints them with the starter first; read from the PDF with pdftoppm."""
import io
import re
import subprocess
from pathlib import Path

import pytest
from PIL import Image

import pdf_words
from _vellumdex import PdfEngine

REPO = Path(__file__).resolve().parents[2]
DEJAVU = "/usr/share/fonts/truetype/dejavu"
LIBERATION = "/usr/share/fonts/truetype/liberation"
ALPHA = str(REPO / "tests" / "data" / "fonts" / "alpha.ttf")  # a space, A, B and V: no question mark
STARTER = (REPO / "examples" / "starter.css").read_text(encoding="utf-8")
PAGE = "@page { size: A4; margin: 36pt } body { margin: 0 } "
LINE = re.compile(r"^\[vellumdex\]\[fonts\] (?:doc|docs) .*$", re.M)
LIST_THEM = ", or list them with render_pdf_with_glyph_report"


def styled(family, text):
    return f"<p style=\"font-family:'{family}'\">{text}</p>"


def single(html, css=""):
    return lambda engine, tmp_path: engine.render_pdf(html, PAGE + css)


def batch(method, docs, to_file=False):
    def render(engine, tmp_path):
        if to_file:
            getattr(engine, method)(docs, PAGE, str(tmp_path / "batch.pdf"))
        else:
            getattr(engine, method)(docs, PAGE)
    return render


FIFTY = [styled("Liberation Sans", f"目次 {i}") for i in range(50)]
ONE_OTHER = FIFTY[:7] + [styled("Liberation Sans", "中")] + FIFTY[8:]
SAME_FIFTY = (r"docs 0-49 \(each of 50 documents\): 2 characters \(2 distinct: 次 U\+6B21, 目 U\+76EE\) are missing from "
              r"font-family 'Liberation Sans' and drawn as '\?'")

# case: (engine options, render, a pattern for each line on standard error, in order)
LINE_CASES = {
    # Spaces of fixed width the font lacks are drawn as its space, at their own width: nothing is missing.
    "fixed spaces drawn blank": (
        {"font_dirs": [DEJAVU, LIBERATION]},
        single(styled("Liberation Sans", "10&thinsp;000 10\u2002000 10\u2003000 10\u202f000 a\u200bb")
               + styled("DejaVu Sans", "10\u3000000")), []),
    "font without a question mark": (
        {"font_files": [ALPHA], "font_dirs": [DEJAVU]}, single(styled("Alpha", "AB \u00e9 V")),
        [r"doc 0: 1 character \(1 distinct: \u00e9 U\+00E9\) is missing from font-family 'Alpha' and drawn as its "
         r"missing-glyph box, as it has no '\?' to stand in for them \(left blank under the PDF/A-2 and later, PDF/UA "
         r"and WTPDF profiles, which forbid that glyph\); "
         r"'DejaVu Sans' is registered and has them: name it in the CSS font-family"]),
    # The same character in a font with a '?' and in one without: a line for each way it was drawn.
    "one character drawn two ways": (
        {"font_files": [ALPHA], "font_dirs": [DEJAVU]},
        single("<p>a \u4e2d b</p>" + styled("Alpha", "AB \u4e2d V"), "p { font-family: 'DejaVu Sans' }"),
        [r"doc 0: 1 character \(1 distinct: \u4e2d U\+4E2D\) is missing from font-family 'DejaVu Sans' and drawn as "
         r"'\?'",
         r"doc 0: 1 character \(1 distinct: \u4e2d U\+4E2D\) is missing from font-family 'Alpha' and drawn as its "
         r"missing-glyph box"]),
    "family not registered, a registered one has them": (
        {"font_dirs": [DEJAVU]}, single("<p>\u03a9\u03bc\u03ad\u03b3\u03b1</p>", "p { font-family: 'Liberation Sans' }"),
        [r"doc 0: 5 characters \(5 distinct: .*\) are drawn as '\?': the CSS font-family 'Liberation Sans' is not "
         r"registered, so the default font is used \('Helvetica', a standard PDF font, which draws Windows Latin-1 "
         r"only\); 'DejaVu Sans' is registered and has them: name it in the CSS font-family"]),
    "family not registered, none has them": (
        {"font_dirs": [DEJAVU]}, single("<p>\u306e</p>", "p { font-family: 'Liberation Sans' }"),
        [r"doc 0: 1 character \(1 distinct: \u306e U\+306E\) is drawn as '\?': the CSS font-family 'Liberation Sans' "
         r"is not registered, so the default font is used .*; give the text a font-family that names a font "
         r"registered through font_dirs, font_files or a font asset that has them"]),
    "footer font not registered": (
        {"font_dirs": [DEJAVU], "footer_each": "\u306e {page}", "footer_font_name": "Liberation Sans"},
        single("<p>x</p>"),
        [r"doc 0: 1 character .* is drawn as '\?': footer_font_name 'Liberation Sans' is not registered, so its text "
         r"is drawn in Windows Latin-1 only; set footer_font_name to a font registered through font_dirs, "
         r"font_files or a font asset that has them"]),
    "header in a standard font": (
        {"font_dirs": [DEJAVU], "header_first": "\u03a9 header"}, single("<p>x</p>"),
        [r"doc 0: 1 character \(1 distinct: \u03a9 U\+03A9\) is missing from header_font_name 'Helvetica' and drawn "
         r"as '\?': 'Helvetica' is a standard PDF font, which draws Windows Latin-1 only; 'DejaVu Sans' is "
         r"registered and has them: set header_font_name to it"]),
    "sequential batch": ({"font_dirs": [DEJAVU, LIBERATION]}, batch("render_pdf_batch", FIFTY), [SAME_FIFTY]),
    "parallel batch": ({"font_dirs": [DEJAVU, LIBERATION]}, batch("render_pdf_batch_parallel", FIFTY), [SAME_FIFTY]),
    "streamed batch": ({"font_dirs": [DEJAVU, LIBERATION]},
                       batch("render_pdf_batch_to_file_parallel", FIFTY, to_file=True), [SAME_FIFTY]),
    "replayed streamed batch": ({"font_dirs": [DEJAVU, LIBERATION], "jit_mode": "plan_and_replay"},
                                batch("render_pdf_batch_to_file_parallel", FIFTY, to_file=True), [SAME_FIFTY]),
    "batch with one other document": (
        {"font_dirs": [DEJAVU, LIBERATION]}, batch("render_pdf_batch_parallel", ONE_OTHER),
        [r"docs 0-6, 8-49 \(each of 49 documents\): 2 characters \(2 distinct: 次 U\+6B21, 目 U\+76EE\) are missing "
         r"from font-family 'Liberation Sans' and drawn as '\?'",
         r"doc 7: 1 character \(1 distinct: 中 U\+4E2D\) is missing from font-family 'Liberation Sans'"]),
    "batch with a character drawn two ways": (
        {"font_files": [ALPHA], "font_dirs": [DEJAVU]},
        batch("render_pdf_batch_parallel", ["<p style=\"font-family:'DejaVu Sans'\">a \u4e2d b</p>" +
                                            styled("Alpha", "AB \u4e2d V")] * 3),
        [r"docs 0-2 \(each of 3 documents\): 1 character \(1 distinct: \u4e2d U\+4E2D\) is missing from font-family "
         r"'DejaVu Sans' and drawn as '\?'",
         r"docs 0-2 \(each of 3 documents\): 1 character \(1 distinct: \u4e2d U\+4E2D\) is missing from font-family "
         r"'Alpha' and drawn as its missing-glyph box"]),
}


@pytest.mark.parametrize("options,render,expected", LINE_CASES.values(), ids=LINE_CASES.keys())
def test_missing_glyph_lines_say_what_the_page_shows(options, render, expected, capfd, tmp_path):
    render(PdfEngine(**options), tmp_path)
    lines = LINE.findall(capfd.readouterr().err)
    assert len(lines) == len(expected), lines
    for line, pattern in zip(lines, expected):
        assert re.search(pattern, line), line
        assert line.endswith(LIST_THEM)


# ---- the starter sheet under a document's colours ----

TEAL, PURPLE, PEACH, GREEN, DARK = (0x14, 0x76, 0x7E), (0x7B, 0x2D, 0x8B), (0xFD, 0xE9, 0xC4), (0x2E, 0x7D, 0x32), \
    (0x27, 0x28, 0x22)
ROWS = "<tbody><tr><td>Tiger</td><td>Edinburgh</td></tr></tbody>"

# case: (the document's CSS after the starter, its body, the word whose box is probed, the colour found there)
STARTER_CASES = {
    "header row group": ("thead { background: #14767e; color: #fff }",
                         f"<table><thead><tr><th>Name</th><th>Office</th></tr></thead>{ROWS}</table>", "Name", TEAL),
    "row": ("tr.head { background: #7b2d8b; color: #fff }",
            "<table><tr class=head><th>Name</th><th>Office</th></tr><tr><td>Tiger</td><td>x</td></tr></table>",
            "Name", PURPLE),
    "body row group behind a header cell": ("tbody { background: #fde9c4 }",
                                            "<table><tbody><tr><th>Rhona</th><td>Tokyo</td></tr></tbody></table>",
                                            "Rhona", PEACH),
    "table": ("table { background: #2e7d32; color: #fff }", "<table><tr><th>Name</th></tr></table>", "Name", GREEN),
    "Bootstrap's dark header": (
        ".table > :not(caption) > * > * { background-color: var(--bs-table-bg) } "
        ".table-dark { --bs-table-bg: #272822; color: #fff }",
        f"<table class=table><thead class=table-dark><tr><th>Name</th></tr></thead>{ROWS}</table>", "Name", DARK),
    "code box around a pre": (".highlight { background: #272822; color: #f8f8f2; padding: 8px }",
                              "<div class=highlight><pre>print(1)</pre></div>", "print(1)", DARK),
}


@pytest.mark.parametrize("css,body,word,colour", STARTER_CASES.values(), ids=STARTER_CASES.keys())
def test_the_starter_leaves_a_documents_colours_showing(css, body, word, colour, tmp_path):
    pdf = PdfEngine(font_dirs=[DEJAVU]).render_pdf(body, STARTER + PAGE + "body { font-family: 'DejaVu Sans' } " + css)
    x0, y0, x1, y1 = next((w[0], w[1], w[2], w[3]) for w in pdf_words.first_page_words(pdf, tmp_path) if w[4] == word)
    png = subprocess.run(["pdftoppm", "-r", "144", "-f", "1", "-l", "1", "-singlefile", "-png", "-"], input=pdf,
                         capture_output=True, check=True).stdout
    page = Image.open(io.BytesIO(png)).convert("RGB")
    # Just left of the word, inside the cell's padding (or the box's own width), half way down: 2 px a point.
    found = page.getpixel((round((x0 - 2) * 2), round((y0 + y1))))
    assert all(abs(a - b) <= 8 for a, b in zip(found, colour)), (found, colour)
