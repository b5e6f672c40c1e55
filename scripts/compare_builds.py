#!/usr/bin/env python3
"""Words two builds draw differently, document by document, judged against Chromium.

Renders the examples, the random generator's documents (mixed, one road each, or the table documents) and any HTML
files named with two builds of the module, a base and a change, reads every word back with its place (pdftotext
-bbox; a word standing past the page box is not drawn) and matches the two readings token by token (a word glued to
its neighbour or broken over two lines still matches its pieces; `kelp2` is never found inside `kelp25`). A word
the base draws that the change does not is lost; a word the change draws that the base does not appeared; a word
drawn by both more than 3pt apart moved.

With --chromium, Chromium prints each document that differs (and each table document) on the same page, and
judges: a lost word Chromium shows is a regression, one it does not show is an improvement, and so is an appeared
word it shows. Where Chromium shrinks the page (content wider than A4), the three print again on a page as wide as
Chromium needs, and the words are judged there. The share of words each build places within 3pt of Chromium's place
is given for the table documents and for all documents Chromium printed. scripts/README.md says when to run it.

    python3 scripts/compare_builds.py --base /path/to/base/build/cmake --change build/cmake [--count 200]
                                      [--seed 1] [--favour wave] [--roads wave] [--tables 100] [--chromium]
                                      [--jobs 3] [--keep DIR] [--json FILE] [--font-dir DIR ...] [page.html ...]
"""
import argparse
import collections
import concurrent.futures
import dataclasses
import hashlib
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import word_alignment as wa  # noqa: E402

REPO = pathlib.Path(__file__).resolve().parents[1]
FONT_DIR = "/usr/share/fonts/truetype/dejavu"
A4 = (595.276, 841.89)
MARGIN = 36.0
# Two places within this many points are the same place.
TOLERANCE = 3.0
# The page Chromium prints on (A4, 36pt margins, text in DejaVu Sans), with the cells and paragraphs the comparisons
# measure without padding, spacing or margins.
PAGE_CSS = "@page{size:A4;margin:36pt}body{font-family:'DejaVu Sans'}"
COMPARISON_CSS = "td,th{padding:0;vertical-align:top}table{border-spacing:0}p{margin:0}"
# What a browser's own sheet sets and the engine's built-in one does not (margins, list indents, bold headings and
# header cells, italics, monospace, smaller `small`), undone for Chromium ahead of the document's CSS, so that the two
# start from the same defaults and words can stand at the same places.
ENGINE_DEFAULTS = (
    "html,body{margin:0;padding:0}body{font-size:16px;line-height:1.2}"
    "p,h1,h2,h3,h4,h5,h6,ul,ol,dl,dd,menu,dir,blockquote,figure,pre,listing,xmp,hr,fieldset,legend,form,address,"
    "details,summary,hgroup,center{margin:0;padding:0}"
    "h1{font-size:2em}h2{font-size:1.5em}h3{font-size:1.17em}h4{font-size:1em}h5{font-size:0.83em}"
    "h6{font-size:0.67em}h1,h2,h3,h4,h5,h6,b,strong,th{font-weight:normal}th{text-align:start}"
    "em,i,cite,var,dfn,address{font-style:normal}"
    "code,kbd,samp,tt,pre,listing,xmp{font-family:inherit;font-size:inherit}small{font-size:inherit}"
    "hr{border:0}fieldset{border:0}")
CHROMIUM_TIMEOUT = 120
# Chromium prints at 0.75 pt per CSS px; a smaller first scale on the page is its shrinking of wide content.
CHROMIUM_PX = 0.75
WIDE_TRIES = 3


@dataclasses.dataclass(frozen=True)
class Document:
    name: str
    html: str
    css: str
    kind: str  # example, mixed, road:<name>, tables, page


