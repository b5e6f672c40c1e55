#pragma once
// A hash map keyed by owned text that can be searched with a string_view, so that looking up a name the caller
// already holds costs no allocation.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vellumdex {

struct StringViewHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

template <typename V>
using StringMap = std::unordered_map<std::string, V, StringViewHash, std::equal_to<>>;

// The value for `key`, or null when there is none.
template <typename V>
const V* string_map_find(const StringMap<V>& map, std::string_view key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

// The entry for `key`, created from `V{}` when missing.
template <typename V>
V& string_map_entry(StringMap<V>& map, std::string_view key) {
  auto it = map.find(key);
  if (it == map.end()) it = map.emplace(std::string(key), V{}).first;
  return it->second;
}

}  // namespace vellumdex
