"""Structure of tagged output where layout cuts or wraps content: text standing between list items, a table
running over pages (its header repeated or not, a row cut in two), tables made by CSS display values and table
captions, boxes painted through a form (opacity, filters, blending, isolation) and forms holding decorations only,
generated text beside block children, lists laid out as flex or grid rows, images without alternate text; and
random documents of all these kinds. Each file is checked with two PDF/UA validators (or page-validation's PDF/A
profile), qpdf --check and pikepdf."""
import base64
import pathlib
import subprocess
import sys

import page
import pdfua
import pikepdf
import pytest

from _vellumdex import PdfEngine

REPO = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "scripts"))
import random_tagged_documents as random_docs  # noqa: E402

FONTS = "/usr/share/fonts/truetype/dejavu"
ICC = REPO / "tests" / "data" / "pdf_structure" / "srgb.icc"
CSS = "body { font-family: 'DejaVu Sans'; font-size: 10pt } td, th { border: 0.5pt solid black }"
# page-validation knows PDF/UA-1 only: under PDF/UA-2 its rules on the part number and the PDF 1.x header are
# not the file's.
UA1_IDENTITY_RULES = {"PDFUA1-HEADER-001", "PDFUA1-ID-PART-001"}


def render(tmp_path, html, profile="pdfua1", **options):
    path = tmp_path / f"{profile}.pdf"
    if profile.startswith("pdfa"):
        options.setdefault("output_intent_icc", str(ICC))
    engine = PdfEngine(font_dirs=[FONTS], pdf_profile=profile, document_title="T", document_lang="en", **options)
    path.write_bytes(engine.render_pdf(html, CSS))
    return path


def qpdf_check(path):
    check = subprocess.run(["qpdf", "--check", str(path)], capture_output=True, text=True)
    assert check.returncode == 0, check.stdout + check.stderr


def validation_failures(path, profile):
    """Rule ids and messages of page-validation (ua1) and pdfua errors; qpdf --check must pass."""
    qpdf_check(path)
    failures = [(f.rule_id, f.message) for f in page.validate_pdf(str(path), profile="ua1").failures
                if profile == "pdfua1" or f.rule_id not in UA1_IDENTITY_RULES]
    return failures + [(f.rule_id, f.message) for f in pdfua.validate(str(path)).findings
                       if f.severity == pdfua.Severity.ERROR]


def kids_of(element):
    kids = element.get("/K")
    if kids is None:
        return []
    return list(kids) if isinstance(kids, pikepdf.Array) else [kids]


def outline(element):
    """The structure below an element as nested (role, [kids]) pairs; marked content shows as "mc" (on the
    element's page), "mc@other page" or "form" (in a form XObject)."""
    out = []
    for kid in kids_of(element):
        if isinstance(kid, pikepdf.Dictionary) and kid.get("/Type") == "/MCR":
            out.append("form" if "/Stm" in kid else "mc@other page")
        elif isinstance(kid, pikepdf.Dictionary) and "/S" in kid:
            out.append((str(kid.S)[1:], outline(kid)))
        elif isinstance(kid, int):
            out.append("mc")
    return out


def find_all(tree, role):
    found = []
    for item in tree:
        if isinstance(item, tuple):
            if item[0] == role:
                found.append(item)
            found += find_all(item[1], role)
    return found


def structure(path):
    with pikepdf.open(path) as pdf:
        return outline(pdf.Root.StructTreeRoot)


def pdfa2b_failures(tmp_path, html, **options):
    """The same document under PDF/A-2b, which has no structure: page-validation's 2b rules and qpdf."""
    path = render(tmp_path, html, "pdfa2b", **options)
    qpdf_check(path)
    return [(f.rule_id, f.message) for f in page.validate_pdf(str(path), profile="2b").failures]


def page_texts(path):
    out = subprocess.run(["pdftotext", "-layout", str(path), "-"], capture_output=True, text=True, check=True)
    return [" ".join(p.split()) for p in out.stdout.split("\f")[:-1]]


# ---- text between list items ----

