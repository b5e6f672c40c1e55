"""What a user is told when something is refused or left out: each message names what to change (the option, the
element or the file), and what would have been dropped unnoticed is refused instead."""
import io
import pathlib

import pikepdf
import pytest

import _vellumdex
from _vellumdex import PdfEngine, WatermarkSpec

COLOUR_FORMS = ("(expected a CSS colour such as '#RRGGBB', 'red', rgb() or hsl(); not currentColor or a "
                "system colour)")
REPO = pathlib.Path(__file__).resolve().parents[2]
ICC = str(REPO / "tests" / "data" / "pdf_structure" / "srgb.icc")
DEJAVU = ["/usr/share/fonts/truetype/dejavu"]
BODY_FONT = "body { font-family: 'DejaVu Sans' }"
TITLED = '<html lang="en"><head><title>T</title></head><body>{}</body></html>'
WIDE = "must be a finite length within 1000000 pt either way, got "
INWARD = "must be a finite length from 0 to 1000000 pt, got "
SURROGATE = "holds a lone surrogate and cannot be encoded as UTF-8"

# (options, exception, message): refused when the engine is built, the message beginning with the option.
CONSTRUCTOR = [
    # an image that cannot be drawn would leave every page without its watermark
    (dict(watermark_image="/no/wm.png"), ValueError,
     'watermark_image: "/no/wm.png" cannot be drawn: it cannot be read: No such file or directory'),
    (dict(watermark=WatermarkSpec("image", "/no/wm.png")), ValueError,
     'watermark.value: "/no/wm.png" cannot be drawn: it cannot be read: No such file or directory'),
    (dict(watermark_image=str(REPO / "README.md")), ValueError,
     f'watermark_image: "{REPO / "README.md"}" cannot be drawn: its content is not an image encoding that the engine '
     "decodes; use PNG, JPEG or SVG"),
    # a layer is checked whether or not a watermark is given, and with a WatermarkSpec too
    (dict(watermark_layer="top"), ValueError,
     "watermark_layer: \"top\" is not a layer (expected 'background' or 'overlay')"),
    (dict(watermark=WatermarkSpec("text", "W"), watermark_layer="top"), ValueError,
     "watermark_layer: \"top\" is not a layer (expected 'background' or 'overlay')"),
    (dict(watermark=WatermarkSpec("text", "W", layer="top")), ValueError,
     "watermark.layer: \"top\" is not a layer (expected 'background' or 'overlay')"),
    # the profile that needs an ICC profile names the option that gives it
    (dict(pdf_profile="pdfa2b"), ValueError,
     "output_intent_icc: pdf_profile=pdfa2b requires an output intent: give an ICC profile's path or data URI"),
    (dict(output_intent_icc="/no/x.icc"), ValueError,
     'output_intent_icc: cannot read "/no/x.icc": No such file or directory'),
    # numbers that would become 0 or NaN further on
    # a margin or place that must lie inside the sheet is told the range that holds
    (dict(margin=float("nan")), ValueError, "margin: " + INWARD + "nan"),
    (dict(margin=float("inf")), ValueError, "margin: " + INWARD + "inf"),
    (dict(margin=1e60), ValueError, "margin: " + INWARD + "1e+60"),
    (dict(margin={"left": -1e7}), ValueError, "margin.left: " + INWARD + "-10000000.0"),
    (dict(header_x=float("-inf")), ValueError, "header_x: " + INWARD + "-inf"),
    (dict(page_margins={1: float("nan")}), ValueError, "page_margins[1]: " + INWARD + "nan"),
    (dict(watermark_text="W", watermark_opacity=float("nan")), ValueError,
     "watermark_opacity: must be a number from 0 to 1, got nan"),
    (dict(watermark_text="W", watermark_rotation=float("inf")), ValueError,
     "watermark_rotation: must be a finite number of degrees, got inf"),
    (dict(watermark=WatermarkSpec("text", "W", opacity=float("nan"))), ValueError,
     "watermark.opacity: must be a number from 0 to 1, got nan"),
    (dict(watermark_text="W", watermark_opacity=15), ValueError,
     "watermark_opacity: must be a number from 0 to 1, got 15.0 (a percentage is written as a fraction: 0.15 for "
     "15.0%)"),
    (dict(watermark_text="W", watermark_opacity=-1), ValueError, "watermark_opacity: must be a number from 0 to 1, got -1.0"),
    (dict(watermark=WatermarkSpec("image", "x.png", opacity=1.5)), ValueError,
     "watermark.opacity: must be a number from 0 to 1, got 1.5"),
    (dict(footer_x=10**400), OverflowError, "footer_x: the number is too large to be a length in points"),
    (dict(margin={"top": 10**400}), OverflowError, "margin.top: the number is too large to be a length in points"),
    # a lone surrogate in a text read as a length, a keyword or a key
    (dict(margin="1\udcff"), ValueError, "margin: " + SURROGATE),
    (dict(pdf_profile="pdfa\udcff"), ValueError, "pdf_profile: " + SURROGATE),
    (dict(page_margins={"n\udcff": 1}), ValueError, "page_margins: " + SURROGATE),
    (dict(paginated_context={"k\udcff": "sum"}), ValueError, "paginated_context: " + SURROGATE),
    (dict(header_each="a\udcff"), ValueError, "PdfEngine(): argument 'header_each' " + SURROGATE),
    # log files in a folder that is not there
    (dict(perf_out="/no/dir/perf.jsonl"), ValueError,
     'perf_out: cannot create "/no/dir/perf.jsonl": No such file or directory (os error 2)'),
    (dict(debug=True, debug_out="/no/dir/d.log"), ValueError,
     'debug_out: cannot create "/no/dir/d.log": No such file or directory (os error 2)'),
    # the build's own checks, without the error kind's prefix
    (dict(font_files=["/no/x.ttf"]), ValueError,
     "font_files: font file /no/x.ttf cannot be read: No such file or directory"),
    (dict(font_dirs=["/no/such/folder"]), ValueError, 'font_dirs: no such folder "/no/such/folder"'),
    (dict(page_width=100, page_height=100, margin=60), ValueError,
     "margin: top 60.000, right 60.000, bottom 60.000, left 60.000 pt leave no room on a page of 100.000 x 100.000 pt"),
    (dict(page_width=14401, page_height=100), ValueError,
     "page_width: 14401.000 pt exceeds the maximum of 14400 pt per side"),
    # margins given without a page size are held to the default A4 page when the engine is built
    (dict(margin="12in"), ValueError,
     "margin: top 864.000, right 864.000, bottom 864.000, left 864.000 pt leave no room on a page of 595.280 x "
     "841.890 pt (the default A4 page; give page_width and page_height for a larger one)"),
    (dict(page_margins={2: {"left": "5in", "right": "4in"}}), ValueError,
     "page_margins[2]: top 0.000, right 288.000, bottom 0.000, left 360.000 pt leave no room on a page of 595.280 x "
     "841.890 pt (the default A4 page; give page_width and page_height for a larger one)"),
    # a colour option takes what CSS takes, and refuses what is no colour instead of drawing grey
    (dict(header_color="reddish"), ValueError,
     "header_color: \"reddish\" is not a colour " + COLOUR_FORMS),
    (dict(footer_color="#12"), ValueError,
     "footer_color: \"#12\" is not a colour " + COLOUR_FORMS),
    (dict(watermark_text="W", watermark_color="rgb(1 2)"), ValueError,
     "watermark_color: \"rgb(1 2)\" is not a colour " + COLOUR_FORMS),
]


