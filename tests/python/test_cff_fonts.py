"""OpenType fonts with CFF outlines named in the CSS, CID-keyed (as every CJK font of that kind is) and name-keyed:
their text is drawn in them, in the text layer, on poppler's pages, on the engine's own PNG pages and on its reading
of the PDF back, and passes the validators. With unicode_support off, the characters a font has but that its
simple font cannot hold are named as limited to Windows Latin-1, not as missing from the font."""
import io
import re
import shutil
import subprocess
from pathlib import Path

import page
import pdfua
from fontTools.cffLib import CFFFontSet
from fontTools.misc.psCharStrings import T2WidthExtractor
import pikepdf
import pytest
from PIL import Image

from _vellumdex import PdfEngine, extract_pdf_page_texts

FONTS = Path(__file__).resolve().parents[1] / "data" / "pdf_fonts"
SRGB_ICC = str(Path(__file__).resolve().parents[1] / "data" / "pdf_structure" / "srgb.icc")
VALIDATOR_PROFILE = {"pdfa2b": "2b", "pdfua1": "ua1", "pdfa1b": "1b", "pdfa1a": "1a"}

# fixture, font-family, text, poppler's font type, the program's form
CASES = [
    pytest.param("cjk_cid.otf", "Noto Sans CJK JP", "日本語 abc", "CID Type 0C", "/CIDFontType0C", id="cid-keyed"),
    pytest.param("latin_modern.otf", "LM Subset Test", "ąčęė Ω abc", "CID Type 0C (OT)", "/OpenType",
                 id="name-keyed"),
    # Glyph ids of the whole font (its letters are glyphs 28 to 81).
    pytest.param("latin_modern_gids.otf", "LM Gids Test", "abc do", "CID Type 0C (OT)", "/OpenType",
                 id="name-keyed-whole-ids"),
]


def engine(tmp_path, fixture, profile, **options):
    fonts = tmp_path / "fonts"
    fonts.mkdir(exist_ok=True)
    shutil.copy(FONTS / fixture, fonts)
    if profile.startswith("pdfa"):
        options.setdefault("output_intent_icc", SRGB_ICC)
    if profile in ("pdfua1", "pdfa1a"):
        options.update(document_title="CFF", document_lang="ja")
    return PdfEngine(font_dirs=[str(fonts)], pdf_profile=profile, **options)


def written(tmp_path, pdf):
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    assert subprocess.run(["qpdf", "--check", str(path)], capture_output=True).returncode == 0
    return path


def refusals(path, profile):
    found = [(f.rule_id, f.message) for f in page.validate_pdf(str(path), profile=VALIDATOR_PROFILE[profile]).failures]
    if profile == "pdfua1":
        found += [(f.rule_id, f.message) for f in pdfua.validate(str(path)).findings
                  if f.severity == pdfua.Severity.ERROR]
    return found


def pdffonts(path):
    """(name, type, embedded, unicode) of each font poppler lists."""
    lines = subprocess.run(["pdffonts", str(path)], capture_output=True, text=True, check=True).stdout.splitlines()
    # The type column may hold blanks ("CID Type 0C (OT)"): the columns are cut where the dashes of the head are.
    widths = [len(d) for d in lines[1].split(" ")]
    rows = []
    for line in lines[2:]:
        cells, at = [], 0
        for w in widths:
            cells.append(line[at:at + w].strip())
            at += w + 1
        rows.append((cells[0], cells[1], cells[3], cells[5]))
    return rows


def ink(image):
    """The box of dark pixels and how many there are."""
    dark = image.convert("L").point(lambda v: 255 if v < 128 else 0)
    return dark.getbbox(), dark.histogram()[255]


def poppler_page(path, tmp_path):
    subprocess.run(["pdftoppm", "-r", "72", "-png", "-f", "1", "-l", "1", str(path), str(tmp_path / "pp")], check=True)
    return Image.open(next(tmp_path.glob("pp-*1.png")))


def assert_same_ink(ours, theirs, what):
    (box, count), (their_box, their_count) = ink(ours), ink(theirs)
    assert box is not None and their_box is not None, what
    assert all(abs(a - b) <= 1 for a, b in zip(box, their_box)), (what, box, their_box)
    assert abs(count - their_count) <= 0.15 * their_count, (what, count, their_count)


def cff_top_dict(program):
    """The Top DICT of a bare CFF program, read by fontTools."""
    fonts = CFFFontSet()
    fonts.decompile(io.BytesIO(program), None)
    return fonts.topDictIndex[0]


