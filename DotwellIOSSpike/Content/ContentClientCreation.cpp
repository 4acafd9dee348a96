// The content client's creation service requests: project summaries and text-to-picture
// generation, each with the account manager's bearer token and one refresh after a 401.
#include <Content/ContentClient.h>

#include <Content/AccountManager.h>
#include <Content/ContentClientImpl.h>

#include <Platform/Core/Json.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/Net/URLBuilder.h>
#include <Platform/Storage/UserDefaults.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace dotwell {

using platform::Task;
using platform::net::URL;
using platform::net::URLBuilder;
using platform::net::URLError;
using platform::net::URLRequest;

namespace {

// A base that does not parse throws before any request exists. Inside authorizedData the builder
// runs only once a token has been obtained, so that error surfaces from there and not from the
// token step.
URLRequest creationRequest(const std::string& base, std::initializer_list<std::string_view> segments,
                           const std::string& token, std::string method) {
  const auto url = URL::parse(base);
  if (!url) throw URLError(URLError::BadURL, "the creation service's base URL is not a valid URL");
  URLBuilder builder(*url);
  for (const auto segment : segments) builder.appendingPathSegment(segment);
  URLRequest request(builder.build(), std::move(method));
  request.headers.set("Authorization", "Bearer " + token);
  request.timeoutInterval = ContentClient::kRequestTimeout;
  return request;
}

// Matches substrings regardless of case, so "FAILED" and "internal_error" both count. A missing
// status becomes an empty string and matches nothing, which leaves the generation loop polling.
bool reportsFailure(const std::optional<std::string>& status) {
  std::string lower = status.value_or("");
  // std::tolower is undefined for negative arguments other than EOF, and bytes of non-ASCII text
  // are negative where char is signed, hence the unsigned char parameter.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("error") != std::string::npos || lower.find("fail") != std::string::npos;
}

// Takes the base as an argument, so the coroutines below can build requests from Impl's
// configuration alone and need no living ContentClient while they wait.
URLRequest summaryRequest(const std::string& base, const std::string& token) {
  return creationRequest(base, {"summary", "projects"}, token, "GET");
}

URLRequest generationRequest(const std::string& base, const std::string& token, std::string body) {
  URLRequest request = creationRequest(base, {"img-gen", "request"}, token, "POST");
  request.headers.set("Content-Type", "application/json");
  request.body = std::move(body);
  return request;
}

URLRequest statusRequest(const std::string& base, const std::string& token, const std::string& requestId) {
  // The id comes from the service: one percent-encoded segment, so it cannot reach another path.
  return creationRequest(base, {"img-gen", "request", requestId}, token, "GET");
}

}  // namespace

URLRequest ContentClient::summaryProjectsRequest(const std::string& token) const {
  return summaryRequest(impl_->config.creationBase, token);
}

URLRequest ContentClient::imageGenerationRequest(const std::string& token, std::string body) const {
  return generationRequest(impl_->config.creationBase, token, std::move(body));
}

URLRequest ContentClient::imageGenerationStatusRequest(const std::string& token, const std::string& requestId) const {
  return statusRequest(impl_->config.creationBase, token, requestId);
}

// Turns the account manager's callback into something awaitable. A null manager throws before any
// continuation is made, and the lambda's capture holds a share of the manager until the body has
// run.
Task<std::string> ContentClient::Impl::accessToken(std::shared_ptr<Impl> self, bool refresh) {
  const std::shared_ptr<AccountManager> manager = self->accountManager();
  if (!manager) throw AccountManagerUnavailable();
  platform::UniqueFunction<void(platform::Continuation<std::string>)> body =
      [manager, refresh](platform::Continuation<std::string> continuation) {
        AccountManager::Completion completion = [continuation](std::optional<std::string> token,
                                                               std::exception_ptr error) {
          // A token wins even if an error comes with it. With neither, the waiting coroutine still
          // resumes, with AccountManagerUnavailable, and does not hang.
          if (token) {
            continuation.resume(std::move(*token));
          } else {
            continuation.resumeThrowing(error ? error : std::make_exception_ptr(AccountManagerUnavailable()));
          }
        };
        if (refresh) {
          manager->refreshAccessToken(std::move(completion));
        } else {
          manager->accessToken(std::move(completion));
        }
      };
  co_return co_await platform::withContinuation<std::string>(std::move(body));
}

