"""Every cluster copies as written, in every script and font: the round trip through pdftotext and the engine's
own reader.

The syllables each script makes are generated from Unicode's ranges and names (each consonant with each vowel
sign and mark, conjuncts of two and three consonants, Thai and Lao consonants with every vowel and tone mark
above and below, Khmer subscripts, Arabic letters in every position with their marks and lam-alef, Hebrew
letters with points), set in one document per script and font with a word list of the language, and read back:
each syllable equal to its source (NFC), untagged and tagged."""
import difflib
import os
import subprocess
import unicodedata
from pathlib import Path

import pytest
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

from _vellumdex import PdfEngine
from pdf_words import engine_text

FONTS = Path("/usr/share/fonts/truetype")
ICC = str(Path(__file__).resolve().parents[1] / "data" / "pdf_structure" / "srgb.icc")
PAGE = "@page{size:A4;margin:36pt} body{margin:0;font-size:12pt} p{margin:0}"
# pdftotext marks the direction of right-to-left runs with these; they are no text.
BIDI_CONTROLS = dict.fromkeys(map(ord, "\u200e\u200f\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068\u2069"))


def font_dirs(*names):
    return [str(FONTS / n) for n in names]


def engine(dirs, profile=None):
    if profile is None:
        return PdfEngine(font_dirs=dirs)
    extra = {"output_intent_icc": ICC} if profile.startswith("pdfa") else {}
    return PdfEngine(font_dirs=dirs, pdf_profile=profile, document_lang="und", document_title="T", **extra)


def pdftotext(pdf):
    return subprocess.run(["pdftotext", "-", "-"], input=pdf, capture_output=True, check=True).stdout.decode()


def words(text):
    return unicodedata.normalize("NFC", text.translate(BIDI_CONTROLS)).split()


def copied_right(expected, got):
    """The expected words found in order in what was read."""
    matcher = difflib.SequenceMatcher(None, expected, got, autojunk=False)
    found = set()
    for a, _, n in matcher.get_matching_blocks():
        found.update(range(a, a + n))
    return [w for i, w in enumerate(expected) if i not in found]


# --- syllables from Unicode's ranges ---

INDEPENDENT_VOWELS = {"A", "AA", "I", "II", "U", "UU", "VOCALIC R", "VOCALIC RR", "VOCALIC L", "VOCALIC LL", "E",
                      "EE", "AI", "O", "OO", "AU", "CANDRA E", "SHORT E", "CANDRA O", "SHORT O", "CANDRA A", "OE",
                      "OOE", "AW", "UE", "UUE"}


def assigned(first, last):
    return [chr(c) for c in range(first, last + 1) if unicodedata.category(chr(c)) != "Cn"]


def named(chars, *parts):
    return [c for c in chars if any(p in unicodedata.name(c, "") for p in parts)]


def indic(block):
    """Consonants alone, with every vowel sign (and each with anusvara, candrabindu, visarga), with nukta and
    virama; every pair of consonants joined with a vowel sign; a third of the triples ending in ra, ya or va."""
    chars = assigned(block, block + 0x7F)
    consonants = [c for c in chars if unicodedata.category(c) == "Lo" and " LETTER " in unicodedata.name(c, "")
                  and unicodedata.name(c).split(" LETTER ")[1] not in INDEPENDENT_VOWELS
                  and not unicodedata.decomposition(c)]
    signs = named(chars, "VOWEL SIGN")
    marks = named(chars, "SIGN ANUSVARA", "SIGN CANDRABINDU", "SIGN VISARGA")
    virama = named(chars, "SIGN VIRAMA")[0]
    out = []
    for c in consonants:
        out += [c, c + virama] + [c + m for m in marks + named(chars, "SIGN NUKTA")]
        for s in signs:
            out += [c + s] + [c + s + m for m in marks]
    for i, a in enumerate(consonants):
        for j, b in enumerate(consonants):
            out.append(a + virama + b + signs[(i + j) % len(signs)])
    thirds = [c for c in consonants if unicodedata.name(c).split(" LETTER ")[1] in ("RA", "YA", "VA")]
    for i, a in enumerate(consonants):
        for j, b in enumerate(consonants):
            for k, t in enumerate(thirds):
                if (i + j + k) % 3 == 0:
                    out.append(a + virama + b + virama + t + signs[(i * 7 + j + k) % len(signs)])
    return out


