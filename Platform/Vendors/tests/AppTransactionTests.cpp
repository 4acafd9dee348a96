// The app-transaction stand-in: a JWS whose payload is handed back as the record's JSON, and
// malformed records refused with an error.
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/Vendors/AppTransaction.h>
#include <gtest/gtest.h>

#include <string>

namespace platform::vendors {
namespace {

TEST(AppTransactionTest, DefaultRecordIsAnUnverifiedJSONPayload) {
  test::TestLoop loop;
  AppTransaction transaction;
  const auto record = loop.await(transaction.current());
  EXPECT_FALSE(record.isVerified);
  EXPECT_EQ(record.jwsRepresentation, AppTransactionConfiguration::defaultJWS());
  EXPECT_NE(record.jsonRepresentation.find("\"bundleId\":\"com.velloro.dotwell\""), std::string::npos);
  EXPECT_EQ(transaction.fetchCount(), 1u);
}

TEST(AppTransactionTest, PayloadRoundTripsThroughTheJWS) {
  // Lengths 1 to 3 modulo 3 exercise every tail of the base64url text.
  const std::string payloads[] = {R"({"a":1})", R"({"ab":1})", R"({"abc":1})", "{\"\xC3\xA9\":\"\xFF\"}"};
  for (const auto& payload : payloads) {
    const auto record = AppTransaction::decode(AppTransactionConfiguration::unsignedJWS(payload));
    EXPECT_EQ(record.jsonRepresentation, payload);
  }
}

TEST(AppTransactionTest, MalformedRecordsAreErrors) {
  const std::string tooLong(AppTransaction::kMaxJWSBytes + 1, 'a');
  const std::string malformed[] = {"no-dots", "a.b", "a.b.c.d", "e30.!!!.sig", "e30..sig", "e30.a.sig", tooLong};
  for (const auto& jws : malformed) {
    EXPECT_THROW(AppTransaction::decode(jws), AppTransactionError) << jws.substr(0, 20);
  }
}

TEST(AppTransactionTest, MissingRecordFailsWithTheConfiguredError) {
  test::TestLoop loop;
  AppTransaction transaction;
  transaction.setConfiguration({std::nullopt, "not purchased through the store"});
  try {
    loop.await(transaction.current());
    ADD_FAILURE() << "expected AppTransactionError";
  } catch (const AppTransactionError& e) {
    EXPECT_STREQ(e.what(), "not purchased through the store");
  }
}

}  // namespace
}  // namespace platform::vendors