@pytest.mark.parametrize("options,kind,message", CONSTRUCTOR)
def test_constructor_names_the_option(options, kind, message):
    with pytest.raises(kind) as info:
        PdfEngine(**options)
    assert str(info.value) == message


def test_a_drawable_watermark_image_is_taken():
    badge = str(REPO / "examples" / "data" / "badge.png")
    for options in (dict(watermark_image=badge), dict(watermark=WatermarkSpec("image", badge))):
        assert PdfEngine(**options).render_pdf("<p>x</p>", "").startswith(b"%PDF")


EMBED = "which is not embeddable: "
REGISTERED = "a font registered through font_dirs, font_files or a font asset"

# (options, html, message): a profile that embeds every font names where an unembeddable one was chosen.
FONT_SOURCES = [
    (dict(), TITLED.format('<p class="note" style="font-family: Times">x</p>'),
     "the text of p.note:nth-child(1) is drawn in 'Times-Roman' (its CSS font-family), " + EMBED +
     "give it a font-family that names " + REGISTERED),
    (dict(header_first="H"), TITLED.format("<p>x</p>"),
     "the header is drawn in 'Helvetica', " + EMBED + "set header_font_name to " + REGISTERED),
    (dict(footer_first="F", footer_font_name="Courier"), TITLED.format("<p>x</p>"),
     "the footer is drawn in 'Courier', " + EMBED + "set footer_font_name to " + REGISTERED),
    (dict(watermark_text="W"), TITLED.format("<p>x</p>"),
     "the watermark is drawn in 'Helvetica', " + EMBED + "set watermark_font_name to " + REGISTERED),
]


