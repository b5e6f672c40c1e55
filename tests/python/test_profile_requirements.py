"""What the archival and print profiles ask of a document before it is written (its language, its title, an output
intent that is an ICC profile), and what they ask of the file itself: no array past PDF/A-1's 8191 entries however
many elements the structure holds, and every number within the limits readers hold, however far off the page a
drawing reaches."""
import decimal
import io
import re
import subprocess
from pathlib import Path

import page
import pikepdf
import pytest

from _vellumdex import PdfEngine

DEJAVU = "/usr/share/fonts/truetype/dejavu"
SRGB_ICC = str(Path(__file__).resolve().parents[1] / "data" / "pdf_structure" / "srgb.icc")
CSS = "body{font-family:'DejaVu Sans'}"


def print_icc():
    # An output-device profile: the sRGB data with the class of a printer.
    data = bytearray(Path(SRGB_ICC).read_bytes())
    data[12:16] = b"prtr"
    return "data:application/vnd.iccprofile;base64," + __import__("base64").b64encode(bytes(data)).decode()


def profile_engine(profile, **options):
    options.setdefault("output_intent_icc", print_icc() if profile in ("pdfx4", "pdfvt1") else SRGB_ICC)
    return PdfEngine(font_dirs=[DEJAVU], pdf_profile=profile, **options)


def failures(pdf, profile, tmp_path):
    """What qpdf and page-validation find wrong with the file."""
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    qpdf = subprocess.run(["qpdf", "--check", str(path)], capture_output=True, text=True)
    found = [] if qpdf.returncode == 0 else [("qpdf", qpdf.stdout + qpdf.stderr)]
    return found + [(f.rule_id, f.message) for f in page.validate_pdf(str(path), profile=profile[4:]).failures]


# --- what the document must say about itself ---------------------------------------------------------------------

UNNAMED = [
    # (profile, options, html, the option the refusal names): the accessible archival levels need the language, the
    # print profiles the title, whether given as an option or by the document.
    ("pdfa1a", dict(document_title="T"), "<p>x</p>", "document_lang"),
    ("pdfa2a", dict(), "<html><head><title>T</title></head><body><p>x</p></body></html>", "document_lang"),
    ("pdfa3a", dict(document_title="T"), "<html lang=''><p>x</p></html>", "document_lang"),
    ("pdfx4", dict(document_lang="en"), "<html lang='en'><p>x</p></html>", "document_title"),
    ("pdfvt1", dict(), "<html><head><title> </title></head><p>x</p></html>", "document_title"),
]


@pytest.mark.parametrize("profile, options, html, option", UNNAMED, ids=[u[0] for u in UNNAMED])
def test_documents_the_profile_cannot_name_are_refused_before_the_file(tmp_path, profile, options, html, option):
    out = tmp_path / "out.pdf"
    e = profile_engine(profile, **options)
    with pytest.raises(ValueError) as info:
        e.render_pdf_to_file(html, CSS, str(out))
    assert f"pdf_profile={profile} requires {option}" in str(info.value)
    assert not out.exists()
    with pytest.raises(ValueError, match=option):
        e.render_pdf_batch([html, "<p>y</p>"], CSS)


@pytest.mark.parametrize("profile, html", [
    ("pdfa1a", "<html lang='en'><p>x</p></html>"),
    ("pdfa3a", "<html lang='de'><head><title>T</title></head><p>x</p></html>"),
    ("pdfx4", "<html><head><title>Print</title></head><p>x</p></html>"),
])
def test_what_the_document_declares_is_enough(tmp_path, profile, html):
    pdf = profile_engine(profile, document_title="Option title").render_pdf(html, CSS)
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        if profile.startswith("pdfa"):
            assert str(doc.Root.Lang) in ("en", "de")
            assert failures(pdf, profile, tmp_path) == []
        else:
            assert str(doc.docinfo.Title) == "Option title"


@pytest.mark.parametrize("profile", ["pdfa1b", "pdfa2b", "pdfa3u", "pdfa4"])
def test_an_output_intent_that_is_no_icc_profile_is_refused_at_build(tmp_path, profile):
    data = tmp_path / "profile.json"
    data.write_text('{"name": "sRGB", "components": 3}' + " " * 200)
    with pytest.raises(ValueError) as info:
        PdfEngine(pdf_profile=profile, output_intent_icc=str(data))
    assert str(info.value).startswith(f"output_intent_icc: pdf_profile={profile} needs an ICC profile")


# --- arrays under PDF/A-1 ----------------------------------------------------------------------------------------

def kids(node):
    k = node.get("/K")
    if k is None:
        return []
    return list(k) if isinstance(k, pikepdf.Array) else [k]


def elements_below(node):
    """Every structure element below the node, in reading order."""
    for kid in kids(node):
        if isinstance(kid, pikepdf.Dictionary) and kid.get("/Type") != "/MCR":
            yield kid
            yield from elements_below(kid)


