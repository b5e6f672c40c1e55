"""Module functions over finished PDFs: inspection, the template catalog, stamping and composing."""
import io
import subprocess
import time

import pikepdf
import pytest
from PIL import Image, ImageOps

import _vellumdex
from _vellumdex import PdfEngine, finalize_compose_pdf, finalize_stamp_pdf, inspect_pdf, inspect_template_catalog

PAGE_BREAK = '<div style="page-break-before: always">{}</div>'


@pytest.fixture(scope="module")
def pdfs(tmp_path_factory):
    d = tmp_path_factory.mktemp("pdfs")
    engine = PdfEngine()
    files = {
        "two": d / "two.pdf",
        "five": d / "five.pdf",
        "overlay": d / "overlay.pdf",
        "enc": d / "enc.pdf",
        "empty": d / "empty.pdf",
        "junk": d / "junk.pdf",
    }
    engine.render_pdf_to_file("<p>T1</p>" + PAGE_BREAK.format("T2"), "", str(files["two"]))
    engine.render_pdf_to_file("<p>O1</p>" + "".join(PAGE_BREAK.format(f"O{i}") for i in range(2, 6)), "",
                              str(files["five"]))
    engine.render_pdf_to_file("<p>overlay</p>", "", str(files["overlay"]))
    subprocess.run(["qpdf", "--encrypt", "", "owner", "256", "--", str(files["two"]), str(files["enc"])], check=True)
    pikepdf.Pdf.new().save(files["empty"])
    files["junk"].write_bytes(b"not a pdf at all")
    return {k: str(v) for k, v in files.items()}


def page_count(path):
    with pikepdf.open(path) as pdf:
        return len(pdf.pages)


def page_words(path):
    text = subprocess.run(["pdftotext", path, "-"], check=True, capture_output=True, text=True).stdout
    return [sorted(page.split()) for page in text.split("\f")[:-1]]


def ink_box(path, page):
    """Bounding box in pixels at 72 dpi of everything drawn on a page."""
    png = subprocess.run(["pdftoppm", "-r", "72", "-png", "-f", str(page), "-l", str(page), path],
                         check=True, capture_output=True).stdout
    return ImageOps.invert(Image.open(io.BytesIO(png)).convert("L")).getbbox()


def test_inspect_pdf_dict_in_order(pdfs):
    r = inspect_pdf(pdfs["two"])
    assert list(r) == ["path", "pdf_version", "page_count", "encrypted", "file_size_bytes", "warnings", "profile",
                       "composition", "ok"]
    assert r["path"] == pdfs["two"] and r["page_count"] == 2 and r["encrypted"] is False and r["ok"] is True
    assert r["composition"] == {"supported": True, "issues": []}
    assert list(r["profile"])[:2] == ["claims", "metadata_present"] and list(r["profile"])[-2:] == [
        "pdfvt_mod_date_matches_xmp", "seed_blockers"]
    # No PDF/VT claim: no answer, which is None rather than False.
    assert r["profile"]["pdfvt_mod_date_matches_xmp"] is None
    assert isinstance(r["profile"]["embedded_font_count"], int)


def test_inspect_pdf_reports_encrypted_and_pageless_files(pdfs):
    enc = inspect_pdf(pdfs["enc"])
    assert enc["encrypted"] is True and enc["page_count"] == 2
    assert enc["composition"] == {"supported": False, "issues": ["PDF_ENCRYPTED_UNSUPPORTED"]}
    empty = inspect_pdf(pdfs["empty"])
    assert empty["page_count"] == 0
    assert empty["composition"] == {"supported": False, "issues": ["PDF_EMPTY_OR_NO_PAGES"]}


