#pragma once
// The two maintenance actions the manager executes by itself each time it is built: remote-file
// garbage collection (when the configuration asks for it) and the disk-usage report. Neither has
// parameters: the body is the empty object, and two of one class are equal only when they are the
// same action (same id). Never stored.
//
// Values: immutable, safe to share between threads.
#include <v2/action/Action.h>

#include <string>
#include <tuple>

namespace murra::v2::action {

class CollectGarbageRemoteFiles final : public ActionOf<CollectGarbageRemoteFiles> {
 public:
  CollectGarbageRemoteFiles();
  explicit CollectGarbageRemoteFiles(models::LocalId id);

  /// "remote_files_action_collect_garbage".
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const { return std::tuple<>(); }
};

class SendDiskUsageReport final : public ActionOf<SendDiskUsageReport> {
 public:
  SendDiskUsageReport();
  explicit SendDiskUsageReport(models::LocalId id);

  /// "send_disk_usage_report_action".
  std::string getSerializedType() const override;
  nlohmann::ordered_json toSerializedJson() const override;
  std::string toString() const override;
  auto fields() const { return std::tuple<>(); }
};

}  // namespace murra::v2::action