def documents(args):
    """The examples, the generated documents and the files named."""
    out = []
    for html_path in sorted(REPO.glob("examples/*/*.html")):
        css_path = html_path.with_suffix(".css")
        css = css_path.read_text(encoding="utf-8") if css_path.exists() else ""
        out.append(Document(f"example-{html_path.stem}", html_path.read_text(encoding="utf-8"), css, "example"))
    if args.count or args.tables:
        import random_tagged_documents as generator
    if args.count and args.roads:
        roads = generator.road_names(args.roads)
        for i, (road, html) in enumerate(generator.make_road_documents(args.count, args.seed, roads)):
            out.append(Document(f"road-{args.seed}-{i:04d}-{road}", html, generator.CSS, f"road:{road}"))
    elif args.count:
        for i, html in enumerate(generator.make_documents(args.count, args.seed,
                                                          favour=generator.favoured_roads(args.favour))):
            out.append(Document(f"random-{args.seed}-{i:04d}", html, generator.CSS, "mixed"))
    if args.tables:
        for i, html in enumerate(generator.make_table_documents(args.tables, args.seed)):
            out.append(Document(f"tables-{args.seed}-{i:04d}", html, generator.TABLE_CSS, "tables"))
    for path in args.pages:
        path = pathlib.Path(path)
        text = path.read_text(encoding="utf-8", errors="replace")
        css_path = path.with_suffix(".css")
        css = css_path.read_text(encoding="utf-8") if css_path.exists() else linked_css(path, text)
        name = "page-" + "-".join(path.resolve().parts[-3:]).replace(".html", "")
        out.append(Document(name, text, css, "page"))
    return out


LINK = re.compile(r"<link\b[^>]*>", re.I)
HREF = re.compile(r"""href\s*=\s*["']?([^"' >]+)""", re.I)
IMPORT = re.compile(r"""@import\s+(?:url\()?["']?([^"')\s;]+)["']?\)?[^;]*;""")
STYLE_ELEMENT = re.compile(r"(?is)<style\b[^>]*>.*?</style\s*>")
DOCTYPE = re.compile(r"(?is)^\s*<!doctype[^>]*>")


def linked_css(path, text):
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


def digest(*parts):
    h = hashlib.sha256()
    for part in parts:
        data = part if isinstance(part, bytes) else str(part).encode("utf-8", "surrogatepass")
        h.update(len(data).to_bytes(8, "little"))
        h.update(data)
    return h.hexdigest()[:32]


# ---- the engine's prints -------------------------------------------------------------------------------------


def module_digest(build):
    """Names a build by its module's bytes, so that a rebuilt folder is never read from the cache."""
    modules = sorted(pathlib.Path(build).glob("_vellumdex*.so"))
    if not modules:
        raise SystemExit(f"no _vellumdex module in {build}")
    h = hashlib.sha256()
    with open(modules[0], "rb") as handle:
        for chunk in iter(lambda: handle.read(1 << 20), b""):
            h.update(chunk)
    return h.hexdigest()[:16]


def page_key(page):
    return "a4" if page is None else f"{page:.0f}"


def render_worker(list_file):
    """Runs inside a process whose PYTHONPATH names one build: renders each item to its target file."""
    import _vellumdex
    work = json.loads(pathlib.Path(list_file).read_text(encoding="utf-8"))
    engines = {}
    for target, html, css, width in work["items"]:
        if width not in engines:
            size = {} if width is None else {"page_width": float(width), "page_height": A4[1]}
            engines[width] = _vellumdex.PdfEngine(font_dirs=[FONT_DIR] + work["font_dirs"], **size)
        target = pathlib.Path(target)
        try:
            data = engines[width].render_pdf(html, css)
            partial = target.with_suffix(".part")
            partial.write_bytes(data)
            partial.replace(target)
        except Exception as error:  # a refusal is a result to compare, not a reason to stop
            target.with_suffix(".error").write_text(f"{type(error).__name__}: {error}", encoding="utf-8")
    return 0


def render_all(build, items, cache, font_dirs, jobs):
    """Renders (document, page width or None) items with one build, in `jobs` processes; returns {item: path}."""
    folder = cache / "engine" / module_digest(build)
    folder.mkdir(parents=True, exist_ok=True)
    paths, missing = {}, []
    for doc, width in items:
        path = folder / f"{digest(doc.html, doc.css, page_key(width), *font_dirs)}.pdf"
        paths[(doc.name, width)] = path
        if not path.exists() and not path.with_suffix(".error").exists():
            missing.append([str(path), doc.html, doc.css, width])
    if missing:
        env = dict(os.environ, PYTHONPATH=str(pathlib.Path(build).resolve()))
        chunks = [missing[k::jobs] for k in range(jobs) if missing[k::jobs]]
        with tempfile.TemporaryDirectory(prefix="compare-render-") as scratch:
            runs = []
            for k, chunk in enumerate(chunks):
                list_file = pathlib.Path(scratch) / f"items-{k}.json"
                list_file.write_text(json.dumps({"items": chunk, "font_dirs": list(font_dirs)}), encoding="utf-8")
                runs.append(subprocess.Popen([sys.executable, __file__, "--render-worker", str(list_file)], env=env,
                                             stderr=subprocess.DEVNULL))
            for run in runs:
                run.wait()
    return paths


