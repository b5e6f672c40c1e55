"""Faces a family lacks, fonts of no glyphs and letters carrying many marks, as users meet them.

A face that lacks a character yields to its family's other faces before fallback, drawn with the slant or weight it
lacks made up (leaning, stroked), in the PDF and in the engine's PNG pages alike, and copying as written; where no
face of any named family has the character, the missing-glyph line says so. A font file that counts no glyph is
refused by name, or skipped with a line from a folder. Marks on one letter cost work in proportion to their number,
to a megabyte of them, on every road (measuring, the PDF writer, the rasterizer). A block of words broken over
lines, read by pdftotext beside a taller block, passes the random documents' read-back check."""
import io
import json
import re
import shutil
import subprocess
import sys
from pathlib import Path

import pytest
from PIL import Image

import _vellumdex
from _vellumdex import PdfEngine

REPO = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "scripts"))
import random_tagged_documents as random_docs  # noqa: E402

DEJAVU = "/usr/share/fonts/truetype/dejavu"
LOHIT = "/usr/share/fonts/truetype/lohit-devanagari"
ZERO_GLYPHS = REPO / "fuzz" / "found" / "font_file_fuzz" / "zero_glyphs_empty_loca.ttf"
FONT_LINE = re.compile(r"^\[vellumdex\]\[fonts\] .*$", re.M)
CSS = "@page { size: A4; margin: 36pt } body { margin: 0 } p { margin: 0 0 12pt 0; font-size: 40px }"


def engine():
    return PdfEngine(font_dirs=[DEJAVU, LOHIT])


def pdftotext(tmp_path, pdf):
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    read = subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True, text=True).stdout
    # pdftotext puts a line's right-to-left runs between direction marks.
    return re.sub("[\u202a-\u202e]", " ", read)


def reader_text(tmp_path, pdf):
    path = tmp_path / "read.pdf"
    path.write_bytes(pdf)
    read = _vellumdex.extract_pdf_page_texts(str(path))
    assert read["ok"], read["warnings"]
    return "\n".join(page["text"] for page in read["pages"])


