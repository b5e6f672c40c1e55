/*
 * Builds a StyleResolver from the built-in style sheet and the document's CSS. Both sheets are
 * parsed, then walked by one Builder, built-in first, which settles @media and @supports on the
 * spot and turns each selector of a style rule into entries of the normal and important rule
 * lists. Layers, container conditions and scopes are passed down the walk in a WalkContext and
 * copied into the entries. While walking, the Builder also sets flags on the resolver that tell
 * which kinds of selectors and properties occur. The rule indexes come last, since they store
 * positions in the finished lists.
 */
#include "style/cascade/style_resolver.h"

#include <string>

#include "core/json_text.h"
#include "core/utf8.h"
#include "css/stylesheet.h"
#include "css/tokenizer.h"
#include "style/builtin_display.h"
#include "style/declarations/declaration_blocks.h"
#include "style/deferred_declaration.h"
#include "style/cascade/dropped_css.h"
#include "style/cascade/known_loss.h"
#include "style/cascade/media_eval.h"
#include "style/values/token_serializer.h"

namespace vellumdex::style {

namespace {

// The built-in sheet, with its display rules written from the lists builtin_display holds.
std::string built_in_sheet() {
  std::string sheet =
      "\n"
      "    body { font-size: 16px; line-height: 1.2; color: #000; }\n"
      "    h1 { font-size: 2em; }\n"
      "    h2 { font-size: 1.5em; }\n"
      "    h3 { font-size: 1.17em; }\n"
      "    h4 { font-size: 1em; }\n"
      "    h5 { font-size: 0.83em; }\n"
      "    h6 { font-size: 0.67em; }\n"
      "    pre { white-space: pre; }\n"
      "    code, kbd, samp, tt { white-space: pre; }\n"
      "    span, a, em, strong, i, b, u, small, label { display: inline; }\n"
      "    /* Treat <svg> like a replaced inline element so it participates in inline layout. */\n"
      "    svg { display: inline-block; }\n"
      "    /* Treat <img> and <iframe> like replaced inline elements so they are rendered as atomic boxes. */\n"
      "    img, iframe { display: inline-block; }\n"
      "    /* Form controls are drawn as the text they show in a plain box. */\n"
      "    input, select, button { display: inline-block; border: 1px solid #767676; padding: 1px 4px; }\n"
      "    input[type=checkbox i], input[type=radio i] { width: 13px; height: 13px; padding: 0; }\n";
  // Writes one rule for a whole list: tags a and b with "block" give "a, b { display: block; }".
  // The list needs at least one tag, as a rule without a selector is not valid CSS.
  const auto rule = [&](std::span<const std::string_view> tags, std::string_view display) {
    sheet += "    ";
    for (size_t i = 0; i < tags.size(); ++i) {
      if (i > 0) sheet += ", ";
      sheet += tags[i];
    }
    sheet += " { display: ";
    sheet += display;
    sheet += "; }\n";
  };
  rule(builtin_block_tags(), "block");
  sheet +=
      "    listing, xmp { white-space: pre; }\n";
  rule(builtin_list_item_tags(), "list-item");
  // All built-in selectors are given specificity zero, so neither `[hidden]` nor
  // `dialog:not([open])` outweighs a plain tag. Their display: none has to come after the display
  // rules generated above to win over them.
  sheet +=
      "    table, thead { break-inside: avoid; }\n"
      "    /* A table's width is that of its border box, as browsers have it. */\n"
      "    table { box-sizing: border-box; }\n"
      "    /* What a browser never draws (noscript stays: no script runs here). */\n"
      "    head, title, meta, link, base, script, style, template, [hidden], input[type=hidden i] { display: none; }\n"
      "    /* A dialog nobody opened and a popover are shown only by script. */\n"
      "    dialog:not([open]), [popover]:not(dialog[open]) { display: none; }\n"
      "    /* An svg's display attribute is read as its own elements' are (an icon sprite sheet's symbols). */\n"
      "    svg[display~=none i] { display: none; }\n"
      "    ";
  return sheet;
}

}  // namespace

std::string_view user_agent_style_sheet() {
  // The static string lives as long as the process, so the returned view stays valid for every
  // caller.
  static const std::string sheet = built_in_sheet();
  return sheet;
}

namespace {

// True when applying the delta changes counters (declarations after a var() one sit in its `after`).
bool delta_sets_counters(const StyleDelta& delta) {
  if (delta.has_counter_reset() || delta.has_counter_increment() || delta.has_counter_set()) return true;
  // An `after` is itself a delta and can hold further deferred declarations, hence the recursion.
  // In `color: var(--c); counter-reset: n` the reset is found only this way.
  if (const DeferredDeclarations* deferred = delta.deferred()) {
    for (const DeferredDeclaration& d : *deferred) {
      if (delta_sets_counters(d.after)) return true;
    }
  }
  return false;
}

// True when applying the delta sets content (directly or after a var() declaration of the block).
bool delta_sets_content(const StyleDelta& delta) {
  if (delta.content() != nullptr) return true;
  // Same descent as in delta_sets_counters: content written behind a var() declaration is not
  // visible on the outer delta.
  if (const DeferredDeclarations* deferred = delta.deferred()) {
    for (const DeferredDeclaration& d : *deferred) {
      if (delta_sets_content(d.after)) return true;
    }
  }
  return false;
}

// What a level of the walk hands down to the rules it recurses into.
struct WalkContext {
  // Each nested block works on its own copy, so what it adds ends with the block and does not
  // reach the rules that follow it. No layer index means the rules are outside any @layer.
  std::optional<std::size_t> layer;
  std::optional<std::string> layer_name;
  std::vector<ContainerRuleCondition> container_conditions;
  std::vector<ScopeRuleCondition> scope_conditions;
};

// What every level of the walk appends to.
struct Builder {
  // A reference to the resolver being filled, which must therefore stay in place while the Builder
  // is in use. The layer registry and the order counter run on from the built-in sheet into the
  // document.
  StyleResolver& out;
  const debug::DebugLogger* logger;
  MediaViewport viewport;
  bool prefer_print = false;
  LayerRegistry layers;
  std::size_t order = 0;
  // Walking the built-in sheet. Its rules weigh nothing against the document's: they are of the user agent's
  // origin, which the cascade puts before every document layer, and every one of its selectors counts as
  // specificity zero, so any document rule for the same property wins over it (`section { display: block }` shows
  // a `<section hidden>`, and so does the same rule inside an @layer).
  bool builtin = false;

