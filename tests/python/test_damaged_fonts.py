"""Font files whose program a PDF viewer cannot read whole (a CID-keyed CFF program whose charset gives no CIDs, a
CFF table that cannot be read, a file cut short, TrueType glyph locations past the outlines) would be embedded
as programs that draw nothing or read as nothing. Named on their own (font_files, a bundle's font asset) they are
refused with the file and what cannot be read; in a font_dirs folder they are skipped with one line saying so, and
their family's text falls back to the default font, whose words every reader finds."""
import subprocess

import pytest

from _vellumdex import AssetBundle, PdfEngine, extract_pdf_page_texts
from damaged_fonts import cff_damage, cid_charset, truetype_damage

CFF = "its CFF table cannot be read: "
CJK, LM, TT = "Noto Sans CJK JP", "LM Subset Test", "WinAnsi Test"

# damaged bytes, file name, family, what the refusal says
DAMAGED = [
    pytest.param(lambda: cid_charset("format 7"), "Broken.otf", CJK,
                 CFF + "the charset is of format 7 (0, 1 and 2 are defined)", id="charset-format-7"),
    pytest.param(lambda: cid_charset("range 65534"), "Broken.otf", CJK,
                 CFF + "a charset range starts at CID 65534, and viewers refuse ranges from 65000 on",
                 id="charset-range-65534"),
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
]
UNPARSED = {"the file is cut short: its head table runs past the end of the file",
            "the file is cut short: its table directory runs past the end of the file"}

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
