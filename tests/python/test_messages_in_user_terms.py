"""What a user is told when an option, a font or a box is not what the engine can use: each message names the
option, element, font or file in the user's terms (the option's name, the element's selector, the family the CSS
asked for), and quotes at most a bounded part of what was given."""
import os
import shutil
import subprocess
import sys

import pytest

import _vellumdex

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEJAVU = "/usr/share/fonts/truetype/dejavu"
DEJAVU_SANS = os.path.join(DEJAVU, "DejaVuSans.ttf")
UA = dict(pdf_profile="pdfua1", document_title="t", document_lang="en", font_dirs=[DEJAVU])


def error_of(call):
    with pytest.raises((ValueError, TypeError)) as caught:
        call()
    return str(caught.value)


def test_a_folder_of_font_folders_is_refused_naming_the_option_and_a_subfolder(tmp_path):
    (tmp_path / "dejavu").mkdir()
    shutil.copy(DEJAVU_SANS, tmp_path / "dejavu")
    message = error_of(lambda: _vellumdex.PdfEngine(font_dirs=[str(tmp_path)]))
    assert message.startswith("font_dirs: ")
    assert str(tmp_path) in message and "subfolders are not read" in message
    assert os.path.join(str(tmp_path), "dejavu") in message
    # The folder that holds the files is taken, and so is a folder with both files and subfolders.
    _vellumdex.PdfEngine(font_dirs=[str(tmp_path / "dejavu")])
    shutil.copy(DEJAVU_SANS, tmp_path)
    _vellumdex.PdfEngine(font_dirs=[str(tmp_path)])


def test_a_refused_folder_offers_a_subfolder_that_holds_fonts_and_names_its_collections(tmp_path):
    # The first subfolder by name holds nothing; the offered one holds a font two levels down.
    (tmp_path / "empty").mkdir()
    (tmp_path / "fonts" / "sans").mkdir(parents=True)
    shutil.copy(DEJAVU_SANS, tmp_path / "fonts" / "sans")
    (tmp_path / "z.ttc").write_bytes(b"ttcf" + bytes(60))
    message = error_of(lambda: _vellumdex.PdfEngine(font_dirs=[str(tmp_path)]))
    assert f'(such as "{tmp_path}/fonts/sans")' in message, message
    assert "empty" not in message
    assert message.endswith('; it also holds 1 font collection that is not read ("z.ttc"): only .ttf and .otf files '
                            "are registered; give a .ttf or .otf font through font_dirs or font_files"), message
    # Subfolders without any font: nothing is offered.
    (tmp_path / "fonts" / "sans" / "DejaVuSans.ttf").unlink()
    message = error_of(lambda: _vellumdex.PdfEngine(font_dirs=[str(tmp_path)]))
    assert "such as" not in message and "name the folder that holds the font files;" in message, message


def icon_font(path):
    """DejaVu Sans whose glyphs answer only to private-use code points: an icon font, which draws no letters."""
    from fontTools.ttLib import TTFont
    font = TTFont(DEJAVU_SANS)
    for table in font["cmap"].tables:
        table.cmap = {0xF000 + i: glyph for i, glyph in enumerate(sorted(set(table.cmap.values()))[:64])}
    font.save(str(path))


def ascii_only_font(path):
    """DejaVu Sans cut to printable ASCII: a font of letters, but of fewer than DejaVu draws."""
    from fontTools import subset
    from fontTools.ttLib import TTFont
    font = TTFont(DEJAVU_SANS)
    subsetter = subset.Subsetter()
    subsetter.populate(unicodes=range(0x20, 0x7F))
    subsetter.subset(font)
    font.save(str(path))


def test_a_refused_folder_offers_a_subfolder_of_letters_over_one_of_icons(tmp_path):
    # By name the icon font's folder comes first; the letters' folder is offered, and failing one, the icons'.
    (tmp_path / "font-awesome").mkdir()
    icon_font(tmp_path / "font-awesome" / "FontAwesome.otf")
    (tmp_path / "text").mkdir()
    shutil.copy(DEJAVU_SANS, tmp_path / "text")
    message = error_of(lambda: _vellumdex.PdfEngine(font_dirs=[str(tmp_path)]))
    assert f'(such as "{tmp_path}/text")' in message, message
    shutil.rmtree(tmp_path / "text")
    message = error_of(lambda: _vellumdex.PdfEngine(font_dirs=[str(tmp_path)]))
    assert f'(such as "{tmp_path}/font-awesome")' in message, message


