/*
 * Turns each endpoint into a request closure and runs it through the network helpers. A method
 * builds the URL and any body up front and captures them with a shared pointer to the client,
 * which keeps the client alive for the closure. commentAnswer or nothingAnswer then passes the
 * closure on together with the listener. getComments does this step itself, as its reply is a page
 * and needs a different parser.
 */
#include <v2/comment/CommentApi.h>

#include <v2/network/WirePage.h>

#include <nlohmann/json.hpp>

namespace murra::v2::comment {

namespace {

// Starts from array(), so an empty list is sent as [] and not as null.
nlohmann::ordered_json idArray(const std::vector<models::RemoteId>& ids) {
  auto array = nlohmann::ordered_json::array();
  for (const auto& id : ids) array.push_back(id.value);
  return array;
}

}  // namespace

CommentApiImpl::CommentApiImpl(std::string baseUrl, std::shared_ptr<network::MurraHttpClient> httpClient)
    : baseUrl_(std::move(baseUrl)), httpClient_(std::move(httpClient)) {}

void CommentApiImpl::setExceptionListener(std::shared_ptr<network::ExceptionListener> listener) {
  listener_ = std::move(listener);
}

// A coroutine that reads listener_ through this, so the API object has to stay alive while it
// does. The call is taken by value because a reference could dangle once the calling method has
// returned.
CommentApi::Answer<RemoteComment> CommentApiImpl::commentAnswer(TextCall call) {
  auto parse = network::wireParser<RemoteComment>(&RemoteComment::fromJson);
  auto response = co_await network::safeResponse<RemoteComment>(listener_, std::move(call), std::move(parse));
  co_return response;
}

CommentApi::Answer<network::Nothing> CommentApiImpl::nothingAnswer(TextCall call) {
  auto response = co_await network::safeNothingResponse(listener_, std::move(call));
  co_return response;
}

CommentApi::Answer<RemoteComment> CommentApiImpl::createComment(models::RemoteId postId, std::string text,
                                                                std::optional<models::RemoteId> parentCommentId,
                                                                std::vector<models::RemoteId> taggedProfileIds) {
  nlohmann::ordered_json body;
  body["text"] = std::move(text);
  body["tagged_profiles"] = idArray(taggedProfileIds);
  body["parent_comment_id"] = parentCommentId ? nlohmann::ordered_json(parentCommentId->value) : nullptr;
  // Inside the closure, text is the serialized body, not the parameter moved away above. dump()
  // runs here and not when the request is sent, and it throws on text that is not valid UTF-8.
  TextCall call = [client = httpClient_, url = network::endpointUrl(baseUrl_, {"posts", postId.value, "comments"}),
                   text = body.dump()]() { return client->post(url, text); };
  return commentAnswer(std::move(call));
}

CommentApi::Answer<network::Nothing> CommentApiImpl::deleteComment(models::RemoteId postId,
                                                                   models::RemoteId commentId) {
  TextCall call = [client = httpClient_,
                   url = network::endpointUrl(baseUrl_, {"posts", postId.value, "comments", commentId.value})]() {
    return client->del(url, std::nullopt);
  };
  return nothingAnswer(std::move(call));
}

// Unlike the other endpoint methods this one is itself a coroutine; its parameters are taken by
// value so that they live in the coroutine frame.
CommentApi::Answer<network::PagingResponse<RemoteComment>> CommentApiImpl::getComments(
    models::RemoteId postId, std::int32_t size, std::optional<models::RemoteId> parentCommentId,
    std::optional<std::string> pageCursor) {
  std::vector<std::pair<std::string, std::string>> query{{"size", std::to_string(size)}};
  // Absent options are left out, not sent empty: size 20 with parent "p1" and no cursor gives
  // ?size=20&comment_parent_id=p1.
  if (parentCommentId) query.emplace_back("comment_parent_id", parentCommentId->value);
  if (pageCursor) query.emplace_back("page_cursor", *pageCursor);
  TextCall call = [client = httpClient_,
                   url = network::endpointUrl(baseUrl_, {"posts", postId.value, "comments"}, query)]() {
    return client->get(url, std::nullopt);
  };
  auto parse = network::wirePageParser<RemoteComment>(&RemoteComment::fromJson);
  auto response = co_await network::safeResponse<network::PagingResponse<RemoteComment>>(listener_, std::move(call),
                                                                                         std::move(parse));
  co_return response;
}

// Liking and unliking use the same URL and differ in the method: POST sets the like, DELETE
// removes it. Neither sends a body.
CommentApi::Answer<network::Nothing> CommentApiImpl::likeComment(models::RemoteId commentId) {
  TextCall call = [client = httpClient_,
                   url = network::endpointUrl(baseUrl_, {"comments", commentId.value, "likes"})]() {
    return client->post(url, std::nullopt);
  };
  return nothingAnswer(std::move(call));
}

CommentApi::Answer<network::Nothing> CommentApiImpl::unlikeComment(models::RemoteId commentId) {
  TextCall call = [client = httpClient_,
                   url = network::endpointUrl(baseUrl_, {"comments", commentId.value, "likes"})]() {
    return client->del(url, std::nullopt);
  };
  return nothingAnswer(std::move(call));
}

CommentApi::Answer<RemoteComment> CommentApiImpl::updateComment(models::RemoteId postId, models::RemoteId commentId,
                                                                std::string text,
                                                                std::vector<models::RemoteId> taggedProfileIds) {
  // There is no parent_comment_id here: an edit sends text and tags only, so the request does not
  // ask to move the comment to another parent.
  nlohmann::ordered_json body;
  body["text"] = std::move(text);
  body["tagged_profiles"] = idArray(taggedProfileIds);
  TextCall call = [client = httpClient_,
                   url = network::endpointUrl(baseUrl_, {"posts", postId.value, "comments", commentId.value}),
                   text = body.dump()]() { return client->put(url, text); };
  return commentAnswer(std::move(call));
}

}  // namespace murra::v2::comment
