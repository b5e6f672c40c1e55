"""The words of a PDF read back with their places, and two such readings matched token by token.

pdftotext reads as a word the characters between two gaps. Two cells set without padding read as one word in one
file (`plinth148NestGive`) and as two in another, and a long word broken over two lines reads as two pieces. `match`
pairs the tokens of two readings so that each token is either found whole in the other (alone, glued to its
neighbours or in pieces) or not found at all: never as a part of a longer word (`kelp2` inside `kelp25`), and never
spelled across neighbours that are words of their own. Tokens are matched in reading order first; what is left
(content that moved) is matched by text, nearest place first, then as runs of neighbouring tokens that spell the
same text on both sides.
"""
import collections
import dataclasses
import difflib
import functools
import html as html_lib
import re
import subprocess
import unicodedata

WORD = re.compile(r'<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">(.*?)</word>')
PAGE = re.compile(r'<page width="([\d.]+)" height="([\d.]+)">')
# A word is on the sheet when its box lies inside the page box, give or take this much (glyph boxes of the last
# line can reach a hair past the edge).
SHEET_SLACK = 1.0
# Past this many character pairs, the characters of a stretch the two readings order differently are not aligned
# one by one (the stretch is matched by text and glued runs instead).
CHARACTER_ALIGNMENT_CAP = 4_000_000
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


@dataclasses.dataclass(frozen=True)
class Token:
    text: str
    page: int
    x0: float
    y0: float
    x1: float
    y1: float


@dataclasses.dataclass
class Reading:
    tokens: list  # the words drawn on the sheet, in the file's reading order
    off_sheet: list  # the words standing (partly) past the page box: not drawn for a reader of the sheet
    pages: list  # (width, height) of each page


