/*
 * Builds a stylesheet tree from CSS text by recursive descent over a token stream. Both entry
 * points tokenize, check limits, and hand the whole range to a parser object that walks syntax
 * nodes and recurses into blocks, passing the depth down. Outside style rules a group's block is
 * read as a rule list; inside them it may also hold declarations. From the methods that read rules
 * and declarations, false means the problem has already been reported: strict parsing unwinds on
 * it, recovering parsing leaves that item out and continues. Apart from excessive nesting, an
 * unusable at-rule prelude leaves an ignored marker instead of a report.
 */
#include "css/stylesheet.h"

#include <array>

#include "css/limits.h"
#include "css/parse_util.h"
#include "css/serialize.h"
#include "css/syntax.h"

namespace vellumdex::css {

namespace {


// ident ["." ident]*, no whitespace inside, no CSS-wide keyword.
std::optional<LayerName> parse_layer_name(const TokenStream& ts, TokenRange r) {
  r = ts.trim(r);
  LayerName name;
  std::uint32_t i = r.begin;
  while (true) {
    // The loop comes back here after each dot, so an empty range, a trailing dot ("a.") and a
    // doubled one ("a..b") all fail on this test.
    if (i >= r.end || ts[i].type != TokenType::Ident || is_css_wide_keyword(ts[i].value)) return std::nullopt;
    name.emplace_back(ts[i].value);
    ++i;
    if (i == r.end) return name;
    // Whitespace is a token of its own, so "a . b" stops here.
    if (!ts[i].is_delim('.')) return std::nullopt;
    ++i;
  }
}

// Reads the comma-separated selectors of a page rule, each an optional name followed by
// pseudo-classes, as in "toc:first:left". An empty prelude is valid and gives an empty list, while
// nullopt means the prelude does not read.
std::optional<std::vector<PageSelector>> parse_page_selectors(const TokenStream& ts, TokenRange r) {
  std::vector<PageSelector> out;
  if (ts.trim(r).empty()) return out;
  for (TokenRange part : split_top_level_commas(ts, r)) {
    part = ts.trim(part);
    // An empty part between commas spoils the whole list, not just itself.
    if (part.empty()) return std::nullopt;
    PageSelector sel;
    std::uint32_t i = part.begin;
    if (ts[i].type == TokenType::Ident) {
      sel.name = std::string(ts[i].value);
      ++i;
    }
    while (i < part.end) {
      // The colon and its name must be adjacent tokens, so "toc :first" and ": first" are both
      // refused.
      if (ts[i].type != TokenType::Colon || i + 1 >= part.end || ts[i + 1].type != TokenType::Ident)
        return std::nullopt;
      const Token& p = ts[i + 1];
      if (value_is(p, "first")) sel.pseudos.push_back(PagePseudo::First);
      else if (value_is(p, "left")) sel.pseudos.push_back(PagePseudo::Left);
      else if (value_is(p, "right")) sel.pseudos.push_back(PagePseudo::Right);
      else if (value_is(p, "blank")) sel.pseudos.push_back(PagePseudo::Blank);
      else return std::nullopt;
      i += 2;
    }
    out.push_back(std::move(sel));
  }
  return out;
}

constexpr std::array<std::string_view, 16> kMarginBoxes = {
    "top-left-corner",    "top-left",     "top-center",  "top-right",   "top-right-corner", "bottom-left-corner",
    "bottom-left",        "bottom-center", "bottom-right", "bottom-right-corner", "left-top",  "left-middle",
    "left-bottom",        "right-top",    "right-middle", "right-bottom",
};

// Compares exactly, so the caller must lower-case the name first.
bool is_margin_box(std::string_view lower) {
  for (const auto n : kMarginBoxes)
    if (n == lower) return true;
  return false;
}

// Counter style names that cannot be defined.
bool is_reserved_counter_style(const Token& t) {
  return value_is(t, "none") || is_css_wide_keyword(t.value) || value_is(t, "decimal") || value_is(t, "disc") ||
         value_is(t, "square") || value_is(t, "circle") || value_is(t, "disclosure-open") ||
         value_is(t, "disclosure-closed");
}

// Reads the rules of a token stream. Strict: the first item of the reject set stops the parse and is kept in
// `rejection`. Recovering: each such item is dropped alone (a rule, a declaration, a block nested too deeply), noted
// in `dropped`, and the parse goes on with the next item.
class SheetParser {
 public:
  // The parser keeps a reference to the token stream, which must outlive it.
  SheetParser(const TokenStream& ts, bool recover) : ts_(ts), recover_(recover) {}

