// One figure for the free coins: what the coin shop's tile shows and its overlay celebrates is
// what the local services' ledger credits for a claim.
#include <Progress/CoinShopView.h>
#include <Services/LedgerModule.h>

#include <gtest/gtest.h>

namespace dotwell::test {
namespace {

TEST(CoinShopLedgerTest, TheTileShowsWhatTheLedgerCredits) {
  EXPECT_EQ(CoinShopContent::kFreeCoins, services::LedgerModule::kDefaultFreeCoins);
}

}  // namespace
}  // namespace dotwell::test
