/*
 * Turns declarations, conditions and whole rule trees into short strings, so that a test can
 * compare a parsed tree as text. The dump overloads call one another: a rule list dumps its rules,
 * and a rule dumps its condition or selectors, its declarations and its inner rules, with to_css
 * writing the CSS values at the bottom. DumpOptions is handed down unchanged, so one flag set at
 * the top decides how declarations look at any depth. The three kinds of condition share one tree
 * walk and differ only in how they print a leaf. The output has marks of its own, such as "~", "?"
 * and "-", and is not CSS.
 */
#pragma once
// Compact text forms of parsed rule trees, so that table tests can state a whole tree in one line.
#include <string>

#include "css/serialize.h"
#include "css/stylesheet.h"

namespace css_test {

using namespace vellumdex::css;

// Typed and unparsed declarations take their name from the property table, custom ones from their
// own text. The last std::get relies on there being no further alternative: another one would make
// it throw.
inline std::string dump(const Declaration& d) {
  if (const auto* t = std::get_if<TypedDeclaration>(&d.value))
    return std::string(property_name(t->kind)) + ":T=" + to_css(t->value);
  if (const auto* u = std::get_if<UnparsedDeclaration>(&d.value))
    return std::string(property_name(u->kind)) + ":U=" + to_css(u->tokens);
  const auto& c = std::get<CustomDeclaration>(d.value);
  return c.name + ":C=" + to_css(c.tokens);
}

// The same without what a property's own grammar decides: a declaration of a known property that is not unparsed
// shows its name only, whether its grammar read the value (typed) or not (custom). Unparsed declarations and those
// of unknown names show their tokens.
inline std::string dump_light(const Declaration& d) {
  if (std::holds_alternative<UnparsedDeclaration>(d.value)) return dump(d);
  // A custom declaration of a known name is one whose value the grammar refused, so it falls
  // through to the bare name. "color: red" and "color: rouge" both give "color", while
  // "unknown-prop: 1px" is shown in full.
  if (const auto* c = std::get_if<CustomDeclaration>(&d.value); c && !property_kind_from_name(c->name)) return dump(d);
  return ascii_lower(d.name());
}

// Rule trees dumped with `light` use dump_light for every declaration.
struct DumpOptions {
  bool light = false;
};

// Prints the normal list and then the important one, with "!" before each important entry. The
// order between the two lists in the source cannot be seen in the result.
inline std::string dump(const DeclarationBlock& b, DumpOptions o = {}) {
  const auto one = [&](const Declaration& d) { return o.light ? dump_light(d) : dump(d); };
  std::string out;
  for (const auto& d : b.normal) out += (out.empty() ? "" : "; ") + one(d);
  // The empty test makes the first entry start with a bare "!" when there are no normal
  // declarations.
  for (const auto& d : b.important) out += (out.empty() ? "!" : "; !") + one(d);
  return out;
}

// The leading letter keeps apart kinds whose numbers look alike: an integer 2 is I2, a number 2 is
// N2 and a ratio of 2 is 2/1.
inline std::string dump(const MediaFeatureValue& v) {
  switch (v.kind) {
    case MediaFeatureValue::Kind::Length: return "L" + to_css(v.length);
    case MediaFeatureValue::Kind::Number: return "N" + format_number(v.number);
    case MediaFeatureValue::Kind::Integer: return "I" + std::to_string(v.integer);
    case MediaFeatureValue::Kind::Boolean: return v.boolean ? "Btrue" : "Bfalse";
    case MediaFeatureValue::Kind::Resolution:
      return "R" + format_number(v.number) + std::string(unit_name(v.resolution_unit));
    case MediaFeatureValue::Kind::Ratio: return format_number(v.ratio_first) + "/" + format_number(v.ratio_second);
    case MediaFeatureValue::Kind::Ident: return "'" + v.ident + "'";
    // Wrapped in a list of one item so that the token serializer can write it.
    case MediaFeatureValue::Kind::Env: return to_css(TokenList{TokenItem{v.env}});
  }
  return "?";
}

inline std::string dump(MediaComparison op) {
  // Indexed by the enumerator's value, so the texts must stay in the order in which
  // MediaComparison declares its operators.
  static const char* kOps[] = {"=", ">", ">=", "<", "<="};
  return kOps[static_cast<int>(op)];
}

inline std::string dump(const MediaFeatureName& n) {
  switch (n.kind) {
    case MediaFeatureName::Kind::Standard: return n.text;
    case MediaFeatureName::Kind::Custom: return n.text;
    case MediaFeatureName::Kind::Unrecognised: return "~" + n.text;
  }
  return "?";
}

// A range is printed with the name first. An interval has the name between its two values, and op
// and op2 are the comparisons to its left and right.
inline std::string dump(const MediaFeature& f) {
  switch (f.form) {
    case MediaFeature::Form::Plain: return "(" + dump(f.name) + ":" + dump(f.value) + ")";
    case MediaFeature::Form::Boolean: return "(" + dump(f.name) + ")";
    case MediaFeature::Form::Range: return "(" + dump(f.name) + dump(f.op) + dump(f.value) + ")";
    case MediaFeature::Form::Interval:
      return "(" + dump(f.value) + dump(f.op) + dump(f.name) + dump(f.op2) + dump(f.value2) + ")";
  }
  return "?";
}

// Walks a condition of any type that has a kind with Not, And and Or and a list of children. These
// print as a prefix with the children in parentheses, so "((color) or (hover))" gives
// "or((color),(hover))" and nesting is unambiguous. Other kinds go to the leaf function.
template <class C, class Leaf>
std::string dump_tree(const C& c, const char* not_name, const char* and_name, const char* or_name, Leaf leaf) {
  using K = decltype(c.kind);
  std::string op;
  if (c.kind == K::Not) op = not_name;
  else if (c.kind == K::And) op = and_name;
  else if (c.kind == K::Or) op = or_name;
  else return leaf(c);
  std::string out = op + "(";
  for (std::size_t i = 0; i < c.children.size(); ++i)
    out += (i ? "," : "") + dump_tree(c.children[i], not_name, and_name, or_name, leaf);
  return out + ")";
}

// A leaf that is not a feature is text the parser kept without understanding it, marked with "?".
inline std::string dump(const MediaCondition& c) {
  return dump_tree(c, "not", "and", "or", [](const MediaCondition& m) {
    return m.kind == MediaCondition::Kind::Feature ? dump(m.feature) : "?" + m.text;
  });
}

// The media type is printed even where the source did not write one, so a lone condition starts
// with "all & ".
inline std::string dump(const MediaQueryList& l) {
  std::string out;
  for (const auto& q : l.queries) {
    if (!out.empty()) out += " | ";
    if (q.qualifier == MediaQuery::Qualifier::Only) out += "only ";
    if (q.qualifier == MediaQuery::Qualifier::Not) out += "not ";
    out += q.media_type;
    if (q.condition) out += " & " + dump(*q.condition);
  }
  return out;
}

inline std::string dump(const SupportsCondition& c) {
  return dump_tree(c, "not", "and", "or", [](const SupportsCondition& s) -> std::string {
    switch (s.kind) {
      case SupportsCondition::Kind::Declaration:
        // A "?" after the name marks a property without a known kind; the value is the raw text.
        return "decl(" + s.property + (s.property_kind ? "" : "?") + "=" + s.raw_value_text + ")";
      case SupportsCondition::Kind::Selector: return "sel(" + s.text + ")";
      default: return "?" + s.text;
    }
  });
}

// Size features reuse the media feature dump, so both conditions show values in the same way.
inline std::string dump(const ContainerCondition& c) {
  return dump_tree(c, "not", "and", "or", [](const ContainerCondition& s) -> std::string {
    switch (s.kind) {
      case ContainerCondition::Kind::SizeFeature: return dump(s.feature);
      case ContainerCondition::Kind::Style: return "style(" + s.text + ")";
      case ContainerCondition::Kind::ScrollState: return "scroll-state(" + s.text + ")";
      default: return "?" + s.text;
    }
  });
}

// Declared ahead because rules contain rule lists. The default argument stands here and must not
// be repeated at the definition below.
inline std::string dump(const RuleList& rules, DumpOptions o = {});

// Tries the rule types in turn and prints the one that the rule holds. A "-" stands for an
// optional part that is absent, such as a container name or the end of a scope.
inline std::string dump(const Rule& r, DumpOptions o = {}) {
  if (const auto* s = r.get<StyleRule>()) {
    std::string out = "S(" + to_css(s->selectors) + "){" + dump(s->declarations, o) + "}";
    // The brackets appear only when there are nested rules, which keeps the text of plain style
    // rules short.
    if (!s->nested_rules.empty()) out += "[" + dump(s->nested_rules, o) + "]";
    return out;
  }
  if (const auto* m = r.get<MediaRule>()) return "@media(" + dump(m->queries) + ")[" + dump(m->rules, o) + "]";
  if (const auto* m = r.get<SupportsRule>()) return "@supports(" + dump(m->condition) + ")[" + dump(m->rules, o) + "]";
  if (const auto* m = r.get<ContainerRule>())
    return "@container(" + m->name.value_or("-") + "," + (m->condition ? dump(*m->condition) : "-") + ")[" +
           dump(m->rules, o) + "]";
  if (const auto* m = r.get<ScopeRule>())
    return "@scope(" + (m->start ? to_css(*m->start) : "-") + "," + (m->end ? to_css(*m->end) : "-") + ")[" +
           dump(m->rules, o) + "]";
  if (const auto* m = r.get<LayerStatementRule>()) {
    std::string out = "@layer(";
    for (std::size_t i = 0; i < m->names.size(); ++i) out += (i ? "," : "") + to_css(m->names[i]);
    return out + ")";
  }
  if (const auto* m = r.get<LayerBlockRule>())
    return "@layer{" + (m->name ? to_css(*m->name) : "-") + "}[" + dump(m->rules, o) + "]";
  if (const auto* m = r.get<PropertyRule>())
    return "@property(" + m->name + "," + m->syntax.value_or("-") + "," + (m->inherits ? "inherits" : "no") + "," +
           (m->initial_value ? to_css(*m->initial_value) : "-") + ")";
  if (const auto* m = r.get<CounterStyleRule>())
    return "@counter-style(" + m->name + "){" + dump(m->declarations, o) + "}";
  // Shows the number of blocks and not their contents, so two keyframes rules that differ inside a
  // block can dump alike.
  if (const auto* m = r.get<KeyframesRule>())
    return "@keyframes(" + m->name + "," + std::to_string(m->block_count) + ")";
  if (const auto* m = r.get<StartingStyleRule>()) return "@starting-style[" + dump(m->rules, o) + "]";
  if (const auto* m = r.get<ViewTransitionRule>()) return "@view-transition(" + std::to_string(m->descriptor_count) + ")";
  if (const auto* m = r.get<PageRule>()) {
    std::string sel;
    for (const auto& s : m->selectors) {
      if (!sel.empty()) sel += ",";
      // A selector made only of pseudo-classes has no name and starts directly with the first of
      // them.
      sel += s.name.value_or("");
      for (const auto p : s.pseudos) {
        // Indexed by the enumerator's value, so this order must match that of the page
        // pseudo-classes.
        static const char* kNames[] = {":first", ":left", ":right", ":blank"};
        sel += kNames[static_cast<int>(p)];
      }
    }
    std::string out = "@page(" + sel + "){" + dump(m->declarations, o) + "}";
    // Margin rules follow the closing brace of the page's own declarations, so the two cannot be
    // confused.
    for (const auto& mr : m->margin_rules) out += "@" + mr.name + "{" + dump(mr.declarations, o) + "}";
    return out;
  }
  if (const auto* m = r.get<NestedDeclarationsRule>()) return "decls{" + dump(m->declarations, o) + "}";
  if (const auto* m = r.get<IgnoredRule>()) return "ignored(" + m->name + ")";
  return "?";
}

// Joins the rules with single spaces in source order; an empty list gives "".
inline std::string dump(const RuleList& rules, DumpOptions o) {
  std::string out;
  for (const auto& r : rules) out += (out.empty() ? "" : " ") + dump(r, o);
  return out;
}

}  // namespace css_test