def thai_like(consonants, above, below, tones, following, preceding):
    out = []
    for n, c in enumerate(consonants):
        for v in [""] + above + below:
            for t in [""] + tones:
                out.append(c + v + t)
                if v not in above:
                    out.append(c + v + t + following[0])
        for t in [""] + tones:
            out += [c + t + following[-1], preceding[n % len(preceding)] + c + t]
    return out


def thai():
    return thai_like(assigned(0x0E01, 0x0E2E), list("\u0E31\u0E34\u0E35\u0E36\u0E37\u0E47"), list("\u0E38\u0E39\u0E3A"),
                     list("\u0E48\u0E49\u0E4A\u0E4B\u0E4C\u0E4D"), ["\u0E32", "\u0E33"], assigned(0x0E40, 0x0E44))


def lao():
    consonants = [c for c in assigned(0x0E81, 0x0EAE) if unicodedata.category(c) == "Lo"]
    return thai_like(consonants, list("\u0EB1\u0EB4\u0EB5\u0EB6\u0EB7\u0EBB"), list("\u0EB8\u0EB9\u0EBC"),
                     list("\u0EC8\u0EC9\u0ECA\u0ECB\u0ECC\u0ECD"), ["\u0EB2", "\u0EB3"], assigned(0x0EC0, 0x0EC4))


def khmer():
    consonants, vowels = assigned(0x1780, 0x17A2), assigned(0x17B6, 0x17C5)
    signs = list("\u17C6\u17C7\u17C9\u17CA\u17CB\u17CC\u17CD")
    out = []
    for i, c in enumerate(consonants):
        out += [c] + [c + v for v in vowels]
        out += [c + s for s in signs] + [c + vowels[k % len(vowels)] + s for k, s in enumerate(signs)]
        for j, d in enumerate(consonants):
            out.append(c + "\u17D2" + d + vowels[(i + j) % len(vowels)])
            if (i + j) % 4 == 0:
                out.append(c + "\u17D2" + d + "\u17D2\u179A" + vowels[(i * 3 + j) % len(vowels)])
    return out


def arabic():
    letters = assigned(0x0621, 0x064A) + list("پچژگکیٹڈڑںےہھ")
    marks = assigned(0x064B, 0x0652) + ["\u0670", "\u0654"]
    out = []
    for letter in letters:
        out += [letter, "ب" + letter, letter + "ب", "ب" + letter + "ب"] + ["ب" + letter + m + "ب" for m in marks]
    for alef in "اأإآ":
        out += ["ل" + alef, "بل" + alef]
        for m in marks[:8]:
            out += ["ل" + m + alef, "ل" + alef + m, "بل" + m + alef + "ب"]
    return out


def hebrew():
    letters, points = assigned(0x05D0, 0x05EA), assigned(0x05B0, 0x05BC) + ["\u05BF", "\u05C7"]
    out = []
    for letter in letters:
        out.append(letter + "ו")
        for p in points:
            out += [letter + p + "ל", letter + "\u05BC" + p + "ם"]
    return out + [f"ש{dot}{p}" for dot in ("\u05C1", "\u05C2", "\u05BC\u05C1") for p in points]


def nko():
    letters, marks = assigned(0x07CA, 0x07E7), assigned(0x07EB, 0x07F3)
    return letters + [a + m + letters[(i + k) % len(letters)] for i, a in enumerate(letters)
                      for k, m in enumerate(marks)]


def greek_cyrillic():
    letters = [c for c in assigned(0x0391, 0x03C9) + assigned(0x0410, 0x044F) if unicodedata.category(c)[0] == "L"]
    return [c + m for c in letters for m in ("\u0301", "\u0300a", "\u0308")]


def hangul():
    # Two syllables a word: pdftotext sets single CJK characters a space apart as one word.
    return [chr(c) + "다" for c in range(0xAC00, 0xD7A4, 37)] + ["\u1100\u1161\u11A8다"]


