/*
 * Takes decoded posts through a fixed series of steps: author, local post id, file index rows,
 * nested comments, and last the post itself. The author comes first because the record needs the
 * author's local id, and the post id must be settled before the comments are stored under it. The
 * page version stores its authors as one batch, while the single-post versions share storeAuthor.
 * All of them look the post up by remote id, so that a known post keeps its local id.
 */
#include <v2/post/RemotePostWriter.h>

#include <core/SmallServices.h>
#include <v2/post/NestedCommentWriter.h>
#include <v2/post/PostRepository.h>
#include <v2/profile/RemoteProfileWriter.h>
#include <v2/remote_file/IndexRepository.h>
#include <v2/remote_file/RemoteFileConfigurator.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <unordered_map>

namespace murra::v2::post {

RemotePostWriterImpl::RemotePostWriterImpl(RemotePostWriterDependencies dependencies) : d_(std::move(dependencies)) {}

void RemotePostWriterImpl::write(const PostListIdentifier& list, const std::vector<RemotePost>& posts, bool append) {
  // Authors first, each distinct profile once, in one batch.
  std::vector<profile::RemoteProfile> authors;
  for (const auto& post : posts) {
    // A linear search through the authors collected so far, so the cost grows with posts times
    // distinct authors; keep this in mind for large pages.
    if (std::find(authors.begin(), authors.end(), post.author) == authors.end()) authors.push_back(post.author);
  }
  const auto storedAuthors = d_.profileWriter->write(authors);

  std::unordered_map<std::string, models::LocalId> givenIds;  // remote id -> local id given in this page
  std::vector<RawPost> records;
  records.reserve(posts.size());
  for (const auto& post : posts) {
    models::LocalId localId;
    // The rows are written only at the end, so this lookup cannot find a post that appeared
    // earlier in the same page; `givenIds` covers that. If an unknown "p1" comes twice, the first
    // draws a new id and the second reuses it.
    if (auto stored = d_.postRepository->readPostFromRemoteId(models::RemoteId{post.postId})) {
      localId = stored->postId;
    } else if (auto given = givenIds.find(post.postId); given != givenIds.end()) {
      localId = given->second;
    } else {
      localId = models::LocalId{d_.uuidManager->uuid()};
      givenIds.emplace(post.postId, localId);
    }
    // Relies on the profile writer returning an entry for the author of each post.
    const auto& author = storedAuthors.at(models::RemoteId{post.author.profileId});
    records.push_back(post.toRawPost(localId, author.profileId));
  }
  for (const auto& record : records) insertRemoteFileIndexes(record);
  // `records` was filled in the order of `posts` and without skipping any, so index i names the
  // same post in both.
  for (std::size_t i = 0; i < posts.size(); ++i) insertNestedComments(posts[i], records[i].postId);
  d_.postRepository->writePosts(list, records, append);
}

// Stores the author of one post, along with the index entry for the profile picture, and returns
// the local profile id for the post's record.
models::LocalId RemotePostWriterImpl::storeAuthor(const RemotePost& post) {
  const auto profile = d_.profileWriter->getRawProfile(post.author);
  d_.profileWriter->insertProfilePictureFileIndex(profile.pictureFileId);
  d_.profileRepository->updateProfile(profile);
  return profile.profileId;
}

RawPost RemotePostWriterImpl::write(const RemotePost& post) {
  const auto authorId = storeAuthor(post);
  auto stored = d_.postRepository->readPostFromRemoteId(models::RemoteId{post.postId});
  // A new id is drawn only when the remote id is not stored yet.
  const models::LocalId localId = stored ? stored->postId : models::LocalId{d_.uuidManager->uuid()};
  auto record = post.toRawPost(localId, authorId);
  insertRemoteFileIndexes(record);
  insertNestedComments(post, record.postId);
  d_.postRepository->writePost(record);
  return record;
}

void RemotePostWriterImpl::writeSinglePostIntoList(const PostListIdentifier& list, const RemotePost& post,
                                                   const models::LocalId& proposedId, bool top) {
  const auto authorId = storeAuthor(post);
  auto record = post.toRawPost(proposedId, authorId);
  // The proposed id gives way to the stored one here, before the comments are written, since they
  // are filed under `record.postId`.
  if (auto stored = d_.postRepository->readPostFromRemoteId(record.remotePostId)) record.postId = stored->postId;
  insertRemoteFileIndexes(record);
  insertNestedComments(post, record.postId);
  if (top) {
    d_.postRepository->prependPost(list, record);
  } else {
    d_.postRepository->appendPost(list, record);
  }
}

void RemotePostWriterImpl::append(const PostListIdentifier& list, const RemotePost& post,
                                  const models::LocalId& proposedId) {
  writeSinglePostIntoList(list, post, proposedId, false);
}

void RemotePostWriterImpl::prepend(const PostListIdentifier& list, const RemotePost& post,
                                   const models::LocalId& proposedId) {
  writeSinglePostIntoList(list, post, proposedId, true);
}

void RemotePostWriterImpl::insertRemoteFileIndexes(const RawPost& post) {
  // The post type decides which places in the data may name a remote file.
  const auto config = d_.remoteFileConfigurator->getPostConfig(post.type);
  if (config.empty()) return;  // the data need not even be parsed
  const auto data = nlohmann::ordered_json::parse(post.data);
  for (const auto& [key, file] : config) {
    const auto value = file.jsonPath.getValue(data);
    // A configured file that this post's data does not contain is skipped.
    if (!value) continue;
    const models::RemoteId remoteId{*value};
    // Keeps the existing entry and its local id. Entries are written as the loop goes, so a file
    // named twice in one post is found the second time and gets one entry.
    if (d_.indexRepository->readIndexFromRemoteId(remoteId)) continue;
    d_.indexRepository->writeIndex(remote_file::IndexRepository::RawIndex{models::LocalId{d_.uuidManager->uuid()},
                                                                          file.extension, remoteId, std::nullopt});
  }
}

void RemotePostWriterImpl::insertNestedComments(const RemotePost& post, const models::LocalId& postId) {
  // A post sent without "comments" leaves its stored comments as they are.
  if (post.comments && d_.commentWriter) d_.commentWriter->writeNestedComments(postId, *post.comments);
}

}  // namespace murra::v2::post
