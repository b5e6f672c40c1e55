#!/usr/bin/env python3
"""Words two builds print differently, document by document.

Renders the examples and the random generator's documents (and any HTML files named) with two builds of the
module, a base and a change, reads every word back with its place (pdftotext -bbox), and lists per document the
words that vanish, the words that appear and the words that change line (their neighbours on the line differ); a vanished word whose
characters the change's text no longer holds anywhere is lost (not only split at a new break or read together with
a neighbour). With --chromium, each lost word is also looked for in what Chromium prints of the same document: a
word lost that Chromium prints is the change's to mend. scripts/README.md says when to run it.

    python3 scripts/compare_builds.py --base /path/to/base/build/cmake --change build/cmake [--count 200]
                                      [--seed 1] [--favour wave] [--chromium] [--keep DIR] [--font-dir DIR ...]
                                      [page.html ...]
"""
import argparse
import collections
import html as html_lib
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

REPO = pathlib.Path(__file__).resolve().parents[1]
FONT_DIR = "/usr/share/fonts/truetype/dejavu"
# The page the comparisons with Chromium use: A4 with 36pt margins, text in DejaVu Sans.
PAGE_CSS = "@page{size:A4;margin:36pt}"
WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>')
PAGE = re.compile(r"<page ")


def documents(count, seed, extra, favour=None):
    """(name, html, css) of the examples, `count` generated documents and the files named."""
    out = []
    for html_path in sorted(REPO.glob("examples/*/*.html")):
        css_path = html_path.with_suffix(".css")
        css = css_path.read_text(encoding="utf-8") if css_path.exists() else ""
        out.append((f"example-{html_path.stem}", html_path.read_text(encoding="utf-8"), css))
    if count:
        sys.path.insert(0, str(REPO / "scripts"))
        import random_tagged_documents as generator
        for i, doc in enumerate(generator.make_documents(count, seed, favour=generator.favoured_roads(favour))):
            out.append((f"random-{seed}-{i:04d}", doc, generator.CSS))
    for path in extra:
        path = pathlib.Path(path)
        text = path.read_text(encoding="utf-8", errors="replace")
        css_path = path.with_suffix(".css")
        css = css_path.read_text(encoding="utf-8") if css_path.exists() else linked_css(path, text)
        name = "page-" + "-".join(path.resolve().parts[-3:]).replace(".html", "")
        out.append((name, text, css))
    return out


LINK = re.compile(r"<link\b[^>]*>", re.I)
HREF = re.compile(r"""href\s*=\s*["']?([^"' >]+)""", re.I)
IMPORT = re.compile(r"""@import\s+(?:url\()?["']?([^"')\s;]+)["']?\)?[^;]*;""")


def linked_css(path, text, depth=0):
    """The style sheets a page links that lie beside it on disk (with their imports), as a user passes them."""
    sheets = []
    for link in LINK.findall(text):
        if "stylesheet" not in link.lower() or "print" in link.lower() and "screen" not in link.lower():
            continue
        href = HREF.search(link)
        if href and "://" not in href.group(1):
            sheets.append(path.parent / href.group(1).split("?")[0])
    return "\n".join(sheet_text(sheet) for sheet in sheets)


def sheet_text(sheet, depth=0):
    if depth > 4 or not sheet.is_file():
        return ""
    css = sheet.read_text(encoding="utf-8", errors="replace")
    return IMPORT.sub(lambda m: "" if "://" in m.group(1) else sheet_text(sheet.parent / m.group(1), depth + 1), css)


def render_worker(list_file, out_dir):
    """Runs inside a process whose PYTHONPATH names one build: renders each document, a PDF per name."""
    import _vellumdex
    work = json.loads(pathlib.Path(list_file).read_text(encoding="utf-8"))
    engine = _vellumdex.PdfEngine(font_dirs=[FONT_DIR] + work["font_dirs"])
    for name, html, css in work["documents"]:
        target = pathlib.Path(out_dir) / f"{name}.pdf"
        try:
            target.write_bytes(engine.render_pdf(html, css))
        except Exception as error:  # a refusal is a result to compare, not a reason to stop
            (pathlib.Path(out_dir) / f"{name}.error").write_text(f"{type(error).__name__}: {error}",
                                                                 encoding="utf-8")
    return 0


def render_all(build, docs, out_dir, font_dirs=()):
    out_dir.mkdir(parents=True, exist_ok=True)
    list_file = out_dir / "documents.json"
    list_file.write_text(json.dumps({"documents": docs, "font_dirs": list(font_dirs)}), encoding="utf-8")
    env = dict(os.environ, PYTHONPATH=str(pathlib.Path(build).resolve()))
    subprocess.run([sys.executable, __file__, "--render-worker", str(list_file), str(out_dir)], env=env,
                   check=True, stderr=subprocess.DEVNULL)


def words_of(pdf):
    """Each word as (page, text, x, y), in reading order of the file."""
    if not pdf.exists():
        return None
    run = subprocess.run(["pdftotext", "-bbox", str(pdf), "-"], capture_output=True, text=True)
    out = []
    for page, chunk in enumerate(PAGE.split(run.stdout)[1:]):
        for x0, y0, _x1, _y1, text in WORD.findall(chunk):
            out.append((page, html_lib.unescape(text), float(x0), float(y0)))
    return out


