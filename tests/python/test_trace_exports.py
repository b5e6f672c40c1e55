"""PdfEngine's structure, asset resolution, typography drift and region text alignment trace exports."""
import pytest
from PIL import Image

from _vellumdex import AssetBundle, AssetKind, PdfEngine

SCHEMAS = {
    "export_render_time_structure_trace": "vellumdex.pdf.structure_trace.v1",
    "export_render_time_asset_resolution_trace": "vellumdex.asset_resolution_trace.v1",
    "export_render_time_typography_drift_trace": "vellumdex.typography_drift_trace.v1",
    "export_render_time_region_text_alignment_trace": "vellumdex.region_text_alignment_trace.v1",
}
TEXT_SVG = '<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><text>hi</text></svg>'


def test_trace_exports_follow_the_member_order():
    exports = [name for name in PdfEngine.__dict__ if name.startswith("export_render_time_")]
    assert exports == ["export_render_time_reading_order_trace", "export_render_time_structure_trace",
                       "export_render_time_font_resolution_trace", "export_render_time_asset_resolution_trace",
                       "export_render_time_pagination_trace", "export_render_time_typography_drift_trace",
                       "export_render_time_region_text_alignment_trace"]


@pytest.mark.parametrize("name", list(SCHEMAS))
def test_arguments_results_and_render_errors(name):
    method = getattr(PdfEngine(), name)
    assert getattr(PdfEngine, name).__text_signature__ == "($self, html, css)"
    trace = method(css="", html="<p>x</p>")
    assert trace["schema"] == SCHEMAS[name] and trace["schema_version"] == 1
    with pytest.raises(TypeError, match="'html'"):
        method(b"<p>x</p>", "")
    with pytest.raises(TypeError, match="'css'"):
        method("<p>x</p>", None)
    with pytest.raises(TypeError):
        method("<p>x</p>")
    with pytest.raises(TypeError):
        method("<p>x</p>", "", "")
    # A document that cannot be rendered raises the render's error; no trace is built.
    with pytest.raises(ValueError, match="^invalid configuration: page size"):
        method("<p>x</p>", "@page { size: 20000pt 20000pt }")


def test_structure_trace_of_a_render():
    trace = PdfEngine().export_render_time_structure_trace("<h1>Title</h1><p>Hello</p><p>again</p>", "")
    assert trace["source"] == "engine_render_time" and trace["ok"] is True
    assert trace["token_counts"] == {"H1": 1, "P": 2}
    summary = trace["summary"]
    assert summary["begin_tag_count"] == summary["end_tag_count"] == 3
    assert summary["tagged_text_draw_count"] == 3 and summary["untagged_text_draw_count"] == 0
    assert summary["tag_balance_ok"] is True
    assert [e["role"] for e in trace["pages"][0]["sample_events"]] == ["H1", "P", "P"]


def test_typography_drift_flags_letters_drawn_apart():
    trace = PdfEngine().export_render_time_typography_drift_trace("<p>a b c d e</p><p>Hello world</p>", "")
    assert trace["summary"]["block_count"] == 2
    assert trace["summary"]["token_fragmentation_block_count"] == 1
    flagged = trace["pages"][0]["flagged_blocks"]
    assert [b["text"] for b in flagged] == ["a b c d e"]
    assert "token_fragmentation" in flagged[0]["risk_codes"]
    assert {"code": "TOKEN_FRAGMENTATION_DETECTED", "count": 1} in trace["warnings"]


def test_region_alignment_reads_table_rows():
    trace = PdfEngine().export_render_time_region_text_alignment_trace(
        "<table><tr><td>one</td><td>two</td></tr><tr><td>three</td><td>four</td></tr></table><p>after</p>", "")
    rows = trace["pages"][0]["table_rows"]
    assert [[c["text"] for c in row["cells"]] for row in rows] == [["one", "two"], ["three", "four"]]
    assert trace["summary"]["row_count"] == 2 and trace["summary"]["table_like_page_count"] == 1


def test_asset_trace_uses_the_engine_bundle_and_raster_option(tmp_path):
    svg = tmp_path / "logo.svg"
    svg.write_text(TEXT_SVG)
    photo = tmp_path / "photo.png"
    Image.new("RGB", (4, 4), "red").save(photo)
    bundle = AssetBundle()
    bundle.add_file(str(svg), AssetKind.Svg, "logo.svg")
    html = f"<img src='logo.svg'><img src='logo.svg'><img src='logo.svg'><img src='{photo}'><img src=''>"
    outcomes = {}
    for fallback in (False, True):
        engine = PdfEngine(svg_raster_fallback=fallback)
        engine.register_bundle(bundle)
        trace = engine.export_render_time_asset_resolution_trace(html, "")
        assert trace["extractor"] == "html_image_sources"
        assert [a["source_uri"] for a in trace["assets"]] == ["", str(photo), "logo.svg"]
        logo = trace["assets"][2]
        assert (logo["resolver"], logo["asset_name"], logo["reference_count"]) == ("bundle", "logo.svg", 3)
        outcomes[fallback] = logo["render_outcome"]
        summary = trace["summary"]
        assert summary["image_reference_count"] == 5 and summary["unique_image_source_count"] == 3
        assert (summary["resolved_count"], summary["unresolved_count"]) == (2, 1)
        assert summary["raster_image_count"] == 1 and summary["local_path_resolved_count"] == 1
        assert trace["warnings"] == ["unresolved image source: "]
    assert outcomes == {False: "vector_svg", True: "rasterized_svg"}
