#pragma once
// The renderer's error: domain "DynamicView", a code and a readable message. Host operations
// complete with an error or none; the renderer hands errors around as `std::exception_ptr`
// (nullptr: none, which means success), so a host may pass any exception type through.
#include <exception>
#include <map>
#include <string>
#include <string_view>

namespace orvik {

inline constexpr std::string_view kDynamicViewErrorDomain = "DynamicView";

/// An error or none; none means success.
using DynamicViewErrorRef = std::exception_ptr;

class DynamicViewError : public std::exception {
 public:
  DynamicViewError(int code, std::string message) : code_(code), message_(std::move(message)) {}
  /// With user info (for instance "reason"), as some errors carry no description of their own.
  DynamicViewError(int code, std::string message, std::map<std::string, std::string> userInfo)
      : code_(code), message_(std::move(message)), userInfo_(std::move(userInfo)) {}
  static std::string_view errorDomain() { return kDynamicViewErrorDomain; }
  int code() const { return code_; }
  const std::string& message() const { return message_; }
  const std::map<std::string, std::string>& userInfo() const { return userInfo_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  int code_;
  std::string message_;
  std::map<std::string, std::string> userInfo_;
};

/// The readable description of an error: its `what()`, "unknown error" for other exceptions, and
/// the empty text for none.
std::string describeError(const DynamicViewErrorRef& error);

}  // namespace orvik