def test_inspect_pdf_says_why_no_pages_were_read_and_what_was_repaired(pdfs, tmp_path):
    assert inspect_pdf(pdfs["two"])["warnings"] == []
    locked = tmp_path / "locked.pdf"
    subprocess.run(["qpdf", "--encrypt", "user", "owner", "256", "--", pdfs["two"], str(locked)], check=True)
    r = inspect_pdf(str(locked))
    assert (r["page_count"], r["encrypted"]) == (0, True)
    assert r["warnings"] == [{"code": "PDF_PASSWORD_REQUIRED",
                              "message": "encrypted with a user password: no pages were read"}]
    with pikepdf.open(pdfs["two"]) as pdf:
        loop = pdf.make_indirect(pikepdf.Dictionary(Type=pikepdf.Name.Pages, Kids=[pdf.Root.Pages], Count=1))
        pdf.Root.Pages.Kids.append(loop)
        pdf.save(tmp_path / "loop.pdf")
    r = inspect_pdf(str(tmp_path / "loop.pdf"))
    assert r["page_count"] == 0 and [w["code"] for w in r["warnings"]] == ["PDF_PAGE_TREE_UNREADABLE"]
    assert r["warnings"][0]["message"].endswith("): no pages were read") and "Loop" in r["warnings"][0]["message"]
    # A file without its cross-reference table is repaired; the first few of the library's warnings say so.
    damaged = tmp_path / "damaged.pdf"
    damaged.write_bytes(open(pdfs["two"], "rb").read().replace(b"startxref", b"startxxxx"))
    r = inspect_pdf(str(damaged))
    assert r["page_count"] == 2 and r["warnings"] and {w["code"] for w in r["warnings"]} == {"PDF_READ_WARNING"}


def test_stamping_shows_the_first_content_warnings_escaped_and_counts_the_rest(pdfs, tmp_path, capfd):
    template = tmp_path / "garbled.pdf"
    with pikepdf.open(pdfs["two"]) as pdf:
        # 300 tokens the content parser warns about, one quoting a control byte of the file.
        pdf.pages[0].Contents = pdf.make_stream(b"q <0\x1b> " + b") " * 299 + b"Q\n")
        pdf.save(template)
    assert finalize_stamp_pdf(str(template), pdfs["two"], str(tmp_path / "o.pdf"))["ok"]
    lines = capfd.readouterr().err.splitlines()
    prefix = f"[vellumdex][pdf] {template} page 1 content: "
    assert len(lines) == 6 and all(line.startswith(prefix) for line in lines), lines
    assert lines[0] == prefix + "content, offset 2: invalid character (\\x1b) in hexstring"
    assert lines[-1].startswith(prefix) and int(lines[-1][len(prefix):].split()[0]) >= 295
    assert lines[-1].endswith(" more warnings")


@pytest.mark.parametrize("key, prefix", [("missing", "PDF_IO_ERROR: "), ("junk", "PDF_PARSE_FAILED: ")])
def test_inspect_pdf_failures_carry_the_code_name(pdfs, tmp_path, key, prefix):
    path = pdfs.get(key, str(tmp_path / "nope.pdf"))
    with pytest.raises(ValueError) as err:
        inspect_pdf(path)
    assert str(err.value).startswith(prefix) and len(str(err.value)) > len(prefix)


def test_catalog_report_counts_incompatible_templates(pdfs):
    r = inspect_template_catalog([(" a ", " " + pdfs["two"] + " "), ("b", pdfs["enc"]), ("c", pdfs["empty"])])
    assert list(r) == ["ok", "templates", "metrics"]
    first = r["templates"][0]
    assert list(first) == ["template_id", "path", "pdf_version", "page_count", "encrypted", "file_size_bytes",
                           "warnings", "composition"]
    assert (first["template_id"], first["path"]) == ("a", pdfs["two"])
    assert [t["composition"]["supported"] for t in r["templates"]] == [True, False, False]
    assert r["templates"][2]["composition"]["issues"] == ["PDF_EMPTY_OR_NO_PAGES"]
    assert r["metrics"] == {"templates": 3, "compatible_templates": 1, "incompatible_templates": 2,
                            "total_template_pages": 4}


