/*
 * Stores an element's custom properties in six maps keyed by name and shares them between styles
 * until one writes. Reads may go to maps held by several owners, while a change goes through
 * edit(), which first makes sure this holder has maps of its own. Removal checks for the name
 * beforehand, so a removal that changes nothing causes no copy. Comparison and holds_all work on
 * the contents and use a dedicated comparison for font stacks.
 */
#include "style/custom_properties.h"

namespace vellumdex::style {
namespace {

// Erasing through the found iterator makes an absent name a no-op.
template <typename Map>
void erase_name(Map& map, std::string_view name) {
  if (auto it = map.find(name); it != map.end()) map.erase(it);
}

// With equal sizes, finding each name of a in b is enough, as map keys are unique; without the
// size test, extra names in b would go unnoticed.
bool same_font_stacks(const StringMap<FontNameStack>& a, const StringMap<FontNameStack>& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [name, stack] : a) {
    auto it = b.find(name);
    if (it == b.end() || !same_font_stack(stack, it->second)) return false;
  }
  return true;
}

// `map` holds `value` under `name`.
template <typename Map, typename Value, typename Same>
bool holds(const Map& map, const std::string& name, const Value& value, const Same& same) {
  auto it = map.find(name);
  return it != map.end() && same(it->second, value);
}

const auto kEqual = [](const auto& a, const auto& b) { return a == b; };

}  // namespace

// True when storing everything in declared would change nothing here, so an empty declared gives
// true. The first loops look for equal values, the later ones for leftovers under the same name in
// another typed map.
bool CustomPropertyMaps::holds_all(const CustomPropertyMaps& declared) const {
  // A name lives in one typed map at most: a declared value that is held already is in no other.
  const auto absent = [](const auto& map, const std::string& name) { return map.find(name) == map.end(); };
  for (const auto& [name, v] : declared.lengths) {
    if (!holds(lengths, name, v, kEqual)) return false;
  }
  for (const auto& [name, v] : declared.colors) {
    if (!holds(colors, name, v, kEqual)) return false;
  }
  for (const auto& [name, v] : declared.color_alphas) {
    if (!holds(color_alphas, name, v, kEqual)) return false;
  }
  for (const auto& [name, v] : declared.unresolved_values) {
    if (!holds(unresolved_values, name, v, kEqual)) return false;
  }
  // Raw texts are compared here but left out of the later checks, because a raw text sits beside
  // the typed reading of its name.
  for (const auto& [name, v] : declared.raw_values) {
    if (!holds(raw_values, name, v, kEqual)) return false;
  }
  for (const auto& [name, v] : declared.font_stacks) {
    if (!holds(font_stacks, name, v, same_font_stack)) return false;
  }
  // Storing a value also takes its name out of the other typed maps: those must not hold it.
  for (const auto& [name, v] : declared.lengths) {
    // If declared has a length for a name and these maps hold that length but also a colour under
    // it, storing would drop the colour, so the answer is false.
    if (!absent(colors, name) || !absent(color_alphas, name) || !absent(unresolved_values, name) ||
        !absent(font_stacks, name)) {
      return false;
    }
  }
  for (const auto& [name, v] : declared.colors) {
    // color_alphas is not tested, since a colour keeps its alpha beside it under the same name.
    if (!absent(lengths, name) || !absent(unresolved_values, name) || !absent(font_stacks, name)) return false;
  }
  for (const auto& [name, v] : declared.unresolved_values) {
    if (!absent(lengths, name) || !absent(colors, name) || !absent(color_alphas, name) || !absent(font_stacks, name)) {
      return false;
    }
  }
  for (const auto& [name, v] : declared.font_stacks) {
    if (!absent(lengths, name) || !absent(colors, name) || !absent(color_alphas, name) ||
        !absent(unresolved_values, name)) {
      return false;
    }
  }
  return true;
}

bool CustomPropertyMaps::empty() const {
  return lengths.empty() && colors.empty() && color_alphas.empty() && unresolved_values.empty() &&
         raw_values.empty() && font_stacks.empty();
}

bool CustomPropertyMaps::contains(std::string_view name) const {
  return raw_values.find(name) != raw_values.end() || lengths.find(name) != lengths.end() ||
         colors.find(name) != colors.end() || color_alphas.find(name) != color_alphas.end() ||
         unresolved_values.find(name) != unresolved_values.end() || font_stacks.find(name) != font_stacks.end();
}

void CustomPropertyMaps::remove(std::string_view name) {
  erase_name(lengths, name);
  erase_name(colors, name);
  erase_name(color_alphas, name);
  erase_name(unresolved_values, name);
  erase_name(raw_values, name);
  erase_name(font_stacks, name);
}

bool operator==(const CustomPropertyMaps& a, const CustomPropertyMaps& b) {
  return a.lengths == b.lengths && a.colors == b.colors && a.color_alphas == b.color_alphas &&
         a.unresolved_values == b.unresolved_values && a.raw_values == b.raw_values &&
         same_font_stacks(a.font_stacks, b.font_stacks);
}

// The static is built once, on the first call, and its reference stays valid between calls.
const CustomPropertyMaps& CustomProperties::empty_maps() {
  static const CustomPropertyMaps kEmpty;
  return kEmpty;
}

// Use the returned reference at once: after this object is copied the maps are shared again, and a
// write through an old reference would show in both holders.
CustomPropertyMaps& CustomProperties::edit() {
  if (!maps_) {
    maps_ = std::make_shared<CustomPropertyMaps>();
  } else if (maps_.use_count() > 1) {
    // Another style or delta holds these maps: give this one its own copy. A holder that reads a count of 1
    // is the only one, since no one else can take a new reference without it.
    maps_ = std::make_shared<CustomPropertyMaps>(*maps_);
  }
  return *maps_;
}

void CustomProperties::remove(std::string_view name) {
  // Testing before edit() keeps the maps shared when the name is absent, and creates none when
  // there are none. Removing the last name leaves empty maps, not a null pointer.
  if (!maps_ || !maps_->contains(name)) return;
  edit().remove(name);
}

}  // namespace vellumdex::style
