/*
 * Holds the process-wide instance in one slot, which `setShared` fills and `shared` reads.
 */
#include <Saves/ToolDiscovery.h>

#include <Content/SharedSlot.h>

namespace dotwell {

namespace {
content_detail::SharedSlot<ToolDiscovery>& toolDiscoverySlot() {
  // Built on the first call, once even if threads race to it.
  static content_detail::SharedSlot<ToolDiscovery> slot;
  return slot;
}
}  // namespace

std::shared_ptr<ToolDiscovery> ToolDiscovery::shared() { return toolDiscoverySlot().get(); }
void ToolDiscovery::setShared(std::shared_ptr<ToolDiscovery> instance) { toolDiscoverySlot().set(std::move(instance)); }

}  // namespace dotwell
