/*
 * Declares the database-backed repository, which offers two kinds of stream: those that query the
 * table, and one fed from memory by changes_. The public write methods open the transaction and
 * leave the storing of each record to replace().
 */
#pragma once
// The activities repository over the library's database (table storedActivity). Streams read and
// map their rows on `io`.
//
// Any thread (see ActivitiesRepository.h).
#include <v2/activity/ActivitiesRepository.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/SharedFlow.h>

#include <memory>

namespace murra::database {
// Only declared here, since the class holds just a shared pointer to it; the source file includes
// the full type.
class MurraDatabase;
}

namespace murra::v2::activities {

class ActivitiesRepositoryImplDatabase final : public ActivitiesRepository {
 public:
  ActivitiesRepositoryImplDatabase(std::shared_ptr<core::RepositoryDevTool> devTool,
                                   std::shared_ptr<database::MurraDatabase> database, platform::Executor io);

  platform::Flow<std::vector<models::LocalId>> activitiesIdFlow() override;
  platform::Flow<RawActivity> activityFlow() override;
  platform::Flow<std::optional<RawActivity>> observeActivity(const models::LocalId& localId) override;
  void clear() override;
  std::optional<RawActivity> readActivity(const models::LocalId& localId) override;
  std::optional<RawActivity> readActivityFromRemoteId(const models::RemoteId& remoteId) override;
  std::vector<models::LocalId> readActivityIds() override;
  void writeActivities(const std::vector<RawActivity>& activities, bool append) override;
  void writeActivity(const RawActivity& activity) override;

 private:
  // Stores one record and then offers it to changes_; the caller holds the transaction.
  void replace(const RawActivity& activity);

  std::shared_ptr<database::MurraDatabase> database_;
  platform::Executor io_;
  // Carries only records written through this instance.
  platform::MutableSharedFlow<RawActivity> changes_;
};

}  // namespace murra::v2::activities
