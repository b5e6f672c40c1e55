"""Letter spacing on text that shaping joins: a letter with its marks, Devanagari conjuncts, Arabic words and
pointed Hebrew are shaped as a whole and spaced between their clusters, never inside a word of a joining script.
A hair of spacing then draws the ink of no spacing, in the PDF and on the PNG pages, and reads as the same words;
spaced headings in Hindi and Arabic stand where Chromium prints them; Latin stays set character by character."""
import io
import subprocess
import unicodedata

import pytest
from PIL import Image, ImageChops, ImageFilter

from _vellumdex import PdfEngine
from pdf_words import engine_first_page_words, first_page_words, lines_of

DEJAVU = "/usr/share/fonts/truetype/dejavu"
LOHIT = "/usr/share/fonts/truetype/lohit-devanagari"
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-size:24pt} p{margin:0 0 6pt} td{padding:0}"
DPI = 100

VIETNAMESE = "Vie\u0323\u0302t Nam"
HINDI = "\u0915\u094d\u0937\u0924\u094d\u0930\u093f\u092f \u0939\u093f\u0928\u094d\u0926\u0940"  # क्षत्रिय हिन्दी
ARABIC = "\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645"  # مرحبا بالعالم
HEBREW = "\u05e9\u05c1\u05b8\u05dc\u05d5\u05b9\u05dd \u05e2\u05d5\u05b9\u05dc\u05b8\u05dd"  # שָׁלוֹם עוֹלָם
DEVANAGARI = "font-family:'Lohit Devanagari'"
RTL = "font-family:'DejaVu Sans';direction:rtl"

# (id, html, the text's style, its words): each drawn with `letter-spacing: 0.01px` and without.
HAIR_CASES = [
    ("decomposed-vietnamese", f"<p>{VIETNAMESE}</p>", "font-family:'DejaVu Sans'", VIETNAMESE),
    ("devanagari-conjuncts", f"<p>{HINDI}</p>", DEVANAGARI, HINDI),
    ("arabic-joins", f"<p>{ARABIC}</p>", RTL, ARABIC),
    ("pointed-hebrew", f"<p>{HEBREW}</p>", RTL, HEBREW),
    ("devanagari-in-a-cell", f"<table><tr><td>{HINDI}</td></tr></table>", DEVANAGARI, HINDI),
    ("arabic-in-a-cell", f"<table><tr><td>{ARABIC}</td></tr></table>", RTL, ARABIC),
]


def engine():
    return PdfEngine(font_dirs=[DEJAVU, LOHIT])


def ink(image):
    return image.convert("L").point(lambda v: 255 if v < 128 else 0)


def ink_apart(a, b):
    """Pixels of ink in one image more than a pixel away from all ink of the other: glyph places rounded to the
    pixel grid apart, drawings that differ."""
    a, b = ink(a), ink(b)
    near_a, near_b = a.filter(ImageFilter.MaxFilter(3)), b.filter(ImageFilter.MaxFilter(3))
    apart = ImageChops.lighter(ImageChops.subtract(a, near_b), ImageChops.subtract(b, near_a))
    return apart.histogram()[255], a.histogram()[255]


def as_drawn(word):
    """A word as text readers give it back, in the order its glyphs are drawn: from its end when it holds a
    right-to-left letter."""
    return word[::-1] if any(unicodedata.bidirectional(c) in ("R", "AL") for c in word) else word


def poppler_page(pdf):
    png = subprocess.run(["pdftoppm", "-r", str(DPI), "-png", "-singlefile", "-f", "1", "-l", "1", "-"], input=pdf,
                         capture_output=True, check=True).stdout
    return Image.open(io.BytesIO(png))


@pytest.mark.parametrize("html, style, text", [c[1:] for c in HAIR_CASES], ids=[c[0] for c in HAIR_CASES])
def test_a_hair_of_spacing_draws_and_reads_as_none(html, style, text, tmp_path):
    e = engine()
    plain, spaced = PAGE + f"p,td{{{style}}}", PAGE + f"p,td{{{style};letter-spacing:0.01px}}"
    pdf, spaced_pdf = e.render_pdf(html, plain), e.render_pdf(html, spaced)
    for a, b in [(poppler_page(pdf), poppler_page(spaced_pdf)),
                 (Image.open(io.BytesIO(e.render_image_pages(html, plain, DPI)[0])),
                  Image.open(io.BytesIO(e.render_image_pages(html, spaced, DPI)[0])))]:
        apart, total = ink_apart(a, b)
        assert total > 500 and apart == 0, (apart, total)
    # The line where it stood, 0.0075 pt on per gap (eight at most here).
    def extent(words):
        return min(w[0] for w in words), min(w[1] for w in words), max(w[2] for w in words), max(w[3] for w in words)

    line, spaced_line = extent(first_page_words(pdf, tmp_path)), extent(first_page_words(spaced_pdf, tmp_path))
    assert all(abs(p - q) <= 0.07 for p, q in zip(line, spaced_line)), (line, spaced_line)
    # Spaced a fifth of an em too, pdftotext's boxes hold the text's words (right to left, as drawn: the last word
    # first, each from its end, as they stand unspaced), and the engine's reader reads them as written.
    read = [as_drawn(w) for w in text.split()]
    if "rtl" in style:
        read.reverse()
    wide_pdf = e.render_pdf(html, PAGE + f"p,td{{{style};letter-spacing:.2em}}")
    for drawn in (spaced_pdf, wide_pdf):
        assert [w[4] for w in first_page_words(drawn, tmp_path)] == read
        assert engine_first_page_words(drawn, tmp_path) == text.split()


