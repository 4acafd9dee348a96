/*
 * Turns service profiles into stored rows. getRawProfile settles the local id from the profile
 * store, and both write overloads collapse repeats by remote id, index the pictures and hand over
 * the rows in one call. No row is written until the ids of the whole batch are chosen, so id
 * lookups see the store as it was before the batch.
 */
#include <v2/profile/RemoteProfileWriter.h>

#include <core/SmallServices.h>
#include <v2/models/MurraProfile.h>
#include <v2/remote_file/IndexRepository.h>

namespace murra::v2::profile {

RemoteProfileWriterImpl::RemoteProfileWriterImpl(std::shared_ptr<core::UuidManager> uuidManager,
                                                 std::shared_ptr<ProfileRepository> profiles,
                                                 std::shared_ptr<remote_file::IndexRepository> indexes)
    : uuidManager_(std::move(uuidManager)), profiles_(std::move(profiles)), indexes_(std::move(indexes)) {}

std::unordered_map<models::RemoteId, RemoteProfileWriter::RawProfile> RemoteProfileWriterImpl::write(
    const std::vector<RemoteProfile>& profiles) {
  std::unordered_map<models::RemoteId, RawProfile> byRemoteId;
  std::vector<models::RemoteId> order;  // first-seen order, so rows are written deterministically
  for (const auto& profile : profiles) {
    models::RemoteId remoteId{profile.profileId};
    auto raw = getRawProfile(profile);
    // This replaces the whole row, local id included: an unknown profile seen twice draws two
    // UUIDs and keeps the second. Rows are built after the loop, so the store and the returned map
    // agree on that id.
    auto [it, inserted] = byRemoteId.insert_or_assign(remoteId, std::move(raw));
    if (inserted) order.push_back(std::move(remoteId));
  }
  std::vector<RawProfile> rows;
  rows.reserve(order.size());
  for (const auto& remoteId : order) {
    const auto& row = byRemoteId.at(remoteId);
    insertProfilePictureFileIndex(row.pictureFileId);
    rows.push_back(row);
  }
  if (!rows.empty()) profiles_->updateProfiles(rows);
  return byRemoteId;
}

void RemoteProfileWriterImpl::write(const ProfileRepository::ListIdentifier& list,
                                    const std::vector<RemoteProfile>& page, bool append) {
  std::unordered_map<models::RemoteId, RawProfile> byRemoteId;
  for (const auto& profile : page) {
    models::RemoteId remoteId{profile.profileId};
    if (const auto seen = byRemoteId.find(remoteId); seen != byRemoteId.end()) {
      // The same profile again in one page: its later values win, under the local id chosen first.
      seen->second = profile.toRawProfile(seen->second.profileId);
      continue;
    }
    byRemoteId.emplace(std::move(remoteId), getRawProfile(profile));
  }
  for (const auto& [remoteId, row] : byRemoteId) insertProfilePictureFileIndex(row.pictureFileId);
  std::vector<RawProfile> rows;
  rows.reserve(page.size());
  // One row per page entry, not per profile: a page A, B, A gives rows A, B, A, where both A rows
  // share one local id and the later values.
  for (const auto& profile : page) rows.push_back(byRemoteId.at(models::RemoteId{profile.profileId}));
  // Also called for an empty page, since with append false the list must still be replaced.
  profiles_->writeProfiles(list, rows, append);
}

RemoteProfileWriter::RawProfile RemoteProfileWriterImpl::getRawProfile(const RemoteProfile& profile) {
  models::LocalId localId;
  // The store is asked before isMe, so a profile already stored keeps its local id even when it is
  // the user's own.
  if (auto stored = profiles_->readProfileForRemoteId(models::RemoteId{profile.profileId})) {
    localId = stored->profileId;
  } else if (profile.isMe) {
    localId = models::MurraProfile::MY_PROFILE_LOCAL_ID();
  } else {
    localId = models::LocalId{uuidManager_->uuid()};
  }
  return profile.toRawProfile(localId);
}

void RemoteProfileWriterImpl::insertProfilePictureFileIndex(const models::RemoteId& pictureFileId) {
  if (pictureFileId == models::RemoteId::INVALID()) return;
  // An indexed picture keeps its local id; writing again would pair the same remote id with a new
  // UUID.
  if (indexes_->readIndexFromRemoteId(pictureFileId)) return;
  indexes_->writeIndex(remote_file::IndexRepository::RawIndex{models::LocalId{uuidManager_->uuid()}, "jpg",
                                                              pictureFileId, std::nullopt});
}

}  // namespace murra::v2::profile
