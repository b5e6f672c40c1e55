"""Output the engine reads back: what the PDF writer makes, the engine's own readers take."""
import subprocess

import _vellumdex
from _vellumdex import PdfEngine

DEJAVU = "/usr/share/fonts/truetype/dejavu"


def test_deeply_nested_groups_save_no_deeper_than_the_readers_take(tmp_path):
    # 120 boxes, each translucent, filtered, blended and isolated: four form levels a box, the deepest drawn in
    # place, each level saving the graphics state in the stream that draws it.
    count = 120
    style = "opacity:.99;filter:opacity(.99);mix-blend-mode:multiply;isolation:isolate;padding-left:1px"
    html = "".join(f'<div style="{style}">w{i} ' for i in range(count)) + "</div>" * count
    path = tmp_path / "deep.pdf"
    engine = PdfEngine(font_dirs=[DEJAVU])
    path.write_bytes(engine.render_pdf(html, "body{font:8pt DejaVu Sans}"))
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    expected = sorted(f"w{i}" for i in range(count))
    texts = _vellumdex.extract_pdf_page_texts(str(path))
    assert texts["ok"] and not texts["warnings"]
    assert sorted(w for p in texts["pages"] for w in p["text"].split()) == expected
    assert len(engine.render_finalized_pdf_image_pages(str(path), dpi=20)) == len(texts["pages"])
