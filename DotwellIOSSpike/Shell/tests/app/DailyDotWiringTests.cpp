// The navigation bar's daily dot as the app composes it: the summary store is installed by the
// preload's saves step, after the root's parts are made, and the bar must still be told when a
// summary changes (today's picture finished), also after the store is made anew.
#include <Daily/DailyModel.h>
#include <Saves/ProjectSummaryStore.h>
#include <Saves/tests/doubles/SummaryInputsFake.h>
#include <Shell/AppShell.h>
#include <Shell/main/DailyWiring.h>

#include <Platform/Core/Cancellable.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace dotwell::test {
namespace {

using namespace std::chrono_literals;

class DailyDotWiringTest : public ::testing::Test {
 protected:
  ~DailyDotWiringTest() override {
    ProjectSummaryStore::setShared(nullptr);
    DailyModel::resetShared();
  }
  std::shared_ptr<SummaryInputsFake> installStore() {
    auto projects = std::make_shared<SummaryInputsFake>();
    ProjectSummaryStore::setShared(
        ProjectSummaryStore::make({.projects = projects,
                                   .isSignedIn = [] { return false; },
                                   .fetchRemote = []() -> platform::Task<ProjectSummaryStore::Summaries> {
                                     co_return ProjectSummaryStore::Summaries{};
                                   },
                                   .profileChanges = std::nullopt}));
    loop.runUntilIdle();
    return projects;
  }
  void finish(SummaryInputsFake& projects, const std::string& postId) {
    projects.inputs.set({{"project-" + postId, ProjectSummaryInput{.parentPostId = postId, .saveStatuses = {"done"}}}});
    loop.advance(250ms);  // past the store's merge throttle
  }

  platform::test::TestLoop loop;
};

TEST_F(DailyDotWiringTest, TheBarIsToldOfSummariesOfAStoreInstalledAfterTheRootParts) {
  ProjectSummaryStore::setShared(nullptr);
  RootPresentations presentations;
  installDailyRoot(presentations);
  ASSERT_TRUE(presentations.dailyDot && presentations.dailyDotChanges);
  int changes = 0;
  auto counting = presentations.dailyDotChanges->objectWillChange().sink([&](int) { ++changes; });

  auto first = installStore();
  presentations.dailyDot();  // the bar renders once the months have loaded
  finish(*first, "today");
  EXPECT_EQ(changes, 1) << "a finished picture re-renders the bar";

  // A store made anew (the saves installed again) is followed instead of the old one.
  auto second = installStore();
  presentations.dailyDot();
  finish(*first, "other");
  EXPECT_EQ(changes, 1) << "the replaced store is no longer followed";
  finish(*second, "today");
  EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace dotwell::test
