/*
 * Feeds small HTML snippets to verify_accessibility_html_facts and checks the counts and texts in
 * the record it returns. Each test covers one group of facts. The table-driven ones treat every
 * row as a separate document and use SCOPED_TRACE to show its markup when a check fails. Many
 * snippets leave out html, head and body, or closing tags, and rely on the parser to complete the
 * tree.
 */
#include <gtest/gtest.h>

#include "audit/a11y/a11y_facts.h"

namespace au = vellumdex::audit;
using au::verify_accessibility_html_facts;
using Refs = std::vector<std::pair<std::string, std::string>>;
using Texts = std::vector<std::string>;

// The comparison of whole records catches any fact that is set without cause. The checks after it
// pin the default thresholds themselves, which the comparison would miss because both sides start
// from the same defaults.
TEST(A11yFacts, EmptyHtmlGivesTheZeroRecord) {
  au::A11yVerifierFacts expected;
  expected.has_html_head_body = true;  // the parser supplies html, head and body
  const au::A11yVerifierFacts facts = verify_accessibility_html_facts("");
  EXPECT_EQ(facts, expected);
  EXPECT_EQ(facts.figure_alt_length_budget, 150u);
  EXPECT_EQ(facts.figure_caption_redundancy_threshold, 0.8);
  EXPECT_FALSE(facts.lang.has_value());
}

TEST(A11yFacts, DocumentLevelFacts) {
  // A lang of white space alone counts as absent, while a real value is trimmed.
  auto f = verify_accessibility_html_facts("<html lang='  '><title>x</title>");
  EXPECT_FALSE(f.lang.has_value());
  f = verify_accessibility_html_facts("<html lang=' fr '><head><title>  Annual Report \n</title></head>");
  EXPECT_EQ(f.lang, "fr");
  EXPECT_EQ(f.title, "Annual Report");
  // The only title is inside inline SVG.
  f = verify_accessibility_html_facts("<body><svg><title> Chart </title></svg><p>t</p></body>");
  EXPECT_EQ(f.title, "Chart");
  // Text is joined across elements with nothing put between them. The newline and the two leading
  // spaces here shrink to one space, while the next snippet has no white space between its
  // paragraphs, so the words run together. Script text is included as well.
  f = verify_accessibility_html_facts("<body><p>Hello</p>\n<p>  world</p></body>");
  EXPECT_EQ(f.body_text, "Hello world");
  f = verify_accessibility_html_facts("<body><p>Hello</p><p>world</p><script>var a = 1;</script></body>");
  EXPECT_EQ(f.body_text, "Helloworldvar a = 1;");
  // Only main elements are counted; the div with the main role adds nothing.
  f = verify_accessibility_html_facts("<main></main><main></main><div role='main'></div>");
  EXPECT_EQ(f.main_count, 2u);
  // Template contents are not part of the document.
  f = verify_accessibility_html_facts("<body><template><main></main><img src=x></template></body>");
  EXPECT_EQ(f.main_count, 0u);
  EXPECT_EQ(f.image_count, 0u);
}

TEST(A11yFacts, IdsAndReferences) {
  // Ids are trimmed and keep their letter case: ' b ' and b collide, A and a do not, and a blank
  // id is ignored. An id used three times is listed once.
  auto f = verify_accessibility_html_facts(
      "<p id=a></p><p id=a></p><p id=' b '></p><p id=a></p><p id=b></p><p id=A></p><p id='  '></p>"
      "<p aria-labelledby='x y x' aria-describedby='later  z'></p><p id=y></p><p id=later></p>");
  EXPECT_EQ(f.duplicate_ids, (Texts{"a", "b"}));
  // Each token of a reference list is looked up by itself, and a missing one is reported as often
  // as it is written, so x appears twice. The targets y and later stand after the reference and
  // are still found.
  EXPECT_EQ(f.missing_id_references,
            (Refs{{"aria-labelledby", "x"}, {"aria-labelledby", "x"}, {"aria-describedby", "z"}}));
}

