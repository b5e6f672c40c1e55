#include "python/image_pages_py.h"

#include <limits>

#include "core/utf8.h"
#include "engine/output_files.h"
#include "python/call_road.h"

namespace vellumdex::python {

std::uint32_t to_dpi(const py::handle& v, const char* who) {
  const auto out_of_range = [who] {
    raise_overflow_error(std::string(who) + "(): argument 'dpi' is out of range for an unsigned 32-bit integer");
  };
  // A negative value or one past 64 bits gets the same 32-bit range text as any other value past the range.
  if (PyLong_Check(v.ptr())) {
    const unsigned long long x = PyLong_AsUnsignedLongLong(v.ptr());
    if (x == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
      PyErr_Clear();
      out_of_range();
    }
  }
  const std::uint64_t dpi = to_count(v, {who, "dpi"});
  if (dpi > std::numeric_limits<std::uint32_t>::max()) out_of_range();
  return static_cast<std::uint32_t>(dpi);
}

std::string to_page_file_stem(const py::handle& v, const char* who) {
  std::string stem = to_optional_path_text(v, {who, "stem"}).value_or("render");
  if (std::optional<std::string> problem = engine::page_file_stem_problem(stem)) {
    raise_value_error(std::string(who) + "(): argument " + *problem);
  }
  return stem;
}

py::list png_pages_to_py(std::vector<std::string>& pages) {
  py::list out;
  // Each page's bytes are let go once Python holds its copy, so the pages are not held twice at the end.
  for (std::string& png : pages) {
    out.append(py::bytes(png));
    std::string().swap(png);
  }
  return out;
}

py::list page_paths_to_py(const std::vector<std::filesystem::path>& paths) {
  py::list out;
  for (const auto& path : paths) out.append(py::str(utf8::sanitize(path.string())));
  return out;
}

}  // namespace vellumdex::python