  // Set in strict mode only; `dropped` is its counterpart when recovering.
  std::optional<Rejection> rejection;
  std::vector<Rejection> dropped;
  NamespaceMap namespaces;

  // A list of rules at the top level or in a group rule outside style rules.
  bool rule_list(TokenRange r, bool top_level, std::uint32_t depth, RuleList& out) {
    // The sheet itself is depth 0 and each block adds one. A rule whose block would pass the cap
    // is given up, while the rules around it survive when recovering.
    if (depth > kMaxRuleDepth) return reject(RejectReason::TooDeep, r.begin);
    for (const SyntaxNode& n : parse_rule_list(ts_, r, top_level)) {
      bool ok = true;
      switch (n.kind) {
        case SyntaxNode::Kind::Error: ok = reject(RejectReason::RuleWithoutBlock, n.first); break;
        case SyntaxNode::Kind::QualifiedRule:
          // Set before the rule is parsed, so even a style rule that is then rejected ends the
          // span in which @namespace counts.
          if (top_level) seen_rule_ = true;
          ok = style_rule(n, false, depth, out);
          break;
        case SyntaxNode::Kind::AtRule: ok = at_rule(n, top_level, false, depth, out); break;
        case SyntaxNode::Kind::Declaration: break;
      }
      // When recovering, a failed item has already been noted and was not added to `out`, so the
      // loop just moves on.
      if (!ok && !recover_) return false;
    }
    return true;
  }

 private:
  // Notes the item at `first` as rejected and returns false: the caller gives up the item (recovering) or the
  // whole parse (strict).
  bool reject(RejectReason reason, std::uint32_t first) {
    if (recover_) dropped.push_back(make_rejection(ts_, reason, first));
    else rejection = make_rejection(ts_, reason, first);
    return false;
  }

  // Recovering, an item holding blocks nested past the cap is dropped; strict parsing never gets here with one.
  bool too_deep(TokenRange r, std::uint32_t first) {
    // reject() returns false, so its negation makes this true exactly when the item was noted as
    // too deep. Callers must not report it a second time.
    return recover_ && ts_.too_deep_within(r) && !reject(RejectReason::TooDeep, first);
  }

  bool declaration(const SyntaxNode& n, DeclarationBlock& decls) {
    if (too_deep({n.first, n.last}, n.first)) return false;
    RejectReason why{};
    // `why` is read only when add_declaration fails; reject() then supplies the false result.
    return add_declaration(ts_, n, decls, why) || reject(why, n.first);
  }

  bool has_curly_block(TokenRange r) const {
    for (std::uint32_t i = r.begin; i < r.end; i = ts_.next(i, r.end))
      if (ts_[i].type == TokenType::OpenCurly) return true;
    return false;
  }

  static SelectorContext selector_context(bool relative) {
    SelectorContext c;
    c.relative = relative;
    return c;
  }

