"""Words of a PDF as pdftotext -bbox reads them, for tests that place words by hand."""
import html
import re
import subprocess

WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>')


def first_page_words(pdf, tmp_path):
    """The words of the first page as (xMin, yMin, xMax, yMax, text); the file passes qpdf --check first."""
    path = tmp_path / "out.pdf"
    path.write_bytes(pdf)
    subprocess.run(["qpdf", "--check", str(path)], capture_output=True, check=True)
    bbox = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", str(path), "-"], capture_output=True,
                          check=True, text=True).stdout
    return [(float(a), float(b), float(c), float(d), w) for a, b, c, d, w in WORD.findall(bbox)]


def lines_of(words):
    """The words grouped by line (top to bottom), each line left to right."""
    lines = {}
    for w in words:
        lines.setdefault(round(w[1]), []).append(w)
    return [sorted(line) for _, line in sorted(lines.items())]


TEXT_WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>')


def first_page_text_words(pdf):
    """(text, x_min, top, x_max) of every word on the first page, in points from the top-left corner."""
    out = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", "-", "-"], input=pdf, capture_output=True,
                         check=True).stdout.decode()
    return [(html.unescape(m[4]), float(m[1]), float(m[2]), float(m[3])) for m in TEXT_WORD.finditer(out)]


def engine_text(pdf, tmp_path):
    """The text of every page as the engine's own reader (extract_pdf_page_texts) reads it, pages joined by lines."""
    from _vellumdex import extract_pdf_page_texts

    path = tmp_path / "engine_read.pdf"
    path.write_bytes(pdf)
    result = extract_pdf_page_texts(str(path))
    assert result["ok"]
    return "\n".join(page["text"] for page in result["pages"])


def engine_first_page_words(pdf, tmp_path):
    """The words of the first page as the engine's own reader reads them."""
    from _vellumdex import extract_pdf_page_texts

    path = tmp_path / "engine_read.pdf"
    path.write_bytes(pdf)
    result = extract_pdf_page_texts(str(path))
    assert result["ok"]
    return result["pages"][0]["text"].split()


PAGE = re.compile(r'<page width="[\d.]+" height="[\d.]+">(.*?)</page>', re.S)


def words_by_page(pdf):
    """{text: (page from 1, xMin, yMin)} for every word of every page (a word met twice keeps its first place),
    and the number of pages, as pdftotext -bbox reads them."""
    out = subprocess.run(["pdftotext", "-bbox", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()
    found = {}
    pages = PAGE.findall(out)
    for number, page in enumerate(pages, start=1):
        for m in TEXT_WORD.finditer(page):
            found.setdefault(html.unescape(m[4]), (number, float(m[1]), float(m[2])))
    return found, len(pages)