def ink(image):
    """The dark pixels of a page drawing, as (x, y) pairs."""
    gray = image.convert("L")
    width, height = gray.size
    data = gray.tobytes()
    return [(i % width, i // width) for i, value in enumerate(data) if value < 128]


def lean(points, upright):
    """How far right each row of the ink stands against the same text drawn upright, per pixel of height above
    the bottom (least squares over the rows both have ink in): about 0 for the same drawing, about a quarter for
    text leaned as browsers lean a face the family lacks."""
    def row_means(ink_points):
        rows = {}
        for x, y in ink_points:
            rows.setdefault(y, []).append(x)
        return {y: sum(xs) / len(xs) for y, xs in rows.items()}
    drawn, plain = row_means(points), row_means(upright)
    pairs = [(-y, drawn[y] - plain[y]) for y in drawn.keys() & plain.keys()]
    mean_h = sum(h for h, _ in pairs) / len(pairs)
    mean_d = sum(d for _, d in pairs) / len(pairs)
    return (sum((h - mean_h) * (d - mean_d) for h, d in pairs) /
            sum((h - mean_h) ** 2 for h, _ in pairs))


def drawings(tmp_path, html):
    """The first page drawn by the engine's rasterizer and by pdftoppm from the PDF, and the PDF."""
    e = engine()
    pdf = e.render_pdf(html, CSS)
    own = Image.open(io.BytesIO(e.render_image_pages(html, CSS, 100)[0]))
    path = tmp_path / "drawn.pdf"
    path.write_bytes(pdf)
    subprocess.run(["pdftoppm", "-r", "100", "-png", "-f", "1", "-l", "1", str(path), str(tmp_path / "pp")],
                   check=True)
    poppler = Image.open(next(tmp_path.glob("pp*.png")))
    return {"engine": own, "pdftoppm": poppler}, pdf


ARABIC = "سلام دنیا"
# pdftotext reads the two letters of a lam-alef ligature in the order drawn: the word without one is asked of it.
ARABIC_WORDS_BY_PDFTOTEXT = ["دنیا"]

# case: (the paragraph's style, its text, the same text's style without what the family lacks, what is made up)
MADE_UP = {
    # DejaVu Sans Oblique has no Arabic letters: the upright face draws them, leaned.
    "italic from the upright face": ("font-family:'DejaVu Sans';font-style:italic", ARABIC,
                                     "font-family:'DejaVu Sans'", "lean"),
    # Nor has DejaVu Sans Bold Oblique: the bold face draws them, leaned.
    "bold italic from the bold face": ("font-family:'DejaVu Sans';font-style:italic;font-weight:bold", ARABIC,
                                       "font-family:'DejaVu Sans';font-weight:bold", "lean"),
    # Lohit Devanagari has one face: italic text leans, bold text is stroked as well as filled.
    "italic from the only face": ("font-family:'Lohit Devanagari';font-style:italic", "नमस्ते दुनिया",
                                  "font-family:'Lohit Devanagari'", "lean"),
    "bold from the regular face": ("font-family:'Lohit Devanagari';font-weight:bold", "नमस्ते दुनिया",
                                   "font-family:'Lohit Devanagari'", "weight"),
}


@pytest.mark.parametrize("style, text, plain, made_up", MADE_UP.values(), ids=MADE_UP.keys())
def test_a_face_the_family_lacks_is_made_up_from_one_it_has(tmp_path, capfd, style, text, plain, made_up):
    for folder in ("made", "plain"):
        (tmp_path / folder).mkdir()
    made, pdf = drawings(tmp_path / "made", f'<p style="{style}">{text}</p>')
    kept, plain_pdf = drawings(tmp_path / "plain", f'<p style="{plain}">{text}</p>')
    # Every letter drawn from a face that has it: no line, and the text copies as the upright face's does.
    assert FONT_LINE.findall(capfd.readouterr().err) == []
    words = pdftotext(tmp_path, pdf).split()
    assert words == pdftotext(tmp_path, plain_pdf).split()
    if text == ARABIC:
        assert set(ARABIC_WORDS_BY_PDFTOTEXT) <= set(words)
    else:
        assert words == text.split()
    assert sorted(reader_text(tmp_path, pdf).split()) == sorted(text.split())
    for road in ("engine", "pdftoppm"):
        drawn, upright = ink(made[road]), ink(kept[road])
        if made_up == "lean":
            assert 0.2 < lean(drawn, upright) < 0.3, road
        else:
            # A stroke of about a 28th of the size on every side of each stem: a fifth more ink at the least.
            assert len(drawn) > 1.2 * len(upright), road
            assert abs(lean(drawn, upright)) < 0.05, road


def test_letters_no_face_of_the_family_has_get_the_missing_glyph_line(capfd, tmp_path):
    pdf = engine().render_pdf("<p style=\"font-family:'DejaVu Sans';font-style:italic\">Hi ក្នុង</p>", CSS)
    lines = FONT_LINE.findall(capfd.readouterr().err)
    assert len(lines) == 1
    assert "5 characters" in lines[0] and "font-family 'DejaVu Sans'" in lines[0] and "drawn as '?'" in lines[0]
    assert pdftotext(tmp_path, pdf).split()[0] == "Hi"


def test_a_font_counting_no_glyph_is_refused_by_name_or_skipped_with_a_line(tmp_path, capfd):
    with pytest.raises(ValueError, match=r"font_files: font file .*zero_glyphs_empty_loca\.ttf is not registered: "
                                         r"its maxp table counts 0 glyphs"):
        PdfEngine(font_files=[str(ZERO_GLYPHS)])
    folder = tmp_path / "fonts"
    folder.mkdir()
    shutil.copy(ZERO_GLYPHS, folder)
    shutil.copy(Path(DEJAVU) / "DejaVuSans.ttf", folder)
    e = PdfEngine(font_dirs=[str(folder)])
    lines = FONT_LINE.findall(capfd.readouterr().err)
    assert lines == [f'[vellumdex][fonts] font_dirs: "{folder / ZERO_GLYPHS.name}" is not registered: its maxp '
                     "table counts 0 glyphs (a font needs at least glyph 0, its missing glyph)"]
    # The folder's other font still draws.
    assert pdftotext(tmp_path, e.render_pdf("<p>kept</p>", "p { font-family: 'DejaVu Sans' }")).split() == ["kept"]


def marks_placed(tmp_path, render):
    """The marks shaping placed among marks before them (the process's count, read from the perf log of a render
    made after `render`)."""
    render()
    log = tmp_path / "perf.log"
    e = PdfEngine(font_dirs=[DEJAVU], perf_out=str(log))
    e.render_pdf("<p>x</p>", "")
    del e
    records = [json.loads(line) for line in log.read_text().splitlines()]
    # None until the process shapes a row of marks past the bound.
    return next((r["counts"]["marks_placed_among_marks"] for r in records if r.get("name") == "text.shaping"), 0)


def test_marks_on_one_letter_cost_work_in_proportion_to_a_megabyte(tmp_path):
    css = "body { font-family: 'DejaVu Sans' }"
    e = PdfEngine(font_dirs=[DEJAVU])
    pdfs = {}

    def render(n):
        html = "<p>MKa e" + "\u0301" * n + " MKb</p>"
        pdfs[n] = e.render_pdf(html, css)
        assert len(e.render_image_pages(html, css, 20)) == 1

    counts = [marks_placed(tmp_path, lambda: None)]
    # 250,000 and 500,000 marks: half a megabyte and a megabyte of text.
    for n in (250_000, 500_000):
        counts.append(marks_placed(tmp_path, lambda n=n: render(n)))
        for words in (pdftotext(tmp_path, pdfs[n]).split(), reader_text(tmp_path, pdfs[n]).split()):
            assert words[0] == "MKa" and words[-1] == "MKb"
    small, large = counts[1] - counts[0], counts[2] - counts[1]
    assert small > 0
    # Shaping all of a letter's marks together places each against all before it: twice the marks, four times
    # the work.
    assert large <= 2.1 * small


def test_a_block_broken_over_lines_beside_a_taller_cell_reads_back(tmp_path):
    # pdftotext reads the narrow cell's lines interleaved with those of the cell beside it, each line whole.
    html = ("<div style='display:table;width:100%'><div style='display:table-row'>"
            "<div style='display:table-cell'><pre class=\"rb\" data-broken style=\"font-family:'DejaVu Sans';"
            "white-space:pre-wrap;word-break:break-all;width:24pt\">tieng xin Viet Nam nguoi Viet</pre></div>"
            "<div style='display:table-cell'><pre>north = wind\nsurvey dyke = marsh\nnorth survey reed\n"
            "count wind gate</pre></div></div></div>")
    path = tmp_path / "broken.pdf"
    path.write_bytes(PdfEngine(font_dirs=[DEJAVU]).render_pdf(html, "body { font-family: 'DejaVu Sans' }"))
    assert random_docs.unread_words(path, html) == []
    # A block whose lines stand out of order is still found.
    assert not random_docs.read_as_lines_among_others("ab cd", "ab\nx\nd\nc\n")
