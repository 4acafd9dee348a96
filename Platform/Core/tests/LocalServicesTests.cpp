// The local services' origin: which port texts name a port, and a scoped setting that moves
// every host made meanwhile and is restored after.
#include <Platform/Core/LocalServices.h>

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(LocalServicesTests, OnlyADecimalPortFromOneTo65535NamesAnOrigin) {
  struct Case {
    const char* text;
    std::optional<std::string> origin;
  };
  const Case cases[] = {
      {"8931", "http://127.0.0.1:8931"},
      {"1", "http://127.0.0.1:1"},
      {"65535", "http://127.0.0.1:65535"},
      {"0", std::nullopt},
      {"65536", std::nullopt},
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"+80", std::nullopt},
      {"80 ", std::nullopt},
      {"80/evil", std::nullopt},
      {"example.com:80", std::nullopt},
      {"999999", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LocalServices::originForPort(c.text), c.origin);
  }
}

TEST(LocalServicesTests, AScopedOriginMovesTheHostsAndIsRestored) {
  EXPECT_EQ(LocalServices::origin(), LocalServices::kDefaultOrigin);
  {
    const ScopedLocalServices local("http://127.0.0.1:40123//");
    EXPECT_EQ(LocalServices::origin(), "http://127.0.0.1:40123");
    EXPECT_EQ(LocalServices::url("/analytics"), "http://127.0.0.1:40123/analytics");
  }
  EXPECT_EQ(LocalServices::url("/analytics"), std::string(LocalServices::kDefaultOrigin) + "/analytics");
}

}  // namespace
}  // namespace platform
