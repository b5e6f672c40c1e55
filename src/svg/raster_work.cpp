#include "svg/raster_work.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/number_text.h"
#include "core/utf8.h"
#include "svg/paint_text.h"
#include "svg/xml_node.h"

namespace vellumdex::svg {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ident(char c) { return is_alpha(c) || is_digit(c) || c == '-' || c == '_'; }

// Calls f(value, unit) for each number of the text with the letters or '%' right after it; signs, fractions and
// exponents are read as CSS and SVG write them ("+.5e3px"), so no spelling of a number is passed over.
template <typename F>
void for_each_number(std::string_view text, F&& f) {
  size_t i = 0;
  const auto digit_at = [&](size_t k) { return k < text.size() && is_digit(text[k]); };
  while (i < text.size()) {
    const char c = text[i];
    const bool sign = c == '+' || c == '-';
    const size_t body = sign ? i + 1 : i;
    if (!(digit_at(body) || (body < text.size() && text[body] == '.' && digit_at(body + 1)))) {
      ++i;
      continue;
    }
    size_t j = body;
    while (digit_at(j)) ++j;
    if (j < text.size() && text[j] == '.' && digit_at(j + 1)) {
      ++j;
      while (digit_at(j)) ++j;
    }
    if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
      const size_t k = j + 1 < text.size() && (text[j + 1] == '+' || text[j + 1] == '-') ? j + 2 : j + 1;
      if (digit_at(k)) {
        j = k;
        while (digit_at(j)) ++j;
      }
    }
    size_t u = j;
    if (u < text.size() && text[u] == '%') {
      ++u;
    } else {
      while (u < text.size() && is_alpha(text[u])) ++u;
    }
    if (const std::optional<double> value = number_text::parse_f64(text.substr(i, j - i))) {
      f(*value, text.substr(j, u - j));
    }
    i = u;
  }
}

size_t count_numbers(std::string_view text) {
  size_t n = 0;
  for_each_number(text, [&](double, std::string_view) { ++n; });
  return n;
}

// Calls f(id) for each "url(#id)" of the text.
template <typename F>
void for_each_url_id(std::string_view text, F&& f) {
  const std::string lower = ascii_lower_copy(text);
  for (size_t at = lower.find("url("); at != std::string::npos; at = lower.find("url(", at + 4)) {
    size_t i = at + 4;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '"' || text[i] == '\'')) {
      ++i;
    }
    if (i >= text.size() || text[i] != '#') continue;
    const size_t start = ++i;
    while (i < text.size() && text[i] != ')' && text[i] != '"' && text[i] != '\'' && text[i] != ' ' &&
           text[i] != '\t' && text[i] != '\n' && text[i] != '\r') {
      ++i;
    }
    if (i > start) f(std::string(text.substr(start, i - start)));
  }
}

std::string blank_comments(std::string_view text) {
  std::string out(text);
  for (size_t at = out.find("/*"); at != std::string::npos; at = out.find("/*", at)) {
    const size_t end = out.find("*/", at + 2);
    const size_t stop = end == std::string::npos ? out.size() : end + 2;
    for (size_t i = at; i < stop; ++i) out[i] = ' ';
  }
  return out;
}

// The font size of the initial value and of the largest absolute keyword (xxx-large), in px.
constexpr double kLargestKeywordFontSize = 48;

// How a declaration's references reach the rasterizer: paints (fill, stroke) are inherited and drawn by each shape
// and text under them; markers are inherited and drawn at each vertex; clip paths, masks, filters and href
// targets are drawn once per element that names them.
enum class RefKind { Paint, Marker, Once, Every };

std::optional<RefKind> ref_kind(std::string_view name) {
  if (name == "fill" || name == "stroke") return RefKind::Paint;
  if (name.rfind("marker", 0) == 0) return RefKind::Marker;
  if (name == "clip-path" || name == "mask" || name == "filter") return RefKind::Once;
  return std::nullopt;
}

// What one element, or one style rule, sets of what the rasterizer's work grows with.
struct Effects {
  FontSizeBound font;
  std::vector<std::string> paint, markers, once;

