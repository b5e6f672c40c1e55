#include "style/vars/var_substitution.h"

#include <memory>
#include <unordered_map>

#include "css/tokenizer.h"
#include "style/vars/var_reference.h"

namespace vellumdex::style {

namespace {

enum class Outcome { Ok, Invalid, OverLimit };

// Custom property texts read as tokens, remembered per thread (a theme's few values are read on every element);
// a document with more distinct texts starts the memory afresh.
constexpr size_t kTokenCacheEntries = 4096;

// The tokens of a custom property's text; null when the text is past the tokenizer's limits. Shared, so that
// a nested lookup that starts the memory afresh leaves the outer lists alive.
std::shared_ptr<const css::TokenList> tokens_of(const std::string& text) {
  thread_local std::unordered_map<std::string, std::shared_ptr<const css::TokenList>> cache;
  if (const auto it = cache.find(text); it != cache.end()) return it->second;
  if (cache.size() >= kTokenCacheEntries) cache.clear();
  const css::TokenStream ts = css::tokenize(text);
  std::shared_ptr<const css::TokenList> tokens;
  if (!ts.over_limits()) tokens = std::make_shared<const css::TokenList>(css::build_token_list(ts, ts.trim(ts.all())));
  cache.emplace(text, tokens);
  return tokens;
}

struct Substitution {
  const StringMap<std::string>& raw;
  VarResolution resolution;
  size_t items = 0;
  // The custom property texts spliced in so far: a bound on the text being built, checked before a long text
  // repeated by many references is copied.
  size_t bytes = 0;

  Outcome append(const css::TokenList& in, size_t depth, css::TokenList& out);

  // A custom property's value as tokens, substituted in turn. A property in a cycle or holding an invalid
  // reference is invalid itself, so the caller's fallback applies.
  Outcome append_property(const std::string& name, size_t depth, css::TokenList& out) {
    if (resolution.resolving(name)) return Outcome::Invalid;
    const std::string* text = string_map_find(raw, name);
    if (!text) return Outcome::Invalid;
    bytes += text->size();
    if (bytes > kMaxSubstitutedTextBytes) return Outcome::OverLimit;
    const std::shared_ptr<const css::TokenList> tokens = tokens_of(*text);
    if (!tokens) return Outcome::OverLimit;
    VarStackGuard guard(resolution, name);
    css::TokenList own;
    const Outcome o = append(*tokens, depth + 1, own);
    if (o != Outcome::Ok) return o;
    out.insert(out.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
    return Outcome::Ok;
  }
};

Outcome Substitution::append(const css::TokenList& in, size_t depth, css::TokenList& out) {
  if (depth > kVarSubstitutionDepthLimit || !resolution.spend()) return Outcome::OverLimit;
  for (const css::TokenItem& item : in) {
    if (++items > kMaxSubstitutedTextBytes) return Outcome::OverLimit;
    if (const auto* v = item.get<css::VarItem>()) {
      const Outcome o = append_property(css::ascii_lower(v->name), depth, out);
      if (o == Outcome::Ok || o == Outcome::OverLimit) {
        if (o == Outcome::OverLimit) return o;
        continue;
      }
      if (!v->fallback) return Outcome::Invalid;
      const Outcome f = append(*v->fallback, depth + 1, out);
      if (f != Outcome::Ok) return f;
    } else if (const auto* f = item.get<css::FunctionItem>(); f && holds_var(f->args)) {
      css::FunctionItem copy{f->name, {}};
      const Outcome o = append(f->args, depth + 1, copy.args);
      if (o != Outcome::Ok) return o;
      out.push_back(css::TokenItem{std::move(copy)});
    } else {
      out.push_back(item);
    }
  }
  return Outcome::Ok;
}

}  // namespace

bool holds_var(const css::TokenList& value) {
  for (const css::TokenItem& item : value) {
    if (item.get<css::VarItem>()) return true;
    if (const auto* f = item.get<css::FunctionItem>(); f && holds_var(f->args)) return true;
  }
  return false;
}

std::optional<std::string> substitute_var_text(const css::TokenList& value, const StringMap<std::string>& raw_values) {
  Substitution s{raw_values, {}, 0, 0};
  css::TokenList out;
  if (s.append(value, 0, out) != Outcome::Ok) return std::nullopt;
  std::string text = css::to_css(out);
  if (text.size() > kMaxSubstitutedTextBytes) return std::nullopt;
  return text;
}

std::optional<std::string> substitute_var_in_text(const std::string& text, const StringMap<std::string>& raw_values) {
  const std::shared_ptr<const css::TokenList> tokens = tokens_of(text);
  if (!tokens || !holds_var(*tokens)) return std::nullopt;
  return substitute_var_text(*tokens, raw_values);
}

}  // namespace vellumdex::style