  // The contents of a style rule (or of a group rule nested in one): declarations, nested rules, at-rules.
  bool nested_block(TokenRange r, std::uint32_t depth, DeclarationBlock& decls, RuleList& rules) {
    if (depth > kMaxRuleDepth) return reject(RejectReason::TooDeep, r.begin);
    // Nested rules keep their source order in `rules`, while declarations are gathered apart in
    // `decls`.
    for (const SyntaxNode& n : parse_block_contents(ts_, r)) {
      bool ok = true;
      switch (n.kind) {
        case SyntaxNode::Kind::Declaration: ok = declaration(n, decls); break;
        case SyntaxNode::Kind::Error: ok = reject(RejectReason::InvalidDeclaration, n.first); break;
        case SyntaxNode::Kind::QualifiedRule: ok = style_rule(n, true, depth, rules); break;
        case SyntaxNode::Kind::AtRule: ok = at_rule(n, false, true, depth, rules); break;
      }
      if (!ok && !recover_) return false;
    }
    return true;
  }

  // A block of declarations only (descriptors). At-rules are margin boxes for @page; any other at-rule is dropped,
  // as a descriptor block drops what it does not know.
  bool declaration_block(TokenRange r, DeclarationBlock& decls, std::vector<PageMarginRule>* margins) {
    for (const SyntaxNode& n : parse_declaration_list_items(ts_, r)) {
      bool ok = true;
      switch (n.kind) {
        case SyntaxNode::Kind::Declaration: ok = declaration(n, decls); break;
        // "a { }" is reported as a rule that is not allowed here, "color red" as an invalid
        // declaration.
        case SyntaxNode::Kind::Error:
          // A qualified rule reads as a declaration without its colon: tell the two apart by its block.
          ok = reject(has_curly_block({n.first, n.last}) ? RejectReason::RuleNotAllowed
                                                         : RejectReason::InvalidDeclaration,
                      n.first);
          break;
        case SyntaxNode::Kind::AtRule: {
          // A null `margins` marks a block where margin boxes have no place, so its at-rules are
          // skipped without a report.
          if (!margins) break;
          const std::string name = ascii_lower(ts_[n.name].value);
          if (!is_margin_box(name) || !n.has_block) break;
          PageMarginRule m;
          m.name = name;
          // Passing null here keeps margin boxes from nesting in one another.
          ok = declaration_block(n.block, m.declarations, nullptr);
          if (ok) margins->push_back(std::move(m));
          break;
        }
        case SyntaxNode::Kind::QualifiedRule: ok = reject(RejectReason::RuleNotAllowed, n.first); break;
      }
      if (!ok && !recover_) return false;
    }
    return true;
  }

  bool style_rule(const SyntaxNode& n, bool nested, std::uint32_t depth, RuleList& out) {
    // Only the prelude is tested. The block's contents are checked item by item further down, so
    // one overly deep declaration does not cost the whole rule.
    if (too_deep(n.prelude, n.first)) return false;
    RejectReason why{};
    // A nested rule may start with a combinator ("> p"); one outside a style rule may not.
    auto selectors = parse_selector_list(ts_, n.prelude, selector_context(nested), why);
    if (!selectors) return reject(why, n.first);
    StyleRule rule;
    rule.selectors = std::move(*selectors);
    // The rule joins `out` only after its block has been read, so a failure leaves no half-built
    // rule behind.
    if (!nested_block(n.block, depth + 1, rule.declarations, rule.nested_rules)) return false;
    out.push_back(Rule{std::move(rule)});
    return true;
  }

  // The contents of a group rule: a rule list, or in a style rule its nested-block form (declarations first).
  bool group_contents(const SyntaxNode& n, bool nested, std::uint32_t depth, RuleList& rules) {
    // Both branches spend one level of depth, so group rules and style rules count alike towards
    // the cap.
    if (!nested) return rule_list(n.block, false, depth + 1, rules);
    NestedDeclarationsRule decls;
    RuleList inner;
    if (!nested_block(n.block, depth + 1, decls.declarations, inner)) return false;
    // The wrapper rule is added only when there are declarations, so a group holding just nested
    // rules gains no empty entry.
    if (!decls.declarations.empty()) rules.push_back(Rule{std::move(decls)});
    for (auto& r : inner) rules.push_back(std::move(r));
    return true;
  }

