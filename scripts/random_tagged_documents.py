#!/usr/bin/env python3
"""Random documents through the validators users check our files with.

Generates N HTML documents from a seed and renders each under pdfua1 and pdfa2b (or the profiles named). The
documents take the roads where layout, tagging, fonts and the PDF writer meet: lists with text between their items,
tables long enough to run over pages, headings, images with alternate text, translucent boxes, nested boxes, pasted
U+FEFF, combining marks, links, generated text and counters beside block children, empty and decoration-only
translucent boxes, navigation lists laid out as flex or grid rows of inline items, list items outside lists,
header-only CSS tables; vertical writing in paragraphs and cells mixing CJK with Latin and Arabic runs, positioned
boxes alone in cells and blocks, skip links, hidden pieces (visibility, opacity 0) inside lines and ending them,
percentage images in flex items, grid template areas, grids mixing colliding, named and stretched items and tracks
of every kind of size (some inside flex items, table cells and lines), one-item rows longer than a page, tables sized
by their cells and given heights, tables of percentage heights (in html and body of 100%, boxes and cells of given
height, positioned boxes) and of max-heights, boxes nested out of the page area by offsets and transforms with the
innermost moved back, fixed boxes in the page margins, tables giving way to the cell,
positioned, floated, inline-block, flex or grid box they stand in, positioned children among a table's cells, rows and
loose text, hidden SVG layers on every picture road, object and embed; paragraphs drawing only their box's
decorations among boxes clipped to nothing, captions and terms that show nothing, links drawn only as an icon named by
a clipped label or an aria-label, positioned boxes drawn apart from their place amid paragraphs (held past clips,
stacked by z-index), in cells, items and flex items; Indic, Thai, Arabic and Hebrew words after Latin ones, split
vowel signs and right-to-left paragraphs read back as written; inline pieces in lines beside blocks (images, alt
texts and badges between paragraphs, labels moved by relative offsets beside placed boxes, words clipped away, inline
titles with generated text); objects drawn as their picture and named by their fallback's text, in lines, links,
cells and items; relative spans nested around wrapped words and pictures; pres built as running text (link targets
spelled out by generated text, pieces hidden by visibility, code blocks, their own white-space) and inputs, images,
selects and icon sprite sheets not displayed among a line's words; and text in two CFF fonts:
a CID-keyed subset of Noto Sans CJK cut by fontTools' subsetter with its default options (when fonts-noto-cjk and
fontTools are installed) and the name-keyed Latin Modern Roman (fonts-lmodern).

Every file is checked with page-validation (the matching profile; tagged files also by its UA-1 rules), pdfua (the
tagged files) and qpdf --check. A font the engine refuses to register is a failure of its own (profile "fonts"),
and the documents go on without it. Prints how often each failing rule failed, with an example document, and exits
with 1 when anything failed. scripts/README.md says when to run it.

    PYTHONPATH=build/cmake python3 scripts/random_tagged_documents.py [--count 300] [--seed 1] [--keep DIR]
                                                                [--profiles pdfa1a,pdfa3a,pdfua2,wtpdf1a]
"""
import argparse
import base64
import collections
import os
import pathlib
import random
import re
import string
import subprocess
import sys
import tempfile

REPO = pathlib.Path(__file__).resolve().parents[1]
FONT_DIR = "/usr/share/fonts/truetype/dejavu"
ICC = REPO / "tests" / "data" / "pdf_structure" / "srgb.icc"
BADGE = REPO / "examples" / "data" / "badge.png"
PROFILES = ("pdfua1", "pdfa2b")
# The validator's profile for each of ours. page-validation knows PDF/A-1, -2, -3 and PDF/UA-1 only.
VALIDATOR_PROFILE = {"pdfua1": "ua1", "pdfua2": "ua1", "wtpdf1a": "ua1", "tagged": "ua1",
                     "pdfa1a": "1a", "pdfa2a": "2a", "pdfa3a": "3a",
                     "pdfa1b": "1b", "pdfa2b": "2b", "pdfa2u": "2u", "pdfa3b": "3b", "pdfa3u": "3u"}
# Tagged files. page-validation's PDF/A "a" profiles do not look for content left out of the structure, so every
# tagged file is also held to its UA-1 rules, less those that identify a PDF/UA-1 file (the others name their own
# standard, or none), and to pdfua's.
TAGGED = ("pdfua1", "pdfua2", "wtpdf1a", "tagged", "pdfa1a", "pdfa2a", "pdfa3a")
UA1_IDENTIFICATION = {"PDFUA1-HEADER-001", "PDFUA1-ID-PART-001", "PDFUA1-ID-SCHEMA-001"}

# The CFF fonts. The collection's first face is the Japanese one.
CJK_COLLECTION = pathlib.Path("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc")
CJK_FAMILY = "Noto Sans CJK JP"
LATIN_MODERN = [pathlib.Path("/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf"),
                pathlib.Path("/usr/share/fonts/opentype/lmodern/lmroman10-regular.otf")]
LATIN_MODERN_FAMILY = "LM Roman 10"
CJK_STACK = f"font-family:'{CJK_FAMILY}','DejaVu Sans'"
LM_STACK = f"font-family:'{LATIN_MODERN_FAMILY}','DejaVu Sans'"

# Shaped scripts: Devanagari in the font bootstrap installs, Arabic and decomposed Vietnamese in DejaVu Sans.
LOHIT_DIR = pathlib.Path("/usr/share/fonts/truetype/lohit-devanagari")
HINDI_WORDS = ["किताब", "हिन्दी", "क्षत्रिय", "धर्म", "कर्म", "पूर्व", "विद्यालय", "प्रिय", "कि", "नमस्ते", "भारत"]
ARABIC_WORDS = ["مرحبا", "بالعالم", "كتاب", "مدرسة", "السلام", "عليكم"]
# Lines that mix scripts: words of each script after Latin ones, in the fonts bootstrap installs (family, folder,
# words). The Bengali and Tamil fonts have no Latin letters: alone in the stack they draw them as question marks, in
# one string with the words after them.
SCRIPT_FONTS = {
    "hi": ("Lohit Devanagari", LOHIT_DIR, HINDI_WORDS),
    "bn": ("Lohit Bengali", pathlib.Path("/usr/share/fonts/truetype/lohit-bengali"),
           ["বিদ্যালয়", "কেমন", "বিশ্ব", "কলম", "বই", "ভাষা"]),
    "ta": ("Lohit Tamil", pathlib.Path("/usr/share/fonts/truetype/lohit-tamil"),
           ["நூலகம்", "தமிழ்", "கொடு", "பெண்", "வணக்கம்", "கேள்வி"]),
    "th": ("Garuda", pathlib.Path("/usr/share/fonts/truetype/tlwg"), ["น้ำใจ", "ที่นี่", "ภาษาไทย", "สวัสดี", "เมือง"]),
}
HEBREW_WORDS = ["שלום", "עולם", "ספר", "בית", "מכתב"]
# Arabic without the lam-alef ligature, which pdftotext reads back reversed from any writer.
ARABIC_UNLIGATED_WORDS = ["مرحبا", "بالعالم", "كتاب", "مدرسة", "عليكم", "فروشنده"]
# The size the mixed-script lines are set in (and, letter-spaced, the other): no other road uses them, so the words
# drawn at their heights are those lines' and must each have one width.
MIXED_SCRIPT_SIZES = ("10.5pt", "9.5pt")
# Words whose vowel signs shaping splits in two, the parts being the glyphs of other signs, beside words with
# those plain signs: Thai (sara am; Garuda), Bengali (o-kar, au-kar) and Tamil (o, oo, au) in the Lohit fonts.
TLWG_DIR = pathlib.Path("/usr/share/fonts/truetype/tlwg")
LOHIT_BENGALI_DIR = pathlib.Path("/usr/share/fonts/truetype/lohit-bengali")
LOHIT_TAMIL_DIR = pathlib.Path("/usr/share/fonts/truetype/lohit-tamil")
SPLIT_VOWEL_SCRIPTS = [
    (TLWG_DIR, "th", "Garuda",
     ["ทำ", "กา", "น้ำ", "ภาษา", "กำหนด", "ชำระ", "เงิน", "ราคา", "จำนวน", "ใบกำกับภาษี", "คำ"]),
    (LOHIT_BENGALI_DIR, "bn", "Lohit Bengali",
     ["কো", "কা", "বোন", "বাংলা", "কৌশল", "দেশ", "ভালো", "কোথায়", "তোমার", "কথা"]),
    (LOHIT_TAMIL_DIR, "ta", "Lohit Tamil",
     ["கொ", "கா", "கோயில்", "தமிழ்", "பொருள்", "கௌரவம்", "தோட்டம்", "காடு", "கொடு", "பேசு"]),
]
# Right-to-left paragraphs read back in the order written.
RTL_SCRIPTS = [("he", ["שלום", "עולם", "ספר", "בית", "מדינה", "תודה"]),
               ("ar", ["مرحبا", "بالعالم", "كتاب", "مدرسة", "السلام", "عليكم"])]
VIETNAMESE_WORDS = ["Vie\u0323\u0302t", "Nam", "tie\u0301ng", "Vie\u0323\u0302t", "ngu\u031bo\u031b\u0300i", "xin",
                    "cha\u0300o"]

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
       ".nav li+li::before,.navi li+li::before{content:'| '}.navg li::after{content:' /'}"
       # Hidden pieces: permalinks shown on hover, text replaced by a visible pseudo-element, skip links.
       ".hl{visibility:hidden}.hs{visibility:hidden}.hs::after{content:'SHOWN';visibility:visible}"
       ".hb{visibility:hidden}.hb::before{content:'Shown';visibility:visible}"
       ".skip{position:absolute;left:-9999px}.skipf{position:fixed;top:0;left:0}"
       # Line numbers a code block hides by a class.
       ".pn{display:none}"
       ".sr{position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0,0,0,0);white-space:nowrap}"
       # Grids placed by named areas, through grid-template-areas and the shorthands.
       ".gta{display:grid;grid-template-areas:'head head' 'side main' 'foot foot';gap:4pt}"
       ".gts{display:grid;grid-template:'head' 'main' 'foot'}"
       ".gtg{display:grid;grid:'head side' 'main main' / 1fr 1fr}"
       # Hidden blocks showing generated text, and filtered boxes that draw nothing.
       ".hvb{visibility:hidden}.hvb::before{content:'Shown ';visibility:visible}"
       ".hva{visibility:hidden}.hva::after{content:' shown';visibility:visible}"
       ".hf{filter:blur(1px)}.hfh{filter:blur(1px);visibility:hidden}.hfo{filter:grayscale(1);opacity:0}"
       # Inline pieces beside blocks: a theme's inline note titles, boxed badges, moved labels, clipped words.
       ".it{display:inline}.it::after{content:':'}.ib::before{content:'\u00bb '}"
       ".bd{display:inline-block;border:1pt solid #468;padding:1pt 3pt}.mv{position:relative;left:6pt;top:-2pt}"
       ".cl{clip-path:inset(50%)}"
       # Pres as running text: print sheets that spell out link targets, code blocks inside a pre.
       ".lt a[href]::after{content:' (' attr(href) ')'}.cb{display:block}")

WORDS = ["tide", "marsh", "survey", "channel", "north", "season", "reed", "heron", "sluice", "bank", "water",
         "count", "mud", "line", "report", "gate", "wind", "salt", "field", "dyke"]
# Text as users paste it: a byte order mark inside a word, letters with combining marks, a word in Hebrew with
# points and one in Arabic with harakat.
ODD_WORDS = ["alpha\ufeffbeta", "\ufeffstart", "q\u0300uay", "e\u0301te\u0301", "n\u0303o", "\u05e9\u05b8\u05dc\u05d5\u05b9\u05dd",
             "\u0643\u064e\u062a\u064e\u0628\u064e"]
# Runs of vertical text: CJK (kana, kanji, brackets and full stops, full-width Latin and digits) beside Arabic
# and Persian words, which a vertical line sets sideways as it does Latin.
CJK_WORDS = ["\u7e26\u66f8\u304d", "\u6771\u4eac", "\u300c\u3042\u30a2\u300d\u3001\u3002", "\u6f22\u5b57",
             "\u30c6\u30b9\u30c8", "\u65e5\u672c\u8a9e", "\u5831\u544a", "\u6f6e", "\u6c34\u9580",
             "\uff21\uff22\uff23", "\uff13\u6708"]
ARABIC_WORDS = ["\u0641\u0631\u0648\u0634\u0646\u062f\u0647", "\u0643\u062a\u0628", "\u0633\u0644\u0627\u0645",
                "\u0645\u0631\u062d\u0628\u0627"]


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


