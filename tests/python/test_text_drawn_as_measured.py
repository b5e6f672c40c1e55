"""Text stands where it was measured and reads back as its words: a line justified between characters is drawn as
spaced text (its words whole for pdftotext and the engine's reader, its last character at the right edge, in the
PDF and on the PNG pages alike); without shaping, a fixed-width space a font lacks is drawn as that font's space at
its own width, as shaping draws it; a standard font measures a character it lacks as the question mark drawn for
it. A variable font with CFF2 outlines is not registered (no PDF font program holds it), and a batch says each
asset, SVG and missing-character line once, with the documents it covers."""
import io
import subprocess

import pytest
from PIL import Image, ImageChops

from _vellumdex import PdfEngine
from pdf_words import engine_first_page_words, first_page_words, lines_of

DEJAVU = "/usr/share/fonts/truetype/dejavu"
LIBERATION = "/usr/share/fonts/truetype/liberation"
LOHIT = "/usr/share/fonts/truetype/lohit-devanagari"
CFF2 = __file__.rsplit("/python/", 1)[0] + "/data/pdf_fonts/cff2.otf"
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-size:12pt} p{margin:0 0 6pt}"
DPI = 100
JUSTIFIED = "width:300px;text-align:justify;text-justify:inter-character"
HINDI_WORDS = ("\u0939\u093f\u0928\u094d\u0926\u0940 \u0935\u093f\u0936\u094d\u0935 \u0915\u0940 "
               "\u092a\u094d\u0930\u092e\u0941\u0916 \u092d\u093e\u0937\u093e\u0913\u0902 \u092e\u0947\u0902 "
               "\u0938\u0947 \u090f\u0915 \u0939\u0948 \u092f\u0939 \u092d\u093e\u0930\u0924 \u0915\u0940 "
               "\u0930\u093e\u091c\u092d\u093e\u0937\u093e \u0939\u0948 \u092a\u094d\u0930\u093e\u091a\u0940\u0928 "
               "\u092d\u093e\u0930\u0924 \u092e\u0947\u0902 \u0938\u0902\u0938\u094d\u0915\u0943\u0924 "
               "\u0915\u093e \u092a\u094d\u0930\u092f\u094b\u0917 \u0939\u094b\u0924\u093e "
               "\u0925\u093e")  # हिन्दी विश्व की प्रमुख भाषाओं ...
WORDS = "The cat sat extraordinarilylongcompoundwords and then some more words follow here to fill several lines"


def poppler_page(pdf):
    png = subprocess.run(["pdftoppm", "-r", str(DPI), "-png", "-singlefile", "-f", "1", "-l", "1"], input=pdf,
                         capture_output=True, check=True).stdout
    return Image.open(io.BytesIO(png)).convert("L")


def own_page(engine, html, css):
    return Image.open(io.BytesIO(engine.render_image_pages(html, PAGE + css, DPI)[0])).convert("L")


def ink_box(image):
    return image.point(lambda v: 255 if v < 128 else 0).getbbox()


# (id, engine options, html, css, the words read back, what the drawing is held to):
# - "edges": each line but the last starts at the left edge (pdftotext's boxes) and its ink ends at the right one,
#   on poppler's pages and the PNG pages alike;
# - ("same as", options): the PDF's and the PNG pages' pixels are those of the same text rendered with these
#   options instead;
# - ("right edge", x): the line's last word ends at x points (pdftotext's box), its ink at the same place on the
#   PNG pages.
CASES = [
    ("justified-between-characters", {}, f"<p>{WORDS}</p>", f"p{{{JUSTIFIED};font-family:'DejaVu Sans'}}", WORDS,
     "edges"),
    ("justified-standard-font", {}, f"<p>{WORDS}</p>", f"p{{{JUSTIFIED};font-family:Helvetica}}", WORDS, "edges"),
    # Word spacing counts once per space: the line still ends at the right edge.
    ("justified-spaced", {}, f"<p>{WORDS}</p>",
     f"p{{{JUSTIFIED};letter-spacing:1px;word-spacing:4px;font-family:'DejaVu Sans'}}", WORDS, "edges"),
    # Devanagari is spread between its clusters, its conjuncts whole: as many gaps as its letter spacing has.
    ("justified-between-clusters", {"font_dirs": [LOHIT]}, f"<p>{HINDI_WORDS}</p>",
     f"p{{{JUSTIFIED};font-family:'Lohit Devanagari'}}", HINDI_WORDS, "edges"),
    # A soft hyphen draws nothing and gets no gap of its own.
    ("justified-soft-hyphens", {}, "<p>" + WORDS.replace("then", "th&shy;en") + "</p>",
     f"p{{{JUSTIFIED};font-family:'DejaVu Sans'}}", WORDS, "edges"),
    # Without shaping, the thin, en, em and narrow no-break spaces Liberation Sans lacks are its space at their own
    # widths, as the shaped text draws them; none is named on standard error.
    ("unshaped-fixed-width-spaces", {"font_dirs": [LIBERATION], "shape_text": False},
     "<p>10&thinsp;000 a&ensp;b&emsp;c&#x202F;d</p>", "p{font-family:'Liberation Sans';font-size:20pt}",
     "10\u2009000 a\u2002b\u2003c\u202fd", ("same as", {"font_dirs": [LIBERATION]})),
    # A standard font draws a character it lacks as its question mark, measured as wide as that: right-aligned
    # text ends at the right edge of the content (559.28 pt on A4 with 36 pt margins).
    ("standard-font-missing-right-aligned", {}, "<p>abc \u4e2d\u6587\u4e2d\u6587 x\u4e2dy</p>",
     "p{font-family:Helvetica;text-align:right;font-size:20pt}", "abc \u4e2d\u6587\u4e2d\u6587 x\u4e2dy",
     ("right edge", 559.28)),
    ("standard-font-missing-spaced", {}, "<p>a\u4e2db c\u4e2d\u4e2dd efg</p>",
     "p{font-family:Times;letter-spacing:.1em;text-align:right;font-size:20pt}", "a\u4e2db c\u4e2d\u4e2dd efg",
     ("right edge", 559.28)),
]


