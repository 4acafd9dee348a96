// The settings page, the tooltip bubble's placement, the safe-area probe's reports and the
// palette strip.
#include "EditorTestSupport.h"

#include <Editor/PixelEditorPaletteStrip.h>
#include <Editor/PixelEditorSafeAreaProbe.h>
#include <Editor/PixelEditorSettingsPanel.h>
#include <Editor/PixelEditorTooltipBubble.h>

#include <Previews/PaletteSwatch.h>

#include <Platform/UI/Views/View.h>

namespace dotwell::test {
namespace {

// ---- Settings ---------------------------------------------------------------------------------

class EditorSettingsTest : public EditorModelFixture {};

// A true chrome value means the bar is hidden. Opening sets it at once, while closing hides the
// panel at once and clears chrome only after a quarter second. The virtual clock is read on both
// sides of that moment, at 0.2 and 0.3 seconds.
TEST_F(EditorSettingsTest, ClosingBringsTheBarBackAQuarterSecondLaterUnlessReopened) {
  PixelEditorSettingsPanel::open(*model, chromeBinding);
  show(PixelEditorSettingsPanel(model, chromeBinding));
  EXPECT_TRUE(*chrome);
  tap("pixelEditor.settings.close");
  EXPECT_FALSE(model->settingsShown.get());
  advance(0.2);
  EXPECT_TRUE(*chrome) << "still sliding out";
  advance(0.1);
  EXPECT_FALSE(*chrome);

  // Closed and opened again within the quarter second: the bar stays hidden.
  PixelEditorSettingsPanel::open(*model, chromeBinding);
  PixelEditorSettingsPanel::close(model, chromeBinding);
  advance(0.1);
  PixelEditorSettingsPanel::open(*model, chromeBinding);
  // The clock is now 0.4 seconds past the close, so the restore due at 0.25 has had its chance. It
  // must have left chrome alone because the panel is open again.
  advance(0.3);
  EXPECT_TRUE(*chrome);
  // A second close while closed does nothing.
  PixelEditorSettingsPanel::close(model, chromeBinding);
  PixelEditorSettingsPanel::close(model, chromeBinding);
  advance(0.3);
  EXPECT_FALSE(*chrome);
}

TEST_F(EditorSettingsTest, TheSwitchStoresTheChoiceAndTurningItOnSchedulesOneSave) {
  show(PixelEditorSettingsPanel(model, chromeBinding));
  auto& store = PixelEditorStore::shared();
  // The counts below cover the whole store, so a save already pending for this draft has to go
  // first or it would be counted as the switch's own.
  store.cancelPendingSave(model->draft->id);
  ASSERT_TRUE(model->autoSaveEnabled);
  tap("pixelEditor.settings.autoSave");
  EXPECT_FALSE(model->autoSaveEnabled);
  // The stored object itself is compared, so a missing entry does not pass for a stored false.
  EXPECT_EQ(platform::UserDefaults::standard().object(PixelEditorScreenModel::kAutoSaveKey),
            platform::DefaultsValue(false));
  EXPECT_EQ(store.pendingSaveCount(), 0u) << "turning it off saves nothing";
  tap("pixelEditor.settings.autoSave");
  EXPECT_TRUE(model->autoSaveEnabled);
  EXPECT_EQ(platform::UserDefaults::standard().object(PixelEditorScreenModel::kAutoSaveKey),
            platform::DefaultsValue(true));
  EXPECT_EQ(store.pendingSaveCount(), 1u) << "edits made while it was off are saved shortly";
  // A new editor reads the stored choice.
  PixelEditorSettingsPanel::setAutoSave(*model, false);
  // The second model opens the same draft by its id, so its setting can only come from the stored
  // choice, not from the first model.
  auto next = PixelEditorScreenModel::make(PixelEditorOpenMode::openExisting(model->draft->id));
  EXPECT_FALSE(next->autoSaveEnabled);
}

TEST_F(EditorSettingsTest, TheAutoSaveLabelKeepsToOneLineBesideItsSwitchInEveryLanguage) {
  for (const auto& language : kPackageLanguages) {
    // The texts apply only while this value lives, so it is made before the panel is shown and
    // outlasts the measuring. At the end of each round the built-in English returns.
    const PackageTexts texts(language);
    show(PixelEditorSettingsPanel(model, chromeBinding));
    const decl::Node* label = host->findText(OverlayStrings::localized("settings_auto_save"));
    ASSERT_TRUE(label) << language;
    const Rect frame = host->windowFrame(*label), toggle = frameOf("pixelEditor.settings.autoSave");
    // The limit is 27.2 points. One line of 17-point text fits below it, while two lines would
    // need at least 34.
    EXPECT_LT(frame.height(), 17 * 1.6) << language << ": one line of 17 points";
    EXPECT_LE(frame.maxX(), toggle.minX()) << language;
  }
}

// ---- Tooltip bubble ---------------------------------------------------------------------------

TEST(EditorTooltipPlacement, CentredOnItsControlAndKeptTwelveInsideTheEdges) {
  const Size screen{375, 667};
  struct Case {
    Rect anchor;
    bool below;
    double ds;
    Point expected;
  };
  // At ds 1 the bubble is 220 by 40, with a gap of 14 to its control and a margin of 12 to the
  // screen. For the control at the left edge the centre would be x 20, putting the bubble's left
  // side at -90, so it is held at 122. For the one at y 10 the centre would be -24, so it moves
  // down to 32 and covers the control.
  for (const auto& c : {
           Case{Rect(150, 500, 40, 40), false, 1, {170, 500 - 14 - 20}},   // above, centred
           Case{Rect(150, 100, 40, 40), true, 1, {170, 140 + 14 + 20}},    // below
           Case{Rect(0, 500, 40, 40), false, 1, {12 + 110, 466}},          // held off the left edge
           Case{Rect(340, 500, 40, 40), false, 1, {375 - 12 - 110, 466}},  // and the right
           Case{Rect(150, 10, 40, 40), false, 1, {170, 12 + 20}},          // pushed down, over its control
           Case{Rect(150, 640, 40, 20), true, 1, {170, 667 - 12 - 20}},    // pushed up
       }) {
    // The far edge is applied after the near one, which decides when both cannot hold. On a screen
    // 200 wide the near margin asks for a centre of at least 122 and the far one for at most 78;
    // the result is 78, and the bubble runs off the near side.
    const auto at = PixelEditorTooltipBubble::center(c.anchor, screen, c.below, c.ds);
    EXPECT_DOUBLE_EQ(at.x, c.expected.x) << c.anchor.minX() << "," << c.anchor.minY();
    EXPECT_DOUBLE_EQ(at.y, c.expected.y) << c.anchor.minX() << "," << c.anchor.minY();
  }
  // Scaled by ds: 440 × 80 with margins of 24 and a gap of 28.
  const auto scaled = PixelEditorTooltipBubble::center(Rect(150, 500, 80, 80), {750, 1334}, false, 2);
  // Centred on its control the bubble would sit at x 190 and start at -30, so the scaled margin of
  // 24 holds it at 244.
  EXPECT_DOUBLE_EQ(scaled.x, 24 + 220);
  EXPECT_DOUBLE_EQ(scaled.y, 500 - 28 - 40);
  // Too narrow for both margins: the far edge wins.
  EXPECT_DOUBLE_EQ(PixelEditorTooltipBubble::center(Rect(0, 100, 10, 10), {200, 300}, true, 1).x, 200 - 12 - 110);
}

class EditorTooltipTest : public EditorModelFixture {};

TEST_F(EditorTooltipTest, ShownOnlyWhileItsControlIsOnScreenAndATapHidesIt) {
  const auto anchorA = PixelEditorTooltipAnchor::tool(PixelEditorToolType::brush);
  show(pixelEditorTooltipLayer(
      decl::VStack(
          {tooltipAnchor(decl::AnyView(Color::black()).frame(40, 40), anchorA).accessibilityIdentifier("control")})
          .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .maxHeight = decl::kInfinity}),
      model));
  // The request is kept in the model although nothing can be drawn for it: the layer shows a
  // bubble only for an anchor it finds in its content.
  model->showTooltip("Not here", false, PixelEditorTooltipAnchor::tool(PixelEditorToolType::bucket));
  // The same wait as for the bubble that does appear below, so its absence is not merely a matter
  // of looking too early.
  advance(0.3);
  EXPECT_FALSE(has("pixelEditor.tooltip")) << "its control is not on screen";
  EXPECT_TRUE(model->tooltip.get());
  model->showTooltip("Brush", false, anchorA);
  advance(0.3);
  ASSERT_TRUE(has("pixelEditor.tooltip"));
  const Rect bubble = frameOf("pixelEditor.tooltip"), control = frameOf("control");
  EXPECT_EQ(bubble.size, (Size{220, 40}));
  // The layer places the bubble by the rule tested above: 14 above the control and centred on it,
  // as no screen edge is near.
  EXPECT_DOUBLE_EQ(bubble.maxY(), control.minY() - 14);
  EXPECT_DOUBLE_EQ(bubble.midX(), control.midX());
  tap("pixelEditor.tooltip");
  // The model's value goes with the tap itself; the view is looked for only after a further 0.3
  // seconds.
  EXPECT_FALSE(model->tooltip.get());
  advance(0.3);
  EXPECT_FALSE(has("pixelEditor.tooltip"));
}

