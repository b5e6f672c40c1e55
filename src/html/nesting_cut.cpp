#include "html/nesting_cut.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <vector>

namespace vellumdex::html {

namespace {

constexpr std::string_view kVoid[] = {
    "area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "image",
    "img", "input", "keygen", "link", "meta", "param", "source", "track", "wbr"};

// Their start tags merge into the one element the builder makes (or are dropped).
constexpr std::string_view kMerged[] = {"body", "head", "html"};

constexpr std::string_view kRawText[] = {"iframe", "noembed",  "noframes", "plaintext",
                                                      "script", "style",    "textarea", "title", "xmp"};

// Start tags that close an open p first.
constexpr std::string_view kClosesP[] = {
    "address", "article", "aside", "blockquote", "center", "dd", "details", "dialog", "dir", "div", "dl",
    "dt", "fieldset", "figcaption", "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5",
    "h6", "header", "hgroup", "hr", "li", "listing", "main", "menu", "nav", "ol", "p",
    "plaintext", "pre", "search", "section", "summary", "table", "ul", "xmp"};

// HTML start tags that end foreign (SVG, MathML) content.
constexpr std::string_view kBreakout[] = {
    "b", "big", "blockquote", "body", "br", "center", "code", "dd", "div", "dl", "dt", "em",
    "embed", "font", "h1", "h2", "h3", "h4", "h5", "h6", "head", "hr", "i", "img",
    "li", "listing", "menu", "meta", "nobr", "ol", "p", "pre", "ruby", "s", "small", "span",
    "strike", "strong", "sub", "sup", "table", "tt", "u", "ul", "var"};

static_assert(std::is_sorted(kVoid, kVoid + std::size(kVoid)) && std::is_sorted(kMerged, kMerged + std::size(kMerged)) &&
              std::is_sorted(kRawText, kRawText + std::size(kRawText)) &&
              std::is_sorted(kClosesP, kClosesP + std::size(kClosesP)) &&
              std::is_sorted(kBreakout, kBreakout + std::size(kBreakout)));

// What the lists above say about a tag name, found with one search per start tag.
enum TagFlag : uint8_t { kVoidTag = 1, kMergedTag = 2, kRawTextTag = 4, kClosesPTag = 8, kBreakoutTag = 16 };

struct NamedFlags {
  std::string_view name;
  uint8_t flags = 0;
  bool operator<(const NamedFlags& o) const { return name < o.name; }
};

// Every name of the lists with its flags, sorted by name.
const std::vector<NamedFlags>& tag_flag_table() {
  static const std::vector<NamedFlags> table = [] {
    std::vector<NamedFlags> t;
    auto add = [&](const auto& names, uint8_t flag) {
      for (std::string_view n : names) t.push_back({n, flag});
    };
    add(kVoid, kVoidTag);
    add(kMerged, kMergedTag);
    add(kRawText, kRawTextTag);
    add(kClosesP, kClosesPTag);
    add(kBreakout, kBreakoutTag);
    std::stable_sort(t.begin(), t.end());
    std::vector<NamedFlags> merged;
    for (const NamedFlags& e : t) {
      if (!merged.empty() && merged.back().name == e.name) {
        merged.back().flags |= e.flags;
      } else {
        merged.push_back(e);
      }
    }
    return merged;
  }();
  return table;
}

// The table by name: one hash and one comparison per start tag, where a search of the sorted table compared a
// dozen names.
const std::unordered_map<std::string_view, uint8_t>& tag_flag_index() {
  static const std::unordered_map<std::string_view, uint8_t> index = [] {
    std::unordered_map<std::string_view, uint8_t> m;
    for (const NamedFlags& e : tag_flag_table()) m.emplace(e.name, e.flags);
    return m;
  }();
  return index;
}

uint8_t tag_flags(std::string_view name) {
  const std::unordered_map<std::string_view, uint8_t>& index = tag_flag_index();
  const auto it = index.find(name);
  return it != index.end() ? it->second : 0;
}

// Tags of boxes that stand apart from the text around them, besides those that close a p.
bool is_block_apart(std::string_view name, uint8_t flags) {
  if ((flags & kClosesPTag) != 0) return true;
  constexpr std::string_view kOthers[] = {"caption", "colgroup", "optgroup", "option", "select",
                                         "tbody", "td",      "tfoot",    "th",       "thead",  "tr"};
  return std::find(std::begin(kOthers), std::end(kOthers), name) != std::end(kOthers);
}

bool is_heading(std::string_view n) { return n.size() == 2 && n[0] == 'h' && n[1] >= '1' && n[1] <= '6'; }

// Whether an open element named `top` is closed by the start tag `name` when it is the current node: the
// implied end tags of lists, definitions, options, table parts and the elements that do not nest in themselves.
bool start_closes(std::string_view name, uint8_t name_flags, std::string_view top) {
  if (top == "p" && (name_flags & kClosesPTag) != 0) return true;
  if (name == "li") return top == "li";
  if (name == "dt" || name == "dd") return top == "dt" || top == "dd";
  if (name == "option") return top == "option";
  if (name == "optgroup") return top == "option" || top == "optgroup";
  if (name == "td" || name == "th") return top == "td" || top == "th";
  if (name == "tr") return top == "td" || top == "th" || top == "tr";
  if (name == "thead" || name == "tbody" || name == "tfoot" || name == "caption" || name == "colgroup") {
    return top == "td" || top == "th" || top == "tr" || top == "thead" || top == "tbody" || top == "tfoot" ||
           top == "caption" || top == "colgroup";
  }
  if (is_heading(name)) return is_heading(top);
  if (name == "a" || name == "nobr" || name == "button" || name == "form") return top == name;
  return false;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Where the end tag `</name` (any letter case) that closes raw text starts, or npos.
size_t find_raw_end(std::string_view html, size_t from, std::string_view name) {
  for (size_t at = html.find("</", from); at != std::string_view::npos; at = html.find("</", at + 2)) {
    const size_t end = at + 2 + name.size();
    if (end > html.size()) return std::string_view::npos;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i) same = lower(html[at + 2 + i]) == name[i];
    if (same && (end == html.size() || is_space(html[end]) || html[end] == '/' || html[end] == '>')) return at;
  }
  return std::string_view::npos;
}

struct Tag {
  std::string name;  // lower case
  size_t end = 0;    // one past the closing '>' (or the text's end)
  bool self_closing = false;
};

// Reads the tag whose name starts at `at` (after "<" or "</"): its name and where it ends, skipping quoted
// attribute values.
Tag read_tag(std::string_view html, size_t at) {
  Tag tag;
  size_t i = at;
  while (i < html.size() && !is_space(html[i]) && html[i] != '/' && html[i] != '>') tag.name += lower(html[i++]);
  bool after_equals = false;
  while (i < html.size() && html[i] != '>') {
    const char c = html[i];
    if (after_equals && (c == '"' || c == '\'')) {
      const size_t close = html.find(c, i + 1);
      i = close == std::string_view::npos ? html.size() : close + 1;
      after_equals = false;
      continue;
    }
    if (c == '=') {
      after_equals = true;
    } else if (!is_space(c)) {
      after_equals = false;
    }
    ++i;
  }
  if (i < html.size() && html[i - 1] == '/') tag.self_closing = true;
  tag.end = std::min(i + 1, html.size());
  return tag;
}

struct Open {
  std::string name;
  bool foreign_children = false;  // whether its children are parsed as SVG / MathML
  bool kept = true;
};

class Scanner {
 public:
  Scanner(std::string_view html, size_t limit) : html_(html), limit_(limit) {}

