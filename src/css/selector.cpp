/*
 * Reads a token range as a CSS selector list and writes such lists back as canonical text. Parsing
 * descends from list to complex selector to compound to simple selector, and arguments of
 * pseudo-classes such as :is() or :has() go back into the list reader, which counts the nesting
 * depth. The first failure stores a reason and returns false up through the levels, so a caller
 * gets a whole list or nothing. The writers mirror the same levels. Broken tokens are checked
 * before the parser runs, and names are copied out of the tokens, so a result does not depend on
 * the stream.
 */
#include "css/selector.h"

#include <algorithm>
#include <array>

#include "css/limits.h"
#include "css/serialize.h"
#include "css/syntax.h"
#include "css/token_list.h"

namespace vellumdex::css {
namespace {

// Functional pseudo-classes and pseudo-elements whose arguments have a grammar of their own, which the reader
// checks. Every other pseudo-class and pseudo-element, plain or functional, standard, vendor-prefixed or unknown, is
// read by its syntax alone: the cascade decides what it matches (an unknown one matches nothing), so a name this
// layer does not know never costs the whole stylesheet. Sorted.
constexpr std::array<std::string_view, 16> kFunctionalPseudoClasses = {
    "current", "dir",           "has",          "host",          "host-context", "is",
    "lang",    "not",           "nth-child",    "nth-col",       "nth-last-child", "nth-last-col",
    "nth-last-of-type", "nth-of-type", "state", "where",
};
// Names are in lower case because pseudo() looks them up after ascii_lower. A listed name without
// a branch of its own there, such as "part", is kept as raw text but must have an argument.
constexpr std::array<std::string_view, 10> kFunctionalPseudoElements = {
    "cue",   "cue-region", "highlight", "part", "picker", "slotted", "view-transition-group",
    "view-transition-image-pair", "view-transition-new", "view-transition-old",
};

// binary_search needs sorted input; an entry out of place stops the build here instead of being
// missed at run time.
static_assert(std::is_sorted(kFunctionalPseudoClasses.begin(), kFunctionalPseudoClasses.end()));
static_assert(std::is_sorted(kFunctionalPseudoElements.begin(), kFunctionalPseudoElements.end()));

template <std::size_t N>
bool in(const std::array<std::string_view, N>& list, std::string_view name) {
  return std::binary_search(list.begin(), list.end(), name);
}

// CSS accepts these four with a single colon as well; pseudo() uses this to store ":before" as a
// pseudo-element, so it is written back as "::before".
bool is_legacy_pseudo_element(std::string_view name) {
  return name == "before" || name == "after" || name == "first-line" || name == "first-letter";
}

// Yields nullopt for whitespace too: the descendant combinator has no symbol of its own, so
// complex() infers it from whitespace that no symbol follows.
std::optional<Combinator> combinator_at(const Token& t) {
  if (t.is_delim('>')) return Combinator::Child;
  if (t.is_delim('+')) return Combinator::NextSibling;
  if (t.is_delim('~')) return Combinator::SubsequentSibling;
  return std::nullopt;
}

// Canonical text of a raw argument: items written back, whitespace collapsed, ", " between comma-separated parts.
std::string raw_text(const TokenStream& ts, TokenRange r) {
  const TokenList items = build_token_list(ts, ts.trim(r));
  std::string out;
  TokenList part;
  // Writes the items gathered since the last comma without the whitespace at either end, so "a ,
  // b" and "a,b" both give "a, b".
  const auto flush = [&] {
    while (!part.empty() && part.back().is_whitespace()) part.pop_back();
    std::size_t first = 0;
    while (first < part.size() && part[first].is_whitespace()) ++first;
    append_css(out, TokenList(part.begin() + static_cast<std::ptrdiff_t>(first), part.end()));
    part.clear();
  };
  for (const TokenItem& item : items) {
    const auto* p = item.get<PunctItem>();
    if (p && p->kind == Punct::Comma) {
      flush();
      out += ", ";
      continue;
    }
    part.push_back(item);
  }
  flush();
  return out;
}

// Recursive-descent reader for one parse. Methods return false once a reason is set, and nothing
// is unwound then, neither depth_ nor output already appended, so an instance and its output are
// not to be used again after a failure.
class SelectorParser {
 public:
  explicit SelectorParser(const TokenStream& ts) : ts_(ts) {}