  void count(std::string_view name, uint64_t amount = 1) const {
    if (logger) logger->increment(name, amount);
  }

  void walk(const css::RuleList& rules, const WalkContext& ctx);
  void style_rule(const css::StyleRule& rule, const WalkContext& ctx);
  void layer_block(const css::LayerBlockRule& rule, const WalkContext& ctx);
  // Gives nested layers their dotted name: `reset` inside `base` becomes "base.reset", the same
  // name that `@layer base.reset` spells out.
  std::string full_layer_name(const WalkContext& ctx, const std::string& text) const {
    if (ctx.layer_name && !ctx.layer_name->empty()) return *ctx.layer_name + "." + text;
    return text;
  }
};

// Writes one flat JSON object whose values are all strings. Only the values are escaped, so keys
// must be plain text without quotes or backslashes.
void log_line(const debug::DebugLogger& logger, std::initializer_list<std::pair<std::string_view, std::string_view>>
                                                       quoted) {
  std::string line = "{";
  bool first = true;
  for (const auto& [key, value] : quoted) {
    if (!first) line += ',';
    first = false;
    line += '"';
    line += key;
    line += "\":\"";
    json_text::append_json_escaped(line, value);
    line += '"';
  }
  line += '}';
  logger.log_json(line);
}

// A declaration can be held as a CustomDeclaration although its name is a known property; those
// are left out here, and only dashed names and names the property table does not know remain.
bool is_custom_or_unknown(const css::Declaration& d) {
  const auto* c = std::get_if<css::CustomDeclaration>(&d.value);
  return c && (c->is_dashed || !css::property_kind_from_name(c->name));
}

void log_custom_declarations(const std::vector<css::Declaration>& list, const debug::DebugLogger& logger) {
  for (const css::Declaration& d : list) {
    if (!is_custom_or_unknown(d)) continue;
    // The filter above leaves only custom declarations, whose tokens are dereferenced here. The
    // same text serves as both value and tokens in the record.
    const std::string value = tokens_debug_string_with_options(*d.tokens(), false);
    log_line(logger, {{"type", "css.custom"}, {"name", d.name()}, {"value", value}, {"tokens", value}});
  }
}

// Splits the declarations into a normal and an important delta and files one entry per selector
// for each that is not empty. `h1, h2 { color: red; margin: 0 !important }` gives two normal and
// two important entries. The two entries of a kind share one delta through a shared_ptr, and all
// four have the same order number.
void Builder::style_rule(const css::StyleRule& rule, const WalkContext& ctx) {
  auto [normal, important] = style_from_declarations(rule.declarations);
  // Must be asked before the moves below, which leave the two deltas in an unspecified state.
  const bool has_normal = !normal.is_empty(), has_important = !important.is_empty();
  std::shared_ptr<const StyleDelta> normal_ptr, important_ptr;
  if (has_normal) normal_ptr = std::make_shared<const StyleDelta>(std::move(normal));
  if (has_important) important_ptr = std::make_shared<const StyleDelta>(std::move(important));

  // Both lists run parallel to the selector list. A pattern is absent where the selector could not
  // be turned into one, while its text is kept for the log and for the :root test below.
  std::vector<std::string> texts;
  std::vector<std::optional<SelectorPattern>> patterns;
  texts.reserve(rule.selectors.selectors.size());
  patterns.reserve(rule.selectors.selectors.size());
  for (const css::ComplexSelector& complex : rule.selectors.selectors) {
    texts.push_back(css::to_css(complex));
    patterns.push_back(selector_pattern_from_css(complex));
  }

  if (logger) {
    log_declaration_no_effects(rule.declarations, css::to_css(rule.selectors), *logger);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      std::string line = "{\"type\":\"css.rule\",\"selector\":\"";
      json_text::append_json_escaped(line, texts[i]);
      line += patterns[i] ? "\",\"parsed\":true}" : "\",\"parsed\":false}";
      logger->log_json(line);
      if (!patterns[i]) count("css.selector_unparsed");
    }
    log_custom_declarations(rule.declarations.normal, *logger);
    log_custom_declarations(rule.declarations.important, *logger);
  }

  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (!patterns[i]) {
      // A selector without a pattern is dropped alone and the others of its list still count. One
      // that mentions :root keeps its declarations in the fallback lists. Those hold bare deltas
      // with no room for conditions, so a rule inside @container or @scope is not added, or it
      // would apply without its condition.
      const bool names_root = css::ascii_lower(texts[i]).find(":root") != std::string::npos;
      if (names_root && ctx.container_conditions.empty() && ctx.scope_conditions.empty()) {
        if (has_normal) out.root_fallback_normal.push_back(normal_ptr);
        if (has_important) out.root_fallback_important.push_back(important_ptr);
      }
      continue;
    }
    SelectorPattern& pattern = *patterns[i];
    // These flags cover the whole resolver: one matching selector in either sheet sets them and
    // nothing here clears them again.
    if (pattern.has_positional()) out.has_positional_selectors = true;
    if (pattern.has_sibling_combinator()) out.has_sibling_selectors = true;
    // The built-in sheet's attribute selectors are not counted: the caches that rely on this flag (table rows and
    // cells) test the attributes that can reach them, hidden and popover, themselves, and counting them would
    // switch those caches off for every document.
    if (pattern.has_attribute() && !builtin) out.has_attribute_selectors = true;
    if (pattern_pseudo_element(pattern) != PseudoElement::None) out.has_pseudo_element_rules = true;
    // Runs twice for a rule with both kinds of declarations, so the pattern, conditions and text
    // are copied. Moving them would leave the important entry empty.
    auto make = [&](std::shared_ptr<const StyleDelta> delta) {
      RuleEntry e;
      e.layer = ctx.layer;
      e.builtin = builtin;
      e.delta = std::move(delta);
      e.pattern = pattern;
      e.container_conditions = ctx.container_conditions;
      e.scope_conditions = ctx.scope_conditions;
      e.selector_text = texts[i];
      e.order = order;
      e.specificity = builtin ? Specificity{} : specificity(pattern);
      e.reads_attributes = delta_reads_attributes(*e.delta);
      e.sets_counters = delta_sets_counters(*e.delta);
      e.sets_content = delta_sets_content(*e.delta);
      // `h1::before { counter-increment: n }` marks its own entry but not the resolver, as the
      // flag is about counters changed by elements themselves.
      if (e.sets_counters && pattern_pseudo_element(pattern) == PseudoElement::None) {
        out.has_element_counter_rules = true;
      }
      if (!builtin && (e.delta->word_break() != nullptr || e.delta->overflow_wrap() != nullptr ||
                       e.delta->line_break() != nullptr)) {
        out.has_word_break_rules = true;
      }
      return e;
    };
    if (has_normal) out.normal_rules.push_back(make(normal_ptr));
    if (has_important) out.important_rules.push_back(make(important_ptr));
  }
  // Counted once per style rule, so the selectors of one list tie on order. Rules that filed
  // nothing use up a number too, which leaves gaps but keeps the sequence ascending.
  ++order;
}

