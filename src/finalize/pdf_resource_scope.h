#pragma once
// The resources in force in a content stream: its own /Resources over those of the content that drew it. A form's
// names shadow its caller's, which stay visible beneath (files that leave a form's fonts to its page still draw).
// Looking names up through the chain of callers, rather than copying the caller's resources into each form at
// every draw, lets a form drawn thousands of times share its one reading.
#include <string_view>

namespace vellumdex::finalize {

template <class Resources>
struct ResourceScope {
  const Resources* own = nullptr;  // null: the content has none of its own
  const ResourceScope* caller = nullptr;

  // The entry under `name` in the map `member` of the nearest resources that hold one; null when none does.
  template <class Map>
  const typename Map::mapped_type* find(Map Resources::*member, std::string_view name) const {
    for (const ResourceScope* s = this; s; s = s->caller) {
      if (!s->own) continue;
      const Map& map = s->own->*member;
      if (auto it = map.find(name); it != map.end()) return &it->second;
    }
    return nullptr;
  }

  // The scope of a form drawn from here: its own resources over these, or these alone when it has none. The
  // result points at this scope, which must outlive it.
  ResourceScope drawn_with(const Resources* form_own) const {
    return form_own ? ResourceScope{form_own, this} : *this;
  }
};

}  // namespace vellumdex::finalize
