// Long text runs reach gumbo as stand-ins and are put back in the copy: the tree must be the very one a plain
// parse gives, for any input. Most tests here parse both ways and compare every node.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "html/dom.h"
#include "html/text_stand_ins.h"
#include "../../../bench/sample_html.h"
#include "../common/test_paths.h"

using vellumdex::html::DomParseStats;
using vellumdex::html::DomTree;
using vellumdex::html::NodeId;
using vellumdex::html::replace_text_runs;
using vellumdex::html::StandInLimits;
using vellumdex::html::StandInRestorer;

using namespace vellumdex::sample_html;

namespace {

// Every run becomes a stand-in, however short, and even when that makes the text longer.
constexpr StandInLimits kEveryRun{1, PTRDIFF_MIN};

// One line per node holding all the tree keeps of it.
std::vector<std::string> describe(const DomTree& t) {
  std::vector<std::string> lines;
  for (NodeId id = 0; id < t.size(); ++id) {
    std::ostringstream line;
    line << id << " kind=" << int(t.kind(id)) << " ns=" << int(t.element_namespace(id)) << " tag=" << t.tag(id)
         << " parent=" << t.parent(id) << " end=" << t.subtree_end(id) << " sib=" << t.element_sibling_index(id)
         << "/" << t.element_sibling_count(id) << " children=";
    for (NodeId c : t.children(id)) line << c << ",";
    for (const auto& a : t.attributes(id)) line << " [" << a.namespace_uri << "|" << a.name << "=" << a.value << "]";
    line << " text=" << t.text(id);
    lines.push_back(line.str());
  }
  lines.push_back("flattened=" + std::to_string(t.flattened_elements()));
  return lines;
}

// The first difference between the two trees, or empty.
std::string tree_difference(const DomTree& a, const DomTree& b) {
  const auto la = describe(a);
  const auto lb = describe(b);
  for (size_t i = 0; i < std::min(la.size(), lb.size()); ++i) {
    if (la[i] != lb[i]) return "stand-ins: " + la[i] + "\nplain:     " + lb[i];
  }
  if (la.size() != lb.size()) {
    return "node counts differ: " + std::to_string(la.size()) + " vs " + std::to_string(lb.size());
  }
  return {};
}

// Parses `html` with stand-ins under `limits` and plainly; the trees must agree.
DomParseStats expect_same_tree(const std::string& html, const StandInLimits& limits = kEveryRun) {
  DomParseStats with{};
  DomParseStats plain{};
  const DomTree a = DomTree::parse_with_stats(html, &limits, with);
  const DomTree b = DomTree::parse_with_stats(html, nullptr, plain);
  EXPECT_EQ(plain.stand_in_runs, 0u);
  const std::string diff = tree_difference(a, b);
  EXPECT_TRUE(diff.empty()) << diff << "\ninput: " << testing::PrintToString(html);
  return with;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Fragments where the tokenizer or the tree builder does something particular, around text.
const std::vector<std::string>& tricky_cases() {
  static const std::vector<std::string> cases = {
      // Text in tables is foster parented; colgroup, select and template each treat it their own way.
      "<table>stray text here<tr><td>cell text</td></tr> more stray</table>",
      "<table><tr>text in a row<td>x</td>tail of row</tr></table>",
      "<table><colgroup> text in colgroup <col></colgroup></table>",
      "<table><colgroup>   </colgroup>after colgroup</table>",
      "<table> <tbody> spaces then text </tbody></table>",
      "<table><caption>caption text</caption>text after caption</table>",
      "<table><input type=hidden value='x y z'>text<input type=' hidden words'>more</table>",
      "<select>option text<option>one two</option> loose text</select>",
      "<table><tr><td><select>x y z<option>a b</select></table>",
      "<template>template text <p>para in template</p><!-- c --></template>after",
      "<template><td>cell in template</td></template>",
      // Frameset modes drop non-whitespace text.
      "<frameset> text in frameset <frame></frameset> after frameset text",
      "<frameset><noframes>no frames text</noframes></frameset>",
      "<!DOCTYPE html><html><frameset>abc def</frameset></html> trailing words",
      // Raw text and escaped script text.
      "<script>var a = 1; if (a < 2) { x = '<!--' + \"<script>\" } text more</script>after",
      "<script><!-- <script> inner text </script> still script --></script>after",
      "<script><!--<script>x</script>y-->z</script>w",
      "<script><!--x--!>y</script>after script",
      "<script>a<!--b-->c</script>",
      "<script><!-- a --><script></script>after</script>x",
      "<script><a b='<!--'> x --><script></script>after</script>x",
      "<svg><![CDATA[ a ]]>b]]> c</svg>",
      "<style>p { color: red } body text</style>rest",
      "<style>x</styl e> y</style>",
      "<title>a title & text <b>not bold</b></title>",
      "<title>t</title x=y>after title",
      "<textarea>\nleading newline text</textarea>",
      "<textarea>x</textareax y</textarea>",
      "<pre>\nleading newline in pre</pre>",
      "<pre>\n\nkeep second newline</pre>",
      "<listing>\nlisting text</listing>",
      "<xmp>xmp <b> text</xmp><iframe>iframe text</iframe><noembed>no embed</noembed>",
      "<noscript>no script text</noscript>",
      "<plaintext>all <b>the</b> rest & more",
      // Comments with odd ends, bogus comments.
      "<!-->after empty comment",
      "<!--!>still comment-->after <!---!>still comment--> after <!----!>after bang",
      "<!--->after short comment",
      "<!-- comment --!> after bang",
      "<!-- a -- b -->c d",
      "<!--unterminated comment text",
      "<?xml version='1.0'?>processing text",
      "</ x>after bogus end",
      "</>after empty end tag",
      "<! bogus >text",
      // Doctypes, which also set quirks mode (where a table does not close a paragraph).
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\"><p>x</p>",
      "<!DOCTYPE html SYSTEM 'about:legacy-compat'>text",
      "<!DOCTYPE html PUBLIC \"-//W3O//DTD W3 HTML Strict 3.0//EN//\"><p>a<table>b</table>",
      "<!DOCTYPE html><p>a<table>b</table>",
      "<!DOCTYPE  html  bogus words here><p>p<table>t</table>",
      "<!DOCTYPEhtml PUBLIC xyz>text",
      "<!DOCTYPE html PUBLIC>text",
      "<!DOCTYPE some long doctype name><p>a<table>b</table>",
      "<p>text<!DOCTYPE html>late doctype</p>",
      // Foreign content, CDATA, breakout.
      "<svg><![CDATA[cdata text with < and > ]]>after</svg>",
      "<svg><![CDATA[unterminated cdata",
      "<p><![CDATA[not cdata in html]]>text</p>",
      "<svg><foreignObject><p>fo text</p></foreignObject><desc>desc text</desc></svg>",
      "<svg><font color=red>breakout text</font> more</svg>",
      "<math><mi>x y</mi><annotation-xml encoding='text/html'><p>p text</p></annotation-xml></math>",
      "<svg><title>svg title text</title><text>svg text</text></svg>",
      // Attributes: quoted '>', unquoted values, duplicates, a second html or body.
      "<p title=\"a > b c d\">x</p>",
      "<p title=a>b class=c>text</p>",
      "<p data-x = 'quoted value here' data-y= unquoted>text",
      "<a href=x title='long title words here'>link words</a>",
      "<p id=a id=b class='one two' class='three four'>t</p>",
      "<body><p>x</p><body class='late body class' onload=x>more</body><html lang='en gb'>",
      "<p\ttitle=x\f>text</p\t>",
      "<a href='?a=1&b=2&copy=3'>t</a>",
      "<p a b c d e f>attribute names</p>",
      "<p =a>equals name</p>",
      "</p class='end tag attribute'>after",
      // Misnested formatting, the adoption agency.
      "<b><p>x</b>y</p>",
      "<a href=1>one<div>two<a href=2>three</a></div></a>",
      "<b><i>bold italic</b> italic only</i> plain",
      "<p><b>1<b>2<b>3<b>4</p><p>five text",
      "<a href='x'>one <a>two</a>",
      "<nobr>a<nobr>b</nobr>",
      "<form>form text<form>nested</form></form>",
      "<button>b<button>c</button>",
      "<ul><li>one<li>two<li>three</ul><dl><dt>a<dd>b</dl>",
      "<p>text<hr>after hr <br/> br text</p></br>after end br",
      // Character references.
      "&amp; &lt;tag&gt; &notin; &noti; &copy text &ampx",
      "&#65;&#x42;&#X43; &#0; &#x80; &#128; &#xD800; &#x110000; &#99999999999999;",
      "&#xF0000;&#xF0001; after",
      "&#983040;&#983041; text",
      "&#0000000983040; overlong",
      // Two references that spell the first stand-in, while the run it stands for is lost in an end tag.
      "&#983040;&#983040;<script><a b='</script></p title=\"x's > run words here\">tail",
      "&#xC0000; &#xBFFFF; &#x100000; &#xFFFFF;",
      "<p title='&#xF0000;&#xF0000;'>x</p>",
      "text &#x",
      // Bytes the decoder replaces, and the stand-ins' own lead byte.
      "text \xF3\xB0\x80\x80\xF3\xB0\x80\x80 more",
      "lone \xF3 byte",
      "bad \xC3\x28 seq \xE0\x80\x80 overlong \xED\xA0\x80 surrogate \xF4\x90\x80\x80 big",
      "C1 \xC2\x85 next line \xC2\x9F",
      "\xEF\xB7\x90 nonchar \xEF\xBF\xBE \xF0\x9F\xBF\xBF \xF4\x8F\xBF\xBF",
      "a\x01" "b \x7f c \x0b d",
      "caf\xC3\xA9 na\xC3\xAFve \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 \xC2\xA0nbsp",
      // Line ends, NUL, byte order marks.
      "line one\r\nline two\rline three\n\r",
      "<pre>\r\nx</pre><textarea>\r\ny</textarea>",
      std::string("a\0b <p>\0 c</p><svg>\0 x</svg><table>\0 x</table>", 45),
      "\xEF\xBB\xBFtext after bom",
      "x \xEF\xBB\xBF y",
      // Text in head, after body, after html.
      "<html><head><title>t</title> text in head <meta charset=utf-8></head><body>b</body></html>",
      "<head><noscript>noscript text</noscript></head>",
      "<head> <style>s</style> after style </head>",
      "<html><body>x</body></html> after html text <p>p</p>",
      "</body> after body text",
      "</html>\n  \n text",
      // Stray '<' and broken tags.
      "<div<div>text",
      "<a <b>c</a>",
      "a < b > c x <3 y a<-b a & b",
      "<p>a</p\n>text",
      "<scr ipt>x",
  };
  return cases;
}

}  // namespace

TEST(TextStandIns, ChoosesRunsOfPlainTextBetweenMarkup) {
  struct Case {
    std::string html;
    std::vector<std::string> runs;
  };
  const std::vector<Case> cases = {
      // Leading and trailing whitespace stays out; interior whitespace stays in.
      {"<p>  two words \n</p>", {"two words"}},
      {"one<b>two</b> three", {"one", "two", "three"}},
      // Tags, comments and doctypes are passed over, quoted values included.
      {"<!DOCTYPE html><p title='a > b'>x</p><!-- c d -->e<!-->f", {"x", "e", "f"}},
      {"<!--!>g-->h<!---->i<!--->j<!-- --!>k", {"h", "i", "j", "k"}},
      // Markup left open runs to the end.
      {"ab <?x y", {"ab"}},
      {"ab <!x y", {"ab"}},
      {"ab <p title='x y", {"ab"}},
      {"ab <", {"ab"}},
      // A run starts only at the start or after whitespace or '>', and ends before a character that changes
      // some text state of the tokenizer.
      {"a&b c-d e]f", {"a", "c", "e"}},
      {"x<-y", {"x"}},
      // Characters the decoder would replace or drop end a run.
      {"ab\xC2\x85" "cd ef", {"ab", "ef"}},
      {"ab\rcd ef", {"ab", "ef"}},
      {"ab\xEF\xBB\xBF" "cd", {"ab"}},
      {"caf\xC3\xA9 ok", {"caf\xC3\xA9 ok"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    const auto replaced = replace_text_runs(c.html, kEveryRun);
    ASSERT_TRUE(replaced.has_value());
    std::vector<std::string> got;
    for (const auto& r : replaced->runs) got.push_back(c.html.substr(r.offset, r.length));
    EXPECT_EQ(got, c.runs);
    // Restoring the stand-in text gives the source back.
    StandInRestorer restorer(c.html, replaced->runs);
    std::string restored;
    EXPECT_TRUE(restorer.append_restored(replaced->text, restored));
    EXPECT_TRUE(restorer.all_met());
    EXPECT_EQ(restored, c.html);
  }
  // Inputs that could yield the stand-ins' characters themselves are parsed as they are.
  for (const std::string html : {"a \xF3\xB0\x80\x80 b", "x &#xF0000; y", "x &#983040; y", "x &#00000000786432; y",
                                 "x &#XFFFFF y"}) {
    EXPECT_FALSE(replace_text_runs(html, kEveryRun).has_value()) << html;
  }
  for (const std::string html : {"x &#xBFFFF; y", "x &#x100000; y", "x &#99999999999999999999; y"}) {
    EXPECT_TRUE(replace_text_runs(html, kEveryRun).has_value()) << html;
  }
  // By default short texts and short runs stay as they are.
  EXPECT_FALSE(replace_text_runs("<p>a short text</p>", StandInLimits{}).has_value());
  std::string digits;
  for (int i = 0; i < 1000; ++i) digits += "<td>" + std::to_string(i % 1000) + "</td>";
  EXPECT_FALSE(replace_text_runs(digits, StandInLimits{}).has_value());
}

TEST(TextStandIns, StandInsNumberRunsPastOneDigitAndRefuseStrangers) {
  // More runs than one digit of base 65534 can number.
  std::string html;
  for (int i = 0; i < 70000; ++i) html += "w" + std::to_string(i) + "<br>";
  const auto replaced = replace_text_runs(html, kEveryRun);
  ASSERT_TRUE(replaced.has_value());
  ASSERT_EQ(replaced->runs.size(), 70000u);
  StandInRestorer restorer(html, replaced->runs);
  std::string restored;
  EXPECT_TRUE(restorer.append_restored(replaced->text, restored));
  EXPECT_TRUE(restorer.all_met());
  EXPECT_EQ(restored, html);

  // A stand-in met twice, one numbering no run, a digit out of range or a cut one is refused.
  const std::string first = replaced->text.substr(0, vellumdex::html::kStandInBytes);
  StandInRestorer twice(html, replaced->runs);
  std::string out;
  EXPECT_TRUE(twice.append_restored(first, out));
  EXPECT_FALSE(twice.append_restored(first, out));
  EXPECT_FALSE(twice.all_met());
  // Digits are below 65534: low digits 65534 and 65535 are not runs 65534 and 65535 (high digit 1, low 0 and 1).
  for (const std::string bad : {"\xF3\xB0\x80\x80\xF3\xBF\xBF\xBE", "\xF3\xB0\x80\x80\xF3\xBF\xBF\xBF",
                                "\xF3\xB0\x80\x82\xF3\xB0\x80\x80",
                                "\xF3\xB0\x80\x80\xF3\xB0\x80", "x \xF3 y"}) {
    StandInRestorer r(html, replaced->runs);
    EXPECT_FALSE(r.append_restored(bad, out)) << testing::PrintToString(bad);
  }
}

TEST(TextStandIns, TrickyCasesGiveThePlainTree) {
  const std::string run = "long run of plain words, with 'quotes', \"more\", a/b=c! and caf\xC3\xA9";
  for (const std::string& c : tricky_cases()) {
    expect_same_tree(c);
    expect_same_tree(run + c + run);
    expect_same_tree(run + " " + c + "\n" + run);
    // A run beside every space and every '>' of the case.
    std::string spread;
    for (char ch : c) {
      spread += ch;
      if (ch == ' ' || ch == '>') spread += run;
    }
    expect_same_tree(spread);
    expect_same_tree(spread, StandInLimits{12, 0});
  }
}

TEST(TextStandIns, DocumentsGiveThePlainTree) {
  std::vector<std::string> docs = {book(), report(), table_rows(50)};
  const std::filesystem::path root = VD_SOURCE_DIR;
  for (const char* dir : {"examples", "tests/data", "fuzz/corpus/render_fuzz", "fuzz/found/render_fuzz"}) {
    if (!std::filesystem::exists(root / dir)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / dir)) {
      const auto ext = entry.path().extension();
      if (entry.is_regular_file() && (ext == ".html" || ext == ".bin")) docs.push_back(read_file(entry.path()));
    }
  }
  ASSERT_GT(docs.size(), 10u);
  for (const std::string& doc : docs) {
    expect_same_tree(doc);
    expect_same_tree(doc, StandInLimits{});
  }
}

// Fragments of the cases above and of markup, mixed with runs of text in random order: any disagreement between
// the two parses is a fault, whatever the fragments make of each other.
TEST(TextStandIns, RandomMixturesGiveThePlainTree) {
  std::vector<std::string> pieces = tricky_cases();
  for (const char* p : {"<p>", "</p>", "<b>", "</b>", "<table>", "<tr>", "<td>", "</td>", "</table>", "<svg>",
                        "</svg>", "<!--", "-->", "<script>", "</script>", "<title>", "</title>", "<frameset>",
                        "<template>", "</template>", "<pre>\n", "<textarea>", "</textarea>", "<![CDATA[", "]]>",
                        "&", "&#", "&amp", ";", "<", ">", "'", "\"", "=", " ", "\n", "\t", "\r", "-", "!", "/",
                        "<a title='", "<p class=", "</", "<!DOCTYPE ", "<select>", "<colgroup>", "<html x=",
                        "<body y='", "\xC2\x85", "\xEF\xBB\xBF", "\xF3"}) {
    pieces.push_back(p);
  }
  uint64_t state = 2026;
  auto next = [&](uint64_t bound) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (state >> 33) % bound;
  };
  size_t shortcut_kept = 0;
  constexpr int kDocuments = 3000;
  for (int d = 0; d < kDocuments; ++d) {
    std::string html;
    const uint64_t parts = 1 + next(12);
    for (uint64_t i = 0; i < parts; ++i) {
      if (next(3) == 0) {
        html += words(state, static_cast<int>(1 + next(20)));
      } else {
        html += pieces[next(pieces.size())];
      }
    }
    const DomParseStats stats = expect_same_tree(html, next(2) == 0 ? kEveryRun : StandInLimits{6, 0});
    if (stats.stand_in_runs > 0 && !stats.parsed_again) ++shortcut_kept;
    if (HasFailure()) break;
  }
  // Most mixtures keep their stand-ins, so the comparison above is not between two plain parses.
  EXPECT_GT(shortcut_kept, kDocuments / 3);
}

TEST(TextStandIns, TheBookKeepsItsStandInsAndMisplacedOnesFallBack) {
  const StandInLimits defaults;
  DomParseStats stats;
  DomTree::parse_with_stats(book(), &defaults, stats);
  EXPECT_EQ(stats.stand_in_runs, 510u);  // every heading and paragraph
  EXPECT_FALSE(stats.parsed_again);

  // Text in a frameset is dropped, and its stand-in with it: the parse is repeated as it is.
  const DomTree f = DomTree::parse_with_stats("<frameset>" + std::string(5000, 'x') + " tail</frameset>", &defaults,
                                              stats);
  EXPECT_EQ(stats.stand_in_runs, 1u);
  EXPECT_TRUE(stats.parsed_again);
  EXPECT_EQ(f.text_content(f.document()), " ");

  // The scan takes the script's "<a b='" for a tag and leaves it at the '>' inside the title: that run is in
  // an attribute value for the parser.
  uint64_t state = 1;
  const std::string long_title = words(state, 1000);
  const std::string html = "<script><a b='</script><p title=\"x's > " + long_title + "\">z</p>";
  const DomTree a = DomTree::parse_with_stats(html, &defaults, stats);
  EXPECT_EQ(stats.stand_in_runs, 1u);
  EXPECT_TRUE(stats.parsed_again);
  ASSERT_NE(a.attribute(a.first_element_named("p"), "title"), nullptr);
  EXPECT_EQ(*a.attribute(a.first_element_named("p"), "title"), "x's > " + long_title);
}
