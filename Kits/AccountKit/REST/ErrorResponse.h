#pragma once
// The single error of every failed request, and the underlying errors the runtime itself puts
// into it.
//
// `ErrorResponse` carries the HTTP status of an answer outside the successful range (with the
// raw body bytes and the response head), or one of the runtime's own codes: 415 the request
// could not be built or the interceptor refused it, -1 a transport failure, -2 no HTTP answer,
// 400 a download that could not be stored, -3 a failure of the awaiting task itself
// (cancelled before the request went out). Its text gives the code, the body's byte count and
// the underlying error's description, never the body or a header value. Pure value.
#include <Platform/Net/HTTPURLResponse.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

namespace orvik::account {

class ErrorResponse : public std::exception {
 public:
  static constexpr int kBuildFailed = 415;
  static constexpr int kTransportFailed = -1;
  static constexpr int kNoHTTPResponse = -2;
  static constexpr int kTaskFailed = -3;
  static constexpr int kDownloadFailed = 400;

  ErrorResponse(int code, std::optional<std::string> data, std::optional<platform::net::HTTPURLResponse> response,
                std::exception_ptr error);

  int code() const { return code_; }
  const std::optional<std::string>& data() const { return data_; }
  const std::optional<platform::net::HTTPURLResponse>& response() const { return response_; }
  std::exception_ptr error() const { return error_; }
  /// The underlying error's message ("unknown error" when it has none).
  std::string errorDescription() const;
  /// The platform URL-loading code of a transport failure, if that is what happened.
  std::optional<int> urlErrorCode() const;

  const char* what() const noexcept override { return text_.c_str(); }

 private:
  int code_;
  std::optional<std::string> data_;
  std::optional<platform::net::HTTPURLResponse> response_;
  std::exception_ptr error_;
  std::string text_;
};

/// Why an answer could not become a `Response`.
class DecodableRequestBuilderError : public std::runtime_error {
 public:
  enum class Case { jsonDecoding, generalError, emptyDataResponse, nilHTTPResponse, unsuccessfulHTTPStatusCode };
  explicit DecodableRequestBuilderError(Case kase);
  Case kase() const { return case_; }

 private:
  Case case_;
};

/// Why a downloaded body could not be stored.
class DownloadException : public std::runtime_error {
 public:
  enum class Case { responseDataMissing, responseFailed, requestMissing, requestMissingPath, requestMissingURL };
  explicit DownloadException(Case kase);
  Case kase() const { return case_; }

 private:
  Case case_;
};

}  // namespace orvik::account
