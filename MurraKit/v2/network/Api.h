#pragma once
// What every service client of the library shares: the exception listener, the call wrapper that
// turns the HTTP client's text Response into a typed one, paged answers, and endpoint URLs.
//
// `safeResponse(listener, call, parse)`: a Success's text goes through `parse`; an Error passes
// through unchanged; anything raised on the way (a body that does not decode, a Success without
// text) goes to the listener, which may raise it again (RETHROW does, in debug builds), and
// otherwise becomes Error(UNKNOWN, "unknown", the failure's message).
//
// Endpoint URLs are built from a service's base URL with every path segment and query value
// percent-encoded (ids, cursors, search text), so server-supplied text cannot change what a URL
// addresses. Pages are asked with "size" and, after the first page, "page_cursor", and answered
// as {"data": [...], "next_page_cursor": text, "total": number}.
//
// Stateless: any thread.
#include <v2/network/MurraHttpClient.h>
#include <v2/network/Response.h>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace murra::v2::network {

class ExceptionListener {
 public:
  virtual ~ExceptionListener() = default;
  virtual void onUnexpectedError(std::exception_ptr error) = 0;

  /// The shared listener that raises the failure again.
  static const std::shared_ptr<ExceptionListener>& RETHROW();
};

/// The interface every service client has besides its endpoints.
class Api {
 public:
  virtual ~Api() = default;
  /// Set once, while the object graph is built, before any call.
  virtual void setExceptionListener(std::shared_ptr<ExceptionListener> listener) = 0;
};

/// The message given to an Error made from a raised failure: its text, or "error while parsing
/// response." when it has none.
std::string unexpectedErrorMessage(const std::exception_ptr& error);

template <class T>
platform::Task<Response<T>> safeResponse(std::shared_ptr<ExceptionListener> listener,
                                         std::function<platform::Task<Response<std::string>>()> call,
                                         std::function<std::optional<T>(const std::string&)> parse) {
  std::exception_ptr failure;
  try {
    auto response = co_await call();
    if (auto* error = std::get_if<Error>(&response)) co_return *error;
    auto& success = std::get<Success<std::string>>(response);
    if (!success.data) throw std::runtime_error("");
    co_return Success<T>{success.status, parse(*success.data)};
  } catch (...) {
    failure = std::current_exception();
  }
  if (listener) listener->onUnexpectedError(failure);
  co_return Error{Status::UNKNOWN, Error::UNKNOWN_KIND, unexpectedErrorMessage(failure)};
}

/// For endpoints whose answer body is not read: a Success without data, or the Error.
struct Nothing {
  bool operator==(const Nothing&) const = default;
};
inline std::string toString(const Nothing&) { return "Nothing"; }

/// One request as a call the safe wrappers make: "GET", "PUT" and "DELETE" by name, anything
/// else a POST.
std::function<platform::Task<Response<std::string>>()> httpCall(std::shared_ptr<MurraHttpClient> client,
                                                                std::string method, std::string url,
                                                                std::optional<std::string> body);

platform::Task<Response<Nothing>> safeNothingResponse(std::shared_ptr<ExceptionListener> listener,
                                                      std::function<platform::Task<Response<std::string>>()> call);

/// Thrown by the decoders of answers that do not have the expected shape.
class DecodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A parse function for `safeResponse` that reads the text as JSON (unknown members ignored) and
/// builds T with `decode`, which throws for a wrong shape.
template <class T>
std::function<std::optional<T>(const std::string&)> jsonParser(std::function<T(const nlohmann::json&)> decode);
/// The JSON of `text`; throws DecodingError when it is not JSON.
nlohmann::json parseJsonText(const std::string& text);

template <class T>
std::function<std::optional<T>(const std::string&)> jsonParser(std::function<T(const nlohmann::json&)> decode) {
  return
      [decode = std::move(decode)](const std::string& text) -> std::optional<T> { return decode(parseJsonText(text)); };
}

template <class T>
struct PagingResponse {
  std::optional<std::vector<T>> data;
  std::string nextPageCursor;
  std::int32_t totalItems = 0;

  bool operator==(const PagingResponse&) const = default;
};

namespace detail {
struct PageHead {
  bool hasData = false;
  std::string nextPageCursor;
  std::int32_t totalItems = 0;
};
/// Checks the page's shape and hands each element of "data" to `onItem`, in order.
PageHead decodePage(const nlohmann::json& json, const std::function<void(const nlohmann::json&)>& onItem);
/// The same over ordered JSON.
PageHead decodePage(const nlohmann::ordered_json& json,
                    const std::function<void(const nlohmann::ordered_json&)>& onItem);
}  // namespace detail

/// Decodes a page whose items are decoded by `decodeItem`. Throws DecodingError when
/// "next_page_cursor" is missing or not a string, "total" is missing or not an integer, "data" is
/// neither absent, null nor an array, or an element does not decode.
template <class T>
PagingResponse<T> decodePagingResponse(const nlohmann::json& json,
                                       const std::function<T(const nlohmann::json&)>& decodeItem) {
  std::vector<T> items;
  const auto head = detail::decodePage(json, [&](const nlohmann::json& item) { items.push_back(decodeItem(item)); });
  PagingResponse<T> page;
  if (head.hasData) page.data = std::move(items);
  page.nextPageCursor = head.nextPageCursor;
  page.totalItems = head.totalItems;
  return page;
}

/// The base URL followed by `segments`, each percent-encoded, and `query` items, each
/// percent-encoded. Throws std::invalid_argument for a base URL that is not an http(s) URL.
std::string endpointUrl(const std::string& baseUrl, const std::vector<std::string>& segments,
                        const std::vector<std::pair<std::string, std::string>>& query = {});

/// An endpoint URL asking for one page: "size" in decimal, then "page_cursor" when there is a cursor.
std::string pageUrl(const std::string& baseUrl, const std::vector<std::string>& segments, std::int32_t size,
                    const std::optional<std::string>& cursor,
                    std::vector<std::pair<std::string, std::string>> extraQuery = {});

/// Fetches one page of an endpoint through `client` and decodes it with `decodeItem`.
template <class T>
platform::Task<Response<PagingResponse<T>>> getPage(MurraHttpClient& client,
                                                    std::shared_ptr<ExceptionListener> listener, std::string url,
                                                    std::function<T(const nlohmann::json&)> decodeItem) {
  std::function<std::optional<PagingResponse<T>>(const std::string&)> parse =
      [decodeItem = std::move(decodeItem)](const std::string& text) -> std::optional<PagingResponse<T>> {
    return decodePagingResponse<T>(parseJsonText(text), decodeItem);
  };
  // Named, not temporaries of the co_await expression: GCC 12 can destroy those twice.
  std::function<platform::Task<Response<std::string>>()> call = [&client, url]() {
    return client.get(url, std::nullopt);
  };
  auto response = co_await safeResponse<PagingResponse<T>>(std::move(listener), std::move(call), std::move(parse));
  co_return response;
}

}  // namespace murra::v2::network
