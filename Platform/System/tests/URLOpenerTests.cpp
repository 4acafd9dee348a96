// The URL opener: what it records and reports with the desktop setting off, and with it on, what
// reaches the desktop's opener (one argument, only web and mail links), failures reported as
// failures and told to the failure notice.
#include <Platform/System/URLOpener.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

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

// A stand-in opener that writes its argument count and first argument to `record`, then exits
// with `status`.
std::filesystem::path urlOpenerScript(const test::TempDir& dir, const std::string& name, int status) {
  const auto script = dir / name;
  std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << (dir / (name + ".args")).string()
                        << "\"\nexit " << status << "\n";
  ::chmod(script.c_str(), 0700);
  return script;
}

TEST(URLOpenerTest, TheDesktopOpenerGetsTheLinkAsOneArgumentAndItsFailureIsReportedAndTold) {
  test::TestLoop loop;
  test::TempDir dir;
  URLOpener& opener = URLOpener::shared();
  struct Case {
    const char* name;
    std::string program;
    std::string url;
    bool started;  // the opener ran and received the link
    bool success;
    bool told;  // the failure notice heard of it: a link no opener took, not a refused one
  };
  const auto taking = urlOpenerScript(dir, "taking", 0).string();
  const auto refusing = urlOpenerScript(dir, "refusing", 3).string();
  const Case cases[] = {
      {"a web link the opener takes", taking, "https://example.com/p?q=$(id);`id`&r='x'", true, true, false},
      {"a mail link the opener takes", taking, "mailto:help@example.com", true, true, false},
      {"an opener that fails", refusing, "https://example.com/tou", true, false, true},
      {"no opener installed", (dir / "missing-opener").string(), "https://example.com/pp", false, false, true},
      {"a scheme the desktop never gets", taking, "file:///etc/passwd", false, false, false},
      {"a link that reads as an option", taking, "-n https://x", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opener.reset();
    opener.setOpensWebURLsOnDesktop(true);
    opener.setDesktopOpener(c.program);
    std::vector<std::string> told;
    opener.setFailureNotice([&](const std::string& url) { told.push_back(url); });
    std::filesystem::remove(c.program + ".args");
    std::optional<bool> result;
    opener.open(c.url, {}, [&](bool ok) { result = ok; });
    EXPECT_FALSE(result) << "never inline";
    loop.runUntil([&] { return result.has_value(); });
    EXPECT_EQ(*result, c.success);
    loop.runUntilIdle();
    EXPECT_EQ(told, c.told ? std::vector<std::string>{c.url} : std::vector<std::string>{});
    const auto args = c.program + ".args";
    if (c.started) {
      EXPECT_EQ(test::fileText(args), "1|" + c.url);
    } else {
      EXPECT_FALSE(std::filesystem::exists(args));
    }
  }
  opener.reset();
}

TEST(URLOpenerTest, AFolderGoesToTheOpenerOnlyWhenItIsADirectory) {
  test::TestLoop loop;
  test::TempDir dir;
  URLOpener& opener = URLOpener::shared();
  opener.reset();
  opener.setOpensWebURLsOnDesktop(true);
  const auto program = urlOpenerScript(dir, "taking", 0).string();
  opener.setDesktopOpener(program);
  std::filesystem::create_directories(dir / "Exports");
  for (const auto& [folder, success] : {std::pair{dir / "Exports", true}, std::pair{dir / "none", false}}) {
    std::optional<bool> result;
    opener.openFolder(folder, [&](bool ok) { result = ok; });
    loop.runUntil([&] { return result.has_value(); });
    EXPECT_EQ(*result, success) << folder;
  }
  EXPECT_EQ(test::fileText(program + ".args"), "1|" + (dir / "Exports").string());
  opener.reset();
}

}  // namespace
}  // namespace platform::system
