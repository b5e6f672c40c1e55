/*
 * Aggregates the Meta records found in the pages' command lists, page by page and over the
 * document, and writes the results into texts in place of brace placeholders. The operations of a
 * spec come from parse_op; compute_page_data_context walks the pages and fills a PageDataContext,
 * which the substitution functions only read. Totals cover just the pages passed in, so the
 * context has to be computed when all of them are there, before a text that shows a total is
 * substituted. Sums are 64-bit integers scaled by a power of ten, and they saturate instead of
 * wrapping.
 */
#include "layout/pagination/page_data.h"

#include <algorithm>
#include <limits>

#include "core/utf8.h"

namespace vellumdex::page_data {

namespace {

constexpr int64_t kI64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kI64Min = std::numeric_limits<int64_t>::min();

// Overflow needs two operands of the same sign, so the sign of b alone tells which limit was
// passed.
int64_t sat_add(int64_t a, int64_t b) {
  int64_t out;
  if (__builtin_add_overflow(a, b, &out)) return b > 0 ? kI64Max : kI64Min;
  return out;
}

// A product with a zero factor cannot overflow, so differing signs mean the lower limit and equal
// signs the upper one.
int64_t sat_mul(int64_t a, int64_t b) {
  int64_t out;
  if (__builtin_mul_overflow(a, b, &out)) return (a < 0) != (b < 0) ? kI64Min : kI64Max;
  return out;
}

// 10^n, saturating at the signed 64-bit maximum (from n = 19 on).
int64_t pow10_sat(uint64_t n) {
  int64_t v = 1;
  for (uint64_t i = 0; i < n; ++i) {
    // Tested before multiplying: 10^18 is already above a tenth of the maximum, so the 19th round
    // returns here. Even a scale of 65535 costs no more than 19 rounds.
    if (v > kI64Max / 10) return kI64Max;
    v *= 10;
  }
  return v;
}

std::string ascii_lowercase(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The start value of a key's total. Its alternative must match the operation, because
// compute_page_data_context reads it back with std::get, which throws on any other.
PageDataValue empty_value(const PageDataOp& op) {
  if (std::holds_alternative<Every>(op)) return EveryValues{};
  if (std::holds_alternative<Count>(op)) return CountValue{};
  return SumValue{0, std::get<Sum>(op).scale};
}

std::string join_values(const std::vector<std::string>& values) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    out += values[i];
  }
  return out;
}

// The text of a page-data placeholder's inner text, or none when it does not resolve.
std::optional<std::string> resolve_placeholder(std::string_view inner, uint64_t page, const PageDataContext& ctx) {
  const size_t colon = inner.find(':');
  // The first colon splits, so a key may hold colons itself: "sum:a:b" asks for the key "a:b".
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view op = utf8::trim_white_space(inner.substr(0, colon));
  const std::string_view key = utf8::trim_white_space(inner.substr(colon + 1));
  if (key.empty()) return std::nullopt;
  const bool total = op == "total" || op == "total_count" || op == "total_every";
  if (!total && op != "sum" && op != "count" && op != "every") return std::nullopt;
  const std::map<std::string, PageDataValue>* values = &ctx.totals;
  if (!total) {
    // Pages count from 1. Page 0 wraps to the largest unsigned value here and is turned down like
    // a page past the end.
    if (page - 1 >= ctx.pages.size()) return std::nullopt;
    values = &ctx.pages[page - 1];
  }
  const auto it = values->find(std::string(key));
  if (it == values->end()) return std::nullopt;
  const PageDataValue& v = it->second;
  // The placeholder has to fit the operation its key was configured with: "count:x" on a summed
  // key finds a SumValue, falls through and gives none.
  if (op == "sum" || op == "total") {
    if (const auto* s = std::get_if<SumValue>(&v)) return format_scaled_int(s->value, s->scale);
  } else if (op == "count" || op == "total_count") {
    if (const auto* c = std::get_if<CountValue>(&v)) return std::to_string(c->count);
  } else if (const auto* e = std::get_if<EveryValues>(&v)) {
    return join_values(e->values);
  }
  return std::nullopt;
}

// `from` must not be empty, or the search would hit at the same position for ever. Inserted text
// is not searched again.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  size_t pos = 0;
  while (true) {
    const size_t hit = text.find(from, pos);
    if (hit == std::string::npos) break;
    out.append(text, pos, hit - pos);
    out += to;
    pos = hit + from.size();
  }
  if (pos == 0) return;
  out.append(text, pos, std::string::npos);
  text = std::move(out);
}

}  // namespace

