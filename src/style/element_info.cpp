#include "style/element_info.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "core/ascii_case.h"
#include "style/computed_style.h"

namespace vellumdex::style {

namespace {

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

bool includes_word(std::string_view value, std::string_view word) {
  std::size_t i = 0;
  while (i < value.size()) {
    while (i < value.size() && is_ascii_space(value[i])) ++i;
    std::size_t j = i;
    while (j < value.size() && !is_ascii_space(value[j])) ++j;
    if (j > i && value.substr(i, j - i) == word) return true;
    i = j;
  }
  return false;
}

bool attribute_matches(const AttrSelector& sel, std::string_view value) {
  if (sel.op == AttrOperator::Exists) return true;
  if (!sel.value) return false;
  // Under the `i` flag both sides compare in one ASCII case.
  std::string lowered_value, lowered_want;
  if (sel.ignore_case) {
    lowered_value = ascii_case::lower(value);
    lowered_want = ascii_case::lower(*sel.value);
  }
  const std::string_view v = sel.ignore_case ? std::string_view(lowered_value) : value;
  const std::string_view want = sel.ignore_case ? std::string_view(lowered_want) : std::string_view(*sel.value);
  switch (sel.op) {
    case AttrOperator::Exists: return true;
    case AttrOperator::Equals: return v == want;
    case AttrOperator::Includes: return includes_word(v, want);
    case AttrOperator::DashMatch:
      return v == want || (v.size() > want.size() && v.starts_with(want) && v[want.size()] == '-');
    case AttrOperator::Prefix: return v.starts_with(want);
    case AttrOperator::Suffix: return v.ends_with(want);
    case AttrOperator::Substring: return v.find(want) != std::string_view::npos;
  }
  return false;
}

// i = a*n + b for some n >= 0, in 64-bit arithmetic (the index itself is a machine word, so it is capped).
bool nth_formula_matches(std::size_t sibling_index, int32_t a, int32_t b) {
  const int64_t i = sibling_index > static_cast<std::size_t>(INT64_MAX) ? INT64_MAX
                                                                          : static_cast<int64_t>(sibling_index);
  const int64_t a64 = a, b64 = b;
  if (a64 == 0) return i == b64;
  if (a64 > 0) return i >= b64 && (i - b64) % a64 == 0;
  return i <= b64 && (b64 - i) % (-a64) == 0;
}

bool pseudo_matches(const PseudoClass& p, const ElementInfo& e, PseudoElement pseudo) {
  switch (p.kind) {
    case PseudoClassKind::Root: return e.is_root;
    case PseudoClassKind::FirstChild: return e.sibling_index == 1;
    case PseudoClassKind::LastChild: return e.sibling_index == e.sibling_count;
    case PseudoClassKind::NthEven: return e.sibling_index % 2 == 0;
    case PseudoClassKind::NthOdd: return e.sibling_index % 2 == 1;
    case PseudoClassKind::NthIndex: return e.sibling_index == p.index;
    case PseudoClassKind::NthFormula: return nth_formula_matches(e.sibling_index, p.a, p.b);
    case PseudoClassKind::Hover:
    case PseudoClassKind::Unsupported: return false;
    case PseudoClassKind::Before: return pseudo == PseudoElement::Before;
    case PseudoClassKind::After: return pseudo == PseudoElement::After;
    case PseudoClassKind::Marker: return pseudo == PseudoElement::Marker;
    case PseudoClassKind::Not: return p.inner.empty() || !matches_with_pseudo(p.inner[0], e, pseudo);
    case PseudoClassKind::Is:
    case PseudoClassKind::Where:
      for (const SimpleSelector& c : p.inner)
        if (matches_with_pseudo(c, e, pseudo)) return true;
      return false;
  }
  return false;
}

const ElementInfo& at(const std::vector<ElementInfo>& v, std::size_t i) { return v[i]; }
const ElementInfo& at(const std::vector<const ElementInfo*>& v, std::size_t i) { return *v[i]; }

// How a try at matching the compounds left of one element failed, so that the searches above it stop as soon as no
// other candidate can succeed (every sibling shares the ancestors; a farther ancestor has fewer ancestors). This
// keeps the backtracking walk close to linear in the depth and the sibling count for the selectors pages use.
enum class Step : uint8_t { Match, FailsLocally, FailsAllSiblings, FailsCompletely };

template <class Ancestors>
class PatternWalk {
 public:
  PatternWalk(const SelectorPattern& pattern, const Ancestors& ancestors, PseudoElement pseudo)
      : pattern_(pattern), ancestors_(ancestors), pseudo_(pseudo) {}