# ---- Chromium's prints ---------------------------------------------------------------------------------------


def chromium_source(doc, width):
    """The document as Chromium reads it: standards mode, the comparison's page and defaults, the document's CSS
    in a style element (its own style elements left out, as the engine leaves them)."""
    html = DOCTYPE.sub("", STYLE_ELEMENT.sub("", doc.html))
    page = "" if width is None else f"@page{{size:{width:.2f}pt {A4[1]}pt}}"
    return (f"<!DOCTYPE html><style>{PAGE_CSS}{ENGINE_DEFAULTS}{COMPARISON_CSS}\n{doc.css}\n{page}</style>"
            + html)


class Chromium:
    """Prints documents with Chromium, a few at a time, each PDF kept in the cache under its source's digest."""

    def __init__(self, cache, jobs):
        self.folder = cache / "chromium"
        self.folder.mkdir(parents=True, exist_ok=True)
        self.jobs = jobs
        self.local = threading.local()
        self.profiles = []
        try:
            self.version = subprocess.run(["chromium", "--version"], capture_output=True, text=True).stdout.strip()
        except FileNotFoundError:
            raise SystemExit("--chromium needs Chromium (Debian's chromium package)")

    def path(self, doc, width):
        return self.folder / f"{digest(self.version, chromium_source(doc, width))}.pdf"

    def print_all(self, items):
        """Prints (document, width) items not in the cache; returns {(name, width): path or None}."""
        todo = [(doc, width) for doc, width in items if not self.path(doc, width).exists()
                and not self.path(doc, width).with_suffix(".failed").exists()]
        with concurrent.futures.ThreadPoolExecutor(self.jobs) as pool:
            list(pool.map(lambda item: self.print_one(*item), todo))
        out = {}
        for doc, width in items:
            path = self.path(doc, width)
            out[(doc.name, width)] = path if path.exists() else None
        return out

    def print_one(self, doc, width):
        if not hasattr(self.local, "profile"):
            self.local.profile = tempfile.mkdtemp(prefix="compare-chromium-")
            self.profiles.append(self.local.profile)
        target = self.path(doc, width)
        with tempfile.TemporaryDirectory(prefix="compare-source-") as scratch:
            source = pathlib.Path(scratch) / "page.html"
            source.write_text(chromium_source(doc, width), encoding="utf-8")
            partial = pathlib.Path(scratch) / "print.pdf"
            try:
                subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-pdf-header-footer",
                                f"--user-data-dir={self.local.profile}", f"--print-to-pdf={partial}",
                                source.as_uri()], capture_output=True, timeout=CHROMIUM_TIMEOUT)
            except subprocess.TimeoutExpired:
                pass
            if partial.exists() and partial.stat().st_size > 0:
                shutil.move(str(partial), str(target))
            else:
                target.with_suffix(".failed").write_text("no print", encoding="utf-8")

    def close(self):
        for profile in self.profiles:
            shutil.rmtree(profile, ignore_errors=True)


