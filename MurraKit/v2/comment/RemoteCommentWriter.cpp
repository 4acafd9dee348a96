/*
 * Turns pages of remote comments into stored records with local ids. A page's profiles are written
 * first, because the author and tag ids of each comment are taken from the result. Comments are
 * then resolved in page order, reusing ids from the page or the repository, and all records are
 * stored with a single call. The post's comment count is adjusted last, once the comments are in
 * place.
 */
#include <v2/comment/RemoteCommentWriter.h>

#include <v2/post/PostRepository.h>
#include <v2/profile/RemoteProfileWriter.h>

#include <core/SmallServices.h>
#include <core/WireJson.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace murra::v2::comment {

namespace {

const profile::ProfileRepository::RawProfile& profileFor(
    const std::unordered_map<models::RemoteId, profile::ProfileRepository::RawProfile>& profiles,
    const std::string& remoteId) {
  const auto it = profiles.find(models::RemoteId{remoteId});
  // Throws instead of skipping, so a comment is never stored with an author or tag that points to
  // no profile.
  if (it == profiles.end()) throw std::out_of_range("Key " + remoteId + " is missing in the map.");
  return it->second;
}

}  // namespace

RemoteCommentWriter::RemoteCommentWriter(std::shared_ptr<CommentRepository> comments,
                                         std::shared_ptr<post::PostRepository> posts,
                                         std::shared_ptr<core::UuidManager> uuidManager,
                                         std::shared_ptr<profile::RemoteProfileWriter> profileWriter)
    : comments_(std::move(comments)),
      posts_(std::move(posts)),
      uuidManager_(std::move(uuidManager)),
      profileWriter_(std::move(profileWriter)) {}

std::optional<RawComment> RemoteCommentWriter::getLocalParentComment(const models::LocalId& postId,
                                                                     const RemoteComment& comment) {
  if (!comment.parentPostCommentId) return std::nullopt;
  const models::RemoteId parentId{*comment.parentPostCommentId};
  if (auto stored = comments_->readCommentFromRemoteId(parentId)) return stored;
  RawComment placeholder;
  // The placeholder can be found by its remote id from now on. If reply r names an unknown parent
  // p, p gets a fresh local id here; when p itself arrives, write() finds this row and stores the
  // real comment under that same id, so r stays attached.
  placeholder.commentId = models::LocalId{uuidManager_->uuid()};
  placeholder.remoteCommentId = parentId;
  // The author is not known until the parent itself is received.
  placeholder.authorProfileId = models::LocalId::INVALID();
  placeholder.postId = postId;
  comments_->insertComment(postId, placeholder);
  return placeholder;
}

void RemoteCommentWriter::writeNestedComments(const models::LocalId& postId, const nlohmann::ordered_json& comments) {
  if (!comments.is_array()) throw core::WireJsonError("member \"comments\" is not an array");
  std::vector<RemoteComment> page;
  page.reserve(comments.size());
  // The whole array is decoded before anything is stored, so one malformed comment stops the page
  // without leaving part of it behind.
  for (const auto& comment : comments) page.push_back(RemoteComment::fromJson(comment));
  write(postId, page, false);
}

void RemoteCommentWriter::write(const models::LocalId& postId, const std::vector<RemoteComment>& page, bool append) {
  std::vector<profile::RemoteProfile> profiles;
  auto gather = [&](const profile::RemoteProfile& p) {
    // Compares whole profiles, not just ids: two differing objects with the same id are both
    // passed on to the profile writer.
    if (std::find(profiles.begin(), profiles.end(), p) == profiles.end()) profiles.push_back(p);
  };
  for (const auto& c : page) {
    gather(c.author);
    if (c.taggedProfiles)
      for (const auto& p : *c.taggedProfiles) gather(p);
  }
  const auto stored = profileWriter_->write(profiles);

  // Local ids given to this page's comments so far, by remote id: a reply to an earlier
  // comment of the page is filed under that comment, not under a placeholder.
  std::unordered_map<std::string, models::LocalId> pageIds;
  std::vector<RawComment> records;
  records.reserve(page.size());
  for (const auto& c : page) {
    models::LocalId localId;
    // The page is checked before the repository because its records are not stored until after the
    // loop. A remote id that occurs twice would otherwise get two local ids.
    if (const auto it = pageIds.find(c.postCommentId); it != pageIds.end()) {
      localId = it->second;
    } else if (auto known = comments_->readCommentFromRemoteId(models::RemoteId{c.postCommentId})) {
      localId = known->commentId;
    } else {
      localId = models::LocalId{uuidManager_->uuid()};
    }
    const auto& author = profileFor(stored, c.author.profileId).profileId;
    std::vector<models::LocalId> tagged;
    if (c.taggedProfilesIds)
      for (const auto& id : *c.taggedProfilesIds) tagged.push_back(profileFor(stored, id).profileId);
    std::optional<models::LocalId> parent;
    if (c.parentPostCommentId) {
      // A parent that comes later in the page is not in the map yet, so a placeholder is stored
      // for it unless the repository has it. When the loop reaches that parent, the repository
      // lookup returns the placeholder's id.
      if (const auto it = pageIds.find(*c.parentPostCommentId); it != pageIds.end()) {
        parent = it->second;
      } else if (auto found = getLocalParentComment(postId, c)) {
        parent = found->commentId;
      }
    }
    pageIds[c.postCommentId] = localId;
    records.push_back(c.toRawComment(localId, postId, author, std::move(tagged), std::move(parent)));
  }
  comments_->writeComments(postId, records, append);

  // A post that is not stored is skipped; the comments are kept all the same.
  if (auto post = posts_->readPost(postId)) {
    const auto count = static_cast<std::int32_t>(page.size());
    // The count is only ever raised, since a page may hold just part of the comments. With a page
    // of 20, a stored 3 becomes 20 and a stored 50 stays 50.
    if (post->nbComments < count) {
      post->nbComments = count;
      posts_->writePost(*post);
    }
  }
}

}  // namespace murra::v2::comment
