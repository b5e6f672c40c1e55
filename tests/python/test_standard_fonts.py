"""Text measured as it is drawn: standard fonts without files, the faces of font folders, size 0, and font files
that are no fonts."""
import os
import re
import subprocess

import pikepdf
import pytest
from PIL import Image

from _vellumdex import PdfEngine

LIBERATION = "/usr/share/fonts/truetype/liberation"
DEJAVU = "/usr/share/fonts/truetype/dejavu"
RIGHT_EDGE = 595.28 - 36  # A4 with the default margins
WORDS = ("the quick brown fox jumps over a lazy dog while seven wizards quietly hex jolly farmers and bold "
         "mountains gleam under amber skies ") * 10
SPACE = {"Helvetica": 0.278, "Times-Roman": 0.25, "Courier": 0.6}  # published widths of the space, in em


def word_lines(pdf_path):
    """The words of page 1 from poppler, grouped into lines: [(x_min, x_max, text), ...] per line."""
    out = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", str(pdf_path), "-"], check=True,
                         capture_output=True, text=True).stdout
    lines = {}
    for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>', out):
        lines.setdefault(round(float(m.group(2)), 1), []).append((float(m.group(1)), float(m.group(3)), m.group(4)))
    return [sorted(words) for _, words in sorted(lines.items())]


def base_fonts(pdf_path):
    with pikepdf.open(pdf_path) as pdf:
        return sorted({str(f.BaseFont).lstrip("/") for page in pdf.pages for f in page.Resources.Font.values()})


@pytest.mark.parametrize("family", ["Helvetica", "Times-Roman", "Courier"])
def test_standard_font_lines_fill_the_measure(tmp_path, family):
    out = tmp_path / "p.pdf"
    PdfEngine().render_pdf_to_file(f'<p style="font-family: {family}">{WORDS}</p>', "", str(out))
    lines = word_lines(out)
    assert len(lines) > 5
    space = SPACE[family] * 12
    for line, following in zip(lines, lines[1:]):
        assert line[-1][1] <= RIGHT_EDGE + 0.01
        first_x0, first_x1, _ = following[0]
        # The next word would not have fitted after a space: no line broke early.
        assert line[-1][1] + space + (first_x1 - first_x0) > RIGHT_EDGE - 0.5, (line[-1], following[0])


def test_justified_helvetica_has_single_spaces(tmp_path):
    out = tmp_path / "p.pdf"
    PdfEngine().render_pdf_to_file(f'<p style="font-family: Helvetica; text-align: justify">{WORDS}</p>', "",
                                   str(out))
    lines = word_lines(out)
    space = SPACE["Helvetica"] * 12
    for line in lines[:-1]:
        assert abs(line[-1][1] - RIGHT_EDGE) < 0.5
        gaps = [b[0] - a[1] for a, b in zip(line, line[1:])]
        assert max(gaps) < 2 * space, gaps


@pytest.mark.parametrize("family, drawn", [
    ("Times", "Times-Roman"), ("'Times New Roman'", "Times-Roman"), ("Arial", "Helvetica"),
    ("'Courier New'", "Courier"), ("serif", "Times-Roman"), ("Helvetica", "Helvetica"),
])
def test_usual_names_draw_the_standard_face(tmp_path, family, drawn):
    out = tmp_path / "p.pdf"
    PdfEngine().render_pdf_to_file(f'<p style="font-family: {family}">Text</p><p style="font-family: {family}; '
                                   'font-weight: bold">Bold</p>', "", str(out))
    bold = {"Times-Roman": "Times-Bold", "Helvetica": "Helvetica-Bold", "Courier": "Courier-Bold"}[drawn]
    assert base_fonts(out) == sorted([drawn, bold])