class DocumentMaker:
    def __init__(self, rng, image_uri, cjk=True, latin_modern=True, favour=()):
        self.r = rng
        # The roads added after earlier seeds' documents were settled draw from a stream of their own, taken from
        # the seed's and never drawn from it: those documents keep every block they had, these come in among them.
        self.later = random.Random("later roads " + repr(rng.getstate()))
        self.later_ids = 0  # the later roads' own ids, apart from `ids`
        self.favour = frozenset(favour)  # roads taken FAVOUR_WEIGHT times as often (a wave's own, say)
        self.image_uri = image_uri
        self.cjk = cjk  # a CJK font is registered: CJK text is drawn in it, else left out
        self.latin_modern = latin_modern
        self.level = 0  # of the last heading: the next goes at most one level deeper, as authors nest them
        self.ids = 0  # for skip links' and permalinks' targets
        self.numbered = 0  # the last number the table road gave a word: each of its words is one of a kind
        self.marks = 0  # for the words whose order the structure tree must keep (ORDER_MARK)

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

    def mark(self):
        """A word of its own, whose place in the structure tree the check holds to its place in the source."""
        self.marks += 1
        return f"ordmark{self.marks}x"

    def marked(self, low=1, high=3):
        return f"{self.mark()} {self.words(low, high)}"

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

    def mixed_words(self, low=2, high=8):
        """Words of vertical text: CJK beside Latin and Arabic runs."""
        pools = [WORDS, ARABIC_WORDS] + ([CJK_WORDS, CJK_WORDS] if self.cjk else [])
        return escape(" ".join(self.r.choice(self.r.choice(pools)) for _ in range(self.r.randint(low, high))))

    def vertical(self):
        """Vertical writing in a paragraph, a block and table cells (horizontal header cells above vertical
        ones, cells holding their text alone, with an inline element or in a paragraph)."""
        mode = self.r.choice(["vertical-rl", "vertical-rl", "vertical-lr", "sideways-lr"])
        style = f"writing-mode:{mode};{CJK_STACK}"
        roll = self.r.random()
        if roll < 0.3:
            return f'<p style="{style}">{self.mixed_words()}</p>'
        if roll < 0.4:
            return f'<div style="{style}"><p>{self.mixed_words()}</p><p>{self.mixed_words(1, 4)}</p></div>'
        columns = self.r.randint(2, 4)
        head = "".join(f"<th>{self.words(1, 2)}</th>" for _ in range(columns))
        if self.r.random() < 0.3:  # header cells set vertically, as narrow column heads are
            head = "".join(f'<th style="{style}">{self.mixed_words(1, 3)}</th>' for _ in range(columns))

        def cell():
            kind = self.r.random()
            if kind < 0.35:
                return f"<td>{self.words(1, 3)}</td>"
            if kind < 0.7:
                return f'<td style="{style}">{self.mixed_words()}</td>'
            if kind < 0.85:
                return f'<td style="{style}">{self.mixed_words(1, 3)} <b>{self.mixed_words(1, 2)}</b></td>'
            return f'<td style="{style}"><p>{self.mixed_words()}</p></td>'

        rows = "".join("<tr>" + "".join(cell() for _ in range(columns)) + "</tr>"
                       for _ in range(self.r.randint(1, 4)))
        return f"<table><tr>{head}</tr>{rows}</table>"

    def positioned_alone(self):
        """A positioned box that is all a cell or a block holds (or all but a paragraph)."""
        words = self.words(1, 3)
        box = self.r.choice([
            f'<span style="position:absolute">{words}</span>',
            f'<span style="position:absolute;top:10px">{words}</span>',
            f'<div style="position:absolute">{words}</div>',
            f'<div style="position:absolute;top:0">{words}</div>',
            f'<a href="https://example.org/p" style="position:absolute;right:0;top:2pt">{words}</a>',
        ])
        relative = ' style="position:relative"' if self.r.random() < 0.5 else ""
        roll = self.r.random()
        if roll < 0.5:
            rows = f"<tr><td{relative}>{box}</td><td>{self.words(1, 4)}</td></tr>"
            if self.r.random() < 0.4:
                rows += f"<tr><td>{self.paragraph()}{box}</td><td>{self.words(1, 3)}</td></tr>"
            return f"<table><tr><th>{self.words(1, 2)}</th><th>{self.words(1, 2)}</th></tr>{rows}</table>"
        if roll < 0.75:
            return f"<div{relative}>{box}</div>{self.paragraph() if self.r.random() < 0.5 else ''}"
        if roll < 0.9:
            return (f'<div style="display:flex;gap:4pt"><div{relative}>{box}</div>'
                    f"<div>{self.inline_text()}</div></div>")
        return f'<p>{self.words(1, 4)} <span style="display:inline-block;position:relative">{box}</span></p>'

    def skip_link(self):
        """The link a page opens with to jump past its navigation: fixed, off the page, transparent or clipped."""
        placing = self.r.choice(['class="skipf"', 'class="skip"', 'class="sr"',
                                 'style="opacity:0;position:absolute;top:0"', 'style="position:absolute;top:-40pt"'])
        return f'<a {placing} href="#main">Skip to content</a>'

    def hidden_piece(self):
        self.ids += 1
        return self.r.choice([
            f'<span style="visibility:hidden">{self.words(1, 2)}</span>',
            '<span style="opacity:0">\u00b6</span>',
            f'<a class="hl" href="#h{self.ids}">\u00b6</a>',
            f'<a style="opacity:0" href="#h{self.ids}">#</a>',
            '<span class="hs">old</span>',
            '<span class="hb"></span>',
        ])

    def hidden_pieces(self):
        """Hidden pieces inside a line and ending it: in paragraphs, headings, list items and cells, and a
        paragraph of many lines each ending in one."""
        roll = self.r.random()
        if roll < 0.25:
            return f"<p>{self.words(1, 6)} {self.hidden_piece()} {self.words(1, 6)}</p>"
        if roll < 0.45:
            return f"<p>{self.inline_text()}{self.hidden_piece()}</p>"
        if roll < 0.6:
            level = self.r.randint(1, min(3, self.level + 1))
            self.level = level
            return f"<h{level}>{self.words(1, 4)}{self.hidden_piece()}</h{level}>"
        if roll < 0.7:
            lines = "<br>".join(f"{self.words(2, 8)}{self.hidden_piece()}" for _ in range(self.r.randint(2, 12)))
            return f"<p>{lines}</p>"
        if roll < 0.85:
            items = "".join(f"<li>{self.words(1, 4)}{self.hidden_piece()}</li>" for _ in range(self.r.randint(1, 4)))
            return f"<ul>{items}</ul>"
        return (f"<table><tr><th>{self.words(1, 2)}</th><th>{self.words(1, 2)}</th></tr>"
                f"<tr><td>{self.words(1, 3)}{self.hidden_piece()}</td><td>{self.hidden_piece()}</td></tr></table>")

    def flex_image(self):
        """A percentage-sized image in a flex item, beside text."""
        size = self.r.choice(["width:100%", "max-width:100%;height:auto", "width:50%", "max-width:40%"])
        image = f'<img src="{self.image_uri}" alt="{self.words(1, 3)}" style="{size}">'
        direction = self.r.choice(["", "flex-direction:column;", "flex-wrap:wrap;"])
        items = [f"<div>{image}</div>", f"<div>{self.paragraph()}</div>"]
        if self.r.random() < 0.5:
            items.reverse()
        return f'<div style="display:flex;gap:6pt;{direction}">{"".join(items)}</div>'

    def grid_areas(self):
        """Items placed by named areas, one item naming none and one naming an area the template lacks."""
        cls, areas = self.r.choice([("gta", ["head", "side", "main", "foot"]), ("gts", ["head", "main", "foot"]),
                                    ("gtg", ["head", "side", "main"])])
        items = [f'<div style="grid-area:{area}">{self.words(1, 4)}</div>' for area in areas]
        self.r.shuffle(items)
        if self.r.random() < 0.5:
            items.insert(self.r.randint(0, len(items)), f"<div>{self.words(1, 3)}</div>")
        if self.r.random() < 0.2:
            items.append(f'<div style="grid-area:nowhere">{self.words(1, 3)}</div>')
        return f'<div class="{cls}">{"".join(items)}</div>'

    def long_single_item(self):
        """A flex row, grid or table row of one item longer than a page."""
        inner = "".join(self.paragraph() for _ in range(self.r.randint(30, 60)))
        return self.r.choice([
            f'<div style="display:flex"><div class="box">{inner}</div></div>',
            f'<div style="display:grid;grid-template-columns:1fr"><div>{inner}</div></div>',
            f'<div style="display:flex;flex-direction:column"><div>{inner}</div></div>',
            f"<table><tr><th>notes</th></tr><tr><td>{inner}</td></tr></table>",  # a data table has its header
        ])

    def cff_text(self):
        """Text set in the CFF fonts: Latin Modern (name-keyed), and the CJK subset (CID-keyed) with Latin."""
        options = []
        if self.latin_modern:
            options += [f'<p style="{LM_STACK}">{self.inline_text()}</p>',
                        f'<h2 style="{LM_STACK}">{self.words(1, 4)}</h2>' if self.level >= 1 else "",
                        f'<table style="{LM_STACK}"><tr><th>{self.words(1, 2)}</th></tr>'
                        f"<tr><td>{self.words(1, 5)}</td></tr></table>"]
        if self.cjk:
            options += [f'<p lang="ja" style="{CJK_STACK}">mk1 {self.mixed_words()} mk2</p>',
                        f'<p lang="ja" style="{CJK_STACK};text-align:justify">'
                        f"{''.join(self.r.choice(CJK_WORDS) for _ in range(40))}</p>"]
        options = [o for o in options if o]
        return self.r.choice(options) if options else self.paragraph()

    # Text whose shaping sets glyphs out of their characters' order (Devanagari vowel signs and rephs), unspaced
    # and letter- or word-spaced, and spaced joining and decomposed text: read back in the order it was written.
    def shaped_scripts(self):
        spacing = self.r.choice(["", "letter-spacing:3px", "letter-spacing:0.2em", "word-spacing:8pt",
                                 "letter-spacing:2pt;word-spacing:4pt"])
        if LOHIT_DIR.is_dir() and self.r.random() < 0.6:
            words = " ".join(self.r.choice(HINDI_WORDS) for _ in range(self.r.randint(1, 8)))
            tag = self.r.choice(["p", "p", "h2" if self.level >= 1 else "p", "td"])  # headings nest as authored
            block = f'<{tag} lang="hi" style="font-family:\'Lohit Devanagari\';{spacing}">{words}</{tag}>'
            # A data table has its header.
            return (f'<table style="font-family:\'Lohit Devanagari\'"><tr><th lang="hi">शब्द</th></tr>'
                    f'<tr>{block}</tr></table>') if tag == "td" else block
        if self.r.random() < 0.5:
            words = " ".join(self.r.choice(ARABIC_WORDS) for _ in range(self.r.randint(1, 6)))
            return f'<p lang="ar" dir="rtl" style="{spacing}">{words}</p>'
        words = " ".join(self.r.choice(VIETNAMESE_WORDS) for _ in range(self.r.randint(1, 8)))
        return f'<p lang="vi" style="{spacing}">{words}</p>'

    # A line that names Latin things (a word, a link, bold or code text, after digits, a comma or in brackets)
    # beside words of another script, then those words alone on the next line: each word must be drawn as wide
    # as alone, and read back as written.
    def mixed_scripts(self):
        choices = [k for k, (_, folder, _) in SCRIPT_FONTS.items() if folder.is_dir()] + ["ar", "he"]
        lang = self.r.choice(choices)
        if lang in SCRIPT_FONTS:
            family, _, pool = SCRIPT_FONTS[lang]
            alone = family != "Lohit Devanagari" and family != "Garuda" and self.r.random() < 0.3
            stack = f"font-family:'{family}'" + ("" if alone else ",'DejaVu Sans'")
        else:
            pool = ARABIC_UNLIGATED_WORDS if lang == "ar" else HEBREW_WORDS
            stack = "font-family:'DejaVu Sans'"
        spaced = lang in SCRIPT_FONTS and self.r.random() < 0.25
        size = MIXED_SCRIPT_SIZES[1] + ";letter-spacing:1pt" if spaced else MIXED_SCRIPT_SIZES[0]
        align = self.r.choice(["", "", ";text-align:justify", ";text-align:right", ";text-align:center"])
        words = [self.r.choice(pool) for _ in range(self.r.randint(1, 4))]
        latin = self.r.choice(WORDS)
        lead = self.r.choice([latin, f'<a href="https://example.org/{self.r.randint(1, 99)}">{latin}</a>',
                              f"<b>{latin}</b>", f"<code>{latin}.txt</code>", f"{self.r.randint(1, 99)} {latin}",
                              f"{latin},", f"({latin})", f"{self.words(1, 3)} {latin}:"])
        if len(words) > 1 and self.r.random() < 0.3:
            words[-1] = f"({words[-1]})"
        line = f"{lead} {' '.join(words)}"
        if self.r.random() < 0.4:
            line += f" {self.r.choice(['and', 'PDF', 'v2.1', '- ' + self.r.choice(WORDS)])}"
        if lang not in ("ar", "he") and self.r.random() < 0.2:
            line += f" {self.r.choice(ARABIC_UNLIGATED_WORDS)}"  # a right-to-left run beside them
        direction = ' dir="rtl"' if lang in ("ar", "he") and self.r.random() < 0.5 else ""
        generated = " gb" if self.r.random() < 0.2 else ""  # Latin generated before the line
        text = f"{line}<br>{' '.join(w.strip('()') for w in words)}"
        style = f"{stack};font-size:{size}{align}"
        tag = self.r.choice(["p", "p", "li", "td", "blockquote"])
        block = f'<{tag} lang="{lang}"{direction} class="msl{generated}" style="{style}">{text}</{tag}>'
        if tag == "li":
            return f"<ul>{block}</ul>"
        if tag == "td":
            return f"<table><tr><th>{self.words(1, 2)}</th></tr><tr>{block}</tr></table>"
        return block
    # Words with vowel signs shaping splits beside words with the plain signs that are their parts, in a block of
    # one script (class "rb": read back whole, see unread_words), unspaced or spaced, in a paragraph, a heading, a
    # cell or a list item.
    def split_vowels(self):
        scripts = [script for script in SPLIT_VOWEL_SCRIPTS if script[0].is_dir()]
        if not scripts:
            return self.paragraph()
        _, lang, family, words = self.r.choice(scripts)
        text = " ".join(self.r.choice(words) for _ in range(self.r.randint(1, 10)))
        spacing = self.r.choice(["", "", "letter-spacing:2pt", "letter-spacing:0.15em", "word-spacing:6pt"])
        style = f"font-family:'{family}','DejaVu Sans';{spacing}"
        tag = self.r.choice(["p", "p", "h2" if self.level >= 1 else "p", "td", "li"])
        block = f'<{tag} class="rb" lang="{lang}" style="{style}">{text}</{tag}>'
        if tag == "td":
            return f'<table><tr><th>{self.words(1, 2)}</th></tr><tr>{block}</tr></table>'
        return f"<ul>{block}</ul>" if tag == "li" else block

    # Hebrew and Arabic paragraphs (class "rb"), set right to left or in a left-to-right paragraph, spaced or not.
    def right_to_left_text(self):
        lang, words = self.r.choice(RTL_SCRIPTS)
        text = " ".join(self.r.choice(words) for _ in range(self.r.randint(1, 9)))
        if self.r.random() < 0.3:
            text += f" {self.r.randint(1, 2026)} {self.r.choice(words)}"
        style = self.r.choice(["direction:rtl", "direction:rtl", ""]) + ";" + self.r.choice(
            ["", "", "letter-spacing:2pt", "word-spacing:5pt", "text-align:justify"])
        return f'<p class="rb" lang="{lang}" style="{style}">{text}</p>'

    # Those beside each other and the other shaped scripts in one box, or in the cells of one row.
    def scripts_together(self):
        roads = [self.split_vowels, self.right_to_left_text, self.shaped_scripts, self.paragraph]
        parts = [self.r.choice(roads)() for _ in range(self.r.randint(2, 4))]
        if self.r.random() < 0.3 and not any("<table" in p or "<ul" in p for p in parts):
            heads = "".join(f"<th>{self.words(1, 1)}</th>" for _ in parts)
            cells = "".join(f"<td>{p}</td>" for p in parts)
            return f"<table><tr>{heads}</tr><tr>{cells}</tr></table>"
        return f'<div class="box">{"".join(parts)}</div>'

    # SVG shapes standing in links (as graph drawings wrap their nodes), inline, as an img and as an iframe's
    # source; iframes showing pictures of several sizes at their own size, a page, and sources that cannot be read.
    def linked_drawing(self):
        w, h = self.r.choice([(60, 30), (100, 50), (240, 120), (400, 220)])
        node = (f'<a xlink:href="#n{self.r.randint(1, 9)}"><rect x="4" y="4" width="{w // 2}" height="{h - 8}" '
                f'fill="#c33"/></a>')
        if self.r.random() < 0.5:
            node = f'<g class="node">{node}</g>'
        return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="{w}" '
                f'height="{h}">{node}<path d="M{w // 2 + 4},{h // 2} L{w - 2},{h // 2}" stroke="#33c"/></svg>')

    def svg_links_and_frames(self):
        drawing = self.linked_drawing()
        uri = "data:image/svg+xml;base64," + base64.b64encode(drawing.encode()).decode("ascii")
        label = self.words(1, 3)
        frame_size = self.r.choice(["", ' width="120" height="60"', ' style="width:80%"', ' width="40" height="20"'])
        return self.r.choice([
            drawing.replace("<svg ", f'<svg role="img" aria-label="{label}" ', 1),
            f'<img src="{uri}" alt="{label}">',
            f'<iframe style="border:0"{frame_size} title="{label}" src="{uri}"></iframe>',
            f'<iframe{frame_size} title="{label}" src="{self.image_uri}"></iframe>',
            f'<iframe title="{label}" src="data:text/html,%3Cp%3Epage%3C/p%3E"></iframe>',
            f'<iframe title="{label}" src="nowhere/missing-{self.r.randint(1, 3)}.svg"></iframe>'
            f'<img src="nowhere/missing.png" alt="{label}">',
            # A frame taller than the page, cut at its bottom edge rather than split.
            f'<iframe style="border:0;height:{self.r.choice([1200, 5000])}px" title="{label}" src="{uri}"></iframe>',
            # Pages of other hosts and links a frame leaves empty without a word.
            f'<iframe title="{label}" src="{self.r.choice(["//www.example.org/embed/1", "mailto:a@example.org"])}">'
            '</iframe>',
        ])

    # SVG layers hidden by display or visibility (attribute, style attribute, a style sheet's rule), shown again
    # below a hidden group, under opacity and inside links nested, drawn inline, as an img and an object of a data
    # URI, as an embed, and as a frame's source; schemes written in capitals; a box holding several of these beside
    # text, and an object whose data shows no picture drawing its fallback content.
    def hidden_layers_drawing(self):
        w, h = self.r.choice([(80, 40), (160, 60), (300, 120)])
        hide = self.r.choice(['display="none"', 'style="display:none"', 'visibility="hidden"', 'class="off"',
                              'style="visibility:collapse"'])
        parts = []
        for i in range(self.r.randint(2, 4)):
            shape = (f'<rect x="{4 + i * 6}" y="{4 + i * 4}" width="{w // 3}" height="{h // 2}" '
                     f'fill="{self.r.choice(["#c33", "#3a3", "#33c"])}"/>')
            roll = self.r.random()
            if roll < 0.3:
                shape = f'<a href="#l{i}"><g {hide}>{shape}</g></a>'
            elif roll < 0.5:
                shape = f'<g {hide}><a xlink:href="#l{i}" visibility="visible">{shape}</a></g>'
            elif roll < 0.7:
                shape = f'<g opacity="{self.r.choice([".4", ".8"])}"><a href="#m{i}" {hide}>{shape}</a></g>'
            parts.append(shape)
        if self.r.random() < 0.3:
            parts.append(f'<g display="none"><text x="4" y="{h - 4}">{self.words(1, 2)}</text></g>')
        style = "<style>.off{display:none}</style>" if "off" in hide else ""
        return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="{w}" '
                f'height="{h}">{style}{"".join(parts)}</svg>')

    def hidden_svg_layers(self):
        def one():
            drawing = self.hidden_layers_drawing()
            encoded = base64.b64encode(drawing.encode()).decode("ascii")
            scheme = self.r.choice(["data:", "DATA:", "Data:"])
            uri = f"{scheme}image/svg+xml;base64,{encoded}"
            label = self.words(1, 3)
            return self.r.choice([
                drawing.replace("<svg ", f'<svg role="img" aria-label="{label}" ', 1),
                f'<img src="{uri}" alt="{label}">',
                f'<object type="image/svg+xml" data="{uri}" aria-label="{label}"><p>{self.words(2, 5)}</p></object>',
                f'<embed type="image/svg+xml" src="{uri}" title="{label}">',
                f'<iframe style="border:0" title="{label}" src="{uri}"></iframe>',
                f'<object data="data:text/html,%3Cp%3Epage%3C/p%3E"><p>{self.words(2, 5)}</p></object>',
            ])
        pieces = [one() for _ in range(self.r.randint(1, 3))]
        if self.r.random() < 0.5:
            pieces.insert(self.r.randint(0, len(pieces)), self.paragraph())
        box = self.r.choice(["", ' style="opacity:.8"', ' style="border:1px solid #999;padding:4px"'])
        return f"<div{box}>{''.join(pieces)}</div>"

    # Words broken beside hyphens and dashes (a hyphen before digits, a dash opening a word) in narrow boxes and
    # cells, and grid items spanning columns and rows by numbers, negative numbers, spans and area names.
    def dashed_words(self):
        """Hyphenated numbers, versions and dates, and options opened by a hyphen or a dash, in a narrow box."""
        pieces = ["10-20", "2024-01-15", "dfsg-0+deb12u4", "page-2", "-5", "x=-5", "a-5", "\u2013benchmark_filter=x",
                  "\u2010opt", "-flag", "x\u2013y", "a \u2014b", "state-of-the-art", "1\u20135"]
        text = " ".join(self.r.choice(pieces) if self.r.random() < 0.5 else self.words(1, 1) for _ in range(8))
        width = self.r.choice(["1px", "60px", "120px", "30%"])
        return self.r.choice([
            f'<div style="width:{width}">{escape(text)}</div>',
            f'<table style="width:{width}"><tr><th>{self.words(1, 1)}</th><th>{self.words(1, 1)}</th></tr>'
            f'<tr><td>{escape(text)}</td><td>{self.words(1, 3)}</td></tr></table>',  # a data table has its header
            f'<div style="width:{width};white-space:pre-wrap">{escape(text)}</div>',
        ])

    def grid_spans(self):
        """A grid whose items span columns or rows, beside items placed automatically."""
        columns = self.r.choice([2, 3, 4, 12])
        places = ["grid-column:1 / -1", "grid-column:span 2", f"grid-column:span {columns} / span {columns}",
                  "grid-column:-3 / -1", "grid-column:2 / 4", "grid-column-end:3", "grid-row:span 2",
                  "grid-area:1 / 1 / 3 / 3", "grid-column:3", "grid-column:span 99", ""]
        items = "".join(f'<div style="{self.r.choice(places)}">{self.words(1, 3)}</div>'
                        for _ in range(self.r.randint(2, 8)))
        inner = ""
        if self.r.random() < 0.3:
            inner = (f'<div style="grid-column:span {columns} / span {columns}"><div style="overflow-x:auto">'
                     f"<table><tr><th>{self.words(1, 1)}</th><th>{self.words(1, 1)}</th></tr>"
                     f"<tr><td>{self.words(1, 2)}</td><td>{self.words(1, 2)}</td></tr></table></div></div>")
        return (f'<div style="display:grid;grid-template-columns:repeat({columns},minmax(0,1fr));gap:4pt">'
                f"{items}{inner}</div>")

    # One grid mixing its roads in one box: items whose lines collide, overlap or run past the template, named lines
    # and areas together, negative lines, spans, explicit and automatic placement, and items with backgrounds and
    # borders stretched to rows made taller by their neighbours (some long enough to run over a page).
    def grid_roads(self):
        """A grid whose items take every road of placement at once, beside items placed automatically."""
        templates = [
            ("grid-template-columns:[full-start] 1fr [content-start] 3fr [content-end] 1fr [full-end]",
             ["grid-column:content", "grid-column:full", "grid-column:content-start / content-end",
              "grid-column:full-start / content-end", "grid-column:content-end"]),
            ("grid-template-columns:repeat(4,[col] 1fr) [end]",
             ["grid-column:2 col", "grid-column:col 3 / end", "grid-column:-1 col", "grid-column:col / span 2",
              "grid-column:5 col", "grid-column:col -2 / col -1"]),
            ("grid-template:[top] 'a a b' [mid] 'c d d' [bottom] / [left] 1fr [middle] 1fr 1fr [right]",
             ["grid-area:a", "grid-area:d", "grid-column:left / middle", "grid-column:middle / right;grid-row:mid",
              "grid-row:top / bottom", "grid-column:b-start / b-end", "grid-area:c;grid-column:b"]),
            ("grid-template-columns:2fr 1fr", []),
            ("grid-template-areas:'h h' 'm s';grid-template-columns:repeat(2,[x] 1fr)",
             ["grid-area:h", "grid-area:s", "grid-column:h", "grid-column:2 x;grid-row:h-end"]),
        ] + self.sized_grid_templates()
        template, named = self.r.choice(templates)
        numbered = ["grid-column:-1;grid-row:-3 / -1", "grid-column:3 / 1;grid-row:1", "grid-column:1 / 3;grid-row:1",
                    "grid-column:2;grid-row:1", "grid-area:1 / 1", "grid-column:7", "grid-column:2 / 9",
                    "grid-row:2", "grid-column:span 2", "grid-row:span 2", "grid-column:-2 / -1;grid-row:1",
                    "grid-area:nowhere", "grid-row:-1", "", ""]
        looks = ["", "", "background:#eef", "border:1pt solid #336;padding:2pt", "background:#fee;align-self:start",
                 "background:#efe;align-self:center", "background:#ffd;align-self:end", "height:20pt;background:#ddd"]
        items = []
        for _ in range(self.r.randint(2, 8)):
            place = self.r.choice(named + numbered) if named and self.r.random() < 0.5 else self.r.choice(numbered)
            text = self.words(1, 3) if self.r.random() < 0.7 else self.words(10, 40)
            if self.r.random() < 0.05:
                text = "".join(self.paragraph() for _ in range(self.r.randint(20, 40)))
            items.append(f'<div style="{place};{self.r.choice(looks)}">{text}</div>')
        align = self.r.choice(["", "", "align-items:start;", "align-items:center;", "align-items:stretch;"])
        gap = self.r.choice(["", "gap:4pt;"])
        return f'<div style="display:grid;{template};{align}{gap}">{"".join(items)}</div>'

    # Track lists of every kind of size, with named lines: lengths, percentages, fr shares, auto, content keywords,
    # minmax(), fit-content(), repeat() with a count and auto-fill, row sizes, in the longhands and the shorthands.
    def sized_grid_templates(self):
        return [
            ("grid-template-columns:[full-start] minmax(1rem,1fr) [content-start] minmax(0,30em) [content-end] "
             "minmax(1rem,1fr) [full-end]",
             ["grid-column:content", "grid-column:full", "grid-column:full-start / content-end"]),
            ("grid-template-columns:200px [main] 1fr", ["grid-column:main", "grid-column:1 / -1"]),
            ("grid-template-columns:auto [value] 1fr;column-gap:6pt", ["grid-column:value", "grid-column:span 2"]),
            ("grid-template-columns:25% [mid] minmax(0,max-content) min-content [last] 1fr",
             ["grid-column:mid / last", "grid-column:last", "grid-column:span 3"]),
            ("grid-template-columns:repeat(3,[col] minmax(0,1fr)) [end];grid-template-rows:40px auto minmax(30px,auto)",
             ["grid-column:2 col / end", "grid-column:col 3", "grid-row:span 2"]),
            ("grid-template-columns:repeat(auto-fill,minmax(120px,1fr))", []),
            ("grid-template:'h h' 40px 's m' auto / [a] fit-content(150px) [b] 2fr",
             ["grid-area:h", "grid-area:m", "grid-column:a", "grid-column:b"]),
            ("grid:auto-flow / 1fr 100px 2fr", []),
            ("grid-template-columns:150px 150px 150px", ["grid-column:2 / 4", "grid-column:3"]),
            ("grid-template-columns:auto auto;width:300pt;padding:4pt;box-sizing:border-box", ["grid-column:span 2"]),
        ]

    # A grid of sized tracks inside the boxes that take their width from it: a flex item, a table cell, an inline
    # grid in a line, another grid's item.
    def sized_grid_in_boxes(self):
        """A grid whose tracks the template sizes, inside a box sized by its content."""
        grid = self.grid_roads()
        return self.r.choice([
            f'<div style="display:flex;gap:4pt">{grid}<div>{self.words(1, 5)}</div></div>',
            f"<table><tr><th>{self.words(1, 1)}</th><th>{self.words(1, 1)}</th></tr>"  # a data table has its header
            f"<tr><td>{grid}</td><td>{self.words(1, 4)}</td></tr></table>",
            f"<p>{self.words(1, 4)} <span style=\"display:inline-grid;grid-template-columns:auto 40px\">"
            f"<span>{self.words(1, 2)}</span><span>{self.words(1, 1)}</span></span> {self.words(1, 4)}</p>",
            f'<div style="display:grid;grid-template-columns:minmax(0,1fr) 2fr;gap:6pt"><div>{grid}</div>'
            f"<div>{self.words(3, 12)}</div></div>",
        ])

    # Tables sized by what their cells hold and by given sizes: positioned, sticky and transformed cells and cells
    # holding a block, cells with widths (of lengths, some adding up past the line), tables and rows of given and
    # percentage height running over pages, and CSS tables with absolute and fixed children.
    def sized_table(self):
        def cell_style():
            return self.r.choice(["", "position:relative", "position:sticky", "transform:translateX(0)",
                                  f"width:{self.r.choice([40, 120, 300])}px", "width:50pt", "width:30%"])

        def cell():
            content = self.r.choice([self.words(1, 3), f"<span>{self.words(1, 2)}</span>",
                                     f"<b>{self.words(1, 2)}</b>", f"<p>{self.words(1, 4)}</p>"])
            return f'<td style="{cell_style()}">{content}</td>'

        kind = self.r.random()
        if kind < 0.45:
            width = self.r.choice(["", "width:100%", "width:300pt"])
            rows = "".join(f"<tr>{''.join(cell() for _ in range(self.r.randint(2, 7)))}</tr>"
                           for _ in range(self.r.randint(1, 4)))
            return f'<table style="{width}"><tr><th>{self.words(1, 2)}</th></tr>{rows}</table>'
        if kind < 0.75:
            # Rows sharing the table's given height: percentages (past the whole too), lengths, cells of given
            # height, heights near a page's and past it, edges inside and outside the height, headers.
            height = self.r.choice(["height:400px", "height:1200px", "height:30em", "height:700pt", "height:760pt",
                                    "height:100pt", "min-height:300px;height:200px", "min-height:500px",
                                    "height:1020px;box-sizing:content-box;padding:30px"])
            edges = self.r.choice(["", "border:3px solid #333;padding:6px", "box-sizing:border-box;border:10px solid",
                                   "border-spacing:12px", "border-collapse:collapse;border:2px solid"])
            valign = self.r.choice(["", "vertical-align:top", "vertical-align:middle", "vertical-align:bottom"])
            tall = self.r.choice(["", "height:90px", "height:1100px", "height:40%"]) if self.r.random() < 0.3 else ""
            rows = "".join(f'<tr style="height:{self.r.choice(["50%", "30%", "40px", "auto", "auto"])};'
                           f'{"break-before:page" if i == 2 and self.r.random() < 0.2 else ""}">'
                           f'<td style="{valign}">{self.words(1, 6)}</td>'
                           f'<td style="{tall if i == 0 else ""}">{self.words(1, 3)}</td></tr>'
                           for i in range(self.r.randint(1, 5)))
            head = f"<tr><th>{self.words(1, 2)}</th><th>{self.words(1, 2)}</th></tr>"
            if self.r.random() < 0.4:
                head = f'<thead><tr style="height:{self.r.choice(["50%", "auto"])}">{head[4:-5]}</tr></thead>'
                rows = f"<tbody>{rows}</tbody>"
                if self.r.random() < 0.5:
                    rows += f"<tfoot><tr><td>{self.words(1, 2)}</td><td>{self.words(1, 2)}</td></tr></tfoot>"
            if self.r.random() < 0.15:
                # A row given back to no height (its spacing stays), or a table of footer rows alone.
                rows = self.r.choice(['<tr style="height:50%"><td style="font-size:0;line-height:0"></td><td></td>'
                                      f"</tr>{rows}",
                                      f"<tfoot><tr><td>{self.words(1, 2)}</td><td>{self.words(1, 2)}</td></tr>"
                                      "</tfoot>"])
            table = f'<table style="{height};{edges}">{head}{rows}</table>'
            # In a padded box, a table that fits a page alone does not with the box's edges: its rows are cut.
            return f'<div style="padding:30pt 0">{table}</div>' if self.r.random() < 0.2 else table
        position = self.r.choice(["absolute", "fixed"])
        cells = "".join(f'<div style="display:table-cell">{self.words(1, 3)}</div>'
                        for _ in range(self.r.randint(1, 3)))
        axis = f'<div style="position:{position};top:0;left:0">{self.words(1, 2)}</div>'
        parts = [axis, cells] if self.r.random() < 0.5 else [cells, axis]
        if self.r.random() < 0.4:
            parts = [f'<div style="display:table-row">{"".join(parts)}</div>']
        head = (f'<div style="display:table-header-group"><div style="display:table-row">'
                f'<div style="display:table-cell">{self.words(1, 2)}</div></div></div>')
        return f'<div style="display:table;width:450px;position:relative">{head}{"".join(parts)}</div>'

    # Tables of percentage height where their containing block's height is known, their rows sharing it: an
    # e-mail's outer table filling html and body of 100% (where the document has them), first or below a line of
    # text or a hidden preheader, a nested table of 100% in its padded cell (one row or several); tables of
    # percentage height in boxes of given height, in cells of given height and in positioned boxes (between offsets,
    # of a percentage, fixed); max-height and min-height on tables (lengths and percentages, below the rows' height,
    # with a caption), with headers, footers, rows at percentages, borders, spacing and collapsed borders.
    TABLE_HEIGHTS = ["height:100%", "height:100%", "min-height:100%", "height:50%", "height:100%;max-height:60%",
                     "height:300px;max-height:100px", "max-height:5px", "height:300px;max-height:10%",
                     "height:300px;max-height:100px;min-height:200px", "height:80%;min-height:700px"]

    def height_table(self, nest=True):
        height = self.r.choice(self.TABLE_HEIGHTS)
        edges = self.r.choice(["", "", "border:4px solid #333;padding:6px", "border-collapse:collapse;border:2px solid",
                               "border-spacing:8px", "box-sizing:content-box;border:6px solid;padding:10px"])
        caption = f"<caption>{self.words(1, 3)}</caption>" if self.r.random() < 0.15 else ""
        rows = self.r.randint(1, 4)
        # A table without a header row (one row alone holding a nested table, say) is made of header cells: a reader
        # needs one to tell a data table's columns apart.
        headed = self.r.random() < 0.6
        cell = "td" if headed else "th"
        body = ""
        for i in range(rows):
            row = self.r.choice(["", "", "height:50%", "height:40px"]) if rows > 1 else ""
            pad = self.r.choice(["", "padding:20px", "padding:6px 12px", "height:160px"])
            if nest and i == rows // 2 and self.r.random() < 0.35:
                content = self.height_table(nest=False)
            else:
                content = "".join(self.paragraph() for _ in range(self.r.randint(1, 3)))
            body += f'<tr style="{row}"><{cell} style="{pad};vertical-align:top">{content}</{cell}></tr>'
        if headed and self.r.random() < 0.4:
            body = (f"<thead><tr><th>{self.words(1, 2)}</th></tr></thead><tbody>{body}</tbody>"
                    f"<tfoot><tr><td>{self.words(1, 3)}</td></tr></tfoot>")
        elif headed:
            body = f"<tr><th>{self.words(1, 2)}</th></tr>{body}"
        return f'<table style="{height};width:100%;{edges}">{caption}{body}</table>'

    def height_tables(self):
        table = self.height_table()
        roll = self.r.random()
        if roll < 0.35:
            return table  # in the flow: of the page area's height where html and body have 100%
        if roll < 0.5:
            above = self.r.choice([f"<p>{self.words(1, 4)}</p>",
                                   f'<span style="font-size:1px;color:#fff">{self.words(3, 8)}</span>',
                                   f'<div style="display:none;max-height:0;overflow:hidden">{self.words(3, 8)}</div>'])
            return above + table
        if roll < 0.7:
            return f'<div style="height:{self.r.choice([200, 500, 900])}px">{table}</div><p>{self.words(1, 3)}</p>'
        if roll < 0.8:
            return f'<div style="height:100%">{table}</div>'  # a block in the flow: of the room left on the page
        place = self.r.choice(["position:absolute;top:0;left:0;width:300px;bottom:100px",
                               "position:absolute;top:20px;left:0;width:300px;height:50%",
                               "position:fixed;top:0;left:0;width:200px;height:30%"])
        return (f'<div style="position:relative;height:{self.r.choice([300, 600])}px"><div style="{place}">'
                f"{table}</div></div>")

    # Boxes moved out of the page area, nested, each by an offset or a transform (one also carried down past the
    # page's bottom edge), the innermost moved back in; fixed boxes standing in the page margins.
    OFF_AREA_MOVES = ["position:relative;left:-60pt", "transform:translateX(-60pt)",
                      "position:absolute;left:-60pt;top:0", "position:relative;left:-60pt;top:900pt"]

    def off_area_nest(self):
        depth = self.r.randint(1, 8)
        opened = "".join(f'<div style="{self.r.choice(self.OFF_AREA_MOVES)};width:40pt">' for _ in range(depth))
        back = self.r.choice([f"position:relative;left:{60 * depth}pt", f"transform:translateX({60 * depth}pt)",
                              f"position:absolute;left:{60 * depth}pt;top:0"])
        return f'<div>{opened}<div style="{back};width:200pt">{self.words(1, 4)}</div>{"</div>" * depth}</div>'

    def margin_fixed(self):
        side = self.r.choice(["bottom:-30px", "top:-30px", "bottom:-2000px"])
        return (f'<footer style="position:fixed;{side};left:0;right:0;height:24px;background:#e4e8f3">'
                f"{self.words(1, 3)}</footer>")

    # Clips: every overflow mode (both axes, each alone, clip beside visible), clip paths, clip rectangles and boxes
    # of zero size, with positioned boxes inside them whose containing block lies outside or inside, words whose
    # shadow alone falls in the clip, and overflow on CSS tables and their rows.
    OVERFLOWS = ["overflow:hidden", "overflow:auto", "overflow:scroll", "overflow:clip", "overflow-x:hidden",
                 "overflow-y:hidden", "overflow-x:clip", "overflow-y:clip", "overflow:clip visible",
                 "overflow:visible clip", "overflow-x:clip;overflow-y:hidden"]
    CLIP_SIZES = ["", "height:0", "max-height:0", "height:14pt", "height:30pt;width:60pt", "width:0;height:0"]

    def clipped_box(self):
        """A box that clips (one of the overflow modes, a clip path, or both), of some size, holding text and a
        positioned box placed from the page area, from a positioned box inside, or fixed."""
        clip = self.r.choice(self.OVERFLOWS + ["clip-path:inset(0)", "clip-path:inset(0 0 50% 0)"])
        if self.r.random() < 0.2:
            clip += ";" + self.r.choice(self.OVERFLOWS)
        size = self.r.choice(self.CLIP_SIZES)
        placed = self.r.choice(["", "top:0", f"top:{self.r.randint(20, 300)}pt;left:{self.r.randint(0, 200)}pt",
                                "bottom:0;right:0"])
        scheme = self.r.choice(["absolute", "absolute", "fixed"])
        positioned = f'<div style="position:{scheme};{placed}">{self.words(1, 3)}</div>'
        roll = self.r.random()
        if roll < 0.25:
            positioned = f'<div style="position:relative">{positioned}</div>'  # its containing block inside
        elif roll < 0.4:
            positioned = f"<div><p>{self.words(1, 4)}</p>{positioned}</div>"  # deeper in the clipped flow
        lines = "<br>".join(self.words(1, 5) for _ in range(self.r.randint(1, 4)))
        own = ";position:relative" if self.r.random() < 0.2 else ""
        inner = f"<p>{lines}</p>{positioned}" if self.r.random() < 0.7 else positioned  # a clearfix wrapper
        return f'<div style="{clip};{size}{own}">{inner}</div>'

    def clip_roads(self):
        roll = self.r.random()
        if roll < 0.55:
            return self.clipped_box()
        if roll < 0.7:
            # A clipped rectangle of a positioned box, screen-reader style or of one line.
            rect = self.r.choice(["rect(0,0,0,0)", "rect(0,200px,14pt,0)", "rect(auto,auto,auto,auto)"])
            return (f'<div style="position:relative;height:20pt"><div style="position:absolute;clip:{rect}">'
                    f"{self.words(1, 3)}<br>{self.words(1, 3)}</div></div>")
        if roll < 0.85:
            # A word below a clipping box's height whose shadow falls inside it, or below it too.
            shadow = self.r.choice(["0 -24pt 0 red", "0 24pt 0 red", "0 -20pt 3pt #888", "1pt 1pt 0 #999"])
            return (f'<div style="overflow:hidden;height:30pt"><p style="margin:0;padding-top:40pt;'
                    f'text-shadow:{shadow}">{self.words(1, 3)}</p></div>')
        # A theme's CSS table of full height with overflow on the table and its row, over pages. Its header cell
        # stands straight in its group (the engine tags a table made of display values as a data table, which
        # must have one).
        table = self.r.choice(["display:table;width:100%;height:100%", "display:table;width:100%"])
        row = self.r.choice(["display:table-row;height:100%", "display:table-row"])
        inner = self.r.choice(["height:100%;padding-top:24pt", "height:100%", "padding-top:24pt"])
        paragraphs = "".join(self.paragraph() for _ in range(self.r.randint(3, 60)))
        head = f'<div style="display:table-header-group"><div style="display:table-cell">{self.words(1, 2)}</div></div>'
        return (f'<div style="{table};{self.r.choice(self.OVERFLOWS)}">{head}<div style="{row};'
                f'{self.r.choice(self.OVERFLOWS)}"><div style="{inner}">{paragraphs}</div></div></div>')

    # Tables whose column widths give way to the box they stand in: nested in a cell (three deep at most), in an
    # absolute, floated or inline-block box, a flex or a grid item; cells given lengths past the line, percentages
    # (past the whole too) and both in one column, under collapsed borders or spacing; an index's columns of
    # lists at 33% (two or three); cells holding the other roads' blocks.
    def giving_table(self, depth=0):
        def cell_width():
            return self.r.choice(["", "", "width:600px", "width:1000px", "width:300px", "width:50px", "width:40pt",
                                  "width:80%", "width:33%", "width:50%"])

        def content():
            roll = self.r.random()
            if roll < 0.2 and depth < 2:
                return self.giving_table(depth + 1)
            if roll < 0.35:
                items = "".join(f"<li>{self.words(1, 6)}</li>" for _ in range(self.r.randint(1, 4)))
                return f"<ul>{items}</ul>"
            if roll < 0.5 and depth < 2:
                return self.block(3)
            return self.words(1, 4)

        if self.r.random() < 0.2:
            # An index's letter: lists side by side in columns of 33%, as documentation generators write them.
            count = self.r.randint(2, 3)
            columns = "".join(
                '<td style="width:33%;vertical-align:top"><ul>'
                + "".join(f"<li>{self.words(1, 3)} ({self.words(1, 4)})</li>" for _ in range(self.r.randint(1, 5)))
                + "</ul></td>" for _ in range(count))
            # A header row, so that the tagged table says what its columns hold.
            head = "".join(f"<th>{self.words(1, 1)}</th>" for _ in range(count))
            table = f'<table style="width:100%" class="indextable"><tr>{head}</tr><tr>{columns}</tr></table>'
        else:
            edges = self.r.choice(["", "", "border-collapse:collapse", "border-spacing:6px"])
            width = self.r.choice(["", "", "width:100%", "width:300pt"])
            border = "border:2px solid #555" if "collapse" in edges and self.r.random() < 0.7 else ""
            head = "".join(f"<th>{self.words(1, 2)}</th>" for _ in range(self.r.randint(1, 3)))
            rows = "".join("<tr>" + "".join(f'<td style="{cell_width()};{border}">{content()}</td>'
                                            for _ in range(self.r.randint(2, 3))) + "</tr>"
                           for _ in range(self.r.randint(1, 3)))
            table = f'<table style="{edges};{width}"><tr>{head}</tr>{rows}</table>'
        if depth > 0:
            return table
        around = self.r.choice(["", "cell", "absolute", "float", "inline-block", "flex", "grid"])
        if around == "cell":
            return f"<table><tr><th>{self.words(1, 2)}</th></tr><tr><td>{table}</td></tr></table>"
        if around == "absolute":
            side = self.r.choice(["right:0", "left:0", "left:40px"])
            return f'<div style="position:relative"><div style="position:absolute;{side};top:0">{table}</div></div>'
        if around == "float":
            return f'<div style="float:{self.r.choice(["left", "right"])}">{table}</div>{self.paragraph()}'
        if around == "inline-block":
            return f'<div><div style="display:inline-block">{table}</div> {self.words(1, 3)}</div>'
        if around == "flex":
            return f'<div style="display:flex"><div>{self.words(1, 2)}</div><div>{table}</div></div>'
        if around == "grid":
            return (f'<div style="display:grid;grid-template-columns:1fr 2fr"><div>{table}</div>'
                    f"<div>{self.paragraph()}</div></div>")
        return table
    # Inline pieces in lines that stand beside blocks, mixed in one box: images (read or not, alt texts drawn),
    # boxed badges and words between paragraphs, parted by white space or touching; labels moved by relative
    # offsets beside boxes placed by their offsets (absolute, fixed), alone or beside text; inline elements and
    # inline-blocks whose clip-path leaves nothing of them or part of them; inline note titles whose generated
    # text stays in their line. In a box, a cell, a list item or a flex item, now and then inside links.
    CLIPS = ["inset(50%)", "inset(100%)", "circle(0)", "polygon(0 0, 0 0, 0 0)", "inset(0 50%)", "inset(10%)",
             "ellipse(0 4px)"]

    def inline_piece(self):
        roll = self.r.random()
        if roll < 0.35:
            picture = self.r.choice([f'<img src="{self.image_uri}" alt="{self.words(1, 2)}" width="16" height="16">',
                                     f'<img src="missing-{self.r.randint(1, 9)}.png" alt="{self.words(1, 2)}">',
                                     f'<span class="bd">{self.words(1, 2)}</span>'])
            if self.r.random() < 0.3:
                picture = f'<a href="https://example.org/i">{picture}</a>'
            return picture
        if roll < 0.55:
            return self.words(1, 3)
        if roll < 0.75:
            clip = self.r.choice(self.CLIPS)
            display = self.r.choice(["", "display:inline-block;", ""])
            return f'<span style="{display}clip-path:{clip}">{self.words(1, 2)}</span>'
        if roll < 0.9:
            return f'<span class="mv">{self.words(1, 2)}</span>'
        scheme = self.r.choice(["absolute", "absolute", "fixed"])
        return (f'<span style="position:{scheme};top:{self.r.randint(0, 400)}pt;left:{self.r.randint(0, 300)}pt">'
                f"{self.words(1, 2)}</span>")

    def inline_pieces_beside_blocks(self):
        parts = []
        for _ in range(self.r.randint(2, 5)):
            roll = self.r.random()
            if roll < 0.3:
                parts.append(self.paragraph())
            elif roll < 0.45:
                title = self.r.choice(["p", "span", "strong"])
                cls = self.r.choice(["it", "it ib"])
                inner = self.words(1, 2)
                if self.r.random() < 0.3:
                    inner = f'<a href="https://example.org/t">{inner}</a>'
                parts.append(f'<{title} class="{cls}">{inner}</{title}>')
            else:
                gap = self.r.choice(["\n", " ", ""])
                parts.append(gap.join(self.inline_piece() for _ in range(self.r.randint(1, 4))))
            parts.append(self.r.choice(["\n", "", " "]))
        inner = "".join(parts)
        roll = self.r.random()
        if roll < 0.4:
            return f"<div>{inner}</div>"
        if roll < 0.6:
            return (f"<table><tr><th>{self.words(1, 2)}</th><th>{self.words(1, 2)}</th></tr>"
                    f"<tr><td>{inner}</td><td>{self.words(1, 3)}</td></tr></table>")
        if roll < 0.8:
            return f"<ul><li>{inner}</li><li>{self.words(1, 3)}</li></ul>"
        return f'<div style="display:flex;gap:4pt"><div>{inner}</div><div>{self.words(1, 3)}</div></div>'

    # Relative spans nested one to four deep around words long enough to wrap, pictures, links, badges, a line
    # break now and then and the inline pieces above, with or without offsets of their own, alone in their line,
    # beside text or beside a placed box; in a paragraph, a box, a cell or a list item.
    MOVES = ["", "", ";left:6pt", ";top:-2pt", ";left:1em", ";right:4px;bottom:2px", ";left:5%", ";z-index:1"]

    def moved_spans_nested(self):
        inner = self.words(8, 40)
        for _ in range(self.r.randint(1, 4)):
            picture = self.r.choice([f'<img src="{self.image_uri}" alt="{self.words(1, 2)}" width="12" height="12">',
                                     '<span class="bd">b1</span>', "<br>", self.inline_piece(), "",
                                     f'<a href="https://example.org/m">{self.words(1, 2)}</a>'])
            before, after = self.words(1, 3), self.r.choice(["", self.words(1, 12)])
            inner = self.r.choice([f"{before} {inner} {picture}", f"{picture} {before} {inner}"]) + f" {after}"
            inner = f'<span style="position:relative{self.r.choice(self.MOVES)}">{inner}</span>'
        line = self.r.choice([inner, inner, f"{self.words(1, 3)} {inner} {self.words(1, 3)}",
                              f'{inner}<span style="position:absolute;top:{self.r.randint(0, 300)}pt">'
                              f"{self.words(1, 2)}</span>"])
        roll = self.r.random()
        if roll < 0.4:
            return f"<p>{line}</p>"
        if roll < 0.6:
            return f"<div>{self.paragraph()}{line}</div>"
        if roll < 0.8:
            return f"<table><tr><th>{self.words(1, 2)}</th></tr><tr><td>{line}</td></tr></table>"
        return f"<ul><li>{line}</li></ul>"

    # Line breaks after a line's content (an image, words beside one, a lone word, at a block's end) or at a line's
    # start; relative spans beside inline-blocks of several lines, at the line's top or on its baseline; left and
    # right given together in containers of either direction, on relative spans and blocks and absolute boxes.
    def line_ends_and_offsets(self):
        roll = self.r.random()
        if roll < 0.4:
            picture = self.r.choice([f'<img src="{self.image_uri}" alt="{self.words(1, 2)}" style="width:'
                                     f'{self.r.choice([20, 120, 200])}px;height:{self.r.choice([12, 40])}px">',
                                     f"<span>{self.words(1, 1)}</span>", self.words(1, 1), "<p>" + self.words(1, 2)
                                     + "</p>"])
            parts = [picture, self.r.choice(["", self.words(1, 3)]), "<br>" * self.r.choice([1, 1, 2]),
                     self.r.choice(["", self.words(1, 3), f"{self.words(1, 2)}<br>{self.words(1, 2)}"])]
            width = self.r.choice(["", "width:150px", "width:300px"])
            return f'<div style="{width}">{"".join(parts)}</div>'
        if roll < 0.7:
            box = (f'<span style="display:inline-block;width:{self.r.choice([80, 200])}px;'
                   f'{self.r.choice(["", "", "vertical-align:top", "vertical-align:middle"])}">{self.words(3, 12)}'
                   "</span>")
            moved = (f'<span style="position:relative;{self.r.choice(["top:4pt", "bottom:30pt", "left:6pt", ""])}">'
                     f"{self.words(1, 2)}</span>")
            pieces = [moved, box, self.r.choice(["", self.words(1, 3)])]
            self.r.shuffle(pieces)
            return f'<p style="margin-top:{self.r.choice([0, 60])}pt">{" ".join(pieces)}</p>'
        direction = self.r.choice(["rtl", "rtl", "ltr"])
        offsets = self.r.choice(["left:10px;right:30px", "right:12pt", "left:2em;right:1em"])
        inner = self.r.choice([f'<span style="position:relative;{offsets}">{self.words(1, 3)}</span>',
                               f'<div style="position:relative;{offsets}">{self.words(1, 3)}</div>',
                               f'<div style="position:absolute;top:0;{offsets};'
                               f'{self.r.choice(["", "width:100px", "width:40%"])}">{self.words(1, 3)}</div>'])
        return f'<div style="direction:{direction};position:relative;min-height:30pt">{inner}</div>'

    def nested(self, depth):
        inner = "".join(self.block(depth + 1) for _ in range(self.r.randint(1, 3)))
        return f'<div class="box">{inner}</div>'

    def block(self, depth=0):
        kinds = [self.paragraph, self.heading, self.list_block, self.image, lambda: self.translucent(depth),
                 self.empty_translucent, self.navigation, self.loose_items, self.vertical, self.positioned_alone,
                 self.hidden_pieces, self.flex_image, self.grid_areas, self.cff_text]
        weights = [5, 2, 3, 1, 1, 0.5, 0.5, 0.5, 1, 0.7, 1, 0.5, 0.5, 1]
        kinds.append(self.svg_links_and_frames)  # SVG links and framed pictures
        weights.append(0.6)
        kinds.append(self.shaped_scripts)  # Devanagari, spaced Arabic and Vietnamese
        weights.append(1)
        kinds += [self.dashed_words, self.grid_spans]  # breaks beside dashes, grid items spanning tracks
        weights += [0.7, 0.5]
        if depth < 3:
            kinds += [self.table, lambda: self.nested(depth), lambda: self.generated(depth)]
            weights += [1, 2, 1.5]
        if depth == 0:
            kinds.append(self.long_single_item)
            weights.append(0.15)
            kinds += [self.off_area_nest, self.margin_fixed]  # boxes moved out of the page area
            weights += [0.6, 0.1]
        kinds.append(self.hidden_blocks)
        weights.append(0.7)
        kinds.append(self.sized_table)
        weights.append(0.6)
        kinds += [self.screen_reader_labels, self.positioned_together, self.deep_visible_under_hidden]
        weights += [0.6, 0.4, 0.2]
        kinds.append(self.clip_roads)
        weights.append(0.7)
        kinds += [self.height_tables]
        weights += [0.6]
        kinds += [self.mixed_scripts]  # Indic, Thai, Arabic and Hebrew words after Latin ones
        weights += [1]
        kinds += [self.hidden_svg_layers]  # hidden SVG layers on every road, object and embed
        weights += [0.6]
        # Tables giving way to the box they stand in; in a cell's block, one of them alone.
        def giving_table_road():
            return self.giving_table(2 if depth >= 3 else 0)

        kinds.append(giving_table_road)
        weights.append(0.6)
        kinds += [self.grid_roads]  # grid items colliding, named lines beside areas, stretched items
        weights += [0.6]
        kinds += [self.sized_grid_in_boxes]  # grids of sized tracks inside boxes sized by their content
        weights += [0.4]
        kinds += [self.table_positioned_roads]  # positioned children among a table's cells, rows and loose text
        weights += [0.7]
        kinds += [self.split_vowels, self.right_to_left_text, self.scripts_together]  # text read back as written
        weights += [0.6, 0.5, 0.6]
        kinds += [self.shows_only_decorations, self.icon_links, self.positioned_amid_paragraphs]
        weights += [0.6, 0.6, 0.6]
        kinds += [self.inline_pieces_beside_blocks]
        weights += [0.8]
        kinds += [self.clipped_cells_and_icons]  # cells a clip empties, icon links alone or beside words
        weights += [0.6]
        kinds += [self.object_fallback_names]  # objects named by their fallback, in lines, links and cells
        weights += [0.6]
        kinds += [self.moved_spans_nested]  # relative spans nested around wrapped words and pictures
        weights += [0.6]
        kinds += [self.line_ends_and_offsets]  # line ends, words beside tall boxes, offsets by direction
        weights += [0.6]
        # pres with hidden pieces, words broken anywhere between their clusters, CSS table rows cut by a page break
        kinds += [self.pre_hidden_pieces, self.broken_clusters]
        weights += [0.5, 0.6]
        if depth == 0:
            kinds.append(self.css_table_over_pages)
            weights.append(0.4)
        # Boxes drawn out of their order, read in the source's; tables a clip hides in part over pages
        kinds += [self.positioned_among_items, self.stacked_in_order, self.lifted_fixed, self.carried_positioned,
                  self.clipped_table_rows]
        weights += [0.6, 0.6, 0.4, 0.3, 0.3]
        if depth == 0:
            kinds.append(self.fixed_table)  # repeated on every page: read once
            weights.append(0.1)
        if self.favour:
            weights = [w * FAVOUR_WEIGHT if getattr(k, "__name__", "") in self.favour else w
                       for k, w in zip(kinds, weights)]
        later = self.later_road()
        if later is not None:
            return later
        return self.r.choices(kinds, weights)[0]()

    # name: share of blocks. Roads added after earlier seeds' documents were settled (see __init__).
    LATER_ROADS = {"pre_inline_road": 0.012, "undisplayed_pieces": 0.012, "breaks_and_spans_met": 0.012,
                   "widths_and_cuts_met": 0.012}

    def later_road(self):
        """One of the later roads, drawn from their own stream (a favoured one taken FAVOUR_WEIGHT times as
        often), or None for a block of the usual roads."""
        roll = self.later.random()
        for name, share in self.LATER_ROADS.items():
            share *= FAVOUR_WEIGHT if name in self.favour else 1
            if roll < share:
                main, self.r = self.r, self.later
                try:
                    return getattr(self, name)()
                finally:
                    self.r = main
            roll -= share
        return None

    # Where word breaking, spanning cells, narrow columns and rows over pages meet in one box: word-break and
    # overflow-wrap set on a box and on what is inside it, in either order (a wrapping pre's code, a paragraph, a
    # cell, a span); cells spanning columns of given widths in either row order; fixed tables whose given widths leave
    # a column none, with long words; an inline-block of vertical-align top or baseline beside a box that may run over
    # pages; a table of a given width narrower than its content in a cell of given width.
    def breaks_and_spans_met(self):
        long_word = self.r.choice(WORDS) * self.r.randint(3, 9) + str(self.r.randint(1, 99))
        outer = self.r.choice(["overflow-wrap:break-word", "word-wrap:break-word", "overflow-wrap:anywhere",
                               "word-break:break-all", ""])
        inner = self.r.choice(["word-break:normal", "word-break:keep-all", "overflow-wrap:normal",
                               "word-break:keep-all;overflow-wrap:break-word",
                               "overflow-wrap:break-word;word-break:keep-all", ""])
        width = self.r.randint(60, 300)
        cells = " ".join(f"<td>{self.words(1, 3)}</td>" for _ in range(self.r.randint(1, 3)))
        span = (f'<tr><td colspan="2">{self.words(2, 6)} {long_word}</td><td>{self.words(1, 2)}</td></tr>')
        given = (f'<tr><td style="width:{self.r.randint(20, 200)}px">{self.words(1, 3)}</td>'
                 f'<td style="width:{self.r.choice(["50px", "25%", "auto"])}">{self.words(1, 3)}</td>'
                 f'<td>{self.words(1, 2)}</td></tr>')
        tall = "".join(f"<div>{self.words(1, 2)}</div>" for _ in range(self.r.choice([3, 12, 70])))
        # Tables carry a row of header cells, as tagged documents' tables do.
        def head(n):
            return "<tr>" + "".join(f"<th>{self.words(1, 1)}</th>" for _ in range(n)) + "</tr>"

        pieces = [
            f'<div style="{outer};width:{width}pt"><pre style="white-space:pre-wrap;margin:0">'
            f'<code style="{inner}">{self.words(1, 3)} {long_word}</code></pre></div>',
            f'<div style="{outer};width:{width}pt"><p style="{inner}">{self.words(2, 6)} {long_word}</p></div>',
            f'<p style="width:{width}pt"><span style="{outer}">{long_word}</span> {self.words(1, 4)}</p>',
            f'<table style="{outer}">{head(3)}{span if self.r.random() < 0.5 else given}'
            f'{given if self.r.random() < 0.5 else span}<tr>{cells}</tr></table>',
            f'<table style="table-layout:fixed;width:{width}pt">{head(3)}<tr><td style="width:{width * 2 // 3}pt">'
            f'{self.words(1, 2)}</td><td style="{inner}">{long_word} {self.words(1, 2)}</td>'
            f'<td style="width:{width // 2}pt">{self.words(1, 2)}</td></tr><tr>{cells}</tr></table>',
            f'<div><span style="display:inline-block;vertical-align:{self.r.choice(["top", "baseline", "middle"])}">'
            f'{self.words(1, 2)}</span> <span style="display:inline-block;width:{width}px">{tall}</span></div>',
            f'<table>{head(2)}<tr><td>{self.words(1, 2)}</td><td style="width:50px"><table style="width:{width}pt">'
            f'{head(2)}<tr><td>{self.words(1, 2)}</td><td>{long_word}</td></tr></table></td></tr></table>',
        ]
        self.r.shuffle(pieces)
        return "".join(pieces[:self.r.randint(1, 4)])

    # Where column widths and row cuts meet in one box: fixed tables of lengths, percentages and auto columns (all
    # given, lengths of nothing, percentages past what lengths leave); a table of 100% holding a table of given width
    # beside a percentage column; cells spanning columns of given lengths, percentages and none; empty cells and rows;
    # list items in cells and nested tables of lists; and rows, CSS-table rows and flex lines that run over pages
    # inside a box of given height that clips, or one with a clip-path inset.
    def widths_and_cuts_met(self):
        width = self.r.randint(120, 400)

        def head(n):
            return "<tr>" + "".join(f"<th>{self.words(1, 1)}</th>" for _ in range(n)) + "</tr>"

        def column_width():
            return self.r.choice(["20pt", "40pt", "1px", "0", "10%", "25%", "50%", "auto", ""])

        def cell(content=None):
            given = column_width()
            style = f' style="width:{given}"' if given else ""
            return f"<td{style}>{self.words(1, 3) if content is None else content}</td>"

        def items(n):
            tag = self.r.choice(["ul", "ol"])
            return f"<{tag}>" + "".join(f"<li>{self.words(1, 2)}</li>" for _ in range(n)) + f"</{tag}>"

        n = self.r.randint(2, 4)
        fixed = (f'<table style="table-layout:fixed;width:{width}pt">{head(n)}<tr>'
                 + "".join(cell() for _ in range(n)) + f"</tr><tr>{''.join(cell() for _ in range(n))}</tr></table>")
        nested = (f'<table style="width:{width}pt">{head(2)}<tr><td style="width:50%">{self.words(1, 3)}</td>'
                  f'<td style="width:{self.r.choice(["50%", "30%", "auto"])}"><table style="width:100%">{head(2)}<tr>'
                  f'<td style="width:{self.r.randint(10, 60)}pt"><table style="width:{self.r.randint(80, 300)}pt">'
                  f'{head(1)}<tr><td>{self.words(1, 2)}</td></tr></table></td><td>{self.words(1, 3)}</td></tr></table>'
                  f"</td></tr></table>")
        spans = (f"<table>{head(3)}<tr>{cell()}{cell()}{cell()}</tr><tr><td colspan=\"2\">{self.words(2, 8)}</td>"
                 f"{cell()}</tr><tr><td></td><td colspan=\"2\">{self.words(1, 4)}</td></tr></table>")
        empty = (f"<table>{head(2)}<tr><td></td><td></td></tr><tr><td>{self.words(1, 2)}</td><td></td></tr>"
                 f"<tr><th></th><th></th></tr><tr><td><table>{head(1)}<tr><td></td></tr></table></td>"
                 f"<td>{self.words(1, 2)}</td></tr></table>")
        lists = (f"<table>{head(2)}<tr><td>{items(self.r.randint(1, 4))}</td><td>{self.words(1, 3)}</td></tr>"
                 f'<tr><td><table style="width:{self.r.randint(40, 300)}pt">{head(2)}<tr><td>{items(2)}</td>'
                 f"<td>{items(3)}</td></tr></table></td><td>{self.words(1, 2)}</td></tr></table>")
        rows = "".join(f"<tr><td>{self.words(1, 4)}</td><td>{self.words(1, 3)}</td></tr>"
                       for _ in range(self.r.choice([3, 20, 60])))
        long_table = f"<table>{head(2)}{rows}</table>"
        css_rows = ('<div style="display:table">' + "".join(
            f'<div style="display:table-row"><div style="display:table-cell">{self.words(1, 3)}</div>'
            f'<div style="display:table-cell">{self.words(1, 2)}</div></div>'
            for _ in range(self.r.choice([3, 30]))) + "</div>")
        flex = ('<div style="display:flex;flex-wrap:wrap">' + "".join(
            f'<div style="width:45%">{self.words(2, 10)}</div>' for _ in range(self.r.choice([4, 40]))) + "</div>")
        inside = self.r.choice([long_table, css_rows, flex, lists, spans])
        clip = self.r.choice([f"height:{self.r.choice([80, 300, 900])}pt;overflow:hidden",
                              f"clip-path:inset(0 0 {self.r.choice([20, 50, 75])}% 0)",
                              f"height:{self.r.choice([300, 900])}pt;overflow:clip"])
        clipped = f'<div style="{clip}">{self.words(2, 30)}{inside}{self.words(1, 4)}</div>'
        pieces = [fixed, nested, spans, empty, lists, clipped, long_table]
        self.r.shuffle(pieces)
        chosen = pieces[:self.r.randint(1, 4)]
        if self.r.random() < 0.3:  # one box holding several, a cell of given width around them
            return f'<table>{head(2)}<tr><td style="width:{self.r.randint(50, 300)}px">{"".join(chosen)}</td>' \
                   f"<td>{self.words(1, 3)}</td></tr></table>"
        return "".join(chosen)

    # Pictures after words that wrap (an image, a frame, an empty inline-block; words after them or not; lines
    # aligned left, centred, right or right to left), absolute boxes without offsets after a wide inline-block, a
    # wrapped run, a relative span of stacked lines (a picture and a line break in it) or an inline-block of words;
    # in a cell of given width, a flex item, a box that clips and a CSS-table row after its last cell.
    def pictures_after_runs(self):
        def picture():
            return self.r.choice([
                f'<img src="{self.image_uri}" alt="{self.words(1, 2)}" style="width:{self.r.choice([12, 20, 80, 200])}px;'
                f'height:{self.r.choice([12, 30, 60])}px">',
                '<iframe style="border:1px solid #468" width="120" height="40"></iframe>',
                f'<span style="display:inline-block;width:{self.r.choice([10, 40, 150])}px;height:20px;'
                'background:#c63"></span>'])

        def absolute():
            return f'<span style="position:absolute">{self.words(2, 9)}</span>'

        align = self.r.choice(["", "text-align:center", "text-align:right", "direction:rtl"])
        width = self.r.choice(["", f"width:{self.r.randint(120, 400)}pt"])
        after = self.words(1, 4) if self.r.random() < 0.6 else ""
        pieces = [
            f'<p style="{align};{width}">{self.words(8, 30)} {picture()}{after}</p>',
            f'<div><span style="display:inline-block;width:{self.r.randint(100, 480)}pt">{self.words(1, 3)}</span>'
            f'{absolute()}</div>',
            f'<p style="{width}">{self.words(8, 30)}{absolute()}</p>',
            f'<p><span style="position:relative;{self.r.choice(["left:6pt", "bottom:2px", "top:4pt"])}">{picture()}'
            f'{self.words(1, 6)}<br>{self.words(1, 6)}</span>{absolute()}</p>',
            f'<div><span style="display:inline-block;width:{self.r.randint(40, 160)}pt;border:1px solid #468">'
            f'{self.words(4, 10)}</span>{absolute()}</div>',
            f'<div style="display:table"><div style="display:table-header-group"><div style="display:table-row">'
            f'<div style="display:table-cell">{self.words(1, 1)}</div><div style="display:table-cell">'
            f'{self.words(1, 1)}</div></div></div><div style="display:table-row;position:relative">'
            f'<div style="display:table-cell">{self.words(1, 6)}</div><div style="display:table-cell">'
            f'{self.words(1, 4)}</div>{absolute()}</div></div>',
        ]
        self.r.shuffle(pieces)
        chosen = "".join(pieces[:self.r.randint(1, 4)])
        wrapper = self.r.choice([
            "", f'<table><tr><th>{self.words(1, 1)}</th><th>{self.words(1, 1)}</th></tr><tr>'
                f'<td style="width:{self.r.randint(60, 300)}px">{{}}</td><td>{self.words(1, 3)}</td></tr></table>',
            f'<div style="display:flex"><div style="width:{self.r.choice([30, 50, 70])}%">{{}}</div>'
            f'<div>{self.words(1, 4)}</div></div>',
            f'<div style="position:relative;height:{self.r.choice([60, 200])}pt;overflow:hidden">{{}}</div>',
            '<div style="clip-path:inset(0 0 30% 0)">{}</div>'])
        return wrapper.format(chosen) if wrapper else chosen

    # Boxes of a percentage width in table cells (a table or a block of 100% or 50%, holding a word or two or a long
    # paragraph) beside cells of words, long paragraphs and cells given a length; and flex lines of items of two to
    # four lines (orphans and widows as given or not) cut where a box that clips by its parts breaks over a page
    # after a tall block; both together in one box, and the table in the flex item, as documents meet them.
    def percent_boxes_and_cut_lines(self):
        def percent_box():
            width = self.r.choice(["100%", "100%", "50%"])
            content = self.words(1, 2) if self.r.random() < 0.5 else self.words(20, 60)
            return self.r.choice([
                f'<table style="width:{width}"><tr><th>{self.words(1, 1)}</th><th>{self.words(1, 1)}</th></tr>'
                f'<tr><td>{self.words(1, 1)}</td><td>{content}</td></tr></table>',
                f'<div style="width:{width}">{content}</div>'])

        def beside():
            return self.r.choice([self.words(1, 2), self.words(20, 60), f'{self.words(1, 3)} {percent_box()}'])

        given = self.r.choice(["", f' style="width:{self.r.choice([40, 67, 150])}px"'])
        table = (f'<table style="{self.r.choice(["", "width:100%"])}"><tr><th>{self.words(1, 1)}</th>'
                 f'<th>{self.words(1, 1)}</th></tr><tr><td{given}>{percent_box()}</td><td>{beside()}</td></tr></table>')

        def item():
            style = self.r.choice(["", "orphans:1;widows:1", "orphans:3", "widows:3"])
            lines = "<br>".join(self.words(1, 3) for _ in range(self.r.randint(2, 4)))
            return f'<div style="width:45%"><p style="{style}">{lines}</p></div>'

        items = [item() for _ in range(self.r.randint(2, 4))]
        if self.r.random() < 0.4:
            items[self.r.randrange(len(items))] = f'<div style="width:45%">{table}</div>'
        flex = f'<div style="display:flex;flex-wrap:wrap">{"".join(items)}</div>'
        clip = self.r.choice(['<div style="clip-path:inset(0 0 10% 0)">{}</div>',
                              '<div style="clip-path:inset(0 0 50% 0)">{}</div>',
                              f'<div style="height:{self.r.choice([400, 900])}pt;overflow:hidden">{{}}</div>'])
        inside = [flex, table] if self.r.random() < 0.5 else [table, flex]
        return (f'<div style="height:{self.r.randint(600, 760)}pt">{self.words(1, 3)}</div>'
                + clip.format(f'{self.words(4, 12)}{"".join(inside[:self.r.randint(1, 2)])}'))

    # Lines that do not wrap (an index's entries: an indent box, an icon box and a name, a br before a hidden line
    # number) in a cell beside a long description; a table of given width holding one of 100% holding one of given
    # width; a span around placed boxes alone, inside a box whose children a generated-text rule reading ancestors
    # may mark; a box of given height meeting the page's end; all in a box that clips by its parts or not.
    def nowrap_rows_and_clipped_boxes(self):
        def entry():
            indent = '<span style="width:16px;display:inline-block">&#160;</span>' * self.r.randint(0, 2)
            line = (f'{indent}<span class="icona" style="width:24px;height:22px;display:inline-block">'
                    f'<span>{self.words(1, 1)}</span></span><a href="#e">{self.words(1, 2)}</a>')
            if self.r.random() < 0.4:
                line += f'<br><span style="visibility:hidden">2 </span>{self.words(1, 3)}'
            return line

        rows = "".join(f'<tr><td style="white-space:nowrap;padding-right:6px">{entry()}</td>'
                       f'<td style="width:100%">{self.words(3, 30)}</td></tr>' for _ in range(self.r.randint(1, 4)))
        index = f'<table><tr><th>{self.words(1, 1)}</th><th>{self.words(1, 1)}</th></tr>{rows}</table>'
        nested = (f'<table style="width:{self.r.choice([150, 172, 250])}pt"><tr><th>{self.words(1, 1)}</th>'
                  f'<th>{self.words(1, 1)}</th></tr><tr><td>{self.words(1, 3)}</td><td><table style="width:100%">'
                  f'<tr><th>{self.words(1, 1)}</th></tr><tr><td><table style="width:{self.r.choice([100, 147])}pt">'
                  f'<tr><th>{self.words(1, 1)}</th></tr><tr><td>{self.words(1, 2)}</td></tr></table></td></tr>'
                  f'</table></td></tr></table>{self.words(4, 12)}')
        placed = (f'<div class="{self.r.choice(["", "gc"])}" style="position:relative;height:60pt"><span>'
                  + "".join(f'<span style="position:absolute;top:{self.r.randint(0, 40)}px;left:{self.r.randint(0, 300)}px">'
                            f'{self.words(1, 2)}</span>' for _ in range(self.r.randint(1, 3)))
                  + '</span></div>')
        sized = f'<div style="height:{self.r.randint(80, 400)}pt">{self.words(1, 4)}</div>{self.words(2, 8)}'
        parts = [index, nested, placed, sized]
        self.r.shuffle(parts)
        body = "".join(parts[:self.r.randint(2, 4)])
        clip = self.r.choice(["{}", '<div style="clip-path:inset(0 0 20% 0)">{}</div>',
                              f'<div style="height:{self.r.choice([300, 900])}pt;overflow:hidden">{{}}</div>'])
        return f'<div style="height:{self.r.randint(500, 740)}pt">{self.words(1, 3)}</div>' + clip.format(body)

    # Text whose white space keeps only its line feeds (pre-line), where its lines meet what stands around them: a
    # leading line feed, blank lines and runs of brs, line feeds between block children and inside inline elements,
    # hidden pieces and links among the lines; in cells, list items, flex items and narrow boxes.
    def pre_line_text(self):
        def line():
            text = self.words(1, 4)
            if self.r.random() < 0.3:
                text += f" <span>{self.words(1, 2)}\n</span>"
            if self.r.random() < 0.2:
                text = self.r.choice(['<span class="hl">{} </span>', '<span class="hs">{}</span>']).format(
                    self.words(1, 1)) + text
            if self.r.random() < 0.2:
                text += f' <a href="#p{self.r.randint(0, 9)}">{self.words(1, 2)}</a>'
            return text

        parts = [self.r.choice([line(), line(), f"<p>{self.words(1, 3)}</p>", ""]) for _ in range(self.r.randint(2, 5))]
        body = "".join(part + self.r.choice(["\n  ", "\n\n  ", "<br>", "<br><br>", "\n \n"]) for part in parts)
        lead = self.r.choice(["", "\n  ", "\n\n"])
        box = f'<div style="white-space:pre-line">{lead}{body}</div>'
        return self.r.choice([
            box, box, f'<div style="width:{self.r.randint(80, 300)}pt">{box}</div>',
            f"<table><tr><th>{self.words(1, 2)}</th><th>{self.words(1, 2)}</th></tr>"
            f"<tr><td>{box}</td><td>{self.words(1, 3)}</td></tr></table>",
            f"<ul><li>{self.words(1, 2)}{box}</li></ul>",
            f'<div style="display:flex;gap:6pt"><div>{box}</div><div>{self.words(1, 3)}</div></div>',
            f"{self.paragraph()}{box}{self.paragraph()}",
        ])

    # Pres built as a line of running text is: links spelling out their targets in generated text, pieces hidden by
    # visibility (line numbers, a copy button's label, a hidden end holding lines) keeping their room among pieces
    # a rule does not display, code blocks inside, the pre's own white-space (normal, pre-line, pre-wrap) and
    # generated text; in cells, list items, flex items, narrow boxes and boxes of their own.
    def pre_inline_road(self):
        hidden = ['<span class="hl">{}</span>', '<span style="visibility:hidden">{}</span>',
                  '<span style="opacity:0">{}</span>', '<b><span class="hl">{}</span></b>', '<span class="pn">{}</span>',
                  '<span class="hs">{}</span>']
        lines = []
        for n in range(self.r.randint(1, 5)):
            line = f"{self.words(1, 3)} = {self.words(1, 2)}"
            if self.r.random() < 0.3:
                line += f' <a href="ref{n}.html#{self.r.choice(WORDS)}">{self.words(1, 2)}</a>'
            if self.r.random() < 0.5:
                line = self.r.choice(hidden).format(f"{n + 1} ") + line
            if self.r.random() < 0.3:
                line += " " + self.r.choice(hidden).format(self.words(1, 2))
            if self.r.random() < 0.15:
                line = f'<code class="cb">{line}</code>'
            elif self.r.random() < 0.1:
                line += f' <img src="{self.image_uri}" alt="{self.words(1, 1)}" style="width:10pt;height:10pt">'
            lines.append(line)
        joiner = self.r.choice(["\n", "\n", "\n\t", "<br>", "\n\n"])
        body = joiner.join(lines)
        if self.r.random() < 0.2:
            body += f'\n<span class="hl">{self.words(1, 2)}\n{self.words(1, 2)}</span>'  # a hidden end of lines
        space = self.r.choice(["", "", "", "white-space:normal", "white-space:pre-line",
                               "white-space:pre-wrap;width:110pt", "white-space:nowrap"])
        cls = self.r.choice(["lt", "lt", "", "gb", "ga", "lt ga"])
        pre = f'<pre class="{cls}" style="font-family:\'DejaVu Sans\';{space}">{body}</pre>'
        return self.r.choice([
            pre, pre, f'<div style="width:{self.r.randint(80, 300)}pt">{pre}</div>',
            f"<table><tr><th>{self.words(1, 2)}</th><th>{self.words(1, 2)}</th></tr>"
            f"<tr><td>{pre}</td><td>{self.words(1, 3)}</td></tr></table>",
            f"<ul><li>{self.words(1, 2)}{pre}</li></ul>",
            f'<div style="display:flex;gap:6pt"><div>{pre}</div><div>{self.words(1, 3)}</div></div>',
            f'<div class="box">{self.paragraph()}{pre}</div>',
        ])

    # What a rule or an attribute does not display among a line's words: inputs, images, selects, svgs and objects
    # of display none (by a style, a class or inside a span), icon sprite sheets of display="none" whose symbols a
    # later svg uses; in paragraphs narrow enough to wrap, headings, cells, list items and flex items.
    def undisplayed_pieces(self):
        self.later_ids += 1
        sprite = f"sprite{self.later_ids}"
        gone = self.r.choice(['style="display:none"', 'class="pn"'])
        pieces = [f"<input {gone} value=\"{self.words(1, 1)}\">", f'<img {gone} src="{self.image_uri}" alt="x">',
                  f"<select {gone}><option>{self.words(1, 1)}</option></select>", f'<svg {gone} width="16" height="16"></svg>',
                  '<svg display="none" width="16" height="16"><rect width="16" height="16"/></svg>',
                  f'<span><img {gone} src="{self.image_uri}"></span>', f'<object {gone} data="{self.image_uri}"></object>']
        use = (f'<svg width="12" height="12" aria-label="{self.words(1, 1)}" role="img">'
               f'<use href="#{sprite}"/></svg>')
        def line():
            out = self.words(2, 8)
            for _ in range(self.r.randint(1, 3)):
                piece = self.r.choice(pieces + [use])
                out += self.r.choice(["", " "]) + piece + self.r.choice(["", " "]) + self.words(1, 5)
            return out
        sheet = (f'<svg display="{self.r.choice(["none", "none", "None", " none "])}"><symbol id="{sprite}" '
                 'viewBox="0 0 10 10"><circle cx="5" cy="5" r="4" fill="#468"/></symbol></svg>')
        width = self.r.choice(["", "", ' style="width:140pt"', ' style="width:220pt"'])
        block = self.r.choice([
            f"<p{width}>{line()}</p>", f"<h3>{line()}</h3>",
            f"<table><tr><td>{line()}</td><td>{self.words(1, 3)}</td></tr></table>",
            "<ul>" + "".join(f"<li>{line()}</li>" for _ in range(self.r.randint(1, 3))) + "</ul>",
            f'<div style="display:flex;gap:4pt"><div>{line()}</div><div>{self.words(1, 2)}</div></div>',
        ])
        return sheet + block if self.r.random() < 0.7 else block + sheet

    # Tables whose rows mix cells, loose text and positioned children in one box: absolute, fixed and relative
    # children (with offsets or at their static place) of tables, row groups and rows made of display values, and
    # positioned, transformed or visibility-hidden cells of HTML tables beside them; inside positioned, transformed
    # or clipped boxes, the table, a row group or a row itself positioned or transformed now and then.
    TABLE_MOVES = ["position:relative", "transform:translateX(0)", "position:relative;left:6pt", ""]

    def positioned_table_child(self):
        scheme = self.r.choice(["absolute", "absolute", "absolute", "fixed", "relative"])
        offsets = self.r.choice(["", "", "top:0;left:0", f"top:{self.r.randint(10, 80)}px;left:{self.r.randint(0, 200)}px",
                                 "bottom:0;right:0", "right:4pt"])
        tag = self.r.choice(["span", "div"])
        return f'<{tag} style="position:{scheme};{offsets}">{self.words(1, 3)}</{tag}>'

    def table_positioned_roads(self):
        def cell(style=""):
            content = self.r.choice([self.words(1, 3), f"<b>{self.words(1, 2)}</b>", f"<p>{self.words(1, 4)}</p>"])
            return f'<div style="display:table-cell;{style}">{content}</div>'

        def row_parts(count):
            parts = [cell(self.r.choice(self.TABLE_MOVES + ["", ""])) for _ in range(count)]
            for _ in range(self.r.randint(1, 3)):
                parts.insert(self.r.randint(0, len(parts)), self.r.choice(
                    [self.positioned_table_child(), self.positioned_table_child(), self.words(1, 2),
                     f"<p>{self.words(1, 6)}</p>", f"<span>{self.words(1, 2)}</span>"]))
            if self.r.random() < 0.4:
                parts.append(self.positioned_table_child())  # after the last cell: at the row's end
            return "".join(parts)

        if self.r.random() < 0.25:
            # An HTML table: positioned, transformed or hidden cells beside a positioned box alone in a cell.
            cells = "".join(f'<td style="{self.r.choice(self.TABLE_MOVES + ["visibility:hidden"])}">'
                            f"{self.r.choice([self.words(1, 3), self.positioned_table_child()])}</td>"
                            for _ in range(self.r.randint(2, 4)))
            table = (f"<table><tr><th>{self.words(1, 2)}</th><th>{self.words(1, 2)}</th></tr><tr>{cells}</tr>"
                     "</table>")
        else:
            columns = self.r.randint(1, 3)
            head = (f'<div style="display:table-header-group"><div style="display:table-row">'
                    f'{"".join(cell() for _ in range(columns))}</div></div>')
            body = []
            for _ in range(self.r.randint(1, 4)):
                roll = self.r.random()
                if roll < 0.5:
                    body.append(f'<div style="display:table-row;{self.r.choice(self.TABLE_MOVES)}">'
                                f"{row_parts(columns)}</div>")
                elif roll < 0.7:
                    rows = "".join(f'<div style="display:table-row">{row_parts(columns)}</div>'
                                   for _ in range(self.r.randint(1, 2)))
                    loose = self.r.choice(["", "", self.words(1, 3)])  # text standing in the group
                    body.append(f'<div style="display:table-row-group;{self.r.choice(self.TABLE_MOVES)}">'
                                f"{self.positioned_table_child() if self.r.random() < 0.5 else ''}{rows}{loose}"
                                "</div>")
                elif roll < 0.85:
                    body.append(row_parts(columns))  # cells and positioned children straight in the table
                else:
                    body.append(self.positioned_table_child())  # between rows
            width = self.r.choice(["", "width:100%", "width:300pt", "width:200px"])
            table = (f'<div style="display:table;{width};{self.r.choice(self.TABLE_MOVES)}">{head}{"".join(body)}'
                     "</div>")
        around = self.r.choice(["", "position:relative", "transform:translateX(0)", "overflow:hidden",
                                "overflow:hidden;position:relative", "overflow:hidden;height:30pt"])
        return f'<div style="{around}">{table}</div>' if around else table

    # A pre whose author hides pieces of it (line numbers of display: none, a copy button's label clipped to
    # nothing, a span hidden by a class), nested in bold or links, with generated text and kept white space.
    def pre_hidden_pieces(self):
        hidden = ['<span class="pn">{}</span>', '<span style="display:none">{}</span>',
                  '<span style="position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0,0,0,0)">{}</span>',
                  '<b><span class="pn">{}</span></b>']
        lines = []
        for n in range(self.r.randint(1, 4)):
            line = f"{self.words(1, 4)} = {self.words(1, 2)}"
            if self.r.random() < 0.6:
                line = self.r.choice(hidden).format(f"{n + 1} ") + line
            if self.r.random() < 0.3:
                line += " " + self.r.choice(hidden).format(self.words(1, 2))
            if self.r.random() < 0.2:
                line = f'<a href="#p{n}">{line}</a>'
            lines.append(line)
        cls = self.r.choice(["", "", ' class="gb"', ' class="ga"'])
        wrap = self.r.choice(["", "", ";white-space:pre-wrap;word-break:break-all;width:120pt"])
        return f'<pre{cls} style="font-family:\'DejaVu Sans\'{wrap}">' + "\n".join(lines) + "</pre>"

    # Words of scripts whose letters carry marks (Indic vowel signs and viramas, Thai marks, Latin accents written
    # as combining marks) in boxes so narrow that lines break inside words anywhere: break-all, overflow-wrap
    # anywhere, a span breaking anywhere, kept white space that wraps, a table cell's least width. Read back as
    # written, line breaks aside (class "rb"): a cut inside a cluster would part a sign from its letter. Their words
    # stand on several lines (data-broken): the check of whole words passes over them.
    def broken_clusters(self):
        pools = [(family, words) for family, folder, words in SCRIPT_FONTS.values() if folder.is_dir()]
        pools += [("DejaVu Sans", VIETNAMESE_WORDS)]
        family, words = self.r.choice(pools)
        text = " ".join(self.r.choice(words) for _ in range(self.r.randint(1, 6)))
        breaking = self.r.choice(["word-break:break-all", "overflow-wrap:anywhere", "word-break:break-word"])
        font = f"font-family:'{family}','DejaVu Sans'"
        spacing = self.r.choice(["", "", ";letter-spacing:1pt", ";text-align:justify"])
        roll = self.r.random()
        if roll < 0.45:
            return (f'<p class="rb" data-broken style="{font};{breaking};width:{self.r.choice([8, 20, 40])}pt'
                    f'{spacing}">{text}</p>')
        if roll < 0.6:
            return (f'<p style="{font};width:30pt">{self.words(1, 2)} '
                    f'<span data-broken style="{breaking}">{text}</span></p>')
        if roll < 0.75:
            return (f'<pre class="rb" data-broken style="{font};white-space:pre-wrap;{breaking};width:24pt">'
                    f'{text}</pre>')
        return (f'<table style="width:1px"><tr><th>{self.words(1, 1)}</th></tr>'
                f'<tr><td class="rb" data-broken style="{font};{breaking}">{text}</td></tr></table>')

    # CSS tables whose rows a page break cuts (a cell taller than a page beside short ones), among the rows,
    # loose text and positioned children of the table roads, inside positioned, clipped or transformed boxes; a
    # cell holding a pre with hidden pieces and words broken anywhere.
    def css_table_over_pages(self):
        columns = self.r.randint(2, 3)

        def cell(content, style=""):
            return f'<div style="display:table-cell;{style}">{content}</div>'

        tall = (f"{self.words(1, 3)}<div style=\"height:{self.r.choice([500, 800, 1600])}pt\"></div>"
                f"{self.words(1, 2)}")
        extras = [self.pre_hidden_pieces, self.broken_clusters, lambda: self.words(1, 3),
                  self.positioned_table_child]
        head = ('<div style="display:table-header-group"><div style="display:table-row">'
                + "".join(cell(self.words(1, 2)) for _ in range(columns)) + "</div></div>")
        rows = []
        for _ in range(self.r.randint(1, 4)):
            cells = [cell(self.r.choice(extras)()) for _ in range(columns)]
            if self.r.random() < 0.5:
                cells[self.r.randrange(columns)] = cell(tall)
            if self.r.random() < 0.3:
                cells.insert(self.r.randint(0, len(cells)), self.r.choice(
                    [self.positioned_table_child(), self.words(1, 2)]))
            rows.append(f'<div style="display:table-row">{"".join(cells)}</div>')
        table = f'<div style="display:table;width:100%">{head}{"".join(rows)}</div>'
        around = self.r.choice(["", "", "position:relative", "transform:translateX(0)",
                                "position:absolute;top:0;left:0;clip:rect(0,400pt,300pt,0)"])
        if around.startswith("position:absolute"):
            return f'<div style="position:relative;height:300pt"><div style="{around}">{table}</div></div>'
        return f'<div style="{around}">{table}</div>' if around else table

    # Content that shows nothing but the decorations of its boxes, mixed with what shows: paragraphs drawing only a
    # border, background, shadow or outline around hidden, clipped or parked text, among boxes clipped to nothing
    # (eight and more in one block), captions and terms that show nothing; in cells, items and flex items too.
    DECORATIONS = ["border:1pt solid #468", "background:#eef;padding:2pt", "box-shadow:1pt 1pt 2pt #888",
                   "outline:1pt solid #c33", "border-bottom:2pt dotted #999;background:#fafafa"]

    def unseen_text(self):
        return self.r.choice([
            f'<span style="visibility:hidden">{self.words(1, 3)}</span>',
            f'<span style="{self.SR}">{self.words(1, 3)}</span>',
            f'<a class="skip" href="#x">{self.words(1, 2)}</a>',
            f'<span style="{self.SR.replace("clip:rect(0,0,0,0)", "clip-path:inset(50%)")}">{self.words(1, 2)}</span>',
        ])

    def shows_only_decorations(self):
        decorated = [f'<p style="{self.r.choice(self.DECORATIONS)}">{self.unseen_text()}</p>'
                     for _ in range(self.r.randint(1, 3))]
        clipped = [f'<div style="overflow:hidden;{self.r.choice(["height:0", "max-height:0", "width:0;height:0"])}">'
                   f"{self.words(1, 3)}</div>" for _ in range(self.r.randint(1, 12))]
        pieces = decorated + clipped + [self.paragraph() for _ in range(self.r.randint(0, 2))]
        self.r.shuffle(pieces)
        body = "".join(pieces)
        roll = self.r.random()
        if roll < 0.15:
            body += (f'<table><caption style="{self.r.choice(self.DECORATIONS)}">{self.unseen_text()}</caption>'
                     f"<tr><th>{self.words(1, 2)}</th></tr><tr><td>{self.words(1, 2)}</td></tr></table>")
        elif roll < 0.3:
            body += (f'<dl><dt style="{self.r.choice(["visibility:hidden", self.r.choice(self.DECORATIONS)])}">'
                     f'{self.unseen_text()}</dt><dd>{self.words(1, 4)}</dd></dl>')
        return self.r.choice([
            f"<div>{body}</div>",
            f"<table><tr><th>{self.words(1, 2)}</th></tr><tr><td>{body}</td></tr></table>",
            f"<ul><li>{body}</li><li>{self.words(1, 3)}</li></ul>",
            f'<div style="display:{self.r.choice(["flex", "grid"])}"><div>{body}</div>'
            f"<div>{self.words(1, 3)}</div></div>",
        ])

    # Links drawn only as an icon, named by a clipped screen-reader label or an aria-label: in paragraphs beside
    # words, in lists, cells and flex rows (pagers, social links, close buttons).
    def icon_link(self):
        label = self.words(1, 3)
        colour = self.r.choice(["36c", "c63", "3a3"])
        icon = self.r.choice([
            f'<i style="display:inline-block;width:10px;height:10px;background:#{colour}"></i>',
            f'<span style="display:inline-block;width:8px;height:8px;border:2px solid #444"></span>',
            f'<img alt="" src="{self.image_uri}" width="12" height="12">',
            '<svg width="12" height="12"><circle cx="6" cy="6" r="5" fill="#468"/></svg>',
        ])
        sr = self.SR if self.r.random() < 0.7 else self.SR.replace("clip:rect(0,0,0,0)", "clip-path:inset(50%)")
        if self.r.random() < 0.25:
            return f'<a href="#i{self.r.randint(1, 9)}" aria-label="{label}">{icon}</a>'
        return f'<a href="#i{self.r.randint(1, 9)}">{icon}<span style="{sr}">{label}</span></a>'

    def icon_links(self):
        links = [self.icon_link() for _ in range(self.r.randint(1, 4))]
        return self.r.choice([
            f"<p>{' '.join(links)} {self.words(1, 4)}</p>",
            f"<p>{links[0]}</p>",
            "<ul>" + "".join(f"<li>{link}</li>" for link in links) + "</ul>",
            f'<ul class="nav">' + "".join(f"<li>{link}</li>" for link in links) + "</ul>",
            f"<table><tr><th>{self.words(1, 2)}</th><th>{self.words(1, 2)}</th></tr>"
            f"<tr><td>{links[0]}</td><td>{self.words(1, 3)} {''.join(links[1:])}</td></tr></table>",
            f'<nav style="display:flex;gap:6pt">{"".join(links)}</nav>',
        ])

    # Tables in a clipping box whose cells the clip empties (content moved out, parked off the box, shut in a box of
    # no height, labels clipped to nothing, rows below the box's height), with row and column spans, nested tables
    # and long tables over pages; cells and the blocks beside the table hold icon links alone, beside words, in
    # inline elements, and buttons wrapped in links.
    def clipped_cells_and_icons(self, depth=0):
        def icon():
            colour = self.r.choice(["36c", "c63", "3a3"])
            return self.r.choice([
                f'<i style="display:inline-block;width:10px;height:10px;background:#{colour}"></i>',
                f'<span style="display:inline-block;padding:2pt 6pt;background:#{colour}">{self.words(1, 2)}</span>',
            ])

        def icon_place():
            link = self.r.choice([f'<a href="#c{self.r.randint(1, 9)}">{icon()}</a>', self.icon_link(),
                                  f'<b><a href="#c{self.r.randint(1, 9)}"><span>{icon()}</span></a></b>'])
            return self.r.choice([link, f"<p>{link}</p>", f"{link}<span>{self.words(1, 2)}</span>",
                                  f"{self.words(1, 3)} {link}", f"{link} {link}"])

        def cell():
            return self.r.choice([
                lambda: self.words(1, 3),
                lambda: self.words(1, 3),
                lambda: (f'<div style="position:relative;top:{self.r.choice([200, 400, 900])}px">'
                         f"{self.words(1, 2)}</div>"),
                lambda: f'<div style="position:absolute;left:-9999px">{self.words(1, 2)}</div>',
                lambda: f'<div style="overflow:hidden;height:0">{self.words(1, 2)}</div>',
                lambda: f'<span style="{self.SR}">{self.words(1, 2)}</span>',
                icon_place,
                lambda: nested() if depth < 2 else self.words(1, 2),
            ])()

        def nested():
            return self.clipped_cells_and_icons(depth + 1) if self.r.random() < 0.4 else table(2)

        def table(rows):
            head = "".join(f"<th>{self.words(1, 2)}</th>" for _ in range(3))
            body = ""
            left = rows
            while left > 0:
                if left >= 2 and self.r.random() < 0.3:
                    body += (f"<tr><td rowspan=2>{cell()}</td><td colspan=2>{cell()}</td></tr>"
                             f"<tr><td>{cell()}</td><td>{cell()}</td></tr>")
                    left -= 2
                else:
                    body += "<tr>" + "".join(f"<td>{cell()}</td>" for _ in range(3)) + "</tr>"
                    left -= 1
            if self.r.random() < 0.3:
                def row(a, b):
                    return (f'<div style="display:table-row"><div style="display:table-cell">{a}</div>'
                            f'<div style="display:table-cell">{b}</div></div>')
                return (f'<div style="display:table"><div style="display:table-header-group">'
                        f'{row(self.words(1, 2), self.words(1, 2))}</div>'
                        + "".join(row(cell(), cell()) for _ in range(rows)) + "</div>")
            return f"<table><tr>{head}</tr>{body}</table>"

        inner = table(self.r.choice([1, 2, 3, 8, 40] if depth == 0 else [1, 2]))
        height = self.r.choice(["40pt", "80pt", "300pt", "900pt"])
        box = self.r.choice([
            f'<div style="overflow:hidden;height:{height}">{inner}</div>',
            f'<div style="overflow:hidden;height:{height};position:relative">{inner}</div>',
            f'<div style="position:relative;height:{height}"><div style="position:absolute;top:0;left:0;'
            f'clip:rect(0,400pt,{height},0)">{inner}</div></div>',
            f'<div style="clip-path:inset(0 0 {self.r.choice([20, 50, 75])}% 0)">{inner}</div>',
            f'<div style="overflow:hidden;height:0">{inner}</div>',
            inner,
        ])
        if depth > 0:
            return box
        level = self.r.randint(1, min(3, self.level + 1))
        beside = self.r.choice(["<p>{}</p>", f"<h{level}>{{}}</h{level}>", "<div>{}</div>",
                                "<p>{} " + self.words(1, 3) + "</p>"])
        if beside.startswith("<h"):
            self.level = level
        around = [box, beside.format(self.icon_link()), self.paragraph()]
        self.r.shuffle(around)
        return "".join(around)

    # Objects drawn as their picture, named by their fallback content's text (words, links, an img's alt, an object
    # in it), now and then by a label that wins over it; objects of a page drawing a fallback that holds a picture
    # object; embeds with a title; decorative ones. In a line of words, a link, a cell, a list item and a flex row,
    # beside paragraphs and icon links.
    def object_fallback_names(self):
        def fallback():
            return self.r.choice([
                self.words(1, 4),
                f"<p>{self.words(1, 3)}</p><p>{self.words(1, 3)}<br>{self.words(1, 2)}</p>",
                f'{self.words(1, 2)} <a href="#d">{self.words(1, 2)}</a>',
                f'<img src="{self.image_uri}" alt="{self.words(1, 3)}"> {self.words(0, 2)}',
                f'<object data="{self.image_uri}">{self.words(1, 3)}</object> {self.words(1, 2)}',
                f'{self.words(1, 3)}<span aria-hidden="true">{self.words(1, 2)}</span>',
            ])

        def one():
            size = self.r.choice(["", ' width="40" height="20"', ' style="width:60px"'])
            label = self.r.choice(["", "", "", f' aria-label="{self.words(1, 2)}"', f' title="{self.words(1, 2)}"'])
            return self.r.choice([
                f'<object data="{self.image_uri}" type="image/png"{size}{label}>{fallback()}</object>',
                f'<object data="{self.image_uri}"{size}>{fallback()}</object>',
                f'<object data="data:text/html,%3Cp%3Epage%3C/p%3E"><object data="{self.image_uri}"{size}>'
                f'{self.words(1, 3)}</object> {self.words(1, 3)}</object>',
                f'<embed src="{self.image_uri}"{size} title="{self.words(1, 2)}">',
                f'<object data="{self.image_uri}"{size} aria-hidden="true">{self.words(1, 2)}</object>',
            ])

        pieces = [one() for _ in range(self.r.randint(1, 3))]
        return self.r.choice([
            f"<p>{self.words(1, 3)} {' '.join(pieces)} {self.words(0, 3)}</p>",
            f'<p><a href="#o">{self.words(1, 2)} {pieces[0]}</a> {self.words(1, 3)}</p>',
            f"<table><tr><th>{self.words(1, 2)}</th><th>{self.words(1, 2)}</th></tr>"
            f"<tr><td>{pieces[0]}</td><td>{self.words(1, 3)} {''.join(pieces[1:])}</td></tr></table>",
            "<ul>" + "".join(f"<li>{piece} {self.words(1, 2)}</li>" for piece in pieces) + "</ul>",
            f'<div style="display:flex;gap:6pt">{"".join(pieces)}<span>{self.words(1, 2)}</span></div>',
            self.paragraph() + "".join(pieces) + self.icon_links(),
        ])

    # Positioned boxes drawn apart from their place among paragraphs: held past a clip whose containing block
    # lies outside it, stacked above the flow or drawn below it (z-index), absolute boxes of the story, and
    # relatively positioned paragraphs with a z-index; now and then in cells, items and flex items.
    def positioned_amid_paragraphs(self):
        def placed():
            z = self.r.choice(["", "", ";z-index:-1", ";z-index:2", ";z-index:1"])
            where = self.r.choice(["top:0;left:200pt", "top:20pt;right:0", "bottom:0;left:0", "left:250pt"])
            return f'<div style="position:absolute;{where}{z}">{self.words(1, 3)}</div>'
        flow = [self.paragraph() for _ in range(self.r.randint(1, 4))]
        for _ in range(self.r.randint(1, 3)):
            flow.insert(self.r.randint(0, len(flow)), placed())
        if self.r.random() < 0.3:
            flow.insert(self.r.randint(0, len(flow)),
                        f'<p style="position:relative;z-index:{self.r.choice([1, -1, 3])}">{self.words(1, 4)}</p>')
        inner = "".join(flow)
        roll = self.r.random()
        if roll < 0.45:
            size = self.r.choice(["height:60pt", "", "max-height:40pt"])
            box = f'<div style="position:relative"><div style="overflow:hidden;{size}">{inner}</div></div>'
        elif roll < 0.8:
            box = f'<div style="position:relative">{inner}</div>'
        else:
            box = inner  # the story's own positioned boxes, when it stands at the top
        return self.r.choice([box, box, f"<table><tr><th>{self.words(1, 2)}</th></tr><tr><td>{box}</td></tr></table>",
                              f"<ul><li>{box}</li></ul>", f'<div style="display:flex"><div>{box}</div></div>'])

    # Boxes drawn out of their order whose words the structure tree must still read in the source's order (each
    # marked): absolute and fixed children among flex and grid items, items laid out by `order` or a grid's
    # placement, boxes stacked by z-index inside a box stacked apart itself, fixed boxes lifted out of boxes
    # (plain, clipping, translucent, transformed, flex), absolute boxes carried to a later page by their offsets.
    # Absolute boxes stay inside a positioned box of the road's own, tall enough to hold them, and fixed and carried
    # boxes stand in the page margins: over the words of other roads they would make those read out of order.
    FIXED_IN_MARGIN = ["top:-30px;left:0", "bottom:-30px;right:0", "bottom:-30px;left:0"]

    def positioned_among_items(self):
        grid = self.r.random() < 0.4
        items = []
        for _ in range(self.r.randint(2, 4)):
            style = ""
            if self.r.random() < 0.3:
                style = (f"grid-column:{self.r.randint(1, 3)};grid-row:{self.r.randint(1, 2)}" if grid
                         else f"order:{self.r.randint(-1, 3)}")
            items.append(f'<div style="{style}">{self.marked()}</div>')
        for _ in range(self.r.randint(1, 2)):
            scheme = self.r.choice(["absolute", "absolute", "fixed"])
            where = (self.r.choice(self.FIXED_IN_MARGIN) if scheme == "fixed" else
                     self.r.choice(["top:0;right:0", "", "bottom:0;left:40pt", f"top:{self.r.randint(10, 60)}px"]))
            z = self.r.choice(["", "", ";z-index:1", ";z-index:-1"])
            items.insert(self.r.randint(0, len(items)),
                         f'<div style="position:{scheme};{where}{z}">{self.marked()}</div>')
        own = "display:grid;grid-template-columns:1fr 1fr 1fr" if grid else "display:flex;gap:6pt"
        own += self.r.choice([";position:relative;min-height:100px", ";position:relative;min-height:100px", "",
                              ";position:relative;overflow:hidden;height:30pt"])
        box = f'<div style="{own}">{"".join(items)}</div>'
        if self.r.random() < 0.3 or "position" not in own:
            box = (f'<div style="position:relative;min-height:100px"><div style="overflow:hidden;height:40pt">{box}'
                   "</div></div>")
        return f"<p>{self.marked()}</p>{box}<p>{self.marked()}</p>"

    def stacked_in_order(self):
        def stack():
            kids = []
            for _ in range(self.r.randint(2, 4)):
                roll = self.r.random()
                if roll < 0.4:
                    z = self.r.choice([0, 1, 2, -1])
                    kids.append(f'<p style="position:absolute;top:{self.r.randint(0, 40)}px;'
                                f'left:{self.r.randint(60, 300)}px;z-index:{z}">{self.marked()}</p>')
                elif roll < 0.7:
                    z = self.r.choice(["", ";z-index:2", ";z-index:-1"])
                    kids.append(f'<p style="position:relative;top:{self.r.randint(0, 20)}px{z}">{self.marked()}</p>')
                else:
                    kids.append(f"<p>{self.marked()}</p>")
            return "".join(kids)
        inner = stack()
        outer = self.r.choice(["position:relative;min-height:100px;padding-bottom:30px",
                               "position:relative;height:80px", "position:absolute;top:0;left:200pt",
                               "position:relative;z-index:1;min-height:100px;padding-bottom:30px"])
        box = f'<div style="{outer}">{inner}</div>'
        if self.r.random() < 0.4 or "absolute" in outer:
            # The stacking box drawn apart itself, among paragraphs of its own container (which holds it).
            box = (f'<div style="position:relative;min-height:260px"><p>{self.marked()}</p>{box}'
                   f"<p>{self.marked()}</p></div>")
        return box

    def lifted_fixed(self):
        where = self.r.choice(self.FIXED_IN_MARGIN)
        fixed = self.r.choice([
            f'<p style="position:fixed;{where};margin:0">{self.marked()}</p>',
            f'<div style="position:fixed;{where};display:flex;gap:6pt"><p style="margin:0">{self.marked()}</p>'
            f'<p style="margin:0">{self.marked()}</p></div>',
        ])
        around = self.r.choice(["", "overflow:hidden;height:40pt", "opacity:0.6", "transform:translateX(2pt)",
                                "display:flex;gap:4pt", "position:relative"])
        return (f'<div style="{around}"><p>{self.marked()}</p>{fixed}<p>{self.marked()}</p></div>'
                f"<p>{self.marked()}</p>")

    def carried_positioned(self):
        top = self.r.choice([900, 1200, 2000])
        placed = f'<div style="position:absolute;top:{top}px;left:-60pt;width:50pt">{self.marked()}</div>'
        if self.r.random() < 0.5:
            return f"<p>{self.marked()}</p>{placed}<p>{self.marked()}</p>"
        return f'<div style="position:relative"><p>{self.marked()}</p>{placed}<p>{self.marked()}</p></div>'

    # Tables a clip hides in part over pages: a row taller than the page, the rows after it on the next page where
    # a clip path or an overflow clip hides them; HTML tables and tables of display values, now and then wholly
    # hidden. Every row keeps its structure element while anything of its table shows.
    def clipped_table_rows(self):
        clip = self.r.choice(["clip-path:inset(0 0 50% 0)", "overflow:hidden;height:300pt",
                              "clip-path:inset(0 0 100% 0)",
                              "overflow:hidden;height:0"])
        tall = f'<div style="height:{self.r.choice([700, 900, 1400])}pt">{self.words(1, 3)}</div>'
        rows = [self.words(1, 2) for _ in range(self.r.randint(1, 3))]
        if self.r.random() < 0.6:
            table = (f"<table><tr><th>{self.words(1, 2)}</th><th>{self.words(1, 2)}</th></tr>"
                     f"<tr><td>{tall}</td><td>{self.words(1, 2)}</td></tr>"
                     + "".join(f"<tr><td>{r}</td><td>{self.words(1, 2)}</td></tr>" for r in rows) + "</table>")
        else:
            def row(cells):
                return ('<div style="display:table-row">' + "".join(f'<div style="display:table-cell">{c}</div>'
                                                                     for c in cells) + "</div>")
            table = ('<div style="display:table"><div style="display:table-header-group">'
                     f'<div style="display:table-cell">{self.words(1, 2)}</div></div>'
                     + row([tall]) + "".join(row([r]) for r in rows) + "</div>")
        return f'<div style="{clip}">{table}</div>'

    def fixed_table(self):
        where = self.r.choice(self.FIXED_IN_MARGIN)
        if self.r.random() < 0.5:
            return f'<table style="position:fixed;{where}"><tr><th>{self.words(1, 2)}</th></tr></table>'
        return (f'<div style="position:fixed;{where};display:table"><div style="display:table-header-group">'
                f'<div style="display:table-cell">{self.words(1, 2)}</div></div></div>')

    def hidden_blocks(self):
        """Blocks hidden by visibility whose ::before or ::after is visible; a paragraph holding only hidden text,
        a skip link parked off the page or a clipped label; filtered boxes hidden or transparent beside shown ones."""
        roll = self.r.random()
        if roll < 0.35:
            cls = self.r.choice(["hvb", "hva", "hvb hva"])
            tag = self.r.choice(["p", "h", "div", "li"])
            if tag == "h":
                self.level = self.r.randint(1, min(3, self.level + 1))
                tag = f"h{self.level}"
            block = f'<{tag} class="{cls}">{self.words(1, 5)}</{tag}>'
            return f"<ul>{block}</ul>" if tag == "li" else block
        if roll < 0.45:
            # Text-only cells, captions and pre, whose generated text used to join their own.
            cls = self.r.choice(["hvb", "hva", "hvb hva"])
            return self.r.choice([
                f'<table><caption class="{cls}">{self.words(1, 3)}</caption>'
                f'<tr><th>{self.words(1, 2)}</th><th>{self.words(1, 2)}</th></tr><tr><td class="{cls}">'
                f'{self.words(1, 3)}</td><td>{self.words(1, 2)}</td></tr></table>',
                f'<pre class="{cls}">{self.words(1, 3)}\n{self.words(1, 3)}</pre>',
            ])
        if roll < 0.7:
            self.ids += 1
            alone = self.r.choice([
                f'<span style="visibility:hidden">{self.words(1, 3)}</span>',
                f'<a class="skip" href="#h{self.ids}">{self.words(1, 3)}</a>',
                f'<span class="sr">{self.words(1, 3)}</span>',
            ])
            around = self.r.choice(["p", "div"])
            return f"{self.paragraph()}<{around}>{alone}</{around}>{self.paragraph()}"
        boxes = [f'<div class="hf">{self.words(1, 4)}</div>', f'<div class="hfh">{self.words(1, 4)}</div>',
                 f'<div class="hfo">{self.paragraph()}</div>',
                 f'<div class="hfh"><p>{self.words(1, 3)} <b style="visibility:visible">{self.words(1, 2)}</b></p>'
                 "</div>",
                 f'<div class="hfh"><table><caption style="visibility:visible">{self.words(1, 2)}</caption>'
                 f'<tr><th style="visibility:visible">{self.words(1, 2)}</th><th>{self.words(1, 2)}</th></tr><tr>'
                 f'<td>{self.words(1, 2)}</td><td style="visibility:visible">{self.words(1, 2)}</td></tr></table></div>',
                 f'<ul class="hfh"><li>{self.words(1, 2)}</li><li style="visibility:visible">{self.words(1, 2)}</li>'
                 "</ul>"]
        self.r.shuffle(boxes)
        return "".join(boxes[:self.r.randint(1, 6)])

    # Pieces a line leaves out or places apart: screen-reader labels clipped to nothing (in lines and as blocks),
    # several positioned boxes standing together in one line, and visible content under hidden inline elements
    # nested deep (now and then past the parse's nesting limit, where it stays hidden and the warning says so).
    SR = "position:absolute;width:1px;height:1px;margin:-1px;overflow:hidden;clip:rect(0,0,0,0);white-space:nowrap"

    def screen_reader_labels(self):
        clip = self.SR if self.r.random() < 0.8 else self.SR.replace("clip:rect(0,0,0,0)", "clip-path:inset(50%)")
        label = f'<span style="{clip}">{self.words(1, 3)}</span>'
        icon = self.r.choice(['<i style="display:inline-block;width:12px;height:12px;background:#468"></i>',
                              "<i></i>", f'<img alt="" src="{self.image_uri}" width="12" height="12">'])
        return self.r.choice([
            f'<p><a href="#x">{icon}{label}</a> {self.words(1, 4)}</p>',
            f'<p>{self.words(1, 4)} <a href="https://example.org/c">{self.words(1, 2)}{label}</a> '
            f"{self.words(1, 4)}</p>",
            f"<p>{label}</p>",
            f'<div style="{self.SR}">{self.words(2, 5)}</div>',
            f"<ul><li>{self.words(1, 3)} {label}</li><li>{self.words(1, 3)}</li></ul>",
            f"<table><tr><th>{self.words(1, 2)}</th></tr><tr><td>{self.words(1, 2)} {label}</td></tr></table>",
        ])

    def positioned_together(self):
        spans = "".join(f'<span style="position:absolute;top:{self.r.randint(0, 60)}px;'
                        f'left:{self.r.randint(0, 300)}px">{self.words(1, 2)}</span>'
                        for _ in range(self.r.randint(2, 5)))
        if self.r.random() < 0.3:
            spans = f"<span>{spans}</span>"
        return f'<div style="position:relative;height:80px">{spans}</div>'

    def deep_visible_under_hidden(self):
        depth = 520 if self.r.random() < 0.05 else self.r.randint(8, 48)
        shown = f'<b style="visibility:visible">{self.words(1, 3)}</b>'
        return (f'<p style="visibility:hidden">{self.words(1, 3)} ' + "<span>" * depth + shown + "</span>" * depth +
                "</p>")

    # Tables whose words are placed as a browser places them, for the two-build comparison: tables nested in cells
    # (percentage, fixed-layout and given widths), columns of percentages and lengths, colspans, long words, URLs
    # and e-mail addresses, pictures beside words and line breaks in cells of given width; standing alone or inside
    # an absolute, inline-block, flex or grid box or a cell. Every word is numbered, one of a kind, so that its place
    # can be followed from one reading to another. Taken only by table documents and one-road runs: mixed documents
    # of a seed stay as they were.
    PLACEMENT_STEMS = ["plinth", "lumen", "tilde", "zephyr", "harrow", "cobalt", "velum", "ferric", "kelp", "quill",
                       "sorrel", "gantry"]

    def numbered_word(self):
        self.numbered += 1
        return f"{self.r.choice(self.PLACEMENT_STEMS)}{self.numbered}"

    def numbered_words(self, low=1, high=6):
        return " ".join(self.numbered_word() for _ in range(self.r.randint(low, high)))

    def placement_cell_content(self, depth):
        roll = self.r.random()
        if roll < 0.18 and depth < 2:
            return self.placement_table(depth + 1)
        if roll < 0.3:
            self.numbered += 1
            long_word = self.r.choice(self.PLACEMENT_STEMS) * self.r.randint(4, 12) + str(self.numbered)
            return self.r.choice([long_word, f"{self.numbered_words(0, 2)} {long_word}".strip()])
        if roll < 0.38:
            self.numbered += 1
            return self.r.choice([f"https://example.org/a-b/c-d?x={self.numbered}",
                                  f"jo.doe{self.numbered}@mail-host.example.org",
                                  f"well-known {self.numbered_word()}"])
        if roll < 0.48:
            size = f"width:{self.r.choice([16, 60, 120, 200])}px;height:{self.r.choice([12, 40])}px"
            picture = f'<img style="{size}" src="{self.image_uri}" alt="">'
            return self.r.choice([f"{picture}{self.numbered_words(1, 3)}<br>{self.numbered_word()}",
                                  f"{picture}<br>{self.numbered_words(1, 3)}",
                                  f"{self.numbered_words(1, 2)} {picture}"])
        if roll < 0.56:
            return f"<p>{self.numbered_words(2, 8)}</p><p>{self.numbered_words(1, 4)}</p>"
        if roll < 0.62:
            return f"{self.numbered_words(1, 3)}<br>{self.numbered_words(1, 3)}"
        return self.numbered_words(1, 6)

    def placement_table(self, depth=0):
        fixed = self.r.random() < 0.2
        width = self.r.choice(["", "", "width:100%", "width:100%", "width:50%", "width:80%", "width:300px",
                               "width:400px", "width:200pt"])
        if fixed and not width:
            width = self.r.choice(["width:100%", "width:300px"])
        columns = self.r.randint(1, 4)
        cell_widths = ["", "", "", "width:50%", "width:30%", "width:25%", "width:150px", "width:40pt", "width:1px"]
        rows = []
        for _ in range(self.r.randint(1, 3)):
            cells, column = [], 0
            while column < columns:
                span = 2 if columns - column > 1 and self.r.random() < 0.15 else 1
                attributes = f' colspan="{span}"' if span > 1 else ""
                style = self.r.choice(cell_widths)
                if style:
                    attributes += f' style="{style}"'
                cells.append(f"<td{attributes}>{self.placement_cell_content(depth)}</td>")
                column += span
            rows.append(f"<tr>{''.join(cells)}</tr>")
        style = ";".join(part for part in ("table-layout:fixed" if fixed else "", width) if part)
        return f'<table style="{style}">{"".join(rows)}</table>' if style else f"<table>{''.join(rows)}</table>"

    def placement_tables(self):
        table = self.placement_table()
        around = self.r.choice(["", "", "cell", "absolute", "inline-block", "flex", "grid"])
        if around == "cell":
            return f"<table><tr><td>{table}</td><td>{self.numbered_words(1, 3)}</td></tr></table>"
        if around == "absolute":
            return (f'<div style="position:relative;height:{self.r.choice([120, 300])}px">'
                    f'<div style="position:absolute;{self.r.choice(["left:0", "left:40px", "right:0"])};top:0">'
                    f"{table}</div></div>")
        if around == "inline-block":
            return f'<div><div style="display:inline-block">{table}</div> {self.numbered_words(1, 3)}</div>'
        if around == "flex":
            return f'<div style="display:flex"><div>{self.numbered_words(1, 2)}</div><div>{table}</div></div>'
        if around == "grid":
            return (f'<div style="display:grid;grid-template-columns:1fr 2fr"><div>{table}</div>'
                    f"<div>{self.numbered_words(2, 8)}</div></div>")
        return table

    def table_document(self, index):
        """A document of one to three table blocks, words between them."""
        self.numbered = 0
        blocks = []
        for _ in range(self.r.randint(1, 3)):
            blocks.append(self.placement_tables())
            if self.r.random() < 0.5:
                blocks.append(f"<p>{self.numbered_words(2, 10)}</p>")
        return (f'<html lang="en"><head><title>Table document {index}</title></head>'
                f"<body>{''.join(blocks)}</body></html>")

    def road_document(self, index, road):
        """A document made of one road alone, one to three times, so that what it loses is the road's."""
        self.level = 0
        self.numbered = 0
        body = "".join(self.road(road) for _ in range(self.r.randint(1, 3)))
        return (f'<html lang="en"><head><title>Road document {index}</title></head>'
                f"<body>{body}</body></html>")

    def road(self, name):
        if name == "giving_table_road":  # block()'s own wrapper of giving_table
            return self.giving_table(0)
        return getattr(self, name)()

    def document(self, index):
        self.level = 0
        body = "".join(self.block() for _ in range(self.r.randint(3, 12)))
        if self.r.random() < 0.2:
            body = f'{self.skip_link()}<main id="main">{body}</main>'
        # Some documents are as tall as the page (an e-mail's html and body of 100%), for the boxes in them.
        full = ' style="height:100%"' if self.r.random() < 0.3 else ""
        return (f'<html lang="en"{full}><head><title>Random document {index}</title></head>'
                f"<body{full}>{body}</body></html>")


