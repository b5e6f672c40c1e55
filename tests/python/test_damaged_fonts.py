"""Font files whose program a PDF viewer cannot read whole (a CID-keyed CFF program whose charset gives no CIDs, a
CFF table that cannot be read, a file cut short or empty, TrueType glyph locations past the outlines, a character
map the text shaper reads otherwise) would be embedded as programs that draw nothing or read as nothing. Named on
their own (font_files, a bundle's font asset) they are refused with the file and what cannot be read; in a
font_dirs folder they are skipped with one line saying so, and their family's text falls back to the default font,
whose words every reader finds. Each rule is held to the sound fonts too: subsets made by fontTools' subsetter
with its default options, as users make them, the hand-cut fixtures and the system's fonts register and read back
in poppler and FreeType."""
import io
import shutil
import subprocess
from pathlib import Path

import pytest
from fontTools.ttLib import TTFont
from PIL import Image, ImageFont

from _vellumdex import AssetBundle, PdfEngine, extract_pdf_page_texts
from damaged_fonts import (FONTS, cff_damage, cid_charset, closing_segment_without_glyph, fuzz_made, table_damage,
                           truetype_damage)

CFF = "its CFF table cannot be read: "
CJK, LM, TT, DJ = "Noto Sans CJK JP", "LM Subset Test", "WinAnsi Test", "DejaVu Sans"

