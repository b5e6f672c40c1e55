#!/usr/bin/env python3
"""Random documents through the validators users check our files with.

Generates N HTML documents from a seed (lists with text between their items, tables long enough to run over
pages, headings, images with alternate text, translucent boxes, nested boxes, pasted U+FEFF, combining marks,
links, generated text and counters beside block children, empty and decoration-only translucent boxes, navigation
lists laid out as flex or grid rows of inline items, list items outside lists, header-only CSS tables), renders each under pdfua1 and pdfa2b (or the profiles named),
and checks every file with page-validation (the matching profile; the UA-1 rules for every tagged UA profile),
pdfua (the UA files) and qpdf --check. Prints how often each failing rule failed, with an example document, and
exits with 1 when anything failed.

    PYTHONPATH=build/cmake python3 scripts/random_tagged_documents.py [--count 300] [--seed 1] [--keep DIR]
                                                                [--profiles pdfa1a,pdfa3a,pdfua2,wtpdf1a]
"""
import argparse
import base64
import collections
import os
import pathlib
import random
import subprocess
import sys
import tempfile

REPO = pathlib.Path(__file__).resolve().parents[1]
FONT_DIR = "/usr/share/fonts/truetype/dejavu"
ICC = REPO / "tests" / "data" / "pdf_structure" / "srgb.icc"
BADGE = REPO / "examples" / "data" / "badge.png"
PROFILES = ("pdfua1", "pdfa2b")
# The validator's profile for each of ours. page-validation knows PDF/UA-1 only: files of the other tagged profiles
# are held to its UA-1 rules, less those that identify a PDF/UA-1 file (they are PDF 2.0 and name their own
# standard), and to pdfua's.
VALIDATOR_PROFILE = {"pdfua1": "ua1", "pdfua2": "ua1", "wtpdf1a": "ua1", "pdfa1a": "1a", "pdfa2b": "2b",
                     "pdfa3a": "3a"}
NOT_UA1_FILES = ("pdfua2", "wtpdf1a")
UA1_IDENTIFICATION = {"PDFUA1-HEADER-001", "PDFUA1-ID-PART-001", "PDFUA1-ID-SCHEMA-001"}

CSS = ("body{font-family:'DejaVu Sans',sans-serif;font-size:11pt}"
       "td,th{border:0.5pt solid #999;padding:2pt}"
       ".box{border:1pt solid #468;padding:4pt;margin:4pt 0;background:#eef}"
       # Generated text beside block children, and counters written by it.
       ".gb::before{content:'Note: '}.ga::after{content:' (end)'}"
       ".gk::before{content:'';display:block;height:2pt;background:#468}.gk::after{content:'fin';display:block}"
       ".gc{counter-reset:part}.gc>*::before{counter-increment:part;content:'Part ' counter(part) '. '}"
       "li.gm::before{content:'> '}li.gm::after{content:' <'}td.gt::before{content:'* '}"
       "blockquote::after{content:' \u2014'}ol.go{list-style:none;counter-reset:step}"
       "ol.go>li::before{counter-increment:step;content:counter(step, upper-roman) ') '}"
       "ul.gu::before{content:'List:'}ul.gu::after{content:'done'}"
       # Navigation bars: lists laid out as a row of inline items.
       ".nav{display:flex;gap:6pt;list-style:none;padding:0}.navg{display:grid;grid-template-columns:1fr 1fr 1fr}"
       ".navi{display:inline-flex}.nav li,.navg li,.navi li{display:inline}"
       ".nav li+li::before,.navi li+li::before{content:'| '}.navg li::after{content:' /'}")

WORDS = ["tide", "marsh", "survey", "channel", "north", "season", "reed", "heron", "sluice", "bank", "water",
         "count", "mud", "line", "report", "gate", "wind", "salt", "field", "dyke"]
# Text as users paste it: a byte order mark inside a word, letters with combining marks, a word in Hebrew with
# points and one in Arabic with harakat.
ODD_WORDS = ["alpha\ufeffbeta", "\ufeffstart", "q\u0300uay", "e\u0301te\u0301", "n\u0303o", "\u05e9\u05b8\u05dc\u05d5\u05b9\u05dd",
             "\u0643\u064e\u062a\u064e\u0628\u064e"]


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


