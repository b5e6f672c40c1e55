"""Documents that used to give files a validator refuses: combining marks, a byte order mark in the text, stream data
ending in a carriage return, deep clipping, strings and page counts past the PDF/A limits, CMYK pictures under an RGB
output intent, and print files without their identity. Each renders to a file that qpdf, page-validation (and pdfua
for PDF/UA) accept, and draws or says what the document holds."""
import base64
import io
import re
import subprocess
from pathlib import Path

import page
import pdfua
import pikepdf
import pytest
from PIL import Image, ImageChops

from _vellumdex import PdfEngine

DEJAVU = "/usr/share/fonts/truetype/dejavu"
EXAMPLES = Path(__file__).resolve().parents[2] / "examples"
SRGB_ICC = str(Path(__file__).resolve().parents[1] / "data" / "pdf_structure" / "srgb.icc")
CSS = "body{font-family:'DejaVu Sans';font-size:24pt}"
VALIDATOR_PROFILE = {"pdfa1a": "1a", "pdfa1b": "1b", "pdfa2a": "2a", "pdfa2b": "2b", "pdfa2u": "2u",
                     "pdfa3a": "3a", "pdfa3b": "3b", "pdfa3u": "3u", "pdfua1": "ua1"}


def engine(profile, **options):
    if profile.startswith("pdfa"):
        options.setdefault("output_intent_icc", SRGB_ICC)
    if profile in ("pdfua1", "pdfa1a", "pdfa2a", "pdfa3a"):
        options.setdefault("document_title", "Test")
        options.setdefault("document_lang", "en")
    return PdfEngine(font_dirs=[DEJAVU], pdf_profile=profile, **options)


def refusals(pdf, profile, tmp_path):
    """What qpdf, page-validation and (for PDF/UA) pdfua find wrong with the file."""
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    qpdf = subprocess.run(["qpdf", "--check", str(path)], capture_output=True, text=True)
    found = [] if qpdf.returncode == 0 else [("qpdf", qpdf.stdout + qpdf.stderr)]
    found += [(f.rule_id, f.message) for f in
              page.validate_pdf(str(path), profile=VALIDATOR_PROFILE[profile]).failures]
    if profile == "pdfua1":
        found += [(f.rule_id, f.message) for f in pdfua.validate(str(path)).findings
                  if f.severity == pdfua.Severity.ERROR]
    return found


def poppler_page(pdf, tmp_path, mode="L"):
    path = tmp_path / "page.pdf"
    path.write_bytes(pdf)
    subprocess.run(["pdftoppm", "-r", "72", "-png", "-f", "1", "-l", "1", str(path), str(tmp_path / "pp")],
                   check=True)
    return Image.open(next(tmp_path.glob("pp-*1.png"))).convert(mode)


def own_page(e, html, css, mode="L"):
    return Image.open(io.BytesIO(e.render_image_pages(html, css, 72)[0])).convert(mode)


def ink_columns(image):
    """The leftmost and rightmost column holding a dark pixel."""
    box = image.point(lambda v: 255 if v < 128 else 0).getbbox()
    return box[0], box[2]


