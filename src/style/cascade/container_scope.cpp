/*
 * Translates the conditions of container and scope blocks from their parsed CSS form, then tests
 * them against an element and its ancestors. Container conditions become an expression tree that
 * is evaluated against one ancestor at a time with three possible answers, and the search from the
 * nearest ancestor outward stops at the first that is not NotApplicable. Scope conditions become
 * lists of selector patterns for roots and limits. In both cases a rule may carry several
 * conditions, and each of them must hold. Ancestor lists run from the outermost to the parent
 * throughout.
 */
#include "style/cascade/container_scope.h"

#include <cmath>

#include "css/tokenizer.h"

namespace vellumdex::style {

namespace {

using css::MediaComparison;
using Expr = ContainerConditionExpr;

// Absolute tolerance for the Equal comparison in compare. A ratio written as 1.7778 equals 16/9
// within it, because they differ by about 0.00002.
constexpr float kEpsilon = 0.0001f;

// Names are compared exactly, so text in another letter case is not recognised here. A feature
// name that is not of the Standard kind gives nullopt, and the caller turns that into an
// unsupported condition.
std::optional<ContainerFeature> feature_of(const css::MediaFeatureName& n) {
  if (n.kind != css::MediaFeatureName::Kind::Standard) return std::nullopt;
  if (n.text == "width") return ContainerFeature::Width;
  if (n.text == "height") return ContainerFeature::Height;
  if (n.text == "inline-size") return ContainerFeature::InlineSize;
  if (n.text == "block-size") return ContainerFeature::BlockSize;
  if (n.text == "aspect-ratio") return ContainerFeature::AspectRatio;
  if (n.text == "orientation") return ContainerFeature::Orientation;
  return std::nullopt;
}

// A default expression has the kind Unsupported, which evaluates to False and not to
// NotApplicable. On its own it therefore ends the search at the first ancestor it is tested
// against.
Expr unsupported() { return Expr{}; }

bool equal_ascii_ci(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lo = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lo(a[i]) != lo(b[i])) return false;
  }
  return true;
}

// Only Equal uses the tolerance. The ordered operators are exact, so two values a hair apart can
// satisfy both Equal and Less.
template <class T>
bool compare(T l, MediaComparison op, T r) {
  switch (op) {
    case MediaComparison::Equal: return std::fabs(l - r) <= kEpsilon;
    case MediaComparison::Greater: return l > r;
    case MediaComparison::GreaterEqual: return l >= r;
    case MediaComparison::Less: return l < r;
    case MediaComparison::LessEqual: return l <= r;
  }
  return false;
}

Applies applies(bool b) { return b ? Applies::True : Applies::False; }

}  // namespace

std::optional<ContainerFeatureValue> container_feature_value(const css::MediaFeatureValue& v) {
  using K = css::MediaFeatureValue::Kind;
  switch (v.kind) {
    case K::Length: {
      // Only a plain length can be used. Percentages and mixed values have nothing to resolve
      // against here, and neither does a length that to_px cannot convert.
      if (v.length.kind != css::LengthPercentage::Kind::Length) return std::nullopt;
      const auto px = v.length.length.to_px();
      if (!px) return std::nullopt;
      // A CSS pixel is three quarters of a point, so 400px is stored as 300pt and can be compared
      // with the container sizes.
      return ContainerFeatureValue{Pt::from_f32(*px * 0.75f)};
    }
    case K::Ratio:
      // A ratio whose second part is practically zero is refused before the division below.
      if (std::fabs(v.ratio_second) <= 1.1920929e-7f) return std::nullopt;
      return ContainerFeatureValue{v.ratio_first / v.ratio_second};
    case K::Ident: return ContainerFeatureValue{v.ident};
    default: return std::nullopt;
  }
}

