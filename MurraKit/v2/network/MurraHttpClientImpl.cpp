/*
 * Runs HTTP calls as a chain of coroutines: the public methods pick a verb and a body, textCall or
 * bytesCall builds the request, exchange adds the token and handles a 401, and transmit logs and
 * sends. Standard exceptions thrown along the way are caught in textCall and bytesCall and become
 * Error values. Settings, token provider and platform client live in one Impl, which running calls
 * hold by shared pointer, so it outlives the client object if a call is still under way.
 */
#include <v2/network/MurraHttpClientImpl.h>

#include <v2/network/ResponseBodyError.h>

#include <core/DevTool.h>
#include <core/Dispatchers.h>
#include <core/MurraLog.h>

#include <Platform/Net/HTTPClient.h>
#include <Platform/Net/URL.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace murra::v2::network {

namespace {

using platform::Task;
using AccessToken = config::MurraConfig::Network::AccessToken;
using LogLevel = config::MurraConfig::Network::LogLevel;
using TokenProvider = config::MurraConfig::Network::TokenProvider;

// The kind of call reported to the conditioner. It is passed apart from the HTTP method because
// the two can differ: putBytes and putSource send PUT but report Post.
enum class Conditioning { Get, Post, Put, Delete };

struct Origin {
  std::string scheme;
  std::string host;
  std::uint16_t port = 0;
};

std::string lowercased(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values other
  // than EOF, and a plain char can be negative.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Lowercases scheme and host because isAuthorized compares the strings exactly.
Origin originOf(const platform::net::URL& url) {
  return Origin{lowercased(url.scheme()), lowercased(url.host()), url.effectivePort()};
}

std::string authorizationValue(const AccessToken& token) { return token.type + " " + token.value; }

/// What the traffic log may show of a URL: no query, which can carry search text or a signed
/// storage capability.
std::string loggableUrl(const std::string& url) {
  // Text that does not parse is replaced as a whole, since there is no parsed query to cut from
  // it.
  const auto parsed = platform::net::URL::parse(url);
  return parsed ? parsed->redacted() : std::string("<invalid url>");
}

}  // namespace

struct MurraHttpClientImpl::Impl {
  Impl(config::MurraConfig::App a, std::shared_ptr<core::NetworkDevTool> tool, LogLevel level,
       std::shared_ptr<TokenProvider> tokenProvider, MurraHttpClientOptions o)
      : app(std::move(a)),
        devTool(std::move(tool)),
        logLevel(level),
        tokens(std::move(tokenProvider)),
        options(std::move(o)),
        client(makeConfiguration(app, options)) {
    // Each base URL is reduced to its origin once. One that does not parse adds no origin, and
    // with an empty list no request is authorized.
    for (const auto& base : options.authorizedBaseUrls) {
      if (const auto parsed = platform::net::URL::parse(base)) authorized.push_back(originOf(*parsed));
    }
  }

  static platform::net::HTTPClientConfiguration makeConfiguration(const config::MurraConfig::App& app,
                                                                  const MurraHttpClientOptions& options) {
    platform::net::HTTPClientConfiguration configuration;
    configuration.timeoutIntervalForRequest = options.requestTimeout;
    configuration.timeoutIntervalForResource = options.resourceTimeout;
    configuration.userAgent = userAgent(app);
    configuration.additionalHeaders.set("Accept", "application/json");
    return configuration;
  }

  bool isAuthorized(const platform::net::URL& url) const {
    const Origin origin = originOf(url);
    return std::any_of(authorized.begin(), authorized.end(), [&](const Origin& o) {
      return o.scheme == origin.scheme && o.host == origin.host && o.port == origin.port;
    });
  }

  void condition(Conditioning kind, const std::string& url, const Body& body) const {
    // Callers run this inside their try, so a standard exception from the conditioner becomes an
    // Error value and nothing is sent.
    const auto conditioner = devTool ? devTool->networkConditioner() : nullptr;
    if (!conditioner) return;
    switch (kind) {
      case Conditioning::Get:
        conditioner->conditionGet(url, body);
        break;
      case Conditioning::Post:
        conditioner->conditionPost(url, body);
        break;
      case Conditioning::Put:
        conditioner->conditionPut(url, body);
        break;
      case Conditioning::Delete:
        conditioner->conditionDelete(url, body);
        break;
    }
  }

  void logHeaders(const char* direction, const platform::net::HTTPHeaders& headers) const {
    for (const auto& [name, value] : headers.fields()) {
      // Authorization is matched by name as well, so masking it does not depend on what
      // isSensitive covers.
      const bool secret = platform::net::HTTPHeaders::isSensitive(name) ||
                          platform::net::HTTPHeaders::namesEqual(name, "Authorization");
      networkLog().debug("{} {}: {}", direction, name, secret ? std::string(kLogMask) : value);
    }
  }

