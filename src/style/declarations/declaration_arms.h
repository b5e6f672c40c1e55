#pragma once
// The arm table of the declaration walk: per property kind a typed arm (the CSS layer read the value) and a
// token-list arm (the value holds var() or a CSS-wide keyword), per kind an optional revert-layer operation, and
// one arm for custom declarations. A kind without an arm is skipped: its declarations change nothing.
//
// Each group of arms lives in its own file and fills its kinds in a `register_..._arms` function. Adding a
// group is one line in VD_DECLARATION_ARM_GROUPS below; the walk builds the table once from that list.
#include <array>
#include <string_view>

#include "css/declaration.h"
#include "css/property_kind.h"
#include "style/style_delta.h"

namespace vellumdex::style {

using TypedArm = void (*)(css::PropertyKind kind, const css::TypedValue& value, StyleDelta& delta);
using TokenArm = void (*)(css::PropertyKind kind, const css::TokenList& tokens, StyleDelta& delta);
// Records a revert-layer request for the kind; false when the kind has none (the token-list arm then runs).
using RevertLayerArm = bool (*)(css::PropertyKind kind, StyleDelta& delta);
// `name` is ASCII-lower-cased.
using CustomArm = void (*)(std::string_view name, const css::TokenList& tokens, StyleDelta& delta);

struct DeclarationArms {
  std::array<TypedArm, css::kPropertyKindCount> typed{};
  std::array<TokenArm, css::kPropertyKindCount> tokens{};
  std::array<RevertLayerArm, css::kPropertyKindCount> revert_layer{};
  CustomArm custom = nullptr;

  void set(css::PropertyKind kind, TypedArm typed_arm, TokenArm token_arm) {
    typed[static_cast<size_t>(kind)] = typed_arm;
    tokens[static_cast<size_t>(kind)] = token_arm;
  }
};

// The groups of arms, each `void name(DeclarationArms&)` defined in its own file.
#define VD_DECLARATION_ARM_GROUPS(X) \
  X(register_revert_layer_arms)      \
  X(register_box_size_arms)          \
  X(register_box_edge_arms)          \
  X(register_border_arms)            \
  X(register_color_arms)             \
  X(register_background_arms)        \
  X(register_font_arms)              \
  X(register_effect_arms)            \
  X(register_display_arms)           \
  X(register_flex_grid_arms)         \
  X(register_transform_container_arms) \
  X(register_text_arms)              \
  X(register_text_decoration_arms)   \
  X(register_clip_path_arms)         \
  X(register_list_arms)              \
  X(register_custom_arms)

#define VD_X(fn) void fn(DeclarationArms& arms);
VD_DECLARATION_ARM_GROUPS(VD_X)
#undef VD_X

// The table, built on first use from the groups above.
const DeclarationArms& declaration_arms();

}  // namespace vellumdex::style