// Works recursively. A feature that cannot be read becomes an Unsupported node in its own place,
// so the other members of an And or Or are still kept and evaluated.
ContainerConditionExpr container_condition_expr_from_css(const css::ContainerCondition& c) {
  using K = css::ContainerCondition::Kind;
  Expr e;
  switch (c.kind) {
    case K::Not:
      e.kind = Expr::Kind::Not;
      if (c.children.empty()) return unsupported();
      e.children.push_back(container_condition_expr_from_css(c.children[0]));
      return e;
    case K::And:
    case K::Or:
      e.kind = c.kind == K::And ? Expr::Kind::And : Expr::Kind::Or;
      e.children.reserve(c.children.size());
      for (const auto& m : c.children) e.children.push_back(container_condition_expr_from_css(m));
      return e;
    case K::SizeFeature: {
      const css::MediaFeature& f = c.feature;
      // The boolean form has no value to convert, so it returns before the name and value are
      // read. Its feature member keeps the default and must not be relied on.
      if (f.form == css::MediaFeature::Form::Boolean) {
        e.kind = Expr::Kind::Boolean;
        return e;
      }
      const auto feature = feature_of(f.name);
      if (!feature) return unsupported();
      e.feature = *feature;
      const auto v1 = container_feature_value(f.value);
      if (!v1) return unsupported();
      e.value = *v1;
      e.op = f.op;
      switch (f.form) {
        // The plain form means equality, so the operator copied just above is overwritten.
        case css::MediaFeature::Form::Plain: e.kind = Expr::Kind::Plain; e.op = MediaComparison::Equal; return e;
        case css::MediaFeature::Form::Range: e.kind = Expr::Kind::Range; return e;
        case css::MediaFeature::Form::Interval: {
          const auto v2 = container_feature_value(f.value2);
          if (!v2) return unsupported();
          e.kind = Expr::Kind::Interval;
          e.value2 = *v2;
          e.op2 = f.op2;
          return e;
        }
        case css::MediaFeature::Form::Boolean: break;
      }
      return unsupported();
    }
    case K::Style:
    case K::ScrollState:
    case K::GeneralEnclosed: return unsupported();
  }
  return unsupported();
}

// An empty result means that this element cannot answer the question, which the evaluator reports
// as NotApplicable. Width and inline size accept container types 1 and 2, while the other features
// need type 2. The size itself must also be known.
std::optional<ContainerFeatureValue> container_feature_actual_value(ContainerFeature f, const ElementInfo& e) {
  const bool inline_or_size = e.container_type == 1 || e.container_type == 2;
  const bool size = e.container_type == 2;
  switch (f) {
    case ContainerFeature::Width:
      if (!inline_or_size || !e.container_width) return std::nullopt;
      return ContainerFeatureValue{*e.container_width};
    case ContainerFeature::InlineSize:
      if (!inline_or_size || !e.container_inline_size) return std::nullopt;
      return ContainerFeatureValue{*e.container_inline_size};
    case ContainerFeature::Height:
      if (!size || !e.container_height) return std::nullopt;
      return ContainerFeatureValue{*e.container_height};
    case ContainerFeature::BlockSize:
      if (!size || !e.container_block_size) return std::nullopt;
      return ContainerFeatureValue{*e.container_block_size};
    case ContainerFeature::AspectRatio:
      // The height must be above zero because it is the divisor. A container 400pt wide and 200pt
      // high gives 2.0.
      if (!size || !e.container_width || !e.container_height || !(*e.container_height > Pt{})) return std::nullopt;
      return ContainerFeatureValue{e.container_width->to_f32() / e.container_height->to_f32()};
    case ContainerFeature::Orientation:
      if (!size || !e.container_width || !e.container_height) return std::nullopt;
      // Equal sides count as portrait.
      return ContainerFeatureValue{
          std::string(*e.container_height >= *e.container_width ? "portrait" : "landscape")};
  }
  return std::nullopt;
}

