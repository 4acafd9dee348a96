/*
 * Puts the app's wallet interface over the publishing SDK's wallet service and gives the progress
 * code its hooks for language, rewarded videos, the refill sheet and baby mode. Calls go down
 * through facade(), which looks the SDK service up anew and subscribes this object to its notices
 * the first time it finds one; changes come back through onWalletChanged to the observers kept
 * here. shutDownProgress stops the baby mode follower first and removes the wallet service last.
 */
#include "ProgressWiring.h"

#include <Progress/BonusCountdownView.h>
#include <Progress/BonusInventory.h>
#include <Progress/CoinPillAnchor.h>
#include <Progress/CoinsReceivedCenter.h>
#include <Progress/ProgressHooks.h>
#include <Progress/Wallet.h>
#include <Progress/WalletManager.h>

#include <Rewards/RewardSheets.h>
#include <Rewards/RewardedVideo.h>
#include <Shell/AppRouter.h>
#include <Shell/Localization.h>

#include <OrvikPublishingSDK/Orvik.h>
#include <OrvikPublishingSDK/OrvikApp.h>
#include <OrvikPublishingSDK/WalletManager.h>

#include <Platform/Core/RunLoop.h>

#include <mutex>
#include <stdexcept>
#include <vector>

namespace dotwell {

namespace {

std::vector<WalletCurrency> fromOrvikCurrencies(const std::vector<orvik::OrvikInventory::Currency>& list) {
  std::vector<WalletCurrency> out;
  out.reserve(list.size());
  for (const auto& c : list) out.push_back({c.name(), c.balance()});
  return out;
}

// The error is built without being thrown, because failures travel to the caller as an argument of
// the completion.
std::exception_ptr walletServiceNotStarted() {
  return std::make_exception_ptr(std::runtime_error("the publishing facade's wallet service has not started"));
}

// The app's wallet service over the publishing facade's. The facade starts during launch, after
// this is installed, so the facade's service is looked up at each call; the one notice
// registration with it is made at the first call that finds it.
class FacadeWalletService final : public WalletManager,
                                  public orvik::OrvikWalletManagerObserver,
                                  public std::enable_shared_from_this<FacadeWalletService> {
 public:
  std::vector<WalletCurrency> wallet() const override {
    // Before the facade has started the list is empty, which a caller cannot tell from a wallet
    // without currencies.
    const auto sdk = facade();
    return sdk ? fromOrvikCurrencies(sdk->wallet()) : std::vector<WalletCurrency>{};
  }
  void addWalletManagerObserver(const std::shared_ptr<WalletManagerObserver>& observer) override {
    {
      // The lock covers just the list and is released before facade(), which may register with the
      // SDK: a notice sent during that registration would take the same non-recursive mutex.
      std::lock_guard lock(mutex_);
      observers_.push_back(observer);
    }
    // Called for its side effect, the registration with the SDK. If the facade has not started,
    // the observer stays in the list and a later call that finds the service makes the
    // registration.
    facade();
  }
  void purchaseItemWithCoins(std::string item, std::string currency, std::int64_t amount,
                             PurchaseCompletion completion) override {
    const auto sdk = facade();
    if (!sdk) return completion(PurchaseWithCoinsResult::success, walletServiceNotStarted());
    sdk->purchaseItemWithCoinsWithItem(
        std::move(item), std::move(currency), amount,
        [completion](orvik::OrvikPurchaseWithCoinsResult result, std::exception_ptr error) {
          // The result crosses over by its number, so both enumerations must keep the same values
          // for the same cases. The claim's type below relies on this too.
          completion(static_cast<PurchaseWithCoinsResult>(static_cast<int>(result)), error);
        });
  }
  void claimFreeCoins(std::string currency, ClaimCompletion completion) override {
    const auto sdk = facade();
    // Without a service the completion runs before this call returns; a caller must be ready for
    // that.
    if (!sdk) return completion({}, walletServiceNotStarted());
    sdk->claimFreeCoinsWithCurrency(
        std::move(currency),
        [completion](std::shared_ptr<const orvik::OrvikClaimFreeCoinsResult> result, std::exception_ptr error) {
          // A missing result without an error is turned into an error, so the code below never
          // reads through a null pointer. An error wins even if a result came with it.
          if (!result && !error) error = std::make_exception_ptr(std::runtime_error("the claim came back empty"));
          if (error) return completion({}, error);
          completion({.type = static_cast<ClaimFreeCoinsResult::ResultType>(static_cast<int>(result->type())),
                      .availabilityDate = result->availabilityDate()},
                     nullptr);
        });
  }
  void getFreeCoinsAvailability(std::string currency, AvailabilityCompletion completion) override {
    const auto sdk = facade();
    if (!sdk) return completion({}, walletServiceNotStarted());
    sdk->getFreeCoinsAvailabilityWithCurrency(
        std::move(currency),
        [completion](std::shared_ptr<const orvik::OrvikFreeCoinsAvailability> availability, std::exception_ptr error) {
          if (!availability && !error)
            error = std::make_exception_ptr(std::runtime_error("the availability came back empty"));
          if (error) return completion({}, error);
          completion({.available = availability->available(), .availabilityDate = availability->availabilityDate()},
                     nullptr);
        });
  }

  // The facade's notice, on the main loop.
  void onWalletChanged(const std::vector<orvik::OrvikInventory::Currency>& currencies) override {
    const auto list = fromOrvikCurrencies(currencies);
    // Strong references are gathered under the lock and called after it is released: an observer
    // cannot vanish during its call, and it may add another observer without a deadlock.
    std::vector<std::shared_ptr<WalletManagerObserver>> live;
    {
      std::lock_guard lock(mutex_);
      // Dead entries are removed here alone, so they stay in the list until the next notice.
      std::erase_if(observers_, [](const auto& weak) { return weak.expired(); });
      for (const auto& weak : observers_)
        if (auto o = weak.lock()) live.push_back(std::move(o));
    }
    for (const auto& o : live) o->onWalletChanged(list);
  }

 private:
  std::shared_ptr<orvik::WalletManager> facade() const {
    if (!orvik::OrvikApp::isInitialized()) return nullptr;
    auto sdk = orvik::Orvik::walletManager();
    // A null service does not use up the once flag, so the registration is tried again at the next
    // call.
    if (sdk) {
      std::call_once(registered_, [&] {
        // shared_from_this gives a pointer to const inside this const method, while the SDK needs
        // one it can notify, hence the cast.
        sdk->addWalletManagerObserver(std::const_pointer_cast<FacadeWalletService>(shared_from_this()));
      });
    }
    return sdk;
  }

  mutable std::mutex mutex_;
  // One registration for the life of this object; it is not repeated if the SDK later returns
  // another service.
  mutable std::once_flag registered_;
  // Weak, so being registered keeps no observer alive; one added twice is told twice.
  std::vector<std::weak_ptr<WalletManagerObserver>> observers_;
};

// Allocated once and never freed, so no destructor runs for it at process exit; shutDownProgress
// cancels it explicitly.
platform::AnyCancellable& babyModeFollower() {
  static auto* follower = new platform::AnyCancellable();
  return *follower;
}

}  // namespace

void composeProgress() {
  // It must be owned by a shared_ptr, since facade() calls shared_from_this, which throws without
  // one.
  auto service = std::make_shared<FacadeWalletService>();
  WalletManager::setShared(service);

  auto& hooks = ProgressHooks::shared();
  hooks.languageCode = [] { return Localization::languageCode(); };
  hooks.showRewarded = [](std::string origin, std::optional<std::string> drawingId) {
    return watchRewardedVideo(std::move(origin), std::move(drawingId), "Countdown");
  };
  hooks.presentRefillMoreBonus = [](BoardTool tool, std::int64_t count) { presentRefillMore(tool, count); };
  babyModeFollower() = AppRouter::shared().babyMode.publisher().sink([](bool on) {
    auto& progress = ProgressHooks::shared();
    // Set only on a real change, so an equal value is not written again.
    if (progress.babyMode.get() != on) progress.babyMode.set(on);
  });
}

void shutDownProgress() {
  // The follower goes first because its callback reaches ProgressHooks::shared(), which is reset
  // below.
  babyModeFollower().cancel();
  BonusCountdown::resetShared();
  CoinsReceivedCenter::resetShared();
  CoinPillAnchor::resetShared();
  BonusInventory::resetShared();
  Wallet::resetShared();
  ProgressHooks::resetShared();
  WalletManager::setShared(nullptr);
}

}  // namespace dotwell
