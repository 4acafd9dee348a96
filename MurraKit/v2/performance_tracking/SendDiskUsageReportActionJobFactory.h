#pragma once
// The job of the SendDiskUsageReport action the library runs once per start: measures its
// storage folder and its database file (kilo-octets of 1000 bytes, each file rounded down on its
// own) and sends both as the data point "murra_disk_usage_report", details
// {"storage_disk_usage_in_ko", "database_disk_usage_in_ko"} as JSON text, under a new attempt id.
//
// A missing folder or file counts 0; a folder that cannot be read completely counts what was
// read. Nothing is written locally; the action is not persistable, so a failed report is dropped.
//
// Jobs run on the executor's worker; the walk is synchronous there.
#include <v2/action/ActionJobFactory.h>
#include <v2/action/MaintenanceActions.h>

#include <core/SmallServices.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace murra::v2::performance_tracking {

class PerformanceTrackingApi;

class SendDiskUsageReportActionJobFactory {
 public:
  /// The database file the library opens.
  using DatabasePath = std::function<std::filesystem::path()>;
  /// The file system's usage of a path, in kilo-octets.
  using DiskUsage = std::function<std::int64_t(const std::filesystem::path&)>;

  static constexpr const char* kEventType = "murra_disk_usage_report";

  SendDiskUsageReportActionJobFactory(DatabasePath databasePath, DiskUsage diskUsage, std::string storageRootPath,
                                      std::shared_ptr<PerformanceTrackingApi> api,
                                      std::shared_ptr<core::UuidManager> uuidManager);

  /// The job of `action`; building it does no work.
  action::ActionJob invoke(const action::SendDiskUsageReport& action) const;

  /// The details text of the two figures.
  static std::string detailsText(std::int64_t storageKo, std::int64_t databaseKo);

 private:
  DatabasePath databasePath_;
  DiskUsage diskUsage_;
  std::string storageRootPath_;
  std::shared_ptr<PerformanceTrackingApi> api_;
  std::shared_ptr<core::UuidManager> uuidManager_;
};

}  // namespace murra::v2::performance_tracking