LIST_CASES = [
    # (html, per LI the roles in its LBody, the text in reading order)
    ("<ul><li>one</li>loose text<li>two</li></ul>", [["P", "P"], ["P"]], "• one loose text • two"),
    ("<ul><li>one</li><p>a paragraph</p><li>two</li></ul>", [["P", "P"], ["P"]], "• one a paragraph • two"),
    # Before the first item there is no item to join: the text makes one of its own, without a label.
    ("<ol>before<li>one</li><li>two</li></ol>", [["P"], ["P"], ["P"]], "before 1. one 2. two"),
    ("<ul><li>one</li>x<p>y</p>z<li>two</li>tail</ul>", [["P", "P", "P", "P"], ["P", "P"]],
     "• one x y z • two tail"),
    ("<ul><li><p>one</p><p>two</p></li>loose<li>three</li></ul>", [["P", "P", "P"], ["P"]],
     "• one two loose • three"),
    ("<ul><li>one<ul><li>inner</li>loose</ul></li><li>two</li></ul>", [["P", "L"], ["P"]],
     "• one • inner loose • two"),
    # A line of inline pieces (an image shown by its alternate text, an inline block) joins as one.
    ("<ul><li>one</li><img src='missing.png' alt='pic'> text<li>two</li></ul>", [["P", "Span", "P"], ["P"]],
     "• one pic text • two"),
    ("<ul><li>one</li><span style='display:inline-block'>box</span><li>two</li></ul>", [["P", "P"], ["P"]],
     "• one box • two"),
]


def list_items(tree):
    """Per LI of the outermost list, the roles in its LBody; every list holds items, each with one body."""
    lists = find_all(tree, "L")
    for lst in lists:
        assert {kid[0] for kid in lst[1]} == {"LI"}, lst
        for _, li in lst[1]:
            assert [kid[0] for kid in li if kid[0] == "LBody"] == ["LBody"], li
            assert {kid[0] for kid in li} <= {"Lbl", "LBody"}, li
    return [[kid[0] for kid in li[-1][1] if isinstance(kid, tuple)] for _, li in lists[0][1]]


@pytest.mark.parametrize("html,items,text", LIST_CASES, ids=range(len(LIST_CASES)))
def test_text_between_list_items_joins_the_item_before(tmp_path, html, items, text):
    path = render(tmp_path, html)
    assert list_items(structure(path)) == items
    assert page_texts(path) == [text]
    assert validation_failures(path, "pdfua1") == []
    assert pdfa2b_failures(tmp_path, html) == []


# ---- a table over pages ----

ROWS = "".join(f"<tr><td>a{i}</td><td>b{i}</td></tr>" for i in range(120))
LONG_CELL = " ".join(["word"] * 1500)
TABLE_CASES = [
    # (html, pages, the table's outline: sections with their row counts and cell roles)
    (f"<table><thead><tr><th>A</th><th>B</th></tr></thead><tbody>{ROWS}</tbody></table>", 3,
     [("THead", 1, {"TH": 2}), ("TBody", 120, {"TD": 240})]),
    # Without a thead the header cells stand in the first body row, once.
    (f"<table><tr><th>A</th><th>B</th></tr>{ROWS}</table>", 3, [("TBody", 121, {"TH": 2, "TD": 240})]),
    # A row cut over pages: one row, one cell holding marked content on each page.
    (f"<table><tr><th>H</th></tr><tr><td>{LONG_CELL}</td></tr></table>", 2, [("TBody", 2, {"TH": 1, "TD": 1})]),
]


def table_sections(tree):
    (table,) = find_all(tree, "Table")
    sections = []
    for role, rows in table[1]:
        cells = {}
        for _, row_kids in rows:
            for cell_role, _ in row_kids:
                cells[cell_role] = cells.get(cell_role, 0) + 1
        sections.append((role, len(rows), cells))
    return sections


