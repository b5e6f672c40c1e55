"""Reads every PDF of a directory with pikepdf and checks that its document-level structure holds together:
structure elements, parent tree and marked content agree; table headers resolve through the ID tree; optional
content, document parts, output intents, XMP identification and the seed file are where the catalog says.
Prints one line per problem and exits non-zero when there is any."""
import sys
from pathlib import Path

import pikepdf

PDFA = {"pdfa1a": ("1", "A"), "pdfa1b": ("1", "B"), "pdfa2a": ("2", "A"), "pdfa2b": ("2", "B"),
        "pdfa2u": ("2", "U"), "pdfa3a": ("3", "A"), "pdfa3b": ("3", "B"), "pdfa3u": ("3", "U"),
        "pdfa4": ("4", None), "pdfa4e": ("4", "E"), "pdfa4f": ("4", "F")}

problems = []


def fail(name, text):
    problems.append(f"{name}: {text}")


def marked_content(page):
    """MCIDs of the page's BDC operators, optional-content names, and whether the sequences balance."""
    mcids, groups, depth, balanced = [], [], 0, True
    for operands, op in pikepdf.parse_content_stream(page):
        op = str(op)
        if op in ("BDC", "BMC"):
            depth += 1
            if op == "BDC" and isinstance(operands[1], pikepdf.Dictionary) and "/MCID" in operands[1]:
                mcids.append(int(operands[1].MCID))
            if op == "BDC" and operands[0] == pikepdf.Name.OC:
                groups.append(str(operands[1]))
        elif op == "EMC":
            depth -= 1
            balanced = balanced and depth >= 0
    return mcids, groups, balanced and depth == 0


def check_structure(name, pdf, page, mcids):
    root = pdf.Root.StructTreeRoot
    ids = {}
    if "/IDTree" in root:
        names = root.IDTree.Names
        keys = [bytes(names[i]) for i in range(0, len(names), 2)]
        if keys != sorted(keys):
            fail(name, "ID tree keys out of order")
        ids = {bytes(names[i]): names[i + 1] for i in range(0, len(names), 2)}
    elements, kid_mcids = [], {}

    def walk(elem, parent):
        if elem.get("/P") is None or elem.P.objgen != parent.objgen:
            fail(name, f"element {elem.objgen} does not point back to its parent")
        elements.append(elem)
        kids = elem.K if isinstance(elem.K, pikepdf.Array) else [elem.K]
        for kid in kids:
            if isinstance(kid, int):
                kid_mcids[int(kid)] = elem
                if elem.Pg.objgen != page.obj.objgen:
                    fail(name, "element with content points at another page")
            else:
                walk(kid, elem)

    top = root.K if isinstance(root.K, pikepdf.Array) else [root.K]
    for kid in top:
        walk(kid, root)
    if name in ("pdfua2", "wtpdf1r", "wtpdf1a"):
        document = top[0]
        if document.S != "/Document" or document.NS.Type != "/Namespace":
            fail(name, "no Document element in the PDF 2.0 namespace")
    if sorted(kid_mcids) != sorted(mcids):
        fail(name, f"marked content {sorted(mcids)} but elements for {sorted(kid_mcids)}")
    nums = root.ParentTree.Nums
    if int(nums[0]) != int(page.StructParents):
        fail(name, "parent tree key is not the page's StructParents")
    for mcid, elem in kid_mcids.items():
        if nums[1][mcid].objgen != elem.objgen:
            fail(name, f"parent tree slot {mcid} names another element")
    headers = 0
    for elem in elements:
        if "/ID" in elem and ids.get(bytes(elem.ID)) is None:
            fail(name, f"element id {bytes(elem.ID)} missing from the ID tree")
        attrs = elem.get("/A")
        if elem.S == "/TH" and (attrs is None or attrs.O != "/Table" or attrs.Scope != "/Column"):
            fail(name, "header cell without a column scope in its table attributes")
        if elem.S == "/TD":
            for ref in attrs.Headers:
                target = ids.get(bytes(ref))
                if target is None or target.S != "/TH" or bytes(target.ID) != bytes(ref):
                    fail(name, f"data cell header {bytes(ref)} does not resolve to a header cell")
                headers += 1
    if headers != 2:
        fail(name, f"expected two header links, found {headers}")


