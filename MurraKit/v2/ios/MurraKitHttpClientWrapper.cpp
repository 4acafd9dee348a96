/*
 * Turns callback-style HTTP calls into coroutines on the library's client. A request method packs
 * its arguments into a lambda and hands it to start, which wraps the completion handler in an
 * Answer and launches deliver in the wrapper's scope. deliver awaits the client, converts the
 * typed result to the exported response and answers with it. The scope ties the requests to the
 * wrapper's lifetime, which is why the destructor joins it before the members go.
 */
#include <v2/ios/MurraKitHttpClientWrapper.h>

#include <core/Dispatchers.h>
#include <v2/ios/AnswerOnce.h>

#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/Log.h>

namespace {

using murra::v2::network::Bytes;
using murra::v2::network::MurraHttpClient;
using murra::v2::network::Response;
using CompletionHandler = MurraKitMurraHttpClient::CompletionHandler;

using Answer = murra::v2::ios::AnswerOnce<std::shared_ptr<const MurraNetworkResponse>>;

// Shapes an exception as an ordinary response with unknown status and kind, keeping its
// description as the message, so handlers deal with one response type.
std::shared_ptr<const MurraNetworkResponse> failure(const std::exception_ptr& error) {
  return std::make_shared<MurraNetworkError>(MurraNetworkStatus::unknown(), murra::v2::network::Error::UNKNOWN_KIND,
                                             platform::describeError(error));
}

// Parameters are taken by value because the coroutine can outlive the caller's frame. Holding
// `call` in this frame also keeps the url and body it captured alive while the task it made is
// awaited.
template <class T>
platform::Task<void> deliver(std::shared_ptr<MurraHttpClient> client,
                             std::function<platform::Task<Response<T>>(MurraHttpClient&)> call, Answer answer) {
  // The client answers every failure as an Error value; anything that still escapes (a cancelled
  // task) becomes one too, so the handler is called exactly once whatever happens.
  std::shared_ptr<const MurraNetworkResponse> response;
  try {
    response = MurraNetworkResponse::from(co_await call(*client));
  } catch (...) {
    response = failure(std::current_exception());
  }
  // Answered outside the try block: an exception from the handler itself is then not caught above
  // and turned into a second answer.
  answer(std::move(response));
}

}  // namespace

MurraKitMurraHttpClient::~MurraKitMurraHttpClient() = default;

// The I/O dispatcher is looked up once, here; the scope keeps using it for the requests launched
// later.
MurraKitHttpClientWrapper::MurraKitHttpClientWrapper(std::shared_ptr<MurraHttpClient> httpClient)
    : client_(std::move(httpClient)),
      requests_(std::make_unique<platform::CoroutineScope>(murra::core::MurraDispatchers::shared().provider()->io())) {}

MurraKitHttpClientWrapper::~MurraKitHttpClientWrapper() {
  // A request still running would call its handler, and use the library's client and dispatcher,
  // after the wrapper, and at quit after the library, had gone.
  requests_->cancelAndJoin();
}

// T is the type of the answer's content, not of the request. Callers must spell it out, since it
// cannot be deduced from a lambda passed as a std::function.
template <class T>
void MurraKitHttpClientWrapper::start(std::function<platform::Task<Response<T>>(MurraHttpClient&)> call,
                                      CompletionHandler completion) {
  // Started here: a request that fails before it is sent (a URL that does not parse) answers
  // before this returns. The launch is the last use of the wrapper: that answer may let it go.
  Answer answer(std::move(completion), [](const Answer::Handler& handler) {
    // A cancellation reaches the handler as an error response, in the same shape as the exceptions
    // caught in deliver.
    handler(failure(std::make_exception_ptr(platform::CancellationError())));
  });
  // The coroutine gets its own copy of the client pointer, so it does not refer back to the
  // wrapper's members.
  requests_->launchHere(deliver<T>(client_, std::move(call), std::move(answer)));
}

void MurraKitHttpClientWrapper::getUrl(const std::string& url, CompletionHandler completionHandler) {
  getUrl(url, std::nullopt, std::move(completionHandler));
}
void MurraKitHttpClientWrapper::getUrl(const std::string& url, const Body& body, CompletionHandler completionHandler) {
  // url and body are captured by copy: the caller's strings may be gone before the request ends.
  start<std::string>([url, body](MurraHttpClient& c) { return c.get(url, body); }, std::move(completionHandler));
}
void MurraKitHttpClientWrapper::getBytesUrl(const std::string& url, CompletionHandler completionHandler) {
  start<Bytes>([url](MurraHttpClient& c) { return c.getBytes(url); }, std::move(completionHandler));
}
void MurraKitHttpClientWrapper::postUrl(const std::string& url, CompletionHandler completionHandler) {
  postUrl(url, std::nullopt, std::move(completionHandler));
}
void MurraKitHttpClientWrapper::postUrl(const std::string& url, const Body& body, CompletionHandler completionHandler) {
  start<std::string>([url, body](MurraHttpClient& c) { return c.post(url, body); }, std::move(completionHandler));
}
void MurraKitHttpClientWrapper::putUrl(const std::string& url, CompletionHandler completionHandler) {
  putUrl(url, std::nullopt, std::move(completionHandler));
}
void MurraKitHttpClientWrapper::putUrl(const std::string& url, const Body& body, CompletionHandler completionHandler) {
  start<std::string>([url, body](MurraHttpClient& c) { return c.put(url, body); }, std::move(completionHandler));
}
void MurraKitHttpClientWrapper::putBytesUrl(const std::string& url, Bytes body, CompletionHandler completionHandler) {
  // The bytes are moved into the lambda to spare a copy. The answer is still read as text, hence
  // std::string rather than Bytes.
  start<std::string>([url, body = std::move(body)](MurraHttpClient& c) { return c.putBytes(url, body); },
                     std::move(completionHandler));
}
void MurraKitHttpClientWrapper::deleteUrl(const std::string& url, CompletionHandler completionHandler) {
  deleteUrl(url, std::nullopt, std::move(completionHandler));
}
void MurraKitHttpClientWrapper::deleteUrl(const std::string& url, const Body& body,
                                          CompletionHandler completionHandler) {
  start<std::string>([url, body](MurraHttpClient& c) { return c.del(url, body); }, std::move(completionHandler));
}

// devTool must not be null, because both getters go straight through it.
MurraKitDevToolWrapper::MurraKitDevToolWrapper(std::shared_ptr<murra::core::DevTool> devTool)
    : devTool_(std::move(devTool)) {}

std::shared_ptr<murra::core::NetworkDevTool> MurraKitDevToolWrapper::networkTool() const {
  return devTool_->networkTool();
}

std::shared_ptr<murra::core::RepositoryDevTool> MurraKitDevToolWrapper::repositoryTool() const {
  return devTool_->repositoryTool();
}
