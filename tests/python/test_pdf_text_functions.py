"""Text read back from finished PDF files: the reading-order trace and the page texts."""
import inspect
import os
import subprocess
import sys

import pikepdf
import pytest

import _vellumdex as vd

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PAGE_BREAK = '<div style="page-break-before: always">{}</div>'
HTML = ("<h1>Grüße aus Köln</h1><p>Plain words then a long sentence that must wrap over more than one line of the "
        "page so that a paragraph gives several drawn strings in order.</p>" + PAGE_BREAK.format("<p>Zweite Seite "
        "naïve café</p>"))
TRACE_KEYS = ["schema", "schema_version", "seed_only", "pdf_path", "generated_at_unix_ms", "extractor", "ok", "pages",
              "summary", "warnings"]
TEXTS_KEYS = ["schema", "schema_version", "pdf_path", "extractor", "generated_at_unix_ms", "ok", "pages", "summary",
              "warnings"]


def pdftotext_words(path):
    return subprocess.run(["pdftotext", str(path), "-"], capture_output=True, check=True, text=True).stdout.split()


def write_pdf(path, page_contents, fonts="<< /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>"):
    pdf = pikepdf.Pdf.new()
    for content in page_contents:
        page = pdf.add_blank_page()
        page.obj.Resources = pikepdf.Dictionary(Font=pikepdf.Object.parse(fonts.encode()))
        page.obj.Contents = pdf.make_stream(content.encode("latin-1"))
    pdf.save(path)
    return str(path)


# Helvetica writes WinAnsi strings; DejaVu Sans is embedded as a composite font with a ToUnicode map.
@pytest.mark.parametrize("engine_args, css", [
    ({}, "body { font-family: Helvetica }"),
    ({"font_dirs": [DEJAVU]}, "body { font-family: 'DejaVu Sans' }"),
])
def test_engine_pdfs_give_the_drawn_strings_in_drawing_order(tmp_path, engine_args, css):
    engine = vd.PdfEngine(**engine_args)
    path = tmp_path / "doc.pdf"
    html = HTML + ("<p>Ĳssel ő Ω</p>" if engine_args else "")
    engine.render_pdf_to_file(html, css, str(path))
    render_time = engine.export_render_time_reading_order_trace(html, css)

    trace = vd.export_pdf_reading_order_trace(str(path))
    assert list(trace) == TRACE_KEYS
    assert trace["ok"] and trace["warnings"] == [] and trace["extractor"] == "qpdf"
    assert len(trace["pages"]) == len(render_time["pages"]) == 2
    for read, drawn in zip(trace["pages"], render_time["pages"]):
        expected = [b["text"].strip() for b in drawn["blocks"] if b["text"].strip()]
        assert [b["text"] for b in read["blocks"]] == expected
        assert list(read) == ["page_index", "page", "width", "height", "block_count", "blocks"]
        assert read["width"] is None and read["block_count"] == len(expected)
    assert trace["summary"] == {"page_count": 2, "total_blocks": sum(p["block_count"] for p in trace["pages"]),
                                "non_empty_pages": 2}
    assert "Grüße" in trace["pages"][0]["blocks"][0]["text"]

    texts = vd.extract_pdf_page_texts(pdf_path=str(path))
    assert list(texts) == TEXTS_KEYS
    assert [p["text"] for p in texts["pages"]] == ["\n".join(b["text"] for b in p["blocks"]) for p in trace["pages"]]
    words = " ".join(p["text"] for p in texts["pages"]).split()
    assert words == pdftotext_words(path)
    assert texts["summary"]["total_chars"] == sum(len(p["text"].encode()) for p in texts["pages"])


