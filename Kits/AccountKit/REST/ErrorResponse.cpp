#include <AccountKit/REST/ErrorResponse.h>

#include <Platform/Core/Task.h>
#include <Platform/Net/URLError.h>

#include <fmt/format.h>

namespace orvik::account {

namespace {

const char* name(DecodableRequestBuilderError::Case kase) {
  using C = DecodableRequestBuilderError::Case;
  switch (kase) {
    case C::jsonDecoding:
      return "jsonDecoding";
    case C::generalError:
      return "generalError";
    case C::emptyDataResponse:
      return "emptyDataResponse";
    case C::nilHTTPResponse:
      return "nilHTTPResponse";
    case C::unsuccessfulHTTPStatusCode:
      return "unsuccessfulHTTPStatusCode";
  }
  return "unknown";
}

const char* name(DownloadException::Case kase) {
  using C = DownloadException::Case;
  switch (kase) {
    case C::responseDataMissing:
      return "responseDataMissing";
    case C::responseFailed:
      return "responseFailed";
    case C::requestMissing:
      return "requestMissing";
    case C::requestMissingPath:
      return "requestMissingPath";
    case C::requestMissingURL:
      return "requestMissingURL";
  }
  return "unknown";
}

std::string describe(const std::exception_ptr& error) {
  return error ? platform::describeError(error) : "unknown error";
}

}  // namespace

ErrorResponse::ErrorResponse(int code, std::optional<std::string> data,
                             std::optional<platform::net::HTTPURLResponse> response, std::exception_ptr error)
    : code_(code), data_(std::move(data)), response_(std::move(response)), error_(std::move(error)) {
  text_ = fmt::format(
      "ErrorResponse.error({}, {}, {}, {})", code_, data_ ? fmt::format("{} bytes", data_->size()) : std::string("nil"),
      response_ ? fmt::format("status {}", response_->statusCode) : std::string("nil"), describe(error_));
}

std::string ErrorResponse::errorDescription() const { return describe(error_); }

std::optional<int> ErrorResponse::urlErrorCode() const {
  if (!error_) return std::nullopt;
  try {
    std::rethrow_exception(error_);
  } catch (const platform::net::URLError& e) {
    return e.code();
  } catch (...) {
    return std::nullopt;
  }
}

DecodableRequestBuilderError::DecodableRequestBuilderError(Case kase)
    : std::runtime_error(std::string("DecodableRequestBuilderError.") + name(kase)), case_(kase) {}

DownloadException::DownloadException(Case kase)
    : std::runtime_error(std::string("DownloadException.") + name(kase)), case_(kase) {}

}  // namespace orvik::account
