#include "style/values/value_grid_template.h"

#include <string>
#include <string_view>
#include <vector>

#include "style/values/token_item_tests.h"
#include "style/values/token_serializer.h"
#include "style/values/value_grid_areas.h"
#include "style/values/value_grid_lines.h"
#include "style/values/value_grid_tracks.h"
#include "style/values/value_layout.h"
#include "style/values/value_number.h"

namespace vellumdex::style {

namespace {

// One "/"-separated part of the value: its items as written, and those that are no white space.
struct Part {
  css::TokenList written;
  std::vector<const css::TokenItem*> items;
};

bool is_ident(const css::TokenItem& item, std::string_view word) {
  const auto* ident = item.get<css::IdentItem>();
  return ident && ascii_iequals(ident->text, word);
}

std::vector<Part> slash_parts(const css::TokenList& tokens) {
  std::vector<Part> parts(1);
  for (const css::TokenItem& item : tokens) {
    if (is_slash(item)) {
      parts.emplace_back();
      continue;
    }
    parts.back().written.push_back(item);
  }
  for (Part& part : parts) {
    for (const css::TokenItem& item : part.written) {
      if (!item.is_whitespace()) part.items.push_back(&item);
    }
  }
  return parts;
}

bool holds_ident(const Part& part, std::string_view word) {
  for (const css::TokenItem* item : part.items) {
    if (is_ident(*item, word)) return true;
  }
  return false;
}

// A track list's count: none for `none`; nothing (the value is invalid) for a part that lists no track.
std::optional<std::optional<size_t>> track_list(const Part& part) {
  if (part.items.size() == 1 && is_ident(*part.items.front(), "none")) return std::optional<size_t>{};
  if (holds_ident(part, "auto-flow") || holds_ident(part, "dense")) return std::nullopt;
  const std::optional<size_t> n = parse_grid_track_count(tokens_debug_string_with_options(part.written, false));
  if (!n) return std::nullopt;
  return n;
}

// The strings of the areas form, each optionally followed by one row size, with line names anywhere between:
// those before a string name the line above its row, those after it the line below. The sizes go to `sizes`, one
// per row (auto where none is written), or none at all when one cannot be read.
std::optional<std::vector<std::string_view>> area_strings(const Part& part, GridLineNames& lines,
                                                          GridTrackList& sizes) {
  bool sizes_read = true;
  const std::vector<const css::TokenItem*>& items = part.items;
  std::vector<std::string_view> strings;
  bool sized = true;  // no size before the first string
  for (size_t i = 0; i < items.size(); ++i) {
    const css::TokenItem& item = *items[i];
    if (is_punct(item, css::Punct::OpenSquare)) {
      for (++i; i < items.size() && !is_punct(*items[i], css::Punct::CloseSquare); ++i) {
        const auto* name = items[i]->get<css::IdentItem>();
        if (name && lines.lines.size() < kMaxGridLineNames) {
          lines.lines.push_back({name->text, static_cast<uint32_t>(strings.size())});
        }
      }
      if (i == items.size()) return std::nullopt;
      continue;
    }
    if (const auto* text = item.get<css::StringItem>()) {
      strings.push_back(text->value);
      sizes.tracks.emplace_back();
      sized = false;
      continue;
    }
    // A row's size: a length, a keyword or a function (minmax(), fit-content()); repeat() has no place here.
    if (sized || item.get<css::PunctItem>() || item.get<css::DelimItem>()) return std::nullopt;
    if (const auto* f = item.get<css::FunctionItem>(); f && ascii_iequals(f->name, "repeat")) return std::nullopt;
    if (const std::optional<GridTrackSize> size = grid_track_size_of(item)) sizes.tracks.back() = *size;
    else sizes_read = false;
    sized = true;
  }
  if (!sizes_read) sizes = {};
  return strings;
}

}  // namespace

std::optional<GridTemplateValue> parse_grid_template_shorthand(const css::TokenList& tokens, bool auto_flow) {
  const std::vector<Part> parts = slash_parts(tokens);
  if (parts.size() > 2 || parts.front().items.empty() || parts.back().items.empty()) return std::nullopt;
  const Part& first = parts.front();
  GridTemplateValue out;
  if (parts.size() == 1 && first.items.size() == 1 && is_ident(*first.items.front(), "none")) return out;

  bool strings = false;
  for (const css::TokenItem* item : first.items) strings = strings || item->get<css::StringItem>();
  if (strings) {
    const auto rows = area_strings(first, out.row_lines, out.row_tracks);
    if (!rows) return std::nullopt;
    std::optional<GridTemplateAreas> areas = grid_template_areas_of(*rows);
    if (!areas) return std::nullopt;
    out.areas = std::move(*areas);
    out.rows = rows->size();
    if (parts.size() == 2) {
      const auto columns = track_list(parts.back());
      if (!columns || !*columns) return std::nullopt;
      out.columns = *columns;
      out.column_lines = grid_line_names_of(parts.back().written);
      out.column_tracks = grid_track_sizes_of(parts.back().written);
    }
    return out;
  }

  if (parts.size() != 2) return std::nullopt;
  // An auto-flow side makes implicit tracks only (the engine's rows and columns are the explicit ones).
  const bool flow_rows = auto_flow && holds_ident(first, "auto-flow");
  const bool flow_columns = auto_flow && holds_ident(parts.back(), "auto-flow");
  if (flow_rows && flow_columns) return std::nullopt;
  if (!flow_rows) {
    const auto rows = track_list(first);
    if (!rows) return std::nullopt;
    out.rows = *rows;
    if (out.rows) {
      out.row_lines = grid_line_names_of(first.written);
      out.row_tracks = grid_track_sizes_of(first.written);
    }
  }
  if (!flow_columns) {
    const auto columns = track_list(parts.back());
    if (!columns) return std::nullopt;
    out.columns = *columns;
    if (out.columns) {
      out.column_lines = grid_line_names_of(parts.back().written);
      out.column_tracks = grid_track_sizes_of(parts.back().written);
    }
  }
  return out;
}

}  // namespace vellumdex::style
