// The installed wallet service (a process-wide slot read from any thread).
#include <Progress/WalletManager.h>

#include <mutex>

namespace dotwell {

namespace {

struct WalletManagerSlot {
  std::mutex mutex;
  std::shared_ptr<WalletManager> value;
};

WalletManagerSlot& walletManagerSlot() {
  static WalletManagerSlot slot;
  return slot;
}

}  // namespace

std::shared_ptr<WalletManager> WalletManager::shared() {
  auto& slot = walletManagerSlot();
  std::lock_guard lock(slot.mutex);
  return slot.value;
}

void WalletManager::setShared(std::shared_ptr<WalletManager> manager) {
  auto& slot = walletManagerSlot();
  std::lock_guard lock(slot.mutex);
  slot.value = std::move(manager);
}

}  // namespace dotwell
