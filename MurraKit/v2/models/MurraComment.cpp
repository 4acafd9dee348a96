#include <v2/models/MurraComment.h>

#include <core/Hashing.h>
#include <core/TextForm.h>

#include <utility>

namespace murra::v2::models {

// Sets only the two ids and the remote id. The rest keeps its in-class defaults: counts and times
// are 0, flags are false and there is no parent.
MurraComment MurraComment::defaultComment(LocalId commentId, LocalId authorProfileId) {
  MurraComment comment;
  comment.commentId = std::move(commentId);
  comment.remoteId = RemoteId::INVALID();
  comment.authorProfileId = std::move(authorProfileId);
  return comment;
}

std::string toString(const MurraComment& c) {
  return core::TextForm("MurraComment")
      .field("commentId", c.commentId)
      .field("remoteId", c.remoteId)
      .field("authorProfileId", c.authorProfileId)
      .field("content", c.content)
      .field("parentPostCommentId", c.parentPostCommentId)
      .field("countReply", c.countReply)
      .field("createdAt", c.createdAt)
      .field("liked", c.liked)
      .field("nbLikes", c.nbLikes)
      .field("postId", c.postId)
      .field("reported", c.reported)
      .field("status", c.status)
      .field("taggedProfilesIds", c.taggedProfilesIds)
      .field("updatedAt", c.updatedAt)
      .str();
}

}  // namespace murra::v2::models

// Covers the same fields as the defaulted equality, so equal comments hash alike. Counters and
// flags take part too: two snapshots of one comment that differ only in nbLikes are separate keys
// in a hash container.
std::size_t std::hash<murra::v2::models::MurraComment>::operator()(
    const murra::v2::models::MurraComment& c) const noexcept {
  return murra::core::hashFields(c.commentId, c.remoteId, c.authorProfileId, c.content, c.parentPostCommentId,
                                 c.countReply, c.createdAt, c.liked, c.nbLikes, c.postId, c.reported, c.status,
                                 c.taggedProfilesIds, c.updatedAt);
}