def check_file(path):
    name = path.stem
    pdf = pikepdf.open(path)
    if len(pdf.pages) != 1:
        fail(name, "expected one page")
    page = pdf.pages[0]
    mcids, groups, balanced = marked_content(page)
    if not balanced:
        fail(name, "marked-content operators do not balance")
    cat = pdf.Root
    tagged = "/StructTreeRoot" in cat
    if tagged:
        check_structure(name, pdf, page, mcids)
        if cat.MarkInfo.Marked is not True:
            fail(name, "tagged file not marked")
    elif mcids:
        fail(name, "MCIDs in an untagged file")

    props = page.Resources.get("/Properties", pikepdf.Dictionary())
    if "/OCProperties" in cat:
        ocgs = [g.objgen for g in cat.OCProperties.OCGs]
        for g in groups:
            if g not in props or props[g].objgen not in ocgs or props[g].Type != "/OCG":
                fail(name, f"optional content {g} is not a listed group")
    elif groups:
        fail(name, "optional content without OCProperties")

    if "/DPartRoot" in cat:
        part = cat.DPartRoot.DPartRootNode
        if part.Start.objgen != page.obj.objgen or page.DPart.objgen != part.objgen:
            fail(name, "document part does not span the page")

    if "/OutputIntents" in cat:
        icc = cat.OutputIntents[0].DestOutputProfile
        expected = (Path(sys.argv[0]).resolve().parents[2] / "data" / "pdf_structure" / "srgb.icc").read_bytes()
        if int(icc.N) != 3 or icc.read_bytes() != expected:
            fail(name, "output intent profile differs from the configured one")

    if name != "none":
        meta = pdf.open_metadata()
        if meta.get("pdf:Producer") != "VellumDex" or meta.get("dc:title") != "Profile matrix":
            fail(name, "XMP producer or title missing")
        if name in PDFA:
            part, conformance = PDFA[name]
            if meta.get("pdfaid:part") != part or meta.get("pdfaid:conformance") != conformance:
                fail(name, f"XMP identifies {meta.get('pdfaid:part')}{meta.get('pdfaid:conformance')}")
        if "/ID" not in pdf.trailer:
            fail(name, "no file identifier")
    if name == "pdfa4f":
        files = pdf.attachments
        seed = files.get("vellumdex-pdfa4f-seed.txt")
        if seed is None or seed.get_file().read_bytes() != b"VellumDex deterministic PDF/A-4f associated file seed.":
            fail(name, "seed file missing")


# The profiles the optional conformance validator knows, by our profile name.
VALIDATOR_PROFILES = {"pdfa1a": "1a", "pdfa1b": "1b", "pdfa2a": "2a", "pdfa2b": "2b", "pdfa2u": "2u",
                      "pdfa3a": "3a", "pdfa3b": "3b", "pdfa3u": "3u", "pdfua1": "ua1"}


def validate_conformance(files):
    """Runs the PDF/A and PDF/UA validator of the page-validation package when it is installed (it is not
    part of the project's setup: an alpha-stage binary wheel)."""
    try:
        import page
    except ImportError:
        print("conformance validator not installed (pip install page-validation): skipped")
        return
    for path in files:
        profile = VALIDATOR_PROFILES.get(path.stem)
        if profile is None:
            continue
        report = page.validate_pdf(str(path), profile=profile)
        for failure in report.failures:
            fail(path.stem, f"{failure.rule_id}: {failure.message}")
        print(f"{path.stem}: {'conformant' if report.is_compliant else 'not conformant'} as {profile}")


def main():
    files = sorted(Path(sys.argv[1]).glob("*.pdf"))
    if len(files) != 19:
        problems.append(f"expected 19 files, found {len(files)}")
    for path in files:
        try:
            check_file(path)
        except Exception as e:  # a missing key is a finding, not a crash of the checker
            fail(path.stem, f"{type(e).__name__}: {e}")
    validate_conformance(files)
    for p in problems:
        print(p)
    print(f"{len(files)} files checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
