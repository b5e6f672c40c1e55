"""A flex container that is itself a flex item takes the width of its content, as a block of the same content
does, instead of the whole row (which pushed the items after it past the page's right edge)."""
import re
import subprocess

import pytest

from _vellumdex import PdfEngine

# The nested container, and items that take the same width laid straight into the outer row.
CASES = {
    "column": ("<div style='display:flex;flex-direction:column'><div>Alpha</div><div>Be</div></div>",
               "<div>Alpha</div>"),
    "row": ("<div style='display:flex'><div>Alpha</div><div>Be</div></div>", "<div>Alpha</div><div>Be</div>"),
    "row with a gap": ("<div style='display:flex;gap:10pt'><div>Alpha</div><div>Be</div></div>",
                       "<div>Alpha</div><div style='margin-left:10pt'>Be</div>"),
    "padded column": ("<div style='display:flex;flex-direction:column;padding:0 20pt'><div>Alpha</div></div>",
                      "<div style='padding:0 20pt'>Alpha</div>"),
}


def next_left(tmp_path, first):
    body = f"<div style='display:flex'>{first}<div style='margin-left:8pt'>Next</div></div>"
    path = tmp_path / "out.pdf"
    path.write_bytes(PdfEngine().render_pdf(body, "div{font-family:Helvetica;font-size:12pt}"))
    bbox = subprocess.run(["pdftotext", "-bbox", str(path), "-"], capture_output=True, check=True, text=True).stdout
    found = re.findall(r'xMin="([\d.]+)"[^>]*xMax="([\d.]+)"[^>]*>Next<', bbox)
    assert len(found) == 1, bbox
    return float(found[0][0]), float(found[0][1])


@pytest.mark.parametrize("nested,flat", CASES.values(), ids=CASES.keys())
def test_a_nested_flex_container_is_as_wide_as_its_content(tmp_path, nested, flat):
    left, right = next_left(tmp_path, nested)
    assert (left, right) == next_left(tmp_path, flat)
    assert right < 559.28  # on the page, inside its right margin