def content_owners(elements):
    """(page, MCID) -> the element whose /K holds that marked content."""
    owners = {}
    for e in elements:
        for kid in kids(e):
            if isinstance(kid, int):
                owners[(e.Pg.objgen, kid)] = e.objgen
            elif isinstance(kid, pikepdf.Dictionary) and kid.get("/Type") == "/MCR":
                owners[(kid.Pg.objgen, int(kid.MCID))] = e.objgen
    return owners


def parent_tree_owners(doc):
    tree = doc.Root.StructTreeRoot.ParentTree
    entries = {}
    for leaf in (tree.Kids if "/Kids" in tree else [tree]):
        nums = list(leaf.Nums)
        entries.update({int(k): v for k, v in zip(nums[::2], nums[1::2])})
    return {(p.objgen, mcid): e.objgen for p in doc.pages
            for mcid, e in enumerate(entries[int(p.StructParents)]) if e is not None}


@pytest.mark.parametrize("html, role, count", [
    ("".join(f"<p>p{i}</p>" for i in range(9000)), "/P", 9000),
    # one table over many pages: its body holds every row
    ("<table>" + "".join(f"<tr><td>r{i}</td></tr>" for i in range(8300)) + "</table>", "/TR", 8300),
], ids=["paragraphs", "table rows"])
def test_many_elements_under_pdfa1_keep_arrays_short_and_in_order(tmp_path, html, role, count):
    pdf = profile_engine("pdfa1a", document_title="T", document_lang="en").render_pdf(
        html, CSS + " body{font-size:4pt} p,ul{margin:0}")
    assert failures(pdf, "pdfa1a", tmp_path) == []
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        root = doc.Root.StructTreeRoot
        elements = list(elements_below(root))
        assert max(len(kids(e)) for e in [root] + elements) <= 8191
        assert [e.P.objgen for e in elements if e.S == "/Div"] != []
        # In reading order, and every marked content found from the page through the element that holds it.
        pages = {p.objgen: i for i, p in enumerate(doc.pages)}
        owned = content_owners(elements)
        order = {owner: place for place, owner in sorted(((pages[pg], mcid), owner)
                                                          for (pg, mcid), owner in owned.items())[::-1]}
        firsts = [order[e.objgen] for e in elements if e.objgen in order]
        assert firsts == sorted(firsts)
        assert len(owned) >= count and owned == parent_tree_owners(doc)
    text = subprocess.run(["pdftotext", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()
    assert [int(n) for n in re.findall(r"[pr](\d+)", text)] == list(range(count))
    assert len(re.findall(r"[pr]\d+", text)) == count


def largest_array(pdf):
    """The most entries of any array in the file's objects."""
    largest = 0

    def visit(value, top=False):
        nonlocal largest
        if isinstance(value, pikepdf.Object) and value.is_indirect and not top:
            return
        if isinstance(value, pikepdf.Array):
            largest = max(largest, len(value))
            for v in value:
                visit(v)
        elif isinstance(value, (pikepdf.Dictionary, pikepdf.Stream)):
            for v in value.values():
                visit(v)

    with pikepdf.open(io.BytesIO(pdf)) as doc:
        for obj in doc.objects:
            visit(obj, top=True)
    return largest


def test_many_header_cells_and_glyphs_under_pdfa1(tmp_path):
    """The header cells' identifiers (two entries each in the name tree) and the widths of a font that draws
    thousands of glyphs (two entries each) stay within the limit too, and still serve their readers."""
    from fontTools.ttLib import TTFont
    chars = [chr(c) for c in sorted(TTFont(f"{DEJAVU}/DejaVuSans.ttf").getBestCmap())
             if c > 0x20 and chr(c).isalnum() and not 0x300 <= c < 0x370][:4500]
    table = "<table>" + "".join(f"<tr><th>h{r}</th><td>d</td></tr>" for r in range(900)) + "</table>"
    html = table * 5 + "<p>" + " ".join(chars) + "</p>"
    pdf = profile_engine("pdfa1a", document_title="T", document_lang="en").render_pdf(
        html, CSS + " body{font-size:3pt} td,th{padding:0}")
    assert failures(pdf, "pdfa1a", tmp_path) == []
    assert largest_array(pdf) <= 8191
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        ids = pikepdf.NameTree(doc.Root.StructTreeRoot.IDTree)
        headers = [e for e in elements_below(doc.Root.StructTreeRoot) if e.S == "/TH"]
        assert len(headers) == 4500
        assert all(ids[str(th.ID)].objgen == th.objgen for th in headers)
    text = subprocess.run(["pdftotext", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()
    assert set(chars) <= set(text)  # each glyph still found (right-to-left ones come out reordered)


def test_a_page_past_the_limit_of_tagged_sequences_is_said(capfd):
    """A page's parent-tree entry is one array, by marked-content number: 9200 cells on one page cannot be held
    within 8191 entries, and the file is said not to pass (a tagged page of ordinary density stays silent)."""
    table = "<table>" + ("<tr>" + "<td>x</td>" * 100 + "</tr>") * 92 + "</table>"
    e = profile_engine("pdfa1a", document_title="T", document_lang="en")
    pdf = e.render_pdf("<p>a</p>" + table, CSS + " body{font-size:3pt} td{padding:0}")
    with pikepdf.open(io.BytesIO(pdf)) as doc:
        assert len(doc.pages) == 1
    assert capfd.readouterr().err.splitlines() == [
        "[vellumdex][pdf] page 1 holds 9201 tagged sequences, more than a pdfa1a array holds (8191): the file will "
        "not pass pdfa1a"]
    e.render_pdf("<p>a</p>" + table.replace("<td>x</td>" * 100, "<td>x</td>" * 80), CSS + " body{font-size:3pt}")
    assert capfd.readouterr().err == ""


def one_pixel_png(i):
    import struct
    import zlib

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    pixel = zlib.compress(bytes([0, i % 256, (i // 256) % 256, 7]))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", pixel) + chunk(b"IEND", b""))


def test_more_images_than_a_pdfa1_dictionary_holds_is_said(tmp_path, capfd):
    """Every page shares one resources dictionary, which PDF/A-1 caps at 4095 entries: 4200 distinct images make a
    file the validator refuses, and the render says so rather than passing it off as conforming."""
    import base64
    images = "".join(f'<img alt="" style="width:2px;height:2px" src="data:image/png;base64,'
                     f'{base64.b64encode(one_pixel_png(i)).decode()}">' for i in range(4200))
    pdf = profile_engine("pdfa1b").render_pdf("<p>x</p>" + images, CSS)
    assert capfd.readouterr().err.splitlines() == [
        "[vellumdex][pdf] the document draws 4200 images and forms, more than a pdfa1b dictionary holds (4095): the "
        "file will not pass pdfa1b"]
    assert [rule for rule, _ in failures(pdf, "pdfa1b", tmp_path)] == ["PDFA1B-DICTIONARY-LENGTH-001"]


# --- numbers within range ----------------------------------------------------------------------------------------

FAR_OFF = [
    ("wide box", '<div style="width:50000px;border:2px solid;background:#eef">x</div><p>y</p>'),
    ("huge width", '<div style="width:3e9px;height:10px;background:#eef"></div><p>y</p>'),
    ("huge left", '<div style="position:relative;left:3e9px;border:1px solid">x</div><p>y</p>'),
    ("huge shadow", '<div style="box-shadow:3e9px 4e9px 5px #888;border:1px solid">x</div><p>y</p>'),
    ("huge svg", '<svg width="100" height="100" viewBox="0 0 100 100"><rect x="-3e9" y="4e10" width="5e9" '
                 'height="1e12"/><circle cx="50.5" cy="50.25" r="40000.5"/></svg><p>y</p>'),
    ("huge translate", '<div style="transform:translate(60000.5px, -3e9px)">x</div><p>y</p>'),
]


def out_of_range_numbers(pdf):
    """Reals past +-32767 and integers past +-(2^31 - 1) in the file's objects and content streams."""
    found = []

    def visit(value, top=False):
        if isinstance(value, pikepdf.Object) and value.is_indirect and not top:
            return  # visited as an object of its own
        if isinstance(value, bool):
            return
        if isinstance(value, int):
            if abs(value) > 2147483647:
                found.append(value)
        elif isinstance(value, decimal.Decimal):
            if abs(value) > 32767:
                found.append(value)
        elif isinstance(value, (pikepdf.Array, list)):
            for v in value:
                visit(v)
        elif isinstance(value, pikepdf.Dictionary) or isinstance(value, pikepdf.Stream):
            for v in value.values():
                visit(v)

    with pikepdf.open(io.BytesIO(pdf)) as doc:
        for obj in doc.objects:
            visit(obj, top=True)
            if isinstance(obj, pikepdf.Stream) and obj.get("/Subtype") in (None, "/Form") and "/Length1" not in obj \
                    and "/N" not in obj and obj.get("/Type") != "/Metadata":
                for operands, _ in pikepdf.parse_content_stream(obj):
                    visit(list(operands))
    return found


@pytest.mark.parametrize("profile", ["pdfa1b", "pdfa2b"])
@pytest.mark.parametrize("name", [f[0] for f in FAR_OFF])
def test_drawing_far_off_the_page_writes_numbers_in_range(tmp_path, profile, name):
    html = dict(FAR_OFF)[name]
    pdf = profile_engine(profile).render_pdf(html, CSS)
    assert failures(pdf, profile, tmp_path) == []
    assert out_of_range_numbers(pdf) == []
    text = subprocess.run(["pdftotext", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()
    assert "y" in text.split()


def test_plain_output_holds_the_same_limits():
    pdf = PdfEngine(font_dirs=[DEJAVU]).render_pdf(dict(FAR_OFF)["huge width"] + dict(FAR_OFF)["huge svg"], CSS)
    assert out_of_range_numbers(pdf) == []
