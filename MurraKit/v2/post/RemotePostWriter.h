#pragma once
// The one way a post received from the service enters the database. It keeps the local id already
// known for the post's remote id (or gives a fresh one, the same for repeats within one page),
// stores the author through the profile writer, indexes the remote files the post's data names,
// stores the comments that came inside the post, then the post rows and list entries.
//
// Only the last step of a call, the post rows with their list entries, is one transaction of the
// post repository; the steps before it (authors, file index rows, nested comments) commit as they
// go, so what was written before a failing step stays written. Errors are not caught here; the
// calling job turns them into its Failed status.
//
// Synchronous, on the caller's thread (the action jobs, one at a time).
#include <v2/post/PostRecords.h>
#include <v2/post/RemotePost.h>

#include <memory>
#include <vector>

namespace murra::core {
class UuidManager;
}
namespace murra::database {
class MurraDatabase;
}
namespace murra::v2::profile {
class ProfileRepository;
class RemoteProfileWriter;
}  // namespace murra::v2::profile
namespace murra::v2::remote_file {
class IndexRepository;
class RemoteFileConfigurator;
}  // namespace murra::v2::remote_file

namespace murra::v2::post {

class NestedCommentWriter;
class PostRepository;

class RemotePostWriter {
 public:
  virtual ~RemotePostWriter() = default;
  /// The post at the bottom of the list; a stored post's local id wins over `proposedId`.
  virtual void append(const PostListIdentifier& list, const RemotePost& post, const models::LocalId& proposedId) = 0;
  /// The post at the top of the list; a stored post's local id wins over `proposedId`.
  virtual void prepend(const PostListIdentifier& list, const RemotePost& post, const models::LocalId& proposedId) = 0;
  /// One post in no list but its bookmarked lists; returns the stored record.
  virtual RawPost write(const RemotePost& post) = 0;
  /// A page of a list, in server order (see PostRepository::writePosts for `append`).
  virtual void write(const PostListIdentifier& list, const std::vector<RemotePost>& posts, bool append) = 0;
};

struct RemotePostWriterDependencies {
  std::shared_ptr<database::MurraDatabase> database;
  std::shared_ptr<NestedCommentWriter> commentWriter;
  std::shared_ptr<PostRepository> postRepository;
  std::shared_ptr<profile::ProfileRepository> profileRepository;
  std::shared_ptr<remote_file::IndexRepository> indexRepository;
  std::shared_ptr<remote_file::RemoteFileConfigurator> remoteFileConfigurator;
  std::shared_ptr<core::UuidManager> uuidManager;
  std::shared_ptr<profile::RemoteProfileWriter> profileWriter;
};

class RemotePostWriterImpl final : public RemotePostWriter {
 public:
  explicit RemotePostWriterImpl(RemotePostWriterDependencies dependencies);

  void append(const PostListIdentifier& list, const RemotePost& post, const models::LocalId& proposedId) override;
  void prepend(const PostListIdentifier& list, const RemotePost& post, const models::LocalId& proposedId) override;
  RawPost write(const RemotePost& post) override;
  void write(const PostListIdentifier& list, const std::vector<RemotePost>& posts, bool append) override;

 private:
  models::LocalId storeAuthor(const RemotePost& post);
  void writeSinglePostIntoList(const PostListIdentifier& list, const RemotePost& post,
                               const models::LocalId& proposedId, bool top);
  void insertRemoteFileIndexes(const RawPost& post);
  void insertNestedComments(const RemotePost& post, const models::LocalId& postId);

  RemotePostWriterDependencies d_;
};

}  // namespace murra::v2::post
