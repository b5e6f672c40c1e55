/*
 * Turns box-related declarations into values on a StyleDelta. A declaration comes either as a
 * value the CSS parser has typed or as a token list, and register_display_arms ties a function for
 * each form to the property kind. The typed path converts enums directly, while the token path
 * serializes the tokens and mostly compares the resulting text with keyword names. Both end in the
 * same setters, so a change to one mapping usually needs its twin in the other. Input that matches
 * nothing calls no setter, and the delta keeps what it held.
 */
#include "style/declarations/decl_display.h"

#include <string>

#include "css/typed_value.h"
#include "style/declarations/decl_keywords.h"
#include "style/declarations/declaration_arms.h"
#include "style/values/token_serializer.h"
#include "style/values/value_text_util.h"

namespace vellumdex::style {
namespace {

using value_text::trim;
using DisplaySpec = DeclaredKeyword<DisplayMode>;
using VisibilitySpec = DeclaredKeyword<VisibilityMode>;

// Folds the parsed display value into one mode. Single-keyword values map by name; the rest is
// decided from the outside, the inside and the list-item flag, in that order of tests below.
DisplayMode display_of(const css::Display& v) {
  using In = css::DisplayInside;
  using Out = css::DisplayOutside;
  if (v.kind == css::Display::Kind::Keyword) {
    switch (v.keyword) {
      case css::DisplayKeyword::None: return DisplayMode::None;
      case css::DisplayKeyword::Contents: return DisplayMode::Contents;
      case css::DisplayKeyword::TableRowGroup: return DisplayMode::TableRowGroup;
      case css::DisplayKeyword::TableHeaderGroup: return DisplayMode::TableHeaderGroup;
      case css::DisplayKeyword::TableFooterGroup: return DisplayMode::TableFooterGroup;
      case css::DisplayKeyword::TableRow: return DisplayMode::TableRow;
      case css::DisplayKeyword::TableCell: return DisplayMode::TableCell;
      case css::DisplayKeyword::TableColumnGroup: return DisplayMode::TableColumnGroup;
      case css::DisplayKeyword::TableColumn: return DisplayMode::TableColumn;
      case css::DisplayKeyword::TableCaption: return DisplayMode::TableCaption;
      default: return DisplayMode::Block;  // the internal ruby boxes
    }
  }
  // Any outside value other than Inline is treated as block-level from here on.
  const bool inline_outside = v.outside == Out::Inline;
  // Tested before the inside value, so a list item stays a list item whatever its inside is:
  // inline with flow-root and list-item gives InlineListItem, not InlineBlock.
  if (v.list_item) return inline_outside ? DisplayMode::InlineListItem : DisplayMode::ListItem;
  switch (v.inside) {
    case In::Table: return inline_outside ? DisplayMode::InlineTable : DisplayMode::Table;
    case In::Flex: return inline_outside ? DisplayMode::InlineFlex : DisplayMode::Flex;
    case In::Grid: return inline_outside ? DisplayMode::InlineGrid : DisplayMode::Grid;
    // Insides without a mode of their own land here. At block level they all become Block,
    // flow-root included; inline level keeps the difference, with flow-root giving InlineBlock and
    // the others Inline.
    default:
      if (!inline_outside) return DisplayMode::Block;
      return v.inside == In::FlowRoot ? DisplayMode::InlineBlock : DisplayMode::Inline;
  }
}

// Only visible and clip keep their own mode; every other keyword becomes Hidden.
OverflowMode overflow_of(css::OverflowKeyword k) {
  if (k == css::OverflowKeyword::Visible) return OverflowMode::Visible;
  return k == css::OverflowKeyword::Clip ? OverflowMode::Clip : OverflowMode::Hidden;
}

// One function serves all the kinds registered below. Each case asks for the type that belongs to
// its property and gets a null pointer when the value holds something else, in which case the
// delta is left alone.
void typed_display_arm(css::PropertyKind kind, const css::TypedValue& value, StyleDelta& d) {
  using K = css::PropertyKind;
  switch (kind) {
    case K::Display:
      if (const auto* v = value.get<css::Display>()) d.set_display(DisplaySpec::of(display_of(*v)));
      break;
    case K::Visibility:
      if (const auto* v = value.get<css::Visibility>()) {
        // Indexed by the numeric value of css::Visibility, so the entries must follow that enum's
        // order and cover all of its values.
        static constexpr VisibilityMode kModes[] = {VisibilityMode::Visible, VisibilityMode::Hidden,
                                                    VisibilityMode::Collapse};
        d.set_visibility(VisibilitySpec::of(kModes[static_cast<size_t>(*v)]));
      }
      break;
    case K::Position:
      if (const auto* v = value.get<css::PositionScheme>()) {
        // Also indexed by enum value. The last two schemes have no mode of their own and are laid
        // out as Relative, as the text path does for sticky.
        static constexpr PositionMode kModes[] = {PositionMode::Static, PositionMode::Relative, PositionMode::Absolute,
                                                  PositionMode::Fixed,  PositionMode::Relative, PositionMode::Relative};
        d.set_position(kModes[static_cast<size_t>(*v)]);
      }
      break;
    case K::ZIndex:
      // Auto has no separate representation in the delta: it is stored as 0, the same as an
      // explicit z-index of 0.
      if (const auto* v = value.get<css::IntegerOrAuto>()) d.set_z_index(v->is_auto ? 0 : v->value);
      break;
    case K::Overflow:
      if (const auto* v = value.get<css::Overflow>()) {
        // The shorthand carries both axes, and each is stored through the setter its longhand
        // uses.
        d.set_overflow_x(overflow_of(v->x));
        d.set_overflow_y(overflow_of(v->y));
      }
      break;
    case K::OverflowX:
      if (const auto* v = value.get<css::OverflowKeyword>()) d.set_overflow_x(overflow_of(*v));
      break;
    case K::OverflowY:
      if (const auto* v = value.get<css::OverflowKeyword>()) d.set_overflow_y(overflow_of(*v));
      break;
    case K::TextOverflow:
      if (const auto* v = value.get<css::TextOverflow>()) {
        d.set_text_overflow(DeclaredKeyword<TextOverflowMode>::of(
            *v == css::TextOverflow::Ellipsis ? TextOverflowMode::Ellipsis : TextOverflowMode::Clip));
      }
      break;
    default: break;
  }
}

void token_display_arm(css::PropertyKind kind, const css::TokenList& tokens, StyleDelta& d) {
  using K = css::PropertyKind;
  // Serialized once for all the text readers; text-overflow is the exception and reads the tokens
  // themselves.
  const std::string text = tokens_debug_string_with_options(tokens, false);
  switch (kind) {
    case K::Display: apply_display_from_raw(d, text); break;
    case K::Visibility: apply_visibility_from_raw(d, text); break;
    case K::Position: apply_position_from_raw(d, text); break;
    case K::ZIndex: apply_z_index_from_raw(d, text); break;
    case K::TextOverflow: apply_inherit_initial_text_overflow(tokens, d); break;
    default: break;
  }
}

}  // namespace

void apply_display_from_raw(StyleDelta& d, std::string_view text) {
  // Trimming and lower-casing come first because the comparisons below are exact: " Inline-Block "
  // matches, while extra spaces between two words do not.
  const std::string k = ascii_lower(trim(text));
  if (k == "inherit") return void(d.set_display(DisplaySpec::Inherit()));
  // display does not inherit in CSS, so unset means the initial value here, unlike in the
  // visibility reader.
  if (k == "initial" || k == "unset" || k == "revert") return void(d.set_display(DisplaySpec::Initial()));
  struct Row {
    std::string_view text;
    DisplayMode mode;
  };
  // Two-word forms are listed in both orders because the text is compared whole, not word by word.
  // flow-root gives Block, matching what display_of returns for a block-level flow-root.
  static constexpr Row kTable[] = {
      {"block", DisplayMode::Block},
      {"flow-root", DisplayMode::Block},
      {"inline", DisplayMode::Inline},
      {"inline-block", DisplayMode::InlineBlock},
      {"list-item", DisplayMode::ListItem},
      {"flow list-item", DisplayMode::ListItem},
      {"list-item flow", DisplayMode::ListItem},
      {"block list-item", DisplayMode::ListItem},
      {"list-item block", DisplayMode::ListItem},
      {"inline list-item", DisplayMode::InlineListItem},
      {"list-item inline", DisplayMode::InlineListItem},
      {"table", DisplayMode::Table},
      {"inline-table", DisplayMode::InlineTable},
      {"table-row-group", DisplayMode::TableRowGroup},
      {"table-header-group", DisplayMode::TableHeaderGroup},
      {"table-footer-group", DisplayMode::TableFooterGroup},
      {"table-row", DisplayMode::TableRow},
      {"table-cell", DisplayMode::TableCell},
      {"table-column-group", DisplayMode::TableColumnGroup},
      {"table-column", DisplayMode::TableColumn},
      {"table-caption", DisplayMode::TableCaption},
      {"flex", DisplayMode::Flex},
      {"inline-flex", DisplayMode::InlineFlex},
      {"grid", DisplayMode::Grid},
      {"inline-grid", DisplayMode::InlineGrid},
      {"none", DisplayMode::None},
      {"contents", DisplayMode::Contents},
  };
  for (const Row& row : kTable) {
    if (k == row.text) return void(d.set_display(DisplaySpec::of(row.mode)));
  }
}

// visibility inherits in CSS, so unset is stored as Inherit, while revert is stored as Initial.
// revert-layer stores no value; it only raises the request flag on the delta and returns before
// the keyword tests.
void apply_visibility_from_raw(StyleDelta& d, std::string_view text) {
  const std::string k = ascii_lower(trim(text));
  if (k == "revert-layer") return d.request_revert_layer(RevertFlag::visibility);
  if (k == "visible") d.set_visibility(VisibilitySpec::of(VisibilityMode::Visible));
  else if (k == "hidden" || k == "force-hidden") d.set_visibility(VisibilitySpec::of(VisibilityMode::Hidden));
  else if (k == "collapse") d.set_visibility(VisibilitySpec::of(VisibilityMode::Collapse));
  else if (k == "inherit" || k == "unset") d.set_visibility(VisibilitySpec::Inherit());
  else if (k == "initial" || k == "revert") d.set_visibility(VisibilitySpec::Initial());
}

// The position setter takes a plain mode with no inherit or initial form, so the initial-like
// keywords are resolved to Static at once. Other words, inherit among them, change nothing.
void apply_position_from_raw(StyleDelta& d, std::string_view text) {
  const std::string k = ascii_lower(trim(text));
  if (k == "static" || k == "initial" || k == "unset" || k == "revert") d.set_position(PositionMode::Static);
  else if (k == "relative" || k == "sticky") d.set_position(PositionMode::Relative);
  else if (k == "absolute") d.set_position(PositionMode::Absolute);
  else if (k == "fixed") d.set_position(PositionMode::Fixed);
}

// Reads an optional sign and an integer in the int32 range; auto and the initial-like keywords
// give 0. Text outside that form leaves the delta unchanged.
void apply_z_index_from_raw(StyleDelta& d, std::string_view text) {
  const std::string k = ascii_lower(trim(text));
  if (k == "auto" || k == "initial" || k == "unset" || k == "revert") return void(d.set_z_index(0));
  std::string_view digits = k;
  const bool negative = !digits.empty() && digits[0] == '-';
  if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
  // Stops a bare sign such as "-" and a second sign such as "-+5" before the digits are parsed.
  if (digits.empty() || digits[0] == '+') return;
  // The limit is one above the int32 maximum because the magnitude is read without its sign:
  // "-2147483648" is valid, while "2147483648" passes this limit and is turned away by the next
  // line.
  const auto magnitude = value_text::parse_unsigned_digits(digits, uint64_t{2147483648});
  if (!magnitude || (!negative && *magnitude > 2147483647)) return;
  // Negation happens in 64 bits, since 2147483648 does not fit an int32 until it has become
  // -2147483648.
  d.set_z_index(negative ? static_cast<int32_t>(-static_cast<int64_t>(*magnitude)) : static_cast<int32_t>(*magnitude));
}

// Both arms switch on the kind again, so a newly registered kind also needs a case in each arm it
// is given; without one it falls to the default and does nothing.
void register_display_arms(DeclarationArms& arms) {
  using K = css::PropertyKind;
  for (K kind : {K::Display, K::Visibility, K::Position, K::ZIndex}) {
    arms.set(kind, typed_display_arm, token_display_arm);
  }
  arms.set(K::TextOverflow, typed_display_arm, token_display_arm);
  // Unparsed overflow values have no reading.
  for (K kind : {K::Overflow, K::OverflowX, K::OverflowY}) arms.set(kind, typed_display_arm, nullptr);
}

}  // namespace vellumdex::style
