"""Renders an HTML file with a CSS file to PDF through the Python module.

usage: render_html.py <html> <css> <out.pdf> [font dir]
"""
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
        document_title="A styled article",
    )
    hash_path = out_path + ".sha256"
    size = engine.render_pdf_to_file(html, css, out_path, deterministic_hash=hash_path)
    with open(hash_path, encoding="ascii") as f:
        print(f"{out_path}: {size} bytes, SHA-256 {f.read()}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
