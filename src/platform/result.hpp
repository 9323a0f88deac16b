#pragma once
// The one way the platform layer and the library modules report failure:
// a Result that holds either the value or an Error with the system's error
// number and a text for people. The product's own operations keep the
// results the product gives them (true/false, counts, -1) and translate an
// Error at their edge, usually into an error line for LogMessage.

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace vyr::platform {

struct Error {
  int code = 0;      // errno value; 0 when the failure is not the system's
  std::string text;  // the system's text for the code, or our own reason

  friend bool operator==(const Error&, const Error&) = default;
};

// The system's text for an errno value (system.cpp).
std::string ErrorText(int error);

// An Error for an errno value, with the system's text.
inline Error SystemError(int code) {
  return Error{code, ErrorText(code)};
}
// An Error for the errno value the last failed system call left.
inline Error LastSystemError() {
  return SystemError(errno);
}
// A failure that is not the system's (damaged data, a refused value).
inline Error Failure(std::string text) {
  return Error{0, std::move(text)};
}

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value)
      : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit on purpose
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  bool has_value() const { return ok(); }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const Error& error() const { return std::get<1>(state_); }
  template <typename U>
  T value_or(U&& fallback) const& {
    return ok() ? value() : static_cast<T>(std::forward<U>(fallback));
  }

  // A result equals a value when it holds that value.
  friend bool operator==(const Result& result, const T& expected) {
    return result.ok() && result.value() == expected;
  }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}  // NOLINT: implicit on purpose

  bool ok() const { return !failed_; }
  bool has_value() const { return ok(); }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return error_; }

 private:
  Error error_;
  bool failed_ = false;
};

inline Result<void> Success() {
  return {};
}

// The product's error line for a failed operation on a file:
// "! Unable to open 'C:\VYR\CONFIG.VYR' - (No such file or directory)".
// `what` is the action ("open", "create", "write" ...).
inline std::string UnableToLine(std::string_view what, std::string_view path, const Error& error) {
  std::string line = "! Unable to ";
  line.append(what).append(" '").append(path).append("' - (").append(error.text).append(")");
  return line;
}

// Any other error line of the product that names a file and the system's
// reason: "! [COPYFILE] Could not open source file 'X' - (reason)" is
// ErrorLine("[COPYFILE] Could not open source file", "X", error).
inline std::string ErrorLine(std::string_view message, std::string_view path, const Error& error) {
  std::string line = "! ";
  line.append(message).append(" '").append(path).append("' - (").append(error.text).append(")");
  return line;
}

}  // namespace vyr::platform
