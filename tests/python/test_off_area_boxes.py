"""Boxes moved out of the page area: by absolute, relative or fixed offsets, by a transform, or carried to the page
where an offset lands. Each is left out only when nothing it draws reaches the area, measured once however deeply
such boxes nest; one left out still sends on what its children's offsets land on a later page; a fixed box is
judged against the sheet; an offset no page cap can hold is named."""
import json
import subprocess

import pytest

from _vellumdex import PdfEngine

FONTS = ["/usr/share/fonts/truetype/dejavu"]
CSS = "@page{size:A4;margin:36pt}"

# Each level moved 60pt left of its parent, 40pt wide: from the first level on wholly left of the page area.
MOVES = {
    "absolute": ("position:absolute;left:-60pt", "position:absolute;left:{}pt"),
    "relative": ("position:relative;left:-60pt", "position:relative;left:{}pt"),
    "transform": ("transform:translateX(-60pt)", "transform:translateX({}pt)"),
}


def nested_out_and_back(road, depth):
    out, back = MOVES[road]
    opened = "".join(f"<div style='{out};width:40pt'>" for _ in range(depth))
    return (f"<p>Before</p>{opened}<div style='{back.format(60 * depth)};width:200pt'>Back in view</div>"
            f"{'</div>' * depth}<p>After</p>")


def render(tmp_path, html, css=CSS, perf=False):
    log = tmp_path / "perf.log"
    engine = PdfEngine(font_dirs=FONTS, perf_out=str(log)) if perf else PdfEngine(font_dirs=FONTS)
    pdf = engine.render_pdf(html, css)
    del engine  # flushes the log
    records = [json.loads(line) for line in log.read_text().splitlines()] if perf else []
    return pdf, records


def words_with_boxes(tmp_path, pdf):
    """[(page, word, x_min, y_min)] as pdftotext -bbox reads them."""
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    xml = subprocess.run(["pdftotext", "-bbox", str(path), "-"], capture_output=True, check=True, text=True).stdout
    out, page = [], 0
    for line in xml.splitlines():
        line = line.strip()
        if line.startswith("<page "):
            page += 1
        elif line.startswith("<word "):
            attrs = dict(part.split("=", 1) for part in line[len("<word "):line.index(">")].split())
            word = line[line.index(">") + 1:line.rindex("</word>")]
            out.append((page, word, float(attrs["xMin"].strip('"')), float(attrs["yMin"].strip('"'))))
    return out


def measured_commands(records):
    """Commands drawn aside to measure boxes moved out of the page area, over the whole render."""
    return sum(r["counts"]["commands"] for r in records if r.get("name") == "layout.off_area.counts")


@pytest.mark.parametrize("road", MOVES)
def test_boxes_nested_out_of_the_area_are_measured_once_each(tmp_path, road):
    measured = {}
    for depth in (16, 64):
        pdf, records = render(tmp_path, nested_out_and_back(road, depth), perf=True)
        measured[depth] = measured_commands(records)
        words = words_with_boxes(tmp_path, pdf)
        assert [w for _, w, _, _ in words] == ["Before", "Back", "in", "view", "After"]
        # Drawn and read where it lands: back at the page area's left edge, as Chromium prints it.
        back = next(w for w in words if w[1] == "Back")
        assert back[2] == pytest.approx(36, abs=0.5)
    assert measured[16] > 0
    # Each level drawn aside once, its own drawing alone: four times the depth, four times the work (each level
    # drawing its subtree aside and then again doubles it a level).
    assert measured[64] <= 4.2 * measured[16]


