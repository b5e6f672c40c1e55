#include "style/custom_properties.h"

namespace vellumdex::style {
namespace {

template <typename Map>
void erase_name(Map& map, std::string_view name) {
  if (auto it = map.find(name); it != map.end()) map.erase(it);
}

bool same_font_stacks(const StringMap<FontNameStack>& a, const StringMap<FontNameStack>& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [name, stack] : a) {
    auto it = b.find(name);
    if (it == b.end() || !same_font_stack(stack, it->second)) return false;
  }
  return true;
}

}  // namespace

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

const CustomPropertyMaps& CustomProperties::empty_maps() {
  static const CustomPropertyMaps kEmpty;
  return kEmpty;
}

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
  if (!maps_ || !maps_->contains(name)) return;
  edit().remove(name);
}

}  // namespace vellumdex::style
