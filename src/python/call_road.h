#pragma once
// The road every bound call follows: arguments bound by position or keyword against one parameter table (which
// also writes the text signature), strict conversions that name the parameter, and engine errors raised as
// ValueError. Conversions are stricter than pybind11's own casters: a bool takes only bool, a str only str.
#include <pybind11/pybind11.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace vellumdex::python {

namespace py = pybind11;

struct Param {
  const char* name;
  std::optional<py::object> default_value;  // absent: required
};

// One callable's parameter list: binds call arguments and writes its text signature.
class Signature {
 public:
  Signature(std::string name, std::vector<Param> params) : name_(std::move(name)), params_(std::move(params)) {}

  // The bound values in parameter order, defaults filled in. TypeError for a surplus positional argument, an
  // unknown or repeated keyword, or a missing required parameter.
  std::vector<py::object> bind(const py::args& args, const py::kwargs& kwargs) const;
  // "name($self, a, b=None)\n--\n\n" (method) or "name(a, b=None)\n--\n\n", then the member's help text.
  std::string doc(bool method) const;
  // The parameter list alone, "(a, b=None)".
  std::string parameter_list() const;
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::vector<Param> params_;
};

// The docstring of a class's __init__: its constructor's text signature under that name, then its help text.
std::string init_doc(const Signature& sig);

// A default value for a Param.
py::object none();

// Raising helpers.
[[noreturn]] void raise_value_error(const std::string& message);
[[noreturn]] void raise_type_error(const std::string& message);
[[noreturn]] void raise_overflow_error(const std::string& message);
// An engine error as ValueError with its display text.
[[noreturn]] void raise_engine_error(const error::VellumDexError& err);
// An engine build refused on an option: the build's checks begin their messages with the option's name, so the
// kind's prefix is left out for the invalid-configuration and io kinds, and for the asset kind when
// `asset_errors_name_options` (the constructor's font files; a bundle's fonts are no option).
[[noreturn]] void raise_option_build_error(const error::VellumDexError& err, bool asset_errors_name_options);

// Strict conversions; `who` is the callable's name, `param` the parameter's, both shown in the TypeError.
struct ArgName {
  const char* who;
  const char* param;
};
std::string to_text(const py::handle& v, ArgName n);
std::optional<std::string> to_optional_text(const py::handle& v, ArgName n);
bool to_bool(const py::handle& v, ArgName n);
float to_real32(const py::handle& v, ArgName n);
double to_real64(const py::handle& v, ArgName n);
std::optional<float> to_optional_size(const py::handle& v, ArgName n);
uint64_t to_count(const py::handle& v, ArgName n);
std::optional<uint8_t> to_optional_byte(const py::handle& v, ArgName n);
std::vector<std::string> to_text_list(const py::handle& v, ArgName n);
std::optional<std::vector<std::string>> to_optional_text_list(const py::handle& v, ArgName n);
std::optional<std::map<std::string, std::string>> to_optional_text_map(const py::handle& v, ArgName n);

// File-system paths: converted as texts, then a path holding U+0000 is refused with ValueError naming the
// parameter, before any work (the operating system would stop reading it at the NUL and name another file).
std::string to_path_text(const py::handle& v, ArgName n);
std::optional<std::string> to_optional_path_text(const py::handle& v, ArgName n);
std::optional<std::vector<std::string>> to_optional_path_text_list(const py::handle& v, ArgName n);
// The refusal alone, for a text that is a path only in some of its forms (a path or a data URI).
void refuse_nul_in_path(std::string_view text, ArgName n);

// A Python float of the value (Python float, int, or an object with __float__/__index__); none otherwise.
std::optional<double> as_float(const py::handle& v);
// Python str only. A str holding a lone surrogate is a ValueError naming `option` when one is given (the
// interpreter's UnicodeEncodeError otherwise).
std::optional<std::string> as_str(const py::handle& v, std::string_view option = {});

}  // namespace vellumdex::python