# damaged bytes, file name, family, what the refusal says
DAMAGED = [
    pytest.param(lambda: cid_charset("format 7"), "Broken.otf", CJK,
                 CFF + "the charset is of format 7 (0, 1 and 2 are defined)", id="charset-format-7"),
    pytest.param(lambda: cid_charset("range 65534"), "Broken.otf", CJK,
                 CFF + "a charset range runs past CID 65535", id="charset-range-past-65535"),
    pytest.param(lambda: cid_charset("range 65534", "noto_cjk_kana_subset.otf"), "Broken.otf", CJK,
                 CFF + "a charset range runs past CID 65535", id="fonttools-subset-charset-range-past-65535"),
    pytest.param(lambda: cff_damage("FDSelect past the glyphs", "noto_cjk_kana_subset.otf"), "Broken.otf", CJK,
                 CFF + "the FDSelect's ranges run backwards or past the 143 glyphs", id="fdselect-past-the-glyphs"),
    pytest.param(lambda: cff_damage("CharStrings two operands", "latin_modern.otf"), "Broken.otf", LM,
                 CFF + "the Top DICT gives its CharStrings entry 2 operands (1 is defined)",
                 id="charstrings-two-operands"),
    pytest.param(lambda: cff_damage("CharStrings count 65535"), "Broken.otf", CJK,
                 CFF + "the CharStrings INDEX claims 65535 entries, past the end of the table",
                 id="charstrings-count-cid"),
    pytest.param(lambda: cff_damage("CharStrings count 65535", "latin_modern.otf"), "Broken.otf", LM,
                 CFF + "the CharStrings INDEX claims 65535 entries, past the end of the table",
                 id="charstrings-count-name-keyed"),
    pytest.param(lambda: cff_damage("offset size 5"), "Broken.otf", CJK,
                 CFF + "the CharStrings INDEX has offsets of 5 bytes (1 to 4 are allowed)", id="offset-size-5"),
    pytest.param(lambda: cff_damage("major version 2", "latin_modern.otf"), "Broken.otf", LM,
                 CFF + "it is of CFF version 2 (only version 1 is read)", id="major-version-2"),
    pytest.param(lambda: cff_damage("Name INDEX count 65535"), "Broken.otf", CJK,
                 CFF + "the Name INDEX claims 65535 entries, past the end of the table", id="name-index-count"),
    pytest.param(lambda: cff_damage("cut", "latin_modern.otf"), "Broken.otf", LM,
                 "the file is cut short: its CFF table runs past the end of the file", id="cut-in-cff"),
    pytest.param(lambda: truetype_damage("cut"), "Broken.ttf", TT,
                 "the file is cut short: its glyf table runs past the end of the file", id="truetype-cut"),
    pytest.param(lambda: truetype_damage("loca past glyf"), "Broken.ttf", TT,
                 "its loca table places glyph 1 past the end of its glyf table", id="truetype-loca"),
    # No face to read at all: a bundle refuses it as it is added.
    pytest.param(lambda: truetype_damage("cut in head"), "Broken.ttf", TT,
                 "the file is cut short: its head table runs past the end of the file", id="truetype-cut-in-head"),
    pytest.param(lambda: truetype_damage("cut in directory"), "Broken.ttf", TT,
                 "the file is cut short: its table directory runs past the end of the file",
                 id="truetype-cut-in-directory"),
    pytest.param(lambda: b"", "empty.ttf", "Empty", "the file is empty (0 bytes)", id="empty"),
    # Fonts the font fuzz target made from its CJK seed that the engine took and poppler drew as nothing.
    pytest.param(lambda: fuzz_made("cmap records"), "Broken.otf", CJK,
                 "its cmap table claims 130 encoding records, past the end of the table", id="fuzz-cmap-records"),
    pytest.param(lambda: fuzz_made("cmap version"), "Broken.otf", CJK,
                 "its cmap table is of version 141 (0 is defined)", id="fuzz-cmap-version"),
    pytest.param(lambda: fuzz_made("cmap subtable offset"), "Broken.otf", CJK,
                 "its cmap table does not read alike in HarfBuzz, which sets the text: it maps U+0020 to no glyph, "
                 "where the subtable for platform 0 encoding 3 gives glyph 1", id="fuzz-cmap-subtable-offset"),
    pytest.param(lambda: fuzz_made("cmap no unicode"), "Broken.otf", CJK,
                 "its cmap table has no Unicode subtable, only one for platform 3 encoding 58369, which HarfBuzz, "
                 "which sets the text, does not read: its text would be drawn as missing glyphs",
                 id="fuzz-cmap-no-unicode"),
    pytest.param(lambda: fuzz_made("CharStrings operands"), "Broken.otf", CJK,
                 CFF + "the Top DICT gives its CharStrings entry 2 operands (1 is defined)",
                 id="fuzz-charstrings-operands"),
    pytest.param(lambda: fuzz_made("FDSelect offset"), "Broken.otf", CJK,
                 CFF + "the FDSelect gives glyph 0 font 66, but the FDArray holds 7", id="fuzz-fdselect-offset"),
    # Tables that do not fit each other: HarfBuzz reads no cmap, or viewers draw no glyph or advance none.
    pytest.param(lambda: table_damage("segCountX2 odd"), "Broken.ttf", DJ,
                 "its cmap table does not read alike in HarfBuzz, which sets the text: it maps U+0020 to no glyph, "
                 "where the subtable for platform 0 encoding 3 gives glyph 1", id="cmap-format-4-odd-segments"),
    pytest.param(lambda: table_damage("segCountX2 0xFFFE"), "Broken.ttf", DJ,
                 "its cmap subtable for platform 0 encoding 3 (format 4) claims 32767 segments, past the end of the "
                 "table", id="cmap-format-4-segments-past-the-table"),
    pytest.param(lambda: table_damage("idRangeOffset past the table"), "Broken.ttf", DJ,
                 "its cmap subtable for platform 0 encoding 3 (format 4) has a segment from U+0020 to U+007E whose "
                 "glyph ids lie past the end of the table", id="cmap-format-4-range-offset-past-the-table"),
    pytest.param(lambda: table_damage("start after end"), "Broken.ttf", DJ,
                 "its cmap subtable for platform 0 encoding 3 (format 4) has a segment from U+012C to U+00D6, which "
                 "starts after its end", id="cmap-format-4-start-after-end"),
    pytest.param(lambda: table_damage("numGlyphs 1"), "Broken.ttf", DJ,
                 "its cmap table maps U+0020 to glyph 1, past the 1 glyph its maxp table counts", id="maxp-one-glyph"),
    pytest.param(lambda: table_damage("numberOfHMetrics 0"), "Broken.ttf", DJ,
                 "its hhea table counts 0 horizontal metrics (at least 1 is needed for the glyphs' advances)",
                 id="hhea-no-metrics"),
    pytest.param(lambda: table_damage("hmtx 4 bytes"), "Broken.ttf", DJ,
                 "its hmtx table holds 4 bytes, too few for the 190 horizontal metrics its hhea table counts",
                 id="hmtx-cut-to-one-metric"),
]
UNPARSED = {"the file is cut short: its head table runs past the end of the file",
            "the file is cut short: its table directory runs past the end of the file",
            "the file is empty (0 bytes)"}