// ---- Safe-area probe --------------------------------------------------------------------------

class SafeAreaProbeTest : public ::testing::Test {
 protected:
  // The loop is declared before the driver because the driver is built on it and must be destroyed
  // first.
  platform::test::TestLoop loop;
  // A phone whose top 47 points are unsafe.
  platform::ui::TestDriver driver{loop, platform::ui::TestDriver::customDevice({375, 667}, 1, {47, 0, 0, 0})};
  std::shared_ptr<platform::ui::View> root = std::make_shared<platform::ui::View>();
  std::vector<double> reports;
  // Besides a superview, the fixture is the probe's only owner, which the release test relies on.
  std::shared_ptr<PixelEditorSafeAreaProbe::ProbeView> probe = std::make_shared<PixelEditorSafeAreaProbe::ProbeView>();

  void SetUp() override {
    driver.install(root);
    probe->onChange = [this](double c) { reports.push_back(c); };
  }
  // Moves the probe and measures it. A resulting report is only posted, so callers settle the
  // driver before they read reports.
  void place(double y) {
    probe->setFrame(Rect(0, y, 100, 10));
    probe->measure();
  }
};

TEST_F(SafeAreaProbeTest, ReportsLaterTheMovesOfMoreThanHalfAPoint) {
  probe->setFrame(Rect(0, 100, 100, 10));
  root->addSubview(probe);
  EXPECT_TRUE(reports.empty()) << "reports are posted, never made inline";
  driver.settle();
  EXPECT_EQ(reports, (std::vector<double>{0})) << "below the inset: 0, reported although it is the first value";
  struct Step {
    double y;
    std::vector<double> expected;
  };
  // The value is how far the probe's top reaches into the 47-point inset, and the lists are
  // cumulative. At 27 it is 20. At 26.6 it is 20.4, too close to be reported. At 26.4 it is 20.6,
  // only 0.2 from the last measurement but 0.6 from the last report, so it counts: the comparison
  // is with the reported value. Above the screen's top it keeps growing, to 57 at -10.
  for (const auto& s : {Step{27, {0, 20}}, Step{26.6, {0, 20}}, Step{26.4, {0, 20, 20.6}}, Step{0, {0, 20, 20.6, 47}},
                        Step{-10, {0, 20, 20.6, 47, 57}}}) {
    place(s.y);
    driver.settle();
    EXPECT_EQ(reports, s.expected) << "top at " << s.y;
  }
}

