#include "css/number.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace vellumdex::css {

double css_number_value(std::string_view s) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  // Fast path for the common short numbers ("12", "-1.5", ".25"): an integer mantissa below 2^53 divided by an
  // exact power of ten is correctly rounded, so it equals the full conversion below.
  static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::size_t i = 0;
  const bool negative = !s.empty() && s[0] == '-';
  if (negative) ++i;
  std::uint64_t mantissa = 0;
  int digits = 0;
  int fraction = -1;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      ++digits;
      if (fraction >= 0) ++fraction;
    } else if (c == '.' && fraction < 0) {
      fraction = 0;
    } else {
      break;
    }
  }
  if (i == s.size() && digits > 0 && digits <= 15) {
    const double v = static_cast<double>(mantissa) / kPow10[fraction < 0 ? 0 : fraction];
    return negative ? -v : v;
  }
  double v = 0.0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    const auto e = s.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && e + 1 < s.size() && s[e + 1] == '-';
    const double mag = tiny ? 0.0 : std::numeric_limits<double>::max();
    return negative ? -mag : mag;
  }
  return v;
}

}  // namespace vellumdex::css
