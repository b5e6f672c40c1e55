#pragma once
// The custom properties of an element or a declaration block: six maps keyed by the property name (with its
// leading "--"). Every name in a typed map is also in raw_values, and a value is in at most one typed map.
#include <memory>
#include <string>
#include <string_view>

#include "core/string_map.h"
#include "core/types.h"
#include "layout/length_spec.h"
#include "style/font_values.h"

namespace vellumdex::style {

struct CustomPropertyMaps {
  StringMap<flowable::LengthSpec> lengths;  // values that read as a length
  StringMap<Color> colors;                  // colours as declared (not composited) and r, g, b triplets
  StringMap<float> color_alphas;            // the alpha of each colour, 0..1
  StringMap<std::string> unresolved_values;  // lower-cased texts holding var() or reading as nothing else
  StringMap<std::string> raw_values;         // the trimmed declared text of every custom property
  StringMap<FontNameStack> font_stacks;      // values that read as a font-family list

  bool empty() const;
  bool contains(std::string_view name) const;  // in any of the six maps
  void remove(std::string_view name);          // from all six maps
  // Whether storing every value of `declared` over these maps (each name's value into its one map, taken out of
  // the others) would leave them as they are: the declared values are the ones held already.
  bool holds_all(const CustomPropertyMaps& declared) const;
  friend bool operator==(const CustomPropertyMaps& a, const CustomPropertyMaps& b);
};

// The six maps behind a copy-on-write handle: copies (a child style taking over its parent's custom
// properties, a stored rule's delta) share one set of maps until one of them writes. No maps at all is the
// empty state, so an empty handle allocates nothing.
class CustomProperties {
 public:
  CustomProperties() = default;

  const CustomPropertyMaps& maps() const { return maps_ ? *maps_ : empty_maps(); }
  const StringMap<flowable::LengthSpec>& lengths() const { return maps().lengths; }
  const StringMap<Color>& colors() const { return maps().colors; }
  const StringMap<float>& color_alphas() const { return maps().color_alphas; }
  const StringMap<std::string>& unresolved_values() const { return maps().unresolved_values; }
  const StringMap<std::string>& raw_values() const { return maps().raw_values; }
  const StringMap<FontNameStack>& font_stacks() const { return maps().font_stacks; }

  bool empty() const { return !maps_ || maps_->empty(); }
  // The maps for writing; copies the shared maps first so that no other holder sees the change.
  CustomPropertyMaps& edit();
  // Removes the name from all six maps (copies nothing when the name is absent).
  void remove(std::string_view name);
  void clear() { maps_.reset(); }
  // True when both hold the same map storage (used to check that copies share).
  bool shares_storage_with(const CustomProperties& other) const { return maps_ && maps_ == other.maps_; }

  friend bool operator==(const CustomProperties& a, const CustomProperties& b) {
    return a.maps_ == b.maps_ || a.maps() == b.maps();
  }

 private:
  static const CustomPropertyMaps& empty_maps();
  std::shared_ptr<CustomPropertyMaps> maps_;
};

}  // namespace vellumdex::style