  RejectReason why = RejectReason::InvalidSelector;

  // Splits the range at its top-level commas and reads each part. next() steps over a bracketed
  // block as a whole, so the comma in ":is(a, b)" does not split the outer list. With `relative`,
  // a part may begin with a combinator, as in ":has(> img)".
  bool list(TokenRange r, bool relative, std::vector<ComplexSelector>& out) {
    // The top-level list is depth 0; each list nested in a pseudo-class's arguments one more.
    if (depth_ > kMaxSelectorDepth) return fail(RejectReason::TooDeep);
    ++depth_;
    std::uint32_t start = r.begin;
    // The end of the range acts as a final comma, so the last part goes through the same check:
    // "a," leaves an empty part after the comma and is rejected, as is an empty range.
    for (std::uint32_t i = r.begin;; i = ts_.next(i, r.end)) {
      if (i >= r.end || ts_[i].type == TokenType::Comma) {
        const TokenRange part = ts_.trim({start, i});
        if (part.empty()) return fail(RejectReason::InvalidSelector);
        ComplexSelector sel;
        if (!complex(part, relative, sel)) return false;
        out.push_back(std::move(sel));
        if (i >= r.end) break;
        start = i + 1;
      }
    }
    --depth_;
    return true;
  }

 private:
  bool fail(RejectReason r) {
    why = r;
    return false;
  }

  // Expects a non-empty, trimmed range, as it reads the first token unchecked; list() ensures
  // this. On success there is one combinator fewer than compounds: "a > b c" gives three compounds
  // with Child and Descendant between them.
  bool complex(TokenRange r, bool relative, ComplexSelector& out) {
    std::uint32_t i = r.begin;
    if (const auto c = combinator_at(ts_[i])) {
      if (!relative) return fail(RejectReason::InvalidSelector);
      out.leading = *c;
      i = ts_.skip_ws(i + 1, r.end);
      if (i >= r.end) return fail(RejectReason::InvalidSelector);
    }
    while (true) {
      CompoundSelector c;
      if (!compound(i, r.end, c)) return false;
      const bool has_pseudo_element =
          std::any_of(c.simples.begin(), c.simples.end(),
                      [](const SimpleSelector& s) { return s.kind == SimpleSelector::Kind::PseudoElement; });
      out.compounds.push_back(std::move(c));
      // Whitespace has to be noted before it is skipped: in "a b" it is the combinator, while in
      // "a > b" the ">" after it wins. A following token with neither is stray.
      const bool ws = i < r.end && ts_[i].type == TokenType::Whitespace;
      i = ts_.skip_ws(i, r.end);
      if (i >= r.end) return true;
      // A pseudo-element ends the selector.
      if (has_pseudo_element) return fail(RejectReason::InvalidSelector);
      Combinator comb = Combinator::Descendant;
      if (const auto c2 = combinator_at(ts_[i])) {
        comb = *c2;
        i = ts_.skip_ws(i + 1, r.end);
        if (i >= r.end) return fail(RejectReason::InvalidSelector);
      } else if (!ws) {
        return fail(RejectReason::InvalidSelector);
      }
      out.combinators.push_back(comb);
    }
  }

  // An optional type or universal selector with its namespace prefix.
  bool type_selector(std::uint32_t& i, std::uint32_t end, CompoundSelector& out) {
    const auto is_name = [&](std::uint32_t k) {
      return k < end && (ts_[k].type == TokenType::Ident || ts_[k].is_delim('*'));
    };
    SimpleSelector s;
    std::uint32_t element = kNoToken;
    // The prefixed forms are tried first, since "svg|a" also begins with a plain name. No
    // whitespace is allowed around the bar. For "svg|" no form with a bar fits, so svg is taken as
    // the type and compound() then rejects the bar.
    if (is_name(i) && i + 1 < end && ts_[i + 1].is_delim('|') && is_name(i + 2)) {
      if (ts_[i].is_delim('*')) {
        s.ns.kind = NamespacePrefix::Kind::Any;
      } else {
        s.ns.kind = NamespacePrefix::Kind::Named;
        s.ns.name = std::string(ts_[i].value);
      }
      element = i + 2;
    } else if (i < end && ts_[i].is_delim('|') && is_name(i + 1)) {
      s.ns.kind = NamespacePrefix::Kind::Empty;
      element = i + 1;
    } else if (is_name(i)) {
      element = i;
    } else {
      return true;
    }
    if (ts_[element].is_delim('*')) {
      s.kind = SimpleSelector::Kind::Universal;
    } else {
      s.kind = SimpleSelector::Kind::Type;
      s.name = std::string(ts_[element].value);
    }
    out.simples.push_back(std::move(s));
    i = element + 1;
    return true;
  }

