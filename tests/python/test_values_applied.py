"""Values the engine reads, applied as CSS defines them, and text that extracts as it was written.

Each row renders a small document and reads one thing back: where a colour lies on the page image (96 dpi, so one
pixel is one CSS pixel), which fonts the PDF uses, or the text a reader extracts. The expected values are worked
out by hand from CSS (and agree with a browser)."""
import base64
import io
import subprocess

import pikepdf
import pytest
from PIL import Image

import _vellumdex as vd

FONT_DIRS = ["/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation"]
PAGE = "@page { size: 400px 300px; margin: 0 } body { margin: 0; font-family: 'DejaVu Sans' } "
RED, GREEN = "red", "green"


def colour_of(pixel):
    r, g, b = pixel[:3]
    if r > 200 and g < 60 and b < 60:
        return RED
    if g > 100 and r < 60 and b < 60:
        return GREEN
    return None


def box_of(image, colour):
    """(left, top, right, bottom) of the pixels of the colour, inclusive; None when there are none."""
    xs, ys = [], []
    width, height = image.size
    pixels = image.load()
    for y in range(height):
        for x in range(width):
            if colour_of(pixels[x, y]) == colour:
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def run_of(image, colour, y):
    """(first, last) x of the colour in row y."""
    xs = [x for x in range(image.size[0]) if colour_of(image.getpixel((x, y))) == colour]
    return (xs[0], xs[-1]) if xs else None


def svg_img(attributes, encode_base64=False):
    svg = f"<svg xmlns='http://www.w3.org/2000/svg' {attributes}><rect width='1000' height='1000' fill='green'/></svg>"
    if encode_base64:
        return f'<img src="data:image/svg+xml;base64,{base64.b64encode(svg.encode()).decode()}">'
    return '<img src="data:image/svg+xml,' + svg.replace("<", "%3C").replace(">", "%3E") + '">'


# (html, css, what to read, expected)
ROWS = {
    # A font-relative border width: 1em of 20px, 1.5rem of a 10px root, calc() of both kinds.
    "border 1em": ('<div style="font-size:20px;border-left:1em solid red;height:10px"></div>', "",
                   ("run", RED, 5), (0, 19)),
    "border 1.5rem": ('<div style="font-size:20px;border-left:1.5rem solid red;height:10px"></div>',
                      "html { font-size: 10px }", ("run", RED, 5), (0, 14)),
    "border calc(1em + 2px)": ('<div style="font-size:20px;border-left: calc(1em + 2px) solid red;height:10px">'
                               '</div>', "", ("run", RED, 5), (0, 21)),
    # The child inherits the parent's 4em of 10px (40px), not 4em of its own 40px font.
    "margin inherit": ('<div style="font-size:10px;margin-left:4em"><div style="font-size:40px;margin-left:inherit;'
                       'height:10px;background:red"></div></div>', "", ("run", RED, 5), (40 + 40, 399)),
    "padding inherit through calc()": (
        '<div style="font-size:10px;padding-left:calc(2em + 5px)"><div style="font-size:30px;padding-left:inherit">'
        '<div style="height:10px;background:red"></div></div></div>', "", ("run", RED, 5), (25 + 25, 399)),
    # Stops placed by lengths along the 400px line: a hard edge at 100px, and at 5em of a 10px font.
    "gradient stops in px": ('<div style="height:20px;background:linear-gradient(to right, red 0, red 100px, '
                             'green 100px, green 200px)"></div>', "", ("run", GREEN, 10), (100, 399)),
    "gradient stops in px, red side": ('<div style="height:20px;background:linear-gradient(to right, red 0, '
                                       'red 100px, green 100px, green 200px)"></div>', "", ("run", RED, 10), (0, 99)),
    "gradient stops in em": ('<div style="font-size:10px;height:20px;background:linear-gradient(90deg, red 5em, '
                             'green 5em)"></div>', "", ("run", GREEN, 10), (50, 399)),
    # SVG images in data URIs, drawn at the size their root gives, or 300 x 150 by default.
    "svg data URI, percent-encoded": (svg_img("width='120' height='30'"), "", ("box", GREEN), (0, 0, 119, 29)),
    "svg data URI, base64": (svg_img("width='120' height='30'", True), "", ("box", GREEN), (0, 0, 119, 29)),
    "svg data URI, 2in wide by its view box": (svg_img("width='2in' viewBox='0 0 100 50'"), "", ("box", GREEN),
                                               (0, 0, 191, 95)),
    "svg data URI without a size": (svg_img(""), "", ("box", GREEN), (0, 0, 299, 149)),
    # Invalid declarations are dropped: the sheet's 10px spacing and monospace family stay.
    "border-spacing: 20%": ('<table style="border-spacing:20%"><tr><td style="background:red;padding:0;'
                            'height:20px"></td></tr></table>', "table { border-spacing: 10px; width: 100% }",
                            ("run", RED, 15), (10, 389)),
    "font-family: test!foo": ('<p style="font-family: test!foo, DejaVu Serif">words</p>',
                              "p { font-family: 'DejaVu Sans Mono' }", ("fonts",), {"DejaVuSansMono"}),
    # Zero-width and other invisible characters keep their own codes: every later space is still a space.
    "zero-width space": ("<p>one\u200btwo three four</p><p>five six seven</p>", "", ("text",),
                         "one\u200btwo three four\nfive six seven"),
    # A byte order mark is no text a reader takes: it extracts as the word joiner, as invisible.
    "byte order mark and word joiner": ("<p>one\ufefftwo three\u2060four five</p><p>six seven</p>", "", ("text",),
                                        "one\u2060two three\u2060four five\nsix seven"),
    # Liberation Sans draws U+00B7 and U+2219 with one glyph: each extracts as itself.
    "one glyph for two characters": ("<p>one\u2219two three\u00b7four five\u2219six</p>",
                                     "body { font-family: 'Liberation Sans' }", ("text",),
                                     "one\u2219two three\u00b7four five\u2219six"),
}


