"""Module functions of the audit contract and the render contrast seed."""
import hashlib

import pytest
from PIL import Image

import _vellumdex as vd

REGISTRY_IDS = ["vellumdex.audit_registry.v1", "wcag20aa_registry.v1", "section508_html_registry.v1"]


def test_metadata_hashes_are_those_of_the_registry_texts():
    meta = vd.audit_contract_metadata()
    assert list(meta) == ["contract_id", "contract_version", "contract_fingerprint", "registries"]
    assert meta["contract_id"] == "vellumdex.audit_contract"
    assert meta["contract_version"] == "1"
    assert [r["id"] for r in meta["registries"]] == REGISTRY_IDS
    for entry in meta["registries"]:
        text = vd.audit_contract_registry(entry["id"])
        assert entry["hash"] == "sha256:" + hashlib.sha256(text.encode("utf-8")).hexdigest()
    assert vd.audit_contract_registry(name="wcag20aa_registry.v1") == vd.audit_contract_registry("wcag20aa_registry.v1")


@pytest.mark.parametrize("name", ["WCAG20AA_REGISTRY.V1", "wcag20aa_registry.v1 ", ""])
def test_unknown_registry_names_the_name(name):
    with pytest.raises(ValueError) as e:
        vd.audit_contract_registry(name)
    assert str(e.value) == "unknown audit contract registry: " + name


def evaluated(summary):
    return summary["implemented_mapped_entry_evaluated_count"]


@pytest.mark.parametrize("fn", [vd.audit_contract_wcag20aa_coverage, vd.audit_contract_section508_html_coverage])
def test_coverage_reads_any_iterable_of_dicts(fn):
    empty = fn([])
    assert evaluated(empty) == 0
    assert list(empty)[-1] == "implemented_mapped_result_counts"
    assert list(empty["implemented_mapped_result_counts"]) == ["pass", "fail", "warn", "manual_needed",
                                                              "not_applicable", "unknown"]
    # Items without a usable rule id are skipped; the forms of the iterable do not matter.
    skipped = [{}, {"rule_id": 3, "verdict": "fail"}, {"rule_id": None}, {"rule_id": " \u3000", "verdict": "fail"}]
    assert fn(tuple(skipped)) == empty
    assert fn(d for d in skipped) == empty
    assert fn(findings=[]) == empty


@pytest.mark.parametrize("fn", [vd.audit_contract_wcag20aa_coverage, vd.audit_contract_section508_html_coverage])
def test_coverage_errors(fn):
    with pytest.raises(ValueError, match="^findings must be an iterable of mappings with rule_id/verdict$"):
        fn(5)
    with pytest.raises(ValueError, match="^findings entries must be dict-like mappings$"):
        fn([[("rule_id", "x")]])

    def broken():
        yield {}
        raise KeyError("from the iterator")

    with pytest.raises(KeyError):
        fn(broken())
    with pytest.raises(TypeError):
        fn()


def test_function_signatures():
    sigs = {vd.audit_contract_metadata: "()", vd.audit_contract_registry: "(name)",
            vd.audit_contract_wcag20aa_coverage: "(findings)", vd.audit_contract_section508_html_coverage: "(findings)",
            vd.audit_contrast_render_png: "(png_path)"}
    for fn, sig in sigs.items():
        assert fn.__text_signature__ == sig
    with pytest.raises(TypeError):
        vd.audit_contract_metadata(1)
    with pytest.raises(TypeError):
        vd.audit_contract_registry(b"wcag20aa_registry.v1")
    with pytest.raises(TypeError):
        vd.audit_contrast_render_png(None)


def test_contrast_seed_of_a_dark_on_light_png(tmp_path):
    img = Image.new("RGBA", (40, 20), (255, 255, 255, 255))
    for x in range(10, 30):
        for y in range(5, 15):
            img.putpixel((x, y), (0, 0, 0, 255))
    path = tmp_path / "page.png"
    img.save(path)
    seed = vd.audit_contrast_render_png(png_path=str(path))
    assert list(seed) == ["schema", "width", "height", "opaque_pixel_count", "ink_pixel_count",
                          "background_luminance", "foreground_luminance", "estimated_contrast_ratio", "verdict",
                          "confidence", "message"]
    assert seed["schema"] == "vellumdex.contrast.render_seed.v1"
    assert (seed["width"], seed["height"], seed["opaque_pixel_count"]) == (40, 20, 800)
    assert seed["ink_pixel_count"] > 0
    assert seed["estimated_contrast_ratio"] > 15


def test_contrast_seed_errors(tmp_path):
    with pytest.raises(ValueError, match="^failed to open render preview PNG: "):
        vd.audit_contrast_render_png(str(tmp_path / "missing.png"))
    text = tmp_path / "page.txt"
    text.write_text("not an image")
    with pytest.raises(ValueError, match="^failed to decode render preview image: "):
        vd.audit_contrast_render_png(str(text))


def _grey_bar_image():
    img = Image.new("RGB", (100, 100), "white")
    for x in range(10, 90):
        for y in range(40, 60):
            img.putpixel((x, y), (0x77, 0x77, 0x77))
    return img


@pytest.mark.parametrize("name, convert, options", [
    ("palette.png", lambda im: im.convert("P", palette=Image.ADAPTIVE, colors=4), {}),
    ("grey16.png", lambda im: im.convert("I").point(lambda v: v * 257).convert("I;16"), {}),
    ("grey_alpha.png", lambda im: im.convert("LA"), {}),
    ("interlaced.png", lambda im: im, {"interlace": 1}),
    ("cmyk.jpg", lambda im: im.convert("CMYK"), {"quality": 95}),
])
def test_contrast_seed_reads_every_image_form(tmp_path, name, convert, options):
    # Grey 0x77 on white is just under 4.5:1 in every encoding (JPEG within its rounding).
    path = tmp_path / name
    convert(_grey_bar_image()).save(path, **options)
    seed = vd.audit_contrast_render_png(str(path))
    assert (seed["width"], seed["height"], seed["opaque_pixel_count"]) == (100, 100, 10000)
    assert seed["ink_pixel_count"] >= 1600
    assert seed["estimated_contrast_ratio"] == pytest.approx(4.48, abs=0.05)


def test_contrast_seed_of_a_rendered_page(tmp_path):
    engine = vd.PdfEngine(font_dirs=["/usr/share/fonts/truetype/dejavu"])
    html = "<p style='color:#777777;font-size:20pt;font-family:DejaVu Sans'>Grey text on white</p>"
    path = tmp_path / "page.png"
    path.write_bytes(engine.render_image_pages(html, "", 72)[0])
    seed = vd.audit_contrast_render_png(str(path))
    assert (seed["width"], seed["height"]) == (595, 842)
    assert seed["verdict"] == "warn"
    assert seed["estimated_contrast_ratio"] == pytest.approx(4.48, abs=0.01)
