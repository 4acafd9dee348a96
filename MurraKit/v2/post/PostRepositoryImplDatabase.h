/*
 * Declares the database-backed side of PostRepository, through which posts and their list entries
 * are written and read. Reads come in two forms, a one-time value or a Flow, and a post can be
 * looked up by local or remote id. The two static converters turn the optional list of related
 * project ids into one optional text and back.
 */
#pragma once
// PostRepository over the community database. Keeps nothing but the database and the executor its
// streams read on; any thread (the database serialises).
#include <v2/post/PostRepository.h>

#include <Platform/Core/Executor.h>

#include <memory>

namespace murra::database {
// A forward declaration is enough for the shared_ptr member; code that calls into the database
// needs the full type.
class MurraDatabase;
}

namespace murra::v2::post {

class PostRepositoryImplDatabase final : public PostRepository {
 public:
  /// `io` runs the streams' reads (the library's io dispatcher).
  PostRepositoryImplDatabase(std::shared_ptr<core::RepositoryDevTool> devTool,
                             std::shared_ptr<database::MurraDatabase> database, platform::Executor io);

  // RemotePostWriterImpl makes this its last step for a page and passes the records in page order.
  void writePosts(const ListIdentifier& list, const std::vector<RawPost>& posts, bool append) override;
  void appendPost(const ListIdentifier& list, const RawPost& post) override;
  void prependPost(const ListIdentifier& list, const RawPost& post) override;
  void writePost(const RawPost& post) override;
  std::vector<models::LocalId> readPostsIds(const ListIdentifier& list) override;
  platform::Flow<std::vector<models::LocalId>> postIds(const ListIdentifier& list) override;
  std::optional<RawPost> readPost(const models::LocalId& postId) override;
  // RemotePostWriterImpl takes an empty result to mean the post is new and needs a local id.
  std::optional<RawPost> readPostFromRemoteId(const models::RemoteId& remotePostId) override;
  std::vector<RawPost> readAll() override;
  platform::Flow<std::optional<RawPost>> postFlow(const models::LocalId& postId) override;
  platform::Flow<std::optional<RawPost>> postFlow(const models::RemoteId& remotePostId) override;
  void deletePost(const models::LocalId& postId) override;
  void clear() override;

  /// "a,b" for [a, b], "" for [], absent for absent.
  static std::optional<std::string> serializeRelatedRemoteProjectIds(
      const std::optional<std::vector<models::RemoteId>>& ids);
  // Takes an optional because absent and "" are different inputs: "" is what an empty list
  // serializes to.
  static std::optional<std::vector<models::RemoteId>> parseRelatedRemoteProjectIds(
      const std::optional<std::string>& text);

 private:
  void replacePost(const RawPost& post);
  void writeSinglePostAtPosition(const ListIdentifier& list, const RawPost& post, std::int64_t position);
  void updateBookmarkedPostIfNeeded(const RawPost& post);
  void ensureAddedToList(const ListIdentifier& list, const models::LocalId& postId);
  std::int64_t topPosition(const std::string& listId);

  std::shared_ptr<database::MurraDatabase> database_;
  platform::Executor io_;
};

}  // namespace murra::v2::post