WORDS = {
    "thai": "ใบกำกับภาษี ส่วนลด ภาษีมูลค่าเพิ่ม คู่มือ ผู้ใหญ่ ใบเสร็จรับเงิน จำนวนเงิน รวมทั้งสิ้น ป่า ปุ่ม ไม้ น้ำ",
    "lao": "ໃບເກັບເງິນ ລາຄາ ຂອບໃຈ ສະບາຍດີ ປະເທດລາວ ຈຳນວນ ຫຼຸດລາຄາ ນ້ຳ",
    "khmer": "បញ្ចូល វិក្កយបត្រ តម្លៃ បញ្ចុះតម្លៃ សរុប អាសយដ្ឋាន សូមអរគុណ ព្រះរាជាណាចក្រកម្ពុជា ស្ត្រី",
    "deva": "कृष्ण कुल पहुंच हिन्दी दस्तावेज़ चालान मूल्य छूट योग पता धन्यवाद विद्यालय स्त्री क्षमा श्रीमान अर्थ",
    "beng": "বাংলা ভাষা চালান মূল্য ছাড় মোট ঠিকানা ধন্যবাদ কৌশল স্ত্রী ক্ষমা",
    "taml": "தமிழ் விலைப்பட்டியல் விலை தள்ளுபடி மொத்தம் முகவரி நன்றி கொள்கை ஸ்ரீ",
    "telu": "మొత్తం స్త్రీ విద్య ఉద్యోగం రిపాజిటరీ తెలుగు ఇన్వాయిస్ ధర తగ్గింపు చిరునామా ధన్యవాదాలు",
    "knda": "ಕನ್ನಡ ಸರಕುಪಟ್ಟಿ ಬೆಲೆ ರಿಯಾಯಿತಿ ಒಟ್ಟು ವಿಳಾಸ ಧನ್ಯವಾದಗಳು ಸ್ತ್ರೀ ಕ್ಷಮೆ",
    "mlym": "മലയാളം ഇൻവോയ്സ് വില കിഴിവ് ആകെ വിലാസം നന്ദി സ്ത്രീ ക്ഷമ",
    "gujr": "ગુજરાતી ભરતિયું કિંમત છૂટ કુલ સરનામું આભાર સ્ત્રી ક્ષમા",
    "guru": "ਪੰਜਾਬੀ ਬਿੱਲ ਕੀਮਤ ਛੋਟ ਕੁੱਲ ਪਤਾ ਧੰਨਵਾਦ ਸ੍ਰੀ",
    "orya": "ଓଡ଼ିଆ ଚାଲାଣ ମୂଲ୍ୟ ରିହାତି ମୋଟ ଠିକଣା ଧନ୍ୟବାଦ ସ୍ତ୍ରୀ କ୍ଷମା",
    "arab": "فاتورة الضريبة خصم المجموع العنوان شكرا سلام دنيا لا إله السَّلَامُ عَلَيْكُمْ فارسی اردو پاکستان گزارش",
    "hebr": "חשבונית מחיר הנחה כתובת תודה שָׁלוֹם עוֹלָם בְּרֵאשִׁית",
    "nko": "ߒߞߏ ߞߊ߲ ߓߊ߯ߙߊ",
    "grek_cyrl": "Ελληνικά τιμολόγιο έκπτωση σύνολο Русский счёт скидка итого адрес спасибо за́мок",
    "hang": "한국어 송장 가격 할인 합계 주소 감사합니다",
    "cjk": "请求书 价格 折扣 合计 地址 谢谢 請求書 価格 割引 合計 住所 ありがとう",
}

# (id, font folder, CSS family, direction, syllables, words, whether pdftotext reads the script). pdftotext takes
# N'Ko, a right-to-left script, for left-to-right text: only the engine's reader is asked there.
SCRIPTS = [
    ("thai-garuda", "tlwg", "Garuda", "ltr", thai, "thai", True),
    ("lao-phetsarath", "lao", "'Phetsarath OT'", "ltr", lao, "lao", True),
    ("lao-dejavu", "dejavu", "'DejaVu Sans'", "ltr", lao, "lao", True),
    ("khmer", "khmeros", "'Khmer OS'", "ltr", khmer, "khmer", True),
    ("devanagari", "lohit-devanagari", "'Lohit Devanagari'", "ltr", lambda: indic(0x0900), "deva", True),
    ("bengali", "lohit-bengali", "'Lohit Bengali'", "ltr", lambda: indic(0x0980), "beng", True),
    ("tamil", "lohit-tamil", "'Lohit Tamil'", "ltr", lambda: indic(0x0B80), "taml", True),
    ("telugu", "lohit-telugu", "'Lohit Telugu'", "ltr", lambda: indic(0x0C00), "telu", True),
    ("kannada", "lohit-kannada", "'Lohit Kannada'", "ltr", lambda: indic(0x0C80), "knda", True),
    ("malayalam", "lohit-malayalam", "'Lohit Malayalam'", "ltr", lambda: indic(0x0D00), "mlym", True),
    ("gujarati", "lohit-gujarati", "'Lohit Gujarati'", "ltr", lambda: indic(0x0A80), "gujr", True),
    ("gurmukhi", "lohit-punjabi", "'Lohit Gurmukhi'", "ltr", lambda: indic(0x0A00), "guru", True),
    ("oriya", "lohit-oriya", "'Lohit Odia'", "ltr", lambda: indic(0x0B00), "orya", True),
    ("arabic", "dejavu", "'DejaVu Sans'", "rtl", arabic, "arab", True),
    ("hebrew", "dejavu", "'DejaVu Sans'", "rtl", hebrew, "hebr", True),
    ("nko", "dejavu", "'DejaVu Sans'", "rtl", nko, "nko", False),
    ("greek-cyrillic-dejavu", "dejavu", "'DejaVu Sans'", "ltr", greek_cyrillic, "grek_cyrl", True),
    ("greek-cyrillic-liberation", "liberation", "'Liberation Sans'", "ltr", greek_cyrillic, "grek_cyrl", True),
    ("hangul", "nanum", "NanumGothic", "ltr", hangul, "hang", True),
    ("cjk-droid", "droid", "'Droid Sans Fallback'", "ltr", list, "cjk", True),
]


