#pragma once
// display, position, z-index and overflow.
#include <cstdint>
#include <optional>
#include <string>

#include "css/tokenizer.h"
#include "css/typed_common.h"

namespace vellumdex::css {

enum class DisplayOutside : std::uint8_t { Block, Inline, RunIn };
// LegacyBox is the prefixed -webkit-box / -moz-box model.
enum class DisplayInside : std::uint8_t { Flow, FlowRoot, Table, Flex, Grid, Ruby, LegacyBox };
enum class DisplayKeyword : std::uint8_t {
  None, Contents,
  TableRowGroup, TableHeaderGroup, TableFooterGroup, TableRow, TableCell, TableColumnGroup, TableColumn,
  TableCaption,
  RubyBase, RubyText, RubyBaseContainer, RubyTextContainer,
};
enum class VendorPrefix : std::uint8_t { None, Webkit, Moz, Ms };

// A display value: a keyword of its own (none, contents, the internal table and ruby boxes) or a pair of outer and
// inner display types with the list-item flag. The legacy one-word forms are pairs ("inline-block" is inline
// flow-root, "table" is block table); prefixed flex and box values keep their prefix.
struct Display {
  enum class Kind : std::uint8_t { Keyword, Pair };
  Kind kind = Kind::Pair;
  DisplayKeyword keyword = DisplayKeyword::None;
  DisplayOutside outside = DisplayOutside::Inline;
  DisplayInside inside = DisplayInside::Flow;
  bool list_item = false;
  VendorPrefix prefix = VendorPrefix::None;  // Flex and LegacyBox written with a prefix

  bool operator==(const Display&) const = default;
};

// The position property; WebkitSticky is sticky written with its prefix.
enum class PositionScheme : std::uint8_t { Static, Relative, Absolute, Fixed, Sticky, WebkitSticky };

// overlay reads as auto.
enum class OverflowKeyword : std::uint8_t { Visible, Hidden, Clip, Scroll, Auto };

// The overflow shorthand: x then y (one keyword gives both).
struct Overflow {
  OverflowKeyword x = OverflowKeyword::Visible;
  OverflowKeyword y = OverflowKeyword::Visible;
  bool operator==(const Overflow&) const = default;
};

std::optional<Display> parse_display(const TokenStream& ts, TokenRange r);
std::optional<PositionScheme> parse_position_scheme(const TokenStream& ts, TokenRange r);
std::optional<IntegerOrAuto> parse_z_index(const TokenStream& ts, TokenRange r);
std::optional<OverflowKeyword> parse_overflow_keyword(const TokenStream& ts, TokenRange r);
std::optional<Overflow> parse_overflow(const TokenStream& ts, TokenRange r);

// The shortest standard text ("inline-block", "inline list-item", "-webkit-box").
void append_css(std::string& out, const Display& v);
void append_css(std::string& out, PositionScheme v);
void append_css(std::string& out, OverflowKeyword v);
void append_css(std::string& out, const Overflow& v);

}  // namespace vellumdex::css