@pytest.mark.parametrize("profile", ["none", "pdfa2b", "pdfua1", "pdfa1b", "pdfa1a"])
@pytest.mark.parametrize("fixture, family, text, font_type, program", CASES)
def test_cff_font_draws_its_text(tmp_path, capfd, profile, fixture, family, text, font_type, program):
    e = engine(tmp_path, fixture, profile)
    html, css = f"<p>{text}</p>", f"p {{ font-family: '{family}'; font-size: 24pt }}"
    path = written(tmp_path, e.render_pdf(html, css))
    assert capfd.readouterr().err == ""
    assert subprocess.run(["pdftotext", str(path), "-"], capture_output=True, text=True).stdout.split() == text.split()
    # PDF/A-1 predates OpenType programs: there the bare CFF program is embedded.
    if profile.startswith("pdfa1"):
        font_type, program = "CID Type 0C", "/CIDFontType0C"
    fonts = pdffonts(path)
    assert len(fonts) == 1 and fonts[0][1:] == (font_type, "yes", "yes"), fonts
    with pikepdf.open(path) as doc:
        (font,) = doc.pages[0].Resources.Font.values()
        descendant = font.DescendantFonts[0]
        assert descendant.Subtype == "/CIDFontType0" and "/CIDToGIDMap" not in descendant
        assert descendant.FontDescriptor.FontFile3.Subtype == program
        if program == "/CIDFontType0C":
            # CID-keyed, a name-keyed program rewritten so: each glyph's CID is its id.
            top = cff_top_dict(descendant.FontDescriptor.FontFile3.read_bytes())
            assert top.ROS == ("Adobe", "Identity", 0)
            if fixture != "cjk_cid.otf":
                assert top.charset == [".notdef"] + [f"cid{g:05d}" for g in range(1, len(top.charset))]
    if profile in VALIDATOR_PROFILE:
        assert refusals(path, profile) == []
    ours = Image.open(io.BytesIO(e.render_image_pages(html, css, 72)[0]))
    assert_same_ink(ours, poppler_page(path, tmp_path), "poppler")
    # The engine's own reading of the file finds the text and draws the embedded program, without the registered
    # font.
    assert extract_pdf_page_texts(str(path))["pages"][0]["text"].split() == text.split()
    read_back = Image.open(io.BytesIO(PdfEngine().render_finalized_pdf_image_pages(str(path), 72)[0]))
    assert_same_ink(ours, read_back, "read back")


def test_simple_font_names_its_latin1_limit(tmp_path, capfd):
    """unicode_support=False keeps a name-keyed font simple: what it has beyond Windows Latin-1 is drawn as '?' and
    said to be limited by the option; a character it lacks is still missing from it. A CID-keyed font has no simple
    form and draws everything, as does any CFF font under PDF/A-1."""
    css = "p { font-family: 'LM Subset Test' }"
    path = written(tmp_path, engine(tmp_path, "latin_modern.otf", "pdfa2b", unicode_support=False)
                   .render_pdf("<p>ąčęė Ω abc Ж</p>", css))
    err = capfd.readouterr().err.splitlines()
    assert len(err) == 2, err
    limited = next(line for line in err if "Latin-1" in line)
    assert limited.startswith("[vellumdex][fonts] doc 0: 5 characters (5 distinct: ą U+0105, č U+010D, ė U+0117,")
    assert "with unicode_support=False font-family 'LM Subset Test' is written as a simple font, limited to " \
           "Windows Latin-1, though it has them" in limited
    missing = next(line for line in err if line is not limited)
    assert "(1 distinct: Ж U+0416) is missing from font-family 'LM Subset Test'" in missing
    assert pdffonts(path)[0][1] == "Type 1C (OT)"

    cjk = written(tmp_path, engine(tmp_path, "cjk_cid.otf", "pdfa2b", unicode_support=False)
                  .render_pdf("<p>日本語 abc</p>", "p { font-family: 'Noto Sans CJK JP' }"))
    assert capfd.readouterr().err == ""
    assert pdffonts(cjk)[0][1] == "CID Type 0C"
    assert subprocess.run(["pdftotext", str(cjk), "-"], capture_output=True, text=True).stdout.split() == \
        ["日本語", "abc"]

    # PDF/A-1 holds no OpenType program, so there a name-keyed font has no simple form either: it stays a Unicode
    # font (its program written CID-keyed) and draws everything it has.
    pdfa1 = written(tmp_path, engine(tmp_path, "latin_modern.otf", "pdfa1b", unicode_support=False)
                    .render_pdf("<p>ąčęė Ω abc</p>", css))
    assert capfd.readouterr().err == ""
    assert pdffonts(pdfa1)[0][1] == "CID Type 0C"
    assert subprocess.run(["pdftotext", str(pdfa1), "-"], capture_output=True, text=True).stdout.split() == \
        ["ąčęė", "Ω", "abc"]
    assert refusals(pdfa1, "pdfa1b") == []


# text, the same glyphs as their own characters: a CFF font has no spare codes, so a glyph that several characters
# share stands for one of them, and each other one is drawn with it inside a span that gives the character.
SHARED_GLYPHS = [
    # U+30FB is the glyph's own text, not the hyphenation point U+2027 beside it in the character map.
    pytest.param("ア・イ‧ア", "ア・イ・ア", id="katakana-middle-dot"),
    pytest.param("⽇本と日本", "日本と日本", id="kangxi-radical"),
    pytest.param("a\u00a0b c", "a b c", id="no-break-space"),
]


