#include <MurraKitExtension/SynchronizableData.h>

namespace dotwell {

SyncStatus asAppStatus(const MurraKitStateStatus& status) {
  if (status == MurraKitStateStatus::synced()) return SyncStatus::synced;
  if (status == MurraKitStateStatus::syncing()) return SyncStatus::syncing;
  return SyncStatus::toSync;
}

SynchronizableData<std::vector<std::string>> synchronizableData(const MurraKitStateLocalIdArray& ids) {
  SynchronizableData<std::vector<std::string>> out{{}, asAppStatus(ids.status())};
  out.data.reserve(ids.ids().size());
  for (const auto& id : ids.ids()) out.data.push_back(id.value_());
  return out;
}

}  // namespace dotwell
