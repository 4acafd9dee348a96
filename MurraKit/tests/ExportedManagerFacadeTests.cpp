// The exported manager facade: streams deliver on the main run loop, `close` is idempotent and
// final, `value` reads without subscribing, the wrappers are built once, and the new facade
// classes are in the shared library's dynamic symbol table.
#include "GraphTestSupport.h"
#include "SymbolTableSupport.h"

#include <v2/action/ActionTest.h>
#include <v2/ios/MurraKitMurraGraph.h>
#include <v2/ios/MurraKitMurraManagerWrapper.h>
#include <v2/post/PostRepositoryImplDatabase.h>

#include <Platform/Core/RunLoop.h>

#include <thread>

namespace murra::v2::test {
namespace {

using namespace std::chrono_literals;

// Checks the facade by writing through one path and reading through another. The fixture wraps the
// graph's manager in the facade and opens a post repository on the same database and executor, so
// what a test writes with the repository reaches the facade's streams and readers through the
// shared database. Tests turn the loop themselves with runUntil and advance, which lets them check
// what has happened before any delivery. The closing symbol test needs no graph and reads the
// library's dynamic symbol table instead.
class ManagerFacadeTest : public GraphTest {
 protected:
  std::unique_ptr<MurraKitMurraManagerWrapper> facade;
  std::shared_ptr<post::PostRepositoryImplDatabase> posts;