def chromium_scale(pdf):
    """How much Chromium shrank the page to fit its content (1.0: not at all). Its page starts with the device
    transform, clips to the page area and scales the content from the area's corner; a picture drawn first has a
    transform of its own, flipped and elsewhere, and a background may be clipped first, so the scale is the first
    even one set at the corner of any clip before it."""
    try:
        import pikepdf
    except ImportError:
        return 1.0
    try:
        with pikepdf.open(pdf) as document:
            device, corners = None, []
            for instruction in pikepdf.parse_content_stream(document.pages[0]):
                operator = str(instruction.operator)
                if operator not in ("re", "cm"):
                    continue
                operands = [float(v) for v in instruction.operands]
                if operator == "re" and len(operands) == 4:
                    corners.append(operands[:2])
                elif operator == "cm" and len(operands) == 6:
                    a, b, c, d, e, f = operands
                    if device is None:
                        device = a
                    elif (a > 0 and abs(a - d) < 1e-6 and b == 0 and c == 0
                          and any(abs(e - x) < 1e-3 and abs(f - y) < 1e-3 for x, y in corners)):
                        return device * a / CHROMIUM_PX
    except Exception:
        pass
    return 1.0


def wider_page(width, scale):
    """A page wide enough for the content Chromium shrank by `scale` on a page `width` wide."""
    return ((width or A4[0]) - 2 * MARGIN) / scale + 2 * MARGIN + 1.0


# ---- judging ---------------------------------------------------------------------------------------------------


def place(token):
    return (token.page, token.x0, token.y0)


def where(token):
    return f"p{token.page + 1} x{token.x0:.0f} y{token.y0:.0f}"


class Ink:
    """Whether a word's box on a page holds any drawing: text a clip or a cover hides is in the file but not seen."""

    DPI = 100

    def __init__(self):
        self.pages = {}

    def shows(self, pdf, token):
        try:
            from PIL import Image
        except ImportError:
            return True
        key = (str(pdf), token.page)
        if key not in self.pages:
            with tempfile.TemporaryDirectory(prefix="compare-ink-") as scratch:
                prefix = pathlib.Path(scratch) / "page"
                subprocess.run(["pdftoppm", "-r", str(self.DPI), "-gray", "-singlefile", "-f", str(token.page + 1),
                                "-l", str(token.page + 1), str(pdf), str(prefix)], capture_output=True)
                image = prefix.with_suffix(".pgm")
                self.pages[key] = Image.open(image).copy() if image.exists() else None
        image = self.pages[key]
        if image is None:
            return True
        k = self.DPI / 72
        box = (int(token.x0 * k), int(token.y0 * k), int(token.x1 * k) + 1, int(token.y1 * k) + 1)
        counts = image.crop(box).histogram()
        if not any(counts):
            return False
        common = max(range(len(counts)), key=counts.__getitem__)
        return sum(n for value, n in enumerate(counts) if abs(value - common) > 48) >= 3


@dataclasses.dataclass
class Verdict:
    kind: str  # regression, improvement, undecided, kept-at-width, unseen-in-base; appeared: shown, extra
    text: str
    base: str = ""
    change: str = ""
    chromium: str = ""


def share(match, chromium_side="b"):
    """(units, placed alike) over Chromium's tokens: each piece Chromium draws, found where the build draws it."""
    units = alike = 0
    tokens = match.b if chromium_side == "b" else match.a
    for j in range(len(tokens)):
        pieces = wa.piece_places(match, chromium_side, j)
        if not pieces:
            units += 1
            continue
        for here, there in pieces:
            units += 1
            alike += wa.placed_alike(here, there, TOLERANCE)
    return units, alike


def analyse(job):
    """Compares one document; with Chromium's prints, judges it. Runs in a worker process."""
    name, paths = job["name"], job["paths"]
    base, change = wa.read_pdf(paths["base"]), wa.read_pdf(paths["change"])
    result = {"name": name, "kind": job["kind"]}
    if base is None or change is None:
        result["unread"] = True
        return result
    m = wa.match(base.tokens, change.tokens)
    lost, appeared = m.lost_from_a(), m.lost_from_b()
    moved = 0
    for i in range(len(base.tokens)):
        places = wa.piece_places(m, "a", i)
        if places and not all(wa.placed_alike(here, there, TOLERANCE) for here, there in places):
            moved += 1
    result.update(words=len(base.tokens), change_words=len(change.tokens), lost=len(lost), appeared=len(appeared),
                  moved=moved, lost_words=[(base.tokens[i].text, where(base.tokens[i])) for i in lost],
                  appeared_words=[(change.tokens[j].text, where(change.tokens[j])) for j in appeared])
    if "chromium" not in paths:
        return result
    chromium = wa.read_pdf(paths["chromium"]) if paths["chromium"] else None
    if chromium is None:
        result["verdicts"] = [dataclasses.asdict(Verdict("undecided", base.tokens[i].text, where(base.tokens[i]),
                                                         chromium="no print")) for i in lost]
        return result
    ink = Ink()
    verdicts = []
    wide = "wide" in paths
    if wide:
        judge_at_width(paths, base, change, m, lost, appeared, ink, verdicts, result)
    else:
        judge(paths, base, change, chromium, m, lost, appeared, ink, verdicts, result)
    result["verdicts"] = [dataclasses.asdict(v) for v in verdicts]
    return result


