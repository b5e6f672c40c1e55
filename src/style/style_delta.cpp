/*
 * Implements the storage side of StyleDelta: copying, moving, releasing and comparing values whose
 * types are known only through their field number. Tables generated from the member list map each
 * field to its typed operations and its name, and the presence mask tells which field each slot
 * belongs to. Mask and slots must therefore change together, with the nth set bit owning the nth
 * slot. The remaining methods edit single sides of the edge and border-style groups and keep the
 * revert-layer requests in step, so that a side's later declaration replaces an earlier one.
 */
#include "style/style_delta.h"

#include "style/deferred_declaration.h"

namespace vellumdex::style {
namespace {

using style_delta_detail::kInSlot;
using style_delta_detail::Slot;
using style_delta_detail::slot_pointer;

// What the type-erased slots need per member: release, copy and compare.
struct FieldOps {
  // Frees the heap value behind a slot and does nothing for a value stored in place. The slot
  // itself isn't reset, so the caller must drop it or overwrite it afterwards.
  void (*release)(Slot&);
  Slot (*copy)(const Slot&);
  bool (*equal)(const Slot&, const Slot&);
};

template <typename T>
const T& slot_value(const Slot& s) {
  // The returned reference points into the slot for in-place types, and so lasts only as long as
  // that slot stays where it is; for the others it points to the heap object.
  if constexpr (kInSlot<T>) {
    return *std::launder(reinterpret_cast<const T*>(s.bytes));
  } else {
    return *static_cast<const T*>(slot_pointer(s));
  }
}

template <typename T>
constexpr FieldOps ops_for() {
  FieldOps ops{};
  ops.release = [](Slot& s) {
    if constexpr (!kInSlot<T>) delete static_cast<T*>(slot_pointer(s));
  };
  ops.copy = [](const Slot& s) {
    // kInSlot requires a trivially copyable type, so copying the bytes copies the value. For a
    // heap value the bytes are a pointer, and copying them would give two slots one object and
    // free it twice; a new T is made instead.
    if constexpr (kInSlot<T>) {
      return s;
    } else {
      Slot out;
      T* p = new T(slot_value<T>(s));
      std::memcpy(out.bytes, &p, sizeof p);
      return out;
    }
  };
  ops.equal = [](const Slot& a, const Slot& b) { return slot_value<T>(a) == slot_value<T>(b); };
  return ops;
}

// Expanded from the same member list as StyleDeltaField, so a field's enum value is its index here
// and in kNames.
constexpr FieldOps kOps[] = {
#define VD_X(name, Type, flag) ops_for<Type>(),
    VD_STYLE_DELTA_FIELDS(VD_X)
#undef VD_X
};
static_assert(sizeof(kOps) / sizeof(kOps[0]) == kStyleDeltaFieldCount);

constexpr const char* kNames[] = {
#define VD_X(name, Type, flag) #name,
    VD_STYLE_DELTA_FIELDS(VD_X)
#undef VD_X
};

// Side groups whose presence alone does not make a delta non-empty: an emptied group counts as absent.
bool group_is_empty(StyleDeltaField f, const StyleDelta& d) {
  // Dereferences the group without a null check, so f must be present in d. After a margin's only
  // side is cleared, the margin member is still present, yet this returns true for it.
  switch (f) {
    case StyleDeltaField::border_width: return d.border_width()->is_empty();
    case StyleDeltaField::margin: return d.margin()->is_empty();
    case StyleDeltaField::padding: return d.padding()->is_empty();
    case StyleDeltaField::border_style: return is_empty(*d.border_style());
    case StyleDeltaField::border_style_logical: return is_empty(*d.border_style_logical());
    default: return false;
  }
}

RevertGroup revert_group_of(EdgeGroup g) {
  switch (g) {
    case EdgeGroup::border_width: return RevertGroup::border_width;
    case EdgeGroup::margin: return RevertGroup::margin;
    default: return RevertGroup::padding;
  }
}

// Side selector 1-4 gives that side's index; anything else all four.
template <typename Fn>
void for_sides(uint8_t side, Fn&& fn) {
  // Side 2 calls fn(1) alone, while side 0 or 5 calls fn for 0, 1, 2 and 3.
  for (unsigned i = 0; i < 4; ++i) {
    if (side >= 1 && side <= 4 && i != side - 1u) continue;
    fn(i);
  }
}

}  // namespace

const char* style_delta_field_name(StyleDeltaField f) {
  const auto i = static_cast<unsigned>(f);
  // kNoStyleDeltaField (255) is above the last member, so it gives an empty string rather than
  // reading past the table.
  return i < kStyleDeltaFieldCount ? kNames[i] : "";
}

StyleDelta::StyleDelta(const StyleDelta& other)
    : mask_(other.mask_), revert_layer_(other.revert_layer_), custom_(other.custom_), deferred_(other.deferred_) {
  // The mask is already copied by the initialisers, and this adds the slots it describes. Heap
  // values are duplicated, while the deferred declarations stay shared through their pointer.
  copy_slots_from(other);
}

StyleDelta::StyleDelta(StyleDelta&& other) noexcept
    : mask_(other.mask_),
      slots_(std::move(other.slots_)),
      revert_layer_(other.revert_layer_),
      custom_(std::move(other.custom_)),
      deferred_(std::move(other.deferred_)) {
  // The mask must be cleared along with the slots: a leftover bit would make has() true on the
  // moved-from object and send get() to a slot that is gone.
  other.mask_ = {};
  other.slots_.clear();
  other.revert_layer_ = {};
  other.custom_.clear();
}

StyleDelta& StyleDelta::operator=(const StyleDelta& other) {
  if (this != &other) {
    // The copy is finished before this object is touched, so an exception while copying leaves the
    // old contents in place.
    StyleDelta copy(other);
    *this = std::move(copy);
  }
  return *this;
}

StyleDelta& StyleDelta::operator=(StyleDelta&& other) noexcept {
  if (this != &other) {
    // Must come before slots_ is replaced, since the slots hold the only pointers to the heap
    // values and the old mask is needed to tell their types.
    release_all();
    mask_ = other.mask_;
    slots_ = std::move(other.slots_);
    revert_layer_ = other.revert_layer_;
    custom_ = std::move(other.custom_);
    deferred_ = std::move(other.deferred_);
    other.mask_ = {};
    other.slots_.clear();
    other.revert_layer_ = {};
    other.custom_.clear();
  }
  return *this;
}

StyleDelta::~StyleDelta() { release_all(); }

void StyleDelta::release_all() {
  if (slots_.empty()) return;
  size_t i = 0;
  // Slots are visited in mask order, so i follows the fields: with fields 3, 10 and 70 present,
  // they use slots 0, 1 and 2.
  for_each_present([&](Field f) { kOps[static_cast<unsigned>(f)].release(slots_[i++]); });
  slots_.clear();
  mask_ = {};
}

void StyleDelta::copy_slots_from(const StyleDelta& other) {
  slots_.reserve(other.slots_.size());
  size_t i = 0;
  other.for_each_present([&](Field f) { slots_.push_back(kOps[static_cast<unsigned>(f)].copy(other.slots_[i++])); });
}

void StyleDelta::clear(Field f) {
  if (!has(f)) return;
  const auto id = static_cast<unsigned>(f);
  // Field 70 is bit 6 of mask word 1; with fields 3 and 10 also present, its rank is 2. The value
  // is released before the erase, which would otherwise lose the pointer, and later slots then
  // move down by one to match the cleared bit.
  const size_t at = rank(id);
  kOps[id].release(slots_[at]);
  slots_.erase(slots_.begin() + static_cast<ptrdiff_t>(at));
  mask_[id >> 6] &= ~(uint64_t{1} << (id & 63));
}

bool StyleDelta::is_empty() const {
  // These need no slot, so a delta with only a revert-layer request, custom properties or deferred
  // text still counts as non-empty.
  if (!revert_layer_.is_empty() || !custom_.empty() || deferred_) return false;
  if (slots_.empty()) return true;
  bool empty = true;
  for_each_present([&](Field f) {
    if (empty && !group_is_empty(f, *this)) empty = false;
  });
  return empty;
}

// Creates the group if it is absent, then writes the side and lowers its revert request. Only the
// requests of the sides written are lowered: setting side 1 leaves a request on side 3 standing.
void StyleDelta::set_edge_side(EdgeGroup group, uint8_t side, const LengthSpec& value) {
  EdgeDelta& edge = group == EdgeGroup::border_width ? border_width_mut()
                    : group == EdgeGroup::margin     ? margin_mut()
                                                     : padding_mut();
  edge.set_value(side, value);
  for_sides(side, [&](unsigned i) { revert_layer_.set(revert_group_flag(revert_group_of(group), i), false); });
}

void StyleDelta::set_edge_side_var(EdgeGroup group, uint8_t side, const LengthVarExpr& expr) {
  EdgeDelta& edge = group == EdgeGroup::border_width ? border_width_mut()
                    : group == EdgeGroup::margin     ? margin_mut()
                                                     : padding_mut();
  edge.set_var(side, expr);
  for_sides(side, [&](unsigned i) { revert_layer_.set(revert_group_flag(revert_group_of(group), i), false); });
}

void StyleDelta::set_border_side_style(uint8_t side, BorderLineStyle style) {
  if (side >= 5 && side <= 8) {
    // Selectors 5 to 8 map to indices 0 to 3 of the logical group, so 6 writes index 1. The
    // physical sides aren't touched.
    border_style_logical_mut()[side - 5u] = style;
    revert_layer_.set(revert_group_flag(RevertGroup::border_style_logical, side - 5u), false);
    return;
  }
  BorderStyleSides& sides = border_style_mut();
  for_sides(side, [&](unsigned i) {
    sides[i] = style;
    revert_layer_.set(revert_group_flag(RevertGroup::border_style, i), false);
  });
}

void StyleDelta::request_revert_layer(RevertFlag flag) {
  const auto index = static_cast<unsigned>(flag);
  if (index >= kRevertFlagCount) return;
  // Plain members of the request.
  for (unsigned f = 0; f < kStyleDeltaFieldCount; ++f) {
    // Several members can share one flag, such as a value and its var() text, so the whole table
    // is scanned instead of stopping at the first match.
    if (style_delta_detail::kFlag[f] == flag) clear(static_cast<Field>(f));
  }
  // A side of a group member.
  constexpr auto kFirstSide = static_cast<unsigned>(RevertFlag::margin_top);
  constexpr auto kEndSides = static_cast<unsigned>(RevertFlag::inset_inline_start);
  if (index >= kFirstSide && index < kEndSides) {
    // Side flags run in blocks of four, one block per RevertGroup in enum order. An offset of 6
    // gives group 1 and side index 2, which EdgeDelta::clear takes as selector 3. The order of
    // RevertFlag and RevertGroup must stay aligned for this to hold.
    const auto group = static_cast<RevertGroup>((index - kFirstSide) / 4);
    const unsigned side = (index - kFirstSide) % 4;
    switch (group) {
      case RevertGroup::margin:
        // The has() test matters because margin_mut() would create an empty group just to clear a
        // side of it.
        if (has(Field::margin)) EdgeDelta::clear(margin_mut(), static_cast<uint8_t>(side + 1));
        break;
      case RevertGroup::padding:
        if (has(Field::padding)) EdgeDelta::clear(padding_mut(), static_cast<uint8_t>(side + 1));
        break;
      case RevertGroup::border_width:
        if (has(Field::border_width)) EdgeDelta::clear(border_width_mut(), static_cast<uint8_t>(side + 1));
        break;
      case RevertGroup::border_style:
        if (has(Field::border_style)) border_style_mut()[side].reset();
        break;
      case RevertGroup::border_style_logical:
        if (has(Field::border_style_logical)) border_style_logical_mut()[side].reset();
        break;
      default:
        break;  // the other groups are plain members, cleared above
    }
  }
  revert_layer_.set(flag, true);
}

bool operator==(const StyleDelta& a, const StyleDelta& b) {
  if (a.mask_ != b.mask_ || !(a.revert_layer_ == b.revert_layer_) || !(a.custom_ == b.custom_)) return false;
  // Copies that share one deferred list match by pointer; separate lists are compared by content,
  // and a null one equals only another null.
  if (a.deferred_ != b.deferred_ && (!a.deferred_ || !b.deferred_ || *a.deferred_ != *b.deferred_)) return false;
  size_t i = 0;
  bool equal = true;
  a.for_each_present([&](StyleDeltaField f) {
    // Equal masks mean both sides have the same fields in the same slots, so one index serves both
    // and each pair has the same type.
    if (equal && !kOps[static_cast<unsigned>(f)].equal(a.slots_[i], b.slots_[i])) equal = false;
    ++i;
  });
  return equal;
}

}  // namespace vellumdex::style