@pytest.mark.parametrize("profile", ["none", "pdfa2b", "pdfua1"])
@pytest.mark.parametrize("text, twin", SHARED_GLYPHS)
def test_shared_glyph_reads_back_as_written(tmp_path, profile, text, twin):
    e = engine(tmp_path, "cjk_cid.otf", profile)
    css = "p { font-family: 'Noto Sans CJK JP'; font-size: 24pt }"
    path = written(tmp_path, e.render_pdf(f"<p>{text}</p>", css))
    assert extract_pdf_page_texts(str(path))["pages"][0]["text"].strip() == text
    # poppler reads a no-break space as a space, as it does in TrueType fonts.
    raw = subprocess.run(["pdftotext", "-raw", str(path), "-"], capture_output=True, text=True).stdout
    assert raw.strip() == text.replace("\u00a0", " ")
    if profile in VALIDATOR_PROFILE:
        assert refusals(path, profile) == []
    # The spans change nothing drawn: the page is the one of the glyphs' own characters.
    twin_path = tmp_path / "twin.pdf"
    twin_path.write_bytes(e.render_pdf(f"<p>{twin}</p>", css))
    for d in ("drawn", "twin"):
        (tmp_path / d).mkdir()
    assert poppler_page(path, tmp_path / "drawn").tobytes() == poppler_page(twin_path, tmp_path / "twin").tobytes()


# Subsets made by fontTools' subsetter with its default options (tests/data/pdf_fonts/subset_fonts.py): their
# charsets hold ranges from CID 65000 on (the alternates of kana, punctuation and full-width forms), which CID-keyed
# programs may hold. fixture, text drawn
FONTTOOLS_CJK_SUBSETS = [
    pytest.param("noto_cjk_kana_subset.otf", "mk1 「あア」、。 mk2", id="kana-format-1"),
    pytest.param("noto_cjk_fullwidth_subset.otf", "ｍｋ１ （ＡＢＣ） ｍｋ２", id="full-width-format-1"),
    pytest.param("noto_cjk_format2_subset.otf", "mk1 「あア」、。 mk2", id="kana-format-2"),
]


def program_width(program, cid):
    """The advance of the CID's glyph in a bare CID-keyed CFF program, as fontTools reads it (through FDSelect to the
    glyph's own Private DICT, and through subroutines to the first stack-clearing operator)."""
    top = cff_top_dict(program)
    char_string, fd = top.CharStrings.getItemAndSelector(".notdef" if cid == 0 else f"cid{cid:05d}")
    private = top.FDArray[fd].Private
    extractor = T2WidthExtractor(getattr(private, "Subrs", []), top.GlobalSubrs, private.nominalWidthX,
                                 private.defaultWidthX)
    extractor.execute(char_string)
    return extractor.width


WIDTH_FINDING = re.compile(r"rendered CID (\d+) width (-?[\d.]+) in its embedded CIDFontType0C program but "
                           r"(-?[\d.]+) in /W or /DW")


def refusals_fonttools_upholds(path, profile):
    """The validator's findings less the glyph widths it misreads: page-validation 0.11 takes a glyph's Private
    DICT from a neighbouring range of an FDSelect of format 3, and misses a width given before a subroutine call
    (the form fontTools' subsetter writes by default). A width finding stands when fontTools reads the program's
    width otherwise than the font's /W gives it."""
    with pikepdf.open(path) as doc:
        (font,) = doc.pages[0].Resources.Font.values()
        program = font.DescendantFonts[0].FontDescriptor.FontFile3.read_bytes()
    kept = []
    for rule, message in refusals(path, profile):
        width = WIDTH_FINDING.search(message)
        if width and program_width(program, int(width[1])) == float(width[3]):
            continue
        kept.append((rule, message))
    return kept


@pytest.mark.parametrize("road", ["font_files", "font_dirs"])
@pytest.mark.parametrize("fixture, text", FONTTOOLS_CJK_SUBSETS)
def test_cjk_subset_made_by_fonttools_registers_and_draws(tmp_path, capfd, road, fixture, text):
    fonts = tmp_path / "fonts"
    fonts.mkdir()
    shutil.copy(FONTS / fixture, fonts)
    options = dict(pdf_profile="pdfa2b", output_intent_icc=SRGB_ICC)
    if road == "font_files":
        e = PdfEngine(font_files=[str(fonts / fixture)], **options)
    else:
        e = PdfEngine(font_dirs=[str(fonts)], **options)
    html, css = f"<p>{text}</p>", "p { font-family: 'Noto Sans CJK JP'; font-size: 24pt }"
    path = written(tmp_path, e.render_pdf(html, css))
    assert capfd.readouterr().err == ""
    assert subprocess.run(["pdftotext", str(path), "-"], capture_output=True, text=True).stdout.split() == text.split()
    assert pdffonts(path)[0][1:] == ("CID Type 0C", "yes", "yes")
    assert refusals_fonttools_upholds(path, "pdfa2b") == []
    ours = Image.open(io.BytesIO(e.render_image_pages(html, css, 72)[0]))
    assert_same_ink(ours, poppler_page(path, tmp_path), "poppler")