  bool compound(std::uint32_t& i, std::uint32_t end, CompoundSelector& out) {
    if (!type_selector(i, end, out)) return false;
    bool after_pseudo_element = false;
    while (i < end) {
      const Token& t = ts_[i];
      // After a pseudo-element only further pseudo-classes and pseudo-elements are accepted, so
      // "::part(x):hover" passes and "::before.a" fails.
      if (t.type == TokenType::Hash || t.is_delim('.') || t.type == TokenType::OpenSquare || t.is_delim('&')) {
        if (after_pseudo_element) return fail(RejectReason::InvalidSelector);
      }
      if (t.type == TokenType::Hash) {
        // "#1a" is a hash token too, but only a hash whose text is an identifier may be an ID
        // selector.
        if (!(t.flags & kHashId)) return fail(RejectReason::InvalidSelector);
        SimpleSelector s;
        s.kind = SimpleSelector::Kind::Id;
        s.name = std::string(t.value);
        out.simples.push_back(std::move(s));
        ++i;
      } else if (t.is_delim('.')) {
        if (i + 1 >= end || ts_[i + 1].type != TokenType::Ident) return fail(RejectReason::InvalidSelector);
        SimpleSelector s;
        s.kind = SimpleSelector::Kind::Class;
        s.name = std::string(ts_[i + 1].value);
        out.simples.push_back(std::move(s));
        i += 2;
      } else if (t.type == TokenType::OpenSquare) {
        SimpleSelector s;
        if (!attribute(ts_.inside(i, end), s)) return false;
        out.simples.push_back(std::move(s));
        i = ts_.next(i, end);
      } else if (t.is_delim('&')) {
        SimpleSelector s;
        s.kind = SimpleSelector::Kind::Nesting;
        out.simples.push_back(std::move(s));
        ++i;
      } else if (t.type == TokenType::Colon) {
        const bool element = i + 1 < end && ts_[i + 1].type == TokenType::Colon;
        const std::uint32_t name = i + (element ? 2 : 1);
        if (name >= end) return fail(RejectReason::InvalidSelector);
        SimpleSelector s;
        if (!pseudo(name, end, element, s)) return false;
        // Tests the stored kind, not the number of colons, so ":before" also limits what may
        // follow it.
        if (s.kind == SimpleSelector::Kind::PseudoElement) after_pseudo_element = true;
        out.simples.push_back(std::move(s));
        i = ts_.next(name, end);
      } else if (t.type == TokenType::Ident || t.is_delim('*') || t.is_delim('|')) {
        return fail(RejectReason::InvalidSelector);  // a type selector must come first
      } else {
        break;
      }
    }
    if (out.simples.empty()) return fail(RejectReason::InvalidSelector);
    return true;
  }

