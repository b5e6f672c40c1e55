"""Batch render methods: many documents into one PDF, sequential, parallel and with CSS per document."""
import hashlib
import io
import subprocess

import pikepdf
import pytest

from _vellumdex import PdfEngine

# Three documents, the second over two pages: the batch PDF holds four pages in input order.
DOCS = ["<p>Alpha document</p>",
        '<p>Bravo first page</p><div style="page-break-before: always">Bravo second page</div>',
        "<h1>Charlie heading</h1><p>Charlie body</p>"]
PAGE_WORDS = ["Alpha", "Bravo first", "Bravo second", "Charlie"]


def page_texts(pdf_bytes):
    text = subprocess.run(["pdftotext", "-layout", "-", "-"], input=pdf_bytes, capture_output=True,
                          check=True).stdout.decode()
    return text.split("\f")[:-1]


def assert_pages_in_input_order(pdf_bytes):
    with pikepdf.open(io.BytesIO(pdf_bytes)) as pdf:
        assert len(pdf.pages) == 4
    pages = page_texts(pdf_bytes)
    assert len(pages) == 4
    for page, word in zip(pages, PAGE_WORDS):
        assert word in page


def jobs(css=""):
    return [(html, css) for html in DOCS]


# method, arguments before path/deterministic_hash (html_list+css or jobs), writes a file
METHODS = [
    ("render_pdf_batch", lambda: (DOCS, ""), False),
    ("render_pdf_batch_parallel", lambda: (tuple(DOCS), ""), False),
    ("render_pdf_batch_with_css", lambda: (jobs(),), False),
    ("render_pdf_batch_to_file", lambda: (DOCS, ""), True),
    ("render_pdf_batch_to_file_parallel", lambda: (DOCS, ""), True),
    ("render_pdf_batch_with_css_to_file", lambda: (tuple(jobs()),), True),
]


@pytest.fixture(scope="module")
def engine():
    return PdfEngine(page_width="8.5in", page_height="11in")


@pytest.mark.parametrize("name,head,to_file", METHODS, ids=[m[0] for m in METHODS])
def test_batch_pages_in_input_order_with_hash(engine, tmp_path, name, head, to_file):
    method = getattr(engine, name)
    hash_file = tmp_path / "h.sha256"
    if to_file:
        out = tmp_path / "out.pdf"
        size = method(*head(), str(out), deterministic_hash=str(hash_file))
        assert size == out.stat().st_size
        pdf_bytes = out.read_bytes()
        subprocess.run(["qpdf", "--check", str(out)], check=True, capture_output=True)
    else:
        pdf_bytes = method(*head(), str(hash_file))
        assert isinstance(pdf_bytes, bytes)
    assert_pages_in_input_order(pdf_bytes)
    with pikepdf.open(io.BytesIO(pdf_bytes)) as pdf:
        assert all([float(x) for x in page.MediaBox] == [0, 0, 612, 792] for page in pdf.pages)
    assert hash_file.read_bytes() == hashlib.sha256(pdf_bytes).hexdigest().encode()


def test_parallel_forms_give_the_sequential_bytes(engine, tmp_path):
    many = [f"<h2>Document {i:02d}</h2>" + "".join(f"<p>Line {j} of document {i}.</p>" for j in range(i * 7))
            for i in range(12)]
    sequential = engine.render_pdf_batch(many, "p { margin: 2pt }")
    assert engine.render_pdf_batch_parallel(many, "p { margin: 2pt }") == sequential
    assert engine.render_pdf_batch_with_css([(h, "p { margin: 2pt }") for h in many]) == sequential
    files = {}
    for name in ("render_pdf_batch_to_file", "render_pdf_batch_to_file_parallel"):
        files[name] = tmp_path / f"{name}.pdf"
        getattr(engine, name)(many, "p { margin: 2pt }", str(files[name]))
    assert files["render_pdf_batch_to_file"].read_bytes() == files["render_pdf_batch_to_file_parallel"].read_bytes()
    texts = page_texts(sequential)
    first_pages = [next(k for k, t in enumerate(texts) if f"Document {i:02d}" in t) for i in range(12)]
    assert first_pages == sorted(first_pages) and len(set(first_pages)) == 12


def test_parallel_batches_from_several_threads(engine, run_in_threads):
    expected = engine.render_pdf_batch(DOCS, "")
    assert run_in_threads(lambda: engine.render_pdf_batch_parallel(DOCS, ""), 3) == [expected] * 3


def test_with_css_applies_each_jobs_own_css(engine, tmp_path):
    batch = [("<p>Keep one</p><p class='x'>Hidden one</p>", ""),
             ("<p>Keep two</p><p class='x'>Hidden two</p>", ".x { display: none }")]
    pages = page_texts(engine.render_pdf_batch_with_css(batch))
    assert "Hidden one" in pages[0] and "Keep two" in pages[1] and "Hidden two" not in pages[1]
    mixed = [("<p>a</p>", "@page { size: 300pt 400pt }"), ("<p>b</p>", "@page { size: 400pt 300pt }")]
    with pytest.raises(ValueError, match="^documents have inconsistent page sizes$"):
        PdfEngine().render_pdf_batch_with_css(mixed)  # the engine's own page size would win over @page