def parse_bbox(text):
    """A Reading of pdftotext -bbox output."""
    tokens, off_sheet, pages = [], [], []
    chunks = PAGE.split(text)
    # PAGE.split gives the text before the first page, then width, height and the page's words for each page.
    for page in range((len(chunks) - 1) // 3):
        width, height, body = float(chunks[1 + 3 * page]), float(chunks[2 + 3 * page]), chunks[3 + 3 * page]
        pages.append((width, height))
        for x0, y0, x1, y1, word in WORD.findall(body):
            token = Token(normal_text(html_lib.unescape(word)), page, float(x0), float(y0), float(x1), float(y1))
            if not token.text:
                continue
            inside = (token.x0 >= -SHEET_SLACK and token.y0 >= -SHEET_SLACK and token.x1 <= width + SHEET_SLACK
                      and token.y1 <= height + SHEET_SLACK)
            (tokens if inside else off_sheet).append(token)
    return Reading(tokens, off_sheet, pages)


def read_pdf(path):
    """The Reading of a PDF file, or None when there is no file."""
    try:
        run = subprocess.run(["pdftotext", "-bbox", str(path), "-"], capture_output=True, text=True, check=False)
    except FileNotFoundError:
        raise SystemExit("pdftotext (poppler-utils) is needed")
    if run.returncode != 0:
        return None
    return parse_bbox(run.stdout)


def normal_text(text):
    """A word as read, without the invisible format characters readers keep or drop at will (a byte order mark, a
    word joiner, a soft hyphen), its marks composed."""
    return unicodedata.normalize("NFC", "".join(c for c in text if unicodedata.category(c) != "Cf"))


def shaped_script(text):
    """Whether a word holds letters of a script drawn by shaping (right to left, Indic, Thai), which pdftotext reads
    back in pieces and orders that differ from one writer to another."""
    return any(unicodedata.bidirectional(c) in ("R", "AL") or "\u0900" <= c <= "\u0e7f" for c in text)


@dataclasses.dataclass(frozen=True)
class Piece:
    """Characters [start, end) of a token, found at character `other_start` of token `other` of the other side;
    `in_order` when found where both readings have it between the same neighbours (not by its text alone)."""
    start: int
    end: int
    other: int
    other_start: int
    in_order: bool = True


class Match:
    """Which tokens of reading `a` are found in reading `b` and the reverse, with the pieces that show where."""

    def __init__(self, a, b):
        self.a, self.b = a, b
        self.a_pieces = [[] for _ in a]
        self.b_pieces = [[] for _ in b]

    def a_found(self, i):
        return bool(self.a_pieces[i])

    def b_found(self, j):
        return bool(self.b_pieces[j])

    def lost_from_a(self):
        """Indices of the tokens of `a` not found in `b`."""
        return [i for i, pieces in enumerate(self.a_pieces) if not pieces]

    def lost_from_b(self):
        return [j for j, pieces in enumerate(self.b_pieces) if not pieces]

    def pair(self, i, a_start, j, b_start, length, in_order=True):
        self.a_pieces[i].append(Piece(a_start, a_start + length, j, b_start, in_order))
        self.b_pieces[j].append(Piece(b_start, b_start + length, i, a_start, in_order))


def match(a, b):
    """Matches two token lists (Tokens, or anything with .text), in the four steps the module describes."""
    result = Match(a, b)
    texts_a, texts_b = [t.text for t in a], [t.text for t in b]
    blocks = difflib.SequenceMatcher(None, texts_a, texts_b, autojunk=False).get_matching_blocks()
    i_end = j_end = 0
    for block in blocks:
        if block.a > i_end and block.b > j_end:
            align_characters(result, range(i_end, block.a), range(j_end, block.b))
        for k in range(block.size):
            result.pair(block.a + k, 0, block.b + k, 0, len(texts_a[block.a + k]))
        i_end, j_end = block.a + block.size, block.b + block.size
    match_moved_by_text(result)
    match_chains(result)
    return result


def align_characters(result, span_a, span_b):
    """Aligns the characters of a stretch the two readings have between the same matched tokens, keeping only
    tokens found whole on both sides in one unbroken run of the other's characters."""
    a, b = result.a, result.b
    joined_a = "".join(a[i].text for i in span_a)
    joined_b = "".join(b[j].text for j in span_b)
    if not joined_a or not joined_b or len(joined_a) * len(joined_b) > CHARACTER_ALIGNMENT_CAP:
        return
    # Character k of a joined stretch belongs to token owner[k], at offset within[k].
    def owners(tokens, span):
        owner, within = [], []
        for index in span:
            owner += [index] * len(tokens[index].text)
            within += range(len(tokens[index].text))
        return owner, within

    owner_a, within_a = owners(a, span_a)
    owner_b, within_b = owners(b, span_b)
    to_b = {}
    for block in difflib.SequenceMatcher(None, joined_a, joined_b, autojunk=False).get_matching_blocks():
        for k in range(block.size):
            to_b[block.a + k] = block.b + k
    to_a = {v: k for k, v in to_b.items()}
    start_a = _token_starts(a, span_a)
    start_b = _token_starts(b, span_b)
    # Drop every token not found whole and in one run, on either side, until nothing changes.
    changed = True
    while changed:
        changed = False
        for index, start in start_a.items():
            if not _whole_run(to_b, start, len(a[index].text)):
                changed |= _forget(to_b, to_a, start, len(a[index].text))
        for index, start in start_b.items():
            if not _whole_run(to_a, start, len(b[index].text)):
                changed |= _forget(to_a, to_b, start, len(b[index].text))
    # What is left pairs whole tokens with whole tokens; cut it into pieces at the tokens' edges on either side.
    k = 0
    while k < len(joined_a):
        if k not in to_b:
            k += 1
            continue
        m = to_b[k]
        length = 1
        while (k + length < len(joined_a) and owner_a[k + length] == owner_a[k] and k + length in to_b
               and to_b[k + length] == m + length and m + length < len(joined_b)
               and owner_b[m + length] == owner_b[m]):
            length += 1
        result.pair(owner_a[k], within_a[k], owner_b[m], within_b[m], length)
        k += length


def _token_starts(tokens, span):
    starts, offset = {}, 0
    for index in span:
        starts[index] = offset
        offset += len(tokens[index].text)
    return starts


def _whole_run(mapping, start, length):
    """All characters of [start, start + length) mapped, to consecutive characters, or none of them."""
    mapped = [mapping.get(k) for k in range(start, start + length)]
    if all(m is None for m in mapped):
        return True
    if any(m is None for m in mapped):
        return False
    return all(mapped[k + 1] == mapped[k] + 1 for k in range(length - 1))


def _forget(mapping, reverse, start, length):
    forgot = False
    for k in range(start, start + length):
        if k in mapping:
            reverse.pop(mapping.pop(k), None)
            forgot = True
    return forgot


def distance(t, u):
    """How far apart two tokens stand: another page counts as very far."""
    return abs(t.page - u.page) * 100_000 + abs(t.y0 - u.y0) + abs(t.x0 - u.x0)


def match_moved_by_text(result):
    """Pairs the tokens still unmatched on both sides that have the same text, nearest place first."""
    left_a = collections.defaultdict(list)
    left_b = collections.defaultdict(list)
    for i, t in enumerate(result.a):
        if not result.a_pieces[i]:
            left_a[t.text].append(i)
    for j, u in enumerate(result.b):
        if not result.b_pieces[j]:
            left_b[u.text].append(j)
    for text, indices_a in left_a.items():
        indices_b = left_b.get(text)
        if not indices_b:
            continue
        has_place = hasattr(result.a[indices_a[0]], "page")
        pairs = sorted((distance(result.a[i], result.b[j]) if has_place else abs(i - j), i, j)
                       for i in indices_a for j in indices_b)
        used_a, used_b = set(), set()
        for _cost, i, j in pairs:
            if i in used_a or j in used_b:
                continue
            used_a.add(i)
            used_b.add(j)
            result.pair(i, 0, j, 0, len(text), in_order=False)


def match_chains(result):
    """Tokens still unmatched that spell the same text in both readings when joined in runs: a word read glued to
    its neighbours in one (cells without padding), broken over lines in the other, or broken at other places in
    each. Each token of a run follows the one before it: the next in reading order, further along its line, or on
    a line just above or below."""
    by_first = {"a": collections.defaultdict(list), "b": collections.defaultdict(list)}
    for side, tokens, pieces in (("a", result.a, result.a_pieces), ("b", result.b, result.b_pieces)):
        for k, token in enumerate(tokens):
            if not pieces[k] and token.text:
                by_first[side][token.text[0]].append(k)
    for i, token in enumerate(result.a):
        if result.a_pieces[i] or not token.text:
            continue
        for j in by_first["b"].get(token.text[0], ()):
            other = result.b[j]
            if result.b_pieces[j] or not (token.text.startswith(other.text) or other.text.startswith(token.text)):
                continue
            found = _extend_chains(result, by_first, [i], [j], token.text, other.text, ChainSearch())
            if found:
                _pair_chains(result, *found)
                break


# A run of tokens spelling one word holds at most this many tokens on a side (a word broken into its letters in a
# narrow cell holds many).
CHAIN_CAP = 64
# Runs tried from one pair of tokens at the most (a bound the search below stays far within).
CHAIN_STEPS = 20000


class ChainSearch:
    """What one search for two runs from a pair of tokens has learnt: the ends it found no way on from (the two
    runs' last tokens and what the shorter still has to spell: where many one-letter tokens could each continue a
    run, words broken letter by letter beside each other, the same end is met by countless runs), and the runs it
    may still try."""

    def __init__(self):
        self.dead_ends = set()
        self.steps = CHAIN_STEPS


def _extend_chains(result, by_first, run_a, run_b, text_a, text_b, search):
    """Extends whichever run spells less until the two spell the same text, with three tokens at least in all (two
    equal tokens alone were matched by their text); returns (run_a, run_b) or None."""
    if text_a == text_b:
        return (run_a, run_b) if len(run_a) + len(run_b) > 2 else None
    search.steps -= 1
    if len(run_a) + len(run_b) > CHAIN_CAP or search.steps < 0:
        return None
    side, run, tokens, pieces, mine, theirs = (
        ("a", run_a, result.a, result.a_pieces, text_a, text_b) if len(text_a) < len(text_b)
        else ("b", run_b, result.b, result.b_pieces, text_b, text_a))
    want = theirs[len(mine):]
    end = (run_a[-1], run_b[-1], side, want)
    if end in search.dead_ends:
        return None
    last = run[-1]
    candidates = []
    for k in by_first[side].get(want[0], ()):
        t = tokens[k].text
        if pieces[k] or k in run or not (want.startswith(t) or t.startswith(want)) or not _follows(tokens, last, k):
            continue
        candidates.append(k)
    candidates.sort(key=lambda k: (k != last + 1, distance(tokens[last], tokens[k]) if hasattr(tokens[k], "page")
                                   else abs(k - last)))
    for k in candidates:
        if side == "a":
            found = _extend_chains(result, by_first, run_a + [k], run_b, text_a + tokens[k].text, text_b, search)
        else:
            found = _extend_chains(result, by_first, run_a, run_b + [k], text_a, text_b + tokens[k].text, search)
        if found:
            return found
    search.dead_ends.add(end)
    return None


def _pair_chains(result, run_a, run_b):
    """Pairs two runs spelling one text, piece by piece where their tokens' edges fall."""
    ia = ib = 0
    offset_a = offset_b = 0  # within the current token of each run
    while ia < len(run_a) and ib < len(run_b):
        ta, tb = result.a[run_a[ia]].text, result.b[run_b[ib]].text
        length = min(len(ta) - offset_a, len(tb) - offset_b)
        result.pair(run_a[ia], offset_a, run_b[ib], offset_b, length, in_order=False)
        offset_a += length
        offset_b += length
        if offset_a == len(ta):
            ia, offset_a = ia + 1, 0
        if offset_b == len(tb):
            ib, offset_b = ib + 1, 0


def _follows(parts, last, k):
    """Token k may continue token `last`: the next in reading order, or on the same page further along its line or
    within three lines above or below (a word broken over lines and glued to the next cell's in the other reading
    continues below, then back on the first line)."""
    if k == last + 1:
        return True
    t, u = parts[last], parts[k]
    if not hasattr(t, "page") or t.page != u.page:
        return False
    if abs(u.y0 - t.y0) <= 1.5:
        return u.x0 >= t.x0  # a combining mark's box can reach past the next letter's start
    return abs(u.y0 - t.y0) <= 3 * max(t.y1 - t.y0, 1.0)


@functools.lru_cache(maxsize=1)
def _font():
    try:
        from PIL import ImageFont
        return ImageFont.truetype(DEJAVU, 1000)
    except Exception:  # without Pillow or the font, characters are taken as equally wide
        return None


@functools.lru_cache(maxsize=65536)
def _advance(text):
    font = _font()
    return font.getlength(text) if font is not None else float(len(text))


def x_at(token, offset):
    """Where character `offset` of a token starts: the token's box cut at the share of its width the characters
    before it take in DejaVu Sans (a word glued to its neighbour starts inside the box pdftotext gives)."""
    if offset <= 0:
        return token.x0
    whole = _advance(token.text)
    if whole <= 0:
        return token.x0
    return token.x0 + (token.x1 - token.x0) * _advance(token.text[:offset]) / whole


def piece_places(result, side, index):
    """(this side's place, other side's place) of each piece of a token: (page, x, y) at the piece's start."""
    mine, theirs = (result.a, result.b) if side == "a" else (result.b, result.a)
    pieces = result.a_pieces[index] if side == "a" else result.b_pieces[index]
    token = mine[index]
    out = []
    for piece in pieces:
        other = theirs[piece.other]
        out.append(((token.page, x_at(token, piece.start), token.y0),
                    (other.page, x_at(other, piece.other_start), other.y0)))
    return out


def placed_alike(here, there, tolerance):
    return here[0] == there[0] and abs(here[1] - there[1]) <= tolerance and abs(here[2] - there[2]) <= tolerance
