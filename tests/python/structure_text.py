"""The structure tree of a tagged PDF as pikepdf reads it: its elements in tree order, each with its role, its
alternate text, how many kids it has and the text its own marked content shows (read through the fonts'
ToUnicode maps), so that tests can say in what order a reader meets the words."""
import io
import re

import pikepdf


def _unicode_map(font):
    """Character code -> text, from the font's ToUnicode CMap (bfchar entries and single-unit bfranges)."""
    table = {}
    cmap = font.get("/ToUnicode")
    if cmap is None:
        return table
    data = cmap.read_bytes().decode("latin1")
    for block in re.findall(r"beginbfchar(.*?)endbfchar", data, re.S):
        for src, dst in re.findall(r"<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>", block):
            table[int(src, 16)] = bytes.fromhex(dst).decode("utf-16-be", "replace")
    for block in re.findall(r"beginbfrange(.*?)endbfrange", data, re.S):
        for lo, hi, dst in re.findall(r"<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>", block):
            first = bytes.fromhex(dst).decode("utf-16-be", "replace")
            for k in range(int(lo, 16), int(hi, 16) + 1):
                table[k] = first[:-1] + chr(ord(first[-1]) + k - int(lo, 16))
    return table


def _decode(data, font):
    if font is None:
        return data.decode("latin1")
    table, width = font
    codes = [int.from_bytes(data[i:i + width], "big") for i in range(0, len(data), width)]
    return "".join(table.get(c, "?") for c in codes)


def _page_texts(page):
    """MCID -> the text shown inside that marked content on the page (forms it draws not followed)."""
    return _stream_texts(page, page.obj.get("/Resources", {}))


def _stream_texts(stream, resources):
    """MCID -> the text shown inside that marked content of a page's or a form's content stream."""
    fonts = {}
    for name, font in resources.get("/Font", {}).items():
        fonts[name] = (_unicode_map(font), 2 if font.get("/Subtype") == "/Type0" else 1)
    texts = {}
    stack = []
    font = None
    for operands, op in pikepdf.parse_content_stream(stream):
        op = str(op)
        if op == "BDC":
            props = operands[1]
            mcid = props.get("/MCID") if isinstance(props, pikepdf.Dictionary) else None
            stack.append(int(mcid) if mcid is not None else None)
        elif op == "BMC":
            stack.append(None)
        elif op == "EMC":
            if stack:
                stack.pop()
        elif op == "Tf":
            font = fonts.get(str(operands[0]))
        elif op in ("Tj", "TJ", "'", '"'):
            mcid = next((m for m in reversed(stack) if m is not None), None)
            if mcid is None:
                continue
            shown = operands[-1]
            parts = list(shown) if isinstance(shown, pikepdf.Array) else [shown]
            text = "".join(_decode(bytes(p), font) for p in parts if isinstance(p, pikepdf.String))
            # Each show operator a piece of a line of its own: kept apart, as a reader's words are.
            texts[mcid] = texts[mcid] + " " + text if mcid in texts else text
    return texts


def structure_elements(pdf_bytes):
    """[(role, alt or None, kid count, text of its own marked content)] in tree order; roles without "/"."""
    pdf = pikepdf.open(io.BytesIO(pdf_bytes))
    by_page = {page.objgen: _page_texts(page) for page in pdf.pages}
    by_form = {}  # marked content in forms (a translucent box's group), by the form's object

    def form_texts(form):
        if form.objgen not in by_form:
            by_form[form.objgen] = _stream_texts(form, form.get("/Resources", {}))
        return by_form[form.objgen]

    out = []

    def walk(node, page, depth):
        assert depth < 256
        if node.get("/Pg") is not None:
            page = node.Pg.objgen
        kids = node.get("/K")
        kids = [] if kids is None else list(kids) if isinstance(kids, pikepdf.Array) else [kids]
        text = ""
        for kid in kids:
            if isinstance(kid, int):
                text += by_page.get(page, {}).get(int(kid), "")
            elif isinstance(kid, pikepdf.Dictionary) and kid.get("/Type") == "/MCR" and "/Stm" in kid:
                text += form_texts(kid.Stm).get(int(kid.MCID), "")
            elif isinstance(kid, pikepdf.Dictionary) and kid.get("/Type") == "/MCR":
                on = kid.Pg.objgen if kid.get("/Pg") is not None else page
                text += by_page.get(on, {}).get(int(kid.MCID), "")
        if "/S" in node:
            alt = node.get("/Alt")
            out.append((str(node.S)[1:], str(alt) if alt is not None else None, len(kids), text))
        for kid in kids:
            if isinstance(kid, pikepdf.Dictionary) and "/S" in kid:
                walk(kid, page, depth + 1)

    walk(pdf.Root.StructTreeRoot, None, 0)
    return out


def reading_words(pdf_bytes):
    """The words of the structure tree's marked content in tree order: the order a reader meets them."""
    return " ".join(e[3] for e in structure_elements(pdf_bytes)).split()


def table_row_cells(pdf_bytes):
    """The number of cells (TH, TD) of each row (TR) of the structure tree, in tree order."""
    rows = []
    with pikepdf.open(io.BytesIO(pdf_bytes)) as doc:
        def walk(node, depth):
            assert depth < 64
            kids = node.get("/K")
            if kids is None:
                return
            kids = list(kids) if isinstance(kids, pikepdf.Array) else [kids]
            elements = [k for k in kids if isinstance(k, pikepdf.Dictionary) and "/S" in k]
            if node.get("/S") == "/TR":
                rows.append(sum(1 for k in elements if k.S in ("/TH", "/TD")))
            for k in elements:
                walk(k, depth + 1)
        walk(doc.Root.StructTreeRoot, 0)
    return rows
