#pragma once
// StyleDelta: what one declaration block declares. For each property at most one declared value or a deferred
// var() text, plus the block's custom-property assignments and its revert-layer requests. Nothing in it is
// resolved against a parent, a font size or a viewport.
//
// Storage is sparse: a presence mask with one bit per member and one slot per present member, in member order.
// An empty delta holds no storage at all (creating one, copying one and testing emptiness allocate nothing),
// which matters because the cascade keeps two deltas per rule (normal and important) and most of them are
// empty. Small trivially copyable values live in their slot; larger ones are allocated one by one.
#include <array>
#include <bit>
#include <memory>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/paint_filter.h"
#include "core/types.h"
#include "layout/background_spec.h"
#include "layout/border_spec.h"
#include "layout/box_shadow_spec.h"
#include "layout/flowable.h"
#include "layout/length_spec.h"
#include "layout/table_modes.h"
#include "style/box_values.h"
#include "style/custom_properties.h"
#include "style/declared_values.h"
#include "style/edge_delta.h"
#include "style/font_values.h"
#include "style/generated_content.h"
#include "style/grid_areas.h"
#include "style/grid_item_lines.h"
#include "style/grid_line_names.h"
#include "style/grid_track_sizes.h"
#include "style/list_style.h"
#include "style/revert_layer_delta.h"
#include "style/style_delta_fields.h"
#include "style/style_enums.h"
#include "style/text_values.h"

namespace vellumdex::style {

struct DeferredDeclaration;
using DeferredDeclarations = std::vector<DeferredDeclaration>;

enum class StyleDeltaField : uint8_t {
#define VD_X(name, Type, flag) name,
  VD_STYLE_DELTA_FIELDS(VD_X)
#undef VD_X
};
inline constexpr unsigned kStyleDeltaFieldCount = 0
#define VD_X(name, Type, flag) +1
    VD_STYLE_DELTA_FIELDS(VD_X)
#undef VD_X
    ;
static_assert(kStyleDeltaFieldCount == 233 && kStyleDeltaFieldCount <= 256);
inline constexpr uint8_t kNoStyleDeltaField = 0xFF;

// The member's name as text ("border_top_color_var").
const char* style_delta_field_name(StyleDeltaField f);

template <StyleDeltaField F>
struct StyleDeltaFieldInfo;
#define VD_X(member, Type, flag)                                   \
  template <>                                                      \
  struct StyleDeltaFieldInfo<StyleDeltaField::member> {            \
    using type = Type;                                             \
    static constexpr RevertFlag revert_flag = RevertFlag::flag;    \
  };
VD_STYLE_DELTA_FIELDS(VD_X)
#undef VD_X

template <StyleDeltaField F>
using StyleDeltaType = typename StyleDeltaFieldInfo<F>::type;

namespace style_delta_detail {

constexpr std::array<uint8_t, kStyleDeltaFieldCount> make_partners() {
  std::array<uint8_t, kStyleDeltaFieldCount> partner{};
  for (auto& p : partner) p = kNoStyleDeltaField;
#define VD_P(value, deferred)                                                               \
  partner[static_cast<unsigned>(StyleDeltaField::value)] = static_cast<uint8_t>(StyleDeltaField::deferred); \
  partner[static_cast<unsigned>(StyleDeltaField::deferred)] = static_cast<uint8_t>(StyleDeltaField::value);
  VD_STYLE_DELTA_DEFERRED_PAIRS(VD_P)
#undef VD_P
  return partner;
}

constexpr std::array<RevertFlag, kStyleDeltaFieldCount> make_flags() {
  return {
#define VD_X(name, Type, flag) RevertFlag::flag,
      VD_STYLE_DELTA_FIELDS(VD_X)
#undef VD_X
  };
}

// The deferred text for a value member and the value member for a deferred one (kNoStyleDeltaField if none).
inline constexpr auto kPartner = make_partners();
// The revert-layer request each member belongs to.
inline constexpr auto kFlag = make_flags();

// One storage slot: a small trivially copyable value in place, anything else behind a pointer.
struct Slot {
  alignas(void*) unsigned char bytes[sizeof(void*)];
};
template <typename T>
inline constexpr bool kInSlot = sizeof(T) <= sizeof(Slot) && alignof(T) <= alignof(Slot) &&
                                std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>;

inline void* slot_pointer(const Slot& s) {
  void* p;
  std::memcpy(&p, s.bytes, sizeof p);
  return p;
}

}  // namespace style_delta_detail

// The three side groups of box-edge lengths.
enum class EdgeGroup : uint8_t { border_width, margin, padding };

class StyleDelta {
 public:
  using Field = StyleDeltaField;