def test_a_font_folder_that_also_holds_folders_of_fonts_is_read_and_names_those_it_leaves_out(tmp_path, capfd):
    # As a system's truetype folder where a package has put one font: its own file is read, the families in the
    # subfolders are not, and one line says which subfolders and how to name them. Folders without a .ttf or .otf
    # (empty, collections only) are not named.
    shutil.copy(DEJAVU_SANS, tmp_path / "fonts-japanese-gothic.ttf")
    for name in ("dejavu", "liberation", "noto/hinted", "zz/sans"):
        (tmp_path / name).mkdir(parents=True)
        shutil.copy(DEJAVU_SANS, tmp_path / name)
    (tmp_path / "empty").mkdir()
    (tmp_path / "cjk").mkdir()
    (tmp_path / "cjk" / "NotoSansCJK-Regular.ttc").write_bytes(b"ttcf" + bytes(60))
    engine = _vellumdex.PdfEngine(font_dirs=[str(tmp_path)])
    lines = [line for line in capfd.readouterr().err.splitlines() if "subfolder" in line]
    assert lines == [f'[vellumdex][fonts] font_dirs: "{tmp_path}" holds 1 font file, which is registered, and 4 '
                     'subfolders of fonts, which are not read ("dejavu", "liberation", "noto" and 1 more): name in '
                     f'font_dirs each folder whose fonts the CSS uses (such as "{tmp_path}/dejavu")'], lines
    assert engine.render_pdf("<p>x</p>", "p { font-family: 'DejaVu Sans' }").count(b"/DejaVuSans") >= 1
    # A folder of fonts alone, or with subfolders holding none, says nothing.
    for name in ("dejavu", "liberation", "noto", "zz"):
        shutil.rmtree(tmp_path / name)
    _vellumdex.PdfEngine(font_dirs=[str(tmp_path)])
    assert "subfolder" not in capfd.readouterr().err


# subfolders, which of them hold a font, what the line says of them
SUBFOLDER_COUNTS = [
    pytest.param(600, range(600), "and 600 subfolders of fonts, which are not read", id="600-of-600"),
    pytest.param(1000, range(5, 1000, 100), "and 10 subfolders of fonts, which are not read", id="10-of-1000"),
    # Past the walk's bound of 4,096 folders: what it found, said as a least count.
    pytest.param(4200, range(4200), "and at least 4095 subfolders of fonts, which are not read (\"s0000\", "
                 "\"s0001\", \"s0002\" and 4092 more; its 4200 subfolders were not all searched)", id="past-the-bound"),
]


@pytest.mark.parametrize("subfolders, holding, said", SUBFOLDER_COUNTS)
def test_a_font_folder_counts_the_subfolders_of_fonts_it_leaves_out(tmp_path, capfd, subfolders, holding, said):
    shutil.copy(DEJAVU_SANS, tmp_path)
    holding = set(holding)
    for i in range(subfolders):
        folder = tmp_path / f"s{i:04d}"
        folder.mkdir()
        if i in holding:
            (folder / "DejaVuSans.ttf").symlink_to(DEJAVU_SANS)
    _vellumdex.PdfEngine(font_dirs=[str(tmp_path)])
    lines = [line for line in capfd.readouterr().err.splitlines() if "subfolder" in line]
    assert len(lines) == 1 and said in lines[0], lines
    first = min(holding)
    assert lines[0].endswith(f'(such as "{tmp_path}/s{first:04d}")'), lines