  // INFO stops after the request line, ALL goes on to the body, and the remaining levels end with
  // the headers. A streamedLength of -1 means the body is in request.body; from 0 up it is
  // streamed, and just its size is logged, as reading the source here would consume it.
  void logRequest(const platform::net::URLRequest& request, std::int64_t streamedLength) const {
    if (logLevel == LogLevel::NONE) return;
    networkLog().debug("--> {} {}", request.method, loggableUrl(request.url.string()));
    if (logLevel == LogLevel::INFO) return;
    logHeaders("-->", request.headers);
    if (logLevel != LogLevel::ALL) return;
    if (streamedLength >= 0) {
      networkLog().debug("--> (streamed body, {} bytes)", streamedLength);
    } else if (!request.body.empty()) {
      networkLog().debug("--> {}", request.body);
    }
  }

  void logResponse(const platform::net::URLRequest& request, const platform::net::Response& response) const {
    if (logLevel == LogLevel::NONE) return;
    networkLog().debug("<-- {} {} {}", response.statusCode(), request.method, loggableUrl(request.url.string()));
    if (logLevel == LogLevel::INFO) return;
    logHeaders("<--", response.response.headers);
    if (logLevel == LogLevel::ALL && !response.body.empty()) networkLog().debug("<-- {}", response.body);
  }

  void logFailure(const platform::net::URLRequest& request, const std::string& message) const {
    if (logLevel == LogLevel::NONE) return;
    networkLog().debug("<-- FAILED {} {}: {}", request.method, loggableUrl(request.url.string()), message);
  }