def judge(paths, base, change, chromium, m, lost, appeared, ink, verdicts, result, at=""):
    """Judges the lost and appeared words of one page size by what Chromium shows, and the placement shares."""
    mb, mc = wa.match(base.tokens, chromium.tokens), wa.match(change.tokens, chromium.tokens)
    # Of a word written several times, which copy pairs with which is a guess: no more of its copies are
    # regressions than the change draws fewer of them than both the base and Chromium.
    counts = {side: collections.Counter(t.text for t in reading.tokens)
              for side, reading in (("base", base), ("change", change), ("chromium", chromium))}
    room = {text: min(counts["base"][text], counts["chromium"][text]) - counts["change"][text]
            for text in {base.tokens[i].text for i in lost}}
    for i in lost:
        verdict = judge_lost(paths, base, chromium, mb, mc, i, ink, at)
        text = base.tokens[i].text
        if verdict.kind == "regression" and counts["base"][text] > 1:
            if room[text] <= 0:
                verdict = Verdict("improvement", text, verdict.base, chromium="drawn as often as by the change")
            elif not all(p.in_order for p in mb.a_pieces[i]):
                # A copy found by its text alone, among other words in Chromium: which copy is a guess.
                verdict = Verdict("undecided", text, verdict.base, chromium=f"a copy elsewhere ({verdict.chromium})")
            room[text] -= 1
        verdicts.append(verdict)
    for j in appeared:
        token = change.tokens[j]
        # Shown: Chromium draws it, and not as the word the base drew (a repeated word that moved).
        shown = mc.a_found(j) and not all(mb.b_found(p.other) for p in mc.a_pieces[j])
        verdicts.append(Verdict("shown" if shown else "extra", token.text, change=where(token) + at))
    units, base_alike = share(mb)
    _units, change_alike = share(mc)
    result["placement"] = (units, base_alike, change_alike)


def judge_lost(paths, base, chromium, mb, mc, i, ink, at=""):
    """A word the base draws and the change does not: a regression when Chromium shows it, and shows it as a word
    the change does not draw (of a word written several times, the base may have drawn one copy too many)."""
    token = base.tokens[i]
    if not ink.shows(paths["base"], token):
        return Verdict("unseen-in-base", token.text, where(token) + at)
    if wa.shaped_script(token.text):
        return Verdict("shaped-script", token.text, where(token) + at)
    if mb.a_found(i) and all(mc.b_found(p.other) for p in mb.a_pieces[i]):
        return Verdict("improvement", token.text, where(token) + at, chromium="drawn as often as by the change")
    if not mb.a_found(i):
        cut = cut_at_edge(chromium, mb, token)
        if cut is not None:
            return Verdict("undecided", token.text, where(token) + at, chromium=f"cut at the page edge: {cut.text}")
        return Verdict("improvement", token.text, where(token) + at, chromium="not printed")
    counterpart = chromium.tokens[mb.a_pieces[i][0].other]
    if not ink.shows(paths["chromium"], counterpart):
        return Verdict("improvement", token.text, where(token) + at, chromium="printed, not seen")
    return Verdict("regression", token.text, where(token) + at, chromium=where(counterpart) + at)


def cut_at_edge(chromium, mb, token):
    """Chromium's unmatched token that is the start of `token` cut at the right edge of its page area (Chromium
    clips what runs past it, where the engine draws into the margin), else None."""
    for j, other in enumerate(chromium.tokens):
        if (not mb.b_found(j) and other.page == token.page and len(other.text) >= 3
                and token.text.startswith(other.text) and len(other.text) < len(token.text)
                and other.x1 >= chromium.pages[other.page][0] - MARGIN - 2):
            return other
    return None


