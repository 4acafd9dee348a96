// The ledger kit's events: names, the payload members of every case, and how texts are written.
#include <LedgerKit/LedgerKitEvent.h>
#include <LedgerKit/LedgerKitServiceError.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <set>
#include <stdexcept>
#include <string>

namespace orvik::ledger {
namespace {

using Case = LedgerKitEvent::Case;
using namespace std::chrono_literals;

// A fixed start, so that elapsed times follow from the numbers in the tests alone; the current
// time is passed to eventValue as an argument.
const platform::WallTime kStart = platform::WallTime(std::chrono::seconds(1'700'000'000));

// Fills in nearly every field whatever the case is, so that a payload with exactly its own members
// shows that the event picks them by case and not by which fields happen to be set.
LedgerKitEvent eventOf(Case kase) {
  // Written in lower case on purpose: the payload test expects the same id in capitals.
  LedgerKitEvent event{.kase = kase, .operationId = *platform::Uuid::parse("0a1b2c3d-0000-4000-8000-00000000abcd")};
  // The start time is the exception: the three started cases go without it, and their payloads
  // have no elapsed time.
  const bool started = kase == Case::refreshInventoryStarted || kase == Case::purchaseProductWithCoinsStarted ||
                       kase == Case::claimFreeCoinsStarted;
  if (!started) event.startTime = kStart;
  // The inventory holds 12 and the wallet below 120, so a payload that took its balance from the
  // wrong field would be noticed.
  event.inventory = Internal::Inventory{{{{"dotWellCoin", 12}}}};
  event.origin = RefreshInventoryOrigin::appState;
  event.error = std::make_exception_ptr(LedgerKitServiceError::unauthorized());
  event.productName = "pack/gold";
  event.currency = "dotWellCoin";
  event.amount = 50;
  event.wallet = Internal::Wallet{{{"dotWellCoin", 120}}};
  return event;
}

// Collects the names alone, so that one set comparison reports missing and surplus members alike;
// the values are checked separately.
std::set<std::string> membersOf(const nlohmann::json& payload) {
  std::set<std::string> names;
  for (const auto& [name, value] : payload.items()) names.insert(name);
  return names;
}

struct PayloadCase {
  Case kase;
  const char* name;
  std::set<std::string> members;
};

class LedgerEventPayloadTests : public ::testing::TestWithParam<PayloadCase> {};

// The set comparison decides which members must be there. The contains checks after it only pick
// the values to compare, and they are needed because operator[] on a const json must not be used
// with an absent key.
TEST_P(LedgerEventPayloadTests, CarriesExactlyItsMembers) {
  const auto& c = GetParam();
  const LedgerKitEvent event = eventOf(c.kase);
  EXPECT_EQ(event.eventName(), c.name);
  // 1999600 microseconds are 1999.6 ms. The expected 1999 shows that the fraction is cut off;
  // rounding would give 2000.
  const auto payload = nlohmann::json::parse(event.eventValue(kStart + 1999600us));
  EXPECT_EQ(membersOf(payload), c.members);
  EXPECT_EQ(payload["sdk_operation_id"], "0A1B2C3D-0000-4000-8000-00000000ABCD");
  if (payload.contains("elapsed_ms_since_started")) {
    EXPECT_EQ(payload["elapsed_ms_since_started"], 1999);
  }
  if (payload.contains("inventory")) {
    EXPECT_EQ(payload["inventory"], (nlohmann::json{{"wallet", {{"dotWellCoin", 12}}}}));
  }
  if (payload.contains("balance")) {
    // This is the event's wallet with 120, written directly as a map of currencies, whereas the
    // inventory above nests its map under "wallet".
    EXPECT_EQ(payload["balance"], (nlohmann::json{{"dotWellCoin", 120}}));
  }
  if (payload.contains("p1_origin")) {
    EXPECT_EQ(payload["p1_origin"], "app-state");
  }
  if (payload.contains("patch_version")) {
    EXPECT_EQ(payload["patch_version"], 1);
  }
  if (payload.contains("sdk_error_message")) {
    EXPECT_EQ(payload["sdk_error_message"], "unauthorized");
  }
  if (payload.contains("amount")) {
    EXPECT_EQ(payload["amount"], 50);
  }
}

// These two sets belong to started events. The finished cases spell out their own, since they add
// the elapsed time and swap members: a failed refresh, for one, has an error message in place of
// the inventory.
const std::set<std::string> kRefresh{"sdk_operation_id", "inventory", "p1_origin", "patch_version"};
const std::set<std::string> kPurchase{"sdk_operation_id", "purchase_product_name", "currency", "amount"};

// Three operations with three stages each. The refresh names end in "_3" while the purchase and
// claim names have no such suffix. The rows are written by hand, so a new case is covered only
// once it gets a row here.
INSTANTIATE_TEST_SUITE_P(
    Cases, LedgerEventPayloadTests,
    ::testing::Values(
        PayloadCase{Case::refreshInventoryStarted, "ledger_kit#sdk#refresh_inventory_operation_started_3", kRefresh},
        PayloadCase{Case::refreshInventorySucceeded,
                    "ledger_kit#sdk#refresh_inventory_operation_succeeded_3",
                    {"sdk_operation_id", "elapsed_ms_since_started", "inventory", "p1_origin", "patch_version"}},
        PayloadCase{
            Case::refreshInventoryFailed,
            "ledger_kit#sdk#refresh_inventory_operation_failed_3",
            {"sdk_operation_id", "elapsed_ms_since_started", "sdk_error_message", "p1_origin", "patch_version"}},
        PayloadCase{Case::purchaseProductWithCoinsStarted,
                    "ledger_kit#sdk#purchase_product_with_coins_operation_started", kPurchase},
        PayloadCase{
            Case::purchaseProductWithCoinsSucceeded,
            "ledger_kit#sdk#purchase_product_with_coins_operation_succeeded",
            {"sdk_operation_id", "elapsed_ms_since_started", "balance", "purchase_product_name", "currency", "amount"}},
        PayloadCase{Case::purchaseProductWithCoinsFailed,
                    "ledger_kit#sdk#purchase_product_with_coins_operation_failed",
                    {"sdk_operation_id", "elapsed_ms_since_started", "purchase_product_name", "currency", "amount",
                     "sdk_error_message"}},
        PayloadCase{Case::claimFreeCoinsStarted,
                    "ledger_kit#sdk#claim_free_coins_operation_started",
                    {"sdk_operation_id", "currency"}},
        PayloadCase{Case::claimFreeCoinsSucceeded,
                    "ledger_kit#sdk#claim_free_coins_operation_succeeded",
                    {"sdk_operation_id", "elapsed_ms_since_started", "balance", "currency"}},
        PayloadCase{Case::claimFreeCoinsFailed,
                    "ledger_kit#sdk#claim_free_coins_operation_failed",
                    {"sdk_operation_id", "elapsed_ms_since_started", "currency", "sdk_error_message"}}));

// Looks at the raw text because parsing would undo the escape: "pack\/gold" and "pack/gold" read
// back as the same string. The search for a blank works as long as no value set by eventOf
// contains one.
TEST(LedgerEventTests, SolidusIsEscapedAndCurrencyIdsKeepTheirCase) {
  const std::string text = eventOf(Case::purchaseProductWithCoinsSucceeded).eventValue(kStart);
  EXPECT_NE(text.find(R"("pack\/gold")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("dotWellCoin":120)"), std::string::npos) << text;
  EXPECT_EQ(text.find(' '), std::string::npos) << "compact";
}

// A service error gives its kind and details joined by commas, as in "unknown 417,
// postWalletRulesFreecoinsClaim, why"; the adapter gives the text it was made with, and another
// standard exception gives its what() text.
TEST(LedgerEventTests, ErrorMessagesByKindOfError) {
  struct Row {
    std::exception_ptr error;
    const char* message;
  } rows[] = {
      {std::make_exception_ptr(LedgerKitServiceError::unknown(417, "postWalletRulesFreecoinsClaim", "why")),
       "unknown 417, postWalletRulesFreecoinsClaim, why"},
      {std::make_exception_ptr(LedgerKitEventErrorAdapter("Claim free coins too soon")), "Claim free coins too soon"},
      {std::make_exception_ptr(std::runtime_error("No account is signed in")), "No account is signed in"},
  };
  for (const auto& row : rows) EXPECT_EQ(LedgerKitEvent::errorMessage(row.error), row.message);
}

// A clock set back between start and end gives a signed value: 2500 ms before the start is written
// as -2500, not cut to zero.
TEST(LedgerEventTests, StartTimeInTheFutureGivesANegativeElapsedTime) {
  const auto payload = nlohmann::json::parse(eventOf(Case::claimFreeCoinsFailed).eventValue(kStart - 2500ms));
  EXPECT_EQ(payload["elapsed_ms_since_started"], -2500);
}

}  // namespace
}  // namespace orvik::ledger