TEST(A11yFacts, TabindexAndClickHandlers) {
  auto f = verify_accessibility_html_facts(
      "<p tabindex='-1'></p><p tabindex='0'></p><p tabindex=' 3 '></p><p tabindex='+2'></p>"
      "<p tabindex='1.5'></p><p tabindex=''></p><p tabindex='2147483648'></p><p tabindex='-'></p>");
  // The eight values split into -1 and 0, which are valid but not positive, ' 3 ' and '+2', which
  // are positive, and four invalid ones: a fraction, an empty text, a lone sign and 2147483648,
  // one more than a signed 32-bit integer holds.
  EXPECT_EQ(f.tabindex_attr_count, 8u);
  EXPECT_EQ(f.positive_tabindex_count, 2u);
  EXPECT_EQ(f.invalid_tabindex_count, 4u);

  // A click handler is custom when the element is not interactive by nature; a blank href or a
  // hidden input does not make it so. It is pointer-only when neither a tabindex nor a key handler
  // goes with it. The handler count takes attribute names that go on after "on", in either letter
  // case, so the last row gives 2 and the bare "on" is left out.
  const struct {
    const char* html;
    uint64_t custom, pointer_only, handlers;
  } cases[] = {
      {"<span onclick='go()'>x</span>", 1, 1, 1},
      {"<span onclick='go()' tabindex='0'>x</span>", 1, 0, 1},
      {"<span onclick='go()' onkeyup='go()'>x</span>", 1, 0, 2},
      {"<button onclick='go()'>x</button>", 0, 0, 1},
      {"<a href='/x' onclick='go()'>x</a>", 0, 0, 1},
      {"<a href=' ' onclick='go()'>x</a>", 1, 1, 1},
      {"<input type=hidden onclick='go()'>", 1, 1, 1},
      {"<summary onclick='go()'>x</summary>", 0, 0, 1},
      {"<p on='x' onwhatever='y' ONLOAD='z'></p>", 0, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    f = verify_accessibility_html_facts(c.html);
    EXPECT_EQ(f.custom_click_handler_count, c.custom);
    EXPECT_EQ(f.pointer_only_click_handler_count, c.pointer_only);
    EXPECT_EQ(f.inline_event_handler_attr_count, c.handlers);
  }
}

TEST(A11yFacts, RolesStatesRegionsAndLanguages) {
  auto f = verify_accessibility_html_facts(
      "<ul role='list'></ul><nav role='navigation banner'></nav><a href='/x' role='link'>x</a>"
      "<a role='link'>no href</a><div role='list'></div><li role=' LISTITEM '></li>");
  // The four are ul, nav, the link with an href and li. The first token decides for nav, and case
  // and outer spaces do not matter for li. An anchor without an href has no native link role to
  // repeat.
  EXPECT_EQ(f.redundant_role_native_count, 4u);

  f = verify_accessibility_html_facts(
      "<input type=checkbox checked disabled aria-checked=true aria-disabled=yes>"
      "<input type=text checked aria-checked=true>"
      "<button disabled aria-disabled=false></button>"
      "<select><option selected aria-selected=1>a</option></select>"
      "<div required aria-required=' ON ' readonly aria-readonly=true></div>");
  // Two come from the checkbox, one from the option and two from the div, so required and readonly
  // count on any of these elements, while checked does not count on a text input. The values true,
  // yes, 1 and ON all mean set; aria-disabled=false repeats nothing.
  EXPECT_EQ(f.redundant_state_native_count, 5u);

  f = verify_accessibility_html_facts(
      "<div role=' REGION '></div><div role='region main'></div><section role=region aria-label='x'></section>"
      "<section role=region aria-labelledby='nowhere'></section><div role=region aria-label='  '></div>");
  EXPECT_EQ(f.unlabeled_region_count, 2u);
  // The blank aria-label on the last region is the one counted as empty.
  EXPECT_EQ(f.empty_aria_label_count, 1u);

  f = verify_accessibility_html_facts(
      "<html lang='bad_value'><p lang=''>a</p><p lang='en_GB'>b</p><p lang='de'>c</p>"
      "<svg><text xml:lang='fr'>d</text></svg></html>");
  EXPECT_EQ(f.part_lang_attr_count, 3u);
  EXPECT_EQ(f.invalid_part_lang_attr_count, 2u);
}

TEST(A11yFacts, ActiveContentStylesheetsHeadingsAndLabels) {
  auto f = verify_accessibility_html_facts(
      "<head><meta http-equiv=' Refresh ' content=5><link rel='Alternate StyleSheet' href=' print.css '>"
      "<link rel=stylesheet href='  '><link rel=icon href=i.png></head><body>"
      "<script>1</script><iframe></iframe><object></object><embed><marquee>m</marquee><blink>b</blink>"
      "<video autoplay></video><audio></audio><div rel='stylesheet' href='d.css'></div>"
      "<h1> </h1><h2><img alt='x'></h2><h6>t</h6><label><input></label><label>Name</label></body>");
  EXPECT_EQ(f.meta_refresh_count, 1u);
  // The rel value is searched for the stylesheet word in any letter case, and the href is trimmed.
  // A blank href gives no entry, and the attributes count on a div as well as on a link.
  EXPECT_EQ(f.stylesheet_hrefs, (Texts{"print.css", "d.css"}));
  EXPECT_TRUE(f.has_stylesheet_link);
  EXPECT_EQ(f.script_element_count, 1u);
  // These are the iframe, the object and the embed; script has its own counter.
  EXPECT_EQ(f.embedded_active_content_count, 3u);
  EXPECT_EQ(f.blink_marquee_count, 2u);
  EXPECT_EQ(f.autoplay_media_count, 1u);
  // The h2 counts as empty although its image has an alt text, because only text in the heading
  // fills it. The same holds for the label that wraps just an input.
  EXPECT_EQ(f.empty_heading_count, 2u);
  EXPECT_EQ(f.empty_label_count, 1u);
}

TEST(A11yFacts, Images) {
  // An empty alt marks an image as decorative, but a blank one does not: it is missing, or
  // title-only when a title is there. A decorative or hidden image that also carries a name is a
  // conflict. The role is compared as a whole after trimming, so 'presentation none' does not make
  // an image decorative, while ' None ' does.
  const struct {
    const char* html;
    uint64_t missing, title_only, conflict;
  } cases[] = {
      {"<img alt=''>", 0, 0, 0},
      {"<img alt=' '>", 1, 0, 0},
      {"<img alt=' ' title='Logo'>", 0, 1, 0},
      {"<img alt='' aria-label='Logo'>", 0, 0, 1},
      {"<img aria-hidden='true' alt='Logo'>", 0, 0, 1},
      {"<svg aria-labelledby='t1'></svg>", 0, 0, 0},
      {"<img role='presentation none'>", 1, 0, 0},
      {"<img role=' None '>", 0, 0, 0},
      {"<img data-vd-a11y-decorative='YES'>", 0, 0, 0},
      {"<img src=a.png>", 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    const auto f = verify_accessibility_html_facts(c.html);
    // Every row holds one image, so this also shows that decorative images and inline SVG are
    // counted.
    EXPECT_EQ(f.image_count, 1u);
    EXPECT_EQ(f.image_missing_alt_count, c.missing);
    EXPECT_EQ(f.image_title_only_count, c.title_only);
    EXPECT_EQ(f.image_semantic_conflict_count, c.conflict);
  }
}

TEST(A11yFacts, Links) {
  // An anchor without a filled href is not a link. An image's alt text does not name a link, but
  // aria-labelledby does even when its target is absent. Generic wording is judged on the visible
  // text, so "click here" counts despite its aria-label; case and repeated spaces make no
  // difference.
  const struct {
    const char* html;
    uint64_t links, unnamed, generic;
  } cases[] = {
      {"<a href='#'>Read   More</a>", 1, 0, 1},
      {"<a href='/x'><img alt='Home'></a>", 1, 1, 0},
      {"<a href=' '>x</a>", 0, 0, 0},
      {"<a href='/x' aria-label='Download the report'>click here</a>", 1, 0, 1},
      {"<a href='/x' aria-labelledby='t'></a>", 1, 0, 0},
      {"<a href='/x'>MORE...</a>", 1, 0, 1},
      {"<a href='/x'>Annual report</a>", 1, 0, 0},
      {"<a>here</a>", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    const auto f = verify_accessibility_html_facts(c.html);
    EXPECT_EQ(f.link_count, c.links);
    EXPECT_EQ(f.unnamed_link_count, c.unnamed);
    EXPECT_EQ(f.generic_link_text_count, c.generic);
  }
}

TEST(A11yFacts, FormControls) {
  // A label counts before or after its control, or around it at any depth. A filled
  // aria-labelledby is enough without a target, but a blank aria-label is not. For aria-invalid, a
  // blank value and false in any case mean valid, and other values such as grammar mean invalid.
  // An invalid control is unidentified when none of the ids it names for its error exists; in
  // 'hint err' the one found id suffices.
  const struct {
    const char* html;
    uint64_t controls, unlabeled, invalid, unidentified;
  } cases[] = {
      {"<input type='HIDDEN'>", 0, 0, 0, 0},
      {"<input type=submit>", 1, 1, 0, 0},
      {"<label for=' email '>E-mail</label><input id='email'>", 1, 0, 0, 0},
      {"<input id='email'><label for='email'>E-mail</label>", 1, 0, 0, 0},
      {"<label>Name <span><input id=other></span></label>", 1, 0, 0, 0},
      {"<select aria-label='Pick'></select><textarea aria-labelledby='nowhere'></textarea>", 2, 0, 0, 0},
      {"<select aria-label=' '></select><textarea></textarea>", 2, 2, 0, 0},
      {"<input aria-label=x aria-invalid='False'>", 1, 0, 0, 0},
      {"<input aria-label=x aria-invalid='grammar' aria-describedby='hint err'><p id=err>!</p>", 1, 0, 1, 0},
      {"<input aria-label=x aria-invalid='true' aria-errormessage=' err '><p id=err>!</p>", 1, 0, 1, 0},
      {"<input aria-label=x aria-invalid='true' aria-describedby='hint'>", 1, 0, 1, 1},
      {"<input aria-label=x aria-invalid='  '>", 1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    const auto f = verify_accessibility_html_facts(c.html);
    EXPECT_EQ(f.form_control_count, c.controls);
    EXPECT_EQ(f.unlabeled_form_control_count, c.unlabeled);
    EXPECT_EQ(f.invalid_form_control_count, c.invalid);
    EXPECT_EQ(f.unidentified_error_form_control_count, c.unidentified);
  }
}

TEST(A11yFacts, TablesIncludeNestedHeaderCells) {
  auto f = verify_accessibility_html_facts("<p>none</p>");
  EXPECT_TRUE(f.tables.empty());
  f = verify_accessibility_html_facts(
      "<table><caption>c</caption><tr><th scope=''>a</th><th>b</th><td>"
      "<table><tr><th scope=col>n</th></tr></table></td></tr></table>");
  // Each entry holds the header cells, those with a scope attribute, and whether there is a
  // caption. The outer table includes the nested cell: a, b and n make 3, and a (with an empty
  // scope) and n make 2.
  EXPECT_EQ(f.tables, (std::vector<au::A11yTableFacts>{{3, 2, true}, {1, 1, false}}));
}

TEST(A11yFacts, Figures) {
  const std::string alt151(151, 'a');
  const std::string alt150(150, 'b');
  // Decorative-only or image-less figures contribute nothing.
  auto f = verify_accessibility_html_facts(
      "<figure><img alt=''><figcaption>c</figcaption></figure><figure><img aria-hidden=true></figure>"
      "<figure><figcaption>only</figcaption></figure>");
  EXPECT_EQ(f.figure_informative_count, 0u);
  EXPECT_EQ(f.figure_missing_effective_text_count, 0u);

  f = verify_accessibility_html_facts("<figure><img alt='" + alt151 + "'></figure><figure><img alt='" + alt150 +
                                      "'></figure>");
  EXPECT_EQ(f.figure_informative_count, 2u);
  // The budget is 150 characters and is inclusive: 151 is over it, 150 is not.
  EXPECT_EQ(f.figure_alt_over_budget_count, 1u);
  EXPECT_EQ(f.figure_max_alt_len, 151u);

  f = verify_accessibility_html_facts(
      "<figure><img alt='a red bicycle'><figcaption>A red bicycle.</figcaption></figure>"
      "<figure><img alt='Bar chart of sales by quarter'><figcaption>Sales 2024</figcaption></figure>");
  // The first pair differs only in case and a full stop, so its similarity is 1.0, above the 0.8
  // threshold.
  EXPECT_EQ(f.figure_caption_redundancy_count, 1u);
  EXPECT_EQ(f.figure_max_caption_similarity, 1.0);

  f = verify_accessibility_html_facts(
      "<figure><img alt='Bar chart of sales by quarter'><figcaption>Sales 2024</figcaption></figure>");
  // Similarity is shared words over distinct words: the alt has 6, the caption 2, and "sales" is
  // in both, which gives 1 / (6 + 2 - 1).
  EXPECT_DOUBLE_EQ(f.figure_max_caption_similarity, 1.0 / 7.0);
  EXPECT_EQ(f.figure_caption_redundancy_count, 0u);

  // Named by aria-label only, no caption: informative, not missing text, no similarity.
  f = verify_accessibility_html_facts("<figure><svg aria-label='Map'></svg></figure><figure><img></figure>");
  EXPECT_EQ(f.figure_informative_count, 2u);
  // The bare image is the one without text. It still counts as informative, since nothing marks it
  // as decorative.
  EXPECT_EQ(f.figure_missing_effective_text_count, 1u);
  EXPECT_EQ(f.figure_max_caption_similarity, 0.0);
  EXPECT_EQ(f.figure_max_alt_len, 0u);

  // The longest alternative is compared (the last of equal lengths); captions join with a space; character
  // counts are in scalar values.
  f = verify_accessibility_html_facts(
      "<figure><img alt='red bike'><img alt='blue car'><figcaption>blue</figcaption><figcaption>car</figcaption>"
      "</figure><figure><img alt='\xc3\xa9\xc3\xa9\xc3\xa9'><figcaption>x</figcaption></figure>");
  // Both alternatives have 8 characters. Had "red bike" been compared, it would share no word with
  // "blue car" and this count would be 0.
  EXPECT_EQ(f.figure_caption_redundancy_count, 1u);
  EXPECT_EQ(f.figure_max_alt_len, 8u);
  EXPECT_EQ(f.figure_informative_count, 2u);
}

TEST(A11yFacts, DescriptionListRuns) {
  // The small list has one term and the large one three, so that neighbours of equal and unequal
  // size can be told apart.
  const std::string small = "<dl><dt>t</dt><dd>d</dd></dl>";
  const std::string large = "<dl><dt>1</dt><dd>1</dd><dt>2</dt><dd>2</dd><dt>3</dt><dd>3</dd></dl>";
  // A run of directly adjacent lists adds one fragmentation for each list after its first, so
  // three in a row give 2. A newline or a comment between two lists already ends the run. A small
  // list beside a large one is fragmented but adds nothing to the consistency count.
  const struct {
    std::string html;
    uint64_t blocks, fragmentation, consistency;
  } cases[] = {
      {"<p>none</p>", 0, 0, 0},
      {"<div>" + small + small + "</div>", 2, 1, 1},
      {"<div>" + small + "\n" + small + "</div>", 2, 0, 0},
      {"<div>" + small + large + "</div>", 2, 1, 0},
      {"<div>" + small + small + small + "</div>", 3, 2, 2},
      {"<div>" + small + "<!-- c -->" + small + "</div>", 2, 0, 0},
      {"<div>" + small + small + "<p>x</p>" + small + small + "</div>", 4, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    const auto f = verify_accessibility_html_facts(c.html);
    EXPECT_EQ(f.dl_block_count, c.blocks);
    EXPECT_EQ(f.dl_fragmentation_count, c.fragmentation);
    EXPECT_EQ(f.dl_group_consistency_count, c.consistency);
  }
}

TEST(A11yFacts, DeepNestingIsFlattenedByTheDocumentTree) {
  std::string html;
  // Leaves 2000 elements open inside one another, so the image sits far deeper than ordinary
  // markup goes.
  for (int i = 0; i < 1000; ++i) html += "<div><span>";
  html += "<img>";
  const auto f = verify_accessibility_html_facts(html);
  EXPECT_TRUE(f.has_html_head_body);
  EXPECT_EQ(f.image_count, 1u);  // kept past the depth cap, at the cap's depth
}
