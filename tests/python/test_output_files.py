"""Every file a call writes: nothing half-written on a full disk, links written through, errors that name the path."""
import os
import subprocess
import sys
import textwrap

import pytest

from _vellumdex import PdfEngine

BIG_CSS = "p { color: red }\n" * 400
LONG_HTML = "<p>" + "words on a page " * 300 + "</p>"

# Each call writes one file, `out`, from inputs prepared in `d` (a folder holding two.pdf and one.pdf).
CALLS = {
    "render_pdf_to_file": "PdfEngine().render_pdf_to_file(LONG_HTML, '', out)",
    "deterministic_hash": "PdfEngine().render_pdf(LONG_HTML, '', deterministic_hash=out)",
    "finalize_stamp_pdf": "_vellumdex.finalize_stamp_pdf(d + '/two.pdf', d + '/one.pdf', out, page_map=[(0, 0)])",
    "finalize_compose_pdf": "_vellumdex.finalize_compose_pdf([('t', d + '/two.pdf')], [('t', 0, 0, 0.0, 0.0)], "
                            "d + '/one.pdf', out)",
    "render_image_pages_to_dir": "PdfEngine().render_image_pages_to_dir(LONG_HTML, '', os.path.dirname(out), 72, "
                                 "'p')",
    "render_finalized_pdf_image_pages_to_dir": "PdfEngine().render_finalized_pdf_image_pages_to_dir("
                                               "d + '/one.pdf', os.path.dirname(out), 72, 'p')",
    "emit_css": "PdfEngine().emit_css(BIG_CSS, out)",
    "emit_html": "PdfEngine().emit_html(LONG_HTML, out)",
    "emit_html_with_css_link": "e = PdfEngine(); e.document_css_href = 'x.css'; e.emit_html(LONG_HTML, out)",
}
# The file each call writes inside its output folder.
OUT_NAME = {"render_image_pages_to_dir": "p_page1.png", "render_finalized_pdf_image_pages_to_dir": "p_page1.png"}

CHILD = textwrap.dedent("""
    import os, resource, signal, sys
    import _vellumdex
    from _vellumdex import PdfEngine
    call, d, out, limit = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    BIG_CSS, LONG_HTML = {big_css!r}, {long_html!r}
    if limit:
        # The disk is full once a file reaches `limit` bytes: writes past it fail with EFBIG.
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, resource.getrlimit(resource.RLIMIT_FSIZE)[1]))
    try:
        exec({{calls}}[call])
    except ValueError as e:
        print("ValueError:", e)
    else:
        print("ok")
""").format(big_css=BIG_CSS, long_html=LONG_HTML)


@pytest.fixture(scope="module")
def inputs(tmp_path_factory):
    d = tmp_path_factory.mktemp("inputs")
    engine = PdfEngine()
    engine.render_pdf_to_file("<p>template</p><div style='page-break-before: always'>two</div>", "",
                              str(d / "two.pdf"))
    engine.render_pdf_to_file("<p>overlay</p>", "", str(d / "one.pdf"))
    return str(d)


def run_call(call, inputs, out, limit=0):
    script = CHILD.replace("{calls}", repr(CALLS))
    done = subprocess.run([sys.executable, "-c", script, call, inputs, str(out), str(limit)], capture_output=True,
                          text=True, env={**os.environ, "PYTHONPATH": os.pathsep.join(sys.path)}, timeout=120)
    assert done.returncode == 0, done.stderr
    return done.stdout.strip()


@pytest.mark.parametrize("call", CALLS)
def test_a_full_disk_leaves_the_earlier_file_whole(call, inputs, tmp_path):
    out = tmp_path / "out" / OUT_NAME.get(call, "out.bin")
    out.parent.mkdir()
    out.write_bytes(b"earlier")
    # The earlier file (7 bytes) was within the limit; every new one is larger.
    outcome = run_call(call, inputs, out, limit=32)
    assert outcome.startswith("ValueError:") and "error" in outcome, outcome
    assert out.read_bytes() == b"earlier"
    assert os.listdir(out.parent) == [out.name]  # no temporary file left beside it


@pytest.mark.parametrize("call", CALLS)
def test_a_link_is_written_through(call, inputs, tmp_path):
    real = tmp_path / "real" / OUT_NAME.get(call, "out.bin")
    real.parent.mkdir()
    real.write_bytes(b"earlier")
    out = tmp_path / "out" / real.name
    out.parent.mkdir()
    out.symlink_to(real)
    assert run_call(call, inputs, out) == "ok"
    assert out.is_symlink() and os.readlink(out) == str(real)
    assert real.stat().st_size > len(b"earlier")


@pytest.mark.parametrize("call", ["render_pdf_to_file", "deterministic_hash", "finalize_stamp_pdf",
                                  "finalize_compose_pdf"])
def test_a_missing_folder_is_named(call, inputs, tmp_path):
    out = tmp_path / "no" / "such" / "folder" / "out.pdf"
    outcome = run_call(call, inputs, out)
    assert outcome.startswith("ValueError:") and str(out) in outcome and "No such file or directory" in outcome, \
        outcome
