#pragma once
// The one way a profile received from the service enters the profile store: it chooses the local
// id (the stored profile's for a known remote id, "my_profile_id" for the signed-in user's own
// profile, a fresh UUID otherwise), records the picture in the remote-file index, and replaces
// the stored rows with the service's values.
//
// Synchronous, on the caller's thread (the action jobs). No lock: the jobs run one at a time.
#include <v2/models/RemoteId.h>
#include <v2/profile/ProfileRepository.h>
#include <v2/profile/RemoteProfile.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace murra::core {
class UuidManager;
}
namespace murra::v2::remote_file {
class IndexRepository;
}

namespace murra::v2::profile {

class RemoteProfileWriter {
 public:
  using RawProfile = ProfileRepository::RawProfile;
  virtual ~RemoteProfileWriter() = default;

  /// Stores each distinct profile (a later one with the same remote id wins), pictures first,
  /// then every row in one `updateProfiles`; returns the stored rows by remote id.
  virtual std::unordered_map<models::RemoteId, RawProfile> write(const std::vector<RemoteProfile>& profiles) = 0;
  /// The row to store for `profile`, with its local id chosen; writes nothing.
  virtual RawProfile getRawProfile(const RemoteProfile& profile) = 0;
  /// Indexes the picture unless it is the invalid id or already indexed.
  virtual void insertProfilePictureFileIndex(const models::RemoteId& pictureFileId) = 0;
  /// Stores a page of a profile list: each distinct profile's row (pictures first), then the
  /// list's entries in page order, repetitions kept; `append` false replaces the list.
  virtual void write(const ProfileRepository::ListIdentifier& list, const std::vector<RemoteProfile>& page,
                     bool append) = 0;
};

class RemoteProfileWriterImpl final : public RemoteProfileWriter {
 public:
  RemoteProfileWriterImpl(std::shared_ptr<core::UuidManager> uuidManager, std::shared_ptr<ProfileRepository> profiles,
                          std::shared_ptr<remote_file::IndexRepository> indexes);

  std::unordered_map<models::RemoteId, RawProfile> write(const std::vector<RemoteProfile>& profiles) override;
  RawProfile getRawProfile(const RemoteProfile& profile) override;
  void insertProfilePictureFileIndex(const models::RemoteId& pictureFileId) override;
  void write(const ProfileRepository::ListIdentifier& list, const std::vector<RemoteProfile>& page,
             bool append) override;

 private:
  std::shared_ptr<core::UuidManager> uuidManager_;
  std::shared_ptr<ProfileRepository> profiles_;
  std::shared_ptr<remote_file::IndexRepository> indexes_;
};

}  // namespace murra::v2::profile
