#pragma once
// The comment endpoints of the social service. Paths are the base URL followed by the segments
// below, each id percent-encoded as one segment and every query value percent-encoded, so an id
// or a cursor cannot change what a request addresses:
//   GET    /posts/<post>/comments?size=<n>[&comment_parent_id=<id>][&page_cursor=<cursor>]
//   POST   /posts/<post>/comments             {"text", "tagged_profiles": [ids], "parent_comment_id": id or null}
//   PUT    /posts/<post>/comments/<comment>   {"text", "tagged_profiles": [ids]}
//   DELETE /posts/<post>/comments/<comment>
//   POST   /comments/<comment>/likes, DELETE /comments/<comment>/likes
// Pages and comments decode strictly (RemoteComment.h); a page whose comment does not decode
// fails as a whole. The comment text is sent, never logged.
//
// Any thread once built; the listener is set once, before any call.
#include <v2/comment/RemoteComment.h>
#include <v2/models/RemoteId.h>
#include <v2/network/Api.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace murra::v2::comment {

class CommentApi : public network::Api {
 public:
  template <class T>
  using Answer = platform::Task<network::Response<T>>;

  virtual Answer<RemoteComment> createComment(models::RemoteId postId, std::string text,
                                              std::optional<models::RemoteId> parentCommentId,
                                              std::vector<models::RemoteId> taggedProfileIds) = 0;
  virtual Answer<network::Nothing> deleteComment(models::RemoteId postId, models::RemoteId commentId) = 0;
  virtual Answer<network::PagingResponse<RemoteComment>> getComments(models::RemoteId postId, std::int32_t size,
                                                                     std::optional<models::RemoteId> parentCommentId,
                                                                     std::optional<std::string> pageCursor) = 0;
  virtual Answer<network::Nothing> likeComment(models::RemoteId commentId) = 0;
  virtual Answer<network::Nothing> unlikeComment(models::RemoteId commentId) = 0;
  virtual Answer<RemoteComment> updateComment(models::RemoteId postId, models::RemoteId commentId, std::string text,
                                              std::vector<models::RemoteId> taggedProfileIds) = 0;
};

class CommentApiImpl final : public CommentApi {
 public:
  CommentApiImpl(std::string baseUrl, std::shared_ptr<network::MurraHttpClient> httpClient);

  void setExceptionListener(std::shared_ptr<network::ExceptionListener> listener) override;
  Answer<RemoteComment> createComment(models::RemoteId postId, std::string text,
                                      std::optional<models::RemoteId> parentCommentId,
                                      std::vector<models::RemoteId> taggedProfileIds) override;
  Answer<network::Nothing> deleteComment(models::RemoteId postId, models::RemoteId commentId) override;
  Answer<network::PagingResponse<RemoteComment>> getComments(models::RemoteId postId, std::int32_t size,
                                                             std::optional<models::RemoteId> parentCommentId,
                                                             std::optional<std::string> pageCursor) override;
  Answer<network::Nothing> likeComment(models::RemoteId commentId) override;
  Answer<network::Nothing> unlikeComment(models::RemoteId commentId) override;
  Answer<RemoteComment> updateComment(models::RemoteId postId, models::RemoteId commentId, std::string text,
                                      std::vector<models::RemoteId> taggedProfileIds) override;

 private:
  using TextCall = std::function<platform::Task<network::Response<std::string>>()>;
  Answer<RemoteComment> commentAnswer(TextCall call);
  Answer<network::Nothing> nothingAnswer(TextCall call);

  std::string baseUrl_;
  std::shared_ptr<network::MurraHttpClient> httpClient_;
  std::shared_ptr<network::ExceptionListener> listener_;
};

}  // namespace murra::v2::comment
