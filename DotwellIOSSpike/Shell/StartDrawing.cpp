/*
 * Turns a post id into a drawing: one timed request fetches the post and its body goes straight to
 * the decoder. Failures come back as a result with no value and a message. `unreachable` is set
 * only when waiting for the answer throws, so a caller can tell services that are down from a post
 * it cannot use.
 */
#include <Shell/StartDrawing.h>

#include <Content/CatalogPost.h>

#include <Platform/Core/Clock.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/Net/URL.h>
#include <Platform/Net/URLBuilder.h>
#include <Platform/Net/URLRequest.h>

#include <chrono>
#include <exception>

namespace dotwell {

namespace {
constexpr auto kStartDrawingTimeout = std::chrono::seconds(10);
}  // namespace

StartDrawingResult decodeStartDrawing(const std::string& body) {
  // The limit itself passes: 8 * 1024 * 1024 = 8388608 bytes are parsed, one byte more is refused
  // before any parsing.
  if (body.size() > kMaxStartPostBytes) return {.value = std::nullopt, .error = "the post is larger than 8 MiB"};
  CatalogPost post;
  try {
    post = CatalogPost::fromJsonText(body);
  } catch (const std::exception& e) {
    return {.value = std::nullopt, .error = std::string("the answer is not a post: ") + e.what()};
  }
  // The matrix is optional, so its presence is tested before it is dereferenced here and in the
  // copy below.
  if (!post.data.matrix || post.data.matrix->empty())
    return {.value = std::nullopt, .error = "the post has no drawing (no matrix)"};
  StartDrawing start;
  start.drawing.id = post.post_id;
  // Missing colors are no error: the drawing gets an empty map.
  start.drawing.colors = post.data.colors.value_or(std::map<std::string, std::string>{});
  start.drawing.matrix = *post.data.matrix;
  start.postLocalId = post.local_id;
  return {.value = std::move(start), .error = {}};
}

platform::Task<StartDrawingResult> fetchStartDrawing(std::string servicesBase, std::string postId) {
  if (postId.empty()) co_return StartDrawingResult{.value = std::nullopt, .error = "the post id is empty"};
  const auto base = platform::net::URL::parse(servicesBase);
  if (!base) co_return StartDrawingResult{.value = std::nullopt, .error = "the services address is not a URL"};
  // The suffix joins the id before the append, so id "42" ends the path with the single segment
  // "42.json".
  platform::net::URLRequest request(platform::net::URLBuilder(*base)
                                        .appendingPathSegment("content")
                                        .appendingPathSegment("posts")
                                        .appendingPathSegment(postId + ".json")
                                        .build());
  request.timeoutInterval = kStartDrawingTimeout;
  platform::net::Response answer;
  try {
    auto fetch = platform::net::HTTPClient::shared().data(std::move(request));
    answer = co_await platform::withTimeout(platform::Clock::shared(), kStartDrawingTimeout, std::move(fetch));
  } catch (const std::exception& e) {
    co_return StartDrawingResult{
        .value = std::nullopt, .error = std::string("the services did not answer: ") + e.what(), .unreachable = true};
  }
  // A 404 or 500 is still an answer, so `unreachable` keeps its default of false.
  if (answer.statusCode() != 200)
    co_return StartDrawingResult{.value = std::nullopt,
                                 .error = "the services answered " + std::to_string(answer.statusCode())};
  co_return decodeStartDrawing(answer.body);
}

}  // namespace dotwell
