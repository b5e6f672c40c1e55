#pragma once
// Declarations in the three shapes the engine applies: typed (a known property whose grammar read the value),
// unparsed (a known property whose value holds var(), env() or a CSS-wide keyword, kept as tokens) and custom
// ("--" names, unknown names, and known names whose value their grammar rejected, kept as tokens with the name as
// written). Blocks keep normal and !important declarations apart, each in written order, duplicates and
// shorthands as written.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "css/property_kind.h"
#include "css/rejection.h"
#include "css/syntax.h"
#include "css/token_list.h"
#include "css/typed_value.h"

namespace vellumdex::css {

struct TypedDeclaration {
  PropertyKind kind = PropertyKind::Color;
  TypedValue value;
  bool operator==(const TypedDeclaration&) const = default;
};

struct UnparsedDeclaration {
  PropertyKind kind = PropertyKind::Color;
  TokenList tokens;
  bool operator==(const UnparsedDeclaration&) const = default;
};

struct CustomDeclaration {
  std::string name;  // as written, escapes decoded
  bool is_dashed = false;
  TokenList tokens;
  bool operator==(const CustomDeclaration&) const = default;
};

struct Declaration {
  std::variant<TypedDeclaration, UnparsedDeclaration, CustomDeclaration> value;

  // The kind's canonical name, or a custom declaration's name as written.
  std::string_view name() const;
  // The tokens of unparsed and custom declarations; nullptr for typed ones.
  const TokenList* tokens() const;
  bool operator==(const Declaration&) const = default;
};

struct DeclarationBlock {
  std::vector<Declaration> normal;
  std::vector<Declaration> important;
  bool empty() const { return normal.empty() && important.empty(); }
  bool operator==(const DeclarationBlock&) const = default;
};

// The shape of `name: value` (the value range is trimmed and without "!important"):
// 1. a name starting with "--" is custom; 2. an unknown name is custom; 3. a value holding a well-formed var() or
// env() at any depth is unparsed; 4. a value that is one CSS-wide keyword (inherit, initial, unset, revert,
// revert-layer) is unparsed, while a value with such a keyword among other top-level tokens ("inherit 5px") is
// invalid: nullopt, and the declaration is dropped so that it applies nothing; 5. a value the kind's grammar reads
// is typed; 6. anything else is custom, with the name as written.
std::optional<Declaration> classify_declaration(const TokenStream& ts, std::uint32_t name_token, TokenRange value);

// Whether the declaration item `n` is one strict parsing keeps: no broken tokens in its value (BrokenToken), and no
// {} block at the top level of the value of a name that does not start with "--" (InvalidDeclaration: only custom
// properties may hold one).
bool declaration_syntax_ok(const TokenStream& ts, const SyntaxNode& n, RejectReason& why);

// Adds the declaration item `n` to the block (an invalid CSS-wide keyword value is dropped, see
// classify_declaration), or returns false with `why` when strict parsing rejects it (see declaration_syntax_ok).
bool add_declaration(const TokenStream& ts, const SyntaxNode& n, DeclarationBlock& block, RejectReason& why);

// A style attribute: declarations only. Declaration syntax errors (an item without an identifier name and a ":"),
// broken tokens, a {} block in a value that is not a custom property's, and any rule or at-rule reject the text.
Parsed<DeclarationBlock> parse_declaration_list(std::string_view text);

// A style attribute read with error recovery: each item the strict reading rejects (a declaration that does not
// read, a rule or at-rule, blocks nested past the cap) is dropped alone; the other declarations are kept in order.
struct RecoveredDeclarations {
  DeclarationBlock block;
  std::vector<Rejection> dropped;  // one entry per dropped item, in written order
};
RecoveredDeclarations parse_declaration_list_recovering(std::string_view text);

// Where a rejection found at token `first` of the stream is.
Rejection make_rejection(const TokenStream& ts, RejectReason reason, std::uint32_t first);

// "name: value", and a block as "a: b; c: d !important;" (normal declarations first, each ended by ";"; the name
// of a known kind in its canonical form, other names as written). Reading the text of a block back with
// parse_declaration_list gives an equal block.
std::string to_css(const Declaration& d);
std::string to_css(const DeclarationBlock& b);

bool is_css_wide_keyword(std::string_view ident);

}  // namespace vellumdex::css
