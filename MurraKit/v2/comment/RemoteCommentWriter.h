#pragma once
// The one way a page of comments received from the service enters the database, with their
// authors and tagged profiles: used by the comment fetch jobs, by the post writer for the comments
// nested in posts, and by the activities fetch.
//
// Of a page, only the comment rows with their list entries are one transaction (the comment
// repository's); the profiles and placeholder parents stored before them stay stored when a later
// step fails. Each remote id keeps one local
// id: a stored comment's, else one made here; a reply is filed under its parent's local id,
// whether the parent is stored, earlier in the same page, or not known yet (then a placeholder
// row with the parent's remote id stands in until the real comment replaces it).
//
// Synchronous, on the caller's thread (the action jobs, one at a time); no lock of its own.
#include <v2/comment/CommentRepository.h>
#include <v2/comment/RemoteComment.h>
#include <v2/post/NestedCommentWriter.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace murra::core {
class UuidManager;
}
namespace murra::v2::post {
class PostRepository;
}
namespace murra::v2::profile {
class RemoteProfileWriter;
}

namespace murra::v2::comment {

class RemoteCommentWriter final : public post::NestedCommentWriter {
 public:
  RemoteCommentWriter(std::shared_ptr<CommentRepository> comments, std::shared_ptr<post::PostRepository> posts,
                      std::shared_ptr<core::UuidManager> uuidManager,
                      std::shared_ptr<profile::RemoteProfileWriter> profileWriter);

  /// Stores a page of `postId`'s comments: root comments into the post's list, replies into
  /// their parent's; `append` as CommentRepository::writeComments. The stored post's comment
  /// count is raised to the page's size when it is lower. Throws (and writes nothing) when an
  /// author or a tagged profile id has no profile object in the page.
  void write(const models::LocalId& postId, const std::vector<RemoteComment>& comments, bool append);

  /// The comments nested in a post (a JSON array of comment objects) as a first page of its
  /// lists. Throws when one does not decode.
  void writeNestedComments(const models::LocalId& postId, const nlohmann::ordered_json& comments) override;

  /// The parent of `comment` as stored, or a placeholder stored now; none for a root comment.
  std::optional<RawComment> getLocalParentComment(const models::LocalId& postId, const RemoteComment& comment);

 private:
  std::shared_ptr<CommentRepository> comments_;
  std::shared_ptr<post::PostRepository> posts_;
  std::shared_ptr<core::UuidManager> uuidManager_;
  std::shared_ptr<profile::RemoteProfileWriter> profileWriter_;
};

}  // namespace murra::v2::comment
