// The editor's views rendered headless and compared with the reference PNGs in tests/golden: the
// keys in their colour schemes and pressed, the swatches, the draft cell, the rows over a screen
// model, the settings page, the tooltip bubble and the two panels on a phone and a tablet.
#include "EditorTestSupport.h"

#include <Editor/EditorKey.h>
#include <Editor/EditorSegmentKey.h>
#include <Editor/PixelEditorPaletteStrip.h>
#include <Editor/PixelEditorSettingsPanel.h>
#include <Editor/PixelEditorToolKeyboard.h>
#include <Editor/PixelEditorTooltipBubble.h>
#include <Editor/PixelEditorTopBar.h>
#include <Overlay/OverlayStrings.h>
#include <Previews/ColorPickerPanelView.h>
#include <Previews/PaletteSwatch.h>
#include <Previews/PixelEditorDraftCell.h>
#include <Previews/PixelEditorImportPanelView.h>

#include <chrono>

namespace dotwell::test {
namespace {

// Renders views without a window and compares the bitmaps with stored reference images. Each shot
// runs on a loop, driver and host of its own: render() calls the given factory, places the result
// in a hosting view with the shot's screen size and design scale, lets time pass and captures it.
// Fixture tests supply a prepared model that several shots can share, with the rows built anew for
// each. Whatever reaches the screen must therefore be the same on every run.
struct Shot {
  Size screen{375, 120};
  // Device pixels per point. screen is in points, so the default shot is 750 by 240 pixels.
  double scale = 2;
  // Design scale, passed to the views through the environment. Unlike scale it does not change the
  // bitmap's size.
  double ds = 1;
  // Where a finger is held during the capture, in points of the screen; empty means at rest.
  std::optional<Point> pressAt = std::nullopt;
};

Bitmap render(const Shot& shot, const std::function<decl::AnyView()>& make) {
  platform::test::TestLoop loop;
  platform::ui::TestDriver driver(loop, platform::ui::TestDriver::customDevice(shot.screen, shot.scale));
  // The factory runs only now, so the view is built while this shot's loop and driver exist.
  auto host = std::make_shared<decl::HostingView>(
      make().environment<decl::DesignScaleKey>(shot.ds).environment<decl::ScreenSizeKey>(shot.screen));
  driver.install(host);
  // Gives opening animations time to finish, so that the capture does not catch a frame halfway.
  driver.advance(0.3);
  if (shot.pressAt) {
    driver.touches().down(1, *shot.pressAt);
    driver.advance(0.05);
  }
  Bitmap out = driver.render();
  // The touch is cancelled, not lifted, so ending the press does not count as a tap on the key.
  if (shot.pressAt) driver.touches().cancel(1);
  // The order matters: the host goes first, then the shared loading panel, and the loop runs what
  // they left queued before it is destroyed. Otherwise one shot could leak state into the next.
  host.reset();
  LoadingPanel::resetShared();
  loop.runUntilIdle();
  return out;
}

decl::AnyView onPaper(decl::AnyView content) {
  return decl::ZStack({decl::AnyView(Color::rgb(242, 242, 246)), std::move(content)});
}

// Seven keys of 40, a group of 75 and seven gaps of 6 make 397 points, which just fits the
// 420-point screen used for it.
decl::AnyView keyRow() {
  using Kind = EditorKeyIcon::Kind;
  const auto key = [](EditorKeyIcon icon, EditorKeyStyle style) {
    return decl::AnyView(EditorKey(std::move(icon), 40, 40, style, [] {}));
  };
  return decl::HStack(
      {key(EditorKeyIcon::sprite("pencil", 17, 17), {}),
       key(EditorKeyIcon::sprite("editor_bucket", 24, 24), {.selected = true}),
       key(EditorKeyIcon::sprite("close", 16, 16), {.tint = EditorKeyTint::red}),
       key(EditorKeyIcon::sprite("check", 16, 16), {.tint = EditorKeyTint::green}),
       key(EditorKeyIcon::sprite("arrow_undo", 30, 30), {.undoStyle = true}),
       key(EditorKeyIcon::sprite("arrow_undo", 32, 32, true), {.undoStyle = true, .enabled = false}),
       key(EditorKeyIcon::shape(Kind::squareFilled, 2.5, 22, 45), {}),
       decl::AnyView(EditorGroupContainer(
           75, 40,
           decl::HStack({decl::AnyView(EditorSegmentKey(EditorKeyIcon::shape(Kind::squareOutline, 18, 18), 29.5, 40,
                                                        true, [] {})),
                         decl::AnyView(EditorSegmentKey(EditorKeyIcon::shape(Kind::circleOutline, 20, 20), 29.5, 40,
                                                        false, [] {}))},
                        0)))},
      6);
}

TEST(EditorGolden, KeysInTheirSchemesAtRestAndPressed) {
  // Centred, the row starts 11.5 points in, so the first key spans 11.5 to 51.5 and the press at x
  // = 23 falls on it.
  EXPECT_TRUE(matchesEditorGolden(render({.screen = {420, 80}}, [] { return onPaper(keyRow()); }), "editor_keys"));
  // The first key held: face, border and glyph sunk over the lip.
  EXPECT_TRUE(
      matchesEditorGolden(render({.screen = {420, 80}, .pressAt = Point{23, 40}}, [] { return onPaper(keyRow()); }),
                          "editor_keys_pressed"));
  // Screen and design scale double together, so a row that follows the design scale takes 794 of
  // 840 points and keeps its proportions.
  EXPECT_TRUE(matchesEditorGolden(render({.screen = {840, 160}, .ds = 2}, [] { return onPaper(keyRow()); }),
                                  "editor_keys_ds2"));
}

TEST(EditorGolden, SwatchesAndDraftCells) {
  EXPECT_TRUE(
      matchesEditorGolden(render({.screen = {320, 80}},
                                 [] {
                                   // The counts lie on both sides of a thousand and include a
                                   // five-digit number and 0, and the last colour is half
                                   // transparent.
                                   return onPaper(decl::HStack(
                                       {decl::AnyView(PaletteSwatch(RGBA32::opaque(255, 255, 255), false, 999, [] {})),
                                        decl::AnyView(PaletteSwatch(RGBA32::opaque(255, 0, 0), true, 1050, [] {})),
                                        decl::AnyView(PaletteSwatch(RGBA32::opaque(20, 20, 20), false, 12000, [] {})),
                                        decl::AnyView(PaletteSwatch(RGBA32{28, 176, 246, 128}, false, 0, [] {}))},
                                       6));
                                 }),
                          "editor_swatches"));
  // Each count is one text at the font's own advances: at one pixel a point, as in the window, a
  // glyph put on a whole pixel drew "442" as "4 42" and "79" as "7 9".
  const auto counts = [] {
    std::vector<decl::AnyView> row;
    for (const std::int64_t count : {442, 552, 114, 79})
      row.push_back(decl::AnyView(PaletteSwatch(RGBA32::opaque(255, 255, 255), false, count, [] {})));
    // Repeats 442 on a dark colour, so the same digits are compared on light and dark swatches.
    row.push_back(decl::AnyView(PaletteSwatch(RGBA32::opaque(40, 90, 200), false, 442, [] {})));
    return onPaper(decl::HStack(std::move(row), 6));
  };
  EXPECT_TRUE(matchesEditorGolden(render({.screen = {300, 60}, .scale = 1}, counts), "editor_swatch_counts"));
  EXPECT_TRUE(matchesEditorGolden(render({.screen = {300, 60}, .scale = 2}, counts), "editor_swatch_counts_scale2"));
  const auto now = std::chrono::system_clock::now();
  // The id and the times are made at run time. The reference image stays valid only while the cell
  // draws nothing that depends on them.
  auto draft = std::make_shared<PixelEditorDraft>(
      PixelEditorDraft::makeDraftId(), "Heart", PixelRows{{0, 1, 0, 1}, {1, 1, 1, 1}, {-2, 1, 1, -2}, {-2, -2, 1, -2}},
      std::vector<RGBA32>{RGBA32::opaque(252, 72, 72), RGBA32{28, 176, 246, 160}}, now, now);
  EXPECT_TRUE(matchesEditorGolden(
      render({.screen = {260, 140}},
             [draft] {
               // One draft is drawn twice with only the flag changed, so any difference between
               // the two cells comes from it.
               return onPaper(decl::HStack({decl::AnyView(PixelEditorDraftCell(draft, true)).frame(100, std::nullopt),
                                            decl::AnyView(PixelEditorDraftCell(draft, false)).frame(100, std::nullopt)},
                                           10));
             }),
      "editor_draft_cells"));
}

class EditorRowsGolden : public EditorModelFixture {};

TEST_F(EditorRowsGolden, TheRowsOverAModel) {
  // The stroke gives undo something to do, so its key is drawn enabled while redo stays disabled.
  paint(1, 1);
  model->session->setViewMode(PixelEditorViewMode::foreground);
  model->selectTool(PixelEditorToolType::rect);
  // Drops any tooltip the setup raised, leaving the rows uncovered.
  model->tooltip = std::nullopt;
  const auto m = model;
  const auto chromeFlag = chromeBinding;
  // Called once per shot, so it must copy its captures into the views and not move them out.
  const auto rows = [m, chromeFlag] {
    return onPaper(
        decl::VStack({decl::AnyView(PixelEditorTopBar(m, chromeFlag)), decl::AnyView(PixelEditorLayerControls(m)),
                      decl::Spacer(), decl::AnyView(PixelEditorToolOptionRow(m)), decl::AnyView(PixelEditorToolRow(m)),
                      decl::AnyView(PixelEditorPaletteStrip(m))},
                     0));
  };
  EXPECT_TRUE(matchesEditorGolden(render({.screen = {375, 320}}, rows), "editor_rows_phone"));
  // Both shots come out at 750 by 640 pixels: 375 by 320 at scale 2, and 750 by 640 at scale 1
  // with the design scale doubled.
  EXPECT_TRUE(matchesEditorGolden(render({.screen = {750, 640}, .scale = 1, .ds = 2}, rows), "editor_rows_ds2"));
}

TEST_F(EditorRowsGolden, SettingsPageAndTooltip) {
  // Has to live until the end of the test, as the settings page and the tooltip text both need the
  // English strings.
  const PackageTexts texts("en");
  const auto m = model;
  const auto chromeFlag = chromeBinding;
  EXPECT_TRUE(matchesEditorGolden(render({.screen = {375, 300}},
                                         [m, chromeFlag] {
                                           return decl::AnyView(PixelEditorSettingsPanel(m, chromeFlag))
                                               .frame(decl::FrameBounds{.maxWidth = decl::kInfinity,
                                                                        .maxHeight = decl::kInfinity})
                                               .background(Color::rgb(242, 242, 246));
                                         }),
                                  "editor_settings"));
  // Raised only after the settings shot and with the texts loaded, because the text is looked up
  // here and stored in the tooltip. The 0.3 s that render() lets pass is well within the 2.4 s a
  // tooltip stays.
  model->showTooltip(OverlayStrings::localized("pixel_editor_tooltip_select"), false,
                     PixelEditorTooltipAnchor::tool(PixelEditorToolType::select));
  EXPECT_TRUE(matchesEditorGolden(
      render({.screen = {375, 200}},
             [m] {
               // The tooltip layer goes around the paper, so the bubble is drawn over both the
               // background and the row.
               return pixelEditorTooltipLayer(
                   onPaper(decl::VStack({decl::Spacer(), decl::AnyView(PixelEditorToolRow(m))}, 0)), m);
             }),
      "editor_tooltip"));
}

ColorPickerRequest editRequest() {
  ColorPickerRequest r;
  r.initial = RGBA32::opaque(88, 204, 0);
  r.palette = std::vector<RGBA32>{RGBA32::opaque(255, 255, 255), RGBA32::opaque(88, 204, 0),
                                  RGBA32::opaque(252, 72, 72), RGBA32::opaque(28, 176, 246)};
  // Counts from 0 and must point at the palette entry equal to initial, here the green one.
  // Reordering the palette means changing this too.
  r.editedIndex = 1;
  r.editedUsageCount = 12;
  r.canMigrate = true;
  return r;
}

TEST(EditorGolden, PanelsOnAPhoneAndATablet) {
  const auto picker = [] { return decl::AnyView(ColorPickerPanelView(editRequest(), [] {})); };
  EXPECT_TRUE(matchesEditorGolden(render({.screen = {375, 667}}, picker), "editor_color_picker_phone"));
  EXPECT_TRUE(matchesEditorGolden(render({.screen = {1024, 768}, .scale = 1}, picker), "editor_color_picker_tablet"));
  // Has no palette and no edited index, in contrast to editRequest(); only the initial colour and
  // the permission to delete are set.
  ColorPickerRequest add;
  add.initial = RGBA32::opaque(28, 176, 246);
  add.canDelete = true;
  EXPECT_TRUE(matchesEditorGolden(
      render({.screen = {375, 667}}, [add] { return decl::AnyView(ColorPickerPanelView(add, [] {})); }),
      "editor_color_picker_delete"));
  EXPECT_TRUE(matchesEditorGolden(
      render({.screen = {375, 667}}, [] { return decl::AnyView(PixelEditorImportPanelView(std::nullopt, {}, {})); }),
      "editor_import_menu"));
}

}  // namespace
}  // namespace dotwell::test