@pytest.mark.parametrize("profile", ["pdfa2b", "pdfua1"])
@pytest.mark.parametrize("options,html,message", FONT_SOURCES)
def test_unembeddable_fonts_are_named_by_where_they_were_chosen(tmp_path, profile, options, html, message):
    if profile.startswith("pdfa"):
        options = dict(options, output_intent_icc=ICC)
    out = tmp_path / "out.pdf"
    with pytest.raises(ValueError) as info:
        PdfEngine(pdf_profile=profile, font_dirs=DEJAVU, **options).render_pdf_to_file(html, BODY_FONT, str(out))
    assert str(info.value) == f"pdf_profile={profile} requires embedded fonts: " + message
    assert not out.exists()


@pytest.mark.parametrize("css,said", [
    ("", "the text of p.note:nth-child(1) is drawn in 'Helvetica' (the default font, used where no font-family "
         "names a registered font)"),
    ("p { font-family: Courier }", "the text of p.note:nth-child(1) is drawn in 'Courier' (its CSS font-family)"),
])
def test_unembeddable_body_text_says_whether_its_font_was_chosen(css, said):
    with pytest.raises(ValueError) as info:
        PdfEngine(pdf_profile="pdfua1").render_pdf(TITLED.format('<p class="note">x</p>'), css)
    assert str(info.value).startswith("pdf_profile=pdfua1 requires embedded fonts: " + said + ", which is not ")


def test_missing_pdfs_are_named_by_path_and_role(tmp_path):
    missing = str(tmp_path / "missing.pdf")
    with pytest.raises(ValueError) as info:
        _vellumdex.inspect_pdf(missing)
    assert str(info.value) == f'PDF_IO_ERROR: "{missing}": No such file or directory'
    # a file that is there but no PDF is named and said to be none; a damaged PDF is named with the reader's text
    notes = tmp_path / "notes.txt"
    notes.write_text("shopping list\n")
    with pytest.raises(ValueError) as info:
        _vellumdex.inspect_pdf(str(notes))
    assert str(info.value) == f'PDF_PARSE_FAILED: "{notes}" is not a PDF file (it does not begin with %PDF-)'
    broken = tmp_path / "broken.pdf"
    broken.write_bytes(b"%PDF-1.7\n" + b"x" * 64)
    with pytest.raises(ValueError) as info:
        _vellumdex.inspect_pdf(str(broken))
    assert str(info.value).startswith(f'PDF_PARSE_FAILED: "{broken}": ')
    real = tmp_path / "real.pdf"
    real.write_bytes(PdfEngine().render_pdf("<p>x</p>", ""))
    out = str(tmp_path / "out.pdf")
    for template, overlay, role, path in [(missing, str(real), "template", missing),
                                          (str(real), missing, "overlay", missing)]:
        with pytest.raises(ValueError) as info:
            _vellumdex.finalize_stamp_pdf(template, overlay, out)
        assert str(info.value) == (f'invalid configuration: pdf compose error: {role} PDF "{path}": '
                                   "No such file or directory")