def data_cells_without_headers(path):
    with pikepdf.open(path) as pdf:
        ids = {str(k) for k in pdf.Root.StructTreeRoot.IDTree.Names[::2]}
        missing = []

        def walk(element):
            for kid in kids_of(element):
                if isinstance(kid, pikepdf.Dictionary) and "/S" in kid:
                    if kid.S == "/TD":
                        headers = kid.get("/A", {}).get("/Headers", [])
                        if not [h for h in headers if str(h) in ids]:
                            missing.append(kid)
                    walk(kid)

        walk(pdf.Root.StructTreeRoot)
        return len(missing)


@pytest.mark.parametrize("html,pages,sections", TABLE_CASES, ids=["thead", "th_row", "cut_row"])
def test_a_table_over_pages_is_one_table(tmp_path, html, pages, sections):
    path = render(tmp_path, html)
    texts = page_texts(path)
    assert len(texts) == pages
    # A repeated header is drawn on every page but is page furniture: the structure holds its cells once.
    if "thead" in html:
        assert all(t.startswith("A B") for t in texts)
    assert table_sections(structure(path)) == sections
    assert data_cells_without_headers(path) == 0
    assert validation_failures(path, "pdfua1") == []
    assert pdfa2b_failures(tmp_path, html) == []


def test_a_cell_cut_over_pages_names_its_content_on_each_page(tmp_path):
    path = render(tmp_path, TABLE_CASES[2][0])
    (cell,) = find_all(structure(path), "TD")
    assert cell[1] == ["mc", "mc@other page"]


# ---- tables made by CSS display values, and captions ----

def css_row(*texts, cell="display:table-cell"):
    return "<div style='display:table-row'>" + "".join(f"<div style='{cell}'>{t}</div>" for t in texts) + "</div>"


def css_table(*parts):
    return "<div style='display:table'>" + "".join(parts) + "</div>"


def css_group(display, *rows):
    return f"<div style='display:table-{display}-group'>" + "".join(rows) + "</div>"


CSS_HEAD = css_group("header", css_row("H1", "H2"))
CAPTION_CASES = [
    # (html, the table's parts with their row counts (kids for a caption), the cell roles of its rows)
    # Rows outside a row group stand in a body, as do anonymous rows of loose cells; cells are TH or TD.
    (css_table(CSS_HEAD, css_row("a", "b"), "<div style='display:table-cell'>c</div><div style='display:table-cell'>"
               "<p>d</p><p>e</p></div>", css_row("f", "g")),
     [("THead", 1), ("TBody", 3)], {"TH": 2, "TD": 6}),
    (css_table(CSS_HEAD, css_group("row", css_row("a", "b")), css_group("footer", css_row("f", "g"))),
     [("THead", 1), ("TBody", 1), ("TFoot", 1)], {"TH": 2, "TD": 4}),
    # A paragraph laid out as a cell, and a cell that is positioned, take their tags all the same.
    (css_table(CSS_HEAD, "<div style='display:table-row'><p style='display:table-cell'>a</p>"
               "<div style='display:table-cell;position:relative;left:2px'>b</div></div>"),
     [("THead", 1), ("TBody", 1)], {"TH": 2, "TD": 2}),
    # Captions are the table's first kid, for CSS tables and table elements alike; a table holds one caption
    # element, so a second caption joins the first.
    (css_table(CSS_HEAD, "<div style='display:table-caption'>above</div>", css_row("a", "b")),
     [("Caption", 1), ("THead", 1), ("TBody", 1)], {"TH": 2, "TD": 2}),
    (css_table("<div style='display:table-caption;caption-side:bottom'>below</div>", CSS_HEAD,
               "<div style='display:table-caption'>above</div>", css_row("a", "b")),
     [("Caption", 2), ("THead", 1), ("TBody", 1)], {"TH": 2, "TD": 2}),
    ("<table><caption style='caption-side:bottom'>below</caption><tr><th>h</th></tr><tr><td>a</td></tr></table>",
     [("TBody", 2), ("Caption", 1)], {"TH": 1, "TD": 1}),
    ("<table><caption>above</caption><caption style='caption-side:bottom'>below</caption>"
     "<tr><th>h</th></tr><tr><td>a</td></tr></table>",
     [("Caption", 2), ("TBody", 2)], {"TH": 1, "TD": 1}),
]


