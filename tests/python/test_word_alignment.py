"""The token matcher of the two-build comparison: a word is found whole (alone, glued to its neighbours, in pieces,
or moved) or not at all, never inside a longer word or spelled across neighbours that are words of their own."""
import pathlib
import sys

import pytest

REPO = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "scripts"))
import word_alignment as wa  # noqa: E402


def tokens(words):
    """Tokens from "text@x,y" items (x and y in points, page 1); a bare text stands at x 0 on a line of its own."""
    out = []
    for k, word in enumerate(words.split()):
        text, _, at = word.partition("@")
        x, y = (float(v) for v in at.split(",")) if at else (0.0, 20.0 * k)
        out.append(wa.Token(text, 0, x, y, x + 6.0 * len(text), y + 12.0))
    return out


@pytest.mark.parametrize("a, b, lost_a, lost_b", [
    # the same words, in order
    ("tide marsh survey", "tide marsh survey", [], []),
    # cells without padding read as one word on one side
    ("plinth148@0,0 NestGive@300,0", "plinth148NestGive@0,0", [], []),
    # a long word broken over two lines
    ("ferricferric37", "ferric ferric37", [], []),
    # a numbered word lost beside a longer one that holds its characters
    ("kelp2 kelp25", "kelp25", ["kelp2"], []),
    ("kelp2", "kelp25", ["kelp2"], ["kelp25"]),
    # a long word broken at other places on each side
    ("ferr icferric15", "ferricf erric15", [], []),
    # a lost word whose characters its neighbours spell
    ("xa ab by", "xa by", ["ab"], []),
    # one of three repeats lost
    ("tide tide tide", "tide tide", ["tide"], []),
    # moved: read in another order
    ("a1 b2 c3 d4", "c3 d4 a1 b2", [], []),
    # glued where the pieces stand apart in reading order but side by side on their line
    ("beta2@80,36 delta4@36,50 gamma3@285,36", "beta2gamma3@80,36 delta4@36,50", [], []),
    # a split that would leave a character over is no match
    ("kelp2 lumen5", "kelp25 lumen", ["kelp2", "lumen5"], ["kelp25", "lumen"]),
])
def test_match_finds_words_whole_or_not_at_all(a, b, lost_a, lost_b):
    m = wa.match(tokens(a), tokens(b))
    assert [m.a[i].text for i in m.lost_from_a()] == lost_a
    assert [m.b[j].text for j in m.lost_from_b()] == lost_b


def test_pieces_of_a_glued_word_stand_where_its_characters_do():
    """The second cell's word inside Chromium's glued reading starts where its characters start in the box."""
    a = [wa.Token("plinth148", 0, 36.0, 40.0, 80.0, 52.0), wa.Token("NestGive", 0, 90.0, 40.0, 130.0, 52.0)]
    b = [wa.Token("plinth148NestGive", 0, 36.0, 40.0, 124.0, 52.0)]
    m = wa.match(a, b)
    (here, there), = wa.piece_places(m, "a", 1)
    assert here == (0, 90.0, 40.0)
    assert there[0] == 0 and 36.0 + 44.0 * 0.9 < there[1] < 124.0 - 30.0
    assert not wa.placed_alike(here, there, 3.0)
    assert wa.placed_alike(*wa.piece_places(m, "a", 0)[0], 3.0)


def test_words_past_the_page_box_are_not_on_the_sheet():
    text = ('<page width="595.0" height="842.0">\n<word xMin="36.0" yMin="40.0" xMax="80.0" yMax="52.0">kept</word>\n'
            '<word xMin="560.0" yMin="40.0" xMax="610.0" yMax="52.0">past</word>\n</page>\n'
            '<page width="595.0" height="842.0">\n<word xMin="36.0" yMin="40.0" xMax="80.0" yMax="52.0">'
            'a&amp;b</word>\n</page>')
    reading = wa.parse_bbox(text)
    assert [(t.text, t.page) for t in reading.tokens] == [("kept", 0), ("a&b", 1)]
    assert [t.text for t in reading.off_sheet] == ["past"]
    assert reading.pages == [(595.0, 842.0), (595.0, 842.0)]


def test_words_broken_letter_by_letter_beside_each_other_are_searched_in_bounded_work(monkeypatch):
    """Two columns of one-letter tokens (words broken letter by letter in narrow cells side by side) give each run
    many ways on; the search for a word they cannot spell meets each of its ends once, not once per run."""
    calls = [0]
    extend = wa._extend_chains

    def counted(*args):
        calls[0] += 1
        return extend(*args)

    monkeypatch.setattr(wa, "_extend_chains", counted)
    letters = [wa.Token("a", 0, x, 12.0 * k, x + 6.0, 12.0 * k + 12.0) for k in range(14) for x in (0.0, 10.0)]
    m = wa.match(letters, [wa.Token("a" * 14 + "c", 0, 0.0, 0.0, 90.0, 12.0)])
    assert len(m.lost_from_a()) == 28 and m.lost_from_b() == [0]
    assert calls[0] < 100_000
    # and a word so broken is still found
    m = wa.match(tokens("q u i l l 5 2"), tokens("quill52"))
    assert m.lost_from_a() == [] and m.lost_from_b() == []
