#!/usr/bin/env python3
"""Side by side: the same HTML + CSS rendered to PDF by this engine, by WeasyPrint and by headless Chromium (Debian's
system browser, driven through playwright), each warm (engine built, browser launched, one render thrown away),
best of N runs. Prints seconds, pages and bytes per engine, and how many times slower each peer is than ours.
Each engine runs in a phase of its own, ours first.

    make bench-peers                                  # installs the peers, then runs this
    bench/peers/run.py [--repeat N] [--budget S] [--only NAME ...] [--html FILE --css FILE ...]

Documents: the examples under examples/, a 2-page invoice, a 59-page report, a 60-page book, and a batch of 200 small
invoices (one after another, and spread over every core: this engine's parallel batch, a process pool for
WeasyPrint, one browser page per core for Chromium). --html/--css add documents of your own (repeatable, in pairs).
Not run by CI: peers are slow, and timings hold only within one run on one machine.
"""
import argparse
import asyncio
import concurrent.futures
import os
import platform
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                                "scripts"))
import sample_documents as docs  # noqa: E402

BATCH = 200
CORES = os.cpu_count() or 1
# Chromium's default page margins are none; give every engine the same A4 page with 2 cm margins.
PAGE_CSS = "@page{size:A4;margin:2cm}"


def pdf_pages(data):
    with tempfile.NamedTemporaryFile(suffix=".pdf") as f:
        f.write(data)
        f.flush()
        info = subprocess.run(["pdfinfo", f.name], capture_output=True, text=True).stdout
    for line in info.splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return 0


def best_of(call, repeat, budget):
    """Warm-up call, then up to `repeat` timed calls (fewer once `budget` seconds are spent): (best seconds, result)."""
    result = call()
    best = float("inf")
    spent = 0.0
    for _ in range(repeat):
        t0 = time.perf_counter()
        result = call()
        dt = time.perf_counter() - t0
        best = min(best, dt)
        spent += dt
        if spent > budget:
            break
    return best, result


class Ours:
    name = "VellumDex"

    def __init__(self):
        import _vellumdex

        self.engine = _vellumdex.PdfEngine(font_dirs=[docs.FONT_DIR])

    def one(self, html, css):
        return [self.engine.render_pdf(html, PAGE_CSS + css)]

    def batch(self, htmls, css, parallel):
        render = self.engine.render_pdf_batch_parallel if parallel else self.engine.render_pdf_batch
        return [render(htmls, PAGE_CSS + css)]


def _weasy_render(job):
    import weasyprint

    html, css = job
    return weasyprint.HTML(string=html).write_pdf(stylesheets=[weasyprint.CSS(string=PAGE_CSS + css)])


class Weasy:
    name = "WeasyPrint"

    def __init__(self):
        import weasyprint  # noqa: F401  (fails early when the peer is missing)

        self.pool = None

    def one(self, html, css):
        return [_weasy_render((html, css))]

    def batch(self, htmls, css, parallel):
        if not parallel:
            return [_weasy_render((h, css)) for h in htmls]
        if self.pool is None:
            self.pool = concurrent.futures.ProcessPoolExecutor(CORES)
        return list(self.pool.map(_weasy_render, [(h, css) for h in htmls], chunksize=4))

    def close(self):
        if self.pool is not None:
            self.pool.shutdown()