  void add_font(const FontSizeBound& b) {
    font.absolute = std::fmax(font.absolute, b.absolute);
    font.relative = std::fmax(font.relative, b.relative);
  }
  void add_refs(std::string_view value, RefKind kind) {
    for_each_url_id(value, [&](std::string id) {
      if (kind == RefKind::Paint || kind == RefKind::Every) paint.push_back(id);
      if (kind == RefKind::Marker || kind == RefKind::Every) markers.push_back(id);
      if (kind == RefKind::Once || kind == RefKind::Every) once.push_back(id);
    });
  }
  void add(const Effects& other) {
    add_font(other.font);
    paint.insert(paint.end(), other.paint.begin(), other.paint.end());
    markers.insert(markers.end(), other.markers.begin(), other.markers.end());
    once.insert(once.end(), other.once.begin(), other.once.end());
  }
  // The declarations of a style attribute or a rule's block. With escapes in it, a property name may be spelled
  // any way: every number may then be a font size and every reference of any kind.
  void add_declarations(std::string_view text) {
    if (text.find('\\') != std::string_view::npos) {
      add_font(font_size_bound(text));
      add_refs(text, RefKind::Every);
      return;
    }
    const std::string plain = blank_comments(text);
    for_each_font_declaration(plain, [&](size_t, size_t value_start, size_t value_end) {
      add_font(font_size_bound(std::string_view(plain).substr(value_start, value_end - value_start)));
    });
    for_each_declaration(plain, [&](std::string_view name, std::string_view value) {
      if (std::optional<RefKind> kind = ref_kind(ascii_lower_copy(name))) add_refs(value, *kind);
    });
  }
};

// The rules of the document's style sheets, indexed by the simple selectors they name. A rule whose selector is
// anything else (a combinator, a pseudo-class, an attribute test) is taken to apply to every element.
class SheetIndex {
 public:
  void add_sheet(std::string_view text) {
    if (text.find('\\') != std::string_view::npos) {
      Effects e;
      e.add_declarations(text);
      everywhere_.add(e);
      return;
    }
    add_rules(blank_comments(text));
  }

  void add_matching(const pugi::xml_node& node, Effects& out) const {
    out.add(everywhere_);
    add_from(by_tag_, std::string(local_name(node)), out);
    if (pugi::xml_attribute id = node.attribute("id")) add_from(by_id_, id.value(), out);
    const std::string_view classes = node.attribute("class").value();
    size_t i = 0;
    while (i < classes.size()) {
      while (i < classes.size() && (classes[i] == ' ' || classes[i] == '\t' || classes[i] == '\n' || classes[i] == '\r'))
        ++i;
      const size_t start = i;
      while (i < classes.size() && classes[i] != ' ' && classes[i] != '\t' && classes[i] != '\n' && classes[i] != '\r')
        ++i;
      if (i > start) add_from(by_class_, std::string(classes.substr(start, i - start)), out);
    }
  }

 private:
  using Index = std::unordered_map<std::string, Effects>;

  static void add_from(const Index& index, const std::string& key, Effects& out) {
    if (auto it = index.find(key); it != index.end()) out.add(it->second);
  }

  void add_rules(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
      const size_t open = text.find('{', pos);
      if (open == std::string_view::npos) return;
      size_t close = open + 1;
      for (int depth = 1; close < text.size(); ++close) {
        if (text[close] == '{') ++depth;
        if (text[close] == '}' && --depth == 0) break;
      }
      std::string_view prelude = text.substr(pos, open - pos);
      if (const size_t semi = prelude.rfind(';'); semi != std::string_view::npos) prelude.remove_prefix(semi + 1);
      prelude = utf8::trim_white_space(prelude);
      const std::string_view block = text.substr(open + 1, std::min(close, text.size()) - open - 1);
      if (!prelude.empty() && prelude.front() == '@') {
        // Conditional groups hold rules; other at-rules hold descriptors, which style no element.
        if (block.find('{') != std::string_view::npos) add_rules(block);
      } else {
        add_rule(prelude, block);
      }
      pos = close + 1;
    }
  }

  void add_rule(std::string_view selectors, std::string_view block) {
    Effects e;
    e.add_declarations(block);
    if (e.font.absolute == 0 && e.font.relative == 1 && e.paint.empty() && e.markers.empty() && e.once.empty()) return;
    std::vector<std::pair<Index*, std::string>> targets;
    size_t start = 0;
    while (start <= selectors.size()) {
      size_t comma = selectors.find(',', start);
      if (comma == std::string_view::npos) comma = selectors.size();
      const std::string_view one = utf8::trim_white_space(selectors.substr(start, comma - start));
      start = comma + 1;
      Index* index = nullptr;
      std::string_view name = one;
      if (!one.empty() && (one.front() == '.' || one.front() == '#')) {
        index = one.front() == '.' ? &by_class_ : &by_id_;
        name.remove_prefix(1);
      } else {
        index = &by_tag_;
      }
      const bool simple =
          !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return is_ident(c); });
      if (!simple) {
        everywhere_.add(e);
        return;
      }
      targets.emplace_back(index, std::string(name));
    }
    for (auto& [index, name] : targets) (*index)[name].add(e);
  }

  Effects everywhere_;
  Index by_tag_, by_id_, by_class_;
};