// Values of different types never match, whatever the operator. Text supports only Equal and
// ignores ASCII letter case, so an ordered comparison of orientations is false.
bool compare_container_feature_values(const ContainerFeatureValue& l, MediaComparison op,
                                      const ContainerFeatureValue& r) {
  if (l.index() != r.index()) return false;
  if (const Pt* a = std::get_if<Pt>(&l)) return compare(a->to_f32(), op, std::get<Pt>(r).to_f32());
  if (const float* a = std::get_if<float>(&l)) return compare(*a, op, std::get<float>(r));
  return op == MediaComparison::Equal && equal_ascii_ci(std::get<std::string>(l), std::get<std::string>(r));
}

Applies container_condition_matches_for_ancestor(const Expr& e, const ElementInfo& a) {
  switch (e.kind) {
    case Expr::Kind::Plain: {
      const auto actual = container_feature_actual_value(e.feature, a);
      if (!actual) return Applies::NotApplicable;
      if (actual->index() != e.value.index()) return Applies::False;
      // Lengths in the plain form are compared exactly as Pt. The tolerance applies only to the
      // other value types on this path and to Equal in ranges and intervals.
      if (const Pt* p = std::get_if<Pt>(&*actual)) return applies(*p == std::get<Pt>(e.value));
      return applies(compare_container_feature_values(*actual, MediaComparison::Equal, e.value));
    }
    case Expr::Kind::Range: {
      const auto actual = container_feature_actual_value(e.feature, a);
      if (!actual) return Applies::NotApplicable;
      return applies(compare_container_feature_values(*actual, e.op, e.value));
    }
    case Expr::Kind::Interval: {
      const auto actual = container_feature_actual_value(e.feature, a);
      if (!actual) return Applies::NotApplicable;
      // The first value stands to the left of the feature and the second to its right. For 400px
      // <= width < 800px the bounds are 300pt and 600pt, and a 450pt container passes because 300
      // <= 450 and 450 < 600.
      return applies(compare_container_feature_values(e.value, e.op, *actual) &&
                     compare_container_feature_values(*actual, e.op2, e.value2));
    }
    case Expr::Kind::Boolean: return Applies::NotApplicable;
    case Expr::Kind::Not: {
      if (e.children.empty()) return Applies::False;
      const Applies r = container_condition_matches_for_ancestor(e.children[0], a);
      // NotApplicable passes through a negation unchanged, because a container that cannot answer
      // cannot answer the opposite either.
      return r == Applies::NotApplicable ? r : applies(r == Applies::False);
    }
    case Expr::Kind::And: {
      if (e.children.empty()) return Applies::False;
      // The first member that is not True decides, so the order of members settles whether a mix
      // of False and NotApplicable ends the search or lets it go on.
      for (const Expr& m : e.children) {
        const Applies r = container_condition_matches_for_ancestor(m, a);
        if (r != Applies::True) return r;
      }
      return Applies::True;
    }
    case Expr::Kind::Or: {
      // One True member is enough. Otherwise a single False outweighs any NotApplicable members,
      // and the search continues outward only if no member could be answered.
      bool any_false = false;
      for (const Expr& m : e.children) {
        const Applies r = container_condition_matches_for_ancestor(m, a);
        if (r == Applies::True) return r;
        if (r == Applies::False) any_false = true;
      }
      return any_false ? Applies::False : Applies::NotApplicable;
    }
    case Expr::Kind::Unsupported: return Applies::False;
  }
  return Applies::False;
}