# (html, message): what the page cap stops is named by its element, with the CSS to change.
CAP = ", past the limit of 100000 pages per render: give it a smaller height or max-height"
LAYOUT = [
    ('<div class="huge" style="height: 149999230pt">x</div>', "div.huge:nth-child(1) has a height of 149998462pt" + CAP),
    ('<section class="s"><div style="height: 149999230pt">x</div></section>',
     "div:nth-child(1) has a height of 149998462pt" + CAP),
    ('<table class="t"><tr><td style="height: 149999230pt">x</td></tr></table>',
     "a table cell in table.t:nth-child(1) has a height of 149998462pt" + CAP),
]


@pytest.mark.parametrize("html,message", LAYOUT)
def test_the_page_cap_names_the_element(html, message):
    with pytest.raises(ValueError) as info:
        PdfEngine().render_pdf(html, "")
    assert str(info.value) == message


@pytest.mark.parametrize("html,named", [
    (f'<img class="pic" src="{REPO / "examples" / "data" / "badge.png"}" style="display: block; height: 2264.4pt">',
     "img.pic:nth-child(1) is 2264.4pt tall"),
    ('<div class="fx" style="display: flex"><img src="{}" style="height: 2264.4pt"></div>'.format(
        REPO / "examples" / "data" / "badge.png"), "div.fx:nth-child(1) is 2264.4pt tall"),
    # content placed as one piece without a selector of its own is named by the first named element it holds
    ('<p>a</p><svg class="chart" width="100" height="2000" viewBox="0 0 10 10"></svg>',
     "a line of inline boxes holding svg.chart:nth-child(2) is 1500.0pt tall"),
])
def test_content_cut_at_the_bottom_names_the_element(capfd, html, named):
    PdfEngine().render_pdf(html, "")
    err = capfd.readouterr().err
    assert f": {named} but the page offers " in err
    assert "vellumdex::" not in err


def test_image_page_help_says_what_the_calls_do():
    for method in (PdfEngine.render_image_pages, PdfEngine.render_image_pages_to_dir):
        doc = method.__doc__
        assert "document_title" not in doc and "do not apply" in doc
    # and they indeed render under a profile whose PDF would be refused
    pages = PdfEngine(pdf_profile="pdfua1").render_image_pages("<p>x</p>", "", 20)
    assert len(pages) == 1 and pages[0].startswith(b"\x89PNG")


def test_the_hash_file_option_is_named_when_it_cannot_be_written(tmp_path):
    with pytest.raises(ValueError) as info:
        PdfEngine().render_pdf("<p>x</p>", "", str(tmp_path))
    assert str(info.value).startswith("deterministic_hash: failed to write the hash file: ")


@pytest.mark.parametrize("options", [dict(header_first="H", header_color="red"),
                                     dict(footer_each="H", footer_color="rgb(255 0 0)"),
                                     dict(header_first="H", header_color="#ff0000")])
def test_running_text_colours_are_read_as_css(options):
    with pikepdf.open(io.BytesIO(PdfEngine(**options).render_pdf("<p>x</p>", ""))) as pdf:
        fills = [tuple(float(v) for v in operands) for operands, op in pikepdf.parse_content_stream(pdf.pages[0])
                 if str(op) == "rg"]
    assert (1.0, 0.0, 0.0) in fills


def test_image_sources_left_out_are_counted_past_five(capfd, tmp_path):
    for i in range(3):
        (tmp_path / f"g{i}.gif").write_bytes(b"GIF89a" + b"\0" * 32)
    imgs = "".join(f'<img alt="g" src="{tmp_path}/g{i}.gif">' for i in range(3))
    imgs += "".join(f'<img alt="m" src="{tmp_path}/missing{i}.png">' for i in range(7))
    PdfEngine().render_pdf(f"<p>{imgs}</p>", "")
    lines = [l for l in capfd.readouterr().err.splitlines() if "[assets]" in l]
    assert len(lines) == 6
    assert all("Image left out" in l for l in lines[:5])
    assert lines[5] == "[vellumdex][assets] doc 0: 5 more image sources left out; the debug log (debug=True) names each"
