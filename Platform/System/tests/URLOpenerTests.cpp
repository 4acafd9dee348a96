#include <Platform/System/URLOpener.h>
#include <Platform/TestSupport/TestLoop.h>
#include <gtest/gtest.h>

namespace platform::system {
namespace {

TEST(URLOpenerTest, RecordsEveryRequestAndSucceedsOnlyForWebURLs) {
  test::TestLoop loop;
  URLOpener& opener = URLOpener::shared();
  opener.reset();
  struct Case {
    const char* url;
    bool success;
  };
  const Case cases[] = {
      {"https://example.com/a?b=c", true},
      {"HTTP://example.com", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"-n https://x", false},
      {"https://exa mple.com", false},
      {"httpsx://example.com", false},
      {"", false},
  };
  std::vector<bool> results;
  for (const auto& c : cases) opener.open(c.url, {}, [&](bool ok) { results.push_back(ok); });
  EXPECT_TRUE(results.empty());  // never inline
  loop.runUntilIdle();
  ASSERT_EQ(results.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(results[i], cases[i].success) << cases[i].url;
  const auto requests = opener.requests();
  ASSERT_EQ(requests.size(), std::size(cases));
  for (const auto& r : requests) EXPECT_FALSE(r.handedToDesktop);  // the setting is off by default
  opener.reset();
}

}  // namespace
}  // namespace platform::system
