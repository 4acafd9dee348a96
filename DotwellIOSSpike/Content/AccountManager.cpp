#include <Content/AccountManager.h>
#include <Content/SharedSlot.h>

namespace dotwell {
namespace {
content_detail::SharedSlot<AccountManager>& slot() {
  static content_detail::SharedSlot<AccountManager> s;
  return s;
}
}  // namespace

std::shared_ptr<AccountManager> AccountManager::shared() { return slot().get(); }
void AccountManager::setShared(std::shared_ptr<AccountManager> instance) { slot().set(std::move(instance)); }

}  // namespace dotwell
