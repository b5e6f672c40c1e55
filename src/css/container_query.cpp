/*
 * Reads a container prelude in two passes: parse_condition_shape() first finds the logical
 * structure, then from_shape() walks that tree and gives each leaf its meaning. Leaves refer to
 * tokens by index, so both passes must use the same token stream.
 */
#include "css/container_query.h"

#include "css/condition_shape.h"
#include "css/declaration.h"

namespace vellumdex::css {
namespace {

ContainerCondition from_shape(const TokenStream& ts, const ConditionShape& s, std::uint32_t end) {
  ContainerCondition c;
  switch (s.kind) {
    case ConditionShape::Kind::Leaf: {
      const Token& t = ts[s.leaf];
      const TokenRange inside = ts.inside(s.leaf, end);
      if (t.type == TokenType::OpenParen) {
        // A group that is not a known form of feature test is no error: it falls through and is
        // kept as GeneralEnclosed source text.
        if (auto f = parse_media_feature(ts, inside, FeatureSet::Container)) {
          c.kind = ContainerCondition::Kind::SizeFeature;
          c.feature = std::move(*f);
          return c;
        }
      } else if (value_is(t, "style") || value_is(t, "scroll-state")) {
        c.kind = value_is(t, "style") ? ContainerCondition::Kind::Style : ContainerCondition::Kind::ScrollState;
        c.text = std::string(ts.text_of(ts.trim(inside)));
        return c;
      }
      c.kind = ContainerCondition::Kind::GeneralEnclosed;
      // Runs from the opening token up to the next item, so the brackets are kept, unlike the
      // style and scroll-state text above.
      c.text = std::string(ts.text_of({s.leaf, ts.next(s.leaf, end)}));
      return c;
    }
    case ConditionShape::Kind::Not: c.kind = ContainerCondition::Kind::Not; break;
    case ConditionShape::Kind::And: c.kind = ContainerCondition::Kind::And; break;
    case ConditionShape::Kind::Or: c.kind = ContainerCondition::Kind::Or; break;
  }
  for (const auto& child : s.children) c.children.push_back(from_shape(ts, child, end));
  return c;
}

bool is_container_name(const Token& t) {
  // Excluding the logical words matters for "not (width > 1px)", where `not` would otherwise be
  // taken as the container's name.
  return t.type == TokenType::Ident && !value_is(t, "none") && !value_is(t, "and") && !value_is(t, "not") &&
         !value_is(t, "or") && !is_css_wide_keyword(t.value);
}

}  // namespace

std::optional<ContainerPrelude> parse_container_prelude(const TokenStream& ts, TokenRange r, bool& too_deep) {
  r = ts.trim(r);
  if (r.empty()) return std::nullopt;
  ContainerPrelude p;
  std::uint32_t i = r.begin;
  if (is_container_name(ts[i])) {
    p.name = std::string(ts[i].value);
    i = ts.skip_ws(i + 1, r.end);
    // A name alone is a complete prelude and leaves `condition` unset.
    if (i >= r.end) return p;
  }
  const auto shape = parse_condition_shape(ts, {i, r.end}, true, too_deep);
  if (!shape) return std::nullopt;
  p.condition = from_shape(ts, *shape, r.end);
  return p;
}

}  // namespace vellumdex::css
