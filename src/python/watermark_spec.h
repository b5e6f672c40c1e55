#pragma once
// The Python WatermarkSpec: its constructor stores the arguments unchecked; watermark_spec_from_py validates them
// when an engine is configured from the object.
#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "engine/engine_options.h"

namespace vellumdex::python {

namespace py = pybind11;

struct PyWatermarkSpec {
  std::string kind;
  std::string value;
  std::string layer = "overlay";
  std::optional<std::string> semantics;
  float opacity = 0.15f;
  float rotation_deg = 0.0f;
  std::optional<std::string> font_name;
  std::optional<float> font_size;
  std::optional<std::string> color;
};

// ValueError naming `option` when the image watermark's source cannot be drawn (a missing file, an encoding the
// engine does not decode).
void refuse_undrawable_watermark_image(const std::string& source, const char* option);
// ValueError naming the option for an opacity that is NaN or a rotation that is not finite.
void refuse_unusable_watermark_numbers(float opacity, float rotation_deg, const char* opacity_option,
                                       const char* rotation_option);

// The engine watermark of the object, or ValueError.
engine::WatermarkSpec watermark_spec_from_py(const PyWatermarkSpec& spec);

void bind_watermark_spec_class(py::module_& m);

}  // namespace vellumdex::python