class Chromium:
    name = "Chromium"

    def __init__(self):
        from playwright.async_api import async_playwright

        exe = shutil.which("chromium")
        if exe is None:
            raise RuntimeError("chromium is not installed (make bench-peers installs it)")
        self.loop = asyncio.new_event_loop()
        self.pw = self.loop.run_until_complete(async_playwright().start())
        self.browser = self.loop.run_until_complete(self.pw.chromium.launch(executable_path=exe, headless=True))
        self.pages = [self.loop.run_until_complete(self.browser.new_page()) for _ in range(CORES)]

    @staticmethod
    async def _render(page, html, css):
        await page.set_content(f"<!doctype html><html><head><meta charset='utf-8'><style>{PAGE_CSS}{css}</style>"
                               f"</head><body>{html}</body></html>")
        return await page.pdf(prefer_css_page_size=True, print_background=True)

    def one(self, html, css):
        return [self.loop.run_until_complete(self._render(self.pages[0], html, css))]

    def batch(self, htmls, css, parallel):
        if not parallel:
            return [self.one(h, css)[0] for h in htmls]

        async def lane(k):
            return [await self._render(self.pages[k], h, css) for h in htmls[k::CORES]]

        async def run():
            return await asyncio.gather(*(lane(k) for k in range(CORES)))

        return [pdf for lane_pdfs in self.loop.run_until_complete(run()) for pdf in lane_pdfs]

    def close(self):
        self.loop.run_until_complete(self.browser.close())
        self.loop.run_until_complete(self.pw.stop())
        self.loop.close()


def documents(args):
    out = [(f"example {name}", "one", html, css) for name, html, css in docs.examples()]
    out += [("invoice (50-row table)", "one", docs.invoice(), docs.DOC_CSS),
            ("report (2,000-row table)", "one", docs.report(), docs.DOC_CSS),
            ("book (justified prose)", "one", docs.book(), docs.DOC_CSS)]
    invoices = docs.batch_invoices(BATCH)
    out += [(f"{BATCH} invoices, sequential", "seq", invoices, docs.BATCH_CSS),
            (f"{BATCH} invoices, parallel", "par", invoices, docs.BATCH_CSS)]
    for html_path, css_path in zip(args.html, args.css):
        with open(html_path, encoding="utf-8") as f:
            html = f.read()
        with open(css_path, encoding="utf-8") as f:
            css = f.read()
        out.append((os.path.basename(html_path), "one", html, css))
    if args.only:
        out = [d for d in out if any(o in d[0] for o in args.only)]
    return out


def machine():
    model = platform.processor() or "?"
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return f"{CORES} cores ({model}), {platform.system()} {platform.release()}, Python {platform.python_version()}"


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--repeat", type=int, default=5, help="timed runs after the warm-up (best is reported)")
    p.add_argument("--budget", type=float, default=20.0, help="stop repeating a case after this many seconds")
    p.add_argument("--only", action="append", default=[], help="run only documents whose name holds this text")
    p.add_argument("--html", action="append", default=[])
    p.add_argument("--css", action="append", default=[])
    args = p.parse_args()
    if len(args.html) != len(args.css):
        p.error("--html and --css come in pairs")

    print(machine())
    # Each engine is measured in a phase of its own (built, every document, closed), ours first: a launched browser
    # keeps working in the background for a while, which would slow whatever is timed beside it.
    docs_list = documents(args)
    results = {}
    names = []
    for cls in (Ours, Weasy, Chromium):
        try:
            eng = cls()
        except Exception as e:  # a missing peer is reported, the others still run
            print(f"{cls.name}: not available ({e})")
            continue
        names.append(eng.name)
        for name, kind, html, css in docs_list:
            if kind == "one":
                call = lambda: eng.one(html, css)  # noqa: E731
            else:
                call = lambda: eng.batch(html, css, kind == "par")  # noqa: E731
            seconds, pdfs = best_of(call, args.repeat, args.budget)
            results[(name, eng.name)] = (seconds, sum(pdf_pages(pdf) for pdf in pdfs), sum(len(pdf) for pdf in pdfs))
        if hasattr(eng, "close"):
            eng.close()
    header = f"{'document':32} {'engine':10} {'seconds':>9} {'pages':>6} {'bytes':>10} {'x ours':>7}"
    print(header)
    print("-" * len(header))
    for name, _kind, _html, _css in docs_list:
        ours = results.get((name, Ours.name), (None,))[0]
        for engine in names:
            seconds, pages, size = results[(name, engine)]
            ratio = f"{seconds / ours:6.1f}x" if ours else ""
            print(f"{name:32} {engine:10} {seconds:9.4f} {pages:6} {size:10} {ratio:>7}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