@pytest.fixture(scope="module")
def engine():
    return vd.PdfEngine(font_dirs=FONT_DIRS)


@pytest.mark.parametrize("name", list(ROWS))
def test_value_rows(engine, name, tmp_path):
    html, css, read, expected = ROWS[name]
    css = PAGE + css
    if read[0] in ("run", "box"):
        image = Image.open(io.BytesIO(engine.render_image_pages(html, css, 96)[0])).convert("RGB")
        got = run_of(image, read[1], read[2]) if read[0] == "run" else box_of(image, read[1])
        assert got == expected
        return
    path = tmp_path / "doc.pdf"
    engine.render_pdf_to_file(html, css, str(path))
    if read[0] == "fonts":
        with pikepdf.open(path) as pdf:
            fonts = {str(f.BaseFont)[1:] for f in pdf.pages[0].Resources.Font.values()}
        assert fonts == expected
        return
    assert subprocess.run(["qpdf", "--check", str(path)], capture_output=True).returncode == 0
    own = vd.extract_pdf_page_texts(pdf_path=str(path))["pages"][0]["text"]
    assert own == expected
    pdftotext = subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True, text=True).stdout
    assert pdftotext.split() == expected.split()


def test_text_without_shared_glyphs_keeps_the_identity_map(engine):
    pdf = engine.render_pdf("<p>one two three</p>", PAGE)
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        font = next(iter(doc.pages[0].Resources.Font.values()))
        assert font.DescendantFonts[0].CIDToGIDMap == pikepdf.Name.Identity


def test_batches_give_each_use_its_code_at_any_thread_count(engine, tmp_path):
    """Documents with and without invisible characters, merged in parallel: the sequential bytes, and every
    document's text as written."""
    docs = [f"<p>Document {i} one{chr(0x200b) if i % 3 == 1 else ''}two three</p>" +
            "".join(f"<p>Line {j} of {i}</p>" for j in range(i * 5)) for i in range(12)]
    css = PAGE.replace("size: 400px 300px", "size: 400px 600px")
    sequential = engine.render_pdf_batch(docs, css)
    assert engine.render_pdf_batch_parallel(docs, css) == sequential
    path = tmp_path / "batch.pdf"
    path.write_bytes(sequential)
    text = " ".join(p["text"] for p in vd.extract_pdf_page_texts(pdf_path=str(path))["pages"])
    for i in range(12):
        assert f"Document {i} one{chr(0x200b) if i % 3 == 1 else ''}two three" in text