def test_text_in_forms_of_stamped_and_composed_pdfs(tmp_path):
    engine = vd.PdfEngine()
    template, overlay = tmp_path / "template.pdf", tmp_path / "overlay.pdf"
    engine.render_pdf_to_file("<p>Template one</p>" + PAGE_BREAK.format("<p>Template two</p>"), "", str(template))
    lower = '<p style="margin-top: 300px">{}</p>'
    engine.render_pdf_to_file(lower.format("Overlay one") + PAGE_BREAK.format(lower.format("Overlay two")), "",
                              str(overlay))
    stamped, composed = str(tmp_path / "stamped.pdf"), str(tmp_path / "composed.pdf")
    vd.finalize_stamp_pdf(str(template), str(overlay), stamped)
    vd.finalize_compose_pdf([("t", str(template))], [("t", 1, 0, 0.0, 0.0), ("t", 0, 1, 0.0, 0.0)], str(overlay),
                            composed)
    for path, texts in [(stamped, ["Template one\nOverlay one", "Template two\nOverlay two"]),
                        (composed, ["Template two\nOverlay one", "Template one\nOverlay two"])]:
        result = vd.extract_pdf_page_texts(path)
        assert [p["text"] for p in result["pages"]] == texts
        assert " ".join(texts).split() == pdftotext_words(path)


def test_a_page_written_in_one_text_object_keeps_its_words_apart(tmp_path):
    # pdftocairo rewrites a page as one text object whose lines and cells are placed with Td and Tm only.
    source, rewritten = tmp_path / "engine.pdf", tmp_path / "cairo.pdf"
    html = ("<h1>Hello World</h1><p>Second line here.</p><table><tr><td>Cell A</td><td>Cell B</td></tr></table>"
            "<ul><li>one</li><li>two</li></ul>")
    vd.PdfEngine().render_pdf_to_file(html, "", str(source))
    subprocess.run(["pdftocairo", "-pdf", str(source), str(rewritten)], check=True)
    [page] = vd.extract_pdf_page_texts(str(rewritten))["pages"]
    # pdftotext orders by columns; the words are the same. Cells further apart than a few ems are lines of their
    # own, as pdftotext reads them.
    assert sorted(page["text"].split()) == sorted(pdftotext_words(rewritten))
    assert page["text"] == "Hello World\nSecond line here.\nCell A\nCell B\n\u2022 one\n\u2022 two"


def test_pieces_blank_pieces_and_counts(tmp_path):
    fonts = ("<< /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
             " /F2 << /Type /Font /Subtype /Type1 /BaseFont /Courier >> >>")
    path = write_pdf(tmp_path / "p.pdf", [
        # A blank piece, then "Hello" and "World" each on a line of its own after a font selection.
        "BT /F1 12 Tf 72 750 Td ( ) Tj ET BT /F2 12 Tf 72 700 Td (Hello) Tj /F1 12 Tf 0 -20 Td (World) Tj ET",
        "",
        "BT /F1 12 Tf 72 700 Td (Gr\xfc\xdfe) Tj ET",
    ], fonts)
    texts = vd.extract_pdf_page_texts(path)
    first, empty, third = texts["pages"]
    assert first == {"page_index": 0, "page": 1, "text": "Hello\nWorld", "char_count": 11, "chunk_count": 3,
                     "non_empty_chunk_count": 2}
    assert empty["text"] == "" and empty["char_count"] == 0 and empty["chunk_count"] == 0
    assert third["text"] == "Grüße" and third["char_count"] == 7
    assert texts["summary"] == {"page_count": 3, "non_empty_pages": 2, "total_chars": 18}

    trace = vd.export_pdf_reading_order_trace(path)
    assert trace["pages"][0]["blocks"] == [{"index": 1, "text": "Hello"}, {"index": 2, "text": "World"}]
    assert trace["pages"][1]["blocks"] == [] and trace["summary"]["non_empty_pages"] == 2


def test_an_unreadable_page_is_reported_and_the_others_are_read(tmp_path):
    path = write_pdf(tmp_path / "p.pdf", [
        "BT /F1 12 Tf (one) Tj ET", "BT /F1 12 Tf (two) Tj ET", "BT /F1 12 Tf (unterminated Tj ET",
        "BT /F1 12 Tf (four) Tj ET"])
    texts = vd.extract_pdf_page_texts(path)
    assert [p["text"] for p in texts["pages"]] == ["one", "two", "", "four"]
    assert texts["pages"][2]["chunk_count"] == 1
    [warning] = texts["warnings"]
    assert list(warning) == ["code", "page", "message"]
    assert warning["code"] == "PAGE_TEXT_CHUNK_ERROR" and warning["page"] == 3 and warning["message"]
    assert not texts["ok"]

    trace = vd.export_pdf_reading_order_trace(path)
    [warning] = trace["warnings"]
    assert warning["code"] == "READING_TRACE_CHUNK_ERROR" and warning["message"].startswith("page 3: ")
    assert [p["block_count"] for p in trace["pages"]] == [1, 1, 0, 1] and not trace["ok"]


