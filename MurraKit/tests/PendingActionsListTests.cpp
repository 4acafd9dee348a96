// The executor's published pending list: a value that shares its nodes with the list it was made
// from. Each step of a script of additions and removals is checked against a plain vector, and
// every earlier value must still read as it did (a later change must never show through a shared
// node). A long list must also be let go of without exhausting the stack.
#include <v2/action/ActionTest.h>
#include <v2/action/PendingActions.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace murra::v2::test {
namespace {

using action::ActionPtr;
using action::PendingActions;

std::vector<ActionPtr> makeActions(int count) {
  std::vector<ActionPtr> actions;
  for (int i = 0; i < count; ++i) actions.push_back(std::make_shared<action::ActionTest::Wait>(i, true));
  return actions;
}

struct Step {
  char op;    ///< 'a' adds, 'r' removes the first equal one
  int which;  ///< index into the actions
};

struct ScriptCase {
  std::string name;
  std::vector<Step> steps;
};

/// Adds `from` .. `to` - 1 (as indexes of the actions) in order.
std::vector<Step> adds(int from, int to) {
  std::vector<Step> steps;
  for (int i = from; i < to; ++i) steps.push_back({'a', i});
  return steps;
}
std::vector<Step> removes(int from, int to) {
  std::vector<Step> steps;
  for (int i = from; i < to; ++i) steps.push_back({'r', i});
  return steps;
}
std::vector<Step> concat(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> steps;
  for (const auto& part : parts) steps.insert(steps.end(), part.begin(), part.end());
  return steps;
}

std::vector<ScriptCase> scripts() {
  return {
      // Lists longer than the pieces the actions are kept in, removed from the front, from the
      // middle (what was passed over stays, oldest first) and past the pieces' ends.
      {"AcrossChunks",
       concat({adds(0, 40), removes(0, 17), adds(40, 50), removes(30, 33), removes(17, 30), removes(33, 50)})},
      {"MiddleFirstThenFront", concat({adds(0, 33), removes(20, 21), removes(0, 16), adds(33, 40), removes(16, 40)})},
      {"FirstInFirstOut", {{'a', 0}, {'a', 1}, {'a', 2}, {'r', 0}, {'r', 1}, {'a', 3}, {'r', 2}, {'r', 3}}},
      // Removals from the middle and from the newest end, with the oldest left in place (a
      // persistable action that failed stays pending while the later ones finish).
      {"OutOfOrder",
       {{'a', 0}, {'a', 1}, {'a', 2}, {'a', 3}, {'r', 2}, {'r', 3}, {'a', 4}, {'r', 1}, {'a', 5}, {'r', 5}}},
      // The same action twice (executed again while its failed run is pending): the older leaves.
      {"Duplicates", {{'a', 0}, {'a', 1}, {'a', 0}, {'r', 0}, {'a', 2}, {'r', 0}, {'r', 2}, {'r', 1}}},
      // Removing what is not there changes nothing; neither does emptying an empty list.
      {"Absent", {{'r', 0}, {'a', 1}, {'r', 0}, {'a', 2}, {'r', 1}, {'r', 1}, {'r', 2}, {'r', 2}}},
  };
}

class PendingActionsScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(PendingActionsScript, EveryValueReadsAsThePlainListAtItsStep) {
  const auto actions = makeActions(64);
  std::vector<ActionPtr> reference;
  PendingActions list;
  std::vector<std::pair<PendingActions, std::vector<ActionPtr>>> history;
  for (const Step& step : GetParam().steps) {
    const ActionPtr& action = actions[static_cast<std::size_t>(step.which)];
    const auto same = [&](const ActionPtr& p) { return *p == *action; };
    if (step.op == 'a') {
      reference.push_back(action);
      list = list.appended(action);
    } else {
      const auto it = std::find_if(reference.begin(), reference.end(), same);
      const bool present = it != reference.end();
      if (present) reference.erase(it);
      bool removed = false;
      const PendingActions before = list;
      list = list.withoutFirst(same, &removed);
      EXPECT_EQ(removed, present);
      if (!removed) {
        EXPECT_EQ(list, before);
      }
    }
    ASSERT_EQ(list.actions(), reference);
    EXPECT_EQ(list.size(), reference.size());
    EXPECT_EQ(list.empty(), reference.empty());
    EXPECT_EQ(list, PendingActions(reference)) << "equal to the same list built at once";
    EXPECT_EQ(list.contains(same), std::find_if(reference.begin(), reference.end(), same) != reference.end());
    history.emplace_back(list, reference);
  }
  for (std::size_t i = 0; i < history.size(); ++i)
    EXPECT_EQ(history[i].first.actions(), history[i].second) << "the value of step " << i << " changed later";
}

INSTANTIATE_TEST_SUITE_P(Scripts, PendingActionsScript, ::testing::ValuesIn(scripts()),
                         [](const ::testing::TestParamInfo<ScriptCase>& param) { return param.param.name; });

TEST(PendingActionsList, ListsOfOtherActionsOrOrderDiffer) {
  const auto actions = makeActions(3);
  const PendingActions ab = PendingActions().appended(actions[0]).appended(actions[1]);
  EXPECT_NE(ab, PendingActions().appended(actions[1]).appended(actions[0]));
  EXPECT_NE(ab, PendingActions().appended(actions[0]).appended(actions[2]));
  EXPECT_NE(ab, PendingActions().appended(actions[0]));
  EXPECT_EQ(PendingActions(), PendingActions(std::vector<ActionPtr>{}));
}

TEST(PendingActionsList, TwoListsAddedToOneReadAsTheirOwn) {
  // Whichever adds second to a list the first has added to already must not see (or overwrite)
  // the first one's action; the shared list stays as it was. Sizes on both sides of the end of a
  // piece of the log.
  const auto actions = makeActions(40);
  for (const std::size_t length : {1u, 5u, 15u, 16u, 17u, 32u}) {
    SCOPED_TRACE(length);
    PendingActions base;
    for (std::size_t i = 0; i < length; ++i) base = base.appended(actions[i]);
    const std::vector<ActionPtr> baseActions(actions.begin(), actions.begin() + static_cast<std::ptrdiff_t>(length));
    const PendingActions first = base.appended(actions[38]);
    const PendingActions second = base.appended(actions[39]).appended(actions[37]);
    auto expected = baseActions;
    expected.push_back(actions[38]);
    EXPECT_EQ(first.actions(), expected);
    expected.back() = actions[39];
    expected.push_back(actions[37]);
    EXPECT_EQ(second.actions(), expected);
    EXPECT_EQ(base.actions(), baseActions);
    // And the first goes on growing in place.
    expected = baseActions;
    expected.push_back(actions[38]);
    expected.push_back(actions[36]);
    EXPECT_EQ(first.appended(actions[36]).actions(), expected);
  }
}

TEST(PendingActionsList, ALongListIsReleasedWithoutRecursion) {
  // Far more nodes than a recursive release could take on a thread's stack.
  const ActionPtr action = std::make_shared<action::ActionTest::Wait>(0, true);
  PendingActions list;
  for (int i = 0; i < 200'000; ++i) list = list.appended(action);
  bool removed = false;
  PendingActions shorter = list.withoutFirst([&](const ActionPtr& p) { return p == action; }, &removed);
  ASSERT_TRUE(removed);
  EXPECT_EQ(shorter.size(), 199'999u);
  list = PendingActions();
  shorter = PendingActions();
  EXPECT_TRUE(shorter.empty());
}

}  // namespace
}  // namespace murra::v2::test