def judge_at_width(paths, base, change, m, lost, appeared, ink, verdicts, result):
    """Chromium shrank the page: judge on a page as wide as it needs, the engine's builds printing there too."""
    wide = paths["wide"]
    width = f" @{wide['width']:.0f}pt"
    result["width"] = wide["width"]
    readings = {side: wa.read_pdf(wide[side]) if wide.get(side) else None for side in ("base", "change", "chromium")}
    if any(reading is None for reading in readings.values()):
        verdicts.extend(Verdict("undecided", base.tokens[i].text, where(base.tokens[i]),
                                chromium="no print at width") for i in lost)
        return
    wide_base, wide_change, wide_chromium = readings["base"], readings["change"], readings["chromium"]
    wide_paths = {"base": wide["base"], "change": wide["change"], "chromium": wide["chromium"]}
    mw = wa.match(wide_base.tokens, wide_change.tokens)
    lost_wide = set(mw.lost_from_a())
    # A word lost on A4 that the change keeps on the wider page: the content is wider than A4 for Chromium too.
    to_wide = wa.match(base.tokens, wide_base.tokens)
    for i in lost:
        pieces = to_wide.a_pieces[i]
        k = pieces[0].other if pieces else None
        if k is None:
            verdicts.append(Verdict("undecided", base.tokens[i].text, where(base.tokens[i]),
                                    chromium="base drops it at width"))
        elif k not in lost_wide:
            verdicts.append(Verdict("kept-at-width", base.tokens[i].text, where(base.tokens[i]),
                                    change=where(wide_change.tokens[mw.a_pieces[k][0].other]) + width))
    sub = []
    judge(wide_paths, wide_base, wide_change, wide_chromium, mw, sorted(lost_wide),
          mw.lost_from_b() if appeared else [], ink, sub, result, width)
    if wide["scale"] < 0.995:
        # Chromium shrinks at every width tried (its content grows with the page: a table of 100% whose words
        # never fit): its places are scaled, and words the engine draws past the sheet Chromium draws past the page.
        result["width shrinks"] = wide["scale"]
        sub = [Verdict("undecided", v.text, v.base, v.change, f"Chromium shrinks at every width ({v.chromium})")
               if v.kind == "regression" else v for v in sub]
    verdicts.extend(sub)


# ---- the run ---------------------------------------------------------------------------------------------------


def run_pool(jobs, function, items):
    if jobs <= 1:
        return [function(item) for item in items]
    with concurrent.futures.ProcessPoolExecutor(jobs) as pool:
        return list(pool.map(function, items, chunksize=4))


