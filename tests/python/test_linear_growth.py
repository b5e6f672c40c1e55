"""Work that grows with the size of a document grows in proportion to it: each shape is rendered at two sizes in one
run and the work the engine reports (from its perf log) is compared. Every rendered word is also checked."""
import json
import subprocess

import pytest

from _vellumdex import PdfEngine

FONTS = ["/usr/share/fonts/truetype/dejavu"]


def render_with_perf(tmp_path, html, css=""):
    """The PDF and the perf records of one render."""
    log = tmp_path / "perf.log"
    engine = PdfEngine(font_dirs=FONTS, perf_out=str(log))
    pdf = engine.render_pdf(html, css)
    del engine  # flushes the log
    return pdf, [json.loads(line) for line in log.read_text().splitlines()]


def pdf_text(tmp_path, pdf):
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    return subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True, text=True).stdout


def lines_laid_out(records):
    """Lines that paragraph layout broke anew (cache misses), over the whole render."""
    return sum(r["counts"]["lines"] for r in records
               if r.get("name") == "layout.text.counts" and "cache_miss" in r["counts"])


# One paragraph running over many pages: (html for size n, the words it shows).
LONG_PARAGRAPHS = {
    "preformatted lines": lambda n: ("<pre>" + "\n".join(f"line{i:05}" for i in range(n)) + "</pre>",
                                     [f"line{i:05}" for i in range(n)]),
    "one word broken anywhere": lambda n: (f"<p style='word-break:break-all'>{'ab' * 20 * n}</p>", None),
    "justified words": lambda n: (f"<p style='text-align:justify'>{' '.join(f'w{i:05}' for i in range(10 * n))}</p>",
                                  [f"w{i:05}" for i in range(10 * n)]),
}


@pytest.mark.parametrize("make", LONG_PARAGRAPHS.values(), ids=LONG_PARAGRAPHS.keys())
def test_a_paragraph_split_over_pages_is_laid_out_once(tmp_path, make):
    laid = {}
    for n in (1000, 2000):
        html, words = make(n)
        pdf, records = render_with_perf(tmp_path, html)
        laid[n] = lines_laid_out(records)
        text = pdf_text(tmp_path, pdf)
        assert text.count("\f") > 5
        if words:
            assert text.split() == words
    # Laid out once: twice the text, twice the lines (each page laying out all the lines still to come makes it
    # about four times as many).
    assert laid[2000] <= 2.1 * laid[1000]
