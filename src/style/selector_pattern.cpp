/*
 * Turns the CSS layer's parsed selectors into the smaller pattern model the cascade matches with.
 * Text goes through css::parse_selector_list first, while already parsed lists enter directly;
 * both then convert one complex selector at a time, compound by compound, simple selector by
 * simple selector. Arguments of :not(), :is() and :where() re-enter the compound conversion, so
 * nesting in the source becomes nesting in PseudoClass::inner. A part the model can't express
 * becomes an Unsupported entry inside its compound, whereas a chain with an unusable shape yields
 * no pattern. The has_* queries walk the finished tree, nested compounds included, except the one
 * on sibling combinators.
 */
#include "style/selector_pattern.h"

#include "css/tokenizer.h"

namespace vellumdex::style {

// Compares every field whatever the kind, which works because the builders below leave the fields
// a kind doesn't use at their defaults. The comparison of inner recurses through SimpleSelector
// and depends on order, so :is(a, b) and :is(b, a) are different.
bool PseudoClass::operator==(const PseudoClass& o) const {
  return kind == o.kind && index == o.index && a == o.a && b == o.b && inner == o.inner;
}

namespace {

using CssSimple = css::SimpleSelector;

PseudoClass pseudo(PseudoClassKind k) {
  PseudoClass p;
  p.kind = k;
  return p;
}

// A namespace prefix the model cannot honour: "|E" (no namespace) and "ns|E" name elements outside the HTML
// namespace every described element lives in, so they match nothing.
bool prefix_excludes_html(const css::NamespacePrefix& ns) {
  return ns.kind == css::NamespacePrefix::Kind::Empty || ns.kind == css::NamespacePrefix::Kind::Named;
}

PseudoClass nth_pseudo(const CssSimple& s) {
  // ":nth-child(An+B of S)" filters the siblings it counts; the model counts all of them, so it cannot say.
  if (!s.selectors.empty()) return pseudo(PseudoClassKind::Unsupported);
  // The two commonest formulas get kinds of their own: 2n+1 becomes NthOdd and 2n becomes NthEven.
  // A plain 3 (a = 0, b = 3) becomes NthIndex 3, and 2n+3 stays a formula with a = 2, b = 3.
  const css::AnB v = s.nth;
  if (v.a == 2 && v.b == 1) return pseudo(PseudoClassKind::NthOdd);
  if (v.a == 2 && v.b == 0) return pseudo(PseudoClassKind::NthEven);
  PseudoClass p;
  // The b > 0 test keeps the cast to unsigned valid: a constant of -2 would otherwise turn into a
  // huge index. Zero and negative constants go to NthFormula with a = 0 instead.
  if (v.a == 0 && v.b > 0) {
    p.kind = PseudoClassKind::NthIndex;
    p.index = static_cast<uint64_t>(v.b);
  } else {
    p.kind = PseudoClassKind::NthFormula;
    p.a = v.a;
    p.b = v.b;
  }
  return p;
}

// Recurses through simple_selector_from_css, so :not(:not(.x)) gives a Not whose inner compound
// holds another Not. Both size checks run before anything is built, which keeps the rule that a
// Not has exactly one inner compound.
PseudoClass not_pseudo(const CssSimple& s) {
  // Only :not() of one compound is expressible; a list or a complex argument is not read as something else.
  if (s.selectors.size() != 1) return pseudo(PseudoClassKind::Unsupported);
  const css::ComplexSelector& arg = s.selectors[0];
  if (arg.leading || arg.compounds.size() != 1) return pseudo(PseudoClassKind::Unsupported);
  PseudoClass p;
  p.kind = PseudoClassKind::Not;
  p.inner.push_back(simple_selector_from_css(arg.compounds[0]));
  return p;
}

// :is() and :where() of compounds; one complex argument (with a combinator) the model cannot hold, so the whole
// list is unsupported rather than read as less than it says.
PseudoClass any_of_pseudo(const CssSimple& s, PseudoClassKind kind) {
  // An empty list would break the rule that Is and Where hold at least one compound.
  if (s.selectors.empty()) return pseudo(PseudoClassKind::Unsupported);
  PseudoClass p;
  p.kind = kind;
  for (const css::ComplexSelector& arg : s.selectors) {
    // Returning here drops the compounds already gathered in p: for :is(a, b > c) the converted a
    // is discarded as well.
    if (arg.leading || arg.compounds.size() != 1) return pseudo(PseudoClassKind::Unsupported);
    p.inner.push_back(simple_selector_from_css(arg.compounds[0]));
  }
  return p;
}

// Chooses by the shape of the arguments as well as the name, so a known name with the wrong shape,
// such as :hover with arguments or a bare :not, falls through to Unsupported.
PseudoClass pseudo_class_from_css(const CssSimple& s) {
  const std::string& n = s.name;  // lower-cased by the CSS layer
  if (s.kind == CssSimple::Kind::PseudoElement) {
    if (s.args != CssSimple::Args::None) return pseudo(PseudoClassKind::Unsupported);
    if (n == "before") return pseudo(PseudoClassKind::Before);
    if (n == "after") return pseudo(PseudoClassKind::After);
    if (n == "marker") return pseudo(PseudoClassKind::Marker);
    return pseudo(PseudoClassKind::Unsupported);
  }
  if (s.args == CssSimple::Args::None) {
    if (n == "root") return pseudo(PseudoClassKind::Root);
    if (n == "first-child") return pseudo(PseudoClassKind::FirstChild);
    if (n == "last-child") return pseudo(PseudoClassKind::LastChild);
    if (n == "hover") return pseudo(PseudoClassKind::Hover);
    return pseudo(PseudoClassKind::Unsupported);
  }
  // :nth-of-type() counts every element sibling, the same as :nth-child().
  if (s.args == CssSimple::Args::Nth && (n == "nth-child" || n == "nth-of-type")) return nth_pseudo(s);
  if (s.args == CssSimple::Args::Selectors && n == "not") return not_pseudo(s);
  if (s.args == CssSimple::Args::Selectors && n == "is") return any_of_pseudo(s, PseudoClassKind::Is);
  if (s.args == CssSimple::Args::Selectors && n == "where") return any_of_pseudo(s, PseudoClassKind::Where);
  return pseudo(PseudoClassKind::Unsupported);
}

// The name is lower-cased while the value keeps its case, so [DATA-X="Ab"] is stored as data-x
// with the value Ab.
AttrSelector attr_from_css(const CssSimple& s) {
  AttrSelector a;
  a.name = css::ascii_lower(s.name);
  switch (s.op) {
    case css::AttrOperator::Exists: a.op = AttrOperator::Exists; break;
    case css::AttrOperator::Equals: a.op = AttrOperator::Equals; break;
    case css::AttrOperator::Includes: a.op = AttrOperator::Includes; break;
    case css::AttrOperator::DashMatch: a.op = AttrOperator::DashMatch; break;
    case css::AttrOperator::Prefix: a.op = AttrOperator::Prefix; break;
    case css::AttrOperator::Suffix: a.op = AttrOperator::Suffix; break;
    case css::AttrOperator::Substring: a.op = AttrOperator::Substring; break;
  }
  // An Exists test leaves value as nullopt, which keeps [x] distinct from [x=""], where the value
  // is present but empty.
  if (a.op != AttrOperator::Exists) a.value = s.value;
  a.ignore_case = s.case_flag == css::AttrCase::Insensitive;
  return a;
}

// Depth-first search that stops at the first hit. The predicate looks only at the compound it is
// given; descending into inner is done here. For a:not(.b:first-child), the positional predicate
// fails on the outer compound and succeeds on the inner one. A new pseudo-class kind that fills
// inner must be added to the test below, or the has_* queries will miss its contents.
bool any_compound(const std::vector<SimpleSelector>& compounds, auto&& pred) {
  for (const SimpleSelector& c : compounds) {
    if (pred(c)) return true;
    for (const PseudoClass& p : c.pseudo_classes)
      if ((p.kind == PseudoClassKind::Not || p.kind == PseudoClassKind::Is || p.kind == PseudoClassKind::Where) &&
          any_compound(p.inner, pred)) {
        return true;
      }
  }
  return false;
}

}  // namespace

SimpleSelector simple_selector_from_css(const css::CompoundSelector& compound) {
  SimpleSelector out;
  for (const CssSimple& s : compound.simples) {
    switch (s.kind) {
      case CssSimple::Kind::Type:
      case CssSimple::Kind::Universal:
        if (prefix_excludes_html(s.ns)) {
          // The tag stays unset, but the Unsupported entry keeps the compound from being empty;
          // otherwise the fallback at the end would turn it into "*", which matches everything.
          out.pseudo_classes.push_back(pseudo(PseudoClassKind::Unsupported));
        } else {
          out.tag = s.kind == CssSimple::Kind::Universal ? std::string("*") : css::ascii_lower(s.name);
        }
        break;
      case CssSimple::Kind::Id: out.id = css::ascii_lower(s.name); break;
      case CssSimple::Kind::Class: out.classes.push_back(css::ascii_lower(s.name)); break;
      case CssSimple::Kind::Attribute:
        // An explicit namespace on an attribute names no attribute of a described element.
        if (prefix_excludes_html(s.ns) && s.ns.kind == css::NamespacePrefix::Kind::Named) {
          out.pseudo_classes.push_back(pseudo(PseudoClassKind::Unsupported));
        } else {
          out.attributes.push_back(attr_from_css(s));
        }
        break;
      // Pseudo-classes and pseudo-elements share one list in source order, so a:hover::before
      // yields Hover followed by Before.
      case CssSimple::Kind::PseudoClass:
      case CssSimple::Kind::PseudoElement: out.pseudo_classes.push_back(pseudo_class_from_css(s)); break;
      case CssSimple::Kind::Nesting: out.pseudo_classes.push_back(pseudo(PseudoClassKind::Unsupported)); break;
    }
  }
  if (!out.tag && !out.id && out.classes.empty() && out.attributes.empty() && out.pseudo_classes.empty())
    out.tag = "*";  // cannot happen for a validated compound; keep the invariant anyway
  return out;
}

std::optional<SelectorPattern> selector_pattern_from_css(const css::ComplexSelector& complex) {
  // The length is checked before any conversion or allocation; a chain of 256 compounds passes and
  // one of 257 doesn't.
  if (complex.leading || complex.compounds.empty() || complex.compounds.size() > kMaxPatternCompounds)
    return std::nullopt;
  SelectorPattern p;
  p.compounds.reserve(complex.compounds.size());
  for (const css::CompoundSelector& c : complex.compounds) p.compounds.push_back(simple_selector_from_css(c));
  p.combinators.reserve(complex.combinators.size());
  for (const css::Combinator c : complex.combinators) {
    switch (c) {
      case css::Combinator::Descendant: p.combinators.push_back(Combinator::Descendant); break;
      case css::Combinator::Child: p.combinators.push_back(Combinator::Child); break;
      case css::Combinator::NextSibling: p.combinators.push_back(Combinator::Adjacent); break;
      case css::Combinator::SubsequentSibling: p.combinators.push_back(Combinator::GeneralSibling); break;
    }
  }
  // Holds the layout promised for combinators[i]: a > b c has three compounds and two combinators.
  // A mismatch would leave a combinator without a right-hand compound, or a compound with nothing
  // joining it.
  if (p.combinators.size() + 1 != p.compounds.size()) return std::nullopt;
  return p;
}

std::optional<SelectorPattern> parse_selector_pattern(std::string_view text) {
  const auto list = css::parse_selector_list(text);
  // A list such as "a, b" parses but holds two selectors, so it gives nullopt just as invalid text
  // does.
  if (!list || list->selectors.size() != 1) return std::nullopt;
  return selector_pattern_from_css(list->selectors[0]);
}

// A selector that doesn't convert leaves no gap, so positions in the result may not line up with
// those in the list. One that merely contains Unsupported parts does convert and is kept.
std::vector<SelectorPattern> selector_patterns_from_selector_list(const css::SelectorList& list) {
  std::vector<SelectorPattern> out;
  out.reserve(list.selectors.size());
  for (const css::ComplexSelector& s : list.selectors)
    if (auto p = selector_pattern_from_css(s)) out.push_back(std::move(*p));
  return out;
}

// Position kinds are recognised by their range in PseudoClassKind, from FirstChild to NthFormula,
// so the numbering of that enum matters here. Root lies outside the range.
bool SelectorPattern::has_positional() const {
  return any_compound(compounds, [](const SimpleSelector& c) {
    for (const PseudoClass& p : c.pseudo_classes)
      if (p.is_positional()) return true;
    return false;
  });
}

// Needs no descent into inner, because nested arguments are single compounds and have no
// combinators.
bool SelectorPattern::has_sibling_combinator() const {
  for (const Combinator c : combinators)
    if (c == Combinator::Adjacent || c == Combinator::GeneralSibling) return true;
  return false;
}

bool SelectorPattern::has_attribute() const {
  return any_compound(compounds, [](const SimpleSelector& c) { return !c.attributes.empty(); });
}

bool SelectorPattern::has_unsupported() const {
  return any_compound(compounds, [](const SimpleSelector& c) {
    for (const PseudoClass& p : c.pseudo_classes)
      if (p.kind == PseudoClassKind::Unsupported) return true;
    return false;
  });
}

}  // namespace vellumdex::style