# (html, what the pages show): a box out of the area is left out unless something of it reaches in.
LEFT_OUT_OR_SHOWN = {
    "relative, wholly left": ("<div style='position:relative;left:-200pt;width:100pt'>Gone</div><p>Stay</p>",
                              ["Stay"]),
    "transform, wholly left": ("<div style='transform:translateX(-200pt);width:100pt'>Gone</div><p>Stay</p>",
                               ["Stay"]),
    "absolute, wholly right": ("<div style='position:absolute;left:600pt;width:100pt'>Gone</div><p>Stay</p>",
                               ["Stay"]),
    "relative, a child moved back in": ("<div style='position:relative;left:-200pt;width:100pt'>"
                                        "<div style='position:relative;left:200pt'>Shown</div></div>",
                                        ["Shown"]),
    # Carried to the page where its offset lands: judged there as on the page it left.
    "relative, carried down and wholly left": (
        "<p>Stay</p><div style='position:relative;left:-200pt;top:2000pt;width:100pt'>Gone</div>", ["Stay"]),
    "relative, carried down, a child moved back in": (
        "<p>Stay</p><div style='position:relative;left:-200pt;top:2000pt;width:100pt'>"
        "<div style='position:relative;left:200pt'>Shown</div></div>", ["Stay", "Shown"]),
    # Measured aside, the inner box is not cut at the sheet's bottom edge: past it, it goes on to the next pages.
    "relative, nested left, the inner one carried down, its child moved back in": (
        "<p>Stay</p><div style='position:relative;left:-60pt;width:40pt'>"
        "<div style='position:relative;left:-60pt;top:900pt;width:40pt'>"
        "<div style='position:relative;left:120pt;width:200pt'>Shown</div></div></div>", ["Stay", "Shown"]),
}


@pytest.mark.parametrize("html,shown", LEFT_OUT_OR_SHOWN.values(), ids=LEFT_OUT_OR_SHOWN.keys())
def test_a_box_out_of_the_area_is_left_out_unless_something_reaches_in(tmp_path, html, shown):
    pdf, _ = render(tmp_path, html)
    assert [w for _, w, _, _ in words_with_boxes(tmp_path, pdf)] == shown


def test_a_box_carried_down_from_left_of_the_area_is_clipped_at_its_left_edge_where_it_lands(tmp_path):
    from io import BytesIO
    from PIL import Image
    html = ("<p>Stay</p><div style='position:relative;left:-30pt;top:2000pt;width:200pt;height:40pt;"
            "background:#000'></div>")
    engine = PdfEngine(font_dirs=FONTS)
    pages = [Image.open(BytesIO(p)).convert("L") for p in engine.render_image_pages(html, CSS, 72)]
    landing = pages[-1]
    assert len(pages) == 3
    row = [landing.getpixel((x, y)) for y in range(landing.height) for x in (20, 60)]
    # Black in the area at x 60, nothing in the left margin at x 20.
    assert 0 in row[1::2] and min(row[0::2]) == 255


# A box its transform moves wholly out of the area still sends on the positioned boxes inside it whose offsets land
# on a later page. (html, the word's page, x, y as Chromium prints them; None when no page shows it.)
FLOW = "@page{size:A4;margin:36pt} body{margin:0} p{margin:0}"
WORDS = "bank marsh water channel"
SENT_ON = {
    "relative child": ("<div style='transform:translateX(-60pt);width:40pt'>"
                       f"<div style='position:relative;left:70pt;top:900pt'>{WORDS}</div></div>", (2, 46.0, 180.1)),
    "absolute child": ("<div style='transform:translateX(-60pt);width:40pt'>"
                       f"<div style='position:absolute;left:70pt;top:900pt'>{WORDS}</div></div>", (2, 46.0, 180.1)),
    "relative span": ("<div style='transform:translateX(-60pt);width:40pt'>"
                      "<span style='position:relative;left:70pt;top:900pt'>bank</span></div>", (2, 46.0, 180.1)),
    "two pages on, moved up too": ("<div style='transform:translate(-60pt,-300pt);width:40pt'>"
                                   f"<div style='position:relative;left:70pt;top:2100pt'>{WORDS}</div></div>",
                                   (3, 46.0, 309.9)),
    "landing left of the area": ("<div style='transform:translateX(-600pt);width:40pt'>"
                                 f"<div style='position:relative;left:70pt;top:900pt'>{WORDS}</div></div>", None),
    "turned": ("<div style='transform:translateX(-60pt) rotate(10deg);width:40pt'>"
               f"<div style='position:relative;left:70pt;top:900pt'>{WORDS}</div></div>", None),
}