bool is_text_content(std::string_view name) {
  return name == "text" || name == "tspan" || name == "textPath" || name == "tref";
}
bool draws_paint(std::string_view name) {
  return name == "path" || name == "rect" || name == "circle" || name == "ellipse" || name == "line" ||
         name == "polyline" || name == "polygon" || is_text_content(name);
}
bool takes_markers(std::string_view name) {
  return name == "path" || name == "line" || name == "polyline" || name == "polygon";
}

// Elements whose href draws (or lends content to) what it names, each time the element is drawn; a use draws its
// target as its own content, and links draw nothing.
bool draws_href_target(std::string_view name) {
  return name == "feImage" || name == "pattern" || name == "linearGradient" || name == "radialGradient" ||
         name == "filter" || name == "textPath" || name == "tref";
}

// The vertices a shape may put a marker on: at most one per number or command letter of its path data.
double vertex_count(const pugi::xml_node& node, std::string_view name) {
  if (name == "line") return 2;
  if (name == "path") {
    const std::string_view d = node.attribute("d").value();
    size_t letters = 0;
    for (const char c : d) {
      if (is_alpha(c) && c != 'e' && c != 'E') ++letters;
    }
    return static_cast<double>(count_numbers(d) + letters);
  }
  return static_cast<double>(count_numbers(node.attribute("points").value()) / 2 + 2);
}

using NodeKey = const void*;
using NodeList = std::shared_ptr<const std::vector<pugi::xml_node>>;

// What an element takes from the elements it is drawn under.
struct Inherited {
  double font = kLargestKeywordFontSize;
  NodeList paint, markers;
};

// Walks the drawing as the rasterizer draws it: through use elements, and into every paint server, clip path,
// mask, filter (with the images it draws) and marker each time an element draws it. The work is counted as it
// goes and the walk stops once past a cap, so it never does more than the cap itself.
class RenderWalk {
 public:
  RenderWalk(pugi::xml_document& doc, SvgCompileNotes& notes) : notes_(notes) {
    struct Collect : pugi::xml_tree_walker {
      RenderWalk* walk;
      bool for_each(pugi::xml_node& n) override {
        if (n.type() != pugi::node_element) return true;
        for (const char* key : {"id", "xml:id"}) {
          if (pugi::xml_attribute id = n.attribute(key)) walk->ids_.try_emplace(id.value(), n);
        }
        if (local_name(n) == "style") {
          for (pugi::xml_node text : n.children()) {
            if (text.type() == pugi::node_pcdata || text.type() == pugi::node_cdata) walk->sheets_.add_sheet(text.value());
          }
        }
        return true;
      }
    } collect;
    collect.walk = this;
    doc.traverse(collect);
  }

  void run(const pugi::xml_node& root) { visit(root, Inherited{}, 0); }

 private:
  struct Resolved {
    FontSizeBound font;
    std::vector<pugi::xml_node> paint, markers, once;
  };

  // Counts `renders` more; false once past the cap.
  bool count(double renders) {
    total_ += renders;
    if (total_ <= static_cast<double>(kMaxSvgVisits)) return true;
    notes_.visits_capped = true;
    stop_ = true;
    return false;
  }

  std::vector<pugi::xml_node> resolve(const std::vector<std::string>& ids) const {
    std::vector<pugi::xml_node> out;
    for (const std::string& id : ids) {
      if (auto it = ids_.find(id); it != ids_.end()) out.push_back(it->second);
    }
    return out;
  }