// Works on a copy of the context, so rules after the block are back in the outer layer, or in
// none. Conditions from enclosing blocks are kept.
void Builder::layer_block(const css::LayerBlockRule& rule, const WalkContext& ctx) {
  WalkContext inner = ctx;
  if (rule.name) {
    std::string full = full_layer_name(ctx, layer_name_to_string(*rule.name));
    inner.layer = layers.register_layer(full);
    inner.layer_name = std::move(full);
  } else {
    inner.layer = layers.next_anonymous();
  }
  walk(rule.rules, inner);
}

// Goes through the rules in source order and recurses into blocks. @media and @supports have one
// answer for the whole document, so blocks that fail are left out here. @container and @scope
// depend on the element, so their conditions travel with the entries instead.
void Builder::walk(const css::RuleList& rules, const WalkContext& ctx) {
  for (const css::Rule& rule : rules) {
    if (const auto* r = rule.get<css::StyleRule>()) {
      style_rule(*r, ctx);
    } else if (const auto* r = rule.get<css::MediaRule>()) {
      count("css.media.rules");
      if (media_list_matches(r->queries, viewport, prefer_print, logger)) {
        count("css.media.rules_matched");
        walk(r->rules, ctx);
      } else {
        count("css.media.rules_skipped");
      }
    } else if (const auto* r = rule.get<css::SupportsRule>()) {
      count("css.supports.rules");
      if (supports_condition_matches(r->condition)) {
        count("css.supports.rules_matched");
        walk(r->rules, ctx);
      } else {
        count("css.supports.rules_skipped");
      }
    } else if (const auto* r = rule.get<css::ContainerRule>()) {
      count("css.container.rules");
      // Nested containers add up, outermost first, and each entry gets the full list. A rule with
      // only a name leaves the expression unset.
      ContainerRuleCondition c;
      c.name = r->name;
      if (r->condition) c.expression = container_condition_expr_from_css(*r->condition);
      WalkContext inner = ctx;
      inner.container_conditions.push_back(std::move(c));
      walk(r->rules, inner);
    } else if (const auto* r = rule.get<css::ScopeRule>()) {
      count("css.scope.rules");
      auto c = scope_rule_condition_from_css(*r);
      // A scope that cannot be read drops its whole block, because its rules would otherwise apply
      // to the full document.
      if (!c) {
        count("css.scope.rules_skipped");
        continue;
      }
      WalkContext inner = ctx;
      inner.scope_conditions.push_back(std::move(*c));
      walk(r->rules, inner);
    } else if (const auto* r = rule.get<css::LayerStatementRule>()) {
      // `@layer a, b;` holds no rules but settles the order of the layers before their blocks
      // appear, so the names must be registered at this point of the walk.
      for (const css::LayerName& name : r->names) layers.register_layer(full_layer_name(ctx, layer_name_to_string(name)));
    } else if (const auto* r = rule.get<css::LayerBlockRule>()) {
      layer_block(*r, ctx);
    } else if (const auto* r = rule.get<css::PropertyRule>()) {
      count("css.property.rules");
      count("css.property.rules_registered");
      if (r->initial_value) count("css.property.initial_values");
      auto [key, reg] = property_registration(*r);
      // A later @property for the same name replaces the earlier one. Those in a block whose
      // @media or @supports fails are never reached and register nothing.
      out.registered_properties.insert_or_assign(std::move(key), std::move(reg));
    } else if (const auto* r = rule.get<css::CounterStyleRule>()) {
      // A counter style that yields no symbols is passed over, and an earlier one of the same name
      // stays.
      if (auto symbols = counter_style_registration(*r)) out.counter_styles.insert_or_assign(r->name, std::move(*symbols));
    } else if (const auto* r = rule.get<css::KeyframesRule>()) {
      // Keyframes, starting styles and view transitions only raise debug counters; none of their
      // content reaches the rule lists.
      count("css.keyframes.rules");
      count("css.keyframes.rules_skipped");
      count("css.keyframes.keyframes_skipped", r->block_count);
    } else if (rule.get<css::StartingStyleRule>()) {
      count("css.starting_style.rules");
      count("css.starting_style.rules_skipped");
    } else if (const auto* r = rule.get<css::ViewTransitionRule>()) {
      count("css.view_transition.rules");
      count("css.view_transition.rules_skipped");
      count("css.view_transition.descriptors_skipped", r->descriptor_count);
    }
    // Everything else (@page, @font-face, @import, nested declarations, ignored at-rules) is not part of the
    // element cascade.
  }
}

}  // namespace