@pytest.mark.parametrize("options, html, css, words, held", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_text_stands_where_measured_and_reads_as_words(options, html, css, words, held, tmp_path, capfd):
    engine = PdfEngine(**(options or {"font_dirs": [DEJAVU]}))
    pdf = engine.render_pdf(html, PAGE + css)
    placed = first_page_words(pdf, tmp_path)
    assert [w[4] for w in placed] == words.split()
    assert engine_first_page_words(pdf, tmp_path) == words.split()
    ours, theirs = own_page(engine, html, css), poppler_page(pdf)
    if held == "edges":
        lines = lines_of(placed)
        assert len(lines) > 2
        for line in [line for line in lines[:-1] if len(line) > 1]:  # a word alone may be wider than the line
            # The ink of the line's last glyph ends at the right edge, its side bearing short of it.
            band = (0, round(line[0][1] * DPI / 72), ours.width, round(line[0][3] * DPI / 72))
            for image in (ours, theirs):
                right = ink_box(image.crop(band))[2]
                assert -3 <= right - (36 + 225) * DPI / 72 <= 1, (line, right)
            assert line[0][0] == pytest.approx(36, abs=0.01)
        assert all(abs(a - b) <= 1 for a, b in zip(ink_box(ours), ink_box(theirs))), (ink_box(ours), ink_box(theirs))
    elif held[0] == "same as":
        other = PdfEngine(**held[1])
        assert ImageChops.difference(theirs, poppler_page(other.render_pdf(html, PAGE + css))).getbbox() is None
        assert ImageChops.difference(ours, own_page(other, html, css)).getbbox() is None
    else:
        assert placed[-1][2] == pytest.approx(held[1], abs=0.01)
        right = held[1] * DPI / 72
        assert abs(ink_box(ours)[2] - right) <= 3 and abs(ink_box(theirs)[2] - right) <= 3
    err = capfd.readouterr().err
    assert ("[vellumdex][fonts]" in err) == ("\u4e2d" in words), err


def test_variable_font_with_cff2_outlines_is_not_registered(tmp_path, capfd):
    """Such a font would be embedded as a broken TrueType program: in a font_dirs folder it is named on standard
    error and its family falls back to the default font, the PDF sound; font_files naming it is refused."""
    folder = tmp_path / "fonts"
    folder.mkdir()
    (folder / "Var.otf").write_bytes(open(CFF2, "rb").read())
    engine = PdfEngine(font_dirs=[str(folder)])
    assert capfd.readouterr().err == (
        f'[vellumdex][fonts] font_dirs: "{folder}/Var.otf" is not registered: its outlines are CFF2 (a variable '
        "OpenType font), which no PDF font program can hold; give a static instance of it (a .ttf, or an .otf with "
        "CFF outlines)\n")
    pdf = engine.render_pdf("<p>AB BA</p>", "p{font-family:'Cff2 Test'}")
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    fonts = subprocess.run(["pdffonts", str(path)], capture_output=True, text=True, check=True)
    assert fonts.stderr == "" and fonts.stdout.splitlines()[2].split()[:2] == ["Helvetica", "Type"]
    assert first_page_words(pdf, tmp_path)[0][4] == "AB"
    with pytest.raises(Exception, match=r"font_files: font file .*Var\.otf is not registered: its outlines are CFF2"):
        PdfEngine(font_files=[str(folder / "Var.otf")])


MISSING = "<p>Doc \u4e2d</p><img src='/nonexistent/logo.png' alt='logo'>" \
          "<svg width='50' height='20'><text x='0' y='10'>t</text></svg>"


@pytest.mark.parametrize("road", ["sequential", "parallel", "to_file", "streamed", "replayed"])
def test_a_batch_says_each_line_once(road, tmp_path, capfd):
    """50 documents with the same missing character, missing image and SVG text: three lines, each naming the 50
    documents, on every batch road."""
    docs = [MISSING] * 50
    out = str(tmp_path / "batch.pdf")
    engine = PdfEngine(jit_mode="replay") if road == "replayed" else PdfEngine()
    {"sequential": lambda: engine.render_pdf_batch(docs, ""),
     "parallel": lambda: engine.render_pdf_batch_parallel(docs, ""),
     "to_file": lambda: engine.render_pdf_batch_to_file(docs, "", out),
     "streamed": lambda: engine.render_pdf_batch_to_file_parallel(docs, "", out),
     "replayed": lambda: engine.render_pdf_batch_to_file_parallel(docs, "", out)}[road]()
    lines = capfd.readouterr().err.splitlines()
    assert [line.split(":")[0] for line in lines] == [
        "[vellumdex][fonts] docs 0-49 (each of 50 documents)", "[vellumdex][assets] docs 0-49 (each of 50 documents)",
        "[vellumdex][svg] docs 0-49 (each of 50 documents)"], lines
    assert "Image left out" in lines[1] and "/nonexistent/logo.png" in lines[1]
    assert "svg:nth-child(3) holds text" in lines[2]