  const Resolved& own(const pugi::xml_node& node) {
    if (auto it = own_.find(node.internal_object()); it != own_.end()) return it->second;
    Effects e;
    sheets_.add_matching(node, e);
    const std::string_view name = local_name(node);
    for (pugi::xml_attribute a : node.attributes()) {
      std::string_view attr = a.name();
      if (const size_t colon = attr.find(':'); colon != std::string_view::npos) attr.remove_prefix(colon + 1);
      const std::string_view value = a.value();
      if (attr == "style") {
        e.add_declarations(value);
      } else if (attr == "font-size" || attr == "font") {
        e.add_font(font_size_bound(value));
      } else if (std::optional<RefKind> kind = ref_kind(attr)) {
        e.add_refs(value, *kind);
      } else if (attr == "href" && draws_href_target(name) && !value.empty() && value.front() == '#') {
        e.once.emplace_back(value.substr(1));
      }
    }
    Resolved r{e.font, resolve(e.paint), resolve(e.markers), resolve(e.once)};
    return own_.emplace(node.internal_object(), std::move(r)).first->second;
  }

  static NodeList merged(const NodeList& inherited, const std::vector<pugi::xml_node>& added) {
    if (added.empty()) return inherited;
    auto out = std::make_shared<std::vector<pugi::xml_node>>(inherited ? *inherited : std::vector<pugi::xml_node>{});
    for (const pugi::xml_node& n : added) {
      if (std::find(out->begin(), out->end(), n) == out->end()) out->push_back(n);
    }
    return out;
  }

  Inherited under(const Inherited& in, const Resolved& r) const {
    Inherited out;
    out.font = std::fmax(in.font, std::fmax(r.font.absolute, in.font * r.font.relative));
    out.paint = merged(in.paint, r.paint);
    out.markers = merged(in.markers, r.markers);
    return out;
  }

  // What a referenced element's content inherits: from its own ancestors, not from the element drawing it.
  const Inherited& inherited_at(const pugi::xml_node& node) {
    if (auto it = inherited_.find(node.internal_object()); it != inherited_.end()) return it->second;
    std::vector<pugi::xml_node> chain;
    for (pugi::xml_node p = node.parent(); p && p.type() == pugi::node_element; p = p.parent()) chain.push_back(p);
    Inherited in;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) in = under(in, own(*it));
    return inherited_.emplace(node.internal_object(), std::move(in)).first->second;
  }

  // Renders of a referenced element's content, drawn once more.
  double reference(const pugi::xml_node& target, size_t depth) {
    if (stop_) return 0;
    const NodeKey key = target.internal_object();
    if (active_.count(key)) {  // the rasterizer refuses a reference to itself
      cut_ = true;
      return 0;
    }
    if (auto it = memo_.find(key); it != memo_.end()) {
      count(it->second);
      return it->second;
    }
    const Inherited start = inherited_at(target);
    active_.insert(key);
    const bool outer_cut = std::exchange(cut_, false);
    const double renders = visit(target, start, depth + 1);
    if (!cut_ && !stop_) memo_.emplace(key, renders);  // a count cut short by a loop holds only on that path
    cut_ = cut_ || outer_cut;
    active_.erase(key);
    return renders;
  }

  double visit(const pugi::xml_node& node, const Inherited& in, size_t depth) {
    if (stop_) return 0;
    if (depth > kMaxSvgDepth) {
      notes_.visits_capped = true;
      stop_ = true;
      return 0;
    }
    if (!count(1)) return 0;
    const Resolved& r = own(node);
    const Inherited here = under(in, r);
    const std::string_view name = local_name(node);
    if (is_text_content(name) && !(here.font <= kMaxRasterFontSize)) {
      notes_.font_size_capped = true;
      stop_ = true;
      return 0;
    }
    double renders = 1;
    for (const pugi::xml_node& target : r.once) renders += reference(target, depth);
    if (here.paint && draws_paint(name)) {
      for (const pugi::xml_node& target : *here.paint) renders += reference(target, depth);
    }
    if (here.markers && !here.markers->empty() && takes_markers(name)) {
      const double vertices = std::fmax(vertex_count(node, name), 1);
      for (const pugi::xml_node& target : *here.markers) {
        const double each = reference(target, depth);
        if (!count((vertices - 1) * each)) return 0;
        renders += vertices * each;
      }
    }
    if (name == "use") {
      if (std::optional<std::string> id = href_id(node)) {
        if (auto it = ids_.find(*id); it != ids_.end() && !active_.count(it->second.internal_object())) {
          active_.insert(it->second.internal_object());
          renders += visit(it->second, here, depth + 1);
          active_.erase(it->second.internal_object());
        }
      }
    }
    for (pugi::xml_node child : node.children()) {
      if (stop_) return 0;
      if (child.type() == pugi::node_element) renders += visit(child, here, depth + 1);
    }
    return renders;
  }

  SvgCompileNotes& notes_;
  std::unordered_map<std::string, pugi::xml_node> ids_;
  SheetIndex sheets_;
  std::unordered_map<NodeKey, Resolved> own_;
  std::unordered_map<NodeKey, Inherited> inherited_;
  std::unordered_map<NodeKey, double> memo_;
  std::unordered_set<NodeKey> active_;
  double total_ = 0;
  bool stop_ = false;
  bool cut_ = false;
};

}  // namespace