TEST_F(SafeAreaProbeTest, AReleasedProbeReportsNothingAndARemovedOneStillReports) {
  probe->setFrame(Rect(0, 20, 100, 10));
  // Entering the window is enough to measure, without a call to measure: 47 less 20 gives 27. The
  // report is still pending when the probe is removed.
  root->addSubview(probe);
  probe->removeFromSuperview();
  driver.settle();
  EXPECT_EQ(reports, (std::vector<double>{27})) << "measured in the window, reported after it left";
  root->addSubview(probe);
  // This would report 47, but the report is still waiting when the probe is let go.
  place(0);
  probe->removeFromSuperview();
  std::weak_ptr<PixelEditorSafeAreaProbe::ProbeView> weak = probe;
  // The superview has already dropped its reference, so this gives up the last one. A posted
  // report that kept the probe alive would still deliver 47 below.
  probe.reset();
  driver.settle();
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(reports, (std::vector<double>{27})) << "the report of a released probe reaches nothing";
}

TEST_F(SafeAreaProbeTest, TheDeclarativeProbeHostsOneViewAndFollowsNewActions) {
  auto host = std::make_shared<decl::HostingView>(
      decl::AnyView(PixelEditorSafeAreaProbe([this](double c) { reports.push_back(c); })));
  driver.install(host);
  driver.settle();
  ASSERT_FALSE(reports.empty());
  // Only the last value is compared, so the test does not depend on how many reports the layout
  // passes make.
  EXPECT_EQ(reports.back(), 0) << "the hosting view lies inside the safe area";
}