# Headings with letter spacing in a Hindi and an Arabic page: (id, html, style, per line the words as pdftotext
# reads them and where Chromium prints them, xMin and xMax in points). Chromium's own text layer splits spaced
# Devanagari words where their clusters part: its pieces are taken together here. The engine's right edge stands
# 0.22 pt left of Chromium's on every right-to-left line, spaced or not.
HEADING = "font-size:20px;margin:0 0 12px"
CHROMIUM_CASES = [
    ("hindi-heading", "<h3>\u0915\u094d\u0937\u0924\u094d\u0930\u093f\u092f \u0939\u093f\u0928\u094d\u0926\u0940 "
     "\u092d\u093e\u0937\u093e \u0915\u093e \u0907\u0924\u093f\u0939\u093e\u0938</h3>",
     f"h3{{{HEADING};{DEVANAGARI};font-weight:normal;letter-spacing:.1em}}",
     [[36.00, 69.15, 76.78, 108.98, 116.61, 143.37, 151.00, 165.86, 173.49, 220.17]], 0.1),
    ("hindi-heading-2px", "<h3>\u0938\u0902\u0938\u094d\u0915\u0943\u0924 \u0914\u0930 "
     "\u092a\u094d\u0930\u093e\u0915\u0943\u0924</h3>",
     f"h3{{{HEADING};{DEVANAGARI};font-weight:normal;letter-spacing:2px}}",
     [[36.00, 78.42, 86.05, 109.20, 116.83, 152.04]], 0.1),
    ("arabic-heading", "<h3>\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 "
     "\u0627\u0644\u0639\u0631\u0628\u064a</h3>",
     f"h3{{{HEADING};{RTL};font-weight:normal;letter-spacing:.1em}}",
     [[431.67, 472.60, 478.87, 518.54, 524.81, 559.49]], 0.3),
    # Arabic-Indic digits join nothing but go with their script: no spacing between them either.
    ("arabic-heading-digits", "<h3>\u062a\u0627\u0631\u064a\u062e \u0627\u0644\u0644\u063a\u0629 "
     "\u0661\u0662\u0663</h3>", f"h3{{{HEADING};{RTL};font-weight:normal;letter-spacing:2px}}",
     [[463.96, 488.13, 494.40, 523.38, 529.65, 559.50]], 0.3),
    # Lines of spaced Arabic break where Chromium breaks them: no spacing is counted after a word's last letter.
    ("arabic-paragraph", "<p>\u0627\u0644\u0644\u063a\u0629 \u0627\u0644\u0639\u0631\u0628\u064a\u0629 \u0647\u064a "
     "\u0623\u0643\u062b\u0631 \u0627\u0644\u0644\u063a\u0627\u062a \u0627\u0644\u0633\u0627\u0645\u064a\u0629 "
     "\u062a\u062d\u062f\u062b\u0627 \u0648\u0625\u062d\u062f\u0649 \u0623\u0643\u062b\u0631 "
     "\u0627\u0644\u0644\u063a\u0627\u062a \u0627\u0646\u062a\u0634\u0627\u0631\u0627 \u0641\u064a "
     "\u0627\u0644\u0639\u0627\u0644\u0645 \u064a\u062a\u062d\u062f\u062b\u0647\u0627</p>",
     f"p{{{RTL};font-size:16px;width:300px;letter-spacing:.1em}}",
     [[45.39, 69.77, 74.78, 112.62, 117.63, 149.34, 154.35, 173.64, 178.65, 194.98, 200.00, 232.79, 237.81, 260.99],
      [36.54, 70.07, 75.09, 103.16, 108.18, 123.92, 128.93, 162.72, 167.73, 199.44, 204.45, 223.74, 228.75, 260.99]],
     0.3),
]


@pytest.mark.parametrize("html, css, lines, tolerance", [c[1:] for c in CHROMIUM_CASES],
                         ids=[c[0] for c in CHROMIUM_CASES])
def test_spaced_headings_stand_where_chromium_prints_them(html, css, lines, tolerance, tmp_path):
    pdf = engine().render_pdf(html, PAGE + css)
    placed = lines_of(first_page_words(pdf, tmp_path))
    assert len(placed) == len(lines)
    for line, expected in zip(placed, lines):
        edges = [x for w in line for x in (w[0], w[2])]
        assert len(edges) == len(expected) and all(abs(a - b) <= tolerance for a, b in zip(edges, expected)), \
            (edges, expected)
    # Each line reads as its words (right to left, as drawn: the last word first, each from its end).
    words = html.split(">", 1)[1].rsplit("<", 1)[0].split()
    for line in placed:
        line_words, words = words[:len(line)], words[len(line):]
        read = [as_drawn(w) for w in (line_words if "rtl" not in css else reversed(line_words))]
        assert [w[4] for w in line] == read


def test_latin_spaced_text_stays_set_character_by_character(tmp_path):
    """Latin with signs past Latin-1 (dashes, quotes, the euro) is measured and drawn character by character as
    before, kerning aside: the letters stand where they stood (numbers held from the earlier output)."""
    html = "<p>AVATAR \u2014 \u201coffice\u201d \u20ac5</p>"
    pdf = engine().render_pdf(html, PAGE + "p{font-family:'DejaVu Sans';font-size:24px;letter-spacing:2px}")
    words = [(w[4], round(w[0], 2), round(w[2], 2)) for w in first_page_words(pdf, tmp_path)]
    assert words == [("AVATAR", 36.0, 116.26), ("\u2014", 124.98, 142.98), ("\u201coffice\u201d", 151.7, 230.51),
                     ("\u20ac5", 239.24, 263.63)]