  // Keeps only the at-rule's name, as written; its prelude and block are not stored.
  void ignored(const SyntaxNode& n, RuleList& out) { out.push_back(Rule{IgnoredRule{std::string(ts_[n.name].value)}}); }

  // Dispatches on the lower-cased name. Group rules come first because they are valid both inside
  // and outside style rules; the `nested` test then cuts off the remaining kinds. A known name in
  // the wrong form, such as @media without a block, matches no branch and falls through to an
  // ignored marker.
  bool at_rule(const SyntaxNode& n, bool top_level, bool nested, std::uint32_t depth, RuleList& out) {
    if (too_deep(n.prelude, n.first)) return false;
    const std::string name = ascii_lower(ts_[n.name].value);
    const TokenRange prelude = ts_.trim(n.prelude);
    const bool block = n.has_block;
    // Namespaces count only before the first rule that is not @charset, @import, @namespace or a layer statement.
    const bool opens_body = !(name == "charset" || name == "import" || name == "namespace" ||
                              (name == "layer" && !block));
    if (name == "namespace") {
      // The ignored marker is added whether or not the namespace took effect; the mapping itself
      // lives in `namespaces`.
      if (top_level && !seen_rule_) declare_namespace(prelude);
      ignored(n, out);
      return true;
    }
    // Unknown at-rules count too, and so do those rejected later: after "@media print {}" a
    // following @namespace declares nothing.
    if (top_level && opens_body) seen_rule_ = true;

    if (name == "media" && block) {
      auto queries = parse_media_query_list(ts_, prelude);
      // A failed query list is treated as nesting past the cap, so no media rule becomes an
      // ignored marker because of its queries.
      if (!queries) return reject(RejectReason::TooDeep, n.first);
      MediaRule rule;
      rule.queries = std::move(*queries);
      if (!group_contents(n, nested, depth, rule.rules)) return false;
      out.push_back(Rule{std::move(rule)});
      return true;
    }
    if (name == "supports" && block) {
      // This local hides the member function of the same name within the branch. It separates
      // nesting past the cap, which is reported, from a condition that does not read, which is
      // ignored.
      bool too_deep = false;
      auto cond = parse_supports_condition(ts_, prelude, too_deep);
      if (too_deep) return reject(RejectReason::TooDeep, n.first);
      if (!cond) {
        ignored(n, out);
        return true;
      }
      SupportsRule rule;
      rule.condition = std::move(*cond);
      if (!group_contents(n, nested, depth, rule.rules)) return false;
      out.push_back(Rule{std::move(rule)});
      return true;
    }
    if (name == "container" && block) {
      bool too_deep = false;
      // The prelude yields an optional-style result carrying both name and condition, handled by
      // the same two failure paths as @supports.
      auto p = parse_container_prelude(ts_, prelude, too_deep);
      if (too_deep) return reject(RejectReason::TooDeep, n.first);
      if (!p) {
        ignored(n, out);
        return true;
      }
      ContainerRule rule;
      rule.name = std::move(p->name);
      rule.condition = std::move(p->condition);
      if (!group_contents(n, nested, depth, rule.rules)) return false;
      out.push_back(Rule{std::move(rule)});
      return true;
    }
    if (name == "scope" && block) {
      ScopeRule rule;
      RejectReason why{};
      if (!scope_prelude(prelude, rule, why)) {
        // An invalid scope selector only makes the rule ignored, unlike in a style rule, where it
        // is reported.
        if (why == RejectReason::TooDeep) return reject(why, n.first);
        ignored(n, out);
        return true;
      }
      if (!group_contents(n, nested, depth, rule.rules)) return false;
      out.push_back(Rule{std::move(rule)});
      return true;
    }
    if (name == "layer") {
      if (!block) {
        LayerStatementRule rule;
        // One bad name discards the whole statement: "@layer a, b.;" does not declare "a".
        for (const TokenRange part : split_top_level_commas(ts_, prelude)) {
          auto layer = parse_layer_name(ts_, part);
          if (!layer) {
            ignored(n, out);
            return true;
          }
          rule.names.push_back(std::move(*layer));
        }
        out.push_back(Rule{std::move(rule)});
        return true;
      }
      LayerBlockRule rule;
      // A block without a prelude is an anonymous layer, and its name stays unset.
      if (!prelude.empty()) {
        rule.name = parse_layer_name(ts_, prelude);
        if (!rule.name) {
          ignored(n, out);
          return true;
        }
      }
      if (!group_contents(n, nested, depth, rule.rules)) return false;
      out.push_back(Rule{std::move(rule)});
      return true;
    }
    // With anything in its prelude this rule is not recognised and ends as an ignored marker.
    if (name == "starting-style" && block && prelude.empty()) {
      StartingStyleRule rule;
      if (!group_contents(n, nested, depth, rule.rules)) return false;
      out.push_back(Rule{std::move(rule)});
      return true;
    }
    if (nested) {
      // Other at-rules have no meaning inside a style rule.
      ignored(n, out);
      return true;
    }
    if (name == "property" && block) {
      // The prelude must be a single dashed identifier such as "--gap"; whitespace around it was
      // trimmed above.
      if (prelude.size() != 1 || ts_[prelude.begin].type != TokenType::Ident ||
          !is_dashed_ident(ts_[prelude.begin].value)) {
        ignored(n, out);
        return true;
      }
      PropertyRule rule;
      rule.name = std::string(ts_[prelude.begin].value);
      if (!property_descriptors(n.block, rule)) return false;
      out.push_back(Rule{std::move(rule)});
      return true;
    }
    if (name == "counter-style" && block) {
      if (prelude.size() != 1 || ts_[prelude.begin].type != TokenType::Ident ||
          is_reserved_counter_style(ts_[prelude.begin])) {
        ignored(n, out);
        return true;
      }
      CounterStyleRule rule;
      rule.name = std::string(ts_[prelude.begin].value);
      if (!declaration_block(n.block, rule.declarations, nullptr)) return false;
      out.push_back(Rule{std::move(rule)});
      return true;
    }
    if (name == "keyframes" && block) {
      // The name may be a string or an identifier. The exclusions apply to identifiers only, so
      // "none" in quotes is accepted.
      const bool named = prelude.size() == 1 && (ts_[prelude.begin].type == TokenType::String ||
                                                 (ts_[prelude.begin].type == TokenType::Ident &&
                                                  !is_css_wide_keyword(ts_[prelude.begin].value) &&
                                                  !value_is(ts_[prelude.begin], "none")));
      if (!named) {
        ignored(n, out);
        return true;
      }
      // Keyframe blocks are counted, not kept; their declarations are still held to the declaration syntax, and
      // one without its block rejects like any qualified rule. Keyframe selectors are not checked.
      KeyframesRule rule;
      rule.name = std::string(ts_[prelude.begin].value);
      // At-rules among the keyframe blocks match no branch below and are skipped without a report.
      for (const SyntaxNode& k : parse_rule_list(ts_, n.block, false)) {
        bool ok = true;
        if (k.kind == SyntaxNode::Kind::Error) {
          ok = reject(RejectReason::RuleWithoutBlock, k.first);
        } else if (k.kind == SyntaxNode::Kind::QualifiedRule && !too_deep({k.first, k.last}, k.first)) {
          // Filled only so that the declarations get checked, then discarded.
          DeclarationBlock unused;
          ok = declaration_block(k.block, unused, nullptr);
          if (ok) ++rule.block_count;
        } else if (k.kind == SyntaxNode::Kind::QualifiedRule) {
          // Reached only when too_deep() returned true above, so the block is already noted and
          // must not be counted.
          ok = false;
        }
        if (!ok && !recover_) return false;
      }
      out.push_back(Rule{std::move(rule)});
      return true;
    }
    if (name == "view-transition" && block && prelude.empty()) {
      DeclarationBlock descriptors;
      if (!declaration_block(n.block, descriptors, nullptr)) return false;
      // Only the number of descriptors is kept, normal and important ones together.
      out.push_back(Rule{ViewTransitionRule{descriptors.normal.size() + descriptors.important.size()}});
      return true;
    }
    if (name == "page" && block) {
      auto selectors = parse_page_selectors(ts_, prelude);
      if (!selectors) {
        ignored(n, out);
        return true;
      }
      PageRule rule;
      rule.selectors = std::move(*selectors);
      // Passing `margin_rules` is what lets margin boxes be read in this block.
      if (!declaration_block(n.block, rule.declarations, &rule.margin_rules)) return false;
      out.push_back(Rule{std::move(rule)});
      return true;
    }
    ignored(n, out);
    return true;
  }