  // Members are initialized in declaration order: app and options must stay above client, whose
  // initializer passes both to makeConfiguration.
  config::MurraConfig::App app;
  std::shared_ptr<core::NetworkDevTool> devTool;
  LogLevel logLevel;
  std::shared_ptr<TokenProvider> tokens;
  MurraHttpClientOptions options;
  std::vector<Origin> authorized;
  platform::net::HTTPClient client;
};

namespace {

using Impl = MurraHttpClientImpl::Impl;

// Takes the provider by value, so the coroutine's own copy keeps it alive while the call is
// suspended.
Task<std::optional<AccessToken>> callProvider(std::shared_ptr<TokenProvider> provider, bool refresh) {
  // Not a conditional expression around co_await: GCC 12 miscompiles that form.
  if (refresh) co_return co_await provider->refreshToken();
  co_return co_await provider->getToken();
}

/// The app's token, awaited on the token dispatcher and under the token time limit.
Task<std::optional<AccessToken>> askToken(std::shared_ptr<Impl> impl, bool refresh) {
  // Without a provider the token is empty: exchange then sends the request without the header and
  // lets a 401 stand.
  if (!impl->tokens) co_return std::nullopt;
  auto executor = core::DarwinDispatcherProvider::shared().tokenDispatcher();
  co_return co_await platform::withTimeout(impl->options.tokenTimeout,
                                           platform::runOn(executor, callProvider(impl->tokens, refresh)));
}

/// Streams exactly `length` bytes of `source`: one that ends early or runs long fails the
/// transfer, so the server never stores a body other than the one declared.
platform::net::BodySource exactLengthBody(std::shared_ptr<ByteSource> source, std::int64_t length) {
  // Held by shared pointer so that copies of the returned callable count down together. Each
  // transmit builds a new body, so a resend starts again from the full length.
  auto remaining = std::make_shared<std::int64_t>(length);
  return [source = std::move(source), remaining](std::span<char> buffer) -> std::size_t {
    // Reached at once when length is 0, or when the callable is asked again after the last piece.
    // One probe byte tells a finished source from one that is too long.
    if (*remaining <= 0) {
      char probe = 0;
      if (source->read(std::span<char>(&probe, 1)) != 0)
        throw std::runtime_error("upload source is longer than its declared length");
      return 0;
    }
    // Caps the read at what is still owed. With length 10 and a 4-byte buffer, full reads give 4,
    // 4 and 2; the third brings remaining to 0 and leads to the probe below.
    const auto want = static_cast<std::size_t>(
        std::min<std::int64_t>(*remaining, static_cast<std::int64_t>(buffer.size())));
    const std::size_t n = source->read(buffer.first(want));
    if (n == 0) throw std::runtime_error("upload source ended before its declared length");
    *remaining -= static_cast<std::int64_t>(n);
    if (*remaining == 0) {
      // Checked with the last piece, before the transfer can complete with a body cut short.
      char probe = 0;
      if (source->read(std::span<char>(&probe, 1)) != 0)
        throw std::runtime_error("upload source is longer than its declared length");
    }
    return n;
  };
}

Task<platform::net::Response> transmit(std::shared_ptr<Impl> impl, platform::net::URLRequest request,
                                       std::shared_ptr<ByteSource> source, std::int64_t length) {
  impl->logRequest(request, source ? length : -1);
  platform::net::Response response;
  if (source) {
    auto body = exactLengthBody(source, length);
    // putSource refuses negative lengths, so the cast to an unsigned type cannot wrap here.
    response = co_await impl->client.upload(request, std::move(body), static_cast<std::size_t>(length));
  } else {
    response = co_await impl->client.data(request);
  }
  impl->logResponse(request, response);
  co_return response;
}

/// Sends with the token where it may go, and resends once with a refreshed token after a 401.
Task<platform::net::Response> exchange(std::shared_ptr<Impl> impl, platform::net::URLRequest request,
                                       std::shared_ptr<ByteSource> source, std::int64_t length) {
  // Decided once for both sends, as the URL stays the same. For any other origin the provider is
  // not asked at all.
  const bool authorized = impl->isAuthorized(request.url);
  if (authorized) {
    // An empty token still lets the request go out, without the header; a 401 then leads to the
    // refresh below.
    if (auto token = co_await askToken(impl, false)) request.headers.set("Authorization", authorizationValue(*token));
  }
  // Passes a copy of request, because the resend needs it again; the last transmit can take it by
  // move.
  auto response = co_await transmit(impl, request, source, length);
  if (response.statusCode() != 401 || !authorized) co_return response;

  // Runs at most once per call: the second answer is returned without a look at its status, so
  // repeated 401s cannot loop.
  auto refreshed = co_await askToken(impl, true);
  if (!refreshed) co_return response;
  // A streamed body was consumed by the first send; without a way back to its start, the 401 stands.
  if (source && !source->rewind()) co_return response;
  request.headers.set("Authorization", authorizationValue(*refreshed));
  co_return co_await transmit(impl, std::move(request), source, length);
}

platform::net::URLRequest buildRequest(const Impl& impl, const std::string& method, const std::string& url) {
  const auto parsed = platform::net::URL::parse(url);
  // Thrown before a token is asked for, and turned into an Error by the calling function. The
  // message uses loggableUrl because it ends up in the text the caller sees.
  if (!parsed || !parsed->isHTTP()) throw std::invalid_argument("Invalid URL " + loggableUrl(url));
  platform::net::URLRequest request(*parsed, method);
  request.timeoutInterval = impl.options.requestTimeout;
  return request;
}

Response<std::string> createResponse(const platform::net::Response& answer) {
  const int code = answer.statusCode();
  // The status keeps just the codes fromStatusCode knows: 200 gives SUCCESS, while 204 gives a
  // Success whose status is UNKNOWN. Tell the outcomes apart with isSuccess, not by status.
  if (code >= 200 && code <= 299) return Success<std::string>{fromStatusCode(code), answer.body};
  try {
    // A 404 with a valid body gives NOT_FOUND with the service's kind and message; a 404 whose
    // body lacks "kind" throws here and gives UNKNOWN with the decoder's message.
    const auto body = ResponseBodyError::decode(answer.body);
    return Error{fromStatusCode(code), body.kind, body.message};
  } catch (const std::exception& e) {
    // Not a valid error body (an HTML page, a key missing): the answer's status is not kept, so
    // a 409 page never reads as the service's conflict.
    return Error{Status::UNKNOWN, Error::UNKNOWN_KIND, e.what()};
  }
}

/// One text-answering exchange, every failure turned into an Error value.
Task<Response<std::string>> textCall(std::shared_ptr<Impl> impl, std::string method, Conditioning conditioning,
                                     std::string url, MurraHttpClient::Body conditionBody, std::string body,
                                     std::string contentType, std::shared_ptr<ByteSource> source, std::int64_t length) {
  std::optional<Response<std::string>> result;
  try {
    impl->condition(conditioning, url, conditionBody);
    auto request = buildRequest(*impl, method, url);
    if (!contentType.empty()) request.headers.set("Content-Type", contentType);
    request.body = std::move(body);
    const auto answer = co_await exchange(impl, std::move(request), source, length);
    result = createResponse(answer);
  } catch (const std::exception& e) {
    result = Error{Status::UNKNOWN, Error::UNKNOWN_KIND, e.what()};
  }
  // Stands after the try so that success and failure both close the source, and not earlier,
  // because a resend has to rewind it.
  if (source) source->close();
  co_return std::move(*result);
}

constexpr const char* kTextContentType = "text/plain; charset=UTF-8";

Task<Response<std::string>> textBodyCall(std::shared_ptr<Impl> impl, std::string method, Conditioning conditioning,
                                         std::string url, MurraHttpClient::Body body) {
  // Text and type are taken before body is moved away as the conditioner's argument. An absent
  // body sends no Content-Type, while a present but empty one is still declared as text.
  std::string text = body.value_or(std::string());
  std::string type = body ? kTextContentType : "";
  return textCall(std::move(impl), std::move(method), conditioning, std::move(url), std::move(body), std::move(text),
                  std::move(type), nullptr, 0);
}

Task<Response<Bytes>> bytesCall(std::shared_ptr<Impl> impl, std::string url) {
  std::optional<Response<Bytes>> result;
  try {
    impl->condition(Conditioning::Get, url, std::nullopt);
    auto request = buildRequest(*impl, "GET", url);
    const auto answer = co_await exchange(impl, std::move(request), nullptr, 0);
    // Other 2xx codes fail here, unlike in createResponse: a 206 gives an Error with status
    // UNKNOWN. The body of a failed answer is not decoded, so the service's own kind and message
    // are not passed on.
    if (answer.statusCode() == 200) {
      const auto* begin = reinterpret_cast<const std::byte*>(answer.body.data());
      result = Success<Bytes>{Status::SUCCESS, Bytes(begin, begin + answer.body.size())};
    } else {
      result = Error{fromStatusCode(answer.statusCode()), Error::UNKNOWN_KIND,
                     "Error while getting bytes for url " + loggableUrl(url)};
    }
  } catch (const std::exception& e) {
    result = Error{Status::UNKNOWN, Error::UNKNOWN_KIND,
                   "Error while getting url " + loggableUrl(url) + ". " + std::string(e.what())};
  }
  co_return std::move(*result);
}

}  // namespace

MurraHttpClientImpl::MurraHttpClientImpl(config::MurraConfig::App app,
                                         std::shared_ptr<core::NetworkDevTool> networkDevTool, LogLevel logLevel,
                                         std::shared_ptr<TokenProvider> tokenProvider, MurraHttpClientOptions options)
    : impl_(std::make_shared<Impl>(std::move(app), std::move(networkDevTool), logLevel, std::move(tokenProvider),
                                   std::move(options))) {}

// Releases this object's share of Impl; running calls hold their own.
MurraHttpClientImpl::~MurraHttpClientImpl() = default;

// Static because makeConfiguration calls it while Impl is still being built.
std::string MurraHttpClientImpl::userAgent(const config::MurraConfig::App& app) {
  return std::string(config::deviceTypeText(app.deviceType)) + "/" + app.id + "/" + app.version;
}

// Uses the same check as exchange; a URL that does not parse gives false.
bool MurraHttpClientImpl::isAuthorizedUrl(const std::string& url) const {
  const auto parsed = platform::net::URL::parse(url);
  return parsed && impl_->isAuthorized(*parsed);
}

Task<Response<std::string>> MurraHttpClientImpl::del(std::string url, Body body) {
  return textBodyCall(impl_, "DELETE", Conditioning::Delete, std::move(url), std::move(body));
}

Task<Response<std::string>> MurraHttpClientImpl::get(std::string url, Body body) {
  return textBodyCall(impl_, "GET", Conditioning::Get, std::move(url), std::move(body));
}

Task<Response<Bytes>> MurraHttpClientImpl::getBytes(std::string url) { return bytesCall(impl_, std::move(url)); }

Task<Response<std::string>> MurraHttpClientImpl::post(std::string url, Body body) {
  return textBodyCall(impl_, "POST", Conditioning::Post, std::move(url), std::move(body));
}

Task<Response<std::string>> MurraHttpClientImpl::put(std::string url, Body body) {
  return textBodyCall(impl_, "PUT", Conditioning::Put, std::move(url), std::move(body));
}

Task<Response<std::string>> MurraHttpClientImpl::putBytes(std::string url, Bytes bytes) {
  // Built from pointer and size, so zero bytes in the data do not cut it short.
  std::string body(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Byte uploads reach the conditioner as posts without a body, as the developer tools expect.
  return textCall(impl_, "PUT", Conditioning::Post, std::move(url), std::nullopt, std::move(body),
                  "application/octet-stream", nullptr, 0);
}

Task<Response<std::string>> MurraHttpClientImpl::putSource(std::string url, std::shared_ptr<ByteSource> source,
                                                           std::int64_t length) {
  // The source is closed here because textCall, which otherwise closes it, is not reached. Length
  // 0 is accepted and suits an empty source.
  if (!source || length < 0) {
    if (source) source->close();
    // The lambda is a temporary that may be gone when the coroutine runs, so it must not capture;
    // anything needed has to be a parameter, which lives in the coroutine's frame.
    return [](std::string) -> Task<Response<std::string>> {
      co_return Error{Status::UNKNOWN, Error::UNKNOWN_KIND, "no upload source or a negative length"};
    }(std::move(url));
  }
  // The empty content type makes textCall leave the header unset, unlike in putBytes.
  return textCall(impl_, "PUT", Conditioning::Post, std::move(url), std::nullopt, std::string(), std::string(),
                  std::move(source), length);
}

}  // namespace murra::v2::network