TEXT = "Hello abc world"


def damaged_file(tmp_path, damage, name):
    folder = tmp_path / "fonts"
    folder.mkdir()
    path = folder / name
    path.write_bytes(damage())
    return path


@pytest.mark.parametrize("damage, name, family, reason", DAMAGED)
def test_named_damaged_font_is_refused(tmp_path, damage, name, family, reason):
    path = damaged_file(tmp_path, damage, name)
    with pytest.raises(ValueError) as refused:
        PdfEngine(font_files=[str(path)])
    assert str(refused.value) == f"font_files: font file {path} is not registered: {reason}"
    bundle = AssetBundle()
    if reason in UNPARSED:
        with pytest.raises(ValueError, match=r"^invalid font data \(unable to parse\)$"):
            bundle.add_file(str(path), "font")
        return
    bundle.add_file(str(path), "font")
    with pytest.raises(ValueError) as refused:
        PdfEngine().register_bundle(bundle)
    assert str(refused.value) == f"asset error: font {name} is not registered: {reason}"


@pytest.mark.parametrize("damage, name, family, reason", DAMAGED)
def test_damaged_font_in_a_folder_is_skipped_with_one_line(tmp_path, capfd, damage, name, family, reason):
    path = damaged_file(tmp_path, damage, name)
    engine = PdfEngine(font_dirs=[str(path.parent)])
    assert capfd.readouterr().err == f'[vellumdex][fonts] font_dirs: "{path}" is not registered: {reason}\n'
    out = tmp_path / "out.pdf"
    out.write_bytes(engine.render_pdf(f"<p>{TEXT}</p>", f"p {{ font-family: '{family}' }}"))
    assert subprocess.run(["qpdf", "--check", str(out)], capture_output=True).returncode == 0
    fonts = subprocess.run(["pdffonts", str(out)], capture_output=True, text=True, check=True)
    assert fonts.stderr == "" and fonts.stdout.splitlines()[2].split()[0] == "Helvetica"
    assert subprocess.run(["pdftotext", str(out), "-"], capture_output=True, text=True).stdout.split() == TEXT.split()
    assert extract_pdf_page_texts(str(out))["pages"][0]["text"].split() == TEXT.split()



# Sound fonts, each refusal rule above is held to: subsets made by fontTools' subsetter with its default options
# (tests/data/pdf_fonts/subset_fonts.py), the hand-cut fixtures (cut_fonts.py), and a font of each form from the
# system. fixture (a path under tests/data/pdf_fonts, or absolute), family, text
SOUND = [
    pytest.param("noto_cjk_kana_subset.otf", CJK, "mk1 「あア」、。 mk2", id="fonttools-cjk-charset-format-1"),
    pytest.param("noto_cjk_fullwidth_subset.otf", CJK, "ｍｋ１ （ＡＢＣ） ｍｋ２", id="fonttools-cjk-full-width"),
    pytest.param("noto_cjk_format2_subset.otf", CJK, "mk1 「あア」、。 mk2", id="fonttools-cjk-charset-format-2"),
    pytest.param("lm_roman_subset.otf", "LM Default Subset", "Hello abc world", id="fonttools-name-keyed-cff"),
    pytest.param("dejavu_sans_subset.ttf", "DejaVu Sans", "Hello àéô world", id="fonttools-truetype"),
    pytest.param("cjk_cid.otf", CJK, "日本語 abc", id="hand-cut-cid-keyed"),
    pytest.param("latin_modern.otf", LM, "AV abc cab", id="hand-cut-name-keyed"),  # all it draws
    pytest.param("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVu Sans", "Hello world", id="system-dejavu"),
    pytest.param("/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf", "LM Roman 10", "Hello world",
                 id="system-latin-modern"),
]