  StyleDelta() = default;  // the empty delta
  StyleDelta(const StyleDelta& other);
  StyleDelta(StyleDelta&& other) noexcept;
  StyleDelta& operator=(const StyleDelta& other);
  StyleDelta& operator=(StyleDelta&& other) noexcept;
  ~StyleDelta();

  // A deep copy (the custom-property maps are shared until one of the copies writes them).
  StyleDelta clone() const { return *this; }

  // True when no member is present (a side group counts when one of its sides is), no revert-layer request is
  // raised and the six custom-property maps are empty. container-name counts, so a block that declares only
  // container-name is kept.
  bool is_empty() const;

  // --- Generic access
  template <Field F>
  const StyleDeltaType<F>* get() const {
    if (!has(F)) return nullptr;
    return ptr<StyleDeltaType<F>>(slots_[rank(static_cast<unsigned>(F))]);
  }
  bool has(Field f) const {
    const auto i = static_cast<unsigned>(f);
    return (mask_[i >> 6] >> (i & 63)) & 1;
  }
  // Stores a declared value: drops the member's deferred counterpart (a value drops its var() text, a var()
  // text its value) and lowers its revert-layer request, so the last declaration of a property wins.
  template <Field F>
  StyleDeltaType<F>& set(StyleDeltaType<F> value) {
    StyleDeltaType<F>& stored = put<F>(std::move(value));
    constexpr uint8_t partner = style_delta_detail::kPartner[static_cast<unsigned>(F)];
    if constexpr (partner != kNoStyleDeltaField) clear(static_cast<Field>(partner));
    revert_layer_.set(StyleDeltaFieldInfo<F>::revert_flag, false);
    return stored;
  }
  // The member for editing in place, created from its default value when absent; no other member or request
  // changes.
  template <Field F>
  StyleDeltaType<F>& mut() {
    if (has(F)) return *ptr<StyleDeltaType<F>>(slots_[rank(static_cast<unsigned>(F))]);
    return put<F>(StyleDeltaType<F>{});
  }
  // Makes the member absent.
  void clear(Field f);

  // Calls fn(field) for every present member, in member order.
  template <typename Fn>
  void for_each_present(Fn&& fn) const {
    for (unsigned w = 0; w < mask_.size(); ++w) {
      for (uint64_t bits = mask_[w]; bits; bits &= bits - 1) {
        fn(static_cast<Field>(w * 64 + static_cast<unsigned>(std::countr_zero(bits))));
      }
    }
  }
  size_t present_count() const { return slots_.size(); }

  // --- Named access: name() (null when absent), has_name(), set_name(v) with the rule of `set`, clear_name().
#define VD_X(member, Type, flag)                                                        \
  const Type* member() const { return get<Field::member>(); }                           \
  bool has_##member() const { return has(Field::member); }                              \
  Type& set_##member(Type value) { return set<Field::member>(std::move(value)); }       \
  void clear_##member() { clear(Field::member); }
  VD_STYLE_DELTA_FIELDS(VD_X)
#undef VD_X

  // --- Side groups
  EdgeDelta& border_width_mut() { return mut<Field::border_width>(); }
  EdgeDelta& margin_mut() { return mut<Field::margin>(); }
  EdgeDelta& padding_mut() { return mut<Field::padding>(); }
  BorderStyleSides& border_style_mut() { return mut<Field::border_style>(); }
  BorderStyleSides& border_style_logical_mut() { return mut<Field::border_style_logical>(); }

