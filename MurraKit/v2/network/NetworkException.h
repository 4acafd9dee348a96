#pragma once
// The error a failed exchange becomes when a job reports it as the failure of its action: the
// app reads its HTTP code and error kind from the failed status.
//
// The class is the exported one itself (`MurraNetworkException`, a name of its own without the
// MurraKit prefix): the library throws and stores exactly what the app catches, so no conversion
// stands between a failed action and the app. Inside the library it is `network::NetworkException`.
#include <MurraKitExport.h>

#include <cstdint>
#include <exception>
#include <string>

class MURRAKIT_EXPORT MurraNetworkException : public std::exception {
 public:
  MurraNetworkException(std::int32_t httpCode, std::string errorKind, std::string errorMessage);
  ~MurraNetworkException() override;
  MurraNetworkException(const MurraNetworkException&) = default;
  MurraNetworkException& operator=(const MurraNetworkException&) = default;

  std::int32_t httpCode() const { return httpCode_; }
  const std::string& errorKind() const { return errorKind_; }
  /// "Network exception. code <code> | kind <kind> | message <message>".
  const char* what() const noexcept override;

 private:
  std::int32_t httpCode_;
  std::string errorKind_;
  std::string message_;
};

namespace murra::v2::network {
using NetworkException = ::MurraNetworkException;
}  // namespace murra::v2::network
