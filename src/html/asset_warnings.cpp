#include "html/asset_warnings.h"

#include <algorithm>
#include <array>

#include "css/tokenizer.h"
#include "html/dom.h"
#include "html/nesting_cut.h"

namespace vellumdex::html {

namespace {

bool contains(std::string_view text, std::string_view needle) { return text.find(needle) != std::string_view::npos; }

std::string lower_attribute(const DomTree& t, NodeId id, std::string_view name) {
  const std::string* v = t.attribute(id, name);
  return v ? css::ascii_lower(*v) : std::string();
}

bool inside_svg(const DomTree& t, NodeId id) {
  for (NodeId p = t.parent(id); p != kNoNode; p = t.parent(p)) {
    if (t.is_element_named(p, "svg")) return true;
  }
  return false;
}

// Whether some '<' in the text is followed by one of the tag names the scan reports, in any letter case. The
// parser makes a link, style or script element only from such a start tag, so without one the full parse (as
// costly as the story build's own) cannot find anything.
bool may_hold_reported_tag(std::string_view html) {
  static constexpr std::array<std::string_view, 3> kNames = {"link", "style", "script"};
  for (size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
    const std::string_view rest = html.substr(at + 1);
    // Each name starts with l or s: any other letter settles the tag without comparing names.
    if (rest.empty() || ((rest[0] | 0x20) != 'l' && (rest[0] | 0x20) != 's')) continue;
    for (std::string_view name : kNames) {
      if (rest.size() >= name.size() && ascii_iequals(rest.substr(0, name.size()), name)) return true;
    }
  }
  return false;
}

// The most start tags open at once, counting each end tag as closing one, by the tags' opening characters alone:
// it bounds the nesting from above wherever end tags are written (void elements only make it larger).
size_t most_open_start_tags(std::string_view html) {
  size_t open = 0, most = 0;
  for (size_t at = html.find('<'); at != std::string_view::npos && at + 1 < html.size(); at = html.find('<', at + 1)) {
    const char c = html[at + 1];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      most = std::max(most, ++open);
    } else if (c == '/' && open > 0) {
      --open;
    }
  }
  return most;
}

}  // namespace

std::vector<HtmlAssetWarning> scan_html_asset_warnings(std::string_view html) {
  // html and body sit above the elements the nesting scan counts; the scan runs only when enough start tags are
  // open at once for such nesting.
  const bool may_nest_too_deep =
      most_open_start_tags(html) + 2 > kMaxDomDepth && scan_nesting(html).max_depth + 2 > kMaxDomDepth;
  if (!may_hold_reported_tag(html) && !may_nest_too_deep) return {};
  const DomTree t = DomTree::parse(html);
  std::vector<std::string> stylesheets, fonts, scripts;
  size_t style_blocks = 0;
  bool has_import = false;

  for (NodeId id = 0; id < t.size(); ++id) {
    if (t.is_element_named(id, "link")) {
      const std::string* href = t.attribute(id, "href");
      if (href == nullptr || !t.has_attribute(id, "rel")) continue;
      const std::string rel = lower_attribute(t, id, "rel");
      if (contains(rel, "stylesheet")) {
        stylesheets.push_back(*href);
      } else if (contains(rel, "preload") || contains(rel, "prefetch")) {
        const std::string as = lower_attribute(t, id, "as");
        const std::string type = lower_attribute(t, id, "type");
        if (as == "font" || type.starts_with("font/")) fonts.push_back(*href);
      }
    } else if (t.is_element_named(id, "style")) {
      if (inside_svg(t, id)) continue;
      ++style_blocks;
      if (!has_import && contains(t.text_content(id), "@import")) has_import = true;
    } else if (t.is_element_named(id, "script")) {
      if (const std::string* src = t.attribute(id, "src")) scripts.push_back(*src);
    }
  }

  std::vector<HtmlAssetWarning> out;
  if (!stylesheets.empty()) {
    out.push_back({"stylesheet",
                   "HTML <link rel=\"stylesheet\"> detected. VellumDex ignores external CSS in HTML; pass the CSS as "
                   "the css argument of the render (README, \"Writing documents for it\"), or use AssetBundle and "
                   "engine.register_bundle(bundle).",
                   std::move(stylesheets)});
  }
  if (!fonts.empty()) {
    out.push_back({"font-preload",
                   "HTML font preload detected. VellumDex does not resolve font preloads in HTML; register fonts via "
                   "AssetBundle.",
                   std::move(fonts)});
  }
  if (style_blocks > 0) {
    std::string message = "HTML contains " + std::to_string(style_blocks) +
                          " <style> block(s). VellumDex ignores embedded CSS in HTML; pass its text as the css "
                          "argument of the render (README, \"Writing documents for it\"), or use AssetBundle.";
    if (has_import) message += " Detected @import which will be ignored.";
    out.push_back({"style-tag", std::move(message), {}});
  }
  if (!scripts.empty()) {
    out.push_back({"script",
                   "HTML <script src=...> detected. VellumDex does not execute JS; remove scripts or precompute "
                   "markup.",
                   std::move(scripts)});
  }
  if (t.flattened_elements() > 0) {
    out.push_back({"depth-cap",
                   "HTML nests elements deeper than " + std::to_string(kMaxDomDepth) + " levels; " +
                       std::to_string(t.flattened_elements()) +
                       " deeper element(s) were placed at that depth, their content kept" +
                       (t.unparsed_elements() > 0
                            ? "; " + std::to_string(t.unparsed_elements()) + " of them nested deeper than " +
                                  std::to_string(kMaxParsedNesting) +
                                  " levels kept only their text, in the style of the element around them (their own "
                                  "classes and styles, visibility: visible among them, do not apply)."
                            : std::string(".")),
                   {}});
  }
  return out;
}

bool template_uses_attribute_placeholders(std::string_view html) {
  static constexpr std::array<std::string_view, 4> kNeedles = {"{page}", "{pages}", "{sum:", "{total:"};
  const DomTree t = DomTree::parse(html);
  for (NodeId id = 0; id < t.size(); ++id) {
    for (const DomAttribute& a : t.attributes(id)) {
      for (std::string_view needle : kNeedles) {
        if (contains(a.value, needle)) return true;
      }
    }
  }
  return false;
}

}  // namespace vellumdex::html