  // One side of an edge group (selector 1 top .. 4 left, any other value all four): the value or the deferred
  // reference, which drop each other, and the side's revert-layer request lowered.
  void set_edge_side(EdgeGroup group, uint8_t side, const LengthSpec& value);
  void set_edge_side_var(EdgeGroup group, uint8_t side, const LengthVarExpr& expr);
  // A border side's line style: selector 1-4 a physical side, 5-8 a logical one (inline-start, inline-end,
  // block-start, block-end), 0 all four physical sides; lowers the side's request.
  void set_border_side_style(uint8_t side, BorderLineStyle style);

  // --- Revert-layer
  const RevertLayerDelta& revert_layer() const { return revert_layer_; }
  RevertLayerDelta& revert_layer_mut() { return revert_layer_; }
  // A revert-layer declaration: makes every member of the request absent (for a side request, that side of
  // its group) and raises the request.
  void request_revert_layer(RevertFlag flag);

  // --- Custom properties
  const CustomProperties& custom_properties() const { return custom_; }
  CustomProperties& custom_properties_mut() { return custom_; }
  const StringMap<LengthSpec>& custom_lengths() const { return custom_.lengths(); }
  const StringMap<Color>& custom_colors() const { return custom_.colors(); }
  const StringMap<float>& custom_color_alphas() const { return custom_.color_alphas(); }
  const StringMap<std::string>& custom_unresolved_values() const { return custom_.unresolved_values(); }
  const StringMap<std::string>& custom_raw_values() const { return custom_.raw_values(); }
  const StringMap<FontNameStack>& custom_font_stacks() const { return custom_.font_stacks(); }

  // --- Declarations holding var(), in block order after the members above (null when none). Shared by copies.
  const DeferredDeclarations* deferred() const { return deferred_.get(); }
  void set_deferred(std::shared_ptr<const DeferredDeclarations> d) { deferred_ = std::move(d); }

  friend bool operator==(const StyleDelta& a, const StyleDelta& b);

 private:
  using Slot = style_delta_detail::Slot;

  template <typename T>
  static T* ptr(const Slot& s) {
    if constexpr (style_delta_detail::kInSlot<T>) {
      return std::launder(reinterpret_cast<T*>(const_cast<unsigned char*>(s.bytes)));
    } else {
      return static_cast<T*>(style_delta_detail::slot_pointer(s));
    }
  }

  // Stores the value without touching any other member or request.
  template <Field F>
  StyleDeltaType<F>& put(StyleDeltaType<F>&& value) {
    using T = StyleDeltaType<F>;
    const auto id = static_cast<unsigned>(F);
    const size_t at = rank(id);
    if (has(F)) return *ptr<T>(slots_[at]) = std::move(value);
    Slot slot;
    if constexpr (style_delta_detail::kInSlot<T>) {
      ::new (static_cast<void*>(slot.bytes)) T(std::move(value));
    } else {
      T* p = new T(std::move(value));
      std::memcpy(slot.bytes, &p, sizeof p);
    }
    slots_.insert(slots_.begin() + static_cast<ptrdiff_t>(at), slot);
    mask_[id >> 6] |= uint64_t{1} << (id & 63);
    return *ptr<T>(slots_[at]);
  }

  // The number of present members before member `id`: the index of its slot.
  size_t rank(unsigned id) const {
    size_t r = 0;
    const unsigned word = id >> 6;
    for (unsigned w = 0; w < word; ++w) r += static_cast<size_t>(std::popcount(mask_[w]));
    return r + static_cast<size_t>(std::popcount(mask_[word] & ((uint64_t{1} << (id & 63)) - 1)));
  }

  void release_all();
  void copy_slots_from(const StyleDelta& other);

  std::array<uint64_t, 4> mask_{};
  std::vector<Slot> slots_;
  RevertLayerDelta revert_layer_;
  CustomProperties custom_;
  std::shared_ptr<const DeferredDeclarations> deferred_;
};

}  // namespace vellumdex::style
