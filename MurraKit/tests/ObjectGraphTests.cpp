// The object graph: nothing built before the first manager request, the manager built once, the
// start-up actions queued after the replayed ones, clear failures, a graph per storage root.
#include "GraphTestSupport.h"

#include <core/MurraLog.h>
#include <database/ActionQueries.h>
#include <database/MurraDatabase.h>
#include <v2/action/ActionRepositoryImplDatabase.h>
#include <v2/action/MaintenanceActions.h>
#include <v2/ios/MurraKitCoreServices.h>
#include <v2/ios/MurraKitMurraGraph.h>
#include <v2/post/PostAction.h>

#include <Platform/Storage/Container.h>

#include <algorithm>
#include <mutex>
#include <thread>

namespace murra::v2::test {
namespace {

using GraphBuildTest = GraphTest;

// The paths are checked before and after the first manager request, so the files can only come
// from that request. The two later requests must hand back the same pointer, and each service URL
// may be asked for once, which together rule out a second build.
TEST_F(GraphBuildTest, CreateOpensNothingUntilTheFirstManagerRequestWhichBuildsTheManagerOnce) {
  const auto config = makeConfig();
  // A reference, not a copy: it reads the counters of the provider that the graph is given through
  // config. The cast is unchecked, so makeConfig() has to supply a ServiceUrls.
  const auto& urls = static_cast<ServiceUrls&>(*config.network.urlProvider);
  graph = create(config);
  // Drains the loop first, so that work queued by create() would already have shown up as files on
  // disk.
  t.runUntilIdle();
  EXPECT_FALSE(std::filesystem::exists(databaseFile)) << "no database before the manager is asked for";
  EXPECT_FALSE(std::filesystem::exists(root)) << "no storage root before the manager is asked for";

  auto manager = graph->getMurraManagerOrThrow();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(std::filesystem::exists(databaseFile));
  EXPECT_TRUE(std::filesystem::is_directory(root));
  // Both accessors must return the one built instance, whichever is called and in whatever order.
  EXPECT_EQ(graph->getMurraManager(), manager);
  EXPECT_EQ(graph->getMurraManagerOrThrow(), manager);
  // Every client and the HTTP client's token check share one answer per service.
  EXPECT_EQ(urls.asked(),
            (std::map<std::string, int>{
                {"creation", 1}, {"feedbacks", 1}, {"performance", 1}, {"recommendation", 1}, {"social", 1}}));
}

// create() accepts the bad path without complaint; the check happens in the build, so the error
// surfaces at the manager request.
TEST_F(GraphBuildTest, ARelativeRootFailsEveryRequestWithTheWrappedMessage) {
  auto config = makeConfig();
  config.storage.rootDirPath = "murra-kit";
  graph = create(config);
  // The second pass shows that a failed build leaves no half-built manager behind: asking again
  // gives the same exception, not a null or a different message.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      graph->getMurraManagerOrThrow();
      FAIL() << "a relative root must fail the build";
    } catch (const GetMurraManagerException& e) {
      EXPECT_STREQ(e.what(), "Error while getting murra manager: Root dir should be absolute. Found murra-kit");
      // The original error travels as an exception_ptr, whose type can only be tested by
      // rethrowing it.
      EXPECT_THROW(std::rethrow_exception(e.cause()), std::invalid_argument);
    }
  }
}

// The exported wrapper turns the exception into a null result plus an out parameter, for callers
// that do not catch.
TEST_F(GraphBuildTest, TheExportedGraphReportsAFailedBuildInTheErrorSlot) {
  platform::Container::setUp(dir / "container");
  auto config = makeConfig();
  config.storage.rootDirPath = "relative/root";
  MurraKitMurraGraph exported(create(config));
  std::exception_ptr error;
  EXPECT_EQ(exported.getMurraManagerOrThrowAndReturnError(&error), nullptr);
  // Has to be an ASSERT: rethrowing a null exception_ptr below is undefined behaviour.
  ASSERT_TRUE(error);
  try {
    std::rethrow_exception(error);
  } catch (const MurraKitGetMurraManagerException& e) {
    // The slot holds the exported exception type, not the GetMurraManagerException of the inner
    // graph, but the text is the same prefix followed by the cause's message and the path as
    // configured.
    EXPECT_STREQ(e.what(), "Error while getting murra manager: Root dir should be absolute. Found relative/root");
    EXPECT_TRUE(e.cause());
  }
  EXPECT_EQ(exported.getMurraManagerOrThrowAndReturnError(nullptr), nullptr) << "no error slot: still no manager";
}

