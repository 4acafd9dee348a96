#pragma once
// The small public types of the ledger facade: why a refresh was asked for, the error value of a
// failure event that ended without a thrown error, and the results of the three wallet
// operations. Pure values.
#include <LedgerKit/Inventory.h>

#include <Platform/Core/Clock.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvik::ledger {

enum class RefreshInventoryOrigin { appStart, appState, clientApp, account, restore, unknown };

/// "app-start", "app-state", "client-app", "account", "restore", "unknown".
std::string_view toString(RefreshInventoryOrigin origin);
/// Exactly one of the six texts (case-sensitive); anything else gives none.
std::optional<RefreshInventoryOrigin> refreshInventoryOriginFromString(std::string_view text);

/// The error of a failure event for an operation that ended without success but without a thrown
/// error (not enough coins, a claim too soon).
class LedgerKitEventErrorAdapter : public std::runtime_error {
 public:
  explicit LedgerKitEventErrorAdapter(std::string errorMessage)
      : std::runtime_error(errorMessage), errorMessage(std::move(errorMessage)) {}
  std::string errorMessage;
};

struct LedgerKitPurchaseProductWithCoinsResult {
  enum class Case { success, notEnoughCoins };
  Case kase = Case::notEnoughCoins;
  /// The wallet after the purchase (success only): a new object of its own.
  std::shared_ptr<const Wallet> wallet;
};

struct LedgerKitClaimFreeCoinsResult {
  enum class Case { success, tooSoon };
  Case kase = Case::tooSoon;
  /// When the next claim becomes possible.
  platform::WallTime availabilityDate;
  /// The wallet after the grant (success only).
  std::shared_ptr<const Wallet> wallet;
};

struct LedgerKitTimeBeforeNextFreeCoinsClaim {
  platform::WallTime availabilityDate;
  bool canClaim = false;
  bool operator==(const LedgerKitTimeBeforeNextFreeCoinsClaim&) const = default;
};

}  // namespace orvik::ledger
