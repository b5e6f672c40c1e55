#!/usr/bin/env python3
"""Writes the small reproducers of slow or hostile documents into fuzz/found/render_fuzz/, one file per case.

Each file is the input of the render fuzz target: CSS, one NUL byte, then HTML. ctest replays them in the ordinary
build under a timeout, so a case that became slow again fails there. Run it again after changing a case:
    python3 fuzz/found/make_render_fuzz_cases.py
"""
import base64
import struct
import zlib
from pathlib import Path

OUT = Path(__file__).resolve().parent / "render_fuzz"


def png(width, height, rgb):
    """A PNG of one colour, written with the standard library alone."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    row = b"\0" + bytes(rgb) * width
    raw = zlib.compress(row * height, 9)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", raw) + chunk(b"IEND", b""))


def case(name, html, css=""):
    (OUT / name).write_bytes(css.encode() + b"\0" + html.encode())


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    # The HTML parser once took quadratic time in the nesting depth (64k levels: 14 s).
    case("deep_nesting.bin", "<div>" * 65536 + "the deepest words")
    # Nesting the parser builds although the elements close themselves elsewhere: list items in definitions,
    # links inside SVG, tables in cells, self-closed divs in an SVG foreignObject.
    case("deep_list_definitions.bin", "<li><dd>x" * 4096)
    case("deep_svg_links.bin", "<svg>" + "<a>x" * 4096)
    case("deep_table_cells.bin", "<table><tr><td>x" * 4096)
    case("deep_foreign_object_divs.bin", "<svg><foreignObject>" + "<div/>x" * 4096)
    # Distinct formatting elements nest and are reopened for every text run.
    case("deep_formatting.bin", "".join(f'<b id="{i}">w' for i in range(8000)))
    # Content past the depth cap is kept: every paragraph renders.
    case("paragraphs_past_the_depth_cap.bin",
         "<div>" * 300 + "".join(f"<p>Paragraph number {i}</p>" for i in range(200)) + "</div>" * 300)
    # One word far wider than the page: the PNG road once drew every glyph off the page (100k glyphs: 8 s).
    case("long_word.bin", "<p>" + "x" * 100000 + "</p>")
    # A large regular file named by many images, no image at all: it was read whole for each reference.
    case("many_images_of_one_large_file.bin", '<img src="/proc/self/exe">' * 100)
    # A large picture of few bytes: its samples were held several times over while compressed.
    uri = "data:image/png;base64," + base64.b64encode(png(4000, 4000, (200, 30, 30))).decode()
    case("large_png_data_uri.bin", f'<img src="{uri}" style="width:100px">')
    # Negative font sizes on the SVG raster road reached the text layout of the rasterizer.
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50"><defs><filter id="f"/></defs>'
           '<style>text{font-size:-7px}</style>'
           '<text x="5" y="20" font-size="-5" filter="url(#f)">a</text>'
           '<text x="5" y="40" style="font: -4px serif" filter="url(#f)">b</text></svg>')
    case("svg_negative_font_size.bin", svg)
    # What the SVG rasterizer cannot be asked: a font size near 2,000,000 px aborted the process, by attribute,
    # style or sheet; a kernel of more than 400 numbers aborted it too; a million turbulence octaves ran for
    # minutes; a pattern drawn by every one of many elements rendered its content each time.
    case("svg_huge_font_size.bin",
         '<svg width=100 height=100><text font-size="5e6" y=20>T</text></svg>'
         '<svg width=100 height=100><style>text{font-size:3e6px}</style><text y=20>T</text></svg>'
         '<svg width=100 height=100><g font-size="2000"><text style="font-size: 2000em" y=20>T</text></g></svg>')
    kernel = " ".join(["1"] * 441)
    case("svg_filter_counts.bin",
         '<svg width=100 height=100><filter id=t><feTurbulence baseFrequency=0.05 numOctaves=1000000 /></filter>'
         '<rect width=100 height=100 filter="url(#t)"/><text y=20>T</text></svg>'
         f'<svg width=100 height=100><filter id=k><feConvolveMatrix order=21 kernelMatrix="{kernel}"/></filter>'
         '<rect width=100 height=100 filter="url(#k)"/></svg>')
    case("svg_pattern_fan_out.bin",
         '<svg width=100 height=100><pattern id=p width=10 height=10 patternUnits=userSpaceOnUse>' +
         '<rect width=1 height=1 />' * 3000 + '</pattern>' + '<rect width=5 height=5 fill="url(#p)"/>' * 3000 +
         '<text y=20>T</text></svg>')
    # A fixed box whose absolute child runs past the page's bottom edge, below text running onto a second page: the
    # child handed its rest on from every page, where the fixed box drew it again (11,115 pages).
    runaway = (Path(__file__).resolve().parents[2] / "tests" / "data" / "hostile" / "runaway-pages.html").read_text()
    case("fixed_box_handing_content_on.bin", runaway, "body{font-family:'DejaVu Sans';font-size:11pt}")
    # Pictures named in the shapes documentation sites use and hostile ones: srcset candidates and picture sources
    # (data URLs with commas, descriptors that do not read), percent-escaped and broken base64, bytes that are no
    # picture in an embed and an object, an SVG nested past the compiler's depth.
    pixel = base64.b64encode(png(2, 2, (0, 0, 200))).decode()
    deep = ('<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">' + "<g>" * 3000 +
            '<rect width="5" height="5"/>' + "</g>" * 3000 + "</svg>")
    case("picture_sources_and_urls.bin",
         f'<img srcset="data:image/png;base64,{pixel} 2x, nowhere.png 3x, x 1x 2x, , ,y (" alt="a">'
         f'<img srcset="data:image/png;base64,{pixel} 400w" sizes="(min-width: 1px) 50vw, calc(10px)">'
         f'<picture><source srcset="" type="image/avif"><source media="(((" srcset="nowhere.png">'
         f'<source srcset="data:image/png;base64,{pixel}"><img alt="b"></picture>'
         '<img src="data:image/png;base64,%' + "%".join(pixel[i:i + 1].encode().hex() for i in range(8)) +
         pixel[8:] + '"><img src="data:image/png;base64,' + pixel[1:] + '" alt="c"><img src="data:image/png;base64">'
         '<embed src="data:application/octet-stream;base64,AAECAw=="><object data="data:image/png,"></object>'
         '<img src="data:image/svg+xml;base64,' + base64.b64encode(deep.encode()).decode() + '">')
    # Page sizes no PDF can hold are refused.
    for name, size in [("page_too_wide.bin", "6000in 10in"), ("page_negative.bin", "-5in 5in"),
                       ("page_huge.bin", "1e30pt 1e30pt")]:
        case(name, "<p>x</p>", "@page { size: %s }" % size)
    # A second thead in the middle of a table takes the rows after it: a header taller than the page was repeated
    # on every page with one body row each (pages times header rows drawn).
    rows = "".join(f"<tr><td>{i}</td><td>North</td></tr>" for i in range(200))
    case("header_taller_than_the_page.bin",
         "<table><thead><tr><th>#</th></tr></thead><tbody>" + rows + "<thead><tr><th>#</th>" + rows + "</table>")
    # A long custom property named by thousands of references: the substituted text was built whole (240 MB per
    # element) before its length was checked.
    case("var_references_to_a_long_text.bin", "<p>t</p>" * 50,
         ":root { --a: '%s'; --b: %s } p { font-family: var(--b) }" % ("x" * 60000, " ".join(["var(--a)"] * 4000)))
    # A font-family name of many kilobytes used by many paragraphs: it was lower-cased and looked up again for each.
    case("long_font_family_name.bin", "<p>t</p>" * 400,
         "p { font-family: '%s', '%s' }" % ("x" * 60000, " " * 60000 + "Courier"))


if __name__ == "__main__":
    main()