def line_mates(words):
    """For the k-th occurrence of each word, the other words on its line (same page, tops within 2pt)."""
    lines = collections.defaultdict(list)
    for page, text, _x, y in words:
        lines[(page, round(y / 2))].append(text)
    seen = collections.Counter()
    out = {}
    for page, text, _x, y in words:
        seen[text] += 1
        mates = collections.Counter(lines[(page, round(y / 2))])
        mates[text] -= 1
        out[(text, seen[text])] = frozenset(mates.elements())
    return out


def chromium_words(name, html, css, work):
    """The words Chromium prints of the document (its CSS in a style element, on the comparison's page)."""
    source = work / f"{name}.chromium.html"
    style = f"<style>{PAGE_CSS}body{{font-family:'DejaVu Sans'}}{css}</style>"
    source.write_text(style + html, encoding="utf-8")
    pdf = work / f"{name}.chromium.pdf"
    subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-pdf-header-footer",
                    f"--print-to-pdf={pdf}", source.as_uri()], capture_output=True, timeout=120)
    words = words_of(pdf)
    return collections.Counter(text for _p, text, _x, _y in (words or []))


def compare(base_words, change_words):
    base = collections.Counter(text for _p, text, _x, _y in base_words)
    change = collections.Counter(text for _p, text, _x, _y in change_words)
    vanished, appeared = base - change, change - base
    base_mates, change_mates = line_mates(base_words), line_mates(change_words)
    moved = sum(1 for key, mates in base_mates.items() if key in change_mates and change_mates[key] != mates)
    return vanished, appeared, moved


def lost_characters(vanished, change_words):
    """The vanished words whose characters the change's text does not hold at all: a word split at a new break
    (`2024-` / `01-15`) or read together with its neighbour (`NoteA`) vanishes as a word but is not lost."""
    joined = "".join(text for _p, text, _x, _y in change_words)
    return collections.Counter({text: n for text, n in vanished.items() if text not in joined})


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--base", help="the build folder of the base commit (holding _vellumdex)")
    parser.add_argument("--change", help="the build folder of the change")
    parser.add_argument("--count", type=int, default=200, help="generated documents (default 200)")
    parser.add_argument("--seed", type=int, default=1, help="seed of the generator (default 1)")
    parser.add_argument("--favour", help="the generator's roads taken more often (as random_tagged_documents.py "
                                         "--favour: 'wave' for the last wave's)")
    parser.add_argument("--chromium", action="store_true", help="look for each vanished word in Chromium's print")
    parser.add_argument("--keep", help="a folder to keep the PDFs in")
    parser.add_argument("--font-dir", action="append", default=[],
                        help="another font folder both builds register (DejaVu's always is); repeatable")
    parser.add_argument("--render-worker", nargs=2, help=argparse.SUPPRESS)
    parser.add_argument("pages", nargs="*", help="more HTML files (a .css beside one is its style sheet)")
    args = parser.parse_args(argv)
    if args.render_worker:
        return render_worker(*args.render_worker)
    if not args.base or not args.change:
        parser.error("--base and --change are needed")

    work = pathlib.Path(args.keep) if args.keep else pathlib.Path(tempfile.mkdtemp(prefix="compare-builds-"))
    try:
        docs = documents(args.count, args.seed, args.pages, args.favour)
        render_all(args.base, docs, work / "base", args.font_dir)
        render_all(args.change, docs, work / "change", args.font_dir)
        totals = collections.Counter()
        for name, html, css in docs:
            base_words, change_words = words_of(work / "base" / f"{name}.pdf"), words_of(work / "change" / f"{name}.pdf")
            if base_words is None or change_words is None:
                said = {side: (work / side / f"{name}.error") for side in ("base", "change")}
                errors = {side: p.read_text(encoding="utf-8") for side, p in said.items() if p.exists()}
                if len(errors) == 1 or (len(errors) == 2 and errors["base"] != errors["change"]):
                    print(f"{name}: refused {errors}")
                    totals["refusals changed"] += 1
                continue
            vanished, appeared, moved = compare(base_words, change_words)
            totals["documents"] += 1
            totals["words"] += len(base_words)
            totals["vanished"] += sum(vanished.values())
            totals["appeared"] += sum(appeared.values())
            totals["changed line"] += moved
            if not (vanished or appeared or moved):
                continue
            totals["documents changed"] += 1
            line = (f"{name}: {len(base_words)} -> {len(change_words)} words, vanished {sum(vanished.values())}, "
                    f"appeared {sum(appeared.values())}, changed line {moved}")
            if vanished:
                line += "; vanished: " + " ".join(sorted(vanished.elements())[:12])
                lost = lost_characters(vanished, change_words)
                totals["lost (characters gone)"] += sum(lost.values())
                if lost:
                    line += f"; lost: {' '.join(sorted(lost.elements())[:12])}"
                if args.chromium and lost:
                    # Chromium's text layer keeps what it clips away (a screen-reader label): such a word is
                    # printed there though no one sees it; look at those by eye.
                    printed = chromium_words(name, html, css, work)
                    in_chromium = sum(min(n, printed[text]) for text, n in lost.items())
                    totals["lost that Chromium's text holds"] += in_chromium
                    line += f" (Chromium's text holds {in_chromium} of them)"
            if appeared:
                line += "; appeared: " + " ".join(sorted(appeared.elements())[:12])
            print(line)
        summary = ", ".join(f"{key} {value}" for key, value in totals.items())
        print(f"total: {summary}")
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
