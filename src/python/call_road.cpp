/*
 * Turns the arguments of a Python call into checked C++ values, and failures into Python
 * exceptions. Signature::bind puts positional and keyword arguments into parameter order, and the
 * caller then passes each value to a conversion with an ArgName, from which the error text is
 * built. The optional conversions map None to an empty optional and otherwise apply the strict
 * rule; those for paths convert the text first and then look for a NUL. The raising helpers leave
 * by exception, so the code after them relies on the check having passed. The conversions use
 * Python objects without taking the interpreter lock, so the caller must hold it.
 */
#include "python/call_road.h"

#include <limits>

#include "core/path_nul.h"
#include "python/member_docs.h"

namespace vellumdex::python {

namespace {

std::string type_name(const py::handle& v) { return Py_TYPE(v.ptr())->tp_name; }

// For example, an int given as css to render_pdf_batch yields "render_pdf_batch(): argument 'css'
// must be str, not int".
[[noreturn]] void wrong_type(const py::handle& v, ArgName n, const char* expected) {
  raise_type_error(std::string(n.who) + "(): argument '" + n.param + "' must be " + expected + ", not " +
                   type_name(v));
}

// Text defaults are shown between double quotes, as in layer="overlay".
std::string repr_default(const py::object& v) {
  // A default that is not a str falls through to Python's repr, so None is shown as None and 0.0
  // as 0.0.
  if (auto s = as_str(v)) return "\"" + *s + "\"";
  return py::repr(v).cast<std::string>();
}

}  // namespace

py::object none() { return py::none(); }

std::string init_doc(const Signature& sig) {
  // "self" rather than "$self": the interpreter drops the first parameter of __init__ when it describes the class.
  const std::string list = sig.parameter_list();
  // substr(1) drops the opening parenthesis so that self can go in front: "(a, b=None)" becomes
  // "__init__(self, a, b=None)". The empty list "()" is handled apart, or it would give "(self,
  // )".
  return with_member_doc("__init__(self" + (list == "()" ? std::string(")") : ", " + list.substr(1)) + "\n--\n\n",
                         sig.name() + ".__init__");
}

void raise_value_error(const std::string& message) { throw py::value_error(message); }
void raise_type_error(const std::string& message) { throw py::type_error(message); }
void raise_overflow_error(const std::string& message) {
  // The exception is set in the interpreter first, because error_already_set takes over whatever
  // error is pending when it is constructed.
  PyErr_SetString(PyExc_OverflowError, message.c_str());
  throw py::error_already_set();
}
void raise_engine_error(const error::VellumDexError& err) { raise_value_error(err.display()); }

void raise_option_build_error(const error::VellumDexError& err, bool asset_errors_name_options) {
  using error::ErrorKind;
  // The payload is the message without the kind's prefix; a kind not listed here keeps its full
  // display text.
  const bool named = err.kind() == ErrorKind::InvalidConfiguration || err.kind() == ErrorKind::IoError ||
                     (asset_errors_name_options && err.kind() == ErrorKind::AssetError);
  raise_value_error(named ? err.payload() : err.display());
}

std::vector<py::object> Signature::bind(const py::args& args, const py::kwargs& kwargs) const {
  // This check also bounds the loop below, which writes one slot of given for each positional
  // argument.
  if (args.size() > params_.size()) {
    raise_type_error(name_ + "() takes at most " + std::to_string(params_.size()) + " arguments (" +
                     std::to_string(args.size()) + " given)");
  }
  // An empty slot means the argument was not passed. A passed None fills its slot and so does not
  // bring in the default.
  std::vector<std::optional<py::object>> given(params_.size());
  for (size_t i = 0; i < args.size(); ++i) given[i] = py::reinterpret_borrow<py::object>(args[i]);
  for (auto [key, value] : kwargs) {
    const std::string k = py::str(key).cast<std::string>();
    size_t i = 0;
    while (i < params_.size() && k != params_[i].name) ++i;
    if (i == params_.size()) raise_type_error(name_ + "() got an unexpected keyword argument '" + k + "'");
    // The slot was already filled by position: for parameters (html_list, css), a call f(x,
    // html_list=y) ends here.
    if (given[i]) raise_type_error(name_ + "() got multiple values for argument '" + k + "'");
    given[i] = py::reinterpret_borrow<py::object>(value);
  }
  std::vector<py::object> out;
  out.reserve(params_.size());
  // The result has one value for each parameter, so callers may index it by position without
  // checking its size. When several required arguments are missing, the first in parameter order
  // is reported.
  for (size_t i = 0; i < params_.size(); ++i) {
    if (given[i]) out.push_back(*given[i]);
    else if (params_[i].default_value) out.push_back(*params_[i].default_value);
    else raise_type_error(name_ + "() missing required argument '" + params_[i].name + "'");
  }
  return out;
}

std::string Signature::parameter_list() const {
  std::string s = "(";
  for (size_t i = 0; i < params_.size(); ++i) {
    if (i) s += ", ";
    s += params_[i].name;
    if (params_[i].default_value) s += "=" + repr_default(*params_[i].default_value);
  }
  return s + ")";
}

std::string Signature::doc(bool method) const {
  std::string list = parameter_list();
  // The parameter list loses its opening parenthesis and gains $self: "(a, b=None)" becomes
  // "($self, a, b=None)". The line of two dashes after it is the mark by which CPython tells a
  // text signature from the help text.
  if (method) list = params_.empty() ? "($self)" : "($self, " + list.substr(1);
  return with_member_doc(name_ + list + "\n--\n\n", name_);
}

std::optional<double> as_float(const py::handle& v) {
  // A bool is accepted too, since Python's bool is a subclass of int: True gives 1.0.
  if (PyFloat_Check(v.ptr()) || PyLong_Check(v.ptr())) {
    const double d = PyFloat_AsDouble(v.ptr());
    if (d == -1.0 && PyErr_Occurred()) throw py::error_already_set();  // an int too large for a float
    return d;
  }
  // The slots are tested first so that a value such as a str gives an empty optional, and the
  // caller can word the TypeError. An exception raised by the object's own __float__ or __index__
  // is passed on.
  if (Py_TYPE(v.ptr())->tp_as_number &&
      (Py_TYPE(v.ptr())->tp_as_number->nb_float || Py_TYPE(v.ptr())->tp_as_number->nb_index)) {
    const double d = PyFloat_AsDouble(v.ptr());
    // -1.0 is both a valid result and the error return, so only the pending exception tells them
    // apart.
    if (d == -1.0 && PyErr_Occurred()) throw py::error_already_set();
    return d;
  }
  return std::nullopt;
}

std::optional<std::string> as_str(const py::handle& v, std::string_view option) {
  if (!PyUnicode_Check(v.ptr())) return std::nullopt;
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(v.ptr(), &size);
  if (!data && !option.empty()) {
    // A lone surrogate has no UTF-8 form: refused by the option's name, as to_text does.
    PyErr_Clear();
    raise_value_error(std::string(option) + ": holds a lone surrogate and cannot be encoded as UTF-8");
  }
  if (!data) throw py::error_already_set();
  // The length comes from the interpreter, so a NUL inside the text is kept. The bytes belong to
  // the str object and are copied here, so the result may outlive it.
  return std::string(data, static_cast<size_t>(size));
}

std::string to_text(const py::handle& v, ArgName n) {
  if (!PyUnicode_Check(v.ptr())) wrong_type(v, n, "str");
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(v.ptr(), &size);
  if (!data) {
    // A lone surrogate (as in a file name decoded with surrogateescape) has no UTF-8 form; refuse it rather than
    // replace it, so that a path never silently names another file.
    PyErr_Clear();
    raise_value_error(std::string(n.who) + "(): argument '" + n.param +
                      "' holds a lone surrogate and cannot be encoded as UTF-8");
  }
  return std::string(data, static_cast<size_t>(size));
}

std::optional<std::string> to_optional_text(const py::handle& v, ArgName n) {
  if (v.is_none()) return std::nullopt;
  return to_text(v, n);
}

// Works because to_text keeps the full length: a path such as "a", NUL, "b" arrives here with all
// three characters.
void refuse_nul_in_path(std::string_view text, ArgName n) {
  if (path_nul::holds_nul(text)) {
    raise_value_error(std::string(n.who) + "(): argument '" + n.param +
                      "' holds a NUL character and cannot name a file");
  }
}

std::string to_path_text(const py::handle& v, ArgName n) {
  std::string text = to_text(v, n);
  refuse_nul_in_path(text, n);
  return text;
}

std::optional<std::string> to_optional_path_text(const py::handle& v, ArgName n) {
  if (v.is_none()) return std::nullopt;
  return to_path_text(v, n);
}

bool to_bool(const py::handle& v, ArgName n) {
  // True and False are single objects, so comparing addresses is exact. The ints 1 and 0 and other
  // truthy or falsy values are refused.
  if (v.ptr() == Py_True) return true;
  if (v.ptr() == Py_False) return false;
  wrong_type(v, n, "bool");
}

double to_real64(const py::handle& v, ArgName n) {
  std::optional<double> d;
  try {
    d = as_float(v);
  } catch (py::error_already_set& e) {
    // An int beyond the float range: the interpreter's OverflowError, naming the parameter.
    if (!e.matches(PyExc_OverflowError)) throw;
    raise_overflow_error(std::string(n.who) + "(): argument '" + n.param + "' is too large to convert to float");
  }
  if (d) return *d;
  wrong_type(v, n, "a real number");
}

// Narrowing rounds to a 32-bit float, so 0.1 becomes about 0.100000001. NaN and infinity pass, so
// a caller that needs a finite number must test the result.
float to_real32(const py::handle& v, ArgName n) { return static_cast<float>(to_real64(v, n)); }

std::optional<float> to_optional_size(const py::handle& v, ArgName n) {
  if (v.is_none()) return std::nullopt;
  return to_real32(v, n);
}

uint64_t to_count(const py::handle& v, ArgName n) {
  if (!PyLong_Check(v.ptr())) wrong_type(v, n, "int");
  const unsigned long long x = PyLong_AsUnsignedLongLong(v.ptr());
  // The all-ones value is also the error return, so 18446744073709551615 is accepted when no
  // exception is pending. A negative int does set one and is reported as out of range.
  if (x == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
    PyErr_Clear();
    raise_overflow_error(std::string(n.who) + "(): argument '" + n.param +
                         "' is out of range for an unsigned 64-bit integer");
  }
  return x;
}

std::optional<uint8_t> to_optional_byte(const py::handle& v, ArgName n) {
  if (v.is_none()) return std::nullopt;
  if (!PyLong_Check(v.ptr())) wrong_type(v, n, "int");
  int overflow = 0;
  const long long x = PyLong_AsLongLongAndOverflow(v.ptr(), &overflow);
  if (x == -1 && PyErr_Occurred()) throw py::error_already_set();
  // An int beyond 64 bits sets the overflow flag instead of an exception: 2**70 is caught by the
  // flag, while 256 and -1 are caught by the range test.
  if (overflow != 0 || x < 0 || x > 255) {
    raise_overflow_error(std::string(n.who) + "(): argument '" + n.param + "' must be in 0..255");
  }
  return static_cast<uint8_t>(x);
}

std::vector<std::string> to_text_list(const py::handle& v, ArgName n) {
  // A bare str is refused although it can be iterated: "abc" would otherwise pass as three
  // one-letter texts.
  if (!PyList_Check(v.ptr()) && !PyTuple_Check(v.ptr())) wrong_type(v, n, "a list or tuple of str");
  std::vector<std::string> out;
  for (auto item : v) {
    // Tested here rather than left to to_text, whose message would say that the argument itself
    // must be a str.
    if (!PyUnicode_Check(item.ptr())) {
      raise_type_error(std::string(n.who) + "(): argument '" + n.param + "' must hold only str, not " +
                       type_name(item));
    }
    out.push_back(to_text(item, n));
  }
  return out;
}

std::optional<std::vector<std::string>> to_optional_text_list(const py::handle& v, ArgName n) {
  if (v.is_none()) return std::nullopt;
  return to_text_list(v, n);
}

std::optional<std::vector<std::string>> to_optional_path_text_list(const py::handle& v, ArgName n) {
  auto paths = to_optional_text_list(v, n);
  if (paths) {
    // The whole list is converted before a path is checked, so a wrong type late in the list is
    // reported ahead of a NUL in an earlier path.
    for (const auto& path : *paths) refuse_nul_in_path(path, n);
  }
  return paths;
}

std::optional<std::map<std::string, std::string>> to_optional_text_map(const py::handle& v, ArgName n) {
  if (v.is_none()) return std::nullopt;
  if (!PyDict_Check(v.ptr())) wrong_type(v, n, "a dict[str, str]");
  std::map<std::string, std::string> out;
  for (auto [key, value] : py::reinterpret_borrow<py::dict>(v)) {
    auto k = as_str(key, n.param);
    auto val = as_str(value, n.param);
    // The message names the type of the first offender: {"a": 2.5} reports float from the value,
    // {1: "a"} reports int from the key.
    if (!k || !val) {
      raise_type_error(std::string(n.who) + "(): argument '" + n.param + "' must be a dict[str, str]; found a " +
                       type_name(k ? value : key));
    }
    // The map orders its entries by key, so the insertion order of the dict is lost.
    out[std::move(*k)] = std::move(*val);
  }
  return out;
}

}  // namespace vellumdex::python
