#pragma once
// What the manager needs of the profile and project domains: their live states, their readings
// and their wipe (`DomainStatesImpl.h` over the domains' stores and state factories).
//
// Any thread; readers and `clear` block the caller for their database work.
#include <v2/MurraManager.h>

#include <Platform/Core/Executor.h>

namespace murra::v2 {

class ProfileStates {
 public:
  virtual ~ProfileStates() = default;
  /// A new live state of one profile (by local or remote id), its work on `io`; its initial value
  /// is the default profile, SYNCED.
  virtual ObservableStatePtr<models::MurraProfile> observeProfile(const models::MurraEntityId& id,
                                                                  platform::Executor io) = 0;
  /// A new live state of a profile list, shared with a 5 s stop timeout; initially empty, SYNCED.
  virtual ObservableStatePtr<std::vector<models::LocalId>> observeProfileIds(
      const models::MurraEntityCollection::Profile& collection, platform::Executor io) = 0;
  virtual models::State<models::MurraProfile> readProfile(const models::MurraEntityId& id) = 0;
  virtual IdsState readProfileIds(const models::MurraEntityCollection::Profile& collection) = 0;
  /// Every stored profile and profile list.
  virtual void clear() = 0;
};

class ProjectStates {
 public:
  virtual ~ProjectStates() = default;
  virtual ObservableStatePtr<models::MurraProject> observeProject(const models::LocalId& id, platform::Executor io) = 0;
  /// The user's projects ("my_projects").
  virtual ObservableStatePtr<std::vector<models::LocalId>> observeMyProjects(platform::Executor io) = 0;
  virtual models::State<models::MurraProject> readProject(const models::LocalId& id) = 0;
  virtual IdsState readMyProjects() = 0;
  /// Every stored project and project list.
  virtual void clear() = 0;
};

}  // namespace murra::v2