  // An element reached by the walk: its ancestors are the first `anchor` entries of the ancestor list, and its
  // previous siblings the first `sib_count` entries of `sibs`. A sibling's own previous siblings are a prefix of the
  // list it was found in, so sibling chains need no lists of their own.
  struct Place {
    std::size_t anchor;
    const ElementInfo* sibs;
    std::size_t sib_count;
  };

  static Place own_place(const ElementInfo& e, std::size_t anchor) {
    return {anchor, e.previous_siblings.begin(), e.previous_siblings.size()};
  }

  // Compound k matched the element at `at`; match compounds 0..k-1 to its left.
  Step left_of(std::size_t k, const Place& at) const {
    if (k == 0) return Step::Match;
    const std::size_t j = k - 1;
    const Combinator comb = j < pattern_.combinators.size() ? pattern_.combinators[j] : Combinator::Descendant;
    switch (comb) {
      case Combinator::Descendant:
        for (std::size_t a = at.anchor; a-- > 0;) {
          const Step r = at_ancestor(j, a);
          if (r == Step::Match || r == Step::FailsCompletely) return r;
        }
        return Step::FailsCompletely;
      case Combinator::Child: {
        if (at.anchor == 0) return Step::FailsCompletely;
        const Step r = at_ancestor(j, at.anchor - 1);
        return r == Step::FailsLocally ? Step::FailsAllSiblings : r;
      }
      case Combinator::Adjacent:
        if (at.sib_count == 0) return Step::FailsAllSiblings;
        return at_sibling(j, at, at.sib_count - 1);
      case Combinator::GeneralSibling:
        for (std::size_t s = at.sib_count; s-- > 0;) {
          const Step r = at_sibling(j, at, s);
          if (r != Step::FailsLocally) return r;
        }
        return Step::FailsAllSiblings;
    }
    return Step::FailsCompletely;
  }

 private:
  Step at_ancestor(std::size_t k, std::size_t a) const {
    const ElementInfo& e = at(ancestors_, a);
    if (!matches_with_pseudo(pattern_.compounds[k], e, pseudo_)) return Step::FailsLocally;
    return left_of(k, own_place(e, a));
  }
  Step at_sibling(std::size_t k, const Place& from, std::size_t s) const {
    if (!matches_with_pseudo(pattern_.compounds[k], from.sibs[s], pseudo_)) return Step::FailsLocally;
    return left_of(k, Place{from.anchor, from.sibs, s});
  }