  // [( <scope-start> )]? [to ( <scope-end> )]?
  bool scope_prelude(TokenRange r, ScopeRule& rule, RejectReason& why) {
    // Leaves `start` or `end` unset when its part is absent, so an empty prelude succeeds with
    // both unset. Nothing is reported from here: the caller decides from `why`.
    const auto items = non_whitespace_items(ts_, r);
    std::size_t k = 0;
    // Set up front for the shape failures below, which return without consulting the selector
    // parser.
    why = RejectReason::InvalidSelector;
    if (k < items.size() && ts_[items[k]].type == TokenType::OpenParen) {
      auto s = parse_selector_list(ts_, ts_.inside(items[k], r.end), selector_context(false), why);
      if (!s) return false;
      rule.start = std::move(*s);
      ++k;
    }
    if (k < items.size()) {
      // Exactly "to" and one parenthesised list may remain. In "(.a) to (.b)", k is 1 of 3 items
      // and passes; in "(.a) (.b)", k is 1 of 2 and fails.
      if (k + 2 != items.size() || ts_[items[k]].type != TokenType::Ident || !value_is(ts_[items[k]], "to") ||
          ts_[items[k + 1]].type != TokenType::OpenParen)
        return false;
      // The end selectors may be relative, as in "to (> .b)"; the start selectors may not.
      auto e = parse_selector_list(ts_, ts_.inside(items[k + 1], r.end), selector_context(true), why);
      if (!e) return false;
      rule.end = std::move(*e);
    }
    return true;
  }

