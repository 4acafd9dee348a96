#pragma once
// Where a call was written: `SourceLocation::current()` as a defaulted argument names the caller.
//
// This is `std::source_location` where the standard library provides it. Clang 14 over
// libstdc++ 12 (the fuzzing build) lacks the builtin that type needs, so there the same three
// facts come from the compiler builtins both compilers have.
#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace platform {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
class SourceLocation {
 public:
  static constexpr SourceLocation current(const char* function = __builtin_FUNCTION(),
                                          const char* file = __builtin_FILE(),
                                          unsigned line = __builtin_LINE()) noexcept {
    SourceLocation where;
    where.function_ = function;
    where.file_ = file;
    where.line_ = line;
    return where;
  }
  constexpr const char* function_name() const noexcept { return function_; }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr unsigned line() const noexcept { return line_; }
  constexpr unsigned column() const noexcept { return 0; }

 private:
  const char* function_ = "";
  const char* file_ = "";
  unsigned line_ = 0;
};
#endif

}  // namespace platform
