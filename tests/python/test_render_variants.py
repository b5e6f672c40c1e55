"""Render variants with side results (page data, glyph report, template bindings) and PNG page methods."""
import io
import subprocess

import pytest
from PIL import Image

from _vellumdex import PdfEngine

DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
TWO_PAGES = '<p>one</p><div style="page-break-before: always">two</div>'


def test_page_data_values_and_totals():
    engine = PdfEngine(paginated_context={"amt": "sum:2", "n": "count", "who": "every", "page": "count"})
    html = ('<p data-vd="amt=12.50; n=1; who=Ann; page=x">a</p>'
            '<div style="page-break-before: always" data-vd="amt=0.25; who=Bo">b</div>')
    pdf, data = engine.render_pdf_with_page_data(html, "")
    assert pdf.startswith(b"%PDF-")
    assert list(data) == ["page_count", "pages", "totals"] and data["page_count"] == 2
    assert data["totals"]["amt"] == {"op": "sum", "scale": 2, "value": 1275, "formatted": "12.75"}
    assert list(data["totals"]["amt"]) == ["op", "scale", "value", "formatted"]
    assert data["totals"]["who"] == {"op": "every", "value": ["Ann", "Bo"]}
    first, second = data["pages"]
    assert first["amt"] == {"op": "sum", "scale": 2, "value": 1250, "formatted": "12.50"}
    # A key named "page" is set after the page number and so replaces it.
    assert first["page"] == {"op": "count", "value": 1}
    assert second["page"] == {"op": "count", "value": 0} and second["n"] == {"op": "count", "value": 0}


def test_side_results_absent_without_their_options():
    engine = PdfEngine()
    assert engine.render_pdf_with_page_data("<p>x</p>", "")[1] is None
    pdf, data, glyphs = engine.render_pdf_with_page_data_and_glyph_report("<p>x</p>", "")
    assert data is None and glyphs == []
    assert engine.render_pdf_with_page_data_and_template_bindings("<p>x</p>", "")[1:] == (None, None)
    result = engine.render_pdf_with_page_data_and_template_bindings_and_glyph_report("<p>x</p>", "")
    assert len(result) == 4 and result[1:] == (None, None, [])


def test_template_binding_decisions_per_page():
    engine = PdfEngine(template_binding={"default_template_id": "tpl", "by_page_template": {}})
    _, _, decisions = engine.render_pdf_with_page_data_and_template_bindings(TWO_PAGES, "")
    assert [(d["page"], d["template_id"], d["source"]) for d in decisions] == [(1, "tpl", "default"),
                                                                             (2, "tpl", "default")]


def test_template_binding_by_feature_from_data_vd():
    engine = PdfEngine(template_binding={"default_template_id": "tpl", "by_feature": {"i9": "tpl-b"}})
    html = '<p data-vd="vd.feature.i9=1">a</p><div style="page-break-before: always">b</div>'
    _, _, decisions = engine.render_pdf_with_page_data_and_template_bindings(html, "")
    assert [(d["template_id"], d["source"], d["feature_hits"]) for d in decisions] == [
        ("tpl-b", "feature", ["i9"]), ("tpl", "default", [])]


def test_glyph_report_lists_missing_code_points():
    engine = PdfEngine(font_files=[DEJAVU_SANS])
    pdf, glyphs = engine.render_pdf_with_glyph_report(
        '<p style="font-family: DejaVu Sans">a\u0a85b\u0a85</p>', "")
    assert pdf.startswith(b"%PDF-")
    assert glyphs == [{"codepoint": 0x0A85, "char": "\u0a85", "fonts_tried": ["DejaVu Sans"], "count": 2}]


def test_png_pages_in_memory_and_on_disk(tmp_path):
    engine = PdfEngine(page_width="72pt", page_height="144pt", margin="0pt")
    pngs = engine.render_image_pages(TWO_PAGES, "", dpi=72)
    assert len(pngs) == 2
    assert Image.open(io.BytesIO(pngs[0])).size == (72, 144)
    assert engine.render_image_pages(TWO_PAGES, "", 0) == engine.render_image_pages(TWO_PAGES, "")
    for stem in (None, "", "   "):
        out = tmp_path / f"d{len(stem or 'x')}"
        paths = engine.render_image_pages_to_dir(TWO_PAGES, "", str(out), 72, stem)
        assert paths == [str(out / "render_page1.png"), str(out / "render_page2.png")]
        assert (out / "render_page2.png").read_bytes() == pngs[1]
    paths = engine.render_image_pages_to_dir(TWO_PAGES, "", str(tmp_path / "s"), stem=" a b ")
    assert paths[0].endswith("/ a b _page1.png")


def test_png_failures_and_argument_kinds(tmp_path):
    engine = PdfEngine()
    blocker = tmp_path / "file"
    blocker.write_text("x")
    with pytest.raises(ValueError, match="^io error: "):
        engine.render_image_pages_to_dir("<p>x</p>", "", str(blocker / "sub"), 10)
    with pytest.raises(OverflowError, match="'dpi'"):
        engine.render_image_pages("<p>x</p>", "", -1)
    with pytest.raises(OverflowError, match="'dpi'"):
        engine.render_image_pages("<p>x</p>", "", 2**32)
    with pytest.raises(TypeError, match="'dpi'"):
        engine.render_image_pages("<p>x</p>", "", 72.0)
    with pytest.raises(TypeError, match="'stem'"):
        engine.render_image_pages_to_dir("<p>x</p>", "", str(tmp_path), 10, b"s")
    with pytest.raises(TypeError, match="'css'"):
        engine.render_pdf_with_page_data("<p>x</p>", None)
    with pytest.raises(TypeError):
        engine.render_pdf_with_glyph_report("<p>x</p>")


