#pragma once
// The analytics events of the ledger kit: a Started event when a refresh, purchase or claim
// begins and exactly one Succeeded or Failed event with the same operation id when it ends. Each
// has a fixed name ("ledger_kit#sdk#…") and a compact JSON payload, "/" written "\/". Payloads
// hold operation ids, elapsed times, product names, currency ids, amounts, balances, the refresh
// origin and error texts only: never a token.
#include <LedgerKit/Internal.h>
#include <LedgerKit/LedgerKitResults.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Uuid.h>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace orvik::ledger {

struct LedgerKitEvent {
  enum class Case {
    refreshInventoryStarted,
    refreshInventorySucceeded,
    refreshInventoryFailed,
    purchaseProductWithCoinsStarted,
    purchaseProductWithCoinsSucceeded,
    purchaseProductWithCoinsFailed,
    claimFreeCoinsStarted,
    claimFreeCoinsSucceeded,
    claimFreeCoinsFailed,
  };

  Case kase;
  platform::Uuid operationId;
  /// Absent in the Started events.
  std::optional<platform::WallTime> startTime = std::nullopt;
  std::optional<Internal::Inventory> inventory = std::nullopt;
  std::optional<RefreshInventoryOrigin> origin = std::nullopt;
  std::exception_ptr error = nullptr;
  std::optional<std::string> productName = std::nullopt;
  std::optional<std::string> currency = std::nullopt;
  std::optional<std::int64_t> amount = std::nullopt;
  std::optional<Internal::Wallet> wallet = std::nullopt;

  std::string eventName() const;
  /// The payload text, with the elapsed time measured at `now` (the shared clock's by default).
  std::string eventValue() const;
  std::string eventValue(platform::WallTime now) const;

  /// The "sdk_error_message" of an error: a ledger service error's event text, an adapter's
  /// message, any other error's description.
  static std::string errorMessage(const std::exception_ptr& error);
};

/// Receives every event of the kit, from several threads at once; returns at once and never fails.
class LedgerKitEventDelegate {
 public:
  virtual ~LedgerKitEventDelegate() = default;
  virtual void sendLedgerEvent(const std::string& type, const std::string& value) = 0;

  /// Names the event, writes its payload and hands both over, on the caller's thread.
  void send(const LedgerKitEvent& event) { sendLedgerEvent(event.eventName(), event.eventValue()); }
};

}  // namespace orvik::ledger
