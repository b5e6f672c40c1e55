"""Renders an HTML file with a CSS file to PDF, and its pages to PNG with the engine's own rasterizer.

usage: render_html.py <html> <css> <out.pdf> [font dir]
"""
import os
import sys

import _vellumdex


def main(argv):
    if len(argv) < 4:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    html_path, css_path, out_path = argv[1:4]
    with open(html_path, encoding="utf-8") as f:
        html = f.read()
    with open(css_path, encoding="utf-8") as f:
        css = f.read()
    engine = _vellumdex.PdfEngine(
        font_dirs=argv[4:5],
        document_title=os.path.splitext(os.path.basename(html_path))[0].capitalize(),
    )
    hash_path = out_path + ".sha256"
    size = engine.render_pdf_to_file(html, css, out_path, deterministic_hash=hash_path)
    with open(hash_path, encoding="ascii") as f:
        print(f"{out_path}: {size} bytes, SHA-256 {f.read()}")
    out_dir = os.path.dirname(out_path) or "."
    stem = os.path.splitext(os.path.basename(out_path))[0] + "-engine"
    pngs = engine.render_image_pages_to_dir(html, css, out_dir, dpi=72, stem=stem)
    print(f"{len(pngs)} PNG page(s) drawn by the engine: {', '.join(os.path.basename(p) for p in pngs)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