  // Checks declarations as strictly as other blocks do, but stores just three descriptors in typed
  // fields. Others are passed over once their syntax holds, and false is returned only in strict
  // mode.
  bool property_descriptors(TokenRange r, PropertyRule& rule) {
    for (const SyntaxNode& n : parse_declaration_list_items(ts_, r)) {
      if (n.kind == SyntaxNode::Kind::AtRule) continue;
      bool ok = true;
      RejectReason why{};
      if (n.kind != SyntaxNode::Kind::Declaration)
        ok = reject(has_curly_block({n.first, n.last}) ? RejectReason::RuleNotAllowed
                                                       : RejectReason::InvalidDeclaration,
                    n.first);
      else if (too_deep({n.first, n.last}, n.first))
        ok = false;
      else if (!declaration_syntax_ok(ts_, n, why))
        ok = reject(why, n.first);
      if (!ok) {
        if (!recover_) return false;
        continue;
      }
      const Token& name = ts_[n.name];
      const TokenRange v = n.prelude;
      if (value_is(name, "syntax")) {
        // A value of the wrong shape is not a rejection: the field keeps what it had, so an
        // earlier valid descriptor stands.
        if (v.size() == 1 && ts_[v.begin].type == TokenType::String) rule.syntax = std::string(ts_[v.begin].value);
      } else if (value_is(name, "inherits")) {
        if (v.size() == 1 && ts_[v.begin].type == TokenType::Ident) {
          if (value_is(ts_[v.begin], "true")) rule.inherits = true;
          else if (value_is(ts_[v.begin], "false")) rule.inherits = false;
        }
      } else if (value_is(name, "initial-value")) {
        // Kept as tokens, without checking it against the declared syntax.
        rule.initial_value = build_token_list(ts_, v);
      }
    }
    return true;
  }