namespace {

bool lists_name(const ElementInfo& e, const std::string& name) {
  for (const std::string& n : e.container_names)
    if (n == name) return true;
  return false;
}

// Walks from the parent outward. Ancestors that lack the requested name are skipped, and a
// condition with a name alone is met by the first that has it. The first ancestor able to answer
// the expression settles the result, even when the answer is False.
bool one_container_condition(const ContainerRuleCondition& c, const std::vector<const ElementInfo*>& ancestors) {
  if (!c.name && !c.expression) return false;
  for (std::size_t i = ancestors.size(); i-- > 0;) {
    const ElementInfo& a = *ancestors[i];
    if (c.name && !lists_name(a, *c.name)) continue;
    if (!c.expression) return true;
    const Applies r = container_condition_matches_for_ancestor(*c.expression, a);
    if (r != Applies::NotApplicable) return r == Applies::True;
  }
  return false;
}

bool is_scope_root(const ScopeRuleCondition& c, const ElementInfo& candidate,
                   const std::vector<const ElementInfo*>& its_ancestors) {
  for (const SelectorPattern& p : c.roots)
    if (matches_with_pseudo_stack(p, candidate, its_ancestors, PseudoElement::None)) return true;
  return false;
}

bool hits_limit(const ScopeRuleCondition& c, const ElementInfo& candidate,
                const std::vector<const ElementInfo*>& its_ancestors) {
  for (const SelectorPattern& p : c.limits)
    if (matches_with_pseudo_stack(p, candidate, its_ancestors, PseudoElement::None)) return true;
  return false;
}

// Tries the element itself as a root first and then each ancestor outward. With three ancestors
// the depths run 3, 2, 1, 0, where 3 is the element.
bool one_scope_condition(const ScopeRuleCondition& c, const ElementInfo& element,
                         const std::vector<const ElementInfo*>& ancestors) {
  // Candidates: the element (with all ancestors), then each ancestor with the ones above it.
  const std::size_t n = ancestors.size();
  std::vector<const ElementInfo*> context(ancestors);
  auto candidate = [&](std::size_t depth) -> const ElementInfo& {  // depth n: the element itself
    return depth == n ? element : *ancestors[depth];
  };
  for (std::size_t depth = n + 1; depth-- > 0;) {
    // Shrinks the list to the ancestors of the current candidate. Going from the deepest candidate
    // outward is what makes dropping the tail sufficient.
    context.resize(depth);
    if (!is_scope_root(c, candidate(depth), context)) continue;
    if (c.limits.empty() || depth == n) return true;
    // The root is an ancestor: in scope unless something below it, down to the element, is a limit.
    bool limited = false;
    // Starts as the ancestors of the first element below the root, including the root. Each tested
    // element is then appended, so a limit selector always sees the full chain above its
    // candidate.
    std::vector<const ElementInfo*> below(ancestors.begin(), ancestors.begin() + static_cast<long>(depth) + 1);
    for (std::size_t d = depth + 1; d <= n && !limited; ++d) {
      if (hits_limit(c, candidate(d), below)) limited = true;
      if (d < n) below.push_back(ancestors[d]);
    }
    if (!limited) return true;
  }
  return false;
}

}  // namespace

// Having no conditions is a match even without ancestors, so the order of these two tests matters.
// Each condition searches for its own container, and different conditions may be met by different
// ancestors.
bool container_conditions_match(const std::vector<ContainerRuleCondition>& conditions,
                                const std::vector<const ElementInfo*>& ancestors) {
  if (conditions.empty()) return true;
  if (ancestors.empty()) return false;
  for (const ContainerRuleCondition& c : conditions)
    if (!one_container_condition(c, ancestors)) return false;
  return true;
}

// Returning nullopt when no root pattern results keeps the promise that roots is never empty.
// Limits may come out empty, which then means that the scope has no lower bound.
std::optional<ScopeRuleCondition> scope_rule_condition_from_css(const css::ScopeRule& rule) {
  if (!rule.start) return std::nullopt;
  ScopeRuleCondition c;
  c.roots = selector_patterns_from_selector_list(*rule.start);
  if (c.roots.empty()) return std::nullopt;
  if (rule.end) c.limits = selector_patterns_from_selector_list(*rule.end);
  return c;
}

bool scope_conditions_match(const std::vector<ScopeRuleCondition>& conditions, const ElementInfo& element,
                            const std::vector<const ElementInfo*>& ancestors) {
  for (const ScopeRuleCondition& c : conditions)
    if (!one_scope_condition(c, element, ancestors)) return false;
  return true;
}

}  // namespace vellumdex::style
