"""Rendering through the module: PDF bytes and files, hash files, determinism, threads, real documents."""
import base64
import hashlib
import io
import os
import subprocess
import threading
import time
from pathlib import Path

import pikepdf
import pytest

from _vellumdex import PdfEngine

DEJAVU = "/usr/share/fonts/truetype/dejavu"
BADGE = Path(__file__).resolve().parents[2] / "examples" / "data" / "badge.png"


def pdf_text(pdf_bytes):
    return subprocess.run(["pdftotext", "-layout", "-", "-"], input=pdf_bytes, capture_output=True,
                          check=True).stdout.decode()


def test_letter_page_hash_and_determinism(tmp_path):
    engine = PdfEngine(page_width="8.5in", page_height="11in")
    hash_file = tmp_path / "h.txt"
    first = engine.render_pdf("<h1>Title</h1><p>Body</p>", "", deterministic_hash=str(hash_file))
    second = engine.render_pdf("<h1>Title</h1><p>Body</p>", "", None)
    assert first == second
    with pikepdf.open(io.BytesIO(first)) as pdf:
        assert [float(x) for x in pdf.pages[0].MediaBox] == [0, 0, 612, 792]
    digest = hash_file.read_bytes()
    assert digest == hashlib.sha256(first).hexdigest().encode() and len(digest) == 64


def test_render_to_file_returns_size_and_hashes_the_file(tmp_path):
    engine = PdfEngine()
    out, hash_file = tmp_path / "o.pdf", tmp_path / "o.sha256"
    size = engine.render_pdf_to_file("<p>x</p>", "", str(out), str(hash_file))
    assert size == out.stat().st_size
    assert hash_file.read_text() == hashlib.sha256(out.read_bytes()).hexdigest()
    assert engine.render_pdf_to_file(html="<p>x</p>", css="", path=str(out)) == size
    subprocess.run(["qpdf", "--check", str(out)], check=True, capture_output=True)


def test_render_errors(tmp_path):
    engine = PdfEngine()
    with pytest.raises(ValueError, match="^deterministic_hash: failed to write the hash file: "):
        engine.render_pdf("<p>x</p>", "", "")
    out = tmp_path / "kept.pdf"
    with pytest.raises(ValueError, match="^deterministic_hash: failed to write the hash file: "):
        engine.render_pdf_to_file("<p>x</p>", "", str(out), str(tmp_path / "no" / "h"))
    assert out.stat().st_size > 0  # the PDF stays written
    with pytest.raises(ValueError, match="^io error: "):
        engine.render_pdf_to_file("<p>x</p>", "", str(tmp_path / "no" / "o.pdf"))
    for args in [(b"<p>x</p>", ""), ("<p>x</p>", None), ("<p>x</p>", "", 1), ("<p>x</p>",)]:
        with pytest.raises(TypeError):
            engine.render_pdf(*args)
    with pytest.raises(TypeError):
        engine.render_pdf("<p>x</p>", "", deterministic_hash=None, extra=1)


def test_a_failed_render_leaves_the_file_it_was_to_write(tmp_path):
    # No embeddable font: every render fails (once past the title and language a UA profile asks for).
    engine = PdfEngine(pdf_profile="pdfua1", document_title="T", document_lang="en")
    out = tmp_path / "kept.pdf"
    out.write_bytes(b"the user's file")
    calls = [
        lambda: engine.render_pdf_to_file("<p>x</p>", "", str(out)),
        lambda: engine.render_pdf_batch_to_file(["<p>x</p>"], "", str(out)),
        lambda: engine.render_pdf_batch_to_file_parallel(["<p>x</p>"], "", str(out)),
        lambda: engine.render_pdf_batch_with_css_to_file([("<p>x</p>", "")], str(out)),
        lambda: engine.render_pdf_batch_to_file_parallel_with_page_data(["<p>x</p>"], "", str(out)),
    ]
    for call in calls:
        with pytest.raises(ValueError, match="pdfua1 requires embedded fonts"):
            call()
        assert out.read_bytes() == b"the user's file"
        assert [p.name for p in tmp_path.iterdir()] == ["kept.pdf"]
    with pytest.raises(ValueError):
        engine.render_pdf_to_file("<p>x</p>", "", str(tmp_path / "new.pdf"))
    assert [p.name for p in tmp_path.iterdir()] == ["kept.pdf"]