@pytest.mark.parametrize("entries, message", [
    ([], "template catalog cannot be empty"),
    ([("a", "TWO"), (" ", "TWO")], "template catalog item 1 has empty template_id"),
    ([("a", "TWO"), (" a", "TWO")], "duplicate template_id in template catalog: a"),
    ([("a", "\t")], "template catalog item 0 has empty pdf_path"),
    ([("a", "MISSING"), ("", "TWO")], "PDF_IO_ERROR: "),  # entries are checked in order
])
def test_catalog_check_errors(pdfs, tmp_path, entries, message):
    swap = {"TWO": pdfs["two"], "MISSING": str(tmp_path / "missing.pdf")}
    entries = [(i, swap.get(p, p)) for i, p in entries]
    with pytest.raises(ValueError) as err:
        inspect_template_catalog(entries)
    assert str(err.value).startswith(message)


def test_stamp_with_and_without_page_map(pdfs, tmp_path):
    out = str(tmp_path / "stamped.pdf")
    assert finalize_stamp_pdf(pdfs["two"], pdfs["two"], out) == {"ok": True, "pages_written": 2}
    r = finalize_stamp_pdf(template=pdfs["two"], overlay=pdfs["overlay"], out=out, page_map=[(1, 0)], dx=5, dy=0.5)
    assert r == {"ok": True, "pages_written": 1}
    subprocess.run(["qpdf", "--check", out], check=True, capture_output=True)
    with pytest.raises(ValueError):  # page counts differ and no map is given
        finalize_stamp_pdf(pdfs["two"], pdfs["overlay"], out)
    with pytest.raises(ValueError):
        finalize_stamp_pdf(pdfs["two"], pdfs["overlay"], out, [(2, 0)])


def test_many_stamps_on_one_page_cost_time_in_proportion_to_their_number(pdfs, tmp_path):
    out = tmp_path / "stamped.pdf"

    def seconds(stamps):
        # CPU time of this thread, which does the work: wall time would count whatever else the machine does.
        best = float("inf")
        for _ in range(3):
            started = time.thread_time()
            finalize_stamp_pdf(pdfs["two"], pdfs["overlay"], str(out), page_map=[(1, 0)] * stamps)
            best = min(best, time.thread_time() - started)
        return best

    small, large = seconds(1000), seconds(4000)
    assert large < 8 * small, (small, large)  # four times the stamps; square cost would take 16 times as long
    with pikepdf.open(out) as pdf:
        page = pdf.pages[1]
        assert len(page.Resources.XObject) == 4000 and len(page.Contents) == 3 + 4000  # q, content, Q, stamps
        assert page.Contents[-1].read_bytes() == b"q 1 0 0 1 0 0 cm /VD_OVL_4000 Do Q\n"
        assert "/Resources" not in pdf.pages[0] or "/VD_OVL_1" not in pdf.pages[0].Resources.get("/XObject", {})


def test_compose_writes_one_page_per_plan_item(pdfs, tmp_path):
    out = str(tmp_path / "composed.pdf")
    plan = [("t", i % 2, i, 0.1, 0.0) for i in range(5)]
    r = finalize_compose_pdf([("t", pdfs["two"])], plan, pdfs["five"], out)
    assert r == {"ok": True, "pages_written": 5, "annotation_mode": "link_only"}
    subprocess.run(["qpdf", "--check", out], check=True, capture_output=True)
    assert page_count(out) == 5
    # Ids that differ by blanks are distinct entries of the compose catalog (no trimming there).
    r = finalize_compose_pdf([("t", pdfs["two"]), (" t", pdfs["two"])], [(" t", 1, 0, 0, 0)], pdfs["overlay"], out)
    assert r["pages_written"] == 1


