#include <v2/models/MurraProject.h>

#include <core/Hashing.h>
#include <core/TextForm.h>

namespace murra::v2::models {

std::string toString(const MurraProject& p) {
  return core::TextForm("MurraProject")
      .field("projectId", p.projectId)
      .field("remoteId", p.remoteId)
      .field("type", p.type)
      .field("data", p.data)
      .field("remoteFileEntryIds", p.remoteFileEntryIds)
      .field("createdAt", p.createdAt)
      .field("updatedAt", p.updatedAt)
      .field("status", p.status)
      .field("originalRemotePostId", p.originalRemotePostId)
      .str();
}

}  // namespace murra::v2::models

std::size_t std::hash<murra::v2::models::MurraProject>::operator()(
    const murra::v2::models::MurraProject& p) const noexcept {
  return murra::core::hashFields(p.projectId, p.remoteId, p.type, p.data, p.remoteFileEntryIds, p.createdAt,
                                 p.updatedAt, p.status, p.originalRemotePostId);
}
