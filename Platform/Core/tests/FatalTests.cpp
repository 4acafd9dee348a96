/*
 * Checks that fatal() logs its message before ending the process, through a custom sink and
 * through the default one.
 */
#include <Platform/Core/Fatal.h>
#include <Platform/Core/Log.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace platform {
namespace {

class FatalDeathTest : public ::testing::Test {
 protected:
  // The threadsafe style starts the test binary afresh for the child, so threads already running
  // here cannot upset it.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(FatalDeathTest, LogsAFaultThenAborts) {
  // EXPECT_DEATH matches only standard error, so the sink prints there.
  EXPECT_DEATH(
      {
        setLogLevel(LogLevel::Info);  // whatever DOTWELL_LOG says
        setLogSink([](const LogRecord& r) {
          std::fprintf(stderr, "[%s|%s|%s|%s]\n", std::string(toString(r.level)).c_str(), r.subsystem.c_str(),
                       r.category.c_str(), r.message.c_str());
        });
        fatal("store is corrupt");
      },
      "\\[fault\\|com\\.velloro\\.dotwell\\|fatal\\|store is corrupt\\]");
}

TEST_F(FatalDeathTest, ReachesStandardErrorWithTheDefaultSink) {
  EXPECT_DEATH(
      {
        setLogLevel(LogLevel::Info);
        fatal("no window");
      },
      "no window");
}

}  // namespace
}  // namespace platform