def ink(image):
    return image.convert("L").point(lambda v: 255 if v < 160 else 0).histogram()[255]


@pytest.mark.parametrize("road", ["font_files", "font_dirs"])
@pytest.mark.parametrize("fixture, family, text", SOUND)
def test_sound_font_registers_and_other_readers_read_it(tmp_path, capfd, road, fixture, family, text):
    source = FONTS / fixture
    if not source.exists():
        pytest.skip(f"{source} is not installed")
    folder = tmp_path / "fonts"
    folder.mkdir()
    path = folder / source.name
    shutil.copy(source, path)
    # FreeType opens the file, and its CFF program on its own (as a CID-keyed subset embeds it).
    ImageFont.truetype(str(path), 20)
    font = TTFont(str(path))
    if "CFF " in font:
        ImageFont.truetype(io.BytesIO(font.reader["CFF "]), 20)
    engine = PdfEngine(font_files=[str(path)]) if road == "font_files" else PdfEngine(font_dirs=[str(folder)])
    out = tmp_path / "out.pdf"
    out.write_bytes(engine.render_pdf(f"<p>{text}</p>", f"p {{ font-family: '{family}'; font-size: 24pt }}"))
    assert capfd.readouterr().err == ""
    fonts = subprocess.run(["pdffonts", str(out)], capture_output=True, text=True, check=True)
    head, dashes, row = fonts.stdout.splitlines()
    embedded = dashes.index(" ", dashes.index(" ", dashes.index(" ") + 1) + 1) + 1  # the fourth column
    assert fonts.stderr == "" and row[embedded:embedded + 3] == "yes", fonts.stdout
    read = subprocess.run(["pdftotext", str(out), "-"], capture_output=True, text=True)
    assert read.stderr == "" and read.stdout.split() == text.split()
    drawn = subprocess.run(["pdftoppm", "-r", "72", "-png", "-singlefile", str(out), str(tmp_path / "pp")],
                           capture_output=True, text=True)
    assert drawn.stderr == ""
    ours = ink(Image.open(io.BytesIO(PdfEngine().render_finalized_pdf_image_pages(str(out), 72)[0])))
    theirs = ink(Image.open(tmp_path / "pp.png"))
    assert ours > 0 and abs(ours - theirs) <= 0.15 * ours, (ours, theirs)


def test_every_system_font_registers_without_a_line(capfd):
    folders = sorted({p.parent for p in Path("/usr/share/fonts").rglob("*") if p.suffix.lower() in (".ttf", ".otf")})
    if not folders:
        pytest.skip("no fonts in /usr/share/fonts")
    for folder in folders:
        PdfEngine(font_dirs=[str(folder)])
        lines = capfd.readouterr().err.splitlines()
        # A folder that also holds folders of fonts (a system's truetype folder, where a package put links beside
        # the families' folders) is told of those: that line and no other.
        if any(p.is_dir() and any(q.suffix.lower() in (".ttf", ".otf") for q in p.rglob("*")) for p in folder.iterdir()):
            assert len(lines) == 1 and "subfolders of fonts, which are not read" in lines[0], (folder, lines)
        else:
            assert lines == [], folder


def test_a_closing_cmap_segment_marked_without_glyph_registers(tmp_path, capfd):
    # The format 4 checks refuse segments that map characters past the table, not the closing U+FFFF segment.
    path = tmp_path / "Closing.ttf"
    path.write_bytes(closing_segment_without_glyph())
    engine = PdfEngine(font_files=[str(path)])
    out = tmp_path / "out.pdf"
    out.write_bytes(engine.render_pdf("<p>Hello world</p>", "p { font-family: 'DejaVu Sans' }"))
    assert capfd.readouterr().err == ""
    assert subprocess.run(["pdftotext", str(out), "-"], capture_output=True, text=True).stdout.split() == \
        ["Hello", "world"]