def test_output_paths_that_are_no_regular_file_are_refused(tmp_path):
    engine = PdfEngine()
    fifo = tmp_path / "pipe"
    os.mkfifo(fifo)
    for target in (fifo, tmp_path):
        with pytest.raises(ValueError, match="not a regular file"):
            engine.render_pdf_to_file("<p>x</p>", "", str(target))
        with pytest.raises(ValueError, match="not a regular file"):
            engine.render_pdf_batch_to_file(["<p>x</p>"], "", str(target))
    # A new file gets the usual permissions, not those of a private temporary file.
    out = tmp_path / "new.pdf"
    engine.render_pdf_to_file("<p>x</p>", "", str(out))
    umask = os.umask(0)
    os.umask(umask)
    assert out.stat().st_mode & 0o777 == 0o666 & ~umask


def test_content_nested_past_the_depth_cap_is_rendered_and_named_once(capfd):
    engine = PdfEngine()
    html = "<div>" * 300 + "".join(f"<p>Paragraph number {i}</p>" for i in range(200)) + "</div>" * 300
    text = pdf_text(engine.render_pdf(html, ""))
    assert [i for i in range(200) if f"Paragraph number {i}" not in text] == []
    err = capfd.readouterr().err
    assert err.count("HTML nests elements deeper than 128 levels") == 1
    # Nesting far deeper still is cut before parsing, its text kept.
    text = pdf_text(engine.render_pdf("<div><span>" * 40000 + "the deepest words", ""))
    assert "the deepest words" in text


def test_threads_render_on_one_engine_at_once(run_in_threads):
    engine = PdfEngine()
    html = "".join(f"<p>Paragraph {i} with some words to lay out.</p>" for i in range(400))
    expected = engine.render_pdf(html, "")
    assert run_in_threads(lambda: engine.render_pdf(html, ""), 4) == [expected] * 4


def test_real_document_pages_text_order_and_fonts():
    badge = base64.b64encode(BADGE.read_bytes()).decode()
    rows = "".join(f"<tr><td>Row {i:03d}</td><td>Value {i * 7}</td></tr>" for i in range(120))
    html = f"""<html><head><title>Report</title></head><body>
      <h1>Quarterly Report</h1>
      <p>The opening paragraph comes first.</p>
      <h2>Figures</h2>
      <img src="data:image/png;base64,{badge}" alt="badge" width="40" height="40">
      <svg width="80" height="40"><rect width="80" height="40" fill="#3a6"/></svg>
      <table><thead><tr><th>Name</th><th>Amount</th></tr></thead><tbody>{rows}</tbody></table>
      <p>Closing words after the table.</p></body></html>"""
    engine = PdfEngine(font_dirs=[DEJAVU])
    pdf_bytes = engine.render_pdf(html, "body { font-family: 'DejaVu Sans'; font-size: 11pt }")
    with pikepdf.open(io.BytesIO(pdf_bytes)) as pdf:
        assert len(pdf.pages) >= 2
        fonts = set()
        for page in pdf.pages:
            for _, font in page.Resources.get("/Font", {}).items():
                descendant = font.get("/DescendantFonts")
                desc = (descendant[0] if descendant else font).get("/FontDescriptor")
                if desc is not None:
                    assert any(k in desc for k in ("/FontFile", "/FontFile2", "/FontFile3"))
                    fonts.add(str(font.BaseFont))
        assert any("DejaVu" in f for f in fonts)
        assert any(page.Resources.get("/XObject") for page in pdf.pages)  # the badge image
    text = pdf_text(pdf_bytes)
    order = [text.index(s) for s in ("Quarterly Report", "opening paragraph", "Figures", "Row 000", "Row 119",
                                     "Closing words")]
    assert order == sorted(order)
    assert text.count("Row ") == 120


