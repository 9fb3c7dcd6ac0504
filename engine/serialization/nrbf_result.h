/*
 * Carries either a value or an error message back to the caller without exceptions. The
 * constructors that take a value or an Error are implicit, so a function returning Result can
 * return either directly, and the void form keeps a flag in place of the value.
 */
#pragma once
// Success-or-message results of the binary format layer: nothing in it throws.
#include <optional>
#include <string>
#include <utility>

namespace engine::nrbf {

struct Error {
  std::string message;
};

inline Error Fail(std::string message) { return Error{std::move(message)}; }

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : _value(std::move(value)) {}
  Result(Error error) : _error(std::move(error.message)) {}

  bool ok() const { return _value.has_value(); }
  explicit operator bool() const { return ok(); }

  // Check ok() first, since dereferencing an empty optional is undefined behaviour. The accessors
  // below share this precondition.
  T& value() { return *_value; }
  const T& value() const { return *_value; }
  T* operator->() { return &*_value; }
  const T* operator->() const { return &*_value; }
  T& operator*() { return *_value; }
  const T& operator*() const { return *_value; }

  // Empty on success.
  const std::string& error() const { return _error; }

 private:
  std::optional<T> _value;
  std::string _error;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : _failed(true), _error(std::move(error.message)) {}

  bool ok() const { return !_failed; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return _error; }

 private:
  bool _failed = false;
  std::string _error;
};

using Status = Result<void>;

}  // namespace engine::nrbf
