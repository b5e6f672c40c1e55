"""The structure trace of a finished PDF file and the tagging seed check built on it."""
import subprocess

import pikepdf
import pytest

import _vellumdex as vd

FLAGS = ["struct_tree_root_present", "mark_info_present", "marked_true_present", "lang_token_present",
         "title_token_present"]
TOKENS = ["StructTreeRoot", "StructElem", "MarkInfo", "Marked", "MCID", "Alt", "ActualText", "Figure", "Table",
          "TH", "TD", "TR"]
HTML = "<h1>Quarterly report</h1><p>Gr\u00fc\u00dfe from the salt marsh.</p>"
CSS = "body { font-family: 'DejaVu Sans' }"
FONTS = "/usr/share/fonts/truetype/dejavu"


def engine_pdf(tmp_path, name, **kwargs):
    path = tmp_path / name
    vd.PdfEngine(font_dirs=[FONTS], **kwargs).render_pdf_to_file(HTML, CSS, str(path))
    return str(path)


def raw_pdf(tmp_path, name, objects, trailer="/Root 1 0 R"):
    """A PDF of the given object bodies (numbered from 1) with a correct cross-reference table."""
    out = bytearray(b"%PDF-1.7\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (number, body.encode())
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % off for off in offsets)
    out += b"trailer\n<< /Size %d %s >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, trailer.encode(), xref)
    path = tmp_path / name
    path.write_bytes(bytes(out))
    return str(path)


def fixture_pdf(tmp_path, name, edit, **save):
    """A one-page pikepdf document changed by `edit(pdf)` and saved as given."""
    pdf = pikepdf.new()
    pdf.add_blank_page()
    edit(pdf)
    path = tmp_path / name
    pdf.save(path, **save)
    return str(path)


def flags(trace):
    return [trace["summary"][f] for f in FLAGS]


def test_engine_pdfs_tagged_and_untagged(tmp_path):
    tagged = engine_pdf(tmp_path, "ua.pdf", pdf_profile="pdfua1", document_lang="en", document_title="Report")
    t = vd.export_pdf_structure_trace(tagged)
    assert list(t) == ["schema", "schema_version", "seed_only", "pdf_path", "extractor", "generated_at_unix_ms",
                       "ok", "summary", "token_counts", "warnings"]
    assert t["schema"] == "vellumdex.pdf.structure_trace.v1" and t["schema_version"] == 1 and t["seed_only"] is True
    assert t["pdf_path"] == tagged and t["ok"] is True and t["warnings"] == []
    assert isinstance(t["extractor"], str) and t["extractor"]
    assert list(t["summary"]) == ["bytes_len"] + FLAGS
    assert t["summary"]["bytes_len"] == len(open(tagged, "rb").read())
    assert flags(t) == [True] * 5
    assert list(t["token_counts"]) == TOKENS

    plain = vd.export_pdf_structure_trace(pdf_path=engine_pdf(tmp_path, "plain.pdf"))
    assert plain["ok"] is True
    assert plain["summary"]["struct_tree_root_present"] is False
    assert plain["summary"]["marked_true_present"] is False


def test_catalog_fixtures(tmp_path):
    def marked_false(pdf):
        pdf.Root.MarkInfo = pikepdf.Dictionary(Marked=False)

    def empty_lang_and_alternate(pdf):
        pdf.Root.Lang = pikepdf.String("")
        pdf.Root.Alternate = pikepdf.Name("/Alternate")  # the name occurs twice in the bytes

    cases = [
        (marked_false, [False, True, False, False, False]),
        (empty_lang_and_alternate, [False, False, False, True, False]),
    ]
    for edit, want in cases:
        t = vd.export_pdf_structure_trace(fixture_pdf(tmp_path, edit.__name__ + ".pdf", edit))
        assert t["ok"] is True, edit.__name__
        assert flags(t) == want, edit.__name__
    alt = vd.export_pdf_structure_trace(str(tmp_path / "empty_lang_and_alternate.pdf"))
    assert alt["token_counts"]["Alt"] == 2
    # Marked counts only as a boolean written in place, not one reached through a reference.
    indirect = raw_pdf(tmp_path, "indirect.pdf", [
        "<< /Type /Catalog /Pages 2 0 R /MarkInfo << /Marked 4 0 R >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>",
        "true"])
    assert flags(vd.export_pdf_structure_trace(indirect)) == [False, True, False, False, False]


def test_structure_root_only_inside_an_object_stream(tmp_path):
    def tagged(pdf):
        pdf.Root.StructTreeRoot = pdf.make_indirect(pikepdf.Dictionary(Type=pikepdf.Name.StructTreeRoot))
        pdf.Root.MarkInfo = pdf.make_indirect(pikepdf.Dictionary(Marked=True))

    plain = fixture_pdf(tmp_path, "plain.pdf", tagged)
    packed = str(tmp_path / "packed.pdf")
    subprocess.run(["qpdf", "--object-streams=generate", plain, packed], check=True)
    t = vd.export_pdf_structure_trace(packed)
    assert t["token_counts"]["StructTreeRoot"] == 0 and t["token_counts"]["MarkInfo"] == 0
    assert t["summary"]["struct_tree_root_present"] is True
    assert t["summary"]["marked_true_present"] is True


