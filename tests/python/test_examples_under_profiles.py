"""The project's examples rendered under the print profiles (PDF/X-4, PDF/VT-1) pass qpdf --check and hold what a
prepress checker asks of a file: a print output intent, nested page boxes, a header version of at most 1.6, the
trapping key, and the identifying XMP entries. (The archival profiles are checked in test_valid_pdf_output.py.)"""
import functools
import os
import re
import subprocess
import sys

import pikepdf
import pytest

from _vellumdex import PdfEngine

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                                "scripts"))
import sample_documents as docs  # noqa: E402

EXAMPLES = {name: (html, css) for name, html, css in docs.examples()}
SRGB = os.path.join(docs.REPO, "tests", "data", "pdf_structure", "srgb.icc")
PRINT = ["pdfx4", "pdfvt1"]

NS = {
    "pdf": "http://ns.adobe.com/pdf/1.3/",
    "mm": "http://ns.adobe.com/xap/1.0/mm/",
    "pdfx": "http://www.npes.org/pdfx/ns/id/",
    "pdfvt": "http://www.npes.org/pdfvt/ns/id/",
    "dc": "http://purl.org/dc/elements/1.1/",
}


def printer_profile():
    """The test sRGB profile declared as an output-device (printer) profile, as a print output intent must be."""
    icc = bytearray(open(SRGB, "rb").read())
    icc[12:16] = b"prtr"
    return bytes(icc)


@pytest.fixture(scope="module")
def rendered(tmp_path_factory):
    """Path of an example rendered under a profile, each combination rendered once, as a user calls the engine:
    fonts, profile and output intent, the title and language coming from the document."""
    folder = tmp_path_factory.mktemp("profiles")
    icc = folder / "printer.icc"
    icc.write_bytes(printer_profile())

    @functools.lru_cache(maxsize=None)
    def render(name, profile):
        html, css = EXAMPLES[name]
        engine = PdfEngine(font_dirs=[docs.FONT_DIR], pdf_profile=profile, output_intent_icc=str(icc))
        path = folder / f"{name}-{profile}.pdf"
        path.write_bytes(engine.render_pdf(html, css))
        return path
    return render


def qpdf_check(path):
    run = subprocess.run(["qpdf", "--check", str(path)], capture_output=True, text=True)
    assert run.returncode == 0, run.stdout + run.stderr


def cases(profiles):
    return [pytest.param(name, profile, id=f"{name}-{profile}") for name in EXAMPLES for profile in profiles]


def boxes(pg):
    return {key: [float(v) for v in pg.obj[key]] for key in ("/MediaBox", "/CropBox", "/BleedBox", "/TrimBox",
                                                                "/ArtBox") if key in pg.obj}


def inside(inner, outer):
    return outer[0] <= inner[0] and outer[1] <= inner[1] and inner[2] <= outer[2] and inner[3] <= outer[3]


def device_cmyk_uses(pdf):
    """Where the file paints in DeviceCMYK, which an RGB print intent does not describe: k/K in a page or form
    content stream, CMYK images."""
    uses = []
    for pg in pdf.pages:
        uses += [(str(op), "page") for _, op in pikepdf.parse_content_stream(pg) if str(op) in ("k", "K")]
    for obj in pdf.objects:
        if isinstance(obj, pikepdf.Stream) and obj.get("/Subtype") == "/Form":
            uses += [(str(op), obj.objgen) for _, op in pikepdf.parse_content_stream(obj) if str(op) in ("k", "K")]
        elif isinstance(obj, pikepdf.Stream) and obj.get("/Subtype") == "/Image":
            uses += [("image", obj.objgen)] if obj.get("/ColorSpace") == "/DeviceCMYK" else []
    return uses


@pytest.mark.parametrize("name,profile", cases(PRINT))
def test_examples_hold_the_print_file_structure(rendered, name, profile):
    path = rendered(name, profile)
    qpdf_check(path)
    data = path.read_bytes()
    header = re.match(rb"%PDF-1\.(\d)\n", data)
    assert header and int(header[1]) <= 6, data[:9]
    with pikepdf.open(path) as pdf:
        assert not pdf.is_encrypted
        assert len(pdf.trailer.ID) == 2
        (intent,) = pdf.Root.OutputIntents
        assert intent.S == "/GTS_PDFX" and str(intent.OutputConditionIdentifier).strip()
        icc = intent.DestOutputProfile
        assert icc.read_bytes()[12:20] == b"prtrRGB " and icc.N == 3
        assert str(pdf.docinfo.get("/Trapped")) in ("/True", "/False")
        assert dict(pdf.open_metadata())["{%s}PDFVersion" % NS["pdf"]] == "1." + header[1].decode()
        assert device_cmyk_uses(pdf) == []
        for pg in pdf.pages:
            b = boxes(pg)
            assert ("/TrimBox" in b) != ("/ArtBox" in b), b
            assert inside(b["/TrimBox"], b["/BleedBox"]) and inside(b["/BleedBox"], b["/MediaBox"])
            assert inside(b.get("/CropBox", b["/MediaBox"]), b["/MediaBox"])
        if profile == "pdfvt1":
            root = pdf.Root.DPartRoot
            assert root.Type == "/DPartRoot" and root.DPartRootNode.Type == "/DPart"
            assert all("/DPart" in pg.obj for pg in pdf.pages)
            assert dict(pdf.open_metadata())["{%s}GTS_PDFVTVersion" % NS["pdfvt"]] == "PDF/VT-1"


@pytest.mark.parametrize("name,profile", cases(PRINT))
def test_examples_carry_the_print_metadata(rendered, name, profile):
    path = rendered(name, profile)
    title = re.search(r"<title>([^<]*)</title>", EXAMPLES[name][0])[1]
    with pikepdf.open(path) as pdf:
        xmp = dict(pdf.open_metadata())
        trapped = pdf.docinfo.get("/Trapped")
        assert xmp.get("{%s}GTS_PDFXVersion" % NS["pdfx"]) == "PDF/X-4"
        assert xmp.get("{%s}Trapped" % NS["pdf"]) == str(trapped)[1:]
        for entry in ("DocumentID", "VersionID", "RenditionClass"):
            assert xmp.get("{%s}%s" % (NS["mm"], entry)), entry
        assert xmp.get("{%s}title" % NS["dc"]) == title
        assert str(pdf.docinfo.get("/Title", title)) == title
