"""PDF/UA output of the documents a tagged-output user writes first (scripts/sample_documents.py): they pass two
PDF/UA validators with running headers, footers and watermarks, decorative images and the document's own title and
language; running elements are Pagination artifacts on every render road; a UA render that cannot name its title
or language is refused."""
import io
import os
import sys

import page
import pdfua
import pikepdf
import pytest

from _vellumdex import PdfEngine

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                                "scripts"))
import sample_documents as docs  # noqa: E402

DOCUMENTS = docs.tagged_documents()
PLAIN = dict((name, html) for name, html, _ in DOCUMENTS)["plain"]
DECLARED = dict((name, html) for name, html, _ in DOCUMENTS)["declared"]
# page-validation knows PDF/UA-1 only: under PDF/UA-2 its rules on the part number and the PDF 1.x header are
# not the file's.
UA1_IDENTITY_RULES = {"PDFUA1-HEADER-001", "PDFUA1-ID-PART-001"}


def engine(**options):
    return PdfEngine(font_dirs=[docs.FONT_DIR], **options)


def validation_errors(path, profile):
    failures = [(f.rule_id, f.message) for f in page.validate_pdf(str(path), profile="ua1").failures
                if profile == "pdfua1" or f.rule_id not in UA1_IDENTITY_RULES]
    return failures + [(f.rule_id, f.message) for f in pdfua.validate(str(path)).findings
                       if f.severity == pdfua.Severity.ERROR]


@pytest.mark.parametrize("profile", ["pdfua1", "pdfua2"])
@pytest.mark.parametrize("name,html,options", DOCUMENTS, ids=[d[0] for d in DOCUMENTS])
def test_documents_pass_the_validators(tmp_path, profile, name, html, options):
    path = tmp_path / f"{name}.pdf"
    path.write_bytes(engine(pdf_profile=profile, **options).render_pdf(html, docs.TAGGED_CSS))
    assert validation_errors(path, profile) == []


def page_marks(data):
    """Per page: the subtypes of its /Pagination artifacts, and the text and painting operators outside both
    real content (an MCID) and artifacts."""
    marks = []
    with pikepdf.open(io.BytesIO(data)) as pdf:
        for pg in pdf.pages:
            subtypes, loose, stack = [], 0, []
            for operands, operator in pikepdf.parse_content_stream(pg):
                op = str(operator)
                if op in ("BDC", "BMC"):
                    props = operands[1] if op == "BDC" else None
                    artifact = str(operands[0]) == "/Artifact"
                    if artifact and isinstance(props, pikepdf.Dictionary) and props.get("/Type") == "/Pagination":
                        subtypes.append(str(props.get("/Subtype"))[1:])
                    stack.append(artifact or (isinstance(props, pikepdf.Dictionary) and "/MCID" in props))
                elif op == "EMC":
                    stack.pop()
                elif op in {"Tj", "TJ", "'", '"', "f", "f*", "B", "B*", "S", "sh", "Do"} and not any(stack):
                    loose += 1
            marks.append((sorted(subtypes), loose))
    return marks


def file_output(call):
    def run(e, html_list, path):
        call(e, html_list, str(path))
        return path.read_bytes()
    return run


ROADS = {
    "single": lambda e, html_list, path: e.render_pdf(html_list[0], docs.TAGGED_CSS),
    "single_to_file": file_output(lambda e, h, p: e.render_pdf_to_file(h[0], docs.TAGGED_CSS, p)),
    "sequential": lambda e, html_list, path: e.render_pdf_batch(html_list, docs.TAGGED_CSS),
    "sequential_to_file": file_output(lambda e, h, p: e.render_pdf_batch_to_file(h, docs.TAGGED_CSS, p)),
    "with_css": lambda e, html_list, path: e.render_pdf_batch_with_css([(h, docs.TAGGED_CSS) for h in html_list]),
    "parallel": lambda e, html_list, path: e.render_pdf_batch_parallel(html_list, docs.TAGGED_CSS),
    "streamed": file_output(lambda e, h, p: e.render_pdf_batch_to_file_parallel(h, docs.TAGGED_CSS, p)),
    "parallel_with_page_data": file_output(
        lambda e, h, p: e.render_pdf_batch_to_file_parallel_with_page_data(h, docs.TAGGED_CSS, p)),
}


