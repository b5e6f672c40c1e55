#include "python/image_pages_py.h"

#include <limits>

#include "core/utf8.h"
#include "python/call_road.h"

namespace vellumdex::python {

std::uint32_t to_dpi(const py::handle& v, const char* who) {
  const std::uint64_t dpi = to_count(v, {who, "dpi"});
  if (dpi > std::numeric_limits<std::uint32_t>::max())
    raise_overflow_error(std::string(who) + "(): argument 'dpi' is out of range for an unsigned 32-bit integer");
  return static_cast<std::uint32_t>(dpi);
}

py::list png_pages_to_py(const std::vector<std::string>& pages) {
  py::list out;
  for (const auto& png : pages) out.append(py::bytes(png));
  return out;
}

py::list page_paths_to_py(const std::vector<std::filesystem::path>& paths) {
  py::list out;
  for (const auto& path : paths) out.append(py::str(utf8::sanitize(path.string())));
  return out;
}

}  // namespace vellumdex::python
