/*
 * Declares a profile store that pairs one-shot reads with Flow versions of the profile and id-list
 * queries, so callers can ask once or follow changes. Profiles are looked up by local or remote
 * id, lists by a ListIdentifier, and the private helpers serve the writing side.
 */
#pragma once
// ProfileRepository over the community database. Holds the database and the io executor its
// streams read on; any thread (the database serialises).
#include <v2/profile/ProfileRepository.h>

#include <Platform/Core/Executor.h>

#include <memory>

namespace murra::database {
// A forward declaration is enough because only a shared_ptr to the database is named here; code
// that calls into it needs the full type.
class MurraDatabase;
}

namespace murra::v2::profile {

class ProfileRepositoryImplDatabase final : public ProfileRepository {
 public:
  ProfileRepositoryImplDatabase(std::shared_ptr<core::RepositoryDevTool> devTool,
                                std::shared_ptr<database::MurraDatabase> database, platform::Executor io);

  void clear() override;
  void deleteProfile(const models::LocalId& localId) override;
  platform::Flow<std::optional<RawProfile>> profileFlow(const models::LocalId& localId) override;
  platform::Flow<std::optional<RawProfile>> profileFlow(const models::RemoteId& remoteId) override;
  platform::Flow<std::vector<models::LocalId>> profileIds(const ListIdentifier& list) override;
  std::vector<RawProfile> readAll() override;
  std::optional<RawProfile> readProfile(const models::LocalId& localId) override;
  std::optional<RawProfile> readProfileForRemoteId(const models::RemoteId& remoteId) override;
  std::vector<models::LocalId> readProfileIds(const ListIdentifier& list) override;
  void updateProfile(const RawProfile& profile) override;
  void updateProfiles(const std::vector<RawProfile>& profiles) override;
  void writeProfileIds(const ListIdentifier& list, const std::vector<models::LocalId>& ids, bool append) override;
  void writeProfiles(const ListIdentifier& list, const std::vector<RawProfile>& profiles, bool append) override;

 private:
  void replace(const RawProfile& profile);
  // Takes the list's id as a string, not a ListIdentifier, so the caller converts first.
  std::int64_t firstPosition(const std::string& listId, bool append);

  // Shared ownership: the database lives at least as long as this repository.
  std::shared_ptr<database::MurraDatabase> database_;
  platform::Executor io_;
};

}  // namespace murra::v2::profile
