"""Boxes nested in translucent, blended, isolated and filtered boxes far deeper than forms may nest: every word
still reaches the PDF, the engine reads back what it writes, and the PNG pages draw the deepest content."""
import io
import subprocess

import pikepdf
import pytest
from PIL import Image

import _vellumdex
from _vellumdex import PdfEngine

DEJAVU = "/usr/share/fonts/truetype/dejavu"
CSS = "body { font-family: 'DejaVu Sans'; font-size: 8pt; } div { padding-left: 1px; }"


def nested(styles, count, inner=""):
    opened = "".join(f'<div style="{styles[i % len(styles)]}">w{i} ' for i in range(count))
    return opened + inner + "</div>" * count


def words(text):
    return sorted(w for w in text.split() if w.startswith("w"))


@pytest.mark.parametrize("styles,count", [
    (["opacity:.99"], 70),
    (["mix-blend-mode:multiply"], 100),
    (["isolation:isolate"], 66),
    (["filter:opacity(.99)"], 70),
    # Several levels per box, past the document's own depth cap (its deeper elements are kept at that depth).
    (["opacity:.99;filter:opacity(.99)", "mix-blend-mode:screen;isolation:isolate"], 128),
])
def test_every_word_of_deep_groups_reaches_the_pdf_and_reads_back(tmp_path, capfd, styles, count):
    engine = PdfEngine(font_dirs=[DEJAVU])
    path = tmp_path / "deep.pdf"
    path.write_bytes(engine.render_pdf(nested(styles, count), CSS))
    expected = sorted(f"w{i}" for i in range(count))
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    assert words(subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True,
                                text=True).stdout) == expected
    # Drawn flat past the cap, and said so once.
    assert capfd.readouterr().err.count("deep are drawn flat") == 1
    # The engine's own reader follows every form the writer nests.
    texts = _vellumdex.extract_pdf_page_texts(str(path))
    assert texts["ok"] and not texts["warnings"]
    assert words(" ".join(p["text"] for p in texts["pages"])) == expected
    assert len(engine.render_finalized_pdf_image_pages(str(path), dpi=20)) == len(texts["pages"])


# Forms as deep as the engine writes them (64), and one level for each of 16 stamps over them.
READ_DEPTH = 64 + 16


@pytest.mark.parametrize("depth", [READ_DEPTH, READ_DEPTH + 1])
def test_the_reader_refuses_a_form_deeper_than_the_writer_nests(tmp_path, depth):
    # A foreign file with forms as deep as the engine writes and stamps them reads; one more is an error for the
    # page, never an empty success.
    pdf = pikepdf.new()
    font = pdf.make_indirect(pikepdf.Dictionary(Type=pikepdf.Name.Font, Subtype=pikepdf.Name.Type1,
                                                BaseFont=pikepdf.Name.Helvetica))
    content = b"BT /F1 12 Tf 10 10 Td (deep) Tj ET"
    resources = pikepdf.Dictionary(Font=pikepdf.Dictionary(F1=font))
    for _ in range(depth):
        form = pikepdf.Stream(pdf, content)
        form.Type, form.Subtype, form.BBox = pikepdf.Name.XObject, pikepdf.Name.Form, [0, 0, 100, 100]
        form.Resources = resources
        content = b"/X Do"
        resources = pikepdf.Dictionary(XObject=pikepdf.Dictionary(X=pdf.make_indirect(form)))
    pdf.add_blank_page(page_size=(100, 100))
    pdf.pages[0].Contents = pdf.make_stream(content)
    pdf.pages[0].Resources = resources
    path = tmp_path / "foreign.pdf"
    pdf.save(path)
    texts = _vellumdex.extract_pdf_page_texts(str(path))
    trace = _vellumdex.export_pdf_reading_order_trace(str(path))
    engine = PdfEngine(font_dirs=[DEJAVU])
    if depth == READ_DEPTH:
        assert texts["ok"] and texts["pages"][0]["text"] == "deep"
        assert trace["ok"] and not trace["warnings"]
        assert trace["pages"][0]["blocks"] == [{"index": 0, "text": "deep"}]
        assert len(engine.render_finalized_pdf_image_pages(str(path), dpi=20)) == 1
        return
    assert not texts["ok"] and texts["pages"][0]["text"] == ""
    assert "nested more than 80" in texts["warnings"][0]["message"]
    [warning] = trace["warnings"]
    assert not trace["ok"] and trace["pages"][0]["blocks"] == []
    assert warning["code"] == "READING_TRACE_CHUNK_ERROR" and warning["message"].startswith("page 1: ")
    assert "nested more than 80" in warning["message"]
    with pytest.raises(Exception, match="nested more than 80"):
        engine.render_finalized_pdf_image_pages(str(path), dpi=20)


def test_png_pages_draw_groups_past_the_live_layer_budget():
    # Twelve translucent levels around a black block: the deepest ones are drawn without a layer of their own,
    # never left out.
    html = nested(["opacity:.99"], 12, '<div style="height:40px;width:40px;background:#000"></div>')
    [png] = PdfEngine(font_dirs=[DEJAVU]).render_image_pages(html, CSS, dpi=36)
    with Image.open(io.BytesIO(png)) as img:
        assert min(img.convert("L").tobytes()) < 60
