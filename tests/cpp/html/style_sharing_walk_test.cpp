// Shared computed styles over whole documents: every element of every example and of generated reports, books
// and a sheet full of near misses, styled alone and through one document-wide share cache, gets the same style.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "html/dom.h"
#include "html/element_info.h"
#include "style/cascade/style_resolver.h"
#include "../common/test_paths.h"

namespace vellumdex::html {
namespace {

using style::ComputedStyle;

// Styles one document twice in step. It holds the tree and resolver by reference, so both must
// outlive it, and it is filled as an aggregate in field order. The caches and the ancestor stack
// start empty, so a document shares nothing with the one before it.
struct Walk {
  const DomTree& tree;
  const style::StyleResolver& resolver;
  // Kept for the whole walk, so an element may take its style from any earlier one, cousins
  // included.
  style::StyleShareCache cache;
  SiblingInfoCache siblings;
  // The open elements, outermost first. Both computations read the same stack.
  std::vector<style::ElementInfo> ancestors;
  std::size_t elements = 0;
  std::string name;

  // Styles the node both ways under parents that were themselves styled both ways, then its children.
  void node(NodeId id, const ComputedStyle& alone_parent, const ComputedStyle& shared_parent) {
    // The document node and other non-elements have no style of their own. Their children get the
    // same parents, and nothing joins the ancestors.
    if (!tree.is_element(id)) {
      for (NodeId child : tree.children(id)) node(child, alone_parent, shared_parent);
      return;
    }
    ++elements;
    // Built once and handed to both computations, so a difference can't come from the input.
    style::ElementInfo info = element_info(tree, id, resolver.has_sibling_selectors, &siblings);
    const std::string* attr = tree.attribute(id, "style");
    // A missing attribute gives nullopt, while style='' gives an empty view. The view points into
    // the tree's own string.
    const std::optional<std::string_view> inline_style =
        attr ? std::optional<std::string_view>(*attr) : std::nullopt;
    const ComputedStyle alone = resolver.compute_style(info, alone_parent, inline_style, ancestors);
    // Inherits from the shared parent, not from alone, so one chain of shared results runs from
    // the root down.
    const std::shared_ptr<const ComputedStyle> shared =
        resolver.compute_style_shared(cache, info, shared_parent, inline_style, ancestors);
    // Descendants would inherit the difference and fail as well, so this subtree ends here while
    // its siblings go on. Returning before the push keeps the stack balanced.
    if (!(alone == *shared)) {
      std::string path;
      for (const style::ElementInfo& a : ancestors) path += a.tag + " > ";
      ADD_FAILURE() << name << ": " << path << info.tag << " (element " << elements << ") styles differently shared";
      return;
    }
    // Descendants see this element only through ancestors, so what its computed style says about
    // containers must be in info before the move. Don't read info after that.
    info.apply_computed_container_style(alone);
    ancestors.push_back(std::move(info));
    for (NodeId child : tree.children(id)) node(child, alone, *shared);
    ancestors.pop_back();
  }
};

// (elements, styles shared) of one document.
std::pair<std::size_t, std::size_t> walk_both_ways(const std::string& name, const std::string& html,
                                                   const std::string& css) {
  const DomTree tree = DomTree::parse(html, nullptr);
  const style::StyleResolver resolver =
      style::StyleResolver::new_with_debug_and_viewport(css, std::nullopt, std::nullopt);
  const ComputedStyle root = resolver.default_style();
  Walk walk{tree, resolver, {}, {}, {}, 0, name};
  walk.node(tree.document(), root, root);
  return {walk.elements, walk.cache.hits()};
}

// A file that can't be opened reads as an empty string, with no error.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Only the text varies from row to row, while tags and classes repeat. Row 15 reads "Article 15",
// 1 (15 % 7) and 12.00 (10 + 15 % 13).
std::string table_rows(int rows) {
  std::string html = "<table><thead><tr><th>Item</th><th>Qty</th><th>Price</th></tr></thead><tbody>";
  for (int i = 0; i < rows; ++i) {
    html += "<tr><td>Article " + std::to_string(i) + "</td><td class='num'>" + std::to_string(i % 7) +
            "</td><td class='num'>" + std::to_string(10 + i % 13) + ".00</td></tr>";
  }
  return html + "</tbody></table>";
}

TEST(StyleSharingWalk, EveryExampleDocumentStylesAlikeBothWays) {
  std::vector<std::filesystem::path> dirs;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VD_SOURCE_DIR) / "examples")) {
    if (entry.is_directory()) dirs.push_back(entry.path());
  }
  // Directory iteration has no fixed order; sorting keeps failures in the same order on every run.
  std::sort(dirs.begin(), dirs.end());
  std::size_t documents = 0;
  for (const auto& dir : dirs) {
    const std::string name = dir.filename().string();
    const auto html = dir / (name + ".html");
    const auto css = dir / (name + ".css");
    // A directory counts only if it holds an .html and a .css file named after it. The minimum
    // after the loop keeps these skips from emptying the test.
    if (!std::filesystem::exists(html) || !std::filesystem::exists(css)) continue;
    ++documents;
    const auto [elements, hits] = walk_both_ways(name, read_file(html), read_file(css));
    EXPECT_GT(elements, 10u) << name;
  }
  EXPECT_GE(documents, 5u);
}

