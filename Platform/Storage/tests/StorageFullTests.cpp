// When the person hears of a full disk: once per stretch of refused writes, never in a burst, and
// again when the disk fills once more after it had room.
#include <Platform/Storage/StorageFull.h>

#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>
#include <vector>

namespace platform {
namespace {

using std::chrono::seconds;

TEST(StorageFullTests, TellsOncePerStretchOfAFullDiskAndAgainWhenItFillsOnceMore) {
  enum class Event { full, otherFailure, succeeded };
  struct Step {
    seconds after;  // virtual time before the event
    Event event;
    int toldSoFar;
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"a stretch is told once",
       {{seconds(0), Event::full, 1}, {seconds(1), Event::full, 1}, {seconds(90), Event::full, 1}}},
      {"other failures are not a full disk", {{seconds(0), Event::otherFailure, 0}, {seconds(0), Event::full, 1}}},
      {"full again after room, past the quiet interval",
       {{seconds(0), Event::full, 1}, {seconds(70), Event::succeeded, 1}, {seconds(1), Event::full, 2}}},
      // The disk filled again 10 s after it had room: quiet at first, told at its next refusal
      // once the interval is over (it was never told before).
      {"full again soon after room",
       {{seconds(0), Event::full, 1},
        {seconds(5), Event::succeeded, 1},
        {seconds(5), Event::full, 1},
        {seconds(20), Event::full, 1},
        {seconds(40), Event::full, 2},
        {seconds(30), Event::full, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestLoop loop;
    int told = 0;
    StorageFull::resetForTesting();
    StorageFull::setHandler([&told] { ++told; });
    for (const auto& step : c.steps) {
      loop.advance(step.after);
      switch (step.event) {
        case Event::full:
          StorageFull::noteWriteFailed(std::make_error_code(std::errc::no_space_on_device));
          break;
        case Event::otherFailure:
          StorageFull::noteWriteFailed(std::make_error_code(std::errc::permission_denied));
          break;
        case Event::succeeded:
          StorageFull::noteWriteSucceeded();
          break;
      }
      EXPECT_EQ(told, step.toldSoFar);
    }
    StorageFull::setHandler(nullptr);
    StorageFull::resetForTesting();
  }
}

}  // namespace
}  // namespace platform