@pytest.mark.parametrize("content", [b"", b"hello /Alt world\n"])
def test_files_that_are_not_pdf(tmp_path, content):
    path = tmp_path / "x.pdf"
    path.write_bytes(content)
    t = vd.export_pdf_structure_trace(str(path))
    assert t["ok"] is False
    assert t["summary"] == {"bytes_len": len(content), **{f: False for f in FLAGS}}
    assert [w["code"] for w in t["warnings"]] == ["PDF_PARSE_ERROR"]
    assert list(t["warnings"][0]) == ["code", "message"]
    assert t["token_counts"]["Alt"] == content.count(b"/Alt")


def test_unreadable_paths_and_argument_types(tmp_path):
    for path in [tmp_path / "missing.pdf", tmp_path]:
        with pytest.raises(ValueError, match="^failed to read pdf: "):
            vd.export_pdf_structure_trace(str(path))
    with pytest.raises(TypeError):
        vd.export_pdf_structure_trace(str(tmp_path / "x.pdf").encode())
    with pytest.raises(TypeError):
        vd.export_pdf_structure_trace()


CHECK_IDS = ["pdf.mark_info.present", "pdf.mark_info.marked_true", "pdf.structure_root.present",
             "pdf.catalog.lang.present_seed", "pdf.metadata.title.present_seed", "pdf.trace.reading_order.emitted",
             "pdf.trace.structure.emitted"]


def verdicts(result):
    return [c["verdict"] for c in result["checks"]]


def test_seed_of_engine_pdfs(tmp_path):
    tagged = engine_pdf(tmp_path, "ua.pdf", pdf_profile="pdfua1", document_lang="en", document_title="Report")
    r = vd.verify_pdf_ua_seed(tagged)
    assert list(r) == ["schema", "schema_version", "seed_only", "pdf_path", "mode", "ok", "gate", "checks",
                       "warnings", "generated_at_unix_ms", "tooling"]
    assert r["schema"] == "vellumdex.pdf.ua_seed_verify.v1" and r["mode"] == "error" and r["pdf_path"] == tagged
    assert [c["id"] for c in r["checks"]] == CHECK_IDS
    assert verdicts(r) == ["pass"] * 7
    assert r["ok"] is True and r["gate"] == {"ok": True, "critical_fail_count": 0, "nonpass_count": 0, "mode": "error"}
    assert r["warnings"] == []
    assert r["checks"][5]["evidence"]["total_blocks"] > 0
    meta = vd.audit_contract_metadata()
    assert r["tooling"] == {"audit_contract_id": meta["contract_id"], "audit_contract_version": meta["contract_version"],
                            "audit_contract_fingerprint": meta["contract_fingerprint"]}

    plain = engine_pdf(tmp_path, "plain.pdf")
    for mode, ok in [("error", False), ("ERROR", False), ("warn", True), ("", True)]:
        r = vd.verify_pdf_ua_seed(plain, mode=mode)
        assert verdicts(r)[:3] == ["fail"] * 3, mode
        assert r["gate"]["critical_fail_count"] == 3 and r["gate"]["mode"] == mode
        assert r["ok"] is ok and r["gate"]["ok"] is ok, mode


@pytest.mark.parametrize("content", [b"", b"not a pdf\n"])
def test_seed_of_files_that_are_not_pdf(tmp_path, content):
    path = tmp_path / "x.pdf"
    path.write_bytes(content)
    r = vd.verify_pdf_ua_seed(str(path))
    assert [w["code"] for w in r["warnings"]] == ["PDF_PARSE_ERROR", "PDF_PARSE_ERROR"]
    assert verdicts(r) == ["fail"] * 3 + ["warn"] * 2 + ["manual_needed"] * 2
    assert r["gate"]["critical_fail_count"] == 3 and r["gate"]["nonpass_count"] == 7 and r["ok"] is False


def test_seed_of_a_page_tree_loop_and_argument_errors(tmp_path):
    looped = raw_pdf(tmp_path, "loop.pdf", [
        "<< /Type /Catalog /Pages 2 0 R /MarkInfo << /Marked true >> /StructTreeRoot << >> >>",
        "<< /Type /Pages /Kids [2 0 R 3 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>"])
    r = vd.verify_pdf_ua_seed(looped, "warn")
    assert verdicts(r)[:3] == ["pass"] * 3 and r["ok"] is True
    assert r["checks"][5]["verdict"] == "manual_needed"
    assert r["checks"][5]["evidence"]["total_blocks"] == 0
    with pytest.raises(ValueError, match="^failed to read pdf: "):
        vd.verify_pdf_ua_seed(str(tmp_path / "missing.pdf"))
    with pytest.raises(TypeError, match="mode"):
        vd.verify_pdf_ua_seed(looped, mode=b"error")
    with pytest.raises(TypeError, match="pdf_path"):
        vd.verify_pdf_ua_seed(pdf_path=looped.encode())