def test_operators_without_their_operand_give_an_error_in_place(tmp_path):
    path = write_pdf(tmp_path / "p.pdf", ["BT /F1 12 Tf (a) Tj 5 Tj (b) Tj /F1 12 Tf (c) TJ (d) Tj ET"])
    trace = vd.export_pdf_reading_order_trace(path)
    assert trace["pages"][0]["blocks"] == [{"index": 0, "text": "a"}, {"index": 2, "text": "b"},
                                           {"index": 4, "text": "d"}]
    assert [w["message"] for w in trace["warnings"]] == ["page 1: Tj without a string operand",
                                                         "page 1: TJ without an array operand"]


@pytest.mark.parametrize("content", [b"", b"plain text, no PDF at all\n", None])
def test_files_that_do_not_load(tmp_path, content):
    path = tmp_path / "bad.pdf"
    if content is not None:
        path.write_bytes(content)
    trace = vd.export_pdf_reading_order_trace(str(path))
    assert list(trace) == TRACE_KEYS
    assert trace["ok"] is False and trace["pages"] == [] and trace["extractor"] == "qpdf"
    assert trace["summary"] == {"page_count": 0, "total_blocks": 0, "non_empty_pages": 0}
    assert [w["code"] for w in trace["warnings"]] == ["PDF_PARSE_ERROR"]
    texts = vd.extract_pdf_page_texts(str(path))
    assert list(texts) == TEXTS_KEYS and "seed_only" not in texts
    assert texts["ok"] is False and texts["pages"] == []
    assert texts["summary"] == {"page_count": 0, "non_empty_pages": 0, "total_chars": 0}
    assert [list(w) for w in texts["warnings"]] == [["code", "message"]]
    assert texts["warnings"][0]["code"] == "PDF_PARSE_ERROR"
    if content is None:
        assert "No such file" in texts["warnings"][0]["message"]


@pytest.mark.parametrize("fn", [vd.export_pdf_reading_order_trace, vd.extract_pdf_page_texts])
def test_signature_and_strict_arguments(fn, tmp_path):
    assert str(inspect.signature(fn)) == "(pdf_path)"
    for bad in [b"/tmp/x.pdf", tmp_path, None, 3]:
        with pytest.raises(TypeError):
            fn(bad)
    with pytest.raises(TypeError):
        fn()
    with pytest.raises(TypeError):
        fn("a.pdf", path="b.pdf")


PEAK_MEMORY = """
import resource, sys, _vellumdex as vd
call, path = sys.argv[1], sys.argv[2]
if call == "render_finalized_pdf_image_pages":
    vd.PdfEngine().render_finalized_pdf_image_pages(path, 10)
else:
    getattr(vd, call)(path)
print(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)
"""


@pytest.mark.parametrize("call", ["extract_pdf_page_texts", "export_pdf_reading_order_trace", "verify_pdf_ua_seed",
                                  "render_finalized_pdf_image_pages"])
def test_page_content_costs_memory_in_proportion_to_its_bytes(tmp_path, call):
    """A page of many operations that draw nothing: reading it holds one operation's operands at a time."""
    def peak_kib(operations):
        path = tmp_path / f"{operations}.pdf"
        write_pdf(path, ["1 0 0 1 0 0 cm\n" * operations])
        done = subprocess.run([sys.executable, "-c", PEAK_MEMORY, call, str(path)], capture_output=True, text=True,
                              check=True, env={**os.environ, "PYTHONPATH": os.pathsep.join(sys.path)})
        return int(done.stdout)

    small, large = peak_kib(100_000), peak_kib(400_000)
    # 4.5 MB more content; held as library objects it took over 300 MB more.
    assert large - small < 48 * 1024, (small, large)