class DocumentMaker:
    def __init__(self, rng, image_uri):
        self.r = rng
        self.image_uri = image_uri
        self.level = 0  # of the last heading: the next goes at most one level deeper, as authors nest them

    def words(self, low=3, high=14):
        out = []
        for _ in range(self.r.randint(low, high)):
            out.append(self.r.choice(ODD_WORDS) if self.r.random() < 0.08 else self.r.choice(WORDS))
        return escape(" ".join(out))

    def inline_text(self):
        text = self.words()
        if self.r.random() < 0.3:
            text += f' <a href="https://example.org/{self.r.randint(1, 99)}">{self.words(1, 3)}</a> {self.words(1, 4)}'
        if self.r.random() < 0.2:
            text += f" <b>{self.words(1, 3)}</b>"
        return text

    def paragraph(self):
        return f"<p>{self.inline_text()}</p>"

    def heading(self):
        level = self.r.randint(1, min(3, self.level + 1))
        self.level = level
        return f"<h{level}>{self.words(1, 5)}</h{level}>"

    def list_block(self):
        tag = self.r.choice(["ul", "ol"])
        parts = []
        if self.r.random() < 0.2:
            parts.append(self.words(1, 4))  # text before the first item
        for _ in range(self.r.randint(1, 6)):
            parts.append(f"<li>{self.inline_text()}</li>")
            roll = self.r.random()
            if roll < 0.2:
                parts.append(self.words(1, 5))
            elif roll < 0.3:
                parts.append(self.paragraph())
            elif roll < 0.35:
                parts.append(self.image())  # inline content between items
        return f"<{tag}>{''.join(parts)}</{tag}>"

    def table(self):
        columns = self.r.randint(2, 4)
        rows = self.r.choice([3, 8, 40, 90])
        head = "".join(f"<th>{self.words(1, 2)}</th>" for _ in range(columns))
        body = "".join("<tr>" + "".join(f"<td>{self.words(1, 3)}</td>" for _ in range(columns)) + "</tr>"
                       for _ in range(rows))
        if self.r.random() < 0.5:
            return f"<table><thead><tr>{head}</tr></thead><tbody>{body}</tbody></table>"
        return f"<table><tr>{head}</tr>{body}</table>"

    def image(self):
        return f'<img src="{self.image_uri}" alt="{self.words(1, 3)}" width="24" height="24">'

    def translucent(self, depth):
        opacity = self.r.choice([".3", ".5", ".8"])
        roll = self.r.random()
        if roll < 0.4:
            return f'<p style="opacity:{opacity}">{self.inline_text()}</p>'
        if roll < 0.7 or depth >= 3:
            return f'<div style="opacity:{opacity}">{self.heading()}{self.paragraph()}</div>'
        return f'<div style="opacity:{opacity}">{self.block(depth + 1)}</div>'  # a list, table or box in it

    def generated(self, depth):
        """Generated text and counters beside block children: of a box, a list item, a cell, a quotation."""
        roll = self.r.random()

        def inner():  # made only where it is used: a heading made and left out would break the nesting
            return "".join(self.paragraph() if self.r.random() < 0.7 else self.block(depth + 1)
                           for _ in range(self.r.randint(1, 3)))

        if roll < 0.3:
            return f'<div class="{self.r.choice(["gb", "ga", "gb ga", "gk", "gc"])}">{inner()}</div>'
        if roll < 0.55:
            tag, cls = self.r.choice([("ul", "gu"), ("ol", "go"), ("ul", ""), ("ol", "gu")])
            items = "".join(f'<li class="gm">{self.paragraph()}</li>' if self.r.random() < 0.5
                            else f"<li>{self.inline_text()}<{tag}><li class=\"gm\">{self.words(1, 3)}</li></{tag}></li>"
                            for _ in range(self.r.randint(1, 4)))
            return f'<{tag} class="{cls}">{items}</{tag}>'
        if roll < 0.8:
            head = "".join(f"<th>{self.words(1, 2)}</th>" for _ in range(2))
            rows = "".join(f'<tr><td class="gt">{self.paragraph()}</td><td class="gt">{self.words(1, 3)}</td></tr>'
                           for _ in range(self.r.randint(1, 4)))
            return f"<table><tr>{head}</tr>{rows}</table>"
        return f"<blockquote>{inner()}</blockquote>"

    def empty_translucent(self):
        """Translucent boxes that draw decorations only, or nothing, or end on a page of their own."""
        opacity = self.r.choice([".3", ".5", ".9"])
        return self.r.choice([
            f'<div style="opacity:{opacity};border:1px solid"></div>',
            f'<div style="opacity:{opacity}"><div style="background:#eef;height:8pt"></div></div>',
            f'<div style="opacity:{opacity}"></div>',
            f'<div style="opacity:{opacity};border:1px solid;height:{self.r.choice([900, 1300])}pt">'
            f"{self.paragraph()}</div>",
        ])

    def navigation(self):
        """A navigation bar: a list laid out as a flex or grid row of inline items."""
        cls = self.r.choice(["nav", "navg", "navi"])
        items = "".join(f'<li><a href="https://example.org/{i}">{self.words(1, 2)}</a></li>'
                        for i in range(self.r.randint(2, 5)))
        return f'<ul class="{cls}">{items}</ul>'

    def loose_items(self):
        """List items outside any list, and a table made by CSS display values holding only its header group."""
        items = self.r.randint(1, 4)
        roll = self.r.random()
        if roll < 0.35:
            return "<div>" + "".join(f"<li>{self.inline_text()}</li>" for _ in range(items)) + "</div>"
        if roll < 0.6:
            spans = "".join(f'<span style="display:list-item">{self.words(1, 3)}</span>' for _ in range(items))
            return f'<div style="display:flex;gap:4pt">{spans}</div>'
        if roll < 0.8:
            return (f"<p>{self.words(1, 4)}</p>" +
                    "".join(f'<div style="display:list-item">{self.words(1, 5)}</div>' for _ in range(items)))
        cells = "".join(f'<div style="display:table-cell">{self.words(1, 2)}</div>' for _ in range(items))
        return ('<div style="display:table"><div style="display:table-header-group">'
                f'<div style="display:table-row">{cells}</div></div></div>')

    def nested(self, depth):
        inner = "".join(self.block(depth + 1) for _ in range(self.r.randint(1, 3)))
        return f'<div class="box">{inner}</div>'

    def block(self, depth=0):
        kinds = [self.paragraph, self.heading, self.list_block, self.image, lambda: self.translucent(depth),
                 self.empty_translucent, self.navigation, self.loose_items]
        weights = [5, 2, 3, 1, 1, 0.5, 0.5, 0.5]
        if depth < 3:
            kinds += [self.table, lambda: self.nested(depth), lambda: self.generated(depth)]
            weights += [1, 2, 1.5]
        return self.r.choices(kinds, weights)[0]()

    def document(self, index):
        self.level = 0
        body = "".join(self.block() for _ in range(self.r.randint(3, 12)))
        return (f'<html lang="en"><head><title>Random document {index}</title></head>'
                f"<body>{body}</body></html>")