TEST_F(GraphBuildTest, StartUpActionsQueueAfterTheReplayedOnesAndAPoisonRowIsSkipped) {
  for (const bool collectGarbage : {true, false}) {
    SCOPED_TRACE(collectGarbage ? "with garbage collection" : "without garbage collection");
    // The second pass must not find rows stored by the first, or its pending list and row count
    // would be off.
    std::filesystem::remove_all(dir / "databases");
    const auto like = std::make_shared<action::PostAction::Like>(models::LocalId{"post-1"});
    {
      // What the previous process left: a like to replay and a row no library version decodes.
      auto previous = std::make_shared<database::MurraDatabase>(databaseFile);
      action::ActionRepositoryImplDatabase(std::make_shared<core::RepositoryDevToolImpl>(), previous)
          .writeAction(*like);
      previous->actionQueries().upsertAction("action_from_the_future", "{}", "poison");
    }
    // The block above has ended, so the test has let go of its own database object before the
    // graph opens the same file.
    graph = create(makeConfig(collectGarbage));
    auto manager = graph->getMurraManagerOrThrow();

    // Order matters here: the replayed like comes first, then the garbage collection if it is
    // enabled, then the disk usage report. That makes three entries in the first pass and two in
    // the second.
    std::vector<std::string> expected{like->getSerializedType()};
    if (collectGarbage) expected.push_back(action::CollectGarbageRemoteFiles().getSerializedType());
    expected.push_back(action::SendDiskUsageReport().getSerializedType());
    EXPECT_EQ(pendingTypes(*manager), expected);
    // Two rows in both passes, the like and the poison one, although the pending list has three or
    // two entries: the start-up actions have added no rows.
    EXPECT_EQ(graph->database()->actionQueries().selectAll().executeAsList().size(), 2u)
        << "the undecodable row stays stored";
    // The manager goes before the graph, and the loop then runs whatever their release queued,
    // before the next pass deletes the directory under them.
    manager.reset();
    graph.reset();
    t.runUntilIdle();
  }
}

TEST_F(GraphBuildTest, AnotherRootGetsANewGraphAndTheSameRootItsLivingOne) {
  const auto like = std::make_shared<action::PostAction::Like>(models::LocalId{"post-1"});
  {
    auto previous = std::make_shared<database::MurraDatabase>(databaseFile);
    action::ActionRepositoryImplDatabase(std::make_shared<core::RepositoryDevToolImpl>(), previous).writeAction(*like);
  }
  graph = create(makeConfig());
  auto manager = graph->getMurraManagerOrThrow();
  // A second graph on this root would replay the stored like through a second executor, so the
  // service would get it twice: the root's living graph answers instead, and its one executor
  // holds the like once.
  const auto again = create(makeConfig());
  // Holds because the variable graph still keeps the first one alive; the lookup is for a living
  // graph of the same root.
  EXPECT_EQ(again, graph);
  EXPECT_EQ(again->getMurraManagerOrThrow(), manager);
  const auto types = pendingTypes(*manager);
  // Counts only the like, since the pending list also holds the start-up actions.
  EXPECT_EQ(std::count(types.begin(), types.end(), like->getSerializedType()), 1);

  auto other = makeConfig();
  other.storage.rootDirPath = (dir / "another-root").string();
  const auto independent = create(other);
  EXPECT_NE(independent, graph);
  EXPECT_EQ(independent->configuration().storage.rootDirPath, other.storage.rootDirPath);
  EXPECT_FALSE(std::filesystem::exists(dir / "another-root")) << "a new graph builds nothing yet";
  // The reuse rule applies to the second root as well, even though its manager was never
  // requested.
  EXPECT_EQ(create(other), independent);
}

TEST_F(GraphBuildTest, TheConsoleLoggerIsInstalledOncePerThreadForDebugOrLoggingConfigurations) {
  using Build = config::MurraConfig::App::BuildType;
  using Level = config::MurraConfig::Network::LogLevel;
  struct Case {
    Build build;
    Level level;
    bool installed;
  };
  // Either condition is enough: a debug build without network logging installs the logger, and so
  // does a release build with logging at INFO. Only release with NONE stays silent.
  const std::vector<Case> cases = {
      {Build::RELEASE, Level::NONE, false}, {Build::DEBUG, Level::NONE, true}, {Build::RELEASE, Level::INFO, true}};
  // The destination outlives this test, so its state is remembered here and put back at the end.
  const bool wasInstalled = core::consoleLogDestinationInstalled();
  std::vector<platform::LogRecord> lines;
  std::mutex linesMutex;
  // The sink receives records from other subsystems too, hence the filter, and may be called from
  // another thread, hence the mutex.
  platform::setLogSink([&](const platform::LogRecord& r) {
    std::lock_guard lock(linesMutex);
    if (r.subsystem == "com.orvik.murra") lines.push_back(r);
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.build) * 10 + static_cast<int>(c.level));
    core::uninstallConsoleLogDestinationForTesting();  // as a fresh process starts
    lines.clear();
    bool installed = false;
    // A thread of its own: the companion, and its flag, are per thread.
    std::thread([&] {
      auto config = makeConfig();
      config.app.buildType = c.build;
      config.network.logLevel = c.level;
      auto& companion = MurraGraph::Companion::current();
      auto made = companion.create(config, std::make_shared<DriverFactory>(databaseFile));
      // With the first graph released, the second create() cannot simply be answered by the living
      // graph of the same root and has to go through creation again.
      made.reset();
      made = companion.create(config, std::make_shared<DriverFactory>(databaseFile));  // a second create
      // Read inside the thread, because current() on the test's own thread would give a different
      // companion.
      installed = companion.isLoggerInstalled();
      made.reset();
    }).join();
    EXPECT_EQ(installed, c.installed);
    // Logged from the test's thread after the join, so the line arrives only if the installation
    // reaches beyond the thread that made it.
    actionLog().warning("one library line");
    std::lock_guard lock(linesMutex);
    // A destination installed by both create() calls would write the line twice and give 2 here.
    EXPECT_EQ(lines.size(), c.installed ? 1u : 0u) << "nothing installed writes nothing; installed once, once";
  }
  // The sink captures lines and linesMutex by reference, so it must be removed before they go out
  // of scope.
  platform::setLogSink({});
  if (wasInstalled) {
    core::installConsoleLogDestination();
  } else {
    core::uninstallConsoleLogDestinationForTesting();
  }
}

}  // namespace
}  // namespace murra::v2::test