def test_text_signatures():
    assert PdfEngine.render_image_pages.__text_signature__ == "($self, html, css, dpi=150)"
    assert PdfEngine.render_image_pages_to_dir.__text_signature__ == "($self, html, css, out_dir, dpi=150, stem=None)"
    for name in ("render_pdf_with_page_data", "render_pdf_with_glyph_report",
                 "render_pdf_with_page_data_and_glyph_report", "render_pdf_with_page_data_and_template_bindings",
                 "render_pdf_with_page_data_and_template_bindings_and_glyph_report",
                 "render_pdf_with_glyph_report_and_render_time_reading_order_trace",
                 "export_render_time_reading_order_trace", "export_render_time_font_resolution_trace"):
        assert getattr(PdfEngine, name).__text_signature__ == "($self, html, css)"


def test_pagination_trace_export():
    trace = PdfEngine().export_render_time_pagination_trace(
        '<h1>T</h1><p>one</p><div style="page-break-before: always">two</div>', "")
    assert trace["schema"] == "vellumdex.pagination_trace.v1" and trace["ok"] is True
    assert [p["page"] for p in trace["pages"]] == [1, 2]
    assert trace["pages"][0]["template_name"] == "Page1"
    assert PdfEngine.export_render_time_pagination_trace.__text_signature__ == "($self, html, css)"
    with pytest.raises(TypeError, match="'html'"):
        PdfEngine().export_render_time_pagination_trace(b"<p>", "")


def test_png_page_draws_text_in_the_default_font_from_host_fonts():
    # Helvetica is not registered: the rasterizer finds a host font in a subdirectory of the font directories.
    import io
    from PIL import Image
    png = PdfEngine().render_image_pages("<p style='font-size:24pt'>Hello</p>", "", 72)[0]
    image = Image.open(io.BytesIO(png)).convert("L")
    assert image.getextrema()[0] < 128


def block_texts(trace):
    return [[b["text"] for b in page["blocks"]] for page in trace["pages"]]


def test_reading_order_trace_export():
    trace = PdfEngine().export_render_time_reading_order_trace(
        '<h1>Title</h1><p>Hello world</p><div style="page-break-before: always">two</div>', "")
    assert trace["schema"] == "vellumdex.pdf.reading_order_trace.v1" and trace["ok"] is True
    assert block_texts(trace) == [["Title", "Hello world"], ["two"]]
    assert [p["page"] for p in trace["pages"]] == [1, 2]
    first = trace["pages"][0]["blocks"][0]
    assert first["top_role"] == "H1" and first["tag_path"] == ["H1"]
    assert first["bbox"] == {"x": first["x"], "y": first["y"], "w": first["w"], "h": first["h"]}
    # The div's text is tagged as a paragraph too: no text block is left outside the structure.
    assert trace["summary"]["total_blocks"] == 3 and trace["summary"]["untagged_text_blocks"] == 0


def test_reading_order_trace_is_of_the_returned_pdf(tmp_path):
    engine = PdfEngine(font_files=[DEJAVU_SANS])
    pdf, glyphs, trace = engine.render_pdf_with_glyph_report_and_render_time_reading_order_trace(
        '<p style="font-family: DejaVu Sans">alpha\u0a85</p><div style="page-break-before: always">beta</div>', "")
    assert glyphs == [{"codepoint": 0x0A85, "char": "\u0a85", "fonts_tried": ["DejaVu Sans"], "count": 1}]
    assert trace["schema"] == "vellumdex.pdf.reading_order_trace.v1"
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    for page, texts in enumerate(block_texts(trace), start=1):
        extracted = subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), str(path), "-"],
                                   capture_output=True, text=True, check=True).stdout
        assert texts and all(t.strip("\u0a85") in extracted for t in texts)
    assert len(trace["pages"]) == 2


def test_font_resolution_trace_export():
    engine = PdfEngine(font_files=[DEJAVU_SANS])
    trace = engine.export_render_time_font_resolution_trace(
        '<p style="font-family: DejaVu Sans">Hi</p><p style="font-family: NoSuchFace">x</p><p>y</p>', "")
    assert trace["schema"] == "vellumdex.font_resolution_trace.v1"
    fonts = {f["requested_name"]: f for f in trace["fonts"]}
    dejavu = fonts["DejaVu Sans"]
    assert dejavu["sample_text"] == "Hi" and dejavu["text_draw_count"] == 1 and dejavu["deterministic"] is True
    assert [(t["outcome"], t["resolved_file_name"]) for t in (dejavu["pdf_target"], dejavu["raster_target"])] == [
        ("registered", "DejaVuSans.ttf")] * 2
    missing = fonts["NoSuchFace"]
    assert missing["fallback_reason"] == "unregistered_primary_fallback"
    assert missing["pdf_target"]["outcome"] == "base14_fallback"
    assert trace["summary"]["font_count"] == len(trace["fonts"]) == 3


@pytest.mark.parametrize("name", ["export_render_time_reading_order_trace", "export_render_time_font_resolution_trace",
                                  "render_pdf_with_glyph_report_and_render_time_reading_order_trace"])
def test_trace_methods_argument_kinds(name):
    method = getattr(PdfEngine(), name)
    with pytest.raises(TypeError, match="'html'"):
        method(b"<p>x</p>", "")
    with pytest.raises(TypeError, match="'css'"):
        method("<p>x</p>", None)
    with pytest.raises(TypeError):
        method("<p>x</p>")
    assert isinstance(method(css="", html="<p>x</p>"), tuple if name.startswith("render") else dict)