  const SelectorPattern& pattern_;
  const Ancestors& ancestors_;
  PseudoElement pseudo_;
};

// Right to left with backtracking: a step that fails sends the search back to try a farther ancestor or sibling
// for the compound before it. The walk recurses once per compound; patterns are capped in length when built.
template <class Ancestors>
bool pattern_matches(const SelectorPattern& pattern, const ElementInfo& element, const Ancestors& ancestors,
                     PseudoElement pseudo) {
  const auto& compounds = pattern.compounds;
  if (compounds.empty() || compounds.size() > kMaxPatternCompounds) return false;
  if (!matches_with_pseudo(compounds.back(), element, pseudo)) return false;
  const PatternWalk<Ancestors> walk(pattern, ancestors, pseudo);
  return walk.left_of(compounds.size() - 1, walk.own_place(element, ancestors.size())) == Step::Match;
}

// A size the computed width or height fixes without a layout: points, em, rem, or calc() without a percentage.
std::optional<Pt> container_size(const flowable::LengthSpec& l, const ComputedStyle& s) {
  using flowable::LengthKind;
  switch (l.kind()) {
    case LengthKind::Points: return l.points();
    case LengthKind::Em: return Pt::from_f32(l.factor() * s.font_size.to_f32());
    case LengthKind::Rem: return Pt::from_f32(l.factor() * s.root_font_size.to_f32());
    case LengthKind::Calc:
      if (std::fabs(l.calc().percent) <= 1.1920929e-7f) return l.calc().resolve(Pt{}, s.font_size, s.root_font_size);
      return std::nullopt;
    default: return std::nullopt;
  }
}

}  // namespace

PseudoElement pattern_pseudo_element(const SelectorPattern& pattern) {
  for (const SimpleSelector& c : pattern.compounds) {
    for (const PseudoClass& p : c.pseudo_classes) {
      if (p.kind == PseudoClassKind::Before) return PseudoElement::Before;
      if (p.kind == PseudoClassKind::After) return PseudoElement::After;
      if (p.kind == PseudoClassKind::Marker) return PseudoElement::Marker;
    }
  }
  return PseudoElement::None;
}

Specificity specificity(const SimpleSelector& c) {
  Specificity s;
  if (c.id) s.ids = 1;
  if (c.tag && *c.tag != "*") s.tags = 1;
  s.classes = static_cast<uint16_t>(c.classes.size() + c.attributes.size());
  for (const PseudoClass& p : c.pseudo_classes) {
    if (p.kind == PseudoClassKind::Not) {
      if (!p.inner.empty()) s += specificity(p.inner[0]);
    } else if (p.kind == PseudoClassKind::Is) {
      Specificity heaviest;
      for (const SimpleSelector& c : p.inner) heaviest = std::max(heaviest, specificity(c));
      s += heaviest;
    } else if (p.kind == PseudoClassKind::Where) {
      // weighs nothing
    } else {
      s.classes = static_cast<uint16_t>(s.classes + 1);
    }
  }
  return s;
}

Specificity specificity(const SelectorPattern& pattern) {
  Specificity s;
  for (const SimpleSelector& c : pattern.compounds) s += specificity(c);
  return s;
}

bool matches_with_pseudo(const SimpleSelector& c, const ElementInfo& e, PseudoElement pseudo) {
  if (c.tag && *c.tag != "*" && *c.tag != e.tag) return false;
  if (c.id && (!e.id || *e.id != *c.id)) return false;
  for (const std::string& cls : c.classes) {
    bool found = false;
    for (const std::string& have : e.classes) {
      if (have == cls) {
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  for (const AttrSelector& a : c.attributes) {
    const auto it = e.attributes.find(a.name);
    if (it == e.attributes.end() || !attribute_matches(a, it->second)) return false;
  }
  for (const PseudoClass& p : c.pseudo_classes)
    if (!pseudo_matches(p, e, pseudo)) return false;
  return true;
}

bool matches_with_pseudo(const SelectorPattern& pattern, const ElementInfo& element,
                         const std::vector<ElementInfo>& ancestors, PseudoElement pseudo) {
  return pattern_matches(pattern, element, ancestors, pseudo);
}

bool matches_with_pseudo_stack(const SelectorPattern& pattern, const ElementInfo& element,
                               const std::vector<const ElementInfo*>& ancestors, PseudoElement pseudo) {
  return pattern_matches(pattern, element, ancestors, pseudo);
}

void ElementInfo::apply_computed_container_style(const ComputedStyle& style) {
  container_names = style.container_name;
  container_type = static_cast<uint8_t>(style.container_type);
  container_width = container_size(style.width, style);
  container_height = container_size(style.height, style);
  if (style.writing_mode == WritingModeMode::HorizontalTb) {
    container_inline_size = container_width;
    container_block_size = container_height;
  } else {
    container_inline_size = container_height;
    container_block_size = container_width;
  }
}

}  // namespace vellumdex::style
