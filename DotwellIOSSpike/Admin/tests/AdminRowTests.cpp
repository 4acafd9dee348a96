// The row pieces: counters clamp at 0 and 1,000,000 and show what the store holds after a step,
// board-dependent buttons do nothing without an open game, switches carry a pin button only
// with a pin id.
#include "AdminTestFixture.h"

#include <Platform/UI/Declarative/Stack.h>

namespace dotwell::admin::test {
namespace {

namespace decl = platform::ui::decl;

class AdminRowTest : public AdminFixture {};

TEST_F(AdminRowTest, CountersStepWithinZeroToAMillion) {
  struct Case {
    std::int64_t start;
    std::int64_t step;
    const char* button;
    std::int64_t expected;
  };
  // 50 less 100 stops at 0, and 999,950 plus 100 stops at 1,000,000 instead of 1,000,050. The
  // cases that start on a limit and step outward end where they began, so they expect no call to
  // the setter at all.
  for (const Case c :
       {Case{0, 100, "stepper.decrement", 0}, Case{50, 100, "stepper.decrement", 0},
        Case{300, 100, "stepper.decrement", 200}, Case{300, 100, "stepper.increment", 400},
        Case{999'950, 100, "stepper.increment", 1'000'000}, Case{1'000'000, 100, "stepper.increment", 1'000'000},
        Case{1'000'000, 1, "stepper.decrement", 999'999}}) {
    // Both closures own the value together, so the getter and the setter held by the row work on
    // the same number.
    auto value = std::make_shared<std::int64_t>(c.start);
    int sets = 0;
    show(counterRow(
        "Pixels colored today", [value] { return *value; },
        [value, &sets](std::int64_t n) {
          *value = n;
          ++sets;
        },
        c.step, "pixels_today"));
    tap(c.button);
    EXPECT_EQ(*value, c.expected) << c.start << " " << c.button;
    EXPECT_EQ(sets, c.expected == c.start ? 0 : 1) << "a step that cannot move sets nothing";
    EXPECT_TRUE(showsText(std::to_string(c.expected))) << "the label reads the value again";
    EXPECT_TRUE(host->findNode("admin.pin.pixels_today"));
  }
}

TEST_F(AdminRowTest, ACounterShowsTheValueItsStoreKeptNotTheOneAskedFor) {
  // The streak store keeps the freeze count within 0 to 2.
  show(counterRow(
      "Freeze count", [] { return PlayStreakStore::shared().freezeCount.get(); },
      [](std::int64_t n) { PlayStreakStore::shared().setFreezeCount(n); }, 1, "freeze"));
  // Three steps are one more than the store's limit of 2, so the last one asks for a value that
  // isn't kept. A label that echoed the request would show 3.
  for (int i = 0; i < 3; ++i) tap("stepper.increment");
  EXPECT_EQ(PlayStreakStore::shared().freezeCount.get(), 2);
  EXPECT_TRUE(showsText("2"));
  EXPECT_FALSE(showsText("3"));
}

TEST_F(AdminRowTest, BoardButtonsAreDisabledWhileNoGameIsOpen) {
  int runs = 0;
  // Builds the row afresh for each show, so every check below sees a row made under the board
  // state of that moment.
  auto row = [&runs] {
    return boardButtonRow(
        "Complete drawing", [&runs] { ++runs; }, "complete_drawing");
  };
  show(row());
  tap("admin.row.complete_drawing");
  EXPECT_EQ(runs, 0) << "no board: the button is disabled";
  EXPECT_TRUE(host->findNode("admin.pin.complete_drawing")) << "it can still be pinned";

  // The returned board has to be held, since the row counts a game as open only while there is a
  // current board.
  auto board = openBoard();
  show(row());
  tap("admin.row.complete_drawing");
  EXPECT_EQ(runs, 1);

  board.reset();
  // Clearing the current board as well as releasing the test's own hold leaves the state of a
  // closed game screen, and the same button goes dead again.
  BoardModel::setCurrent(nullptr);
  show(row());
  tap("admin.row.complete_drawing");
  EXPECT_EQ(runs, 1) << "the game screen has gone";
}

TEST_F(AdminRowTest, ASwitchWithoutAPinIdHasNoPinButton) {
  bool on = false;
  show(decl::VStack({toggleRow(
                         "Pinned", [&on] { return on; }, [&on](bool v) { on = v; }, "disable_music"),
                     toggleRow(
                         "Plain", [] { return false; }, [](bool) {}, std::nullopt)}));
  EXPECT_TRUE(host->findNode("admin.pin.disable_music"));
  int pins = 0;
  // A std::function because the walk calls itself by name. Counting over the whole tree proves
  // that the second row has no pin button, which finding the first one could not.
  std::function<void(const decl::Node&)> count = [&](const decl::Node& n) {
    if (n.accessibilityIdentifier.rfind("admin.pin.", 0) == 0) ++pins;
    for (const auto& child : n.children()) count(*child);
  };
  count(*host->rootNode());
  EXPECT_EQ(pins, 1);
  // Both rows have a switch with this identifier. The tap reaches the first, as only its setter
  // changes the flag.
  tap("toggle.switch");
  EXPECT_TRUE(on);
}

}  // namespace
}  // namespace dotwell::admin::test
