#pragma once
// One request and its two ways of running: `execute()` awaits the `Response` of T or fails with
// ErrorResponse (never another error type); `execute(completion)` starts it and calls the
// completion once, on the configuration's `apiResponseQueue`, returning the cancellation
// handle at once.
//
// T is the body type of a successful answer: `Empty` (the body is not read), `std::string`
// (UTF-8 text; invalid UTF-8 gives ""), `Bytes`, `DownloadedFile` (the body stored under the
// caches folder), `std::optional<M>` (an empty body gives nullopt) or a model M, decoded with the
// decoder the endpoint gives (an empty body fails with emptyDataResponse, a body that does not
// decode with the decoder's error, both under the answer's status code).
//
// Made by an endpoint for one call and executed once; `execute` keeps the builder alive until
// the request ends. Any thread.
#include <AccountKit/REST/ErrorResponse.h>
#include <AccountKit/REST/RequestBuilderBase.h>
#include <AccountKit/REST/RequestBuilderFactory.h>
#include <AccountKit/REST/Response.h>

#include <Platform/Core/Fatal.h>
#include <Platform/Core/Task.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace orvik::account {

/// The body type of a download: where the body was stored.
struct DownloadedFile {
  std::filesystem::path path;
  bool operator==(const DownloadedFile&) const = default;
};

template <typename T>
using RequestResult = std::variant<Response<T>, ErrorResponse>;

namespace detail {
template <typename T>
struct IsOptional : std::false_type {};
template <typename U>
struct IsOptional<std::optional<U>> : std::true_type {};

std::map<std::string, std::string> headerMap(const platform::net::HTTPURLResponse& response);
}  // namespace detail

template <typename T>
class RequestBuilder final : public RequestBuilderBase {
 public:
  /// Reads a model from a non-empty body; throws what the JSON coding throws.
  using Decoder = std::function<T(const CodableHelper& coding, std::string_view bytes)>;

  RequestBuilder(HTTPMethod method, std::string URLString, std::optional<Parameters> parameters,
                 std::map<std::string, std::string> headers, bool requiresAuthentication,
                 std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration, Decoder decoder = {})
      : RequestBuilderBase(method, std::move(URLString), std::move(parameters), std::move(headers),
                           requiresAuthentication, std::move(apiConfiguration)),
        decoder_(std::move(decoder)) {}

  platform::Task<Response<T>> execute() { return run(std::static_pointer_cast<RequestBuilder<T>>(shared_from_this())); }

  std::shared_ptr<RequestTask> execute(std::function<void(RequestResult<T>)> completion) {
    auto self = std::static_pointer_cast<RequestBuilder<T>>(shared_from_this());
    auto handle = platform::spawn(apiConfiguration()->apiResponseQueue, runWithCompletion(self, std::move(completion)));
    (void)handle;
    return requestTask();
  }

 private:
  static platform::Task<Response<T>> run(std::shared_ptr<RequestBuilder<T>> self) {
    std::exception_ptr failure;
    try {
      co_await platform::checkCancellation();
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) throw ErrorResponse(ErrorResponse::kTaskFailed, std::nullopt, std::nullopt, failure);
    std::shared_ptr<RequestBuilderFactory> factory = self->apiConfiguration()->requestBuilderFactory;
    std::shared_ptr<RequestBuilderBase> base = self;
    std::optional<RawAnswer> answer;
    try {
      RawAnswer received = co_await factory->execute(base);
      answer.emplace(std::move(received));
    } catch (const ErrorResponse&) {
      throw;
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) throw ErrorResponse(ErrorResponse::kTaskFailed, std::nullopt, std::nullopt, failure);
    co_return self->finish(*factory, std::move(*answer));
  }

  static platform::Task<void> runWithCompletion(std::shared_ptr<RequestBuilder<T>> self,
                                                std::function<void(RequestResult<T>)> completion) {
    std::optional<RequestResult<T>> result;
    try {
      Response<T> response = co_await run(self);
      result.emplace(std::move(response));
    } catch (const ErrorResponse& error) {
      result.emplace(error);
    } catch (...) {
      result.emplace(ErrorResponse(ErrorResponse::kTaskFailed, std::nullopt, std::nullopt, std::current_exception()));
    }
    completion(std::move(*result));
  }

  Response<T> finish(RequestBuilderFactory& factory, RawAnswer answer) {
    OpenAPIInterceptor& interceptor = *apiConfiguration()->interceptor;
    try {
      T body = decodeBody(factory, answer);
      interceptor.didComplete(answer.request, *this, answer.data, answer.response, nullptr);
      return Response<T>{answer.response.statusCode, detail::headerMap(answer.response), std::move(body),
                         std::move(answer.data)};
    } catch (const ErrorResponse& error) {
      interceptor.didComplete(answer.request, *this, error.data(), answer.response, error.error());
      throw;
    }
  }

  T decodeBody(RequestBuilderFactory& factory, const RawAnswer& answer) const {
    const int status = answer.response.statusCode;
    const std::string_view bytes = answer.data ? std::string_view(*answer.data) : std::string_view();
    if constexpr (std::is_same_v<T, Empty>) {
      return Empty{};
    } else if constexpr (std::is_same_v<T, std::string>) {
      return isValidUTF8(bytes) ? std::string(bytes) : std::string();
    } else if constexpr (std::is_same_v<T, Bytes>) {
      return Bytes{std::string(bytes)};
    } else if constexpr (std::is_same_v<T, DownloadedFile>) {
      try {
        return DownloadedFile{factory.storeDownload(*this, answer)};
      } catch (...) {
        throw ErrorResponse(ErrorResponse::kDownloadFailed, answer.data, answer.response, std::current_exception());
      }
    } else {
      if (!decoder_) platform::fatal("Unsupported Response Body Type - a model without a decoder");
      if (bytes.empty()) {
        if constexpr (detail::IsOptional<T>::value) {
          return T{};
        } else {
          throw ErrorResponse(status, std::nullopt, answer.response,
                              std::make_exception_ptr(
                                  DecodableRequestBuilderError(DecodableRequestBuilderError::Case::emptyDataResponse)));
        }
      }
      try {
        return decoder_(*apiConfiguration()->codableHelper, bytes);
      } catch (...) {
        throw ErrorResponse(status, answer.data, answer.response, std::current_exception());
      }
    }
  }

  Decoder decoder_;
};

}  // namespace orvik::account