class Fonts:
    """The CFF font files the documents are set in, and the fonts the engine refused: {name: its message}."""

    def __init__(self):
        self.files = []
        self.cjk = False
        self.latin_modern = False
        self.refused = {}
        self.notes = []


def refusal_of(path):
    """The engine's message when it refuses to register the font file, else None."""
    from _vellumdex import PdfEngine
    try:
        PdfEngine(font_files=[str(path)])
    except ValueError as error:
        return str(error)
    return None


def cut_cjk_subset(path, text):
    """A subset of the collection's Japanese face holding `text`, as fontTools' subsetter cuts it by default."""
    from fontTools import subset
    options = subset.Options()
    options.font_number = 0
    font = subset.load_font(str(CJK_COLLECTION), options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    subset.save_font(font, str(path), options)


def prepare_fonts(folder):
    """Cuts the CJK subset users cut (the page's characters and ASCII) and finds Latin Modern. A subset the engine
    refuses is reported and cut again with less Latin, so the other roads are still taken."""
    fonts = Fonts()
    folder = pathlib.Path(folder)
    try:
        import fontTools  # noqa: F401
        have_fonttools = True
    except ImportError:
        have_fonttools = False
    if not CJK_COLLECTION.exists() or not have_fonttools:
        fonts.notes.append(f"no CJK font: {'fontTools is not installed' if CJK_COLLECTION.exists() else CJK_COLLECTION}"
                           " is missing; vertical text is Latin and Arabic only")
    else:
        cjk_text = "".join(CJK_WORDS)
        # Past a refusal: the subset with the few Latin characters of the "mk1 ... mk2" lines (so the CJK font
        # still draws some Latin), then the CJK characters alone.
        for name, text in (("cjk-subset-with-ascii", cjk_text + string.printable.strip()),
                           ("cjk-subset-with-mk12", cjk_text + "mk12"), ("cjk-subset-without-ascii", cjk_text)):
            path = folder / f"{name}.otf"
            cut_cjk_subset(path, text)
            refusal = refusal_of(path)
            if refusal is None:
                fonts.files.append(path)
                fonts.cjk = True
                fonts.notes.append(f"CJK text in {name}.otf ({path.stat().st_size} bytes)")
                break
            fonts.refused[name] = refusal
    latin_modern = next((path for path in LATIN_MODERN if path.exists()), None)
    if latin_modern is None:
        fonts.notes.append("no Latin Modern: fonts-lmodern is not installed")
    else:
        refusal = refusal_of(latin_modern)
        if refusal is None:
            fonts.files.append(latin_modern)
            fonts.latin_modern = True
        else:
            fonts.refused[latin_modern.name] = refusal
    return fonts


# The roads the last wave of changes added or widened: `--favour wave` takes them FAVOUR_WEIGHT times as often, so a
# comparison of two builds spends its documents where the change is.
WAVE_ROADS = ("mixed_scripts", "hidden_svg_layers", "giving_table_road", "grid_roads", "table_positioned_roads",
              "split_vowels", "right_to_left_text", "scripts_together", "shows_only_decorations", "icon_links",
              "positioned_amid_paragraphs", "inline_pieces_beside_blocks", "height_tables", "sized_grid_in_boxes",
              "clipped_cells_and_icons", "object_fallback_names", "moved_spans_nested", "pre_hidden_pieces",
              "broken_clusters", "css_table_over_pages", "pre_inline_road", "undisplayed_pieces",
              "line_ends_and_offsets", "positioned_among_items", "stacked_in_order", "lifted_fixed",
              "carried_positioned", "clipped_table_rows", "fixed_table", "breaks_and_spans_met",
              "widths_and_cuts_met", "pictures_after_runs", "percent_boxes_and_cut_lines",
              "nowrap_rows_and_clipped_boxes", "pre_line_text")
FAVOUR_WEIGHT = 4


def favoured_roads(text):
    """The road names of a --favour value: names separated by commas, "wave" standing for WAVE_ROADS."""
    names = set()
    for name in (part.strip() for part in (text or "").split(",")):
        names.update(WAVE_ROADS if name == "wave" else [name] if name else [])
    return names


# The CSS of the table documents: the issue rows' measuring conditions, on both sides of a comparison.
TABLE_CSS = ("body{font-family:'DejaVu Sans'}td,th{padding:0;vertical-align:top}table{border-spacing:0}"
             "p{margin:0}")


def road_names(text):
    """The roads a one-road run cycles through: names separated by commas, "wave" standing for WAVE_ROADS and
    "all" for every road a document can be made of alone."""
    names = []
    for name in (part.strip() for part in (text or "").split(",")):
        extra = WAVE_ROADS if name == "wave" else ALL_ROADS if name == "all" else [name] if name else []
        names += [n for n in extra if n not in names]
    unknown = [n for n in names if n != "giving_table_road" and not callable(getattr(DocumentMaker, n, None))]
    if unknown:
        raise ValueError(f"no road named {', '.join(unknown)}")
    return names


# Every road a document can be made of alone (the methods block() takes without an argument).
ALL_ROADS = ("paragraph", "heading", "list_block", "image", "empty_translucent", "navigation", "loose_items",
             "vertical", "positioned_alone", "hidden_pieces", "flex_image", "grid_areas", "cff_text",
             "svg_links_and_frames", "shaped_scripts", "dashed_words", "grid_spans", "table", "long_single_item",
             "off_area_nest", "margin_fixed", "hidden_blocks", "sized_table", "screen_reader_labels",
             "positioned_together", "deep_visible_under_hidden", "clip_roads", "height_tables", "mixed_scripts",
             "hidden_svg_layers", "giving_table_road", "grid_roads", "sized_grid_in_boxes", "table_positioned_roads",
             "split_vowels", "right_to_left_text", "scripts_together", "shows_only_decorations", "icon_links",
             "positioned_amid_paragraphs", "inline_pieces_beside_blocks", "clipped_cells_and_icons",
             "object_fallback_names", "moved_spans_nested", "pre_hidden_pieces", "broken_clusters",
             "css_table_over_pages", "placement_tables", "breaks_and_spans_met", "widths_and_cuts_met",
             "pictures_after_runs", "percent_boxes_and_cut_lines", "nowrap_rows_and_clipped_boxes",
             "pre_line_text")


def image_data_uri():
    return "data:image/png;base64," + base64.b64encode(BADGE.read_bytes()).decode("ascii")


def make_table_documents(count, seed):
    """Documents of the table road alone (set in TABLE_CSS)."""
    maker = DocumentMaker(random.Random(seed), image_data_uri(), cjk=False, latin_modern=False)
    return [maker.table_document(i) for i in range(count)]


def make_road_documents(count, seed, roads, fonts=None):
    """(road, document) pairs: document i made of roads[i % len(roads)] alone."""
    maker = DocumentMaker(random.Random(seed), image_data_uri(), cjk=bool(fonts and fonts.cjk),
                          latin_modern=bool(fonts and fonts.latin_modern))
    return [(roads[i % len(roads)], maker.road_document(i, roads[i % len(roads)])) for i in range(count)]


def make_documents(count, seed, fonts=None, favour=()):
    image_uri = "data:image/png;base64," + base64.b64encode(BADGE.read_bytes()).decode("ascii")
    maker = DocumentMaker(random.Random(seed), image_uri, cjk=bool(fonts and fonts.cjk),
                          latin_modern=bool(fonts and fonts.latin_modern), favour=favour)
    return [maker.document(i) for i in range(count)]


def engines(profiles=PROFILES, fonts=None):
    from _vellumdex import PdfEngine
    made = {}
    files = [str(path) for path in fonts.files] if fonts else []
    for profile in profiles:
        # The documents carry a title and a language, which the "a" and UA profiles ask for.
        extra = {"output_intent_icc": str(ICC)} if profile.startswith("pdfa") else {}
        folders = [folder for _, folder, _ in SCRIPT_FONTS.values()] + [TLWG_DIR, LOHIT_BENGALI_DIR, LOHIT_TAMIL_DIR]
        dirs = [FONT_DIR] + sorted({str(folder) for folder in folders if folder.is_dir()})
        made[profile] = PdfEngine(font_dirs=dirs, font_files=files, pdf_profile=profile, **extra)
    return made


# page-validation reads some widths of CFF glyphs wrongly (where a glyph's program opens with a subroutine call,
# and in a CID-keyed font with several Private DICTs), and names one glyph per font. Such a finding is checked
# against the program as fontTools reads it: where every width of the font's /W agrees with that reading, the
# finding is the validator's, kept apart as disputed.
WIDTH_FINDING = re.compile(r"font object (\d+) (\d+) has rendered CID (\d+) width \S+ in its embedded "
                           r"CIDFontType0C program")
DISPUTED = " (disputed: fontTools reads the widths in /W)"


def widths_agree_with_program(pdf_path, message):
    """Whether every width the /W of the font a width finding names gives, and the width it gives the glyph
    named, agree with the font's CFF program as fontTools reads it; None when the finding is not of that form."""
    import io
    import pikepdf
    from fontTools.cffLib import CFFFontSet
    from fontTools.pens.boundsPen import BoundsPen
    found = WIDTH_FINDING.search(message)
    if not found:
        return None
    with pikepdf.open(pdf_path) as pdf:
        font = pdf.get_object(int(found.group(1)), int(found.group(2)))
        cid_font = font.DescendantFonts[0] if "/DescendantFonts" in font else font
        program = CFFFontSet()
        program.decompile(io.BytesIO(cid_font.FontDescriptor.FontFile3.read_bytes()), None)
        entries = [[float(w) for w in x] if isinstance(x, pikepdf.Array) else float(x)
                   for x in cid_font.get("/W", [])]
        default = float(cid_font.get("/DW", 1000))
    top = program.topDictIndex[0]
    if not hasattr(top, "ROS"):
        return None
    named = int(found.group(3))
    widths = {}
    at = 0
    while at < len(entries):
        first = int(entries[at])
        if isinstance(entries[at + 1], list):
            widths.update((first + k, w) for k, w in enumerate(entries[at + 1]))
            at += 2
        else:
            widths.update((cid, entries[at + 2]) for cid in range(first, int(entries[at + 1]) + 1))
            at += 3
    widths.setdefault(named, default)
    for cid, width in widths.items():
        name = f"cid{cid:05d}"
        if name not in top.CharStrings:
            continue
        glyph = top.CharStrings[name]
        glyph.draw(BoundsPen(None))  # running the program finds its width
        if glyph.width != width:
            return False
    return True


def failures_of(path, profile):
    """The ids of the rules the file fails: page-validation's, pdfua's (tagged files) and "qpdf" for qpdf
    --check. A width finding fontTools contradicts carries DISPUTED."""
    import page
    import pdfua

    def ids_of(failures):
        ids = []
        for f in failures:
            disputed = f.rule_id.endswith("GLYPH-WIDTH-001") and widths_agree_with_program(path, f.message)
            ids.append(f.rule_id + DISPUTED if disputed else f.rule_id)
        return ids

    ids = ids_of(page.validate_pdf(str(path), profile=VALIDATOR_PROFILE[profile]).failures)
    if profile in TAGGED:
        if VALIDATOR_PROFILE[profile] != "ua1":
            ids += ids_of(page.validate_pdf(str(path), profile="ua1").failures)
        if profile != "pdfua1":
            ids = [rule for rule in ids if rule not in UA1_IDENTIFICATION]
        ids += [f.rule_id for f in pdfua.validate(str(path)).findings if f.severity == pdfua.Severity.ERROR]
    check = subprocess.run(["qpdf", "--check", str(path)], capture_output=True, text=True)
    if check.returncode != 0:
        ids.append("qpdf")
    return ids


# Words of the scripts shaping reorders or marks, and of the right-to-left ones, as runs of their letters and marks.
SCRIPT_WORDS = {"Devanagari": re.compile("[\u0900-\u097f]+"), "Bengali": re.compile("[\u0980-\u09ff]+"),
                "Tamil": re.compile("[\u0b80-\u0bff]+"), "Thai": re.compile("[\u0e00-\u0e7f]+"),
                "Arabic": re.compile("[\u0600-\u06ff]+"), "Hebrew": re.compile("[\u0590-\u05ff]+")}
LEFT_TO_RIGHT_SCRIPTS = ("Devanagari", "Bengali", "Tamil", "Thai")
MIXED_SCRIPT_LINE = re.compile(r'class="msl[^"]*"[^>]*>(.*?)</(?:p|li|td|blockquote)>')
BBOX_WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>')


def unread_scripts(path, html):
    """["read-back: ..."] for each script some of whose words of the document pdftotext (and, left to right, the
    engine's reader) does not read whole and in the order written (shaping reorders their glyphs), and
    ["widths: ..."] when a word of the mixed-script lines is drawn at more than one width at one size (after a Latin
    word and alone); else []."""
    from _vellumdex import extract_pdf_page_texts
    found = []
    read = subprocess.run(["pdftotext", str(path), "-"], capture_output=True, text=True).stdout
    own = extract_pdf_page_texts(str(path))
    own_text = "\n".join(page["text"] for page in own["pages"]) if own["ok"] else ""
    # Devanagari is read back wherever it stands; the other scripts in the mixed-script lines (Arabic and Hebrew
    # words with points elsewhere are read apart from their marks).
    mixed_lines = " ".join(MIXED_SCRIPT_LINE.findall(html))
    html = BROKEN_WORDS.sub("", html)
    for name, pattern in SCRIPT_WORDS.items():
        written = set(pattern.findall(html if name == "Devanagari" else mixed_lines))
        if written - set(pattern.findall(read)):
            found.append(f"read-back: {name} words not read whole")
        if name in LEFT_TO_RIGHT_SCRIPTS and written - set(pattern.findall(own_text)):
            found.append(f"read-back: {name} words not read whole by the engine's reader")
    if 'class="msl' in html:
        # The heights pdftotext gives words of those lines: their sizes times the fonts' ascent less descent.
        import pikepdf
        heights = set()
        with pikepdf.open(path) as pdf:
            for obj in pdf.objects:
                if isinstance(obj, pikepdf.Dictionary) and obj.get("/Type") == "/FontDescriptor":
                    extent = (float(obj.get("/Ascent", 0)) - float(obj.get("/Descent", 0))) / 1000
                    heights |= {round(extent * float(size[:-2]), 2) for size in MIXED_SCRIPT_SIZES}
        bbox = subprocess.run(["pdftotext", "-bbox", str(path), "-"], capture_output=True, text=True).stdout
        widths = collections.defaultdict(set)
        for x0, y0, x1, y1, word in BBOX_WORD.findall(bbox):
            height = round(float(y1) - float(y0), 2)
            if height in heights and any(SCRIPT_WORDS[name].fullmatch(word) for name in LEFT_TO_RIGHT_SCRIPTS):
                widths[(word, height)].add(round(float(x1) - float(x0), 2))
        if any(max(w) - min(w) > 0.05 for w in widths.values()):
            found.append("widths: a word after Latin drawn otherwise than alone")
    return found


READ_BACK = re.compile(r'<(\w+) class="rb"([^>]*)>([^<]*)</\1>')
# Text set in boxes that break words anywhere: its words stand on several lines.
BROKEN_WORDS = re.compile(r'<(\w+) [^>]*data-broken[^>]*>[^<]*</\1>')
DIRECTION_MARKS = re.compile("[\u202a-\u202e\\s]")
# pdftotext reads the two letters of a lam-alef ligature in the order drawn, backwards.
LAM_ALEF = re.compile("\u0644[\u0622\u0623\u0625\u0627]")


RIGHT_TO_LEFT = re.compile("[\u0590-\u08ff]")


def read_as_lines_among_others(block, text):
    """Whether the block, white space aside, is lines of the text one after another in their order, other lines
    between them allowed."""
    block = DIRECTION_MARKS.sub("", block)
    at = 0
    for line in text.splitlines():
        line = DIRECTION_MARKS.sub("", line)
        if line and block.startswith(line, at):
            at += len(line)
            if at == len(block):
                return True
    return not block


def unread_words(path, html):
    """["read-back: ..."] for each reader (pdftotext, the engine's) that does not read the text of every block
    marked to be read back (class "rb": split vowel signs, right-to-left paragraphs) as written, white space aside,
    else []. pdftotext orders a line's runs of either direction by the page's majority, not the paragraph's: of
    right-to-left blocks it is asked for each word whole. Beside a taller block (a table's next cell), pdftotext
    reads the lines of a narrow one interleaved with the other's, each line whole: of blocks whose words are broken
    over lines (data-broken) it is asked for lines that make the block one after another."""
    from _vellumdex import extract_pdf_page_texts
    blocks = [(text, "data-broken" in attributes) for _, attributes, text in READ_BACK.findall(html)]
    if not blocks:
        return []
    found = []
    poppler = subprocess.run(["pdftotext", str(path), "-"], capture_output=True, text=True).stdout
    poppler_words = collections.Counter(re.sub("[\u202a-\u202e]", " ", poppler).split())
    poppler_lines = poppler
    poppler = DIRECTION_MARKS.sub("", poppler)
    for block, broken in blocks:
        if LAM_ALEF.search(block):
            continue
        if RIGHT_TO_LEFT.search(block):
            unread = collections.Counter(block.split()) - poppler_words
        elif broken:
            unread = DIRECTION_MARKS.sub("", block) not in poppler and not read_as_lines_among_others(block,
                                                                                                      poppler_lines)
        else:
            unread = DIRECTION_MARKS.sub("", block) not in poppler
        if unread:
            found.append("read-back: pdftotext does not read a block as written")
            break
    engine = DIRECTION_MARKS.sub("", "".join(page["text"] for page in extract_pdf_page_texts(str(path))["pages"]))
    if any(DIRECTION_MARKS.sub("", block) not in engine for block, _ in blocks):
        found.append("read-back: the engine's reader does not read a block as written")
    return found


ORDER_MARK = re.compile(r"\bordmark(\d+)x\b")


def structure_out_of_order(path, html):
    """["order: ..."] when the words marked to keep their order (DocumentMaker.mark) that the structure tree reads
    (pdfinfo -struct-text, forms followed) do not come in the order the source gives them, else []. Words shown
    nowhere (hidden, clipped) are not looked for; of a word read twice the first reading counts."""
    written = [int(n) for n in ORDER_MARK.findall(html)]
    if not written:
        return []
    text = subprocess.run(["pdfinfo", "-struct-text", str(path)], capture_output=True, text=True).stdout
    read = []
    for n in (int(m) for m in ORDER_MARK.findall(text)):
        if n not in read:
            read.append(n)
    place = {n: i for i, n in enumerate(written)}
    places = [place[n] for n in read if n in place]
    return [] if places == sorted(places) else ["order: structure out of source order"]


def check_documents(count, seed, keep=None, profiles=PROFILES, fonts=None, favour=()):
    """{(profile, rule id): [document indices]} over `count` documents made from `seed`, set in `fonts` (those
    prepare_fonts gives when None). A refused font shows as ("fonts", "refused <name>: <message>") with no
    documents."""
    failing = collections.defaultdict(list)
    with tempfile.TemporaryDirectory() as scratch:
        folder = pathlib.Path(keep or scratch)
        folder.mkdir(parents=True, exist_ok=True)
        if fonts is None:
            fonts = prepare_fonts(folder)
        for name, message in fonts.refused.items():
            failing[("fonts", f"refused {name}: {message}")] = []
        made = engines(profiles, fonts)
        for index, html in enumerate(make_documents(count, seed, fonts, favour)):
            if keep:
                (folder / f"doc{index:04d}.html").write_text(html, encoding="utf-8")
            for profile in profiles:
                path = folder / f"doc{index:04d}-{profile}.pdf"
                try:
                    path.write_bytes(made[profile].render_pdf(html, CSS))
                except ValueError as error:
                    failing[(profile, f"render: {error}")].append(index)
                    continue
                order = structure_out_of_order(path, html) if profile in TAGGED else []
                for rule in (sorted(set(failures_of(path, profile))) + unread_scripts(path, html) +
                             unread_words(path, html) + order):
                    failing[(profile, rule)].append(index)
    return dict(failing)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--count", type=int, default=300, help="documents to make (default 300)")
    parser.add_argument("--seed", type=int, default=1, help="seed of the generator (default 1)")
    parser.add_argument("--keep", help="a folder to keep the documents, fonts and files in")
    parser.add_argument("--profiles", default=",".join(PROFILES),
                        help=f"profiles to render under, separated by commas (default {','.join(PROFILES)}; "
                             f"any of {', '.join(VALIDATOR_PROFILE)})")
    parser.add_argument("--favour", help="roads (method names, separated by commas; 'wave' for the last wave's) "
                                         f"taken {FAVOUR_WEIGHT} times as often")
    args = parser.parse_args(argv)
    profiles = tuple(p.strip() for p in args.profiles.split(",") if p.strip())
    unknown = [p for p in profiles if p not in VALIDATOR_PROFILE]
    if unknown:
        parser.error(f"--profiles: no validator profile for {', '.join(unknown)}")
    with tempfile.TemporaryDirectory() as scratch:
        folder = pathlib.Path(args.keep or scratch)
        folder.mkdir(parents=True, exist_ok=True)
        fonts = prepare_fonts(folder)
        for note in fonts.notes:
            print(f"note: {note}")
        failing = check_documents(args.count, args.seed, args.keep, profiles, fonts, favoured_roads(args.favour))
    disputed = {key: docs for key, docs in failing.items() if key[1].endswith(DISPUTED)}
    failing = {key: docs for key, docs in failing.items() if key not in disputed}
    if disputed:
        print("findings another reader contradicts (not counted as failures):")
    for (profile, rule), docs in sorted(disputed.items(), key=lambda item: (-len(item[1]), item[0])):
        print(f"  {profile:7} {rule}: {len(docs)} documents (first: {docs[0]})")
    if not failing:
        print(f"{args.count} documents under {', '.join(profiles)}: no failures")
        return 0
    print(f"{args.count} documents under {', '.join(profiles)}: failing rules")
    for (profile, rule), docs in sorted(failing.items(), key=lambda item: (-len(item[1]), item[0])):
        if not docs:
            print(f"  {profile:7} {rule}")
            continue
        print(f"  {profile:7} {rule}: {len(docs)} documents (first: {docs[0]})")
    return 1


if __name__ == "__main__":
    sys.exit(main())