std::optional<PageDataOp> PaginatedContextSpec::parse_op(std::string_view text) {
  const std::string op = ascii_lowercase(utf8::trim_white_space(text));
  if (op == "every") return Every{};
  if (op == "count") return Count{};
  if (op == "sum") return Sum{2};
  if (!op.starts_with("sum:")) return std::nullopt;
  std::string_view scale = utf8::trim_white_space(std::string_view(op).substr(4));
  if (scale.starts_with('+')) scale.remove_prefix(1);
  if (scale.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : scale) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    // Checked after each digit, so value never gets above 655359 and a long run of digits cannot
    // overflow it.
    if (value > kMaxSumScale) return std::nullopt;
  }
  return Sum{static_cast<uint32_t>(value)};
}

// Integer and fraction are gathered apart and joined at the end: "-1,234.567" at scale 2 gives
// 1234 and 56, then 123456, and returns -123456.
std::optional<int64_t> parse_scaled_decimal(std::string_view text, uint32_t scale) {
  bool negative = false, signed_seen = false, in_fraction = false, any_digit = false;
  int64_t integer = 0, fraction = 0;
  uint32_t fraction_used = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      any_digit = true;
      const int d = c - '0';
      if (!in_fraction) {
        integer = sat_add(sat_mul(integer, 10), d);
      } else if (fraction_used < scale) {
        fraction = sat_add(sat_mul(fraction, 10), d);
        ++fraction_used;
      }
    } else if (c == '.') {
      in_fraction = true;
    } else if ((c == '+' || c == '-') && !signed_seen) {
      signed_seen = true;
      negative = c == '-';
    }
  }
  if (!any_digit) return std::nullopt;
  // Fills up the missing places: "1.5" at scale 3 has used one place, so 5 becomes 500 and the
  // result is 1500.
  fraction = sat_mul(fraction, pow10_sat(scale - fraction_used));
  int64_t v = sat_add(sat_mul(integer, pow10_sat(scale)), fraction);
  if (negative) v = v == kI64Min ? kI64Max : -v;
  return v;
}

PageDataContext compute_page_data_context(const PaginatedContextSpec& spec, const std::vector<canvas::Page>& pages) {
  PageDataContext ctx;
  // Each configured key gets its total first, so at() below finds it, and a document without pages
  // still has empty totals.
  for (const auto& [key, op] : spec.ops) ctx.totals.emplace(key, empty_value(op));
  ctx.pages.reserve(pages.size());
  for (const canvas::Page& page : pages) {
    std::map<std::string, std::vector<std::string>> lists;
    for (const canvas::Command& c : page.commands) {
      const auto* m = c.get_if<canvas::cmd::Meta>();
      if (!m || !spec.ops.contains(m->key)) continue;
      lists[m->key].push_back(m->value);
    }
    std::map<std::string, PageDataValue> values;
    for (const auto& [key, op] : spec.ops) {
      // operator[] makes an empty list for a key the page does not carry, so the page still gets a
      // value for it.
      std::vector<std::string>& list = lists[key];
      PageDataValue& total = ctx.totals.at(key);
      if (std::holds_alternative<Every>(op)) {
        auto& all = std::get<EveryValues>(total).values;
        // Copied into the total before the list is moved into the page's value; the other way
        // round the total would miss these entries.
        all.insert(all.end(), list.begin(), list.end());
        values.emplace(key, EveryValues{std::move(list)});
      } else if (std::holds_alternative<Count>(op)) {
        const uint64_t n = list.size();
        uint64_t& all = std::get<CountValue>(total).count;
        all = all > UINT64_MAX - n ? UINT64_MAX : all + n;
        values.emplace(key, CountValue{n});
      } else {
        const uint32_t scale = std::get<Sum>(op).scale;
        int64_t sum = 0;
        for (const std::string& text : list) {
          // A text without a digit parses to none and adds nothing, while the rest of the list
          // still counts.
          if (auto v = parse_scaled_decimal(text, scale)) sum = sat_add(sum, *v);
        }
        int64_t& all = std::get<SumValue>(total).value;
        all = sat_add(all, sum);
        values.emplace(key, SumValue{sum, scale});
      }
    }
    ctx.pages.push_back(std::move(values));
  }
  ctx.page_count = pages.size();
  return ctx;
}

std::string format_scaled_int(int64_t value, uint32_t scale) {
  if (scale > kMaxSumScale) scale = kMaxSumScale;
  const bool negative = value < 0;
  // Negated as unsigned, since the smallest signed value has no positive counterpart; it comes out
  // as 2^63.
  const uint64_t magnitude = negative ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string out = negative ? "-" : "";
  if (scale == 0) return out + std::to_string(magnitude);
  const uint64_t divisor = static_cast<uint64_t>(pow10_sat(scale));
  const std::string remainder = std::to_string(magnitude % divisor);
  out += std::to_string(magnitude / divisor);
  out += '.';
  // -5 at scale 2 has quotient 0 and remainder "5"; one zero of padding makes it "-0.05" and not
  // "-0.5".
  if (remainder.size() < scale) out.append(scale - remainder.size(), '0');
  out += remainder;
  return out;
}