def table_parts(tree):
    (table,) = find_all(tree, "Table")
    parts = [(role, len(kids)) for role, kids in table[1]]
    cells = {}
    for role in ("TH", "TD"):
        if find_all(table[1], role):
            cells[role] = len(find_all(table[1], role))
    for _, rows in table[1]:
        for row in rows:
            if row[0] == "TR":
                assert {cell[0] for cell in row[1]} <= {"TH", "TD"}, row
    return parts, cells


@pytest.mark.parametrize("html,parts,cells", CAPTION_CASES, ids=range(len(CAPTION_CASES)))
@pytest.mark.parametrize("profile", ["pdfua1", "pdfua2"])
def test_css_tables_and_captions_are_tagged_as_tables(tmp_path, html, parts, cells, profile):
    path = render(tmp_path, html, profile)
    assert table_parts(structure(path)) == (parts, cells)
    assert data_cells_without_headers(path) == 0
    assert loose_operators(path) == []
    assert validation_failures(path, profile) == []


def test_a_css_table_over_pages_is_one_table(tmp_path):
    html = css_table(CSS_HEAD, *(css_row(f"a{i}", f"b{i}") for i in range(120)))
    path = render(tmp_path, html)
    assert len(page_texts(path)) == 2
    assert table_parts(structure(path)) == ([("THead", 1), ("TBody", 120)], {"TH": 2, "TD": 240})
    assert data_cells_without_headers(path) == 0
    assert validation_failures(path, "pdfua1") == []


# ---- boxes painted through a form ----

FORM_CASES = [
    ('<p style="opacity:.5">half text</p>', ["P"]),
    ('<div style="filter:blur(1px)"><h1>Head</h1><p>para</p></div>', ["H1", "P"]),
    ('<div style="mix-blend-mode:multiply;background:#eee"><p>blend</p></div>', ["P"]),
    ('<div style="isolation:isolate"><p>isolated</p></div>', ["P"]),
    ('<div style="opacity:.5"><div style="opacity:.5"><p>nested</p></div></div>', ["P"]),
    ('<div style="opacity:.5"><table><tr><th>h</th></tr><tr><td>c</td></tr></table></div>', ["TH", "TD"]),
]
FORM_PROFILES = ["pdfua1", "pdfua2", "wtpdf1r", "wtpdf1a", "tagged", "pdfa1a", "pdfa2a", "pdfa3a"]
TEXT_OPS = {"Tj", "TJ", "'", '"'}
PAINT_OPS = {"f", "F", "f*", "B", "B*", "b", "b*", "S", "s", "sh", "Do"}


def loose_operators(path):
    """Text and painting operators outside both real content (an MCID, here or around the form drawing them)
    and artifacts, in pages and the forms they draw."""
    loose = []

    def scan(stream, resources, inherited):
        stack = []
        for operands, operator in pikepdf.parse_content_stream(stream):
            op = str(operator)
            if op in ("BDC", "BMC"):
                props = operands[1] if op == "BDC" else None
                stack.append(str(operands[0]) == "/Artifact" or
                             (isinstance(props, pikepdf.Dictionary) and "/MCID" in props))
            elif op == "EMC":
                stack.pop()
            elif op == "Do" and str(operands[0]) in resources.get("/XObject", {}):
                form = resources.XObject[str(operands[0])]
                if form.get("/Subtype") == "/Form":
                    # A form without marked content of the structure is drawn as content of its own: its Do
                    # must stand in marked content (an artifact, for decorations alone).
                    if "/StructParents" not in form and not (inherited or stack):
                        loose.append("Do")
                    scan(form, form.get("/Resources", resources), inherited or any(stack))
                    continue
            if op in TEXT_OPS | PAINT_OPS and not (inherited or any(stack)):
                loose.append(op)

    with pikepdf.open(path) as pdf:
        for pg in pdf.pages:
            scan(pg, pg.Resources, False)
    return loose


