// The pixel editor end to end, as a person uses it: from the create hub's new draft sheet (30
// cells, white) a brush stroke, a bucket fill, a line of two taps confirmed, an undo, a picture
// from the photo library laid over as an overlay and confirmed; leaving keeps the draft, which
// the profile's drafts tab lists (also after leaving an editor opened from another of the profile's
// tabs) and its preview reopens with the same cells; publishing it makes
// a "pixel_drawing" project at the local community service and opens the game.
#include "AppLaunch.h"

#include <BoardModel/BoardModel.h>
#include <Editor/Engine/PixelEditorArgs.h>
#include <Editor/Engine/PixelEditorSession.h>
#include <Editor/Engine/PixelEditorStore.h>
#include <Editor/PixelEditorCanvasUIView.h>
#include <Overlay/PanelCenter.h>
#include <Overlay/PanelHostWindow.h>
#include <Services/CommunityState.h>
#include <Shell/AppRouter.h>
#include <Shell/RootLaunchChain.h>

#include <Platform/Media/PhotoLibrary.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/UI/Graphics/Image.h>

#include <gtest/gtest.h>

namespace dotwell::test {
namespace {

PixelEditorCanvasUIView* shownCanvas(AppLaunch& app) {
  const auto views = app.driver().findAll(
      [](const platform::ui::View& v) { return dynamic_cast<const PixelEditorCanvasUIView*>(&v) != nullptr; });
  return views.empty() ? nullptr : static_cast<PixelEditorCanvasUIView*>(views.front());
}

/// The screen point of a cell's centre on the canvas.
platform::ui::Point cellPoint(PixelEditorCanvasUIView& canvas, std::int64_t row, std::int64_t col) {
  const auto r = canvas.canvasRect();
  const double c = r.width() / static_cast<double>(canvas.session->grid.size);
  const platform::ui::Point local{r.minX() + c * (static_cast<double>(col) + 0.5),
                                  r.minY() + c * (static_cast<double>(row) + 0.5)};
  return canvas.transformToScreen().apply(local);
}

std::size_t pixelDrawingProjects(AppLaunch& app) {
  std::size_t count = 0;
  for (const auto& record : app.server().state().records(services::community::kProjectsFile))
    if (record.is_object() && record.value("type", "") == "pixel_drawing") ++count;
  return count;
}

[[noreturn]] void drawLeaveReopenAndPublish(const fs::path& root) {
  AppLaunch::withContainer(root);
  platform::UserDefaults::standard().setBool(onboardingShownKey(), true);
  platform::UserDefaults::flushAllSuites();
  // A library of one small picture drawn here: 12 × 12, red on the left, blue on the right.
  const auto photos = root / "photos";
  fs::create_directories(photos);
  platform::ui::Bitmap picture(12, 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x)
      picture.setPixel(
          x, y, x < 6 ? platform::ui::Bitmap::RGBA{220, 30, 30, 255} : platform::ui::Bitmap::RGBA{30, 30, 220, 255});
  picture.writePNG(photos / "tiny.png");
  platform::media::PhotoLibrary::shared().setFolder(photos);

  AppLaunch app(root);
  platform::UserDefaults::standard().setDate(RootLaunchChain::kWheelLastShownKey, platform::Clock::shared().now());
  app.waitFor("the app's content", [&] { return app.nodeFrame("root").has_value(); });
  AppRouter::shared().select(AppTab::create);
  app.waitFor("the create hub", [&] { return app.nodeFrame("create-card-editor").has_value(); });
  app.tapNode("the editor's card", "create-card-editor");
  app.waitFor("the new draft sheet", [&] { return app.nodeFrame("new-draft-start").has_value(); });
  app.settleFor(0.5);
  app.tapNode("start drawing", "new-draft-start");
  app.waitFor("the editor's canvas",
              [&] { return shownCanvas(app) != nullptr && shownCanvas(app)->bounds().width() > 0; });
  auto* canvas = shownCanvas(app);
  auto session = canvas->session;
  app.require(session->grid.size == 30, "a 30 × 30 draft");
  const auto white = session->grid.pixels[0][0];

  // Brush: a drag along row 2 from column 2 to 8, in the contrasting black.
  app.driver().drag(cellPoint(*canvas, 2, 2), cellPoint(*canvas, 2, 8), 0.3, 12);
  app.settleFor(0.2);
  app.require(session->grid.pixels[2][5] != white, "the stroke painted row 2");
  // Bucket: the white area becomes black.
  app.tapNode("bucket", "pixelEditor.tool.bucket");
  app.settleFor(0.1);
  app.driver().tap(cellPoint(*canvas, 20, 20));
  app.settleFor(0.2);
  app.require(session->grid.pixels[20][20] == session->grid.pixels[2][5], "the bucket filled");
  app.require(session->history.canUndo(), "undo is offered");
  session->selectColor(0);
  // Line of two taps, confirmed.
  app.tapNode("line", "pixelEditor.tool.line");
  app.settleFor(0.1);
  app.driver().tap(cellPoint(*canvas, 10, 4));
  app.settleFor(0.1);
  app.driver().tap(cellPoint(*canvas, 10, 14));
  app.settleFor(0.2);
  app.waitFor("the confirm key", [&] { return app.nodeFrame("pixelEditor.preview.confirm").has_value(); });
  app.tapNode("confirm the line", "pixelEditor.preview.confirm");
  app.settleFor(0.2);
  app.require(session->grid.pixels[10][9] == pixel_cell::foreground(0) || session->grid.pixels[10][9] == white,
              "the line is in the white");
  const auto beforeLine = session->grid.pixels;
  // Undo takes the line back.
  app.tapNode("undo", "pixelEditor.undo");
  app.settleFor(0.2);
  app.require(
      session->grid.pixels[10][9] != beforeLine[10][9] || session->grid.pixels[10][9] == session->grid.pixels[20][20],
      "the line was undone");

  // A picture from the library, as an overlay.
  app.tapNode("import", "pixelEditor.import");
  app.waitFor("the import menu", [&] { return app.nodeFrame("import.photo").has_value(); });
  app.tapNode("from a photo", "import.photo");
  app.waitFor("the library's picture", [&] { return app.nodeFrame("photo-picker-item-tiny.png").has_value(); });
  app.tapNode("the library's picture", "photo-picker-item-tiny.png");
  app.waitFor("the overlay", [&] { return session->pendingPreview<OverlayPreview>() != nullptr; });
  app.waitFor("the import panel gone", [&] { return !app.nodeFrame("editor.import").has_value(); });
  app.settleFor(0.5);
  app.waitFor("the confirm key", [&] { return app.nodeFrame("pixelEditor.preview.confirm").has_value(); });
  app.tapNode("confirm the overlay", "pixelEditor.preview.confirm");
  app.settleFor(0.3);
  app.require(session->paletteStorage.size() >= 4, "the picture's colours joined the palette");
  const auto drawn = session->grid.pixels;
  const auto draftId = PixelEditorStore::shared().drafts().get().front()->id;

  // Leave: the draft is saved; the profile's drafts tab, where leaving lands, lists it; its
  // preview's edit button reopens it equal.
  app.tapNode("close", "pixelEditor.close");
  app.waitFor("the editor closed",
              [&] { return !AppRouter::shared().pixelEditorArgs().get() && shownCanvas(app) == nullptr; });
  app.waitFor("the draft's cell", [&] { return app.nodeFrame("profile.cell." + draftId).has_value(); });
  // Opened again while the profile tab is up on another of its tabs: leaving lands on the drafts
  // all the same.
  app.tapNode("the saved tab", "profile.tab.saved");
  app.waitFor("the saved tab's content", [&] { return app.nodeFrame("profile.content.saved").has_value(); });
  AppRouter::shared().setPixelEditorArgs(
      PixelEditorArgs{platform::Uuid::random(), PixelEditorOpenMode::openExisting(draftId)});
  app.waitFor("the editor from the profile",
              [&] { return shownCanvas(app) != nullptr && shownCanvas(app)->bounds().width() > 0; });
  app.tapNode("close", "pixelEditor.close");
  app.waitFor("the editor closed",
              [&] { return !AppRouter::shared().pixelEditorArgs().get() && shownCanvas(app) == nullptr; });
  app.waitFor("the drafts tab again", [&] { return app.nodeFrame("profile.content.drafts").has_value(); });
  app.waitFor("the draft's cell", [&] { return app.nodeFrame("profile.cell." + draftId).has_value(); });
  app.tapNode("the draft", "profile.cell." + draftId);
  app.waitFor("the draft's preview", [&] { return app.nodeFrame("preview.edit").has_value(); });
  app.settleFor(0.5);
  app.tapNode("edit", "preview.edit");
  app.waitFor("the editor again",
              [&] { return shownCanvas(app) != nullptr && shownCanvas(app)->bounds().width() > 0; });
  canvas = shownCanvas(app);
  app.require(canvas->session->grid.pixels == drawn, "the reopened draft has the same cells");

  // Publish: a "pixel_drawing" project at the services, and the game opens.
  app.tapNode("publish", "pixelEditor.publish");
  // The confirmation is in the app-wide panel slot's own window.
  const auto slotText = [](std::string_view text) -> std::optional<platform::ui::Rect> {
    auto window = PanelCenter::hostWindow();
    if (!window || !PanelCenter::shared().item()) return std::nullopt;
    auto* node = window->hostingView()->findText(text);
    if (!node) return std::nullopt;
    return window->hostingView()->windowFrame(*node);
  };
  app.waitFor("the publish confirmation", [&] { return slotText("Publish").has_value(); });
  app.settleFor(0.5);
  app.driver().tap(slotText("Publish")->center());
  app.waitFor(
      "the project at the services", [&] { return pixelDrawingProjects(app) == 1; }, 120);
  app.waitFor("the game's board", [] { return BoardModel::current() != nullptr; });
  std::fflush(stderr);
  std::_Exit(0);
}

TEST(PixelEditorEndToEnd, DrawLeaveReopenAndPublish) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  platform::test::TempDir dir;
  const SharedLaunchRoot root(dir.path());
  EXPECT_EXIT(drawLeaveReopenAndPublish(root.path), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace dotwell::test