TEST(StyleSharingWalk, GeneratedDocumentsAndNearMissesStyleAlikeBothWays) {
  const std::string doc_css =
      "body{font-family:'DejaVu Serif',serif;font-size:11pt;line-height:1.4}"
      "h1,h2{font-family:'DejaVu Sans',sans-serif;color:#17456b}"
      "p{text-align:justify;margin:0 0 6pt 0} td,th{padding:2pt 4pt;border-bottom:0.5pt solid #ccc}";
  std::string report = "<h1>Annual survey report</h1>";
  for (int s = 0; s < 5; ++s) report += "<h2>Section</h2><p>The marsh tide and the <b>survey</b> count.</p>";
  report += table_rows(60);
  std::string book;
  // Each chapter adds 61 elements, a heading and 20 paragraphs of three, so the book has long runs
  // of equal markup.
  for (int c = 0; c < 3; ++c) {
    book += "<h2>Chapter</h2>";
    for (int p = 0; p < 20; ++p) book += "<p>Mud and <em>grass</em> in the <span>north</span> channel.</p>";
  }

  // Every feature that tells siblings or cousins apart, each next to elements it must not be mixed up with.
  const std::string near_css =
      ":root{--accent:#123456;--gap:2pt} p{margin:0 0 4pt 0;color:var(--accent)} .x{color:red}"
      "li:nth-child(odd){color:blue} li:first-child{font-weight:bold} li:last-child{font-style:italic}"
      "p + p{text-indent:1em} h2 ~ p{letter-spacing:1pt} [lang=fr]{font-style:italic} td[data-k]{background:#eee}"
      ".v{--gap:3pt} .w{--gap:6pt} .v span,.w span{padding-left:var(--gap);font-size:1.2em}"
      ".attr{content:attr(data-t)} .inh{width:inherit;font-size:inherit} .box{width:40pt;font-size:8pt}"
      "tr:nth-child(even) td{background:#f4f4f4} tr:nth-child(3n) td.num{color:green}"
      "li::marker{content:'- '} p::before{content:'> '} .imp{color:black!important} section > p{margin:2pt}"
      "@container (min-width: 10pt){.c p{color:purple}} .c{container-type:inline-size;width:200pt}";
  // The two teal paragraphs carry equal inline styles, while the two .attr ones differ only in the
  // data-t that content reads.
  std::string near = "<section><h2>Lists</h2><p>one</p><p class='x'>two</p><p lang='fr'>trois</p>"
                     "<p lang='en'>four</p><p style='color:teal'>five</p><p style='color:teal'>six</p>"
                     "<p class='attr' data-t='a'>seven</p><p class='attr' data-t='b'>eight</p>"
                     "<p class='imp x'>nine</p></section><ul>";
  for (int i = 0; i < 7; ++i) near += "<li>item <span>s</span></li>";
  // Equal markup under unlike parents: the spans get 3pt of padding in .v and 6pt in .w through
  // --gap, .inh inherits from .box or from a plain div, and the paragraphs in .c are purple but
  // the one after it is not.
  near += "</ul><div class='v'><span>a</span><span>b</span></div><div class='w'><span>a</span><span>b</span></div>"
          "<div class='box'><div class='inh'>x</div></div><div><div class='inh'>y</div></div>"
          "<div class='c'><p>in</p><p>in</p></div><p>out</p>";
  // An empty data-k still matches td[data-k], so the outer two cells get the background and the
  // middle one doesn't.
  near += table_rows(12) + "<table><tr><td data-k='1'>k</td><td>n</td><td data-k=''>e</td></tr></table>";

  // The css member is a reference, so the sheets must outlive this array; the html is copied.
  const struct {
    const char* name;
    std::string html;
    const std::string& css;
  } docs[] = {{"report", report, doc_css}, {"book", book, doc_css}, {"near misses", near, near_css}};
  for (const auto& d : docs) {
    // The threshold below is a whole-number division: 250 elements give 62, so at least 63 hits
    // are needed.
    const auto [elements, hits] = walk_both_ways(d.name, d.html, d.css);
    // Sharing does happen in each (rows of cells, runs of paragraphs), not only agreement by never sharing.
    EXPECT_GT(hits, elements / 4) << d.name << ": " << hits << " of " << elements;
  }
}

}  // namespace
}  // namespace vellumdex::html