@pytest.mark.parametrize("html,place", SENT_ON.values(), ids=SENT_ON.keys())
def test_a_box_moved_out_by_its_transform_sends_on_what_lands_on_a_later_page(tmp_path, html, place):
    pdf, _ = render(tmp_path, f"<p>first</p>{html}<p>after</p>", FLOW)
    words = words_with_boxes(tmp_path, pdf)
    assert [(p, w) for p, w, _, _ in words if w not in WORDS.split()] == [(1, "first"), (1, "after")]
    bank = [(p, x, y) for p, w, x, y in words if w == "bank"]
    if place is None:
        assert bank == []
        assert max(p for p, _, _, _ in words) == 1
        return
    page, x, y = place
    assert len(bank) == 1 and bank[0][0] == page
    assert bank[0][1] == pytest.approx(x, abs=0.5)
    assert bank[0][2] == pytest.approx(y, abs=5)  # read about 4pt lower than Chromium's, by the fonts' ascent


def test_boxes_nested_out_of_the_area_send_on_at_the_cost_of_their_depth(tmp_path):
    drawn = {}
    for depth in (16, 64):
        opened = "".join("<div style='transform:translateX(-60pt);width:40pt'>" for _ in range(depth))
        html = (f"<p>Before</p>{opened}<div style='position:relative;left:{60 * depth + 10}pt;top:900pt;"
                f"width:200pt'>Landed here</div>{'</div>' * depth}<p>After</p>")
        pdf, records = render(tmp_path, html, FLOW, perf=True)
        drawn[depth] = sum(r["counts"]["commands"] for r in records if r.get("name") == "layout.left_out.counts")
        words = words_with_boxes(tmp_path, pdf)
        # Where Chromium prints it (depth 3): page 2 at x 46.
        assert [(p, w) for p, w, _, _ in words] == [(1, "Before"), (1, "After"), (2, "Landed"), (2, "here")]
        assert words[2][2] == pytest.approx(46, abs=0.5)
    assert drawn[16] > 0
    # Each level drawn once to send on and once to try: four times the depth, about four times the work.
    assert drawn[64] <= 4.5 * drawn[16]


FOOTER = ("<footer style='position:fixed;{};left:0;right:0;height:24px;background:#e4e8f3'>FOOTMARK</footer>"
          + "".join(f"<p>Paragraph {i} " + "words " * 40 + "</p>" for i in range(60)))


@pytest.mark.parametrize("offset,on_sheet", [("bottom:-30px", True), ("bottom:-2000px", False)])
def test_a_fixed_box_in_the_bottom_margin_is_drawn_on_every_page_while_it_lies_on_the_sheet(tmp_path, offset,
                                                                                           on_sheet):
    pdf, _ = render(tmp_path, FOOTER.format(offset))
    words = words_with_boxes(tmp_path, pdf)
    pages = max(p for p, _, _, _ in words)
    marks = [(p, y) for p, w, _, y in words if w == "FOOTMARK"]
    assert pages > 3
    if on_sheet:
        # In the bottom margin (below 841.89 - 36 pt) of every page, as Chromium prints it.
        assert [p for p, _ in marks] == list(range(1, pages + 1))
        assert all(805.89 < y < 841.89 for _, y in marks)
    else:
        assert marks == []


@pytest.mark.parametrize("html,box", [
    ("<p>one</p><div class='far' style='position:relative;top:1e9px'>x</div>", "div.far:nth-child(2)"),
    ("<p>one</p><div class='far' style='position:absolute;top:1e9px'>x</div>", "div.far:nth-child(2)"),
])
def test_an_offset_past_the_page_cap_names_the_box_and_what_would_help(html, box):
    with pytest.raises(ValueError) as info:
        PdfEngine(font_dirs=FONTS).render_pdf(html, CSS)
    assert str(info.value) == (f"{box} has an offset of 750000000pt, past the limit of 100000 pages per render: "
                               "give it a smaller offset")