def default_cache():
    root = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return pathlib.Path(root) / "vellumdex-compare"


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--base", help="the build folder of the base commit (holding _vellumdex)")
    parser.add_argument("--change", help="the build folder of the change")
    parser.add_argument("--count", type=int, default=200, help="generated documents (default 200)")
    parser.add_argument("--seed", type=int, default=1, help="seed of the generator (default 1)")
    parser.add_argument("--favour", help="the generator's roads taken more often (as random_tagged_documents.py "
                                         "--favour: 'wave' for the last wave's)")
    parser.add_argument("--roads", help="make the --count documents one road each, cycling through these roads "
                                        "(names separated by commas; 'wave' for the last wave's, 'all' for all)")
    parser.add_argument("--tables", type=int, default=0,
                        help="table documents besides (words placed as Chromium places them are counted)")
    parser.add_argument("--chromium", action="store_true", help="judge each difference by Chromium's print")
    parser.add_argument("--placement-all", action="store_true",
                        help="with --chromium, print every document with Chromium for the placement shares, not "
                             "only the table documents and those that differ")
    parser.add_argument("--jobs", type=int, default=3, help="processes at a time (default 3)")
    parser.add_argument("--cache", default=str(default_cache()),
                        help="folder of the prints kept between runs (default ~/.cache/vellumdex-compare)")
    parser.add_argument("--keep", help="a folder to copy the PDFs compared into")
    parser.add_argument("--json", help="a file to write every document's result into")
    parser.add_argument("--font-dir", action="append", default=[],
                        help="another font folder both builds register (DejaVu's always is); repeatable")
    parser.add_argument("--render-worker", help=argparse.SUPPRESS)
    parser.add_argument("pages", nargs="*", help="more HTML files (a .css beside one is its style sheet)")
    args = parser.parse_args(argv)
    if args.render_worker:
        return render_worker(args.render_worker)
    if not args.base or not args.change:
        parser.error("--base and --change are needed")
    jobs = max(1, args.jobs)
    cache = pathlib.Path(args.cache)
    docs = documents(args)
    by_name = {doc.name: doc for doc in docs}
    items = [(doc, None) for doc in docs]
    printed = {"base": render_all(args.base, items, cache, args.font_dir, jobs),
               "change": render_all(args.change, items, cache, args.font_dir, jobs)}

    def paths_of(doc, width=None):
        return {side: printed[side][(doc.name, width)] for side in ("base", "change")}

    first = run_pool(jobs, analyse, [{"name": d.name, "kind": d.kind, "paths": paths_of(d)} for d in docs])
    results = {r["name"]: r for r in first}
    if args.chromium:
        chromium = Chromium(cache, jobs)
        try:
            wanted = [by_name[r["name"]] for r in first if not r.get("unread") and
                      (r["lost"] or r["appeared"] or r["kind"] in ("tables", "example") or args.placement_all)]
            prints = chromium.print_all([(doc, None) for doc in wanted])
            widths = {}
            pending = {doc.name: None for doc in wanted if prints[(doc.name, None)]}
            # Where Chromium shrank the page, a wider one, until it does not.
            for _ in range(WIDE_TRIES):
                shrunk = {}
                for name, width in pending.items():
                    pdf = prints.get((name, width))
                    scale = chromium_scale(pdf) if pdf else 1.0
                    if scale < 0.995:
                        shrunk[name] = wider_page(width, scale)
                    elif width is not None:
                        widths[name] = width
                if not shrunk:
                    break
                prints.update(chromium.print_all([(by_name[name], width) for name, width in shrunk.items()]))
                pending = shrunk
            else:
                widths.update(pending)  # still shrinking: judged at the widest tried, as Chromium shrinks it
            wide_items = [(by_name[name], width) for name, width in widths.items()]
            for side, build in (("base", args.base), ("change", args.change)):
                printed[side].update(render_all(build, wide_items, cache, args.font_dir, jobs))
            jobs_list = []
            for doc in wanted:
                paths = paths_of(doc)
                paths["chromium"] = prints[(doc.name, None)]
                if doc.name in widths:
                    width = widths[doc.name]
                    chromium_print = prints.get((doc.name, width))
                    paths["wide"] = dict(paths_of(doc, width), chromium=chromium_print, width=width,
                                         scale=chromium_scale(chromium_print) if chromium_print else 1.0)
                jobs_list.append({"name": doc.name, "kind": doc.kind, "paths": paths})
            for r in run_pool(jobs, analyse, jobs_list):
                results[r["name"]] = r
        finally:
            chromium.close()
    if args.keep:
        keep_prints(args.keep, docs, printed)
    report(docs, results, printed, args)
    if args.json:
        pathlib.Path(args.json).write_text(json.dumps([results[d.name] for d in docs], indent=1, default=str),
                                           encoding="utf-8")
    return 0


def keep_prints(folder, docs, printed):
    folder = pathlib.Path(folder)
    for side, paths in printed.items():
        (folder / side).mkdir(parents=True, exist_ok=True)
        for (name, width), path in paths.items():
            suffix = "" if width is None else f"-{width:.0f}pt"
            for source in (path, path.with_suffix(".error")):
                if source.exists():
                    shutil.copyfile(source, folder / side / f"{name}{suffix}{source.suffix}")
    (folder / "html").mkdir(parents=True, exist_ok=True)
    for doc in docs:
        (folder / "html" / f"{doc.name}.html").write_text(doc.html, encoding="utf-8")
        (folder / "html" / f"{doc.name}.css").write_text(doc.css, encoding="utf-8")
        (folder / "html" / f"{doc.name}.chromium.html").write_text(chromium_source(doc, None), encoding="utf-8")


