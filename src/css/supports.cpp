/*
 * Turns the prelude of an @supports rule into a SupportsCondition tree. The shape parser first
 * splits the tokens into not/and/or nodes and leaves, then from_shape mirrors that tree and leaf
 * classifies each leaf by its own tokens. A leaf of no known form is kept as source text instead
 * of failing the parse.
 */
#include "css/supports.h"

#include "css/condition_shape.h"

namespace vellumdex::css {
namespace {

SupportsCondition leaf(const TokenStream& ts, std::uint32_t i, std::uint32_t end) {
  SupportsCondition c;
  const Token& t = ts[i];
  const TokenRange inside = ts.inside(i, end);
  if (t.type == TokenType::OpenParen) {
    const std::uint32_t name = ts.skip_ws(inside.begin, inside.end);
    if (name < inside.end && ts[name].type == TokenType::Ident) {
      const std::uint32_t colon = ts.skip_ws(name + 1, inside.end);
      if (colon < inside.end && ts[colon].type == TokenType::Colon) {
        c.kind = SupportsCondition::Kind::Declaration;
        c.property = std::string(ts[name].value);
        // A name starting with "--" is a custom property, so property_kind stays empty for it.
        if (!(c.property.size() >= 2 && c.property[0] == '-' && c.property[1] == '-'))
          c.property_kind = property_kind_from_name(c.property);
        c.raw_value_text = std::string(ts.text_of(ts.trim({colon + 1, inside.end})));
        return c;
      }
    }
  } else if (value_is(t, "selector")) {
    c.kind = SupportsCondition::Kind::Selector;
    c.text = std::string(ts.text_of(ts.trim(inside)));
    return c;
  }
  // An open paren without a name and colon also lands here: "(foo bar)" keeps its brackets in
  // text, since next() steps past the whole group.
  c.kind = SupportsCondition::Kind::Unrecognised;
  c.text = std::string(ts.text_of({i, ts.next(i, end)}));
  return c;
}

SupportsCondition from_shape(const TokenStream& ts, const ConditionShape& s, std::uint32_t end) {
  if (s.kind == ConditionShape::Kind::Leaf) return leaf(ts, s.leaf, end);
  SupportsCondition c;
  c.kind = s.kind == ConditionShape::Kind::Not   ? SupportsCondition::Kind::Not
           : s.kind == ConditionShape::Kind::And ? SupportsCondition::Kind::And
                                                 : SupportsCondition::Kind::Or;
  for (const auto& child : s.children) c.children.push_back(from_shape(ts, child, end));
  return c;
}

}  // namespace

std::optional<SupportsCondition> parse_supports_condition(const TokenStream& ts, TokenRange r, bool& too_deep) {
  const auto shape = parse_condition_shape(ts, ts.trim(r), true, too_deep);
  if (!shape) return std::nullopt;
  // Leaves are indexes into the same stream, so the untrimmed end still serves as their bound.
  return from_shape(ts, *shape, r.end);
}

}  // namespace vellumdex::css