def test_the_system_font_folder_is_refused_offering_a_folder_that_registers_letters_in_one_step(tmp_path, capfd):
    # /usr/share/fonts as a Debian machine lays it out: the truetype folder holds two links to Japanese fonts beside
    # the folders of fonts, so naming it would register those and send the user on to a subfolder.
    root = tmp_path / "fonts"
    (root / "opentype" / "noto").mkdir(parents=True)
    (root / "opentype" / "noto" / "NotoSansCJK-Regular.ttc").write_bytes(b"ttcf" + bytes(60))
    (root / "truetype" / "dejavu").mkdir(parents=True)
    (root / "truetype" / "font-awesome").mkdir()
    shutil.copy(DEJAVU_SANS, root / "truetype" / "dejavu")
    icon_font(root / "truetype" / "font-awesome" / "FontAwesome.otf")
    for link in ("fonts-japanese-gothic.ttf", "fonts-japanese-mincho.ttf"):
        (root / "truetype" / link).symlink_to(DEJAVU_SANS)
    message = error_of(lambda: _vellumdex.PdfEngine(font_dirs=[str(root)]))
    assert message == (f'font_dirs: "{root}" holds no .ttf or .otf file of its own, and its subfolders are not '
                       f'read: name the folder that holds the font files (such as "{root}/truetype/dejavu")'), message
    # The folder offered registers fonts that draw letters, with no further line.
    engine = _vellumdex.PdfEngine(font_dirs=[f"{root}/truetype/dejavu"])
    assert capfd.readouterr().err == ""
    out = tmp_path / "out.pdf"
    out.write_bytes(engine.render_pdf("<p>Hello world</p>", "p { font-family: 'DejaVu Sans' }"))
    assert subprocess.run(["pdftotext", str(out), "-"], capture_output=True, text=True).stdout.split() == \
        ["Hello", "world"]
    # The truetype folder itself registers its links and offers the same folder for the rest.
    _vellumdex.PdfEngine(font_dirs=[f"{root}/truetype"])
    assert capfd.readouterr().err.rstrip().endswith(f'(such as "{root}/truetype/dejavu")')
    # A family of fewer letters in a folder met first (a Japanese font with ASCII alone, as fonts-ipaexfont lays
    # out opentype/ipaexfont-gothic) is not offered over the broad one.
    (root / "opentype" / "ipaexfont-gothic").mkdir()
    ascii_only_font(root / "opentype" / "ipaexfont-gothic" / "ipaexg.ttf")
    message = error_of(lambda: _vellumdex.PdfEngine(font_dirs=[str(root)]))
    assert message.endswith(f'(such as "{root}/truetype/dejavu")'), message
    shutil.rmtree(root / "opentype" / "ipaexfont-gothic")
    # Where the only folder of letters holds folders of fonts too, it is still offered.
    shutil.rmtree(root / "truetype" / "dejavu")
    (root / "truetype" / "dejavu").mkdir()
    message = error_of(lambda: _vellumdex.PdfEngine(font_dirs=[str(root)]))
    assert message.endswith(f'(such as "{root}/truetype")'), message


def test_font_collections_in_a_font_folder_are_named_once_as_not_read(tmp_path, capfd):
    shutil.copy(DEJAVU_SANS, tmp_path)
    (tmp_path / "NotoSansCJK-Regular.ttc").write_bytes(b"ttcf" + bytes(60))
    _vellumdex.PdfEngine(font_dirs=[str(tmp_path)])
    err = capfd.readouterr().err
    lines = [line for line in err.splitlines() if "NotoSansCJK-Regular.ttc" in line]
    assert len(lines) == 1, err
    assert lines[0].startswith("[vellumdex][fonts] font_dirs: ")
    assert "not read" in lines[0] and ".ttf and .otf" in lines[0]


def test_filtered_boxes_are_named_on_the_pdf_road_only(capfd):
    html = ('<div class="hero" style="filter: grayscale(1)">a</div><div style="filter: blur(2px)">b</div>'
            '<p style="filter: opacity(0.5)">c</p><p style="filter: invert(0)">d</p>')
    engine = _vellumdex.PdfEngine()
    engine.render_pdf(html, "")
    lines = [line for line in capfd.readouterr().err.splitlines() if "filter" in line]
    # invert(0) changes nothing and is not named; the three others are, the first by its selector.
    assert lines == ["[vellumdex][pdf] doc 0: div.hero:nth-child(1) and 2 more boxes have CSS filters (filter or "
                     "backdrop-filter) that the PDF draws unfiltered; PNG pages (render_image_pages) apply them"]
    engine.render_image_pages(html, "", 36)
    assert "filter" not in capfd.readouterr().err


