/*
 * Checks that the pasteboard keeps its own text in memory and, while a backend is set, sends reads
 * and writes to that backend instead. The pasteboard is shared, so the test resets it before and
 * after use.
 */
#include <Platform/System/Pasteboard.h>

#include <Platform/TestSupport/TestLoop.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace platform::system {
namespace {

TEST(PasteboardTest, KeepsTheTextInMemoryUntilABackendTakesOverAndAfterItLeaves) {
  test::TestLoop loop;
  auto& pasteboard = Pasteboard::general();
  pasteboard.reset();
  EXPECT_EQ(pasteboard.string(), std::nullopt);
  pasteboard.setString("first");
  EXPECT_EQ(pasteboard.string(), "first");

  std::optional<std::string> desktop;
  pasteboard.setBackend({.read = [&] { return desktop; }, .write = [&](const std::string& t) { desktop = t; }});
  EXPECT_EQ(pasteboard.string(), std::nullopt);  // the desktop's clipboard, not the memory
  pasteboard.setString("copied");
  EXPECT_EQ(desktop, "copied");

  // An empty backend hands control back to the memory, which still holds "first" because "copied"
  // went to the desktop alone.
  pasteboard.setBackend({});
  EXPECT_EQ(pasteboard.string(), "first");
  pasteboard.reset();
}

}  // namespace
}  // namespace platform::system