def font_characters(folder, family):
    """The characters the family's regular face maps, so that every syllable is drawn in the font named."""
    from fontTools.ttLib import TTFont

    wanted = family.strip("'").replace(" ", "").lower()
    for path in sorted((FONTS / folder).glob("*.tt[fc]")):
        font = TTFont(str(path), fontNumber=0, lazy=True)
        names = {n.toUnicode().replace(" ", "").lower() for n in font["name"].names if n.nameID in (1, 4)}
        if wanted in names:
            return set(font.getBestCmap())
    pytest.skip(f"{family} is not installed")


@pytest.mark.parametrize("profile", [None, "pdfua1"], ids=lambda p: p or "untagged")
@pytest.mark.parametrize("folder,family,direction,syllables,word_list,pdftotext_reads",
                         [pytest.param(*s[1:], id=s[0]) for s in SCRIPTS])
def test_every_syllable_copies_as_written(folder, family, direction, syllables, word_list, pdftotext_reads, profile,
                                          tmp_path):
    mapped = font_characters(folder, family)
    items, seen = [], set()
    for item in syllables() + WORDS[word_list].split():
        item = unicodedata.normalize("NFC", item)
        if item not in seen and all(ord(c) in mapped for c in item):
            seen.add(item)
            items.append(item)
    html = f'<p style="font-family:{family};direction:{direction}">' + " ".join(items) + "</p>"
    pdf = engine(font_dirs(folder), profile).render_pdf(html, PAGE)
    assert copied_right(items, words(engine_text(pdf, tmp_path))) == []
    if pdftotext_reads:
        assert copied_right(items, words(pdftotext(pdf))) == []


# The documents the faults were found in: (id, the paragraph's style, words).
ROWS = [
    # A glyph the font reaches only from a private-use character, or that two clusters use.
    ("thai-discount", "font-family:Garuda", "คู่มือ ส่วนลด"),
    ("thai-marks", "font-family:Garuda", "ป่า ปุ่ม"),
    ("thai-tone-over-vowel", "font-family:Garuda", "ผู้ใหญ่ ไม้"),
    ("thai-vat", "font-family:Garuda", "ภาษีมูลค่าเพิ่ม"),
    # A below-base form no character maps to.
    ("telugu-conjuncts", "font-family:'Lohit Telugu'", "మొత్తం స్త్రీ"),
    ("telugu-o-after", "font-family:'Lohit Telugu'", "విద్య ఉద్యోగం"),
    ("telugu-o-before", "font-family:'Lohit Telugu'", "ఉద్యోగం విద్య"),
    ("telugu-repository", "font-family:'Lohit Telugu'", "రిపాజిటరీ"),
    # A cluster drawn in another order than its characters.
    ("khmer-subscript", "font-family:'Khmer OS'", "បញ្ចូល"),
    # A mark drawn back and forward within its cluster.
    ("devanagari-marks", "font-family:'Lohit Devanagari'", "कृष्ण कुल पहुंच"),
    # Brackets in right-to-left text: drawn as their mirror images by shaping, copied as written.
    ("rtl-phone-number", "font-family:'DejaVu Sans';direction:rtl", "טלפון (03) 1234567"),
    ("rtl-brackets-around-latin", "font-family:'DejaVu Sans';direction:rtl", "שלום (abc) [xyz] עולם"),
    ("rtl-justified", "font-family:'DejaVu Sans';direction:rtl;text-align:justify;width:250px",
     "מסמך זה (גרסה 8.3). מסמך זה (גרסה 8.3). מסמך זה (גרסה 8.3)."),
]
ROW_FONTS = font_dirs("tlwg", "lohit-telugu", "khmeros", "lohit-devanagari", "dejavu")


