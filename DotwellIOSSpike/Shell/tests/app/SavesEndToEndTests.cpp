// Saves survive a kill end to end: a launch colours a few cells of a drawing and is killed right
// after the board's save returned; the next launch on the same container and services shows the
// cells, offers the drawing in the resume panel, and the services end up with exactly one project
// of the drawing carrying them.
#include "AppLaunch.h"

#include <BoardModel/BoardModel.h>
#include <Content/ProjectData.h>
#include <Content/ProjectStore.h>
#include <Services/CommunityState.h>
#include <Shell/RootLaunchChain.h>

#include <Platform/Core/Clock.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace dotwell::test {
namespace {

/// A post of the sample content, opened at start as `--drawing` opens it.
constexpr const char* kColouredPost = "01fa34b9-732a-5f2a-bf6f-4e394f145343";

/// The projects the services hold of the drawing the app opens as `drawingId` (a post's picture,
/// whose project names the post it was made from), each as the cells its save paints.
std::vector<std::vector<std::int64_t>> servicesProjectsOf(AppLaunch& app, const std::string& drawingId) {
  std::vector<std::vector<std::int64_t>> found;
  for (const auto& record : app.server().state().records(services::community::kProjectsFile)) {
    if (!record.is_object() || !record.contains("data")) continue;
    const auto& stored = record.at("data");
    const std::string text = stored.is_string() ? stored.get<std::string>() : stored.dump();
    const auto data = MurraDrawingData::fromJsonText(text);
    const bool ofThePost = record.value("original_post_id", nlohmann::json()) == drawingId;
    if (!data || (!ofThePost && data->pixelDrawingId != drawingId)) continue;
    found.push_back(paintedIndices(data->progression, data->matrix));
  }
  return found;
}

/// Paints the board's first five cells not painted yet; their numbers, in board order.
std::vector<std::int64_t> paintFiveCells(AppLaunch& app, BoardModel& board) {
  std::vector<BoardCell> painted;
  std::vector<std::int64_t> cells;
  for (std::int64_t row = 0; row < board.rows() && painted.size() < 5; ++row)
    for (std::int64_t col = 0; col < board.cols() && painted.size() < 5; ++col)
      if (board.value(col, row) > 0 && !board.isPainted(col, row)) {
        painted.push_back({col, row});
        cells.push_back(row * board.cols() + col);
      }
  app.require(painted.size() == 5, "five cells to colour");
  board.paintCells(painted);
  return cells;
}

/// A launch that colours a few cells of a drawing and is killed right after the board's save
/// returned: nothing of the app is shut down or flushed.
[[noreturn]] void colourThenGetKilled(const fs::path& root) {
  // This installation has seen the onboarding (its own test takes it).
  AppLaunch::withContainer(root);
  platform::UserDefaults::standard().setBool(onboardingShownKey(), true);
  platform::UserDefaults::flushAllSuites();
  AppLaunch app(root, std::string(kColouredPost));
  app.waitFor("the drawing's board", [] { return BoardModel::current() != nullptr; });
  app.waitFor("the project store's first projection",
              [] { return ProjectStore::shared() != nullptr && ProjectStore::shared()->projectedOnce(); });
  auto board = BoardModel::current();
  const std::vector<std::int64_t> cells = paintFiveCells(app, *board);
  const std::string drawingId = board->drawingId();
  // The game screen's autosave hands the cells to the store; once its record shows them the
  // save has returned, and it is acknowledged.
  app.waitFor("the autosave", [&] {
    const auto& records = ProjectStore::shared()->records();
    const auto it = records.find(drawingId);
    return it != records.end() && it->second->paintedIndices == cells;
  });
  platform::writeFileAtomically(colouredFile(root), nlohmann::json{{"drawing_id", drawingId}, {"cells", cells}}.dump());
  std::fflush(stderr);
  std::_Exit(0);
}

/// The launch after the kill: the store shows the cells, the resume panel offers the drawing, and
/// the services end up with one project of the drawing carrying them.
[[noreturn]] void nextLaunchRestoresTheCells(const fs::path& root) {
  AppLaunch app(root);
  // The daily wheel was spun today: the resume panel is the launch's first offer.
  platform::UserDefaults::standard().setDate(RootLaunchChain::kWheelLastShownKey, platform::Clock::shared().now());
  const auto coloured = nlohmann::json::parse(*platform::readFile(colouredFile(root), 1 << 20));
  const auto drawingId = coloured.at("drawing_id").get<std::string>();
  const auto cells = coloured.at("cells").get<std::vector<std::int64_t>>();
  app.waitFor("the app's content", [&] { return app.nodeFrame("root").has_value(); });
  app.waitFor("the restored cells", [&] {
    const auto store = ProjectStore::shared();
    if (!store) return false;
    const auto it = store->records().find(drawingId);
    return it != store->records().end() && it->second->paintedIndices == cells;
  });
  app.waitFor("the resume panel", [&] { return app.nodeFrame("root.resume").has_value(); });
  app.waitFor("one project of the drawing at the services, with the cells",
              [&] { return servicesProjectsOf(app, drawingId) == std::vector<std::vector<std::int64_t>>{cells}; });
  // Settled a while longer: a journaled save sent again must not make a second project.
  app.settleFor(5);
  app.require(servicesProjectsOf(app, drawingId).size() == 1, "still one project of the drawing");
  std::fflush(stderr);
  std::_Exit(0);
}

/// A launch whose services do not take the picture's fork, nor for a while the list of the user's
/// projects (services that went away and came back): the person paints on and never relaunches,
/// and the services end up with one project of the picture carrying every cell.
[[noreturn]] void paintWhileTheServicesAreAway(const fs::path& root) {
  AppLaunch::withContainer(root);
  platform::UserDefaults::standard().setBool(onboardingShownKey(), true);
  platform::UserDefaults::flushAllSuites();
  AppLaunch app(root, std::string(kColouredPost));
  app.server().script("POST", std::string("/projects/from-post/") + kColouredPost,
                      services::ScriptedAnswer{.status = 503, .body = "{}", .times = 1});
  app.server().script("GET", "/projects", services::ScriptedAnswer{.status = 503, .body = "{}", .times = 3});
  app.waitFor("the drawing's board", [] { return BoardModel::current() != nullptr; });
  app.waitFor("the project store's first projection",
              [] { return ProjectStore::shared() != nullptr && ProjectStore::shared()->projectedOnce(); });
  auto board = BoardModel::current();
  const std::vector<std::int64_t> cells = paintFiveCells(app, *board);
  const std::string drawingId = board->drawingId();
  app.waitFor(
      "one project of the drawing at the services, with the cells, in the same session",
      [&] { return servicesProjectsOf(app, drawingId) == std::vector<std::vector<std::int64_t>>{cells}; }, 120);
  app.settleFor(10);
  app.require(servicesProjectsOf(app, drawingId).size() == 1, "still one project of the drawing");
  // Opened by the post's id alone, the picture is still the post's: its project names the post,
  // the drawing by the drawing's own id, and the picture's title.
  for (const auto& record : app.server().state().records(services::community::kProjectsFile)) {
    app.require(record.value("original_post_id", nlohmann::json()) == kColouredPost, "the project names its post");
    const auto& stored = record.at("data");
    const auto data = MurraDrawingData::fromJsonText(stored.is_string() ? stored.get<std::string>() : stored.dump());
    app.require(data && !data->pixelDrawingId.empty() && data->pixelDrawingId != kColouredPost,
                "the project names the drawing by its own id");
    app.require(data && data->title && *data->title != kColouredPost, "the project carries the picture's title");
  }
  std::fflush(stderr);
  std::_Exit(0);
}

TEST(SavesEndToEnd, SavesMadeWhileTheServicesAreAwayReachThemInTheSameSession) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  platform::test::TempDir dir;
  const SharedLaunchRoot root(dir.path());
  EXPECT_EXIT(paintWhileTheServicesAreAway(root.path), ::testing::ExitedWithCode(0), "");
}

TEST(SavesEndToEnd, ColouredCellsSurviveAKillAndTheNextLaunchRestoresThem) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  platform::test::TempDir dir;
  const SharedLaunchRoot root(dir.path());
  EXPECT_EXIT(colourThenGetKilled(root.path), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(nextLaunchRestoresTheCells(root.path), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace dotwell::test