@pytest.mark.parametrize("mode, name", [
    (None, "link_only"), ("", "link_only"), ("  ", "link_only"), ("LINK_ONLY", "link_only"),
    ("link-only", "link_only"), ("default", "link_only"), ("off", "none"), ("None", "none"),
    (" Carry-Widgets ", "carry_widgets"), ("widgets", "carry_widgets"), ("link_and_widgets", "carry_widgets"),
])
def test_compose_annotation_modes(pdfs, tmp_path, mode, name):
    r = finalize_compose_pdf([("t", pdfs["two"])], [("t", 0, 0, 0.0, 0.0)], pdfs["overlay"],
                             str(tmp_path / "o.pdf"), annotation_mode=mode)
    assert r["annotation_mode"] == name


def test_compose_errors(pdfs, tmp_path):
    out = str(tmp_path / "o.pdf")
    # The mode is refused before the catalog (which here also has a duplicate) is built.
    with pytest.raises(ValueError, match="^annotation_mode must be one of: link_only, none, carry_widgets$"):
        finalize_compose_pdf([("t", pdfs["two"]), ("t", pdfs["two"])], [("t", 0, 0, 0, 0)], pdfs["overlay"], out,
                             "links")
    with pytest.raises(ValueError, match="^invalid configuration: duplicate template_id in catalog: t$"):
        finalize_compose_pdf([("t", pdfs["two"]), ("t", pdfs["two"])], [("t", 0, 0, 0, 0)], pdfs["overlay"], out)
    with pytest.raises(ValueError, match="^invalid configuration: template_id cannot be empty$"):
        finalize_compose_pdf([(" ", pdfs["two"])], [("t", 0, 0, 0, 0)], pdfs["overlay"], out)
    for plan in ([], [("u", 0, 0, 0, 0)], [("t", 2, 0, 0, 0)], [("t", 0, 1, 0, 0)]):
        with pytest.raises(ValueError):
            finalize_compose_pdf([("t", pdfs["two"])], plan, pdfs["overlay"], out)


@pytest.mark.parametrize("value, shown", [(float("nan"), "nan"), (float("inf"), "inf"), (-float("inf"), "-inf"),
                                          (1e39, "inf")])  # past the 32-bit float range
def test_offsets_must_be_finite(pdfs, tmp_path, value, shown):
    out = tmp_path / "o.pdf"
    with pytest.raises(ValueError, match=f"^invalid configuration: dx must be a finite number, not {shown}$"):
        finalize_stamp_pdf(pdfs["two"], pdfs["two"], str(out), dx=value)
    with pytest.raises(ValueError, match=f"^invalid configuration: dy must be a finite number, not {shown}$"):
        finalize_stamp_pdf(pdfs["two"], pdfs["two"], str(out), dy=value)
    plan = [("t", 0, 0, 0.0, 0.0), ("t", 1, 0, 1.0, value)]
    with pytest.raises(ValueError, match=f"^invalid configuration: plan item 1 dy must be a finite number, not "
                                         f"{shown}$"):
        finalize_compose_pdf([("t", pdfs["two"])], plan, pdfs["overlay"], str(out))
    bound = PdfEngine(template_binding={"default_template_id": "t", "by_page_template": {}})
    with pytest.raises(ValueError, match=r"^plan_template_compose\(\): dx must be a finite number$"):
        bound.plan_template_compose("<p>x</p>", "", [("t", pdfs["two"])], dx=value)
    assert not out.exists()


