#pragma once

#include <stdexcept>
#include <string>

// Failures carry the failing layer's own message; only the top of a user action
// shows them. The message is UTF-8.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// A value that cannot be converted to the type asked for.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// Generic data set failures ("Field '%s' not found", "... must have a value").
class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
};

// A database error as the server words it: "ORA-nnnnn: ...".
class EOracleError : public EDatabaseError {
 public:
  EOracleError(int code, const std::string& message) : EDatabaseError(message), code_(code) {}
  int ErrorCode() const { return code_; }

 private:
  int code_;
};

// A failure of the source-table engine, with its native error code.
class EDBEngineError : public EDatabaseError {
 public:
  EDBEngineError(int nativeError, const std::string& message) : EDatabaseError(message), nativeError_(nativeError) {}
  int NativeError() const { return nativeError_; }

  static constexpr int kUnknownDatabase = 10018;
  static constexpr int kEngineMissing = 8456;

 private:
  int nativeError_;
};

// The silent abort: unwinds the caller and is never shown.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}

 protected:
  // For a kind of abort that its catcher may want to word.
  explicit EAbort(const std::string& message) : Exception(message) {}
};

// A broken internal precondition. The text names class and operation and ends in CR LF.
class EAssertionFailed : public Exception {
 public:
  using Exception::Exception;
};

// Throws EAssertionFailed with `text` when `condition` does not hold.
inline void Assert(bool condition, const std::string& text) {
  if (!condition) throw EAssertionFailed(text);
}