@pytest.mark.parametrize("profile", FORM_PROFILES)
@pytest.mark.parametrize("html,roles", FORM_CASES, ids=["opacity", "filter", "blend", "isolation", "nested",
                                                         "table"])
def test_content_painted_through_a_form_is_tagged(tmp_path, profile, html, roles):
    path = render(tmp_path, html, profile)
    assert loose_operators(path) == []
    tree = structure(path)
    # Each element's marked content lies in the form: a marked-content reference naming the form's stream.
    for role in roles:
        (element,) = find_all(tree, role)
        assert element[1] == ["form"], role
    if profile.startswith("pdfa"):
        report = page.validate_pdf(str(path), profile=profile[4:6])
        assert [(f.rule_id, f.message) for f in report.failures] == []
    else:
        failures = validation_failures(path, profile)
        if profile != "pdfua1":  # the other profiles are judged on content tagging only
            failures = [f for f in failures if f[0].startswith(("PDFUA1-CONTENT-TAGGING", "UA-01"))]
        assert failures == []


def test_the_same_box_on_two_pages_is_two_elements(tmp_path):
    # Equal content at the same place gives the same form id; its marked content can belong to one element
    # only, so the second page draws a form of its own.
    path = render(tmp_path, '<p style="opacity:.5">same</p><p style="break-before:page;opacity:.5">same</p>')
    assert structure(path) == [("P", ["form"]), ("P", ["form"])]
    assert validation_failures(path, "pdfua1") == []


def test_untagged_forms_stay_as_they_were(tmp_path):
    # Without a structure tree a form holds no marked content and names no parent-tree entry.
    path = render(tmp_path, FORM_CASES[0][0], "none")
    with pikepdf.open(path) as pdf:
        (form,) = [x for x in pdf.pages[0].Resources.XObject.values() if x.Subtype == "/Form"]
        assert "/StructParents" not in form
        assert b"BDC" not in form.read_bytes() and b"BMC" not in pdf.pages[0].Contents.read_bytes()


# A form holding decorations only, or nothing: its drawing is an artifact (a validator finds a bare Do).
EMPTY_FORM_CASES = [
    '<div style="opacity:.9;border:1px solid"></div><p>after</p>',
    '<div style="opacity:.9"><div style="background:#eef;height:10px"></div></div><p>after</p>',
    '<div style="opacity:.5;filter:blur(1px)"></div><p>after</p>',
    # The box's part on the second page holds its border only: its text ended on the first.
    '<div style="opacity:.5;border:1px solid;height:1200pt"><p>text</p></div><p>after</p>',
    # Inside elements that group others without content of their own.
    '<ul><li><p>a</p><div style="opacity:.5;border:1px solid"></div></li></ul>',
]


@pytest.mark.parametrize("html", EMPTY_FORM_CASES, ids=["border", "background", "filter", "tail_on_next_page",
                                                        "in_list_item"])
def test_a_form_without_content_is_an_artifact(tmp_path, html):
    path = render(tmp_path, html)
    assert loose_operators(path) == []
    assert validation_failures(path, "pdfua1") == []


# ---- generated content ----

