#include <Saves/ToolDiscovery.h>

#include <mutex>

namespace dotwell {

namespace {
struct ToolDiscoverySlot {
  std::mutex mutex;
  std::shared_ptr<ToolDiscovery> value;
};
ToolDiscoverySlot& toolDiscoverySlot() {
  static ToolDiscoverySlot slot;
  return slot;
}
}  // namespace

std::shared_ptr<ToolDiscovery> ToolDiscovery::shared() {
  auto& slot = toolDiscoverySlot();
  std::lock_guard lock(slot.mutex);
  return slot.value;
}

void ToolDiscovery::setShared(std::shared_ptr<ToolDiscovery> instance) {
  auto& slot = toolDiscoverySlot();
  std::lock_guard lock(slot.mutex);
  slot.value = std::move(instance);
}

}  // namespace dotwell