def test_the_stubs_refuse_a_plain_str_where_a_list_of_paths_goes(tmp_path):
    if subprocess.run([sys.executable, "-m", "mypy", "--version"], capture_output=True).returncode != 0:
        pytest.skip("mypy is not installed")
    shutil.copy(os.path.join(REPO, "src", "python", "_vellumdex.pyi"), tmp_path / "_vellumdex.pyi")
    caller = tmp_path / "caller.py"
    caller.write_text("import _vellumdex\n"
                      "_vellumdex.PdfEngine(font_dirs=['fonts'], font_files=('a.ttf',))\n"
                      "_vellumdex.PdfEngine(font_dirs='fonts')\n"
                      "_vellumdex.PdfEngine(font_files='a.ttf')\n"
                      "_vellumdex.concat_css('a{}')\n")
    run = subprocess.run([sys.executable, "-m", "mypy", "--no-incremental", "--cache-dir", str(tmp_path / "cache"),
                          str(caller)], capture_output=True, text=True, env=dict(os.environ, MYPYPATH=str(tmp_path)),
                         cwd=tmp_path)
    for line in (3, 4, 5):
        assert f"caller.py:{line}: error: Argument 1" in run.stdout or f"caller.py:{line}: error: Argument" in \
            run.stdout, run.stdout
    assert run.stdout.count("error:") == 3, run.stdout
    # The module refuses the same calls at run time.
    assert "font_dirs" in error_of(lambda: _vellumdex.PdfEngine(font_dirs="fonts"))


def test_a_dpi_past_the_raster_limits_is_named_with_the_largest_it_takes():
    engine = _vellumdex.PdfEngine()
    message = error_of(lambda: engine.render_image_pages("<p>x</p>", "", 100000))
    # A4 is 595.28 x 841.89pt; 2^26 pixels at most: 6887 x 9740 pixels at 833 DPI fit, 6895 x 9752 at 834 do not.
    assert message.startswith("invalid configuration: dpi: 100000 is too large for a page of 595.28 x 841.89 pt")
    assert message.endswith("the largest DPI it takes is 833"), message
    assert len(engine.render_image_pages("<p>x</p>", "", 72)) == 1


@pytest.mark.parametrize("option, extra", [
    ("header_color", {"header_each": "x"}),
    ("watermark_color", {"watermark_text": "x"}),
    ("margin", {}),
    ("pdf_profile", {}),
])
def test_an_option_given_a_megabyte_is_quoted_in_part(option, extra):
    big = "q" * (1 << 20)
    message = error_of(lambda: _vellumdex.PdfEngine(**{option: big}, **extra))
    assert option in message
    assert len(message) < 400, message[:400]
    assert '"' + "q" * 100 + '"... (1048576 characters)' in message


def test_unknown_placeholders_in_running_texts_are_named_with_those_there_are(capfd):
    engine = _vellumdex.PdfEngine(footer_each="Page {page} of {total}", header_each="{pages} {sum:amount} {draft}",
                                  watermark_text="{page_count}")
    err = capfd.readouterr().err.splitlines()
    assert [line for line in err if "placeholder" in line] == [
        "[vellumdex][options] header_each: \"{draft}\" is not a placeholder and printed as written; the placeholders "
        "are {page}, {pages}, {sum:KEY}, {count:KEY}, {every:KEY}, {total:KEY}, {total_count:KEY} and {total_every:KEY}",
        "[vellumdex][options] footer_each: \"{total}\" is not a placeholder and printed as written; the placeholders "
        "are {page}, {pages}, {sum:KEY}, {count:KEY}, {every:KEY}, {total:KEY}, {total_count:KEY} and {total_every:KEY}",
        "[vellumdex][options] watermark_text: \"{page_count}\" is not a placeholder and printed as written; the "
        "placeholders are {page}, {pages}, {sum:KEY}, {count:KEY}, {every:KEY}, {total:KEY}, {total_count:KEY} and "
        "{total_every:KEY}",
    ]
    # A brace text that is no placeholder's shape (CSS, a sentence) is not taken for one.
    _vellumdex.PdfEngine(footer_each="{ a sentence } {x: 1px; y}")
    assert "placeholder" not in capfd.readouterr().err
    engine.render_pdf("<p>x</p>", "")


