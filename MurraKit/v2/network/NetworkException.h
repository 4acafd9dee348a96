#pragma once
// The error a failed exchange becomes when a job reports it as the failure of its action: the
// app reads its HTTP code and error kind from the failed status.
#include <cstdint>
#include <exception>
#include <string>

namespace murra::v2::network {

class NetworkException : public std::exception {
 public:
  NetworkException(std::int32_t httpCode, std::string errorKind, std::string errorMessage);

  std::int32_t httpCode() const { return httpCode_; }
  const std::string& errorKind() const { return errorKind_; }
  /// "Network exception. code <code> | kind <kind> | message <message>".
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::int32_t httpCode_;
  std::string errorKind_;
  std::string message_;
};

}  // namespace murra::v2::network