  // Reads what stands between the brackets: an optional namespace prefix, a name, then either
  // nothing or an operator, a value and an optional case flag. "[type=a i]" gives the name type,
  // Equals, the value a and Insensitive; with the name alone, op stays as it was initialised.
  bool attribute(TokenRange r, SimpleSelector& s) {
    s.kind = SimpleSelector::Kind::Attribute;
    std::uint32_t i = ts_.skip_ws(r.begin, r.end);
    const auto ident_at = [&](std::uint32_t k) { return k < r.end && ts_[k].type == TokenType::Ident; };
    if (ident_at(i) && i + 1 < r.end && ts_[i + 1].is_delim('|') && ident_at(i + 2)) {
      s.ns.kind = NamespacePrefix::Kind::Named;
      s.ns.name = std::string(ts_[i].value);
      i += 2;
    } else if (i < r.end && ts_[i].is_delim('*') && i + 1 < r.end && ts_[i + 1].is_delim('|') && ident_at(i + 2)) {
      s.ns.kind = NamespacePrefix::Kind::Any;
      i += 2;
    } else if (i < r.end && ts_[i].is_delim('|') && ident_at(i + 1)) {
      s.ns.kind = NamespacePrefix::Kind::Empty;
      i += 1;
    }
    if (!ident_at(i)) return fail(RejectReason::InvalidSelector);
    s.name = std::string(ts_[i].value);
    i = ts_.skip_ws(i + 1, r.end);
    if (i >= r.end) return true;
    const Token& op = ts_[i];
    if (op.is_delim('=')) s.op = AttrOperator::Equals;
    else if (op.type == TokenType::IncludeMatch) s.op = AttrOperator::Includes;
    else if (op.type == TokenType::DashMatch) s.op = AttrOperator::DashMatch;
    else if (op.type == TokenType::PrefixMatch) s.op = AttrOperator::Prefix;
    else if (op.type == TokenType::SuffixMatch) s.op = AttrOperator::Suffix;
    else if (op.type == TokenType::SubstringMatch) s.op = AttrOperator::Substring;
    else return fail(RejectReason::InvalidSelector);
    i = ts_.skip_ws(i + 1, r.end);
    if (i >= r.end || (ts_[i].type != TokenType::Ident && ts_[i].type != TokenType::String))
      return fail(RejectReason::InvalidSelector);
    s.value = std::string(ts_[i].value);
    i = ts_.skip_ws(i + 1, r.end);
    if (i < r.end && ts_[i].type == TokenType::Ident) {
      if (value_is(ts_[i], "i")) s.case_flag = AttrCase::Insensitive;
      else if (value_is(ts_[i], "s")) s.case_flag = AttrCase::Sensitive;
      else return fail(RejectReason::InvalidSelector);
      i = ts_.skip_ws(i + 1, r.end);
    }
    if (i < r.end) return fail(RejectReason::InvalidSelector);
    return true;
  }

  // One compound selector as the whole argument (:host(), ::slotted()).
  bool single_compound(TokenRange r, SimpleSelector& s) {
    if (!list(r, false, s.selectors)) return false;
    // Both sizes matter: ".a, .b" has two selectors and ".a .b" has two compounds, and either is
    // rejected.
    if (s.selectors.size() != 1 || s.selectors[0].compounds.size() != 1) return fail(RejectReason::InvalidSelector);
    s.args = SimpleSelector::Args::Selectors;
    return true;
  }

  // For "2n+1 of .a, .b" the "of" splits the range: the part before it goes to parse_anb and the
  // rest is read as a selector list. Without `allow_of` the whole range goes to parse_anb.
  bool nth(TokenRange r, bool allow_of, SimpleSelector& s) {
    s.args = SimpleSelector::Args::Nth;
    TokenRange anb = r;
    if (allow_of) {
      for (std::uint32_t k = r.begin; k < r.end; k = ts_.next(k, r.end)) {
        if (ts_[k].type == TokenType::Ident && value_is(ts_[k], "of")) {
          anb = {r.begin, k};
          const TokenRange rest = ts_.trim({k + 1, r.end});
          if (rest.empty() || !list(rest, false, s.selectors)) return fail(RejectReason::InvalidSelector);
          break;
        }
      }
    }
    const auto v = parse_anb(ts_, anb);
    if (!v) return fail(RejectReason::InvalidSelector);
    s.nth = *v;
    return true;
  }

  // Arguments kept as canonical text; `allow_empty` for pseudo-classes and -elements without a grammar here.
  bool raw(TokenRange r, SimpleSelector& s, bool allow_empty = false) {
    if (!allow_empty && ts_.trim(r).empty()) return fail(RejectReason::InvalidSelector);
    s.args = SimpleSelector::Args::Raw;
    s.raw = raw_text(ts_, r);
    return true;
  }

