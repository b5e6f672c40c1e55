"""A table row cut over hundreds of pages, its many cells bordered: what each page draws of the cells' boxes is held
once, not per page, while every page still draws every box."""
import subprocess
import sys

import pikepdf

CELLS = 400

# The peak resident size of this process image (VmHWM: ru_maxrss would count the parent's before the exec).
PEAK_RSS = """
import re, sys
from _vellumdex import PdfEngine
css, path = sys.argv[1], sys.argv[2]
html = '<table><tr><td style="height:1e6px">a</td>' + '<td>x</td>' * %d + '</tr></table>'
open(path, 'wb').write(PdfEngine(font_dirs=["/usr/share/fonts/truetype/dejavu"]).render_pdf(html, css))
print(re.search(r"VmHWM:\\s+(\\d+) kB", open("/proc/self/status").read()).group(1))
""" % CELLS


def peak_rss_mb(css, path):
    run = subprocess.run([sys.executable, "-c", PEAK_RSS, css, str(path)], capture_output=True, check=True, text=True)
    return int(run.stdout) / 1024


def test_the_boxes_of_a_row_cut_over_many_pages_are_held_once(tmp_path):
    bare = peak_rss_mb("", tmp_path / "bare.pdf")
    bordered = peak_rss_mb("td{border:1px solid}", tmp_path / "bordered.pdf")
    # About 1,000 pages of 401 bordered cells: held per page, the boxes cost some 280 MB more than none.
    assert bordered - bare < 64, (bare, bordered)
    with pikepdf.open(tmp_path / "bordered.pdf") as pdf:
        assert len(pdf.pages) > 900
        second, middle = (pdf.pages[i].Contents.read_bytes() for i in (1, len(pdf.pages) // 2))
        assert second == middle and second.count(b" re\nf\n") == 4 * (CELLS + 1)
