// environment.h - setting and removing environment variables from a test, in the process's own
// environment that the library reads with getenv (setenv on Linux, _putenv_s on Windows).
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace orvex::test {

// Sets name to value, or removes it when value is null; true when done.
inline bool SetEnvironmentValue(const char* name, const char* value) {
#if defined(_WIN32)
  // An empty value removes the variable on Windows.
  return _putenv_s(name, value != nullptr ? value : "") == 0;
#else
  return value != nullptr ? setenv(name, value, 1) == 0 : unsetenv(name) == 0;
#endif
}

// Gives a variable a value (or removes it) for its lifetime, and puts back what was there.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    done_ = SetEnvironmentValue(name, value);
  }
  ~ScopedEnvironment() { SetEnvironmentValue(name_.c_str(), old_ ? old_->c_str() : nullptr); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  // True when the variable was set as asked.
  bool done() const { return done_; }

 private:
  std::string name_;
  std::optional<std::string> old_;
  bool done_ = false;
};

}  // namespace orvex::test
