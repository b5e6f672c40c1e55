"""How much Chromium shrank a printed page, read from its content stream by the two-build comparison: the even
scale set at the corner of a clip, whatever is clipped or drawn before it."""
import pathlib
import sys

import pikepdf
import pytest

REPO = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "scripts"))
import compare_builds as cb  # noqa: E402

DEVICE = "0.24 0 0 -0.24 0 841.92 cm\n"
AREA = "q 150 150 2180.32 3207.86 re W n q {s} 0 0 {s} 150 150 cm 0 0 10 10 re f Q Q\n"


@pytest.mark.parametrize("stream, scale", [
    (DEVICE + AREA.format(s=3.125), 1.0),
    (DEVICE + AREA.format(s=2.34), 0.7488),
    # A fixed box's or a background's clip comes first, with the same scale set at the area's corner after it.
    (DEVICE + "q 150 430.8 2180.32 126.36 re W n q 2.34 0 0 2.34 150 150 cm Q Q\n" + AREA.format(s=2.34), 0.7488),
    # A picture drawn first has a flipped transform of its own.
    (DEVICE + "q 0 0 500 500 re W n q 120 0 0 -80 0 0 cm Q Q\n" + AREA.format(s=2.28), 0.7296),
    (DEVICE, 1.0),
], ids=["full size", "shrunk", "clip before the area", "picture first", "no area"])
def test_chromium_scale_is_read_at_the_area_corner(tmp_path, stream, scale):
    pdf = pikepdf.new()
    page = pdf.add_blank_page(page_size=(594.96, 841.92))
    page.Contents = pdf.make_stream(stream.encode())
    path = tmp_path / "print.pdf"
    pdf.save(path)
    assert cb.chromium_scale(path) == pytest.approx(scale, abs=1e-3)