def test_png_pages_break_lines_like_the_pdf(tmp_path):
    html = "".join(f'<p style="font-family: {f}">{WORDS}</p>' for f in SPACE)
    engine = PdfEngine()
    engine.render_pdf_to_file(html, "", str(tmp_path / "p.pdf"))
    [png] = engine.render_image_pages_to_dir(html, "", str(tmp_path), dpi=72, stem="p")[:1]
    pdf_lines = word_lines(tmp_path / "p.pdf")
    image = Image.open(png).convert("L")
    width, height = image.size
    pixels = image.load()
    inked_rows = [any(pixels[x, y] < 128 for x in range(width)) for y in range(height)]
    bands = sum(1 for y in range(height) if inked_rows[y] and (y == 0 or not inked_rows[y - 1]))
    assert bands == len(pdf_lines)
    # No line of the PNG runs past the right margin: the rasterizer's glyphs are as wide as the measure.
    right = max(x for y in range(height) for x in range(width) if pixels[x, y] < 128)
    assert right <= RIGHT_EDGE + 1


FACES = [("normal", "normal"), ("bold", "normal"), ("normal", "italic"), ("bold", "italic")]


@pytest.mark.parametrize("folder, family, expected", [
    (LIBERATION, "Liberation Sans", ["LiberationSans", "LiberationSans-Bold", "LiberationSans-Italic",
                                     "LiberationSans-BoldItalic"]),
    (LIBERATION, "Liberation Serif", ["LiberationSerif", "LiberationSerif-Bold", "LiberationSerif-Italic",
                                      "LiberationSerif-BoldItalic"]),
    (LIBERATION, "Liberation Mono", ["LiberationMono", "LiberationMono-Bold", "LiberationMono-Italic",
                                     "LiberationMono-BoldItalic"]),
    (DEJAVU, "DejaVu Sans", ["DejaVuSans", "DejaVuSans-Bold", "DejaVuSans-Oblique", "DejaVuSans-BoldOblique"]),
    (DEJAVU, "DejaVu Serif", ["DejaVuSerif", "DejaVuSerif-Bold", "DejaVuSerif-Italic", "DejaVuSerif-BoldItalic"]),
])
def test_each_face_of_a_folder_draws_its_own_file(tmp_path, folder, family, expected):
    engine = PdfEngine(font_dirs=[folder])
    for (weight, style), face in zip(FACES, expected):
        out = tmp_path / f"{weight}-{style}.pdf"
        engine.render_pdf_to_file(f'<p style="font-family: \'{family}\'; font-weight: {weight}; '
                                  f'font-style: {style}">Face</p>', "", str(out))
        [name] = base_fonts(out)
        assert name.split("+")[-1] == face, (weight, style)


@pytest.mark.parametrize("size", ["0", "0pt", "-0mm"])
def test_font_size_zero_draws_nothing_and_takes_no_room(tmp_path, size):
    out = tmp_path / "p.pdf"
    PdfEngine().render_pdf_to_file(f'<p>Before</p><p style="font-size: {size}">Hidden words</p><p>After</p>', "",
                                   str(out))
    lines = word_lines(out)
    assert [[w[2] for w in line] for line in lines] == [["Before"], ["After"]]
    reference = tmp_path / "r.pdf"
    PdfEngine().render_pdf_to_file("<p>Before</p><p>After</p>", "", str(reference))
    assert word_lines(reference) == lines


def test_font_files_that_are_no_fonts_are_refused(tmp_path):
    fifo = tmp_path / "pipe.ttf"
    os.mkfifo(fifo)
    folder = tmp_path / "folder.ttf"
    folder.mkdir()
    text = tmp_path / "notes.ttf"
    text.write_text("not a font")
    zero = tmp_path / "zero.ttf"
    zero.symlink_to("/dev/zero")
    for path in [fifo, folder, text, zero, tmp_path / "missing.ttf", "/etc/hostname"]:
        with pytest.raises(ValueError) as info:
            PdfEngine(font_files=[str(path)])
        assert str(path) in str(info.value)
    engine = PdfEngine(font_files=[os.path.join(DEJAVU, "DejaVuSans.ttf")])
    out = tmp_path / "p.pdf"
    engine.render_pdf_to_file("<p style=\"font-family: 'DejaVu Sans'\">x</p>", "", str(out))
    assert base_fonts(out)[0].split("+")[-1] == "DejaVuSans"