// The builder can run twice, so it must give an equivalent request each time. Taking self by value
// keeps Impl in the coroutine frame, and so alive across each suspension.
Task<std::string> ContentClient::Impl::authorizedData(std::shared_ptr<Impl> self, RequestBuilder build) {
  const std::string token = co_await accessToken(self, false);
  platform::net::Response answer = co_await self->session->data(build(token));
  // Only 401 is told apart here. The body of a 404 or 500 is returned like that of a 200, so
  // callers learn of such a failure only through what the body decodes to.
  if (answer.statusCode() != 401) co_return std::move(answer.body);
  // One refresh and one resend; a second 401 goes to the caller's decoding as it is.
  const std::string fresh = co_await accessToken(self, true);
  platform::net::Response second = co_await self->session->data(build(fresh));
  co_return std::move(second.body);
}

Task<std::string> ContentClient::authorizedData(RequestBuilder build) {
  return platform::runOn(impl_->queue.executor(), Impl::authorizedData(impl_, std::move(build)));
}

Task<std::map<std::string, SummaryStatus>> ContentClient::projectSummaries() {
  // The lambda captures nothing and receives its state as parameters. Parameters are copied into
  // the coroutine frame, while captures would live in the closure object, which is destroyed when
  // this function returns, possibly before the task has finished.
  auto body = [](std::shared_ptr<Impl> self) -> Task<std::map<std::string, SummaryStatus>> {
    RequestBuilder build = [base = self->config.creationBase](const std::string& token) {
      return summaryRequest(base, token);
    };
    const std::string answer = co_await Impl::authorizedData(self, std::move(build));
    co_return content_wire::foldProjectSummaries(content_wire::decodeProjectSummaries(answer));
  };
  return platform::runOn(impl_->queue.executor(), body(impl_));
}

Task<DrawingRaw> ContentClient::generateDrawing(std::string prompt) {
  auto body = [](std::shared_ptr<Impl> self, std::string text) -> Task<DrawingRaw> {
    // Only a stored Bool counts, as the admin switch reads it: a value of another type is off.
    const auto stored = self->defaults().object(kUseGeminiKey);
    const bool useGemini = stored && stored->boolValue().value_or(false);
    nlohmann::ordered_json request;
    request["prompt"] = text;
    // The two flags are always opposites: a stored true sends false here and true below, while a
    // missing or false setting sends true and false.
    request["use_dall_e"] = !useGemini;
    request["use_gemini"] = useGemini;
    const std::string requestBody = platform::json::write(request);

    // The body is captured and passed on as a copy, so the resend after a 401 posts the same text.
    // Moving it out on the first call would leave the second request without its prompt.
    RequestBuilder build = [base = self->config.creationBase, requestBody](const std::string& token) {
      return generationRequest(base, token, requestBody);
    };
    const std::string firstBody = co_await Impl::authorizedData(self, std::move(build));
    const content_wire::AIResp first = content_wire::decodeAIResp(firstBody);
    // The first answer may already hold the picture, in which case no polling happens. The picture
    // is looked for before the id is required, so an answer with a drawing but no id still
    // succeeds.
    if (auto drawing = content_wire::drawingOf(first, first.ml_request_id)) co_return std::move(*drawing);
    if (!first.ml_request_id) {
      throw URLError(URLError::BadServerResponse, "the generation answer holds neither a picture nor a request id");
    }

    const std::string requestId = *first.ml_request_id;
    // Each round sleeps first and then asks. The counter runs from 0 to 89, so with a 2 second
    // pause a generation that never finishes waits at least 180 seconds plus the time of its
    // requests. A resend after a 401 belongs to the same round and is not counted.
    for (int counter = 0;; ++counter) {
      co_await platform::sleep(kPollInterval);
      RequestBuilder poll = [base = self->config.creationBase, requestId](const std::string& token) {
        return statusRequest(base, token, requestId);
      };
      const std::string pollBody = co_await Impl::authorizedData(self, std::move(poll));
      const content_wire::AIResp answer = content_wire::decodeAIResp(pollBody);
      // A drawing takes precedence over an error text or failing status in the same answer. The id
      // passed along is the one from the first answer, whatever this one carries.
      if (auto drawing = content_wire::drawingOf(answer, requestId)) co_return std::move(*drawing);
      // An empty error text is not a failure by itself; the status below then decides.
      if (answer.error_message && !answer.error_message->empty()) {
        throw URLError(URLError::BadServerResponse, "the creation service reported a failed generation");
      }
      if (reportsFailure(answer.status)) {
        throw URLError(URLError::BadServerResponse, "the creation service reported a failed generation");
      }
      // Tested after the answer has been examined, so the 90th request (counter 89) can still
      // deliver a picture, and no further pause follows it.
      if (counter == kMaxStatusRequests - 1) {
        throw URLError(URLError::TimedOut, "no picture after the last status request");
      }
    }
  };
  return platform::runOn(impl_->queue.executor(), body(impl_, std::move(prompt)));
}

}  // namespace dotwell