@pytest.mark.parametrize("html, css, expected", [
    # A family the CSS names that no registered font answers to: the name asked for.
    ("<p>x</p>", "p { font-family: Arial }",
     "the text of p:nth-child(1) is drawn in 'Helvetica' (its CSS font-family 'Arial' is not registered, so the "
     "default font is used)"),
    # A standard font named by the CSS itself, in the element's style or the css argument: the element is named.
    ('<p style="font-family:Times">x</p>', "", "the text of p:nth-child(1) is drawn in 'Times-Roman' (its CSS "
                                              "font-family)"),
    ('<h1>t</h1><div><p style="font-family:Times">x</p></div>', "body { font-family: 'DejaVu Sans' }",
     "the text of p:nth-child(1) is drawn in 'Times-Roman'"),
    # Helvetica is also the default: named by the CSS it is the CSS's font, named by nothing the default.
    ("<p>x</p>", "p { font-family: Helvetica }", "the text of p:nth-child(1) is drawn in 'Helvetica' (its CSS "
                                                 "font-family)"),
    ("<p>x</p>", "", "the document's text is drawn in 'Helvetica' (the default font, used where no font-family "
                     "names a registered font)"),
])
def test_unembeddable_fonts_are_named_as_the_css_chose_them(html, css, expected):
    message = error_of(lambda: _vellumdex.PdfEngine(**UA).render_pdf(html, css))
    assert message.startswith("pdf_profile=pdfua1 requires embedded fonts: ")
    assert expected in message, message


def test_a_named_element_is_found_by_its_selector_among_siblings_of_other_tags(capfd):
    # The selector counts every sibling (:nth-child), as a browser's inspector and this engine's CSS both read it.
    html = "<h1>t</h1><p>a</p><pre>b</pre><div>c</div><pre>" + "x" * 300 + "</pre>"
    engine = _vellumdex.PdfEngine(font_dirs=[DEJAVU])
    engine.render_pdf(html, "")
    line, = [l for l in capfd.readouterr().err.splitlines() if "past the page's content width" in l]
    selector = line.split("doc 0: ", 1)[1].split(" reaches", 1)[0]
    assert selector == "pre:nth-child(5)", line
    engine.render_pdf(html, selector + " { display: none }")
    assert "past the page's content width" not in capfd.readouterr().err


def test_the_readme_shows_the_article_s_first_page_as_it_renders_now(tmp_path):
    """The README's picture is the article's first page as its "First render" code makes it, drawn by pdftoppm at
    72 dpi."""
    from PIL import Image, ImageChops

    html = open(os.path.join(REPO, "examples", "article", "article.html"), encoding="utf-8").read()
    css = open(os.path.join(REPO, "examples", "article", "article.css"), encoding="utf-8").read()
    pdf = tmp_path / "article.pdf"
    _vellumdex.PdfEngine(font_dirs=[DEJAVU]).render_pdf_to_file(html, css, str(pdf))
    subprocess.run(["pdftoppm", "-png", "-r", "72", "-f", "1", "-l", "1", "-singlefile", str(pdf),
                    str(tmp_path / "page")], check=True)
    now = Image.open(tmp_path / "page.png").convert("RGB")
    shown = Image.open(os.path.join(REPO, "docs", "demo-article-page1.png")).convert("RGB")
    assert now.size == shown.size
    # Every line of text is in the picture: no pixel differs by more than anti-aliasing would.
    difference = ImageChops.difference(now, shown).convert("L")
    assert difference.point(lambda v: 255 if v > 64 else 0).getbbox() is None


@pytest.mark.parametrize("html, named", [
    ('<div style="height:1e9px">x</div>', "div:nth-child(1) has a height of "),
    ('<p>a</p><section><div style="min-height:1e9px">x</div></section>', "div:nth-child(1) has a height of "),
    ('<div class="x" style="height:1e9px">x</div>', "div.x:nth-child(1) has a height of "),
])
def test_a_box_past_the_page_cap_is_named_by_its_element_without_a_class(html, named):
    message = error_of(lambda: _vellumdex.PdfEngine().render_pdf(html, ""))
    assert message.startswith(named), message


def test_characters_a_standard_font_lacks_point_to_naming_a_registered_font(capfd):
    """A standard font never falls back to the registered fonts: the line says to name one in the CSS, since
    registering DejaVu alone changes nothing for text in serif."""
    engine = _vellumdex.PdfEngine(font_dirs=[DEJAVU])
    engine.render_pdf("<p>→ x</p>", "p { font-family: serif }")
    line, = [l for l in capfd.readouterr().err.splitlines() if l.startswith("[vellumdex][fonts]")]
    assert "'Times-Roman' is a standard PDF font, which draws Windows Latin-1 only" in line
    assert line.endswith("or list them with render_pdf_with_glyph_report")
    engine.render_pdf("<p>→ 目</p>", "p { font-family: 'DejaVu Sans' }")
    line, = [l for l in capfd.readouterr().err.splitlines() if l.startswith("[vellumdex][fonts]")]
    assert "standard PDF font" not in line and "目 U+76EE" in line
