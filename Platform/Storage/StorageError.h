#pragma once
// The error every file operation of this module throws: what failed, on which path, and the
// system's reason.
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace platform {

class StorageError : public std::runtime_error {
 public:
  /// `operation` says what was attempted ("rename", "read"...); `errnoValue` 0 when the failure
  /// is not a system call's (then `reason` says why).
  StorageError(std::string_view operation, std::filesystem::path path, int errnoValue, std::string_view reason = {});

  const std::filesystem::path& path() const { return path_; }
  /// The system error; empty (value 0) when the failure was not a system call's.
  std::error_code code() const { return code_; }

 private:
  std::filesystem::path path_;
  std::error_code code_;
};

}  // namespace platform