@pytest.mark.parametrize("call, exc, param", [
    (lambda p: inspect_pdf(p["two"].encode()), TypeError, "path"),
    (lambda p: inspect_template_catalog("ab"), TypeError, "templates"),
    (lambda p: inspect_template_catalog([["a", p["two"]]]), TypeError, "templates"),
    (lambda p: inspect_template_catalog([("a", p["two"], "x")]), TypeError, "templates"),
    (lambda p: finalize_stamp_pdf(p["two"], p["two"], "o.pdf", [(0, -1)]), OverflowError, "page_map"),
    (lambda p: finalize_stamp_pdf(p["two"], p["two"], "o.pdf", [(0, 1.0)]), TypeError, "page_map"),
    (lambda p: finalize_stamp_pdf(p["two"], p["two"], "o.pdf", dx="1"), TypeError, "dx"),
    (lambda p: finalize_compose_pdf([("t", p["two"])], "plan", p["overlay"], "o.pdf"), TypeError, "plan"),
    (lambda p: finalize_compose_pdf([("t", p["two"])], [("t", 0, 0, 0)], p["overlay"], "o.pdf"), TypeError, "plan"),
    (lambda p: finalize_compose_pdf([("t", p["two"])], [("t", -1, 0, 0, 0)], p["overlay"], "o.pdf"),
     OverflowError, "plan"),
    (lambda p: finalize_compose_pdf([("t", p["two"])], [("t", 0, 0, 0, 0)], p["overlay"], "o.pdf", b"none"),
     TypeError, "annotation_mode"),
])
def test_argument_kinds_are_strict(pdfs, call, exc, param):
    with pytest.raises(exc, match=f"'{param}'"):
        call(pdfs)


@pytest.mark.parametrize("item, shown", [((0, 0, 0), "not a tuple of length 3"), ((0,), "not a tuple of length 1"),
                                         ([0, 0], "not list")])
def test_page_map_items_name_what_is_wrong(pdfs, item, shown):
    with pytest.raises(TypeError, match=rf"^finalize_stamp_pdf\(\): argument 'page_map' item 0 must be a tuple "
                                        rf"\(int, int\), {shown}$"):
        finalize_stamp_pdf(pdfs["two"], pdfs["two"], "o.pdf", [item])


def test_signatures_and_registration_order():
    assert inspect_pdf.__text_signature__ == "(path)"
    assert inspect_template_catalog.__text_signature__ == "(templates)"
    assert finalize_stamp_pdf.__text_signature__ == "(template, overlay, out, page_map=None, dx=0.0, dy=0.0)"
    assert finalize_compose_pdf.__text_signature__ == "(templates, plan, overlay, out, annotation_mode=None)"
    names = [n for n in vars(_vellumdex) if n in ("inspect_pdf", "inspect_template_catalog", "finalize_stamp_pdf",
                                                   "finalize_compose_pdf")]
    assert names == ["inspect_pdf", "inspect_template_catalog", "finalize_stamp_pdf", "finalize_compose_pdf"]


FIVE_PAGES = "<p>P1</p>" + "".join(PAGE_BREAK.format(f"P{i}") for i in range(2, 6))


def test_plan_then_compose_five_pages_on_a_two_page_template(pdfs, tmp_path):
    engine = PdfEngine(template_binding={"default_template_id": "t", "by_page_template": {}},
                       paginated_context={"n": "count"})
    r = engine.plan_template_compose(FIVE_PAGES, "", [(" t ", pdfs["two"]), ("unused", pdfs["five"])], dx=0.1)
    assert list(r) == ["ok", "dx", "dy", "page_data", "bindings", "plan", "template_catalog", "metrics"]
    assert [(e["page"], e["template_page"], e["overlay_page"]) for e in r["plan"]] == [
        (1, 0, 0), (2, 1, 1), (3, 0, 2), (4, 1, 3), (5, 0, 4)]
    assert list(r["plan"][0]) == ["page_index", "page", "template_id", "template_page", "overlay_page", "dx", "dy"]
    assert r["dx"] == r["plan"][4]["dx"] == r["metrics"]["dx"] == 0.10000000149011612 and r["dy"] == 0.0
    assert r["metrics"] == {"pages": 5, "templates": 2, "dx": r["dx"], "dy": 0.0}
    assert r["page_data"]["page_count"] == 5 and len(r["bindings"]) == 5
    assert r["template_catalog"]["metrics"]["templates"] == 2
    plan = [(e["template_id"], e["template_page"], e["overlay_page"], e["dx"], e["dy"]) for e in r["plan"]]
    out = str(tmp_path / "composed.pdf")
    assert finalize_compose_pdf([("t", pdfs["two"])], plan, pdfs["five"], out)["pages_written"] == 5
    subprocess.run(["qpdf", "--check", out], check=True, capture_output=True)
    assert page_count(out) == 5
    # Each composed page holds its template page under its own overlay page.
    assert page_words(out) == [["O1", "T1"], ["O2", "T2"], ["O3", "T1"], ["O4", "T2"], ["O5", "T1"]]