// The operation names are also spelled out in resolve_placeholder and unknown_placeholders, so a
// new one has to be added in all three places.
const std::string_view kPlaceholderList =
    "{page}, {pages}, {sum:KEY}, {count:KEY}, {every:KEY}, {total:KEY}, {total_count:KEY} and {total_every:KEY}";

std::vector<std::string> unknown_placeholders(std::string_view text) {
  const auto name_char = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  std::vector<std::string> out;
  size_t pos = 0;
  while (true) {
    const size_t open = text.find('{', pos);
    if (open == std::string_view::npos) break;
    const size_t close = text.find('}', open + 1);
    if (close == std::string_view::npos) break;
    // The search goes on just after the opening brace, so that in "{a {totl}" the inner "{totl}"
    // is still found.
    pos = open + 1;
    const std::string_view inner = text.substr(open + 1, close - open - 1);
    const size_t colon = inner.find(':');
    const std::string_view op = inner.substr(0, colon);
    if (op.empty() || !std::all_of(op.begin(), op.end(), name_char)) continue;
    if (colon == std::string_view::npos && (op == "page" || op == "pages")) continue;
    if (colon != std::string_view::npos) {
      const std::string_view key = utf8::trim_white_space(inner.substr(colon + 1));
      const bool key_like = !key.empty() && std::all_of(key.begin(), key.end(), [&](char c) {
        return name_char(c) || c == '-' || c == '.';
      });
      if (!key_like) continue;  // "{x: 1px; y}" is CSS or prose, not a placeholder
      // Only the name is checked here: a known operation passes even when no spec configures its
      // key.
      if (op == "sum" || op == "count" || op == "every" || op == "total" || op == "total_count" ||
          op == "total_every") {
        continue;
      }
    }
    std::string shown(text.substr(open, close - open + 1));
    if (std::find(out.begin(), out.end(), shown) == out.end()) out.push_back(std::move(shown));
  }
  return out;
}

std::string substitute_placeholders(std::string_view text, uint64_t page, uint64_t page_count,
                                    const PageDataContext* context) {
  std::string s(text);
  // Page numbers go in first, with or without a context, and can become part of a key:
  // "{sum:p{page}}" on page 3 looks up "p3".
  replace_all(s, "{page}", std::to_string(page));
  replace_all(s, "{pages}", std::to_string(page_count));
  std::string out;
  out.reserve(s.size());
  size_t pos = 0;
  while (true) {
    const size_t open = s.find('{', pos);
    if (open == std::string::npos) {
      out.append(s, pos, std::string::npos);
      break;
    }
    out.append(s, pos, open - pos);
    const size_t close = s.find('}', open + 1);
    if (close == std::string::npos) {
      out.append(s, open, std::string::npos);
      break;
    }
    const std::string_view inner = std::string_view(s).substr(open + 1, close - open - 1);
    std::optional<std::string> value;
    if (context && page != 0) value = resolve_placeholder(inner, page, *context);
    if (value) {
      // The value goes straight to the output, which is not scanned, so braces inside a document's
      // own value stay as they are.
      out += *value;
    } else {
      out.append(s, open, close - open + 1);
    }
    pos = close + 1;
  }
  return out;
}

std::vector<canvas::Command> substitute_placeholders_in_commands(const std::vector<canvas::Command>& commands,
                                                                 uint64_t page, uint64_t page_count,
                                                                 const PageDataContext* context) {
  std::vector<canvas::Command> out;
  out.reserve(commands.size());
  for (const canvas::Command& c : commands) {
    out.push_back(c);
    canvas::Command& copy = out.back();
    if (auto* s = copy.get_if<canvas::cmd::DrawString>()) {
      s->text = substitute_placeholders(s->text, page, page_count, context);
    } else if (auto* f = copy.get_if<canvas::cmd::DefineForm>()) {
      // A form holds a command list of its own, so the same substitution runs on it, to any depth
      // of nesting.
      f->commands = substitute_placeholders_in_commands(f->commands, page, page_count, context);
    } else if (auto* g = copy.get_if<canvas::cmd::DefineIsolatedForm>()) {
      g->commands = substitute_placeholders_in_commands(g->commands, page, page_count, context);
    }
  }
  return out;
}

}  // namespace vellumdex::page_data