// viewport gives the sizes stored on the resolver, media_area the box that media queries are
// tested against. Without a viewport the resolver's default sizes stay, and without a logger
// nothing is recorded.
StyleResolver StyleResolver::new_with_debug_and_viewport(std::string_view document_css,
                                                         std::optional<debug::DebugLogger> logger,
                                                         std::optional<std::pair<Pt, Pt>> viewport,
                                                         std::optional<std::pair<Pt, Pt>> media_area) {
  StyleResolver out;
  out.debug_logger = std::move(logger);
  if (viewport) {
    out.viewport_width = viewport->first;
    out.viewport_height = viewport->second;
  }
  if (media_area) out.page_area_height = media_area->second;
  // Points into the resolver's own logger, so it is taken after the logger has been moved in.
  const debug::DebugLogger* log = out.debug_logger ? &*out.debug_logger : nullptr;

  // The built-in sheet is read strictly: it is ours, and a flaw in it is a fault to find, not to recover from.
  // It never changes, so it is read once per process and only walked per resolver.
  static const auto ua = css::parse_stylesheet(user_agent_style_sheet());
  std::optional<css::StyleSheet> doc;
  // Blank CSS is not parsed at all, and the resolver then holds the built-in rules alone.
  if (!utf8::trim_white_space(document_css).empty()) {
    css::RecoveredStyleSheet read = css::parse_stylesheet_recovering(document_css);
    if (log) log_dropped_items(*log, read.dropped, "stylesheet");
    doc.emplace(std::move(read.sheet));
  }

  // With a viewport 600pt wide and a media area 500pt wide, width queries see 500pt.
  const MediaViewport media = media_area ? MediaViewport{media_area->first, media_area->second}
                                         : MediaViewport{out.viewport_width, out.viewport_height};
  Builder b{out, log, media, false, LayerRegistry{}, 0};
  // Settled over both sheets before the walk starts, because every @media test uses it: a print
  // block at the end of the document also affects how blocks before it are judged.
  b.prefer_print = (ua.ok() && stylesheet_has_print_media(ua->rules)) || (doc && stylesheet_has_print_media(doc->rules));
  if (ua.ok()) {
    // Has to be switched off again before the document is walked, or the document's selectors
    // would count as specificity zero too.
    b.builtin = true;
    b.walk(ua->rules, WalkContext{});
    b.builtin = false;
  }
  if (doc) b.walk(doc->rules, WalkContext{});

  // The indexes hold positions in these two vectors. Adding, removing or reordering rules after
  // this point would make them name the wrong entries.
  out.normal_index = RuleIndex::build_over(out.normal_rules);
  out.important_index = RuleIndex::build_over(out.important_rules);
  out.layer_count = b.layers.counter;

  if (log) {
    std::string flags = "{\"type\":\"css.flags\",\"has_positional_selectors\":";
    flags += out.has_positional_selectors ? "true" : "false";
    flags += ",\"has_sibling_selectors\":";
    flags += out.has_sibling_selectors ? "true" : "false";
    flags += '}';
    log->log_json(flags);
    log->log_json(b.prefer_print ? "{\"type\":\"css.media.prefer_print\",\"enabled\":true}"
                                 : "{\"type\":\"css.media.prefer_print\",\"enabled\":false}");
  }
  return out;
}

}  // namespace vellumdex::style