GENERATED_CASES = [
    # (html, css, the structure, the text): generated text beside block children is a paragraph of its element
    ("<div><p>one</p></div>", "div::before{content:'gen'}", [("P", ["mc"]), ("P", ["mc"])], "gen one"),
    ("<blockquote><p>one</p></blockquote>", "blockquote::after{content:'gen'}", [("P", ["mc"]), ("P", ["mc"])],
     "one gen"),
    ("<ol><li><p>one</p></li></ol>", "li::before{content:'gen '}",
     [("L", [("LI", [("Lbl", ["mc"]), ("LBody", [("P", ["mc"]), ("P", ["mc"])])])])], "1. gen one"),
    ("<ul><li>one<ul><li>two</li></ul></li></ul>", "li::after{content:' gen'}",
     [("L", [("LI", [("Lbl", ["mc"]), ("LBody", [("P", ["mc"]), ("L", [("LI", [("Lbl", ["mc"]), ("LBody", [
         ("P", ["mc"])])])]), ("P", ["mc"])])])])], "• one • two gen gen"),
    ("<table><tr><th>h</th></tr><tr><td><p>one</p></td></tr></table>", "td::before{content:'gen'}",
     [("Table", [("TBody", [("TR", [("TH", ["mc"])]), ("TR", [("TD", [("P", ["mc"]), ("P", ["mc"])])])])])],
     "h gen one"),
    # A box of its own (a block ::after with edges) and counters written by ::before.
    ("<div><p>one</p></div>", "div::after{content:'gen';display:block;border:1px solid}",
     [("P", ["mc"]), ("P", ["mc"])], "one gen"),
    ("<div class=c><div><p>one</p></div><div><p>two</p></div></div>",
     ".c{counter-reset:n}.c>div::before{counter-increment:n;content:counter(n) '. '}", [("P", ["mc"])] * 4,
     "1. one 2. two"),
    # A list's own generated text goes into its items: a list holds items only.
    ("<ul><li>one</li></ul>", "ul::before{content:'gen'}ul::after{content:'end'}",
     [("L", [("LI", [("LBody", [("P", ["mc"])])]), ("LI", [("Lbl", ["mc"]), ("LBody", [("P", ["mc"]),
                                                                                       ("P", ["mc"])])])])],
     "gen • one end"),
    ("<dl><dt>a</dt><dd>b</dd></dl>", "dl::after{content:'gen'}",
     [("L", [("LI", [("Lbl", ["mc"]), ("LBody", ["mc", ("P", ["mc"])])])])], "a b gen"),
]


@pytest.mark.parametrize("html,css,tree,text", GENERATED_CASES, ids=range(len(GENERATED_CASES)))
def test_generated_text_beside_block_children_is_tagged(tmp_path, html, css, tree, text):
    path = tmp_path / "out.pdf"
    path.write_bytes(PdfEngine(font_dirs=[FONTS], pdf_profile="pdfua1", document_title="T",
                               document_lang="en").render_pdf(html, CSS + css))
    assert structure(path) == tree
    assert page_texts(path) == [text]
    assert loose_operators(path) == []
    assert validation_failures(path, "pdfua1") == []


# ---- navigation bars: lists laid out as rows ----

NAV = "<ul><li><a href='https://example.org/a'>one</a></li><li>two</li><li>three</li></ul>"


@pytest.mark.parametrize("display", ["flex", "grid", "inline-flex"])
@pytest.mark.parametrize("profile", ["pdfua1", "pdfua2", "wtpdf1a"])
def test_a_list_laid_out_as_a_row_holds_items(tmp_path, display, profile):
    css = (f"ul{{display:{display}}}li{{display:inline}}li+li::before{{content:'| '}}"
           "li:last-child::after{content:' end'}")
    path = tmp_path / "out.pdf"
    path.write_bytes(PdfEngine(font_dirs=[FONTS], pdf_profile=profile, document_title="T",
                               document_lang="en").render_pdf(NAV, CSS + css))
    assert len(list_items(structure(path))) == 3  # an item each, its text in a body
    # (where the pieces of an inline item land in the row is the flex layout's business, not checked here)
    assert all(word in page_texts(path)[0] for word in ("one", "|", "two", "three", "end"))
    assert loose_operators(path) == []
    failures = validation_failures(path, profile)
    if profile != "pdfua1":  # the other profiles are judged on content tagging and lists only
        failures = [f for f in failures if f[0].startswith(("PDFUA1-CONTENT-TAGGING", "PDFUA1-L", "UA-01"))]
    assert failures == []


# ---- images without alternate text ----

BADGE = REPO / "examples" / "data" / "badge.png"
IMAGE = "data:image/png;base64," + base64.b64encode(BADGE.read_bytes()).decode()