  NestingScan run() {
    size_t pos = 0;
    while (pos < html_.size()) {
      const size_t lt = html_.find('<', pos);
      if (lt == std::string_view::npos || lt + 1 >= html_.size()) break;
      pos = step(lt);
    }
    return std::move(out_);
  }

 private:
  bool foreign() const { return !stack_.empty() && stack_.back().foreign_children; }
  size_t kept_depth() const { return std::min(stack_.size(), limit_); }

  // Handles the markup at `lt` and returns where scanning goes on.
  size_t step(size_t lt) {
    const char next = html_[lt + 1];
    if (html_.compare(lt, 4, "<!--") == 0) {
      const size_t close = html_.find("-->", lt + 2);
      return close == std::string_view::npos ? html_.size() : close + 3;
    }
    if (next == '!' || next == '?') {
      const size_t close = html_.find('>', lt + 1);
      return close == std::string_view::npos ? html_.size() : close + 1;
    }
    if (next == '/') {
      if (lt + 2 >= html_.size() || !is_alpha(html_[lt + 2])) return lt + 2;
      return end_tag(lt, read_tag(html_, lt + 2));
    }
    if (!is_alpha(next)) return lt + 1;
    return start_tag(lt, read_tag(html_, lt + 1));
  }

  size_t start_tag(size_t lt, const Tag& tag) {
    const uint8_t flags = tag_flags(tag.name);
    const bool was_foreign = foreign();
    if (was_foreign && (flags & kBreakoutTag) != 0) {
      while (foreign()) stack_.pop_back();
    }
    if (!foreign()) {
      while (!stack_.empty() && start_closes(tag.name, flags, stack_.back().name)) stack_.pop_back();
    }
    if ((flags & (kVoidTag | kMergedTag)) != 0 || (tag.self_closing && foreign())) return tag.end;
    const bool html_content = !foreign();
    Open open{tag.name, foreign(), stack_.size() < limit_};
    if (tag.name == "svg" || tag.name == "math") {
      open.foreign_children = true;
    } else if (open.foreign_children && (tag.name == "foreignobject" || tag.name == "desc" || tag.name == "title" ||
                                         tag.name == "mi" || tag.name == "mo" || tag.name == "mn" ||
                                         tag.name == "ms" || tag.name == "mtext")) {
      open.foreign_children = false;
    }
    const bool raw = html_content && (flags & kRawTextTag) != 0;
    if (tag.name == "plaintext" && html_content) return html_.size();
    if (raw) {
      // Its text is never markup; it cannot nest, so it is kept at any depth.
      const size_t close = find_raw_end(html_, tag.end, tag.name);
      return close == std::string_view::npos ? html_.size() : close;
    }
    if (!open.kept) {
      if (tag.name == "template") {
        // Never rendered: the whole template goes, so its content does not show up as text.
        const size_t end = template_end(tag.end);
        out_.cuts.push_back({lt, end, false});
        ++out_.cut_elements;
        return end;
      }
      out_.cuts.push_back({lt, tag.end, is_block_apart(tag.name, flags)});
      ++out_.cut_elements;
      open.foreign_children = stack_.empty() ? false : stack_.back().foreign_children;
    }
    stack_.push_back(std::move(open));
    out_.max_depth = std::max(out_.max_depth, stack_.size());
    return tag.end;
  }

