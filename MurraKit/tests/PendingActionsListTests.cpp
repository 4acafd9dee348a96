// The executor's published pending list: a value that shares its nodes with the list it was made
// from. Each step of a script of additions and removals is checked against a plain vector, and
// every earlier value must still read as it did (a later change must never show through a shared
// node). A long list must also be let go of without exhausting the stack.
#include <v2/action/ActionTest.h>
#include <v2/action/PendingActions.h>

#include <gtest/gtest.h>

#include <algorithm>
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

std::vector<ScriptCase> scripts() {
  return {
      {"FirstInFirstOut", {{'a', 0}, {'a', 1}, {'a', 2}, {'r', 0}, {'r', 1}, {'a', 3}, {'r', 2}, {'r', 3}}},
      // Removals from the middle and from the newest end, with the oldest left in place (a
      // persistable action that failed stays pending while the later ones finish).
      {"OutOfOrder", {{'a', 0}, {'a', 1}, {'a', 2}, {'a', 3}, {'r', 2}, {'r', 3}, {'a', 4}, {'r', 1}, {'a', 5}, {'r', 5}}},
      // The same action twice (executed again while its failed run is pending): the older leaves.
      {"Duplicates", {{'a', 0}, {'a', 1}, {'a', 0}, {'r', 0}, {'a', 2}, {'r', 0}, {'r', 2}, {'r', 1}}},
      // Removing what is not there changes nothing; neither does emptying an empty list.
      {"Absent", {{'r', 0}, {'a', 1}, {'r', 0}, {'a', 2}, {'r', 1}, {'r', 1}, {'r', 2}, {'r', 2}}},
  };
}

class PendingActionsScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(PendingActionsScript, EveryValueReadsAsThePlainListAtItsStep) {
  const auto actions = makeActions(8);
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