  // @namespace [prefix]? <string> | <url>
  void declare_namespace(TokenRange r) {
    const auto items = non_whitespace_items(ts_, r);
    // One item is the address alone, two are a prefix and an address. Any other count declares
    // nothing, and no failure is reported.
    if (items.empty() || items.size() > 2) return;
    std::string prefix;
    if (items.size() == 2) {
      if (ts_[items[0]].type != TokenType::Ident) return;
      prefix = std::string(ts_[items[0]].value);
    }
    const std::uint32_t u = items.back();
    const Token& t = ts_[u];
    std::string url;
    if (t.type == TokenType::String || t.type == TokenType::Url) {
      url = std::string(t.value);
    } else if (t.type == TokenType::Function && value_is(t, "url")) {
      // A quoted address arrives as a function holding a string, an unquoted one as a single Url
      // token, so both forms are read.
      const TokenRange arg = ts_.trim(ts_.inside(u, r.end));
      if (arg.size() != 1 || ts_[arg.begin].type != TokenType::String) return;
      url = std::string(ts_[arg.begin].value);
    } else {
      return;
    }
    // Without a prefix the key is empty, which stands for the default namespace. Declaring a
    // prefix again replaces the earlier address.
    namespaces[prefix] = url;
  }

  const TokenStream& ts_;
  bool recover_ = false;
  // Once set it stays set for the whole sheet.
  bool seen_rule_ = false;
};

}  // namespace

Parsed<StyleSheet> parse_stylesheet(std::string_view css) {
  const TokenStream ts = tokenize(css);
  // Checked before parsing because strict mode has no per-item test for blocks nested too deeply.
  if (ts.over_limits())
    return make_rejection(ts, ts.too_large() ? RejectReason::TooLarge : RejectReason::TooDeep, 0);
  SheetParser p(ts, false);
  StyleSheet sheet;
  // In strict mode a false result has passed through reject(), so `rejection` holds a value here.
  if (!p.rule_list(ts.all(), true, 0, sheet.rules)) return *p.rejection;
  sheet.namespaces = std::move(p.namespaces);
  return sheet;
}

RecoveredStyleSheet parse_stylesheet_recovering(std::string_view css) {
  RecoveredStyleSheet out;
  const TokenStream ts = tokenize(css);
  // Only size ends the parse at once, with an empty sheet. Excessive nesting is left to the
  // parser, which drops just the items concerned.
  if (ts.too_large()) {
    out.dropped.push_back(make_rejection(ts, RejectReason::TooLarge, 0));
    return out;
  }
  SheetParser p(ts, true);
  // The result can be ignored: the call starts at depth 0, and when recovering a failed item does
  // not make the list fail.
  p.rule_list(ts.all(), true, 0, out.sheet.rules);
  out.sheet.namespaces = std::move(p.namespaces);
  out.dropped = std::move(p.dropped);
  return out;
}

std::string to_css(const LayerName& name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // Dots are separators only between parts. One inside a part is escaped by append_identifier,
    // so "a" and "b.c" give "a.b\.c".
    if (i) out.push_back('.');
    append_identifier(out, name[i]);
  }
  return out;
}

// Returns the string's content without quotes, or an empty string when no usable syntax descriptor
// was read.
std::string property_syntax_to_css(const PropertyRule& rule) { return rule.syntax.value_or(std::string()); }

}  // namespace vellumdex::css