@pytest.mark.parametrize("jit_mode", [None, "plan", "replay"])
@pytest.mark.parametrize("road", ROADS)
def test_running_elements_are_pagination_artifacts_on_every_road(tmp_path, jit_mode, road):
    e = engine(pdf_profile="pdfua1", document_title="T", document_lang="en", jit_mode=jit_mode,
               header_first="First", header_each="Each", header_font_name="DejaVu Sans",
               footer_each="Page {page} of {pages}", footer_font_name="DejaVu Sans",
               watermark_text="DRAFT", watermark_font_name="DejaVu Sans")
    data = ROADS[road](e, [PLAIN, PLAIN.replace("Quarterly", "Yearly")], tmp_path / "out.pdf")
    marks = page_marks(data)
    assert marks == [(["Footer", "Header", "Watermark"], 0)] * len(marks)
    assert len(marks) == (2 if road.startswith("single") else 4)


def catalog_facts(data):
    """(title, language, whether viewers are asked to show the title)."""
    with pikepdf.open(io.BytesIO(data)) as pdf:
        title, lang = pdf.docinfo.get("/Title"), pdf.Root.get("/Lang")
        shows_title = "/ViewerPreferences" in pdf.Root and bool(pdf.Root.ViewerPreferences.get("/DisplayDocTitle"))
        return (None if title is None else str(title), None if lang is None else str(lang), shows_title)


@pytest.mark.parametrize("html,options,facts", [
    # Tagged output takes the document's own declarations where the options say nothing ...
    (DECLARED, dict(pdf_profile="tagged"), ("Quarterly report", "en", True)),
    (DECLARED, dict(pdf_profile="pdfua2", document_title="  "), ("Quarterly report", "en", True)),
    (DECLARED, dict(pdf_profile="pdfua1", document_lang="de"), ("Quarterly report", "de", True)),
    # ... options that are given win ...
    (DECLARED, dict(pdf_profile="pdfua1", document_title="Given", document_lang="de"), ("Given", "de", True)),
    # ... and untagged output keeps its options as they are.
    (DECLARED, dict(), (None, None, False)),
    (DECLARED, dict(pdf_profile="tagged", document_title="Given"), ("Given", "en", True)),
    (PLAIN, dict(pdf_profile="tagged"), (None, None, False)),
])
def test_declared_title_and_language(html, options, facts):
    assert catalog_facts(engine(**options).render_pdf(html, docs.TAGGED_CSS)) == facts


UNTITLED = "<html lang='en'><body><p>No title</p></body></html>"
NO_LANG = "<html><head><title>No language</title></head><body><p>x</p></body></html>"


@pytest.mark.parametrize("road", ROADS)
@pytest.mark.parametrize("html_list,options,option", [
    ([UNTITLED], {}, "document_title"),
    ([NO_LANG], {}, "document_lang"),
    ([NO_LANG], dict(document_title="Given"), "document_lang"),
    ([UNTITLED], dict(document_lang="en"), "document_title"),
    # A batch takes its first document's declarations.
    ([UNTITLED, DECLARED], {}, "document_title"),
])
def test_ua_render_without_title_or_language_is_refused(tmp_path, road, html_list, options, option):
    target = tmp_path / "out.pdf"
    target.write_bytes(b"kept")
    for profile in ("pdfua1", "pdfua2"):
        with pytest.raises(ValueError, match=f"^invalid configuration: pdf_profile={profile} requires {option}: "):
            ROADS[road](engine(pdf_profile=profile, **options), html_list * 2, target)
        assert target.read_bytes() == b"kept"


def test_batch_takes_its_first_documents_declarations():
    data = engine(pdf_profile="pdfua1").render_pdf_batch([DECLARED, UNTITLED], docs.TAGGED_CSS)
    assert catalog_facts(data) == ("Quarterly report", "en", True)