VERDICT_TOTALS = [("regression", "regressions"), ("improvement", "judged improvements"), ("undecided", "undecided"),
                  ("kept-at-width", "kept on a page as wide as Chromium needs"),
                  ("unseen-in-base", "drawn by the base but not seen (clipped or covered)"),
                  ("shaped-script", "in a shaped script (read back in pieces that differ between writers: by eye)")]


def refusal(printed, name):
    errors = {}
    for side in ("base", "change"):
        error = printed[side][(name, None)].with_suffix(".error")
        if error.exists():
            errors[side] = error.read_text(encoding="utf-8")
    return errors


def report(docs, results, printed, args):
    totals = collections.Counter()
    regressions, undecided = [], []
    placement = collections.defaultdict(lambda: [0, 0, 0])
    for doc in docs:
        r = results[doc.name]
        if r.get("unread"):
            errors = refusal(printed, doc.name)
            if len(errors) == 1 or (len(errors) == 2 and errors["base"] != errors["change"]):
                print(f"{doc.name}: refused {errors}")
                totals["refusals changed"] += 1
            continue
        totals["documents"] += 1
        totals["words"] += r["words"]
        verdicts = r.get("verdicts", [])
        kinds = collections.Counter(v["kind"] for v in verdicts)
        for kind, _label in VERDICT_TOTALS:
            totals[kind] += kinds[kind]
        totals["appeared shown by Chromium"] += kinds["shown"]
        totals["appeared not shown by Chromium"] += kinds["extra"]
        if "placement" in r:
            groups = {"tables": "table documents", "example": "examples"}
            for group in ("all printed", groups[doc.kind]) if doc.kind in groups else ("all printed",):
                for k, value in enumerate(r["placement"]):
                    placement[group][k] += value
        for key in ("lost", "appeared", "moved"):
            totals[key] += r[key]
        if not (r["lost"] or r["appeared"] or r["moved"]):
            continue
        totals["differing"] += 1
        line = (f"{doc.name}: {r['words']} -> {r['change_words']} words, lost {r['lost']}, appeared {r['appeared']}, "
                f"moved {r['moved']}")
        if "width" in r:
            line += f"; judged on a page {r['width']:.0f}pt wide (Chromium shrinks A4)"
        if verdicts:
            line += "; " + ", ".join(f"{n} {kind}" for kind, n in sorted(kinds.items()))
        elif r["lost"]:
            line += "; lost: " + " ".join(text for text, _w in r["lost_words"][:12])
        regressed = [v for v in verdicts if v["kind"] == "regression"]
        if regressed:
            line += "; regressions: " + " ".join(v["text"] for v in regressed[:12])
            regressions.append((doc.name, regressed))
        unsure = [v for v in verdicts if v["kind"] == "undecided"]
        if unsure:
            undecided.append((doc.name, unsure))
        if r["appeared"] and not verdicts:
            line += "; appeared: " + " ".join(text for text, _w in r["appeared_words"][:12])
        print(line)
    print(f"documents compared {totals['documents']}, differing {totals['differing']}, words {totals['words']}, "
          f"lost {totals['lost']}, appeared {totals['appeared']}, moved {totals['moved']}")
    if totals["refusals changed"]:
        print(f"refusals changed {totals['refusals changed']}")
    if args.chromium:
        print("judged by Chromium: " + ", ".join(f"{label} {totals[kind]}" for kind, label in VERDICT_TOTALS)
              + f"; appeared words Chromium shows {totals['appeared shown by Chromium']}, "
                f"does not show {totals['appeared not shown by Chromium']}")
        for group, (units, base_alike, change_alike) in sorted(placement.items()):
            if units:
                print(f"placed within {TOLERANCE:.0f}pt of Chromium ({group}, {units} words): "
                      f"base {base_alike} ({100 * base_alike / units:.1f}%), "
                      f"change {change_alike} ({100 * change_alike / units:.1f}%)")
        for name, regressed in regressions:
            words = "; ".join(f"{v['text']} (base {v['base']}, Chromium {v['chromium']})" for v in regressed[:20])
            print(f"regression {name}: {words}")
        for name, unsure in undecided:
            words = "; ".join(f"{v['text']} (base {v['base']}: {v['chromium']})" for v in unsure[:20])
            print(f"undecided {name}: {words}")


if __name__ == "__main__":
    sys.exit(main())