def test_page_data_per_document_in_input_order(tmp_path):
    engine = PdfEngine(paginated_context={"n": "count"})
    docs = ['<p data-vd="n=1">a</p>', '<p data-vd="n=1">b</p><p data-vd="n=1">c</p>']
    out, hash_file = tmp_path / "o.pdf", tmp_path / "h"
    size, data = engine.render_pdf_batch_to_file_parallel_with_page_data(docs, "", str(out), str(hash_file))
    assert size == out.stat().st_size
    assert hash_file.read_text() == hashlib.sha256(out.read_bytes()).hexdigest()
    assert [d["totals"]["n"]["value"] for d in data] == [1, 2]
    assert [d["page_count"] for d in data] == [1, 1]
    plain = PdfEngine().render_pdf_batch_to_file_parallel_with_page_data(docs, "", str(out))
    assert plain == (out.stat().st_size, [None, None])


BYTES_FORMS = ["render_pdf_batch", "render_pdf_batch_parallel"]


@pytest.mark.parametrize("call", [
    lambda e: e.render_pdf_batch("<p>one</p>", ""),                    # a str is not a list of texts
    lambda e: e.render_pdf_batch_parallel(["<p>x</p>", b"<p>y</p>"], ""),
    lambda e: e.render_pdf_batch(iter(["<p>x</p>"]), ""),
    lambda e: e.render_pdf_batch(["<p>x</p>"], None),
    lambda e: e.render_pdf_batch(["<p>x</p>"], "", 1),
    lambda e: e.render_pdf_batch_with_css([["<p>x</p>", ""]]),         # a job is a tuple, not a list
    lambda e: e.render_pdf_batch_with_css([("<p>x</p>", "", "")]),
    lambda e: e.render_pdf_batch_with_css([("<p>x</p>", b"")]),
    lambda e: e.render_pdf_batch_with_css("<p>x</p>"),
    lambda e: e.render_pdf_batch_to_file(["<p>x</p>"], "", b"out.pdf"),
    lambda e: e.render_pdf_batch_with_css_to_file([("<p>x</p>", "")]),  # path missing
    lambda e: e.render_pdf_batch_to_file_parallel(["<p>x</p>"], "", "o.pdf", None, None),
    lambda e: e.render_pdf_batch_to_file_parallel_with_page_data(("<p>x</p>",), "", path=1),
    lambda e: e.render_pdf_batch_parallel(html_list=["<p>x</p>"], css="", hash=None),
])
def test_argument_errors_before_the_engine_runs(engine, call):
    with pytest.raises(TypeError):
        call(engine)


def test_engine_and_hash_errors(engine, tmp_path):
    for name in BYTES_FORMS:
        with pytest.raises(ValueError, match="^no documents provided to merge$"):
            getattr(engine, name)([], "")
    with pytest.raises(ValueError, match="^no documents provided to merge$"):
        engine.render_pdf_batch_with_css(())
    with pytest.raises(ValueError, match="^io error: "):
        engine.render_pdf_batch_to_file(DOCS, "", str(tmp_path / "no" / "o.pdf"))
    # A hash failure raises; the file forms keep the PDF they wrote, the bytes forms return nothing.
    with pytest.raises(ValueError, match="^deterministic_hash: failed to write the hash file: "):
        engine.render_pdf_batch(DOCS, "", deterministic_hash="")
    out = tmp_path / "kept.pdf"
    with pytest.raises(ValueError, match="^deterministic_hash: failed to write the hash file: "):
        engine.render_pdf_batch_to_file_parallel(DOCS, "", str(out), str(tmp_path / "no" / "h"))
    assert_pages_in_input_order(out.read_bytes())


def test_signatures():
    expected = {
        "render_pdf_batch": "(html_list, css, deterministic_hash=None)",
        "render_pdf_batch_to_file": "(html_list, css, path, deterministic_hash=None)",
        "render_pdf_batch_with_css": "(jobs, deterministic_hash=None)",
        "render_pdf_batch_with_css_to_file": "(jobs, path, deterministic_hash=None)",
        "render_pdf_batch_parallel": "(html_list, css, deterministic_hash=None)",
        "render_pdf_batch_to_file_parallel_with_page_data": "(html_list, css, path, deterministic_hash=None)",
        "render_pdf_batch_to_file_parallel": "(html_list, css, path, deterministic_hash=None)",
    }
    for name, params in expected.items():
        assert getattr(PdfEngine, name).__text_signature__ == f"($self, {params[1:]}"
    members = [n for n in vars(PdfEngine) if n.startswith("render_pdf_batch")]
    assert members == list(expected)
