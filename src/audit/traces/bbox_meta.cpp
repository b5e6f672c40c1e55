/*
 * Reads four comma-separated milli-point integers into an array of floats in points, giving up at
 * the first piece that is missing or malformed.
 */
#include "audit/traces/bbox_meta.h"

#include <charconv>
#include <cstdint>

namespace vellumdex::audit {

namespace {

std::optional<std::int64_t> parse_i64(std::string_view piece) {
  std::string_view digits = piece;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // A lone sign ends here, and "+-5" fails in the loop below because only one sign was removed.
  if (digits.empty()) return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // Parse with the sign attached so that the most negative value is in range.
  std::string_view signed_text = negative ? piece : digits;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(signed_text.data(), signed_text.data() + signed_text.size(), value);
  // A value outside 64 bits passes the digit check but makes from_chars report an error, so it is
  // refused rather than wrapped.
  if (ec != std::errc() || end != signed_text.data() + signed_text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::array<float, 4>> parse_bbox_meta(std::string_view text) {
  std::array<float, 4> out{};
  std::string_view rest = text;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos && i < 3) return std::nullopt;
    // Without a comma the count is npos, so the last piece takes all the remaining text.
    const std::string_view piece = rest.substr(0, comma);
    const auto value = parse_i64(piece);
    if (!value) return std::nullopt;
    // "12345" becomes 12.345; dividing in double leaves the narrowing to float as the last step.
    out[i] = static_cast<float>(static_cast<double>(*value) / 1000.0);
    if (comma != std::string_view::npos) rest.remove_prefix(comma + 1);
  }
  return out;
}

}  // namespace vellumdex::audit