  // Reads the pseudo whose name is at token k; the caller has counted the colons. The name is
  // stored in lower case, so ":HOVER" and ":hover" compare equal, and an identifier without
  // parentheses is accepted whatever its name.
  bool pseudo(std::uint32_t k, std::uint32_t end, bool element, SimpleSelector& s) {
    const Token& t = ts_[k];
    if (t.type != TokenType::Ident && t.type != TokenType::Function) return fail(RejectReason::InvalidSelector);
    s.name = ascii_lower(t.value);
    s.kind = element ? SimpleSelector::Kind::PseudoElement : SimpleSelector::Kind::PseudoClass;
    if (t.type == TokenType::Ident) {
      if (!element && is_legacy_pseudo_element(s.name)) s.kind = SimpleSelector::Kind::PseudoElement;
      return true;
    }
    const TokenRange args = ts_.trim(ts_.inside(k, end));
    if (element) {
      if (!in(kFunctionalPseudoElements, s.name)) return raw(args, s, true);
      if (s.name == "slotted") return single_compound(args, s);
      if (s.name == "cue" || s.name == "cue-region") {
        s.args = SimpleSelector::Args::Selectors;
        return list(args, false, s.selectors);
      }
      return raw(args, s);
    }
    // A name outside the table may have an empty argument, so ":foo()" passes where ":lang()" is
    // rejected.
    if (!in(kFunctionalPseudoClasses, s.name)) return raw(args, s, true);
    if (s.name == "not" || s.name == "is" || s.name == "where") {
      s.args = SimpleSelector::Args::Selectors;
      return list(args, false, s.selectors);
    }
    if (s.name == "has") {
      s.args = SimpleSelector::Args::Selectors;
      return list(args, true, s.selectors);
    }
    // These two have to be tested before the "nth-" prefix, which they also match; otherwise their
    // "of" part would never be split off.
    if (s.name == "nth-child" || s.name == "nth-last-child") return nth(args, true, s);
    if (s.name.starts_with("nth-")) return nth(args, false, s);
    if (s.name == "host" || s.name == "host-context") return single_compound(args, s);
    return raw(args, s);
  }

