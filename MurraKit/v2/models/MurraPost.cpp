#include <v2/models/MurraPost.h>

#include <core/Hashing.h>
#include <core/TextForm.h>

#include <utility>

namespace murra::v2::models {

MurraPost MurraPost::defaultPost(LocalId postId, LocalId authorProfileId) {
  MurraPost post;
  post.postId = std::move(postId);
  post.remoteId = RemoteId::INVALID();
  post.authorProfileId = std::move(authorProfileId);
  return post;
}

std::string toString(const MurraPost& p) {
  return core::TextForm("MurraPost")
      .field("postId", p.postId)
      .field("remoteId", p.remoteId)
      .field("relatedRemoteProjectIds", p.relatedRemoteProjectIds)
      .field("type", p.type)
      .field("data", p.data)
      .field("status", p.status)
      .field("createdAt", p.createdAt)
      .field("updatedAt", p.updatedAt)
      .field("isLiked", p.isLiked)
      .field("isBookmarked", p.isBookmarked)
      .field("isReported", p.isReported)
      .field("nbLikes", p.nbLikes)
      .field("nbComments", p.nbComments)
      .field("nbForks", p.nbForks)
      .field("authorProfileId", p.authorProfileId)
      .field("remoteFileEntryIds", p.remoteFileEntryIds)
      .str();
}

}  // namespace murra::v2::models

std::size_t std::hash<murra::v2::models::MurraPost>::operator()(const murra::v2::models::MurraPost& p) const noexcept {
  return murra::core::hashFields(p.postId, p.remoteId, p.relatedRemoteProjectIds, p.type, p.data, p.status, p.createdAt,
                                 p.updatedAt, p.isLiked, p.isBookmarked, p.isReported, p.nbLikes, p.nbComments,
                                 p.nbForks, p.authorProfileId, p.remoteFileEntryIds);
}
