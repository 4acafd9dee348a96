/*
 * Declares a comment repository that works against a shared MurraDatabase and offers the same data
 * in two forms. The read calls return the present value once, while the Flow calls hand back a
 * stream that a collector can follow. The private list helpers take the list id as a plain string,
 * so one implementation can serve both a post's list and a comment's replies.
 */
#pragma once
// The comment repository over the library's database (tables storedComment and
// storedCommentListEntries). The id streams re-run their list query after each committed change
// of the comment lists and map the rows on `io`.
//
// Any thread (see CommentRepository.h).
#include <v2/comment/CommentRepository.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/SharedFlow.h>

#include <memory>

namespace murra::database {
class MurraDatabase;
}

namespace murra::v2::comment {

class CommentRepositoryImplDatabase final : public CommentRepository {
 public:
  CommentRepositoryImplDatabase(std::shared_ptr<core::RepositoryDevTool> devTool,
                                std::shared_ptr<database::MurraDatabase> database, platform::Executor io);

  void clear() override;
  platform::Flow<RawComment> commentFlow() override;
  platform::Flow<std::optional<RawComment>> observeComment(const models::LocalId& commentId) override;
  platform::Flow<std::vector<models::LocalId>> commentIds(const models::LocalId& postId) override;
  platform::Flow<std::vector<models::LocalId>> commentIdsByParentId(const models::LocalId& commentId) override;
  void insertComment(const models::LocalId& postId, const RawComment& comment) override;
  std::optional<RawComment> readComment(const models::LocalId& commentId) override;
  // RemoteCommentWriter looks comments up here before making an id, which is how a comment fetched
  // twice keeps its first local id.
  std::optional<RawComment> readCommentFromRemoteId(const models::RemoteId& remoteId) override;
  std::vector<models::LocalId> readCommentIds(const models::LocalId& postId) override;
  std::vector<models::LocalId> readCommentIdsForParentComment(const models::LocalId& commentId) override;
  void replaceComment(const models::LocalId& postId, const RawComment& comment) override;
  // The fetch jobs pass append as false for a first page and as true for a page that follows a
  // cursor.
  void writeComments(const models::LocalId& postId, const std::vector<RawComment>& comments, bool append) override;

 private:
  void insertOrReplaceComment(const RawComment& comment);
  std::vector<models::LocalId> readIds(const std::string& listId);
  platform::Flow<std::vector<models::LocalId>> idsFlow(const std::string& listId);

  std::shared_ptr<database::MurraDatabase> database_;
  platform::Executor io_;
  platform::MutableSharedFlow<RawComment> changes_;
};

}  // namespace murra::v2::comment
