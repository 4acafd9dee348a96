#pragma once
// The local store of posts and post lists (tables storedPost and storedPostListEntries). Besides
// plain reads and writes it keeps the six bookmarked lists of every post it writes in step with
// the post's bookmark flag, type and author.
//
// Writes of several rows are one transaction that joins one the caller holds. Reads and writes
// are synchronous on the caller's thread; the three streams read on the library's io dispatcher,
// once when collected and again after each committed change of the tables they read.
#include <core/DevTool.h>
#include <v2/post/PostRecords.h>

#include <Platform/Core/Flow.h>

#include <optional>
#include <vector>

namespace murra::v2::post {

class PostRepository : public core::Repository {
 public:
  using RawPost = post::RawPost;
  using ListIdentifier = PostListIdentifier;

  using core::Repository::Repository;

  /// A page of a list. With `append`, after the list's highest position, leaving out posts the
  /// list already holds; without, the list's entries are replaced by the page.
  virtual void writePosts(const ListIdentifier& list, const std::vector<RawPost>& posts, bool append) = 0;
  /// The post at the bottom of the list.
  virtual void appendPost(const ListIdentifier& list, const RawPost& post) = 0;
  /// The post at the top of the list.
  virtual void prependPost(const ListIdentifier& list, const RawPost& post) = 0;
  /// The post row and its bookmarked lists, no other list.
  virtual void writePost(const RawPost& post) = 0;
  virtual std::vector<models::LocalId> readPostsIds(const ListIdentifier& list) = 0;
  virtual platform::Flow<std::vector<models::LocalId>> postIds(const ListIdentifier& list) = 0;
  virtual std::optional<RawPost> readPost(const models::LocalId& postId) = 0;
  virtual std::optional<RawPost> readPostFromRemoteId(const models::RemoteId& remotePostId) = 0;
  /// Every post, the row written last coming last.
  virtual std::vector<RawPost> readAll() = 0;
  virtual platform::Flow<std::optional<RawPost>> postFlow(const models::LocalId& postId) = 0;
  virtual platform::Flow<std::optional<RawPost>> postFlow(const models::RemoteId& remotePostId) = 0;
  /// The row and every list entry of the post, in one transaction.
  virtual void deletePost(const models::LocalId& postId) = 0;
  /// Every post and every list entry.
  virtual void clear() = 0;
};

}  // namespace murra::v2::post
