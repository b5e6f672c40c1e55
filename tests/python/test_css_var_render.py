"""var() through a whole render: each declaration written with var() paints exactly as the same declaration
written out (the PDF bytes are compared), including values that are invalid once substituted."""
import pytest

from _vellumdex import PdfEngine

HTML = '<div class="a"><div class="b"><p>Styled text</p></div></div>'
THEME = (":root { --brand: Courier; --s: 2pt 3pt 4pt rgba(255, 0, 0, .5); --o: .5; --f: grayscale(1);"
         " --hero: linear-gradient(red, blue); --m: auto; --bad: 12pt; --edge: 2pt solid red; --g: 4pt }"
         " .b { width: 100pt; height: 40pt; background: #0c0 }")

# Explosive nesting: every level doubles the text, far past any real value.
DOUBLING = " ".join(f"--x{i + 1}: var(--x{i}) var(--x{i});" for i in range(24))

CASES = [
    # (rules with var(), the same rules written out)
    (".b { font-family: var(--brand), serif }", ".b { font-family: Courier, serif }"),
    (".b { box-shadow: var(--s) }", ".b { box-shadow: 2pt 3pt 4pt rgba(255, 0, 0, .5) }"),
    # The fallback colour keeps its alpha.
    (".b { box-shadow: 0 0 4pt var(--x, rgba(255, 0, 0, .5)) }", ".b { box-shadow: 0 0 4pt rgba(255, 0, 0, .5) }"),
    (".b { opacity: var(--o) }", ".b { opacity: .5 }"),
    (".b { filter: var(--f) }", ".b { filter: grayscale(1) }"),
    (".b { mask-image: var(--hero) }", ".b { mask-image: linear-gradient(red, blue) }"),
    (".b { background-image: var(--hero) }", ".b { background-image: linear-gradient(red, blue) }"),
    (".b { background: var(--hero), #00f }", ".b { background: linear-gradient(red, blue), #00f }"),
    (".b { margin-left: var(--m); margin-right: var(--m) }", ".b { margin-left: auto; margin-right: auto }"),
    (".b { padding: var(--g) 2pt }", ".b { padding: 4pt 2pt }"),
    (".b { border: var(--edge) }", ".b { border: 2pt solid red }"),
    (".b { text-shadow: 1pt 1pt var(--x, rgba(255, 0, 0, .5)) }", ".b { text-shadow: 1pt 1pt rgba(255, 0, 0, .5) }"),
    # var() as one part of a value, in shorthands of several parts and inside functions alike.
    (".b { box-shadow: var(--g) var(--g) 0 var(--x, red) }", ".b { box-shadow: 4pt 4pt 0 red }"),
    (".b { font: bold var(--g)/2 var(--brand) }", ".b { font: bold 4pt/2 Courier }"),
    (".b { border: 2pt solid; border-color: var(--x, red) blue }", ".b { border: 2pt solid; border-color: red blue }"),
    (".b { border: 2pt solid; border-width: var(--g) 0 }", ".b { border: 2pt solid; border-width: 4pt 0 }"),
    (".b { margin: var(--g) auto 0 calc(var(--g) * 2) }", ".b { margin: 4pt auto 0 8pt }"),
    (".b { width: calc(var(--g) * 10) }", ".b { width: 40pt }"),
    (".b { background: linear-gradient(var(--x, red), blue) }", ".b { background: linear-gradient(red, blue) }"),
    (".b { text-decoration: underline var(--x, red) }", ".b { text-decoration: underline red }"),
    (".b { translate: var(--g) 0 }", ".b { translate: 4pt 0 }"),
    (".b { transform: translateX(var(--g)) rotate(var(--x, 90deg)) }", ".b { transform: translateX(4pt) rotate(90deg) }"),
    # A lone reference whose value holds var() inside a function.
    (".b { --w: calc(var(--g) * 10); width: var(--w) }", ".b { width: 40pt }"),
    # A custom property set by a later rule counts; a later plain declaration wins over an earlier var().
    (".b { opacity: var(--late) } .b { --late: .5 }", ".b { opacity: .5 }"),
    (".b { opacity: var(--o) } .b { opacity: 1 }", ""),
    (".b { opacity: .5; opacity: var(--o); filter: var(--f); filter: none }", ".b { opacity: .5 }"),
    # Invalid once substituted: inherited properties inherit, the others take their initial value.
    (".a { font-family: Courier } .b { font-family: var(--bad) }", ".a { font-family: Courier }"),
    (".b { margin-left: 20pt } .b { margin-left: var(--missing) }", ""),
    (".b { opacity: var(--missing) }", ""),
    # A cycle makes its members invalid, so the fallback applies; limits make the value invalid.
    (".b { --p: var(--q); --q: var(--p); opacity: var(--p, .5) }", ".b { opacity: .5 }"),
    (".b { --x0: 1pt; " + DOUBLING + " box-shadow: var(--x24) }", ""),
]


@pytest.fixture(scope="module")
def engine():
    return PdfEngine()


@pytest.mark.parametrize("with_var,written_out", CASES)
def test_var_paints_as_the_written_out_value(engine, with_var, written_out):
    assert engine.render_pdf(HTML, THEME + with_var, None) == engine.render_pdf(HTML, THEME + written_out, None)


def test_the_cases_change_the_page(engine):
    # Guards the table: a var() form that changed nothing would pass it trivially.
    plain = engine.render_pdf(HTML, THEME, None)
    for with_var, written_out in CASES:
        if written_out and written_out != ".a { font-family: Courier }":
            assert engine.render_pdf(HTML, THEME + with_var, None) != plain, with_var
