/*
 * Turns declaration text into blocks and writes them back. The text is tokenized and split into
 * syntax items, then each declaration passes declaration_syntax_ok() and classify_declaration() on
 * its way into the normal or important list. The strict and the recovering reader share that path
 * through add_declaration() and differ in what a bad item does: the first rejects the whole text,
 * the second records the item and goes on.
 */
#include "css/declaration.h"

#include "css/parse_util.h"
#include "css/serialize.h"

namespace vellumdex::css {
namespace {

// Moves by ts.next(), which steps over a function or block as one item, so a keyword nested inside
// one does not count.
bool has_top_level_css_wide_keyword(const TokenStream& ts, TokenRange r) {
  for (std::uint32_t i = r.begin; i < r.end; i = ts.next(i, r.end))
    if (ts[i].type == TokenType::Ident && is_css_wide_keyword(ts[i].value)) return true;
  return false;
}

bool is_single_token(const TokenStream& ts, TokenRange r) {
  r = ts.trim(r);
  return !r.empty() && ts.next(r.begin, r.end) == r.end;
}

void append_value(std::string& out, const Declaration& d) {
  if (const auto* t = std::get_if<TypedDeclaration>(&d.value)) {
    out += to_css(t->value);
  } else {
    // Typed values were handled above, and both remaining shapes carry tokens, so tokens() is not
    // null here.
    append_css(out, *d.tokens());
  }
}

void append_declaration(std::string& out, const Declaration& d) {
  if (const auto* c = std::get_if<CustomDeclaration>(&d.value)) {
    append_identifier(out, c->name);
  } else {
    out += d.name();
  }
  out.push_back(':');
  const TokenList* tokens = d.tokens();
  // An empty token list is written as "--x:" with no trailing space.
  if (tokens && tokens->empty()) return;
  out.push_back(' ');
  append_value(out, d);
}

}  // namespace

bool is_css_wide_keyword(std::string_view ident) {
  return equals_ignore_ascii_case(ident, "inherit") || equals_ignore_ascii_case(ident, "initial") ||
         equals_ignore_ascii_case(ident, "unset") || equals_ignore_ascii_case(ident, "revert") ||
         equals_ignore_ascii_case(ident, "revert-layer");
}

std::string_view Declaration::name() const {
  if (const auto* t = std::get_if<TypedDeclaration>(&value)) return property_name(t->kind);
  if (const auto* u = std::get_if<UnparsedDeclaration>(&value)) return property_name(u->kind);
  // For a custom declaration the view points into its own string, so it must not be used after the
  // Declaration is changed or destroyed.
  return std::get<CustomDeclaration>(value).name;
}

const TokenList* Declaration::tokens() const {
  if (const auto* u = std::get_if<UnparsedDeclaration>(&value)) return &u->tokens;
  if (const auto* c = std::get_if<CustomDeclaration>(&value)) return &c->tokens;
  return nullptr;
}

std::optional<Declaration> classify_declaration(const TokenStream& ts, std::uint32_t name_token, TokenRange value) {
  const std::string_view name = ts[name_token].value;
  const auto custom = [&] {
    return Declaration{CustomDeclaration{std::string(name), is_dashed_ident(name), build_token_list(ts, value)}};
  };
  if (is_dashed_ident(name)) return custom();
  const auto kind = property_kind_from_name(name);
  if (!kind) return custom();
  // Has to come before the keyword and grammar checks: a value such as "inherit var(--x)" is kept
  // as tokens here and never reaches the test that would drop it.
  if (has_var_or_env(ts, value)) return Declaration{UnparsedDeclaration{*kind, build_token_list(ts, value)}};
  if (has_top_level_css_wide_keyword(ts, value)) {
    // A CSS-wide keyword stands alone: "inherit 5px" is invalid, and applying part of it would override an
    // earlier valid declaration.
    if (!is_single_token(ts, value)) return std::nullopt;
    return Declaration{UnparsedDeclaration{*kind, build_token_list(ts, value)}};
  }
  if (auto typed = parse_typed_value(*kind, ts, value)) return Declaration{TypedDeclaration{*kind, std::move(*typed)}};
  return custom();
}

bool declaration_syntax_ok(const TokenStream& ts, const SyntaxNode& n, RejectReason& why) {
  if (has_broken_tokens(ts, n.prelude)) {
    why = RejectReason::BrokenToken;
    return false;
  }
  if (!is_dashed_ident(ts[n.name].value)) {
    for (std::uint32_t i = n.prelude.begin; i < n.prelude.end; i = ts.next(i, n.prelude.end)) {
      // Only top-level items are visited, so a curly block inside parentheses does not trigger
      // this.
      if (ts[i].type == TokenType::OpenCurly) {
        why = RejectReason::InvalidDeclaration;
        return false;
      }
    }
  }
  return true;
}

// True means only that the syntax was acceptable. A declaration that classify_declaration() drops,
// such as "color: inherit 5px", also returns true and adds nothing, so neither reader reports it.
bool add_declaration(const TokenStream& ts, const SyntaxNode& n, DeclarationBlock& block, RejectReason& why) {
  if (!declaration_syntax_ok(ts, n, why)) return false;
  if (auto d = classify_declaration(ts, n.name, n.prelude))
    (n.important ? block.important : block.normal).push_back(std::move(*d));
  return true;
}

Rejection make_rejection(const TokenStream& ts, RejectReason reason, std::uint32_t first) {
  Rejection r;
  r.reason = reason;
  // An index past the last token, as with empty text, is placed at the end of the source.
  r.offset = first < ts.size() ? ts[first].offset : static_cast<std::uint32_t>(ts.source().size());
  ts.line_column(r.offset, r.line, r.column);
  return r;
}

Parsed<DeclarationBlock> parse_declaration_list(std::string_view text) {
  const TokenStream ts = tokenize(text);
  if (ts.over_limits())
    return make_rejection(ts, ts.too_large() ? RejectReason::TooLarge : RejectReason::TooDeep, 0);
  DeclarationBlock block;
  for (const SyntaxNode& n : parse_declaration_list_items(ts, ts.all())) {
    switch (n.kind) {
      case SyntaxNode::Kind::Declaration: {
        RejectReason why{};
        // The first bad item ends the reading, and the declarations already collected are
        // discarded with the block.
        if (!add_declaration(ts, n, block, why)) return make_rejection(ts, why, n.first);
        break;
      }
      case SyntaxNode::Kind::Error: return make_rejection(ts, RejectReason::InvalidDeclaration, n.first);
      default: return make_rejection(ts, RejectReason::RuleNotAllowed, n.first);
    }
  }
  return block;
}

RecoveredDeclarations parse_declaration_list_recovering(std::string_view text) {
  RecoveredDeclarations out;
  const TokenStream ts = tokenize(text);
  // Only excessive size gives up on the whole text. Excessive nesting is tested per item below, so
  // one deep value does not cost its neighbours.
  if (ts.too_large()) {
    out.dropped.push_back(make_rejection(ts, RejectReason::TooLarge, 0));
    return out;
  }
  for (const SyntaxNode& n : parse_declaration_list_items(ts, ts.all())) {
    RejectReason why = RejectReason::RuleNotAllowed;
    switch (n.kind) {
      case SyntaxNode::Kind::Declaration:
        if (ts.too_deep_within({n.first, n.last})) why = RejectReason::TooDeep;
        else if (add_declaration(ts, n, out.block, why)) continue;
        break;
      case SyntaxNode::Kind::Error: why = RejectReason::InvalidDeclaration; break;
      default: break;
    }
    out.dropped.push_back(make_rejection(ts, why, n.first));
  }
  return out;
}

std::string to_css(const Declaration& d) {
  std::string out;
  append_declaration(out, d);
  return out;
}

std::string to_css(const DeclarationBlock& b) {
  std::string out;
  for (const Declaration& d : b.normal) {
    if (!out.empty()) out.push_back(' ');
    append_declaration(out, d);
    out.push_back(';');
  }
  // Important declarations follow all normal ones, so the written order between the two lists is
  // not kept, only the order within each.
  for (const Declaration& d : b.important) {
    if (!out.empty()) out.push_back(' ');
    append_declaration(out, d);
    out += " !important;";
  }
  return out;
}

}  // namespace vellumdex::css
