/*
 * Carries the outcome of a call in its return value: a function returns its value or its error
 * directly, through the implicit constructors. Callers test ok() before reading value() or
 * error(), since those guard the choice only with asserts, which NDEBUG removes. The void form has
 * no value to hold, so it keeps an error beside a flag.
 */
#pragma once
// Result<T>: the value of a fallible engine operation, or the VellumDexError that stopped it.
#include <cassert>
#include <utility>
#include <variant>

#include "core/error.h"

namespace vellumdex {

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(error::VellumDexError err) : v_(std::in_place_index<1>, std::move(err)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // With asserts compiled out, std::get still throws std::bad_variant_access on a failed result.
  T& value() & { assert(ok()); return std::get<0>(v_); }
  const T& value() const& { assert(ok()); return std::get<0>(v_); }
  T&& value() && { assert(ok()); return std::get<0>(std::move(v_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const error::VellumDexError& error() const& { assert(!ok()); return std::get<1>(v_); }
  error::VellumDexError&& error() && { assert(!ok()); return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, error::VellumDexError> v_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(error::VellumDexError err) : err_(std::move(err)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const error::VellumDexError& error() const& { assert(failed_); return err_; }
  error::VellumDexError&& error() && { assert(failed_); return std::move(err_); }

 private:
  // Only a placeholder: failed_ alone decides the outcome, and a successful result holds this
  // error too.
  error::VellumDexError err_{error::VellumDexError::no_page_template()};
  bool failed_ = false;
};

}  // namespace vellumdex
