#pragma once
// The generic CSS parsing steps over a token stream: lists of rules, at-rules and qualified rules, declarations and
// block contents, with the standard error recovery. Results are index ranges into the stream; the strict stylesheet
// and declaration parsers build their rule trees on top and decide what to reject.
#include <cstdint>
#include <vector>

#include "css/tokenizer.h"

namespace vellumdex::css {

enum class SyntaxErrorKind : std::uint8_t {
  Empty,       // nothing but whitespace where one item was expected
  Invalid,     // an item that is neither a rule nor a declaration where one was expected
  ExtraInput,  // something after the one item that was expected
};

struct SyntaxNode {
  enum class Kind : std::uint8_t { QualifiedRule, AtRule, Declaration, Error };
  Kind kind = Kind::Error;
  SyntaxErrorKind error = SyntaxErrorKind::Invalid;
  // At-rules: the at-keyword token. Declarations: the name token. Otherwise kNoToken.
  std::uint32_t name = kNoToken;
  // Rules: the prelude (untrimmed). Declarations: the value, trimmed, without "!important".
  TokenRange prelude;
  // Rules with a {} block: its contents.
  TokenRange block;
  bool has_block = false;
  bool important = false;
  // First token of the item (for positions).
  std::uint32_t first = 0;
  // Past the last token of the item, including the ";" that ended it.
  std::uint32_t last = 0;
};

// A list of rules. At the top level of a stylesheet "<!--" and "-->" are skipped between rules.
std::vector<SyntaxNode> parse_rule_list(const TokenStream& ts, TokenRange r, bool top_level);

// One rule filling the whole range (Error: Empty, Invalid or ExtraInput otherwise).
SyntaxNode parse_one_rule(const TokenStream& ts, TokenRange r);

// A list of declarations and at-rules, as in a style attribute: anything else is an Error item skipped up to the
// next ";".
std::vector<SyntaxNode> parse_declaration_list_items(const TokenStream& ts, TokenRange r);

// One declaration filling the whole range (the value runs to the end of the range).
SyntaxNode parse_one_declaration(const TokenStream& ts, TokenRange r);

// Contents of a style rule block with nesting: declarations, at-rules and nested qualified rules. A run that is
// neither a declaration nor a well-formed rule gives an Error item.
std::vector<SyntaxNode> parse_block_contents(const TokenStream& ts, TokenRange r);

// One component value filling the whole range: returns its first token index, or sets `error`.
std::uint32_t parse_one_component_value(const TokenStream& ts, TokenRange r, SyntaxErrorKind& error);

// True when a declaration value (or any range) holds a token that makes a declaration unusable in strict parsing: a
// bad string, a bad URL, or a closing bracket that nothing opened. Looks inside blocks and functions.
bool has_broken_tokens(const TokenStream& ts, TokenRange r);

}  // namespace vellumdex::css