def test_stamp_puts_the_mapped_overlay_page_on_its_template_page_shifted_by_the_offsets(tmp_path):
    engine = PdfEngine()
    template, overlay = str(tmp_path / "t.pdf"), str(tmp_path / "o.pdf")
    engine.render_pdf_to_file("<p>T1</p>" + PAGE_BREAK.format("T2"), "", template)
    engine.render_pdf_to_file('<div style="width:72pt;height:72pt;background:#000"></div>' + PAGE_BREAK.format("O2"),
                              "", overlay)
    blank_template = str(tmp_path / "blank.pdf")
    engine.render_pdf_to_file("<p> </p>", "", blank_template)
    out = str(tmp_path / "s.pdf")
    # (template page, overlay page): the second overlay page goes on the first template page only.
    assert finalize_stamp_pdf(template, overlay, out, [(0, 1)])["pages_written"] == 1
    assert page_words(out) == [["O2", "T1"], ["T2"]]
    # Offsets are in PDF units, y up: dx 36 moves the square right, dy -36 moves it down.
    finalize_stamp_pdf(blank_template, overlay, out, [(0, 0)])
    x0, y0, x1, y1 = ink_box(out, 1)
    assert (x1 - x0, y1 - y0) == (72, 72)
    finalize_stamp_pdf(blank_template, overlay, out, [(0, 0)], dx=36, dy=-36)
    assert ink_box(out, 1) == (x0 + 36, y0 + 36, x1 + 36, y1 + 36)


def test_plan_failures(pdfs):
    bound = PdfEngine(template_binding={"default_template_id": "t", "by_page_template": {}})
    with pytest.raises(ValueError, match=r'^template catalog item is not composition-compatible for template_id=t: '
                                         r'.*enc\.pdf \(issues=\["PDF_ENCRYPTED_UNSUPPORTED"\]\)$'):
        bound.plan_template_compose("<p>x</p>", "", [("t", pdfs["enc"])])
    with pytest.raises(ValueError, match=r'\(issues=\["PDF_EMPTY_OR_NO_PAGES"\]\)$'):
        bound.plan_template_compose("<p>x</p>", "", [("a", pdfs["two"]), ("t", pdfs["empty"])])
    with pytest.raises(ValueError, match="^binding references unknown template_id at page 1: t$"):
        bound.plan_template_compose("<p>x</p>", "", [("T", pdfs["two"])])
    with pytest.raises(ValueError, match="^template catalog cannot be empty$"):
        bound.plan_template_compose("<p>x</p>", "", [])
    with pytest.raises(ValueError, match="^template compose planning requires template_binding on PdfEngine and "
                                         "non-empty bindings$"):
        PdfEngine().plan_template_compose("<p>x</p>", "", [("t", pdfs["two"])])
    with pytest.raises(TypeError, match="'templates'"):
        bound.plan_template_compose("<p>x</p>", "", "t")
    with pytest.raises(TypeError, match="'dx'"):
        bound.plan_template_compose("<p>x</p>", "", [("t", pdfs["two"])], "0.1")
    assert PdfEngine.plan_template_compose.__text_signature__ == "($self, html, css, templates, dx=0.0, dy=0.0)"
