/*
 * Measures the storage folder and the database file, then sends both figures as one data point and
 * turns the response into an action status. The factory only holds the collaborators; invoke
 * copies them into a job, and the measuring starts when that job runs.
 */
#include <v2/performance_tracking/SendDiskUsageReportActionJobFactory.h>

#include <v2/action/JobEnd.h>
#include <v2/performance_tracking/PerformanceTrackingApi.h>

#include <nlohmann/json.hpp>

namespace murra::v2::performance_tracking {

SendDiskUsageReportActionJobFactory::SendDiskUsageReportActionJobFactory(DatabasePath databasePath, DiskUsage diskUsage,
                                                                         std::string storageRootPath,
                                                                         std::shared_ptr<PerformanceTrackingApi> api,
                                                                         std::shared_ptr<core::UuidManager> uuidManager)
    : databasePath_(std::move(databasePath)),
      diskUsage_(std::move(diskUsage)),
      storageRootPath_(std::move(storageRootPath)),
      api_(std::move(api)),
      uuidManager_(std::move(uuidManager)) {}

// For 12 and 3 the text is {"storage_disk_usage_in_ko":12,"database_disk_usage_in_ko":3}.
std::string SendDiskUsageReportActionJobFactory::detailsText(std::int64_t storageKo, std::int64_t databaseKo) {
  nlohmann::ordered_json details;
  details["storage_disk_usage_in_ko"] = storageKo;
  details["database_disk_usage_in_ko"] = databaseKo;
  return details.dump();
}

namespace {

// A coroutine with by-value parameters: its frame keeps the services alive until the response has
// arrived.
platform::Task<action::ActionStatus> sendReport(SendDiskUsageReportActionJobFactory::DatabasePath databasePath,
                                                SendDiskUsageReportActionJobFactory::DiskUsage diskUsage,
                                                std::string storageRootPath,
                                                std::shared_ptr<PerformanceTrackingApi> api,
                                                std::shared_ptr<core::UuidManager> uuidManager) {
  // The storage root is measured as configured, without normalisation.
  const std::filesystem::path storage(storageRootPath);
  // The path is asked for on each run, so it may be unknown when the factory is built.
  const std::filesystem::path database = databasePath();
  const auto storageKo = diskUsage(storage);
  const auto databaseKo = diskUsage(database);
  // Drawn per run, so two runs of one job report under separate ids.
  models::LocalId attemptId{uuidManager->uuid()};
  auto response = co_await api->sendDataPoint(std::move(attemptId), SendDiskUsageReportActionJobFactory::kEventType,
                                              SendDiskUsageReportActionJobFactory::detailsText(storageKo, databaseKo));
  // Only the Error alternative fails the action; any other response counts as success.
  if (const auto* error = std::get_if<network::Error>(&response)) co_return action::failedWithNetworkError(*error);
  co_return action::ActionStatusSucceeded{};
}

}  // namespace

action::ActionJob SendDiskUsageReportActionJobFactory::invoke(const action::SendDiskUsageReport&) const {
  // Copies are captured instead of `this`, so the job can outlive the factory.
  return [databasePath = databasePath_, diskUsage = diskUsage_, storage = storageRootPath_, api = api_,
          uuidManager = uuidManager_]() {
    return action::endingWithStatus(sendReport(databasePath, diskUsage, storage, api, uuidManager));
  };
}

}  // namespace murra::v2::performance_tracking
