// Arms of the box sizes (width, height, their min-/max- and logical forms) and box-sizing.
#include "style/declarations/declaration_arms.h"
#include "style/declarations/decl_keywords.h"
#include "style/values/value_lengths.h"
#include "style/vars/var_capture.h"

namespace vellumdex::style {
namespace {

using K = css::PropertyKind;
using F = StyleDeltaField;

// auto (and none for the max- sizes) is Auto; a length-percentage converts; the sizing keywords give nothing.
std::optional<LengthSpec> size_from_typed(const css::TypedValue& value) {
  const auto* size = value.get<css::SizeValue>();
  // Empty has two sources, a value of another type and a size keyword with no LengthSpec form. The
  // callers cannot tell them apart: width and height keep their old value, the other sizes are
  // cleared.
  if (!size) return std::nullopt;
  switch (size->kind) {
    case css::SizeValue::Kind::Auto:
    case css::SizeValue::Kind::None: return LengthSpec::Auto();
    case css::SizeValue::Kind::LengthPercentage: return length_spec_from_lp(size->length);
    default: return std::nullopt;
  }
}

// width and height: an unreadable value leaves the field as it was.
template <F Value>
void typed_main_size(K, const css::TypedValue& value, StyleDelta& delta) {
  if (const auto size = size_from_typed(value)) delta.set<Value>(*size);
}

template <F Value, F Deferred>
void tokens_main_size(K, const css::TokenList& tokens, StyleDelta& delta) {
  // The old value is copied because get gives a pointer into the delta, which the next call may
  // overwrite. apply_inherit_initial_size returns no result that is used here, so a difference
  // between the two copies is the sign that it stored something.
  const std::optional<LengthSpec> before = delta.has(Value) ? std::optional(*delta.get<Value>()) : std::nullopt;
  apply_inherit_initial_size<Value>(tokens, delta);
  const std::optional<LengthSpec> after = delta.has(Value) ? std::optional(*delta.get<Value>()) : std::nullopt;
  if (before != after) {
    delta.clear(Deferred);
    delta.revert_layer_mut().set(StyleDeltaFieldInfo<Value>::revert_flag, false);
  }
  // Deferred text is stored after the clear above; in the other order a declaration could drop its
  // own var() expression.
  std::string text = lowered_value_text(tokens);
  if (text.find("var(") != std::string::npos) {
    delta.set<Deferred>(std::move(text));
  } else if (auto name = var_name_from_tokens(tokens)) {
    delta.set<Deferred>(std::move(*name));
  }
}

// The other sizes: an unreadable value unsets the field.
template <F Value, F Deferred>
void typed_other_size(K, const css::TypedValue& value, StyleDelta& delta) {
  if (const auto size = size_from_typed(value)) {
    delta.set<Value>(*size);
  } else {
    // Value and expression are cleared together, so an unreadable max-width does not leave an
    // older var() text to take effect.
    delta.clear(Value);
    delta.clear(Deferred);
  }
}

template <F Value, F Deferred>
void tokens_other_size(K, const css::TokenList& tokens, StyleDelta& delta) {
  // Here the old expression is dropped without comparing values first, so after this call the
  // field holds an expression just when this declaration's own text has var( in it. There is no
  // fallback to a bare variable name as there is for width and height.
  delta.clear(Deferred);
  apply_inherit_initial_size<Value>(tokens, delta);
  std::string text = lowered_value_text(tokens);
  if (text.find("var(") != std::string::npos) delta.set<Deferred>(std::move(text));
}

void typed_box_sizing(K, const css::TypedValue& value, StyleDelta& delta) {
  if (const auto* b = value.get<css::BoxSizing>()) {
    delta.set_box_sizing(*b == css::BoxSizing::BorderBox ? types::BoxSizingMode::BorderBox
                                                         : types::BoxSizingMode::ContentBox);
  }
}

void tokens_box_sizing(K, const css::TokenList& tokens, StyleDelta& delta) {
  if (const auto word = first_ident(tokens)) {
    // A first identifier other than border-box selects content-box, the CSS initial value. A list
    // without an identifier changes nothing.
    delta.set_box_sizing(*word == "border-box" ? types::BoxSizingMode::BorderBox : types::BoxSizingMode::ContentBox);
  }
}

}  // namespace

void register_box_size_arms(DeclarationArms& arms) {
  // Width and height stay out of the macro below because their typed function takes no deferred
  // field and their token function follows other rules.
  arms.set(K::Width, typed_main_size<F::width>, tokens_main_size<F::width, F::width_var>);
  arms.set(K::Height, typed_main_size<F::height>, tokens_main_size<F::height, F::height_var>);
// The macro derives the deferred field by pasting _var to the member, so min_width is paired with
// F::min_width_var. A size added here needs both fields under those names.
#define VD_SIZE(Kind, member) \
  arms.set(K::Kind, typed_other_size<F::member, F::member##_var>, tokens_other_size<F::member, F::member##_var>);
  VD_SIZE(MinWidth, min_width)
  VD_SIZE(MinHeight, min_height)
  VD_SIZE(MaxWidth, max_width)
  VD_SIZE(MaxHeight, max_height)
  VD_SIZE(BlockSize, block_size)
  VD_SIZE(InlineSize, inline_size)
  VD_SIZE(MinBlockSize, min_block_size)
  VD_SIZE(MinInlineSize, min_inline_size)
  VD_SIZE(MaxBlockSize, max_block_size)
  VD_SIZE(MaxInlineSize, max_inline_size)
#undef VD_SIZE
  arms.set(K::BoxSizing, typed_box_sizing, tokens_box_sizing);
}

}  // namespace vellumdex::style
