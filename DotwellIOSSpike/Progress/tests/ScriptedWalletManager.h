#pragma once
// A wallet service whose answers the test scripts: balances, and for each purchase, claim and
// availability request either an answer given at once or a completion kept for the test to call
// (late, twice, or never).
#include <Progress/WalletManager.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace dotwell::test {

class ScriptedWalletManager final : public WalletManager {
 public:
  /// How the next purchase is answered: success also takes the coins off the scripted balance.
  enum class Answer { success, notEnoughCoins, otherValue, error, hold };
  struct Purchase {
    std::string item;
    std::string currency;
    std::int64_t amount = 0;
  };

  std::vector<WalletCurrency> currencies;
  std::deque<Answer> purchaseAnswers;
  std::vector<Purchase> purchases;
  PurchaseCompletion heldPurchase;

  std::optional<ClaimFreeCoinsResult> claimAnswer;  // none: an error
  std::int64_t claimGrant = 10;
  int claims = 0;
  ClaimCompletion heldClaim;
  bool holdClaim = false;

  std::optional<FreeCoinsAvailability> availabilityAnswer;  // none: an error
  int availabilityRequests = 0;

  void setCoins(std::int64_t balance) {
    for (auto& c : currencies)
      if (c.name == "dot_well_coin") {
        c.balance = balance;
        return;
      }
    currencies.push_back({"dot_well_coin", balance});
  }
  std::int64_t coins() const {
    for (const auto& c : currencies)
      if (c.name == "dot_well_coin") return c.balance;
    return 0;
  }
  /// Tells every live observer, as the service does on the main loop.
  void notify(const std::vector<WalletCurrency>& list) {
    for (auto& weak : observers_)
      if (auto o = weak.lock()) o->onWalletChanged(list);
  }
  std::size_t liveObservers() const {
    std::size_t n = 0;
    for (const auto& weak : observers_) n += weak.expired() ? 0 : 1;
    return n;
  }

  std::vector<WalletCurrency> wallet() const override { return currencies; }
  void addWalletManagerObserver(const std::shared_ptr<WalletManagerObserver>& observer) override {
    observers_.push_back(observer);
  }
  void purchaseItemWithCoins(std::string item, std::string currency, std::int64_t amount,
                             PurchaseCompletion completion) override {
    purchases.push_back({item, currency, amount});
    const Answer answer = purchaseAnswers.empty() ? Answer::success : purchaseAnswers.front();
    if (!purchaseAnswers.empty()) purchaseAnswers.pop_front();
    switch (answer) {
      case Answer::success:
        setCoins(coins() - amount);
        completion(PurchaseWithCoinsResult::success, nullptr);
        break;
      case Answer::notEnoughCoins:
        completion(PurchaseWithCoinsResult::notEnoughCoins, nullptr);
        break;
      case Answer::otherValue:
        completion(static_cast<PurchaseWithCoinsResult>(7), nullptr);
        break;
      case Answer::error:
        completion(PurchaseWithCoinsResult::success, std::make_exception_ptr(std::runtime_error("ledger offline")));
        break;
      case Answer::hold:
        heldPurchase = std::move(completion);
        break;
    }
  }
  void claimFreeCoins(std::string, ClaimCompletion completion) override {
    ++claims;
    if (holdClaim) {
      heldClaim = std::move(completion);
      return;
    }
    if (!claimAnswer) {
      completion({}, std::make_exception_ptr(std::runtime_error("ledger offline")));
      return;
    }
    if (claimAnswer->type == ClaimFreeCoinsResult::ResultType::success) setCoins(coins() + claimGrant);
    completion(*claimAnswer, nullptr);
  }
  void getFreeCoinsAvailability(std::string, AvailabilityCompletion completion) override {
    ++availabilityRequests;
    if (!availabilityAnswer) {
      completion({}, std::make_exception_ptr(std::runtime_error("ledger offline")));
      return;
    }
    completion(*availabilityAnswer, nullptr);
  }

 private:
  std::vector<std::weak_ptr<WalletManagerObserver>> observers_;
};

}  // namespace dotwell::test