@pytest.mark.parametrize("profile", [None, "pdfua1", "pdfa2b"], ids=lambda p: p or "untagged")
@pytest.mark.parametrize("style,text", [pytest.param(f, t, id=i) for i, f, t in ROWS])
def test_reported_words_copy_as_written(style, text, profile, tmp_path):
    pdf = engine(ROW_FONTS, profile).render_pdf(f'<p style="{style}">{text}</p>', PAGE)
    assert as_pdftotext_reads(pdftotext(pdf)) == as_pdftotext_reads(text)
    assert words(engine_text(pdf, tmp_path)) == text.split()


def as_pdftotext_reads(text):
    """The words of a text; of a text holding right-to-left letters, its characters, sorted: pdftotext sets the
    runs of such a line in an order of its own around numbers and brackets (as it reads a browser's PDF), so only
    its characters can be held to the text written."""
    if not any(unicodedata.bidirectional(c) in ("R", "AL") for c in text):
        return words(text)
    return sorted("".join(words(text)))


def pages_as_pdftotext_reads(pdf):
    return [as_pdftotext_reads(page) for page in pdftotext(pdf).split("\f")[:-1]]


def test_words_whose_glyphs_other_words_read_otherwise_copy_as_written_on_any_page(tmp_path):
    """The words of the rows on pages of their own, in either order, in one document and across a batch: the
    pages translated side by side and the documents prepared apart read as translated one after another."""
    pages = [(t, f'<p style="{f};page-break-before:always">{t}</p>') for _, f, t in ROWS]
    eng = engine(ROW_FONTS)
    orders = (pages, pages[::-1])
    for order in orders:
        pdf = eng.render_pdf("".join(html for _, html in order), PAGE)
        assert pages_as_pdftotext_reads(pdf) == [as_pdftotext_reads(t) for t, _ in order]
    documents = ["".join(html for _, html in order) for order in orders] * 2
    batch = eng.render_pdf_batch(documents, PAGE)
    assert pages_as_pdftotext_reads(batch) == [as_pdftotext_reads(t) for order in orders * 2 for t, _ in order]
    assert words(engine_text(batch, tmp_path)) == " ".join(t for order in orders * 2 for t, _ in order).split()


def last_resort_font(path, characters):
    """A font drawing every one of the characters with one glyph, as last-resort fonts do."""
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder([".notdef", "box", "space"])
    builder.setupCharacterMap({ord(c): "box" for c in characters} | {0x20: "space"})
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0))
    pen.lineTo((100, 700))
    pen.lineTo((500, 700))
    pen.lineTo((500, 0))
    pen.closePath()
    box = pen.glyph()
    builder.setupGlyf({".notdef": TTGlyphPen(None).glyph(), "box": box, "space": TTGlyphPen(None).glyph()})
    builder.setupHorizontalMetrics({".notdef": (600, 0), "box": (600, 100), "space": (300, 0)})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Last Resort Test", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    builder.save(str(path))


def test_more_characters_drawn_with_one_glyph_than_codes_to_spare_copy_as_written(tmp_path):
    """70,000 distinct characters drawn with one glyph: spare codes stand for the first ones, marked spans for
    the rest, every one read back as written."""
    # Ideographs past U+FFFF, but for the noncharacters and those that normalizing turns into others.
    text = "".join(chr(c) for c in range(0x20000, 0x40000)
                   if c & 0xFFFE != 0xFFFE and not 0x2F800 <= c <= 0x2FA1F)[:70_000]
    font = tmp_path / "last-resort.ttf"
    last_resort_font(font, text)
    lines = [text[i:i + 100] for i in range(0, len(text), 100)]
    eng = PdfEngine(font_files=[str(font)])
    pdf = eng.render_pdf("".join(f"<p>{line}</p>" for line in lines),
                         "@page{size:A3;margin:10pt} body{margin:0;font-family:'Last Resort Test';font-size:4pt}"
                         " p{margin:0}")
    assert words(pdftotext(pdf)) == lines
    assert words(engine_text(pdf, tmp_path)) == lines
