/*
 * Applies declarations that arrive as a property name and a token list: generated content,
 * counters, list styles, clip-path, table keywords and names starting with "--".
 * apply_custom_property looks the name up in a table built at compile time and calls the function
 * stored there, which reads the tokens and writes into the StyleDelta. A name outside the table
 * goes to record_custom_property if it has the "--" prefix and is ignored otherwise.
 * register_custom_arms puts this entry point into the dispatcher's table.
 */
#include "style/decl_custom.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/utf8.h"
#include "css/tokenizer.h"
#include "style/custom_property_record.h"
#include "style/decl_lists.h"
#include "style/declaration_arms.h"
#include "style/token_serializer.h"
#include "style/value_clip_path.h"
#include "style/value_content.h"

namespace vellumdex::style {

namespace {

using css::TokenList;

// The value text: strings bare unless `quoted`.
std::string value_text(const TokenList& tokens, bool quoted = false) {
  return tokens_debug_string_with_options(tokens, quoted);
}

// The whole trimmed text has to match, so the keyword followed by another word is not a revert
// request.
bool is_revert_layer(const TokenList& tokens) {
  return css::equals_ignore_ascii_case(utf8::trim_white_space(value_text(tokens)), "revert-layer");
}

// The first identifier of the list, ASCII-lower-cased.
std::optional<std::string> first_identifier(const TokenList& tokens) {
  // Items that are not identifiers are skipped rather than ending the search; a list without an
  // identifier gives nullopt.
  for (const css::TokenItem& t : tokens) {
    if (const auto* id = t.get<css::IdentItem>()) return css::ascii_lower(id->text);
  }
  return std::nullopt;
}

// --- Generated content and counters

void apply_content(std::string_view, const TokenList& tokens, StyleDelta& d) {
  // A value that cannot be read sets nothing, so what an earlier declaration left in the delta
  // stands.
  if (std::optional<ContentSpec> v = content_from_tokens(tokens)) d.set_content(std::move(*v));
}
void apply_quotes(std::string_view, const TokenList& tokens, StyleDelta& d) {
  if (std::optional<QuotesSpec> v = quotes_from_tokens(tokens)) d.set_quotes(std::move(*v));
}
void apply_counter_reset(std::string_view, const TokenList& tokens, StyleDelta& d) {
  // CSS gives a counter named without a number 0 for reset and set but 1 for increment, hence the
  // differing second argument. Only the reset list is passed through last_counter_reset_mutations
  // before it is stored.
  if (auto v = counter_mutations_from_tokens(tokens, 0)) d.set_counter_reset(last_counter_reset_mutations(std::move(*v)));
}
void apply_counter_increment(std::string_view, const TokenList& tokens, StyleDelta& d) {
  if (auto v = counter_mutations_from_tokens(tokens, 1)) d.set_counter_increment(std::move(*v));
}
void apply_counter_set(std::string_view, const TokenList& tokens, StyleDelta& d) {
  if (auto v = counter_mutations_from_tokens(tokens, 0)) d.set_counter_set(std::move(*v));
}

// --- Lists

void apply_list_type(std::string_view, const TokenList& tokens, StyleDelta& d) { apply_list_style_type_from_tokens(tokens, d); }
void apply_list_image(std::string_view, const TokenList& tokens, StyleDelta& d) { apply_list_style_image_from_tokens(tokens, d); }
void apply_list_position(std::string_view, const TokenList& tokens, StyleDelta& d) {
  apply_list_style_position_from_tokens(tokens, d);
}

// --- clip-path

void apply_clip_path(std::string_view, const TokenList& tokens, StyleDelta& d) {
  // Tested before parsing, because this keyword is recorded as a request on the delta and not as a
  // shape.
  if (is_revert_layer(tokens)) {
    d.request_revert_layer(RevertFlag::clip_path);
    return;
  }
  if (std::optional<ClipPathSpec> v = parse_clip_path_spec_str(value_text(tokens))) d.set_clip_path(std::move(*v));
}

// --- Table keywords: the first identifier, read as an ordinary word (CSS-wide keywords included).

void apply_border_collapse(std::string_view, const TokenList& tokens, StyleDelta& d) {
  if (std::optional<std::string> w = first_identifier(tokens)) {
    // Every identifier other than "collapse" selects Separate, "inherit" included; a value with no
    // identifier changes nothing.
    d.set_border_collapse(*w == "collapse" ? flowable::BorderCollapseMode::Collapse : flowable::BorderCollapseMode::Separate);
  }
}
void apply_caption_side(std::string_view, const TokenList& tokens, StyleDelta& d) {
  std::optional<std::string> w = first_identifier(tokens);
  if (!w) return;
  // Unlike the other table keywords there is no fallback here: a word such as "left" keeps the
  // earlier side.
  if (*w == "top" || *w == "initial") d.set_caption_side(CaptionSideMode::Top);
  if (*w == "bottom") d.set_caption_side(CaptionSideMode::Bottom);
}
void apply_empty_cells(std::string_view, const TokenList& tokens, StyleDelta& d) {
  if (std::optional<std::string> w = first_identifier(tokens)) d.set_empty_cells(*w == "hide");
}
void apply_table_layout(std::string_view, const TokenList& tokens, StyleDelta& d) {
  if (std::optional<std::string> w = first_identifier(tokens)) {
    d.set_table_layout(*w == "fixed" ? flowable::TableLayoutMode::Fixed : flowable::TableLayoutMode::Auto);
  }
}

using Row = void (*)(std::string_view name, const TokenList& tokens, StyleDelta& delta);
struct Entry {
  std::string_view name;
  Row apply;
};

// Rows may stand in any order, since make_row_index sorts them. Names are matched byte for byte,
// so they are written in lower case.
constexpr Entry kRows[] = {
    {"content", apply_content},
    {"quotes", apply_quotes},
    {"counter-reset", apply_counter_reset},
    {"counter-increment", apply_counter_increment},
    {"counter-set", apply_counter_set},
    {"list-style-type", apply_list_type},
    {"list-style-image", apply_list_image},
    {"list-style-position", apply_list_position},
    {"clip-path", apply_clip_path},
    {"border-collapse", apply_border_collapse},
    {"caption-side", apply_caption_side},
    {"empty-cells", apply_empty_cells},
    {"table-layout", apply_table_layout},
};

constexpr size_t kShortestName = 3;
constexpr size_t kLongestName = 27;

// The rows ordered by name length, with the first row of each length: a name is compared only with the rows of
// its own length.
struct RowIndex {
  std::array<Entry, std::size(kRows)> rows{};
  // first[n] is the slot where names of length n begin, and first[n + 1] is where they end. The
  // extra element past kLongestName gives the longest length an end too.
  std::array<uint8_t, kLongestName + 2> first{};
};
// Makes one pass over kRows per length. The lengths 6, 7 and 9 take slots 0 to 2, so first[11] is
// 3; "counter-set" and "empty-cells" fill slots 3 and 4, and first[12] is 5.
constexpr RowIndex make_row_index() {
  RowIndex index;
  size_t at = 0;
  for (size_t len = 0; len <= kLongestName; ++len) {
    index.first[len] = static_cast<uint8_t>(at);
    for (const Entry& e : kRows) {
      if (e.name.size() == len) index.rows[at++] = e;
    }
  }
  index.first[kLongestName + 1] = static_cast<uint8_t>(at);
  return index;
}
constexpr RowIndex kRowIndex = make_row_index();
// A row whose name is longer than kLongestName is never copied, which leaves the final count short
// and stops the build.
static_assert(kRowIndex.first[kLongestName + 1] == std::size(kRows), "every name is between 3 and 27 bytes long");

const Entry* find_row(std::string_view name) {
  // The length check also keeps both reads of first[] inside the array.
  if (name.size() < kShortestName || name.size() > kLongestName) return nullptr;
  for (size_t i = kRowIndex.first[name.size()]; i < kRowIndex.first[name.size() + 1]; ++i) {
    if (kRowIndex.rows[i].name == name) return &kRowIndex.rows[i];
  }
  return nullptr;
}

}  // namespace

bool is_custom_applied_property(std::string_view name) { return find_row(name) != nullptr; }

void apply_custom_property(std::string_view name, const TokenList& tokens, StyleDelta& delta) {
  if (const Entry* row = find_row(name)) {
    row->apply(name, tokens, delta);
    return;
  }
  // Checked after the table, and the bare name "--" passes as well.
  if (name.size() >= 2 && name.substr(0, 2) == "--") record_custom_property(name, tokens, delta);
}


void register_custom_arms(DeclarationArms& arms) { arms.custom = apply_custom_property; }

}  // namespace vellumdex::style
