/*
 * Edits and searches the objects and arrays of a value tree and writes a tree as JSON text.
 * Objects are vectors of members, so set and find scan them from the front, and set is what keeps
 * keys unique. to_json_text starts with an empty string that append_json extends recursively,
 * handing the masked keys down to every level.
 */
#include "audit/value_tree.h"

#include <algorithm>

#include "core/json_text.h"

namespace vellumdex::audit {

// On a value that is not an object, as_object throws std::bad_variant_access. The returned
// reference may dangle after a later set appends a member, because the vector can reallocate.
Value& Value::set(std::string_view key, Value value) {
  Object& members = as_object();
  for (Member& member : members) {
    if (member.first == key) {
      member.second = std::move(value);
      return member.second;
    }
  }
  members.emplace_back(std::string(key), std::move(value));
  return members.back().second;
}

const Value* Value::find(std::string_view key) const {
  for (const Member& member : as_object()) {
    if (member.first == key) return &member.second;
  }
  return nullptr;
}

// As with set, the returned reference holds only until the next push may move the items.
Value& Value::push(Value value) {
  Array& items = as_array();
  items.push_back(std::move(value));
  return items.back();
}

Value text_list_value(const std::vector<std::string>& items) {
  Value list = Value::array();
  for (const std::string& item : items) list.push(Value::text(item));
  return list;
}

namespace {

void append_json(std::string& out, const Value& value, std::initializer_list<std::string_view> masked) {
  switch (value.kind()) {
    case Value::Kind::None: out += "null"; return;
    case Value::Kind::Bool: out += value.as_bool() ? "true" : "false"; return;
    case Value::Kind::Int: out += std::to_string(value.as_int()); return;
    case Value::Kind::UInt: out += std::to_string(value.as_uint()); return;
    case Value::Kind::Float: json_text::append_json_f64(out, value.as_float()); return;
    case Value::Kind::Text:
      out += '"';
      json_text::append_json_escaped(out, value.as_text());
      out += '"';
      return;
    case Value::Kind::Array: {
      out += '[';
      bool first = true;
      for (const Value& item : value.as_array()) {
        if (!first) out += ", ";
        first = false;
        append_json(out, item, masked);
      }
      out += ']';
      return;
    }
    case Value::Kind::Object: {
      out += '{';
      bool first = true;
      for (const auto& [key, member] : value.as_object()) {
        if (!first) out += ", ";
        first = false;
        out += '"';
        json_text::append_json_escaped(out, key);
        out += "\": ";
        // Tested before descending, so a masked array or object is replaced as a whole; its key is
        // still written.
        if (std::find(masked.begin(), masked.end(), std::string_view(key)) != masked.end()) {
          out += "\"<masked>\"";
        } else {
          append_json(out, member, masked);
        }
      }
      out += '}';
      return;
    }
  }
}

}  // namespace

std::string to_json_text(const Value& value, std::initializer_list<std::string_view> masked_keys) {
  std::string out;
  append_json(out, value, masked_keys);
  return out;
}

}  // namespace vellumdex::audit