def make_documents(count, seed):
    image_uri = "data:image/png;base64," + base64.b64encode(BADGE.read_bytes()).decode("ascii")
    maker = DocumentMaker(random.Random(seed), image_uri)
    return [maker.document(i) for i in range(count)]


def engines(profiles=PROFILES):
    from _vellumdex import PdfEngine
    made = {}
    for profile in profiles:
        # The documents carry a title and a language, which the "a" and UA profiles ask for.
        extra = {"output_intent_icc": str(ICC)} if profile.startswith("pdfa") else {}
        made[profile] = PdfEngine(font_dirs=[FONT_DIR], pdf_profile=profile, **extra)
    return made


def failures_of(path, profile):
    """The ids of the rules the file fails: page-validation's, pdfua's (PDF/UA only) and "qpdf" for qpdf --check."""
    import page
    import pdfua
    ids = [f.rule_id for f in page.validate_pdf(str(path), profile=VALIDATOR_PROFILE[profile]).failures]
    if profile in NOT_UA1_FILES:
        ids = [rule for rule in ids if rule not in UA1_IDENTIFICATION]
    if VALIDATOR_PROFILE[profile] == "ua1":
        ids += [f.rule_id for f in pdfua.validate(str(path)).findings if f.severity == pdfua.Severity.ERROR]
    check = subprocess.run(["qpdf", "--check", str(path)], capture_output=True, text=True)
    if check.returncode != 0:
        ids.append("qpdf")
    return ids


def check_documents(count, seed, keep=None, profiles=PROFILES):
    """{(profile, rule id): [document indices]} over `count` documents made from `seed`."""
    failing = collections.defaultdict(list)
    made = engines(profiles)
    with tempfile.TemporaryDirectory() as scratch:
        folder = pathlib.Path(keep or scratch)
        folder.mkdir(parents=True, exist_ok=True)
        for index, html in enumerate(make_documents(count, seed)):
            for profile in profiles:
                path = folder / f"doc{index:04d}-{profile}.pdf"
                try:
                    path.write_bytes(made[profile].render_pdf(html, CSS))
                except ValueError as error:
                    failing[(profile, f"render: {error}")].append(index)
                    continue
                for rule in sorted(set(failures_of(path, profile))):
                    failing[(profile, rule)].append(index)
                if keep:
                    (folder / f"doc{index:04d}.html").write_text(html, encoding="utf-8")
    return dict(failing)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--count", type=int, default=300, help="documents to make (default 300)")
    parser.add_argument("--seed", type=int, default=1, help="seed of the generator (default 1)")
    parser.add_argument("--keep", help="a folder to keep the documents and files in")
    parser.add_argument("--profiles", default=",".join(PROFILES),
                        help=f"profiles to render under, separated by commas (default {','.join(PROFILES)}; "
                             f"any of {', '.join(VALIDATOR_PROFILE)})")
    args = parser.parse_args(argv)
    profiles = tuple(p.strip() for p in args.profiles.split(",") if p.strip())
    unknown = [p for p in profiles if p not in VALIDATOR_PROFILE]
    if unknown:
        parser.error(f"--profiles: no validator profile for {', '.join(unknown)}")
    failing = check_documents(args.count, args.seed, args.keep, profiles)
    if not failing:
        print(f"{args.count} documents under {', '.join(profiles)}: no failures")
        return 0
    print(f"{args.count} documents under {', '.join(profiles)}: failing rules")
    for (profile, rule), docs in sorted(failing.items(), key=lambda item: (-len(item[1]), item[0])):
        print(f"  {profile:7} {rule}: {len(docs)} documents (first: {docs[0]})")
    return 1


if __name__ == "__main__":
    sys.exit(main())
