#pragma once
// Page data: values that the document carries in Meta records, aggregated page by page and for the whole
// document under a user's spec, and the placeholders of header, footer and overlay texts ("{page}", "{pages}",
// "{sum:amount}", ...) that show them.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/command.h"

namespace vellumdex::page_data {

// The largest decimal scale of a sum. A sum's text pads its fraction to the scale, so a scale from a user's
// configuration must not ask for gigabytes of zeros; 65535 places are far more than any amount needs.
inline constexpr uint32_t kMaxSumScale = 65535;

// How one meta key is aggregated.
struct Every {
  bool operator==(const Every&) const = default;
};
struct Count {
  bool operator==(const Count&) const = default;
};
struct Sum {
  uint32_t scale = 2;  // decimal places kept
  bool operator==(const Sum&) const = default;
};
using PageDataOp = std::variant<Every, Count, Sum>;

// Meta key (matched byte for byte) to operation.
struct PaginatedContextSpec {
  std::map<std::string, PageDataOp> ops;

  // "every", "count", "sum" (scale 2) or "sum:N" (N: optional "+", digits, at most kMaxSumScale), trimmed and
  // ASCII case-insensitive; none for anything else.
  static std::optional<PageDataOp> parse_op(std::string_view text);
};

// The aggregate of one key.
struct EveryValues {
  std::vector<std::string> values;
  bool operator==(const EveryValues&) const = default;
};
struct CountValue {
  uint64_t count = 0;
  bool operator==(const CountValue&) const = default;
};
struct SumValue {
  int64_t value = 0;  // the decimal sum times 10^scale
  uint32_t scale = 0;
  bool operator==(const SumValue&) const = default;
};
using PageDataValue = std::variant<EveryValues, CountValue, SumValue>;

struct PageDataContext {
  uint64_t page_count = 0;
  std::vector<std::map<std::string, PageDataValue>> pages;  // every configured key on every page
  std::map<std::string, PageDataValue> totals;
  bool operator==(const PageDataContext&) const = default;
};

// Aggregates the top-level Meta records of each page (form contents are not visited).
PageDataContext compute_page_data_context(const PaginatedContextSpec& spec, const std::vector<canvas::Page>& pages);

// A value text read as a decimal at the scale: digits before the first "." are the integer part, the first
// `scale` digits after it the fraction (no rounding); the first sign character fixes the sign; everything else
// is ignored. None when the text holds no digit. Saturates at the signed 64-bit limits.
std::optional<int64_t> parse_scaled_decimal(std::string_view text, uint32_t scale);

// "-" for negative values, then the magnitude over 10^scale, and for a scale above 0 a "." and the remainder
// padded to `scale` digits (at most kMaxSumScale). 10^scale past the signed 64-bit range is taken as its maximum.
std::string format_scaled_int(int64_t value, uint32_t scale);

// "{page}" and "{pages}", then the page-data placeholders {op:key} of the table (sum, count, every, total,
// total_count, total_every) when a context is given and the page number is not 0. Anything that does not
// resolve stays as written.
std::string substitute_placeholders(std::string_view text, uint64_t page, uint64_t page_count,
                                    const PageDataContext* context);

// The brace texts of `text` that look like placeholders (a name of letters, digits and "_", with an optional
// ":key") but are none of those substitute_placeholders knows: "{total}", "{page_count}". In written order, each
// once. A brace text holding anything else (CSS, a sentence) is not taken for a placeholder.
std::vector<std::string> unknown_placeholders(std::string_view text);

// The placeholders there are, for messages: "{page}, {pages}, {sum:KEY}, ...".
extern const std::string_view kPlaceholderList;

// The same over a command list: every DrawString's text, also inside form definitions; all else unchanged.
std::vector<canvas::Command> substitute_placeholders_in_commands(const std::vector<canvas::Command>& commands,
                                                                 uint64_t page, uint64_t page_count,
                                                                 const PageDataContext* context);

}  // namespace vellumdex::page_data
