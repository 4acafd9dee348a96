#pragma once
// The transport failures of an HTTP exchange, with the phone's URL-loading error codes, so that
// code written against those codes (retry on -1001, "offline" banners on -1009) reads the same.
// An HTTP error status is not a URLError: it arrives as a response.
#include <stdexcept>
#include <string>

namespace platform::net {

class URLError : public std::runtime_error {
 public:
  enum Code : int {
    Cancelled = -999,
    BadURL = -1000,
    TimedOut = -1001,
    UnsupportedURL = -1002,
    CannotFindHost = -1003,
    CannotConnectToHost = -1004,
    NetworkConnectionLost = -1005,
    HTTPTooManyRedirects = -1007,
    NotConnectedToInternet = -1009,
    BadServerResponse = -1011,
    DataLengthExceedsMaximum = -1103,
    SecureConnectionFailed = -1200,
    CannotCreateFile = -3000,
    CannotWriteToFile = -3003,
  };

  /// `message` says what failed; it never carries a body beyond a short excerpt, nor a header value.
  URLError(int code, const std::string& message);

  int code() const { return code_; }

 private:
  int code_;
};

}  // namespace platform::net
