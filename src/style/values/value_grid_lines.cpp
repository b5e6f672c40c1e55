#include "style/values/value_grid_lines.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "style/values/token_item_tests.h"
#include "style/values/value_layout.h"
#include "style/values/value_number.h"

namespace vellumdex::style {

namespace {

uint64_t sat_add(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }
uint64_t sat_mul(uint64_t a, uint64_t b) { return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b; }

struct RepeatParts {
  uint64_t count = 0;
  css::TokenList body;
};

// repeat(N, body) with N a whole number from 1; nothing for auto-fill, auto-fit and anything else.
std::optional<RepeatParts> repeat_parts(const css::FunctionItem& f) {
  if (!ascii_iequals(f.name, "repeat")) return std::nullopt;
  RepeatParts out;
  size_t i = 0;
  while (i < f.args.size() && f.args[i].is_whitespace()) ++i;
  const auto* n = i < f.args.size() ? f.args[i].get<css::NumberItem>() : nullptr;
  if (!n || !n->int_value || *n->int_value < 1) return std::nullopt;
  out.count = static_cast<uint64_t>(*n->int_value);
  ++i;
  while (i < f.args.size() && f.args[i].is_whitespace()) ++i;
  if (i == f.args.size() || !is_punct(f.args[i], css::Punct::Comma)) return std::nullopt;
  out.body.assign(f.args.begin() + static_cast<std::ptrdiff_t>(i + 1), f.args.end());
  return out;
}

class LineNameReader {
 public:
  // Reads `items` from line `line` on; the line after the last track read. With `record` false only counts.
  uint64_t read(const css::TokenList& items, uint64_t line, unsigned depth, bool record) {
    for (size_t i = 0; i < items.size(); ++i) {
      const css::TokenItem& item = items[i];
      if (item.is_whitespace()) continue;
      if (is_slash(item)) break;
      if (is_punct(item, css::Punct::OpenSquare)) {
        for (++i; i < items.size() && !is_punct(items[i], css::Punct::CloseSquare); ++i) {
          const auto* name = items[i].get<css::IdentItem>();
          if (record && name && names_.lines.size() < kMaxGridLineNames) {
            names_.lines.push_back({name->text, static_cast<uint32_t>(std::min<uint64_t>(line, UINT32_MAX))});
          }
        }
        continue;
      }
      const auto* f = item.get<css::FunctionItem>();
      const std::optional<RepeatParts> repeat = f ? repeat_parts(*f) : std::nullopt;
      if (!repeat || depth >= kGridRepeatDepthLimit) {
        line = sat_add(line, 1);
        continue;
      }
      const uint64_t per = read(repeat->body, 0, depth + 1, false);
      if (per == 0) {
        line = sat_add(line, 1);  // a repeat() of names alone counts as one track, as the track count reads it
        continue;
      }
      // The names of each repetition while there is room for them (a body naming nothing is read once); the
      // lines after keep their numbers.
      uint64_t done = 0;
      while (record && done < repeat->count && names_.lines.size() < kMaxGridLineNames) {
        const size_t before = names_.lines.size();
        line = read(repeat->body, line, depth + 1, true);
        ++done;
        if (names_.lines.size() == before) break;
      }
      line = sat_add(line, sat_mul(repeat->count - done, per));
    }
    return line;
  }

  GridLineNames take() { return std::move(names_); }

 private:
  GridLineNames names_;
};

}  // namespace

GridLineNames grid_line_names_of(const css::TokenList& tokens) {
  LineNameReader reader;
  reader.read(tokens, 0, 0, true);
  return reader.take();
}

}  // namespace vellumdex::style
