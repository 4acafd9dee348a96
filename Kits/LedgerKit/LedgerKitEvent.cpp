/*
 * Turns one event value into the name and the JSON text that the delegate's send hands over. The
 * case selects the name and which members the payload gets, while the other fields only supply
 * values. Payload fields that are unset are written as an empty text, a zero or an empty wallet,
 * so an incompletely filled event still goes out. Error values become text in one shared function,
 * and the event itself is not changed.
 */
#include <LedgerKit/LedgerKitEvent.h>

#include <LedgerKit/Inventory.h>
#include <LedgerKit/LedgerKitServiceError.h>

#include <Platform/Core/Json.h>
#include <Platform/Core/Task.h>

#include <nlohmann/json.hpp>

#include <chrono>

namespace orvik::ledger {

using Case = LedgerKitEvent::Case;

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// out a case added without a name.
std::string LedgerKitEvent::eventName() const {
  switch (kase) {
    case Case::refreshInventoryStarted:
      return "ledger_kit#sdk#refresh_inventory_operation_started_3";
    case Case::refreshInventorySucceeded:
      return "ledger_kit#sdk#refresh_inventory_operation_succeeded_3";
    case Case::refreshInventoryFailed:
      return "ledger_kit#sdk#refresh_inventory_operation_failed_3";
    case Case::purchaseProductWithCoinsStarted:
      return "ledger_kit#sdk#purchase_product_with_coins_operation_started";
    case Case::purchaseProductWithCoinsSucceeded:
      return "ledger_kit#sdk#purchase_product_with_coins_operation_succeeded";
    case Case::purchaseProductWithCoinsFailed:
      return "ledger_kit#sdk#purchase_product_with_coins_operation_failed";
    case Case::claimFreeCoinsStarted:
      return "ledger_kit#sdk#claim_free_coins_operation_started";
    case Case::claimFreeCoinsSucceeded:
      return "ledger_kit#sdk#claim_free_coins_operation_succeeded";
    case Case::claimFreeCoinsFailed:
      return "ledger_kit#sdk#claim_free_coins_operation_failed";
  }
  // Reached only if the case holds a value that is not an enumerator.
  return {};
}

// An exception pointer can't be inspected directly, so the error is rethrown and its type picks
// the handler. The catch-all must stay last because it accepts everything. A null pointer throws
// nothing and falls through to the final text.
std::string LedgerKitEvent::errorMessage(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const LedgerKitServiceError& e) {
    return e.eventText();
  } catch (const LedgerKitEventErrorAdapter& e) {
    return e.errorMessage;
  } catch (...) {
    return platform::describeError(std::current_exception());
  }
  return "unknown error";
}

std::string LedgerKitEvent::eventValue() const { return eventValue(platform::Clock::shared().now()); }

std::string LedgerKitEvent::eventValue(platform::WallTime now) const {
  nlohmann::json payload = nlohmann::json::object();
  payload["sdk_operation_id"] = operationId.uppercased();
  if (startTime) {
    const double seconds = std::chrono::duration<double>(now - *startTime).count();
    // The cast drops the fraction: 1.2345 seconds becomes 1234. The difference is negative if the
    // given time lies before the start.
    payload["elapsed_ms_since_started"] = static_cast<std::int64_t>(seconds * 1000.0);
  }
  auto refreshMembers = [&] {
    payload["p1_origin"] = std::string(toString(origin.value_or(RefreshInventoryOrigin::unknown)));
    payload["patch_version"] = 1;
  };
  auto purchaseMembers = [&] {
    payload["purchase_product_name"] = productName.value_or("");
    payload["currency"] = currency.value_or("");
    payload["amount"] = amount.value_or(0);
  };
  // These two run only in the cases that call them, so other payloads don't build a wallet at all.
  const auto inventoryJson = [&] { return Inventory(inventory.value_or(Internal::Inventory{})).toJson(); };
  const auto balanceJson = [&] { return Wallet(wallet.value_or(Internal::Wallet{})).toJson(); };
  switch (kase) {
    // Both cases share one payload shape; the elapsed time, present only with a start time, is
    // added above.
    case Case::refreshInventoryStarted:
    case Case::refreshInventorySucceeded:
      payload["inventory"] = inventoryJson();
      refreshMembers();
      break;
    case Case::refreshInventoryFailed:
      payload["sdk_error_message"] = errorMessage(error);
      refreshMembers();
      break;
    case Case::purchaseProductWithCoinsStarted:
      purchaseMembers();
      break;
    case Case::purchaseProductWithCoinsSucceeded:
      payload["balance"] = balanceJson();
      purchaseMembers();
      break;
    case Case::purchaseProductWithCoinsFailed:
      purchaseMembers();
      payload["sdk_error_message"] = errorMessage(error);
      break;
    case Case::claimFreeCoinsStarted:
      payload["currency"] = currency.value_or("");
      break;
    case Case::claimFreeCoinsSucceeded:
      payload["balance"] = balanceJson();
      payload["currency"] = currency.value_or("");
      break;
    case Case::claimFreeCoinsFailed:
      payload["currency"] = currency.value_or("");
      payload["sdk_error_message"] = errorMessage(error);
      break;
  }
  try {
    return platform::json::write(payload, {.escapeSlashes = true});
  } catch (const std::exception&) {
    // Only text that is not UTF-8 (a product name from the caller) can fail the writer: the event
    // still goes out, with such text replaced.
    return payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
}

}  // namespace orvik::ledger