def pdf_text(pdf):
    return subprocess.run(["pdftotext", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()


def png_uri(colour, size=(1, 1)):
    out = io.BytesIO()
    Image.new("RGB", size, colour).save(out, "PNG")
    return "data:image/png;base64," + base64.b64encode(out.getvalue()).decode()


# --- marks and text values ---------------------------------------------------------------------------------------

MARKED_TEXT = [
    # A Latin letter with a combining grave, pointed Hebrew, Arabic with harakat.
    "<p>q&#x300; y</p>",
    "<p>\u05e9\u05c1\u05b8\u05dc\u05d5\u05b9\u05dd \u05e2\u05b2\u05dc\u05b5\u05d9\u05db\u05b6\u05dd</p>",
    "<p>\u0645\u064e\u0631\u0652\u062d\u064e\u0628\u064b\u0627 \u0628\u0650\u0643\u064f\u0645\u0652</p>",
]


@pytest.mark.parametrize("profile", ["pdfa2b", "pdfua1"])
@pytest.mark.parametrize("html", MARKED_TEXT, ids=["latin", "hebrew", "arabic"])
def test_marks_take_no_width(tmp_path, profile, html):
    """A mark has width 0 in the font's widths, as it was laid out: the glyph-width rules hold and every viewer
    ends the line where our own page image does (a missing width moved the text after each mark by a third of an
    em)."""
    e = engine(profile)
    pdf = e.render_pdf(html, CSS)
    assert refusals(pdf, profile, tmp_path) == []
    ours, poppler = ink_columns(own_page(e, html, CSS)), ink_columns(poppler_page(pdf, tmp_path))
    assert abs(ours[0] - poppler[0]) <= 1 and abs(ours[1] - poppler[1]) <= 1, (ours, poppler)


@pytest.mark.parametrize("profile", ["pdfua1", "pdfa2b"])
def test_byte_order_mark_in_text(tmp_path, profile):
    """U+FEFF pasted into text is drawn with a code of its own; that code's text value is the word joiner, never
    U+FEFF, which no reader takes as text."""
    pdf = engine(profile).render_pdf("<p>alpha&#xFEFF;beta</p>", CSS)
    assert refusals(pdf, profile, tmp_path) == []
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        font = next(iter(doc.pages[0].Resources.Font.values()))
        cmap = font.ToUnicode.read_bytes().decode()
    values = re.findall(r"<[0-9A-F]{4}> <([0-9A-F]+)>", cmap)
    assert "2060" in values and not {"0000", "FEFF", "FFFE"} & set(values)
    assert pdf_text(pdf).replace("\u2060", "").split() == ["alphabeta"]


# --- file structure ----------------------------------------------------------------------------------------------

def test_stream_data_ending_in_carriage_return(tmp_path):
    """About one compressed stream in 256 ends in 0x0D. Its end of line before endstream must not merge with that
    byte into a CR LF pair, which readers would take as the end of line, one byte short of /Length."""
    e = engine("pdfa2b")
    css = "body{font-family:'DejaVu Sans'}"
    for n in range(1, 3000):
        pdf = e.render_pdf("<p>" + "ab " * n + "</p>", css)
        if re.search(rb"\r\r?\nendstream", pdf):
            break
    else:
        pytest.fail("no stream ending in a carriage return")
    assert b"\r\r\nendstream" in pdf
    assert refusals(pdf, "pdfa2b", tmp_path) == []


def nested_clips(depth, inner):
    return "<div>" * depth + inner + "</div>" * depth


CLIP_CSS = ("body{font-family:'DejaVu Sans'} div{overflow:hidden;padding:1px;border:1px solid #888}"
            ".w{width:60px;white-space:nowrap;background:#fc8} .o{opacity:.5}")
DEEP_CLIPS = {
    # Past the limit: the innermost box still clips its wide text, and what follows each nest is not clipped.
    "page": nested_clips(32, '<div class="w">clipped wide text here</div><p>inner after</p>') +
            "<p>outside after</p>" + nested_clips(30, "<p>second</p>"),
    # A group's form is a stream of its own, whose nesting counts from its start: flattened inside the form.
    "group": nested_clips(10, '<div class="o">' + nested_clips(32, '<div class="w">clipped wide text</div>') +
                          "</div>") + "<p>after</p>",
}


@pytest.mark.parametrize("profile", ["pdfa2b", "pdfa1b"])
@pytest.mark.parametrize("name", DEEP_CLIPS)
def test_deep_clipping_within_the_nesting_limit(tmp_path, profile, name):
    """PDF/A caps nested graphics states at 28. Deeper boxes are flattened, and the page draws exactly what the same
    document draws without a profile, where nothing is flattened."""
    html = DEEP_CLIPS[name]
    pdf = engine(profile).render_pdf(html, CLIP_CSS)
    assert refusals(pdf, profile, tmp_path) == []
    if profile == "pdfa1b" and name == "group":
        return  # PDF/A-1 leaves the opacity out: its page is not the plain one
    plain = PdfEngine(font_dirs=[DEJAVU]).render_pdf(html, CLIP_CSS)
    (tmp_path / "plain").mkdir()
    assert ImageChops.difference(poppler_page(pdf, tmp_path, "RGB"),
                                 poppler_page(plain, tmp_path / "plain", "RGB")).getbbox() is None
    if name == "page":
        assert pdf_text(pdf).split() == "clipped wide text here inner after outside after second".split()


# --- PDF/A limits ------------------------------------------------------------------------------------------------

LONG_TEXT = [
    # (what, profile, engine options, html, characters kept): a UTF-16 string holds 16382 characters after its
    # byte order mark, a literal string of printable ASCII 32767.
    ("document_title", "pdfa2b", dict(document_title="\u00e9" * 40000), "<p>x</p>", 16382),
    ("the alt text of a Figure element", "pdfa2a", {},
     f'<p>x</p><img alt="{"a" * 40000}" src="{png_uri((200, 4, 4), (2, 2))}">', 32767),
]


@pytest.mark.parametrize("what, profile, options, html, kept", LONG_TEXT, ids=["title", "alt"])
def test_text_past_the_string_limit_is_cut_and_said(tmp_path, capfd, what, profile, options, html, kept):
    pdf = engine(profile, **options).render_pdf(html, CSS)
    err = capfd.readouterr().err.splitlines()
    assert err == [f"[vellumdex][pdf] {what} has 40000 characters, more than a {profile} string holds "
                   f"(32767 bytes): only the first {kept} are written"]
    assert refusals(pdf, profile, tmp_path) == []
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        if what == "document_title":
            assert str(doc.docinfo.Title) == "\u00e9" * kept
            assert doc.open_metadata()["dc:title"] == "\u00e9" * kept
        else:
            assert [str(e.Alt) for e in elements(doc.Root.StructTreeRoot) if e.get("/S") == "/Figure"] == \
                ["a" * kept]


def elements(node):
    kids = node.get("/K")
    for kid in (kids if isinstance(kids, pikepdf.Array) else [kids]):
        if isinstance(kid, pikepdf.Dictionary):
            yield kid
            yield from elements(kid)


def test_many_tagged_pages_under_pdfa1(tmp_path):
    """Two parent-tree entries per page passed PDF/A-1's 8191 array entries at 4096 pages: the tree is split into
    leaves, and every page's content still finds its elements."""
    pdf = engine("pdfa1a").render_pdf("<p>x</p>" * 4100, CSS + " p{break-after:page}")
    assert refusals(pdf, "pdfa1a", tmp_path) == []
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        tree = doc.Root.StructTreeRoot.ParentTree
        leaves = list(tree.Kids)
        assert [list(leaf.Limits) for leaf in leaves] == [[0, 2047], [2048, 4095], [4096, len(doc.pages) - 1]]
        entries = {int(k): v for leaf in leaves for k, v in zip(leaf.Nums[::2], leaf.Nums[1::2])}
        assert sorted(entries) == [int(p.StructParents) for p in doc.pages]
        assert entries[4099][0].S == "/P"


# --- colour and print metadata -----------------------------------------------------------------------------------

def cmyk_jpeg_uri():
    out = io.BytesIO()
    Image.new("CMYK", (8, 8), (0, 255, 255, 0)).save(out, "JPEG", quality=95)
    return "data:image/jpeg;base64," + base64.b64encode(out.getvalue()).decode()


@pytest.mark.parametrize("profile", ["pdfa2b", "pdfa1b"])
def test_cmyk_jpeg_under_an_rgb_intent(tmp_path, profile):
    """Device CMYK has no meaning under an RGB output intent: the picture is written as RGB, in the colour our own
    page image gives it."""
    html = f'<p>x</p><img src="{cmyk_jpeg_uri()}" style="width:80px;height:80px">'
    e = engine(profile)
    pdf = e.render_pdf(html, CSS)
    assert refusals(pdf, profile, tmp_path) == []
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        image = next(iter(doc.pages[0].Resources.XObject.values()))
        assert (image.ColorSpace, image.Filter) == ("/DeviceRGB", "/FlateDecode")
    ours, poppler = own_page(e, html, CSS, "RGB"), poppler_page(pdf, tmp_path, "RGB")
    r, g, _ = ours.split()
    box = ImageChops.subtract(r, g).point(lambda v: 255 if v > 150 else 0).getbbox()
    centre = ((box[0] + box[2]) // 2, (box[1] + box[3]) // 2)
    assert ours.getpixel(centre) == poppler.getpixel(centre) == (255, 0, 0)


def print_engine(profile):
    # An output-device profile: the sRGB data with the class of a printer.
    icc = bytearray(open(SRGB_ICC, "rb").read())
    icc[12:16] = b"prtr"
    return engine(profile, output_intent_icc="data:application/vnd.iccprofile;base64," +
                  base64.b64encode(bytes(icc)).decode())


@pytest.mark.parametrize("profile", ["pdfx4", "pdfvt1"])
def test_print_files_name_and_identify_their_document(profile):
    """The document's <title> becomes the title, and the XMP holds what PDF/X-4 asks of it: trapping and the
    document's identity, derived from the file's content (the same input gives the same id, other content
    another)."""
    e = print_engine(profile)
    doc = "<html><head><title>Print {}</title></head><body><p>hello {}</p></body></html>"
    outputs = [e.render_pdf(doc.format(i, i), CSS) for i in (1, 1, 2)]
    assert outputs[0] == outputs[1]
    ids = []
    for i, pdf in zip((1, 2), outputs[1:]):
        with pikepdf.open(io.BytesIO(pdf)) as d:
            assert str(d.docinfo.Title) == f"Print {i}" and d.docinfo.Trapped == "/False"
            meta = d.open_metadata()
            assert meta["dc:title"] == f"Print {i}"
            assert (meta["pdf:Trapped"], meta["xmpMM:VersionID"], meta["xmpMM:RenditionClass"]) == \
                ("False", "1", "default")
            ids.append(meta["xmpMM:DocumentID"])
    assert all(re.fullmatch(r"uuid:[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}", i) for i in ids)
    assert ids[0] != ids[1]


# --- the project's examples --------------------------------------------------------------------------------------

@pytest.mark.parametrize("profile", ["pdfa1a", "pdfa1b", "pdfa2a", "pdfa2b", "pdfa2u", "pdfa3a", "pdfa3b", "pdfa3u"])
@pytest.mark.parametrize("name", sorted(p.name for p in EXAMPLES.iterdir() if (p / f"{p.name}.html").exists()))
def test_examples_under_every_pdfa_profile(tmp_path, monkeypatch, profile, name):
    """The examples, rendered as `make demo` renders them (their images relative to their folder), under every
    PDF/A profile page-validation knows."""
    folder = EXAMPLES / name
    monkeypatch.chdir(folder)
    e = PdfEngine(font_dirs=[DEJAVU], pdf_profile=profile, output_intent_icc=SRGB_ICC,
                  document_title=name.capitalize())
    pdf = e.render_pdf((folder / f"{name}.html").read_text(), (folder / f"{name}.css").read_text())
    assert refusals(pdf, profile, tmp_path) == []