  void SetUp() override {
    GraphTest::SetUp();
    graph = create(makeConfig(false));
    facade = std::make_unique<MurraKitMurraManagerWrapper>(graph->getMurraManagerOrThrow());
    posts = std::make_shared<post::PostRepositoryImplDatabase>(std::make_shared<core::RepositoryDevToolImpl>(),
                                                               graph->database(), t.executor());
  }
  void TearDown() override {
    // Both objects were built from the graph, so they are released, in the reverse of SetUp's
    // order, before the base fixture tears down.
    posts.reset();
    facade.reset();
    GraphTest::TearDown();
  }
};

TEST_F(ManagerFacadeTest, TheWrappersAreBuiltOnceAndHandedOutEveryTime) {
  EXPECT_EQ(facade->actionExecutor(), facade->actionExecutor());
  EXPECT_EQ(facade->stateObservers(), facade->stateObservers());
  ASSERT_NE(facade->advancedFeatures()->memoryManager(), nullptr);
  EXPECT_EQ(facade->advancedFeatures()->httpClient(), facade->advancedFeatures()->httpClient());
  // A null manager is refused at construction, so a wrapper that exists was given a manager.
  EXPECT_THROW(MurraKitMurraManagerWrapper(nullptr), std::invalid_argument);
}

TEST_F(ManagerFacadeTest, ObservingDeliversTheCurrentStateOnTheMainLoopThenEachChange) {
  auto stream = facade->stateObservers()->postPostId(MurraLocalId("p1"));
  std::vector<MurraKitPostState> seen;
  bool offMain = false;
  auto handle = stream->observeBlock([&](const MurraKitPostState& state) {
    if (!platform::RunLoop::main().isCurrent()) offMain = true;
    seen.push_back(state);
  });
  // This has to come before the first runUntil: nothing has turned the loop yet, so a delivery
  // seen here would have been made inside observeBlock itself.
  EXPECT_TRUE(seen.empty()) << "delivered on the loop, after the call returned";
  t.runUntil([&] { return seen.size() == 1; });
  EXPECT_EQ(seen.front().data().postId(), MurraLocalId("p1"));

  // The first state carried only the local id that was asked for; storing the post brings a second
  // one with the remote id r-p1.
  posts->writePost(rawPost("p1"));
  t.runUntil([&] { return seen.size() == 2; }, true);
  EXPECT_EQ(seen.back().data().remoteId(), MurraKitMurraRemoteId("r-p1"));
  EXPECT_FALSE(offMain);

  handle->close();
  handle->close();  // a second close does nothing
  // The like count is changed so that the row really differs from the stored one. Writing the same
  // post again might produce no new state even for an open observation, and the check below would
  // then prove nothing.
  posts->writePost([] {
    auto changed = rawPost("p1");
    changed.nbLikes = 3;
    return changed;
  }());
  // There is no condition to wait for when nothing should arrive, so time is moved on to give a
  // late delivery its chance.
  t.advance(1s);
  EXPECT_EQ(seen.size(), 2u) << "nothing after close";
}

TEST_F(ManagerFacadeTest, ClosingOneObservationLeavesTheOtherRunning) {
  auto stream = facade->stateObservers()->idsCollection(MurraKitMurraEntityCollectionPostMyPosts::shared());
  std::vector<std::size_t> first;
  std::vector<std::size_t> second;
  auto a = stream->observeBlock([&](const MurraKitStateLocalIdArray& ids) { first.push_back(ids.ids().size()); });
  auto b = facade->stateObservers()
               ->idsCollection(MurraKitMurraEntityCollectionPostMyPosts::shared())
               ->observeBlock([&](const MurraKitStateLocalIdArray& ids) { second.push_back(ids.ids().size()); });
  // Both observers must have their initial value before the first is closed. It also makes
  // second.back() below valid, since calling back() on an empty vector is undefined.
  t.runUntil([&] { return !first.empty() && !second.empty(); }, true);
  a->close();
  posts->writePosts(post::PostListIdentifier::MyPosts{}, {rawPost("a")}, false);
  t.runUntil([&] { return second.back() == 1; }, true);
  // The first observer keeps just the size 0 it received before the write, while the second has
  // gone on to 1.
  EXPECT_EQ(first, std::vector<std::size_t>{0});
  b->close();
}

TEST_F(ManagerFacadeTest, ValueReadsTheCurrentStateWithoutSubscribing) {
  posts->writePosts(post::PostListIdentifier::MyPosts{}, {rawPost("a"), rawPost("b")}, false);
  auto unobserved = facade->stateObservers()->idsCollection(MurraKitMurraEntityCollectionPostMyPosts::shared());
  t.advance(1s);
  EXPECT_TRUE(unobserved->value().ids().empty()) << "a state nobody observes keeps its initial value";
  // The reader returns both stored ids, a then b, although the stream above still holds its empty
  // initial value.
  EXPECT_EQ(facade->stateReaders()->idsCollection(MurraKitMurraEntityCollectionPostMyPosts::shared()).ids(),
            (std::vector<MurraLocalId>{MurraLocalId("a"), MurraLocalId("b")}));
}

TEST_F(ManagerFacadeTest, ActionStatusesAndPendingActionsStreamThroughTheExecutorWrapper) {
  auto executor = facade->actionExecutor();
  const auto never = MurraKitAction::from(std::make_shared<action::ActionTest::Wait>(0, true));
  // This action is never executed, so its status stays idle. Descriptions are compared because the
  // two sides are separately obtained status objects.
  EXPECT_EQ(executor->statusForAction(*never)->value()->description(),
            MurraActionStatus::from(action::ActionStatusIdle{})->description());

  const auto wait = MurraKitAction::from(std::make_shared<action::ActionTest::Wait>(5, true));
  std::vector<std::string> statuses;
  auto observing = executor->statusForAction(*wait)->observeBlock(
      [&](const std::shared_ptr<const MurraActionStatus>& status) { statuses.push_back(status->description()); });
  executor->executeAction(*wait);
  // Read straight after executeAction, without turning the loop: the action must already be listed
  // as pending by then, and back() relies on that list not being empty.
  EXPECT_EQ(executor->pendingActions()->value().values().back()->getSerializedType(), wait->getSerializedType());
  t.runUntil([&] { return !statuses.empty() && statuses.back().find("Succeeded") != std::string::npos; }, true);
  // The block captures a local vector by reference, so the observation is ended while that vector
  // still exists.
  observing->close();
}

TEST(ExportedManagerSymbols, TheManagerFacadeClassesAreInTheDynamicTable) {
  const auto& symbols = murra::test::dynamicSymbols();
  ASSERT_FALSE(symbols.empty());
  // An entry that stops at an opening parenthesis leaves the parameter types open, while one
  // ending in () also fixes an empty parameter list. The typeinfo entry matters because casts and
  // catches across the library boundary depend on it.
  for (const char* member :
       {"MurraKitMurraManagerWrapper::deleteAllLocalData()", "MurraKitStateObserversWrapper::postPostId(",
        "MurraKitStateReadersWrapper::idsCollection(", "MurraKitActionExecutorWrapper::statusForAction(",
        "MurraKitAdvancedFeaturesWrapper::MurraKitAdvancedFeaturesWrapper(",
        "MurraKitMurraManagerWrapperStateLocalIdArray::isEqual(", "MurraKitMurraActionArray::isEqual(",
        "MurraKitObservation::close()", "typeinfo for MurraKitCloseable",
        "MurraKitMurraGraph::getMurraManagerOrThrowAndReturnError(", "MurraKitMurraGraphCompanion::createMurraConfig(",
        "MurraKitMurraGraphCompanion::shared()"}) {
    EXPECT_TRUE(murra::test::anyStartsWith(symbols, member)) << "not exported: " << member;
  }
}

}  // namespace
}  // namespace murra::v2::test
