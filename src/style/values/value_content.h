#pragma once
// Declared values of content, quotes and the counter properties, read from the CSS parser's token lists.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "css/token_list.h"
#include "style/generated_content.h"

namespace vellumdex::style {

// Strings, attr(), counter(), counters() and the quote keywords in order; none, normal and the CSS-wide keywords
// end the value on their own. Nothing when no part is read.
std::optional<ContentSpec> content_from_tokens(const css::TokenList& tokens);

// Strings paired into nesting levels (a last unpaired string is dropped), or a keyword. Nothing for fewer than
// two strings.
std::optional<QuotesSpec> quotes_from_tokens(const css::TokenList& tokens);

// Names with optional integer values (default_value where none is written) and reversed(name) entries. Nothing
// when any token does not belong to the list; the keywords none, unset, revert, initial and revert-layer give an
// empty list.
std::optional<std::vector<CounterMutation>> counter_mutations_from_tokens(const css::TokenList& tokens,
                                                                          int32_t default_value);

// Only the last entry of each name, in their order.
std::vector<CounterMutation> last_counter_reset_mutations(std::vector<CounterMutation> mutations);

// The integer written from `start` on (white space skipped, "-" with a number negates it), with the index after
// the number. Non-integral numbers give nothing; values past the 32-bit range saturate.
std::optional<std::pair<int32_t, size_t>> counter_mutation_value_after(const css::TokenList& tokens, size_t start);

// False for the empty name and for none and the CSS-wide keywords.
bool is_valid_counter_name(std::string_view name);

// The first identifier, ASCII lower-cased.
std::optional<std::string> content_attr_name_from_tokens(const css::TokenList& tokens);

// A counter style written as CSS text (a list-style-type value); auto becomes decimal.
std::optional<GeneratedCounterStyle> generated_counter_style_from_raw(std::string_view text);

}  // namespace vellumdex::style