@pytest.mark.parametrize("html,profile,named", [
    (f'<img src="{IMAGE}">', "pdfua1", ["data:image/png;base64,<payload>"]),
    # one line per distinct source, with how many images use it
    (f'<p>x</p><img src="{IMAGE}"><img src="{IMAGE}" alt="badge"><img src="{IMAGE}">', "pdfua2",
     ["2 images without alt text: data:image/png;base64,<payload>"]),
    # Named otherwise, or decorative: nothing to say.
    (f'<img src="{IMAGE}" alt="badge"><img src="{IMAGE}" title="t"><img src="{IMAGE}" alt="">'
     f'<img src="{IMAGE}" role="presentation">', "pdfua1", []),
    # Only the PDF/UA profiles promise alternate text.
    (f'<img src="{IMAGE}">', "tagged", []),
    (f'<img src="{IMAGE}">', "pdfa2b", []),
])
def test_images_without_alt_are_named_on_standard_error(tmp_path, capfd, html, profile, named):
    render(tmp_path, html, profile)
    lines = capfd.readouterr().err.splitlines()
    assert lines == [f"[vellumdex][pdfua] doc 0: {src if src[0].isdigit() else 'image without alt text: ' + src}; "
                     "the file will not pass PDF/UA" for src in named]


def test_thousands_of_images_without_alt_take_a_few_lines(tmp_path, capfd):
    # 8,000 images of one source make one line; past five distinct sources the others are counted together.
    render(tmp_path, f'<img src="{IMAGE}">' * 8000, "pdfua1")
    assert capfd.readouterr().err == ("[vellumdex][pdfua] doc 0: 8000 images without alt text: "
                                      "data:image/png;base64,<payload>; the file will not pass PDF/UA\n")
    render(tmp_path, "".join(f'<img src="{BADGE}?{i % 8}">' for i in range(20)), "pdfua1")
    lines = capfd.readouterr().err.splitlines()
    pdfua = [line for line in lines if "[pdfua]" in line]
    assert pdfua[:5] == [f"[vellumdex][pdfua] doc 0: 3 images without alt text: {BADGE}?{i}; the file will not pass "
                         "PDF/UA" for i in range(4)] + [f"[vellumdex][pdfua] doc 0: 2 images without alt text: "
                                                        f"{BADGE}?4; the file will not pass PDF/UA"]
    assert pdfua[5:] == ["[vellumdex][pdfua] doc 0: 6 more images without alt text from 3 other sources; the file "
                         "will not pass PDF/UA"]


def test_an_image_file_without_alt_is_named_by_its_path(tmp_path, capfd):
    badge = str(BADGE)
    render(tmp_path, f'<img src="{badge}">', "pdfua1")
    assert capfd.readouterr().err == (f"[vellumdex][pdfua] doc 0: image without alt text: {badge}; "
                                      "the file will not pass PDF/UA\n")


# ---- random documents ----

# The widths of combining marks and the Unicode value of a pasted U+FEFF are mended in the font writer, apart
# from the structure; until a plain paragraph holding them passes, the rules they fail are left to that work.
FONT_TEXT_RULES = {"PDFUA1-FONT-GLYPH-WIDTH-001", "PDFA2B-TRUETYPE-GLYPH-WIDTH-001", "PDFUA1-FONT-UNICODE-VALUE-001"}


def font_text_rules_still_failing(tmp_path):
    engines = random_docs.engines()
    failing = set()
    for profile in random_docs.PROFILES:
        path = tmp_path / f"probe-{profile}.pdf"
        path.write_bytes(engines[profile].render_pdf("<html lang='en'><head><title>t</title></head>"
                                                     "<p>alpha\ufeffbeta q\u0300uay</p></html>", random_docs.CSS))
        failing |= set(random_docs.failures_of(path, profile))
    return failing & FONT_TEXT_RULES


def test_random_documents_validate(tmp_path):
    tolerated = font_text_rules_still_failing(tmp_path)
    failing = random_docs.check_documents(10, seed=7)
    # A font refused at registration is the font registry's to mend and is tested with it (the documents go on
    # without it); a width finding fontTools contradicts is the validator's.
    assert {key: docs for key, docs in failing.items()
            if key[0] != "fonts" and key[1] not in tolerated and not key[1].endswith(random_docs.DISPUTED)} == {}
