#include <v2/action/MaintenanceActions.h>

#include <core/TextForm.h>

#include <nlohmann/json.hpp>

#include <utility>

namespace murra::v2::action {

CollectGarbageRemoteFiles::CollectGarbageRemoteFiles() = default;
CollectGarbageRemoteFiles::CollectGarbageRemoteFiles(models::LocalId id) : ActionOf(std::move(id)) {}
std::string CollectGarbageRemoteFiles::getSerializedType() const { return "remote_files_action_collect_garbage"; }
nlohmann::ordered_json CollectGarbageRemoteFiles::toSerializedJson() const { return nlohmann::ordered_json::object(); }
std::string CollectGarbageRemoteFiles::toString() const {
  return core::TextForm("CollectGarbageRemoteFiles").field("id", id()).str();
}

SendDiskUsageReport::SendDiskUsageReport() = default;
SendDiskUsageReport::SendDiskUsageReport(models::LocalId id) : ActionOf(std::move(id)) {}
std::string SendDiskUsageReport::getSerializedType() const { return "send_disk_usage_report_action"; }
nlohmann::ordered_json SendDiskUsageReport::toSerializedJson() const { return nlohmann::ordered_json::object(); }
std::string SendDiskUsageReport::toString() const {
  return core::TextForm("SendDiskUsageReport").field("id", id()).str();
}

}  // namespace murra::v2::action