  const TokenStream& ts_;
  // Lists currently open: raised on entry to list() and lowered when it succeeds.
  std::uint32_t depth_ = 0;
};

// ---- serialization ----

void append_list(std::string& out, const std::vector<ComplexSelector>& list);

void append_prefix(std::string& out, const NamespacePrefix& ns) {
  switch (ns.kind) {
    case NamespacePrefix::Kind::Unwritten: return;
    case NamespacePrefix::Kind::Empty: out.push_back('|'); return;
    case NamespacePrefix::Kind::Any: out += "*|"; return;
    case NamespacePrefix::Kind::Named:
      append_identifier(out, ns.name);
      out.push_back('|');
      return;
  }
}

// Parentheses are written for each form but None, so ":foo()" keeps its pair and stays distinct
// from ":foo".
void append_args(std::string& out, const SimpleSelector& s) {
  switch (s.args) {
    case SimpleSelector::Args::None: return;
    case SimpleSelector::Args::Selectors:
      out.push_back('(');
      append_list(out, s.selectors);
      out.push_back(')');
      return;
    case SimpleSelector::Args::Nth:
      out.push_back('(');
      out += to_css(s.nth);
      if (!s.selectors.empty()) {
        out += " of ";
        append_list(out, s.selectors);
      }
      out.push_back(')');
      return;
    case SimpleSelector::Args::Raw:
      out.push_back('(');
      out += s.raw;
      out.push_back(')');
      return;
  }
}

void append_simple(std::string& out, const SimpleSelector& s) {
  switch (s.kind) {
    case SimpleSelector::Kind::Type:
      append_prefix(out, s.ns);
      append_identifier(out, s.name);
      return;
    case SimpleSelector::Kind::Universal:
      append_prefix(out, s.ns);
      out.push_back('*');
      return;
    case SimpleSelector::Kind::Id:
      out.push_back('#');
      append_identifier(out, s.name);
      return;
    case SimpleSelector::Kind::Class:
      out.push_back('.');
      append_identifier(out, s.name);
      return;
    case SimpleSelector::Kind::Attribute: {
      out.push_back('[');
      append_prefix(out, s.ns);
      append_identifier(out, s.name);
      if (s.op != AttrOperator::Exists) {
        static constexpr std::string_view kOps[] = {"", "=", "~=", "|=", "^=", "$=", "*="};
        // Indexed by the enumerator's value, so the table has to list the operators in the order
        // AttrOperator declares them.
        out += kOps[static_cast<int>(s.op)];
        // The value is written as a string even if it was read as an identifier, so "[a=b]" and
        // "[a='b']" give the same text.
        append_string(out, s.value);
        if (s.case_flag == AttrCase::Insensitive) out += " i";
        if (s.case_flag == AttrCase::Sensitive) out += " s";
      }
      out.push_back(']');
      return;
    }
    case SimpleSelector::Kind::PseudoClass:
      out.push_back(':');
      append_identifier(out, s.name);
      append_args(out, s);
      return;
    case SimpleSelector::Kind::PseudoElement:
      out += "::";
      append_identifier(out, s.name);
      append_args(out, s);
      return;
    case SimpleSelector::Kind::Nesting: out.push_back('&'); return;
  }
}

// Text can be equal where the parsed forms are not: "*.a" and ".a" both print ".a", though the
// first holds one more simple selector.
void append_compound(std::string& out, const CompoundSelector& c) {
  for (const SimpleSelector& s : c.simples) {
    // "*" before other simple selectors says nothing (unless it carries a namespace).
    if (s.kind == SimpleSelector::Kind::Universal && s.ns.kind == NamespacePrefix::Kind::Unwritten &&
        c.simples.size() > 1)
      continue;
    append_simple(out, s);
  }
}

std::string_view combinator_text(Combinator c) {
  switch (c) {
    case Combinator::Descendant: return " ";
    case Combinator::Child: return " > ";
    case Combinator::NextSibling: return " + ";
    case Combinator::SubsequentSibling: return " ~ ";
  }
  return " ";
}

void append_complex(std::string& out, const ComplexSelector& s) {
  if (s.leading) {
    // Drops the space in front of the symbol, so a leading Child prints as "> ", as in ":has(>
    // img)".
    out += combinator_text(*s.leading).substr(1);
  }
  for (std::size_t k = 0; k < s.compounds.size(); ++k) {
    if (k > 0) out += combinator_text(s.combinators[k - 1]);
    append_compound(out, s.compounds[k]);
  }
}

void append_list(std::string& out, const std::vector<ComplexSelector>& list) {
  for (std::size_t k = 0; k < list.size(); ++k) {
    if (k > 0) out += ", ";
    append_complex(out, list[k]);
  }
}

}  // namespace

// Compares field by field, so a field added to SimpleSelector must be added here or differences in
// it go unseen. Type names keep the case they were written in, so "DIV" and "div" are unequal.
bool SimpleSelector::operator==(const SimpleSelector& o) const {
  return kind == o.kind && name == o.name && ns == o.ns && op == o.op && value == o.value &&
         case_flag == o.case_flag && args == o.args && selectors == o.selectors && nth == o.nth && raw == o.raw;
}

std::optional<SelectorList> parse_selector_list(const TokenStream& ts, TokenRange r, const SelectorContext& ctx,
                                                RejectReason& why) {
  // Checked before parsing, so a bad string or an unopened closing bracket is reported as
  // BrokenToken and not as whatever the parser would make of it. `why` is written only on failure.
  if (has_broken_tokens(ts, r)) {
    why = RejectReason::BrokenToken;
    return std::nullopt;
  }
  SelectorParser p(ts);
  SelectorList out;
  if (!p.list(ts.trim(r), ctx.relative, out.selectors)) {
    why = p.why;
    return std::nullopt;
  }
  return out;
}

// Reads a whole text on its own. The reason is dropped, so text over the limits and an invalid
// selector both give nullopt. The token stream is local, which works because the result holds its
// own copies of the names.
std::optional<SelectorList> parse_selector_list(std::string_view text, bool relative) {
  const TokenStream ts = tokenize(text);
  if (ts.over_limits()) return std::nullopt;
  RejectReason why{};
  SelectorContext ctx;
  ctx.relative = relative;
  return parse_selector_list(ts, ts.all(), ctx, why);
}

std::string to_css(const SelectorList& list) {
  std::string out;
  append_list(out, list.selectors);
  return out;
}

std::string to_css(const ComplexSelector& s) {
  std::string out;
  append_complex(out, s);
  return out;
}

}  // namespace vellumdex::css