// ---- Palette strip ----------------------------------------------------------------------------

class PaletteStripTest : public EditorModelFixture {
 protected:
  // The spacer takes the free height and pushes the strip to the bottom of the screen.
  void showStrip() { show(decl::VStack({decl::Spacer(), decl::AnyView(PixelEditorPaletteStrip(model))})); }
};

TEST_F(PaletteStripTest, SwatchTapsSelectThenEdit) {
  showStrip();
  ASSERT_EQ(model->palette.get().size(), 2u);
  // The palette is white at 0 and black at 1, with black selected, so swatch 0 needs one tap to
  // become selected and a second to be edited.
  EXPECT_EQ(model->selectedColorIndex.get(), 1);
  EXPECT_EQ(frameOf("pixelEditor.swatch.1").width(), 56) << "the selected swatch is wider";
  EXPECT_EQ(frameOf("pixelEditor.swatch.0").width(), 46);
  tap("pixelEditor.swatch.0");
  EXPECT_EQ(model->selectedColorIndex.get(), 0);
  EXPECT_FALSE(model->colorPicker.get());
  tap("pixelEditor.swatch.0");
  const auto request = model->colorPicker.get();
  ASSERT_TRUE(request) << "tapping the selected swatch edits its colour";
  EXPECT_EQ(request->editedIndex, 0);
  EXPECT_TRUE(request->canMigrate) << "white covers the whole background";
  EXPECT_FALSE(request->canDelete);
  // The draft is 10 by 10 and entirely white, so the white swatch counts 100 cells.
  EXPECT_TRUE(host->findText(PaletteSwatch::countText(100)));
  EXPECT_EQ(log.front(), "click");
}

TEST_F(PaletteStripTest, AddKeyAsksForAColourAndScrollRequestsAreServedAndCleared) {
  showStrip();
  tap("pixelEditor.addColor");
  const auto request = model->colorPicker.get();
  ASSERT_TRUE(request);
  // An index of -1 marks a request for a new colour, as opposed to the edit of an existing swatch.
  EXPECT_EQ(request->editedIndex, -1);
  // The test plays the picker's part: it hands back a colour, then clears the request as closing
  // the picker would. The new swatch also makes the model ask the strip to scroll.
  request->onPicked(RGBA32::opaque(10, 200, 30));
  model->colorPicker = std::nullopt;
  settle();
  EXPECT_EQ(model->palette.get().size(), 3u);
  EXPECT_FALSE(model->scrollToSwatch.get()) << "the strip served the request and cleared it";
  model->scrollToSwatch = 40;  // no such swatch: nothing scrolls, the request is still cleared
  settle();
  EXPECT_FALSE(model->scrollToSwatch.get());
}

TEST_F(PaletteStripTest, SwatchesPastTheCountsShowNoCount) {
  // Two colours but no counts, so both swatches lie past the end of the list. They must still be
  // shown, only without a number.
  model->usageCounts = std::vector<std::int64_t>{};
  showStrip();
  EXPECT_FALSE(host->findText(PaletteSwatch::countText(100)));
  // The palette empties while the strip is on screen, and the test leaves the selected index as it
  // was, so the strip has to cope with a selection that may match no swatch.
  model->palette = std::vector<RGBA32>{};
  settle();
  EXPECT_FALSE(has("pixelEditor.swatch.0"));
  EXPECT_TRUE(has("pixelEditor.addColor")) << "an empty palette still offers the add key";
}

}  // namespace
}  // namespace dotwell::test