def test_image_and_inline_svg_are_drawn():
    badge = base64.b64encode(BADGE.read_bytes()).decode()
    html = (f'<p>Picture:</p><img src="data:image/png;base64,{badge}" width="40" height="40">'
            '<svg width="80" height="40"><rect width="80" height="40" fill="#3a6"/></svg>')
    with pikepdf.open(io.BytesIO(PdfEngine().render_pdf(html, ""))) as pdf:
        page = pdf.pages[0]
        (name, image), = page.Resources.XObject.items()
        assert image.Subtype == "/Image"
        content = page.Contents.read_bytes()
        # 40 CSS pixels are 30 points; the SVG rectangle is a filled path beside it.
        assert f"30 0 0 30 36 ".encode() in content and f"{name} Do".encode() in content
        assert b"\nf\n" in content.split(f"{name} Do".encode(), 1)[1]


def media_box(engine, css=""):
    with pikepdf.open(io.BytesIO(engine.render_pdf("<p>Hello</p>", css))) as pdf:
        return [round(float(x), 3) for x in pdf.pages[0].MediaBox]


@pytest.mark.parametrize("kwargs,css,box", [
    (dict(page_width="210mm", page_height="297mm"), "", [0, 0, 595.276, 841.89]),
    (dict(), "@page { size: 300pt 400pt }", [0, 0, 300, 400]),
    (dict(page_width=500, page_height=600), "@page { size: 300pt 400pt }", [0, 0, 500, 600]),  # explicit wins
])
def test_page_size_options(kwargs, css, box):
    assert media_box(PdfEngine(**kwargs), css) == box


def test_document_options_reach_the_pdf():
    engine = PdfEngine(margin={"left": "1in", "top": 100}, pdf_version=" PDF2.0 ", document_title="T1",
                       document_lang="de", footer_first="FOOT", watermark_text="SECRET")
    pdf_bytes = engine.render_pdf("<p>Hello</p>", "")
    assert pdf_bytes.startswith(b"%PDF-2.0")
    with pikepdf.open(io.BytesIO(pdf_bytes)) as pdf:
        assert str(pdf.docinfo["/Title"]) == "T1" and str(pdf.Root.Lang) == "de"
    words = subprocess.run(["pdftotext", "-bbox", "-", "-"], input=pdf_bytes, capture_output=True,
                           check=True).stdout.decode()
    hello = next(line for line in words.splitlines() if ">Hello<" in line)
    assert 'xMin="72.000000"' in hello
    assert ">FOOT<" in words and "SECRET" in pdf_text(pdf_bytes)


def test_lock_is_released_while_rendering():
    engine = PdfEngine()
    html = "".join(f"<p>Paragraph {i} with some words to lay out.</p>" for i in range(3000))
    done = threading.Event()
    thread = threading.Thread(target=lambda: (engine.render_pdf(html, ""), done.set()))
    ticks = 0
    thread.start()
    while not done.is_set():  # runs only if the render does not hold the interpreter lock
        ticks += 1
        time.sleep(0.001)
    thread.join()
    assert ticks > 5


@pytest.mark.parametrize("page_margins,lefts", [
    ({1: {"left": 100}, "n": {"left": 50}}, [100, 50, 50]),          # "n" repeats after the last entry
    ({2: {"left": 80}, " +2 ": {"left": 60}, 1: 10}, [10, 60, 60]),    # the text key "2" comes later and wins
])
def test_per_page_margins(page_margins, lefts):
    html = "".join(f"<p>Para{i} words</p>" for i in range(150))
    pdf_bytes = PdfEngine(page_margins=page_margins).render_pdf(html, "")
    words = subprocess.run(["pdftotext", "-bbox", "-", "-"], input=pdf_bytes, capture_output=True,
                           check=True).stdout.decode()
    pages = words.split("<page ")[1:]
    assert [float(p.split('xMin="', 1)[1].split('"', 1)[0]) for p in pages[:3]] == lefts