  size_t end_tag(size_t lt, const Tag& tag) {
    // Elements past the limit are searched only near the top, so stray end tags cost little; the kept ones are
    // searched whole (there are at most `limit_` of them).
    constexpr size_t kDroppedSearch = 64;
    size_t i = stack_.size();
    size_t looked = 0;
    while (i > kept_depth() && looked < kDroppedSearch) {
      --i;
      ++looked;
      if (stack_[i].name == tag.name) {
        out_.cuts.push_back({lt, tag.end, is_block_apart(tag.name, tag_flags(tag.name))});
        stack_.resize(i);
        return tag.end;
      }
    }
    for (size_t k = kept_depth(); k-- > 0;) {
      if (stack_[k].name == tag.name) {
        stack_.resize(k);
        break;
      }
    }
    return tag.end;
  }

  // One past the end tag that closes a template whose content starts at `from` (templates nest).
  size_t template_end(size_t from) {
    size_t depth = 1;
    size_t pos = from;
    while (pos < html_.size()) {
      const size_t lt = html_.find('<', pos);
      if (lt == std::string_view::npos || lt + 1 >= html_.size()) break;
      const bool closing = html_[lt + 1] == '/';
      const size_t name_at = lt + (closing ? 2 : 1);
      if (name_at >= html_.size() || !is_alpha(html_[name_at])) {
        pos = lt + 1;
        continue;
      }
      const Tag tag = read_tag(html_, name_at);
      pos = tag.end;
      if (tag.name != "template") continue;
      if (!closing) {
        ++depth;
      } else if (--depth == 0) {
        return pos;
      }
    }
    return html_.size();
  }

  std::string_view html_;
  size_t limit_;
  std::vector<Open> stack_;
  NestingScan out_;
};

}  // namespace

NestingScan scan_nesting(std::string_view html, size_t limit) { return Scanner(html, limit).run(); }

std::string apply_nesting_cuts(std::string_view html, const NestingScan& scan) {
  std::string out;
  out.reserve(html.size());
  size_t pos = 0;
  for (const NestingCut& cut : scan.cuts) {
    out.append(html.substr(pos, cut.from - pos));
    if (cut.parts_text) out += '\n';
    pos = cut.to;
  }
  out.append(html.substr(pos));
  return out;
}

}  // namespace vellumdex::html
