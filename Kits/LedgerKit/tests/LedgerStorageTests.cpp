// The stored inventory: the document per environment, what reads as none, and the stream of
// stored changes.
#include <LedgerKit/LedgerKitStorage.h>

#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvik::ledger {
namespace {

// Gives the text the type the inventory is stored as; the same text set as a string reads as none.
platform::DefaultsValue::Data bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

class LedgerStorageTests : public ::testing::Test {
 protected:
  // Declared before defaults_, which is built from its path; members are initialized in this order
  // and destroyed in reverse, so the directory outlasts the defaults.
  platform::test::TempDir dir_;
  platform::UserDefaults defaults_{"ledger-tests", dir_.path()};
};

struct DocumentCase {
  const char* name;
  const char* document;
  // An empty Balance differs from none: it expects an inventory whose wallet holds nothing.
  std::optional<Balance> expected;  // none: reads as no inventory
};

class LedgerStorageDocumentTests : public LedgerStorageTests, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(LedgerStorageDocumentTests, ReadsTheWalletOrNone) {
  // Written straight to the production key, past setInventory, so that documents the storage
  // itself would not write can be tried.
  defaults_.setData(kInventoryKey, bytesOf(GetParam().document));
  LedgerKitStorageImpl storage(defaults_, LedgerKitEnvironment::prod);
  const auto inventory = storage.inventory();
  // Both sides agree on presence from here on, so the expected balance may be dereferenced
  // whenever an inventory was read.
  ASSERT_EQ(inventory.has_value(), GetParam().expected.has_value());
  if (inventory) {
    EXPECT_EQ(inventory->wallet.balance, *GetParam().expected);
  }
}

// Unknown members are ignored, but a missing wallet or balance, or an amount that is no fitting
// integer, makes the whole document read as none. 18446744073709551615 is 2^64 - 1, above the
// signed 64-bit maximum; it must be refused and not wrap to -1.
INSTANTIATE_TEST_SUITE_P(
    Documents, LedgerStorageDocumentTests,
    ::testing::Values(
        DocumentCase{"Plain", R"({"wallet":{"balance":{"dot_well_coin":120}}})", Balance{{"dot_well_coin", 120}}},
        DocumentCase{"EarlierVersionsExtraMembers", R"({"wallet":{"balance":{"c":1},"x":2},"user_id":"u","v":3})",
                     Balance{{"c", 1}}},
        DocumentCase{"EmptyBalanceIsAWallet", R"({"wallet":{"balance":{}}})", Balance{}},
        DocumentCase{"Null", "null", std::nullopt}, DocumentCase{"NoWallet", R"({"balance":{"c":1}})", std::nullopt},
        DocumentCase{"NoBalance", R"({"wallet":{}})", std::nullopt},
        DocumentCase{"FractionalBalance", R"({"wallet":{"balance":{"c":1.5}}})", std::nullopt},
        DocumentCase{"BalanceAsText", R"({"wallet":{"balance":{"c":"12"}}})", std::nullopt},
        DocumentCase{"BeyondSixtyFourBits", R"({"wallet":{"balance":{"c":18446744073709551615}}})", std::nullopt},
        DocumentCase{"Malformed", R"({"wallet":)", std::nullopt}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The text is the one that reads as an empty wallet in the table above, so only its stored type
// can make the difference.
TEST_F(LedgerStorageTests, AValueThatIsNotDataReadsAsNone) {
  defaults_.setString(kInventoryKey, R"({"wallet":{"balance":{}}})");
  EXPECT_EQ(LedgerKitStorageImpl(defaults_, LedgerKitEnvironment::prod).inventory(), std::nullopt);
}

TEST_F(LedgerStorageTests, EachEnvironmentKeepsItsOwnDocument) {
  LedgerKitStorageImpl dev(defaults_, LedgerKitEnvironment::dev);
  dev.setInventory(Internal::Inventory{{{{"c", 5}}}});
  // The dev write must leave the production key unset, which is why the production storage then
  // finds none.
  EXPECT_FALSE(defaults_.object(kInventoryKey).has_value());
  EXPECT_EQ(LedgerKitStorageImpl(defaults_, LedgerKitEnvironment::prod).inventory(), std::nullopt);
  ASSERT_TRUE(dev.inventory());
  EXPECT_EQ(dev.inventory()->wallet.balance, (Balance{{"c", 5}}));
  const auto stored = defaults_.data(kInventoryDevKey);
  ASSERT_TRUE(stored);
  // Compares the exact bytes, which pins the compact layout and the member names that the reading
  // side expects.
  EXPECT_EQ(std::string(stored->begin(), stored->end()), R"({"wallet":{"balance":{"c":5}}})");
}

TEST_F(LedgerStorageTests, PublisherDeliversTheStoredValueThenEveryReadableWrite) {
  LedgerKitStorageImpl storage(defaults_, LedgerKitEnvironment::prod);
  storage.setInventory(Internal::Inventory{{{{"c", 1}}}});
  // Captured by reference in the callback, so it is declared before the subscription and outlives
  // it.
  std::vector<Balance> seen;
  auto subscription = storage.inventoryPublisher(
      [&](const Internal::Inventory& i) { seen.push_back(i.wallet.balance); });
  // Checked with nothing awaited in between, so the first delivery has to happen within the
  // subscribing call.
  ASSERT_EQ(seen.size(), 1u) << "the stored value at once";

  storage.setInventory(Internal::Inventory{{{{"c", 2}}}});
  storage.setInventory(Internal::Inventory{{{{"c", 2}}}});
  storage.setInventory(std::nullopt);
  // Bypasses the storage, so the stream also has to cope with a change made directly in the
  // defaults.
  defaults_.setData(kInventoryKey, bytesOf("{broken"));
  storage.setInventory(Internal::Inventory{});
  // The stored 1 and the five writes after it leave four deliveries: 1, 2, 2 and the empty wallet.
  EXPECT_EQ(seen, (std::vector<Balance>{{{"c", 1}}, {{"c", 2}}, {{"c", 2}}, {}}))
      << "the same value twice twice; none and unreadable values skipped";
  EXPECT_EQ(storage.inventory(), Internal::Inventory{}) << "an empty wallet is not no inventory";

  subscription.cancel();
  storage.setInventory(Internal::Inventory{{{{"c", 3}}}});
  // The write of 3 after the cancel must not arrive, so the count stays at four.
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(LedgerStorageTests, PublisherDeliversNothingOnSubscriptionWhenNothingIsStored) {
  LedgerKitStorageImpl storage(defaults_, LedgerKitEnvironment::prod);
  int calls = 0;
  auto subscription = storage.inventoryPublisher([&](const Internal::Inventory&) { ++calls; });
  EXPECT_EQ(calls, 0);
  // Clearing what was never stored is no delivery either; the callback receives an inventory and
  // has no form for none.
  storage.setInventory(std::nullopt);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace orvik::ledger
