#include "css/syntax.h"

namespace vellumdex::css {
namespace {

SyntaxNode error_node(SyntaxErrorKind kind, std::uint32_t first, std::uint32_t last) {
  SyntaxNode n;
  n.kind = SyntaxNode::Kind::Error;
  n.error = kind;
  n.first = first;
  n.last = last;
  return n;
}

// Index of the first top-level ";" in [i, end), or end.
std::uint32_t find_semicolon(const TokenStream& ts, std::uint32_t i, std::uint32_t end) {
  while (i < end && ts[i].type != TokenType::Semicolon) i = ts.next(i, end);
  return i;
}

// An at-rule starting at the at-keyword `i`: the prelude runs to a ";" (consumed), a {} block or the end.
SyntaxNode consume_at_rule(const TokenStream& ts, std::uint32_t i, std::uint32_t end) {
  SyntaxNode n;
  n.kind = SyntaxNode::Kind::AtRule;
  n.name = i;
  n.first = i;
  std::uint32_t j = i + 1;
  n.prelude.begin = j;
  while (j < end) {
    const Token& t = ts[j];
    if (t.type == TokenType::Semicolon) {
      n.prelude.end = j;
      n.last = j + 1;
      return n;
    }
    if (t.type == TokenType::OpenCurly) {
      n.prelude.end = j;
      n.has_block = true;
      n.block = ts.inside(j, end);
      n.last = ts.next(j, end);
      return n;
    }
    j = ts.next(j, end);
  }
  n.prelude.end = end;
  n.last = end;
  return n;
}

// A qualified rule starting at `i`: the prelude runs to a {} block. Without one the rule is an error; with `nested`
// a top-level ";" also ends it as an error (it is consumed).
SyntaxNode consume_qualified_rule(const TokenStream& ts, std::uint32_t i, std::uint32_t end, bool nested) {
  std::uint32_t j = i;
  while (j < end) {
    const Token& t = ts[j];
    if (t.type == TokenType::OpenCurly) {
      SyntaxNode n;
      n.kind = SyntaxNode::Kind::QualifiedRule;
      n.first = i;
      n.prelude = {i, j};
      n.has_block = true;
      n.block = ts.inside(j, end);
      n.last = ts.next(j, end);
      return n;
    }
    if (nested && t.type == TokenType::Semicolon) return error_node(SyntaxErrorKind::Invalid, i, j + 1);
    j = ts.next(j, end);
  }
  return error_node(SyntaxErrorKind::Invalid, i, end);
}

// A declaration whose name is the identifier at `i` and whose value runs to `end`.
bool consume_declaration(const TokenStream& ts, std::uint32_t i, std::uint32_t end, SyntaxNode& n) {
  std::uint32_t j = ts.skip_ws(i + 1, end);
  if (j >= end || ts[j].type != TokenType::Colon) return false;
  j = ts.skip_ws(j + 1, end);
  n.kind = SyntaxNode::Kind::Declaration;
  n.name = i;
  n.first = i;
  n.last = end;
  // Track the last two non-whitespace top-level component values for "!important".
  std::uint32_t prev = kNoToken;
  std::uint32_t last = kNoToken;
  for (std::uint32_t k = j; k < end; k = ts.next(k, end)) {
    if (ts[k].type == TokenType::Whitespace) continue;
    prev = last;
    last = k;
  }
  std::uint32_t value_end = end;
  if (prev != kNoToken && ts[prev].is_delim('!') && ts[last].type == TokenType::Ident &&
      value_is(ts[last], "important")) {
    n.important = true;
    value_end = prev;
  }
  n.prelude = ts.trim({j, value_end});
  return true;
}

bool has_top_level_curly(const TokenStream& ts, TokenRange r) {
  for (std::uint32_t k = r.begin; k < r.end; k = ts.next(k, r.end))
    if (ts[k].type == TokenType::OpenCurly) return true;
  return false;
}

// Items of a declaration block: declarations and at-rules; with `nested`, a run that is not a declaration (or a
// non-custom declaration holding a {} block) is read as a nested qualified rule, otherwise it is an error up to the
// next ";".
std::vector<SyntaxNode> consume_block_items(const TokenStream& ts, TokenRange r, bool nested) {
  std::vector<SyntaxNode> out;
  std::uint32_t i = r.begin;
  while (i < r.end) {
    const Token& t = ts[i];
    if (t.type == TokenType::Whitespace || t.type == TokenType::Semicolon) {
      ++i;
      continue;
    }
    if (t.type == TokenType::AtKeyword) {
      SyntaxNode n = consume_at_rule(ts, i, r.end);
      i = n.last;
      out.push_back(n);
      continue;
    }
    const std::uint32_t semi = find_semicolon(ts, i, r.end);
    const std::uint32_t after = semi < r.end ? semi + 1 : r.end;
    SyntaxNode n;
    if (t.type == TokenType::Ident && consume_declaration(ts, i, semi, n)) {
      const bool custom = t.value.size() >= 2 && t.value[0] == '-' && t.value[1] == '-';
      if (!nested || custom || !has_top_level_curly(ts, n.prelude)) {
        n.last = after;
        out.push_back(n);
        i = after;
        continue;
      }
    }
    n = nested ? consume_qualified_rule(ts, i, r.end, true) : error_node(SyntaxErrorKind::Invalid, i, after);
    i = n.last;
    out.push_back(n);
  }
  return out;
}

}  // namespace

std::vector<SyntaxNode> parse_rule_list(const TokenStream& ts, TokenRange r, bool top_level) {
  std::vector<SyntaxNode> out;
  std::uint32_t i = r.begin;
  while (i < r.end) {
    const Token& t = ts[i];
    if (t.type == TokenType::Whitespace) {
      ++i;
      continue;
    }
    if (top_level && (t.type == TokenType::Cdo || t.type == TokenType::Cdc)) {
      ++i;
      continue;
    }
    SyntaxNode n = t.type == TokenType::AtKeyword ? consume_at_rule(ts, i, r.end)
                                                  : consume_qualified_rule(ts, i, r.end, false);
    i = n.last;
    out.push_back(n);
  }
  return out;
}

SyntaxNode parse_one_rule(const TokenStream& ts, TokenRange r) {
  const std::uint32_t i = ts.skip_ws(r.begin, r.end);
  if (i >= r.end) return error_node(SyntaxErrorKind::Empty, i, i);
  SyntaxNode n = ts[i].type == TokenType::AtKeyword ? consume_at_rule(ts, i, r.end)
                                                    : consume_qualified_rule(ts, i, r.end, false);
  if (n.kind == SyntaxNode::Kind::Error) return n;
  const std::uint32_t rest = ts.skip_ws(n.last, r.end);
  if (rest < r.end) return error_node(SyntaxErrorKind::ExtraInput, rest, r.end);
  return n;
}

std::vector<SyntaxNode> parse_declaration_list_items(const TokenStream& ts, TokenRange r) {
  return consume_block_items(ts, r, false);
}

SyntaxNode parse_one_declaration(const TokenStream& ts, TokenRange r) {
  const std::uint32_t i = ts.skip_ws(r.begin, r.end);
  if (i >= r.end) return error_node(SyntaxErrorKind::Empty, i, i);
  SyntaxNode n;
  if (ts[i].type != TokenType::Ident || !consume_declaration(ts, i, r.end, n))
    return error_node(SyntaxErrorKind::Invalid, i, r.end);
  return n;
}

std::vector<SyntaxNode> parse_block_contents(const TokenStream& ts, TokenRange r) {
  return consume_block_items(ts, r, true);
}

std::uint32_t parse_one_component_value(const TokenStream& ts, TokenRange r, SyntaxErrorKind& error) {
  const std::uint32_t i = ts.skip_ws(r.begin, r.end);
  if (i >= r.end) {
    error = SyntaxErrorKind::Empty;
    return kNoToken;
  }
  const std::uint32_t rest = ts.skip_ws(ts.next(i, r.end), r.end);
  if (rest < r.end) {
    error = SyntaxErrorKind::ExtraInput;
    return kNoToken;
  }
  return i;
}

bool has_broken_tokens(const TokenStream& ts, TokenRange r) {
  for (std::uint32_t k = r.begin; k < r.end; ++k) {
    const Token& t = ts[k];
    if (t.type == TokenType::BadString || t.type == TokenType::BadUrl) return true;
    if (t.is_closer() && t.aux == kNoToken) return true;
  }
  return false;
}

}  // namespace vellumdex::css
