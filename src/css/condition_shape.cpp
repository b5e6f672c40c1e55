/*
 * Reads a token range into a tree of not, and, or and leaf nodes by two functions that call each
 * other: shape() reads a sequence of operands and connecting words, and in_parens() reads one
 * operand, going back to shape() for the inside of a group. A shared `too_deep` flag separates
 * exceeding the nesting cap from ordinary failure to read.
 */
#include "css/condition_shape.h"

#include "css/limits.h"
#include "css/parse_util.h"

namespace vellumdex::css {
namespace {

std::optional<ConditionShape> shape(const TokenStream& ts, TokenRange r, bool allow_or, std::uint32_t depth,
                                    bool& too_deep);

std::optional<ConditionShape> in_parens(const TokenStream& ts, std::uint32_t i, std::uint32_t end,
                                        std::uint32_t depth, bool& too_deep) {
  const Token& t = ts[i];
  if (t.type == TokenType::OpenParen) {
    // Inside a group `or` is allowed again, whatever the top level permits. If the inside does not
    // read as a condition, as in "(width > 1px)", the group becomes a leaf.
    if (auto inner = shape(ts, ts.inside(i, end), true, depth + 1, too_deep)) return inner;
    // Without this test a group nested past the cap would pass as a leaf.
    if (too_deep) return std::nullopt;
  } else if (t.type != TokenType::Function) {
    return std::nullopt;
  }
  ConditionShape leaf;
  leaf.leaf = i;
  return leaf;
}

std::optional<ConditionShape> shape(const TokenStream& ts, TokenRange r, bool allow_or, std::uint32_t depth,
                                    bool& too_deep) {
  if (depth > kMaxConditionDepth) {
    too_deep = true;
    return std::nullopt;
  }
  const std::vector<std::uint32_t> items = non_whitespace_items(ts, r);
  if (items.empty()) return std::nullopt;
  const auto is_word = [&](std::size_t k, std::string_view w) {
    return ts[items[k]].type == TokenType::Ident && value_is(ts[items[k]], w);
  };
  if (is_word(0, "not")) {
    // `not` takes exactly one operand, so "not (a) and (b)", with four items, is refused.
    if (items.size() != 2) return std::nullopt;
    auto child = in_parens(ts, items[1], r.end, depth, too_deep);
    if (!child) return std::nullopt;
    ConditionShape n;
    n.kind = ConditionShape::Kind::Not;
    n.children.push_back(std::move(*child));
    return n;
  }
  auto first = in_parens(ts, items[0], r.end, depth, too_deep);
  if (!first || items.size() == 1) return first;
  const bool is_and = is_word(1, "and");
  if (!is_and && !(allow_or && is_word(1, "or"))) return std::nullopt;
  ConditionShape n;
  n.kind = is_and ? ConditionShape::Kind::And : ConditionShape::Kind::Or;
  n.children.push_back(std::move(*first));
  // Steps over word and operand pairs: "(a) and (b) or (c)" fails at k = 3, since the first word
  // fixes the kind for the whole sequence.
  for (std::size_t k = 1; k < items.size(); k += 2) {
    if (!is_word(k, is_and ? "and" : "or") || k + 1 >= items.size()) return std::nullopt;
    auto child = in_parens(ts, items[k + 1], r.end, depth, too_deep);
    if (!child) return std::nullopt;
    n.children.push_back(std::move(*child));
  }
  return n;
}

}  // namespace

std::optional<ConditionShape> parse_condition_shape(const TokenStream& ts, TokenRange r, bool allow_or,
                                                    bool& too_deep) {
  return shape(ts, r, allow_or, 0, too_deep);
}

}  // namespace vellumdex::css
