#pragma once
// The one result type of the audit builders: an ordered value tree that keeps None, bool, signed and unsigned
// integers, floats and text apart, with objects in insertion order. Reports and traces are built as value trees
// here (no Python in this area) and converted to Python dictionaries and lists by the module in one place.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vellumdex::audit {

class Value {
 public:
  enum class Kind { None, Bool, Int, UInt, Float, Text, Array, Object };
  using Array = std::vector<Value>;
  using Member = std::pair<std::string, Value>;
  using Object = std::vector<Member>;  // insertion order; keys unique through set()

  Value() = default;  // None
  // Named constructors only: an implicit `Value(bool)` would swallow pointers and string literals.
  static Value none() { return Value(); }
  static Value boolean(bool v) { return Value(Data(std::in_place_index<1>, v)); }
  static Value integer(std::int64_t v) { return Value(Data(std::in_place_index<2>, v)); }
  static Value unsigned_integer(std::uint64_t v) { return Value(Data(std::in_place_index<3>, v)); }
  static Value real(double v) { return Value(Data(std::in_place_index<4>, v)); }
  static Value text(std::string v) { return Value(Data(std::in_place_index<5>, std::move(v))); }
  static Value array(Array items = {}) { return Value(Data(std::in_place_index<6>, std::move(items))); }
  static Value object() { return Value(Data(std::in_place_index<7>, Object{})); }

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool is_none() const { return kind() == Kind::None; }

  bool as_bool() const { return std::get<1>(data_); }
  std::int64_t as_int() const { return std::get<2>(data_); }
  std::uint64_t as_uint() const { return std::get<3>(data_); }
  double as_float() const { return std::get<4>(data_); }
  const std::string& as_text() const { return std::get<5>(data_); }
  const Array& as_array() const { return std::get<6>(data_); }
  Array& as_array() { return std::get<6>(data_); }
  const Object& as_object() const { return std::get<7>(data_); }
  Object& as_object() { return std::get<7>(data_); }

  // Object: sets `key`, replacing an existing member in place (its position kept, as a dictionary does) or
  // appending a new one. Returns the stored value.
  Value& set(std::string_view key, Value value);
  // Object: the member's value, or null when absent.
  const Value* find(std::string_view key) const;
  // Array: appends and returns the stored value.
  Value& push(Value value);

  bool operator==(const Value& other) const = default;

 private:
  using Data = std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, Array, Object>;
  explicit Value(Data data) : data_(std::move(data)) {}
  Data data_;
};

// An array of the texts, in order.
Value text_list_value(const std::vector<std::string>& items);

// Compact JSON in the layout of Python's json.dumps defaults (", " and ": " separators), floats in the engine's
// float form, non-finite floats as null. Members named in `masked_keys` (at any depth) are written as the text
// "<masked>", so that golden texts can leave out time stamps.
std::string to_json_text(const Value& value, std::initializer_list<std::string_view> masked_keys = {});

}  // namespace vellumdex::audit