std::string ascii_lower_blanking_comments(std::string_view text) { return ascii_lower_copy(blank_comments(text)); }

FontSizeBound font_size_bound(std::string_view value) {
  struct Unit {
    std::string_view name;
    double px;  // 0: relative to the inherited size
  };
  static constexpr Unit kUnits[] = {{"", 1},         {"px", 1},   {"pt", 4.0 / 3},        {"pc", 16},
                                    {"in", 96},      {"cm", 96 / 2.54}, {"mm", 96 / 25.4}, {"q", 96 / 101.6},
                                    {"em", 0},       {"rem", 0},  {"ex", 0},              {"ch", 0},
                                    {"ic", 0},       {"cap", 0},  {"lh", 0},              {"rlh", 0}};
  FontSizeBound bound;
  const std::string lower = ascii_lower_copy(value);
  if (lower.find("larger") != std::string::npos) bound.relative = 1.2;
  for_each_number(lower, [&](double v, std::string_view unit) {
    if (!(v > 0)) return;
    if (unit == "%") {
      bound.relative = std::fmax(bound.relative, v / 100);
      return;
    }
    for (const Unit& u : kUnits) {
      if (u.name != unit) continue;
      if (u.px == 0) {
        bound.relative = std::fmax(bound.relative, v);
      } else {
        bound.absolute = std::fmax(bound.absolute, v * u.px);
      }
      return;
    }
    // A unit this reading does not know: as large as the largest absolute unit, and as a factor.
    bound.absolute = std::fmax(bound.absolute, v * 96);
    bound.relative = std::fmax(bound.relative, v);
  });
  return bound;
}

void clamp_raster_counts(pugi::xml_document& doc) {
  struct Clamp : pugi::xml_tree_walker {
    bool for_each(pugi::xml_node& n) override {
      if (n.type() != pugi::node_element || local_name(n) != "feTurbulence") return true;
      for (pugi::xml_attribute a : n.attributes()) {
        std::string_view attr = a.name();
        if (const size_t colon = attr.find(':'); colon != std::string_view::npos) attr.remove_prefix(colon + 1);
        if (attr != "numOctaves") continue;
        // The rasterizer reads an integer, comments and white space around it allowed: a fraction or an exponent
        // makes the value unreadable, and a negative count draws nothing; both cost nothing. A count past the cap,
        // however it is written, is lowered to it.
        const std::string value = blank_comments(a.value());
        const size_t first_digit = value.find_first_of("0123456789");
        if (first_digit == std::string::npos || value.find_first_of(".eE") != std::string::npos ||
            value.substr(0, first_digit).find('-') != std::string::npos)
          continue;
        bool past = false;
        for_each_number(value, [&](double v, std::string_view) { past = past || !(v <= kMaxRasterOctaves); });
        if (past) a.set_value(std::to_string(kMaxRasterOctaves).c_str());
      }
      return true;
    }
  } clamp;
  doc.traverse(clamp);
}

void check_raster_work(pugi::xml_document& doc, SvgCompileNotes& notes) {
  struct Kernels : pugi::xml_tree_walker {
    bool capped = false;
    bool for_each(pugi::xml_node& n) override {
      if (n.type() == pugi::node_element && local_name(n) == "feConvolveMatrix") {
        for (pugi::xml_attribute a : n.attributes()) {
          std::string_view attr = a.name();
          if (const size_t colon = attr.find(':'); colon != std::string_view::npos) attr.remove_prefix(colon + 1);
          if (attr == "kernelMatrix" && count_numbers(a.value()) > kMaxRasterKernelNumbers) capped = true;
        }
      }
      return !capped;
    }
  } kernels;
  doc.traverse(kernels);
  notes.filter_kernel_capped = kernels.capped;
  if (kernels.capped || !doc.document_element()) return;
  RenderWalk walk(doc, notes);
  walk.run(doc.document_element());
}

}  // namespace vellumdex::svg
