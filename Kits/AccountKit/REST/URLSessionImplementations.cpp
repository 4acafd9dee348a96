/*
 * Runs a builder's request from encoding to answer and stores downloaded bodies. execute picks an
 * encoding, builds the URL request, passes it through the interceptor, spawns the transfer on the
 * I/O pool and registers it with the builder's RequestTask so that it can be cancelled. An inner
 * loop may send the request once more with Basic credentials; the outer loop starts again from the
 * encoding when the interceptor asks for a retry. On failure execute calls didComplete and throws
 * ErrorResponse, whereas after a success RequestBuilder decodes the body, calling storeDownload
 * for a file, and then calls that hook itself.
 */
#include <AccountKit/REST/URLSessionImplementations.h>

#include <AccountKit/REST/ErrorResponse.h>
#include <AccountKit/REST/RequestBuilder.h>

#include <Platform/Core/Fatal.h>
#include <Platform/Core/Uuid.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/Net/URLError.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>

#include <chrono>
#include <string_view>

namespace orvik::account {

namespace {

using platform::net::HTTPClient;
using platform::net::URLRequest;

constexpr auto kRequestTimeout = std::chrono::seconds(60);

// Reads three bytes as one 24-bit number and writes it as four 6-bit digits: "a:b" is 0x613A62,
// which splits into 24, 19, 41, 34 and gives "YTpi".
std::string base64(std::string_view in) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Adding to i rather than subtracting from the size keeps the unsigned comparison right for
  // inputs shorter than two bytes.
  for (; i + 2 < in.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
                       static_cast<unsigned char>(in[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One or two bytes are left over, and "=" fills the group up to four characters: "a:" gives
  // "YTo=" and "a" gives "YQ==".
  if (i < in.size()) {
    unsigned v = static_cast<unsigned char>(in[i]) << 16;
    if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < in.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// substr clamps to the text's length, so a text shorter than the prefix simply compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Used only for the observation hook when the real request could not be built.
URLRequest placeholderRequest(const RequestBuilderBase& builder) {
  auto url = platform::net::URL::parse(builder.URLString());
  // A URLRequest needs a URL, so a string that does not parse is replaced by a fixed one; this
  // request goes to the hook and is not sent.
  if (!url) url = platform::net::URL::parse("http://invalid/");
  URLRequest request(*url, std::string(toString(builder.method())));
  request.timeoutInterval = kRequestTimeout;
  return request;
}

// `owner` keeps an injected client alive for as long as the transfer runs.
platform::Task<void> transfer(std::shared_ptr<HTTPClient> owner, HTTPClient* client, URLRequest request,
                              std::shared_ptr<std::optional<platform::net::Response>> out) {
  (void)owner;
  // The parameters are taken by value and live in the coroutine frame, so they stay valid across
  // this suspension. `owner` is null when the shared client is used.
  platform::net::Response response = co_await client->data(std::move(request));
  out->emplace(std::move(response));
}

// Compares the first five characters without regard to case: "BASIC realm=x" matches, while
// "Bearer" is cut to "beare" and does not.
bool answersBasicChallenge(const platform::net::HTTPURLResponse& response) {
  auto challenge = response.headers.value("WWW-Authenticate");
  if (!challenge || challenge->size() < 5) return false;
  std::string scheme = challenge->substr(0, 5);
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "basic";
}

}  // namespace

// Decodes each sequence and checks its value as well as its shape, because a correct bit pattern
// can still hold a forbidden code point.
bool isValidUTF8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    unsigned minimum = 0;
    unsigned codePoint = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      length = 2, minimum = 0x80, codePoint = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3, minimum = 0x800, codePoint = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4, minimum = 0x10000, codePoint = c & 0x07;
    } else {
      return false;
    }
    // Must come before the continuation loop, which would otherwise read past the end of a
    // truncated sequence.
    if (i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Refuses overlong forms, values above the Unicode range and surrogates. C0 80 decodes to 0,
    // below the two-byte minimum 0x80, and ED A0 80 decodes to 0xD800; both fail, while E2 82 AC
    // gives 0x20AC and passes.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

namespace detail {
std::map<std::string, std::string> headerMap(const platform::net::HTTPURLResponse& response) {
  std::map<std::string, std::string> out;
  // emplace leaves an existing entry alone, where assignment would keep the last value. The map
  // compares names exactly, so spellings that differ in case get separate entries.
  for (const auto& [name, value] : response.headers.fields()) out.emplace(name, value);
  return out;
}
}  // namespace detail

// Both arguments may be empty: a null client selects the shared one in execute, and an empty path
// selects the container's caches folder in storeDownload.
URLSessionRequestBuilderFactory::URLSessionRequestBuilderFactory(std::shared_ptr<HTTPClient> client,
                                                                 std::filesystem::path cachesDirectory)
    : client_(std::move(client)), cachesDirectory_(std::move(cachesDirectory)) {}

std::unique_ptr<ParameterEncoding> URLSessionRequestBuilderFactory::encodingFor(HTTPMethod method,
                                                                                const RequestBuilderBase& builder) {
  // These methods put their parameters in the query whatever the content type says, so this test
  // comes first.
  if (method == HTTPMethod::get || method == HTTPMethod::head) return std::make_unique<URLEncoding>();
  auto found = builder.headers().find("Content-Type");
  // Without the header the body counts as JSON, and JSONDataEncoding then sets the type itself.
  const std::string contentType = found != builder.headers().end() ? found->second : "application/json";
  // Matching on the start and on "json" anywhere accepts "application/json; charset=utf-8" as well
  // as "application/problem+json".
  if (startsWith(contentType, "application/") && contentType.find("json") != std::string::npos) {
    return std::make_unique<JSONDataEncoding>();
  }
  if (startsWith(contentType, "multipart/form-data")) return std::make_unique<FormDataEncoding>();
  if (startsWith(contentType, "application/x-www-form-urlencoded")) return std::make_unique<FormURLEncoding>();
  if (startsWith(contentType, "application/octet-stream") || startsWith(contentType, "image/")) {
    return std::make_unique<OctetStreamEncoding>();
  }
  platform::fatal("Unsupported Media Type - " + contentType);
}

URLRequest URLSessionRequestBuilderFactory::createURLRequest(const RequestBuilderBase& builder, HTTPMethod method,
                                                             const ParameterEncoding& encoding) {
  auto url = platform::net::URL::parse(builder.URLString());
  if (!url) throw DownloadException(DownloadException::Case::requestMissingURL);
  URLRequest request(*url, std::string(toString(method)));
  request.timeoutInterval = kRequestTimeout;
  // HTTPHeaders refuses CR, LF and non-token names, so no value can add a header of its own.
  for (const auto& [name, value] : builder.buildHeaders()) request.headers.set(name, value);
  // Runs after the headers are set, since the encodings look at the Content-Type already on the
  // request.
  return encoding.encode(std::move(request), builder.parameters());
}

platform::Task<RawAnswer> URLSessionRequestBuilderFactory::execute(std::shared_ptr<RequestBuilderBase> builder) {
  // The shared pointer keeps this interceptor alive across the suspensions below, and all attempts
  // use the interceptor and status range read here.
  std::shared_ptr<OpenAPIInterceptor> interceptor = builder->apiConfiguration()->interceptor;
  const StatusCodeRange range = builder->apiConfiguration()->successfulStatusCodeRange;
  HTTPClient* client = client_ ? client_.get() : &HTTPClient::shared();
  // Each pass is a full attempt: the request is encoded and intercepted anew, so a retry can pick
  // up a fresh token and does not carry over an Authorization header set for a Basic challenge.
  for (;;) {
    const HTTPMethod method = builder->method();
    auto encoding = encodingFor(method, *builder);

    std::optional<URLRequest> request;
    std::exception_ptr failure;
    try {
      request = createURLRequest(*builder, method, *encoding);
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      const URLRequest placeholder = placeholderRequest(*builder);
      interceptor->didComplete(placeholder, *builder, std::nullopt, std::nullopt, failure);
      throw ErrorResponse(ErrorResponse::kBuildFailed, std::nullopt, std::nullopt, failure);
    }
    try {
      // intercept gets a copy, so if it throws, *request still holds the built request for
      // didComplete.
      URLRequest intercepted = co_await interceptor->intercept(*request, *builder);
      request = std::move(intercepted);
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      interceptor->didComplete(*request, *builder, std::nullopt, std::nullopt, failure);
      throw ErrorResponse(ErrorResponse::kBuildFailed, std::nullopt, std::nullopt, failure);
    }

    std::optional<platform::net::Response> answer;
    // Kept in a variable because C++ forbids co_await inside a catch handler, and the retry
    // decision below has to be awaited.
    std::exception_ptr transportError;
    bool challengeAnswered = false;
    for (;;) {
      interceptor->willSendRequest(*request, *builder);
      // Shared with the transfer, which may still be running when this coroutine has stopped
      // waiting for it.
      auto out = std::make_shared<std::optional<platform::net::Response>>();
      auto handle = platform::spawn(platform::ioPool(), transfer(client_, client, *request, out));
      // Repeated for every send, so that cancel() reaches the transfer now running and not an
      // earlier one.
      builder->requestTask()->setTask(handle);
      try {
        co_await handle.value();
        // A transfer that ends without throwing has filled `out`, so the optional holds a value
        // here.
        answer = std::move(*out);
      } catch (...) {
        transportError = std::current_exception();
      }
      if (transportError) {
        // The awaiting task was cancelled, or the transfer was: stop the transfer either way.
        handle.cancel();
        break;
      }
      const auto& credential = builder->credential();
      // The flag allows one answer per attempt: a second 401 leaves the loop and is judged like
      // any other status.
      if (answer->statusCode() == 401 && credential && !challengeAnswered && answersBasicChallenge(answer->response)) {
        challengeAnswered = true;
        request->headers.set("Authorization", "Basic " + base64(credential->user + ":" + credential->password));
        continue;
      }
      break;
    }

    std::optional<std::string> data;
    std::optional<platform::net::HTTPURLResponse> head;
    if (answer) {
      data = answer->body;
      head = answer->response;
    }
    // Called once per attempt, after the challenge exchange, so a 401 answered with credentials
    // and followed by a further answer is not reported, although willSendRequest saw both sends.
    interceptor->didReceiveResponse(*request, *builder, data, head, transportError);

    int code = 0;
    std::exception_ptr error;
    if (transportError) {
      code = ErrorResponse::kTransportFailed;
      // Cancellation is turned into a URLError, so that callers see it as a cancelled transfer and
      // not as the task library's own exception.
      error = platform::isCancellation(transportError)
                  ? std::make_exception_ptr(platform::net::URLError(platform::net::URLError::Cancelled, "cancelled"))
                  : transportError;
    } else if (!range.contains(answer->statusCode())) {
      code = answer->statusCode();
      error = std::make_exception_ptr(
          DecodableRequestBuilderError(DecodableRequestBuilderError::Case::unsuccessfulHTTPStatusCode));
    } else {
      // didComplete is left to RequestBuilder::finish, because decoding the body can still fail.
      co_return RawAnswer{std::move(*request), std::move(answer->response), std::move(data)};
    }
    const ErrorResponse failed(code, data, head, error);
    // A cancelled caller cannot await the interceptor's answer; a cancelled request is not retried.
    if (!(transportError && platform::isCancellation(transportError))) {
      OpenAPIInterceptorRetry decision = OpenAPIInterceptorRetry::dontRetry;
      try {
        decision = co_await interceptor->retry(*request, *builder, failed);
      } catch (...) {
        // An interceptor that throws counts as a refusal, so the caller receives the request's own
        // error and not the interceptor's.
        decision = OpenAPIInterceptorRetry::dontRetry;
      }
      if (decision == OpenAPIInterceptorRetry::retry) continue;
    }
    interceptor->didComplete(*request, *builder, data, head, error);
    throw failed;
  }
}

// Takes the name from the first ";" piece containing "filename=": for `attachment;
// filename="a/b.txt"` the second piece loses the key, the quotes and the outer blanks, and then
// "a/", leaving "b.txt".
std::optional<std::string> URLSessionRequestBuilderFactory::fileName(std::string_view contentDisposition) {
  std::size_t start = 0;
  // start may equal the size, as after a trailing ";", which gives one empty piece; a larger start
  // ends the loop before substr could throw.
  while (start <= contentDisposition.size()) {
    std::size_t end = contentDisposition.find(';', start);
    if (end == std::string_view::npos) end = contentDisposition.size();
    std::string piece(contentDisposition.substr(start, end - start));
    if (auto at = piece.find("filename="); at != std::string::npos) {
      piece.erase(at, 9);
      std::erase(piece, '"');
      const auto first = piece.find_first_not_of(" \t\r\n");
      const auto last = piece.find_last_not_of(" \t\r\n");
      piece = first == std::string::npos ? std::string() : piece.substr(first, last - first + 1);
      // Only one path component: directory parts (either separator) are dropped.
      if (auto slash = piece.find_last_of("/\\"); slash != std::string::npos) piece = piece.substr(slash + 1);
      // These names would denote a directory or be cut short at the NUL; nullopt makes
      // storeDownload use a generated name instead.
      if (piece.empty() || piece == "." || piece == ".." || piece.find('\0') != std::string::npos) return std::nullopt;
      return piece;
    }
    start = end + 1;
  }
  return std::nullopt;
}

std::filesystem::path URLSessionRequestBuilderFactory::storeDownload(const RequestBuilderBase& builder,
                                                                     const RawAnswer& answer) {
  if (!answer.data) throw DownloadException(DownloadException::Case::responseDataMissing);
  const std::filesystem::path caches = cachesDirectory_.empty() ? platform::Container::shared().caches()
                                                                : cachesDirectory_;
  // The request path, decoded segment by segment; a segment that would climb or split is refused.
  std::string relative;
  for (const auto& segment : answer.request.url.pathSegments()) {
    // Empty segments, from doubled or trailing slashes, would add nothing to the path.
    if (segment.empty()) continue;
    // The explicit length 3 keeps the NUL in the set; as a plain C string the view would end
    // before it.
    if (segment == "." || segment == ".." || segment.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
      throw DownloadException(DownloadException::Case::requestMissingPath);
    }
    relative += segment + "/";
  }
  auto disposition = answer.response.headers.value("Content-Disposition");
  // The target mirrors the request path: "/v1/files/7" with the name "a.pdf" becomes
  // "v1/files/7/a.pdf" under the caches folder. Without a usable name a random UUID keeps
  // downloads from the same path apart.
  auto name = disposition ? fileName(*disposition) : std::nullopt;
  relative += name ? *name
                   : "tmp." + builder.apiConfiguration()->clientName() + "." + platform::Uuid::random().toString();
  // Checks the joined path as a whole, after the checks on its single segments; no result refuses
  // the download before any directory is made.
  auto target = platform::confined(caches, relative);
  if (!target) throw DownloadException(DownloadException::Case::requestMissingPath);
  // The folders mirror the URL and may not exist yet, so they are made before the write.
  std::filesystem::create_directories(target->parent_path());
  platform::writeFileAtomically(*target, *answer.data);
  return *target;
}

}  // namespace orvik::account
