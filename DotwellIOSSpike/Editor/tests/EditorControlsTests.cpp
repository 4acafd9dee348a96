// The editor's rows driven by touches over a real screen model: the top bar and layer controls,
// the tool keyboard and its options, the tooltips they raise.
#include "EditorTestSupport.h"

#include <Editor/PixelEditorToolKeyboard.h>
#include <Editor/PixelEditorTooltipBubble.h>
#include <Editor/PixelEditorTopBar.h>

#include <Overlay/OverlayStrings.h>

#include <functional>

namespace dotwell::test {
namespace {

// Lays the editor's rows on one screen over a shared model, presses keys by identifier and checks
// the model, the session beneath it, the nodes on screen and sampled pixels. Each test calls
// showRows first, because taps and frames need a laid-out tree. Where a test changes the session
// directly, it settles before looking for the keys that should follow. Tooltips carry over between
// steps: a bubble raised by one tap can still cover the option row at the next, so some tests
// clear it and others tap through it on purpose.
class EditorControlsTest : public EditorModelFixture {
 protected:
  // The tooltip layer wraps the whole stack, so a bubble can lie over any row. The spacer pushes
  // the option and tool rows to the bottom, which leaves room below the layer switch for its
  // bubbles and above the tool keys for theirs.
  void showRows() {
    show(pixelEditorTooltipLayer(
        decl::VStack(
            {decl::AnyView(PixelEditorTopBar(model, chromeBinding)), decl::AnyView(PixelEditorLayerControls(model)),
             decl::Spacer(), decl::AnyView(PixelEditorToolOptionRow(model)), decl::AnyView(PixelEditorToolRow(model))},
            0),
        model));
  }
  // Reads the model, not the screen. The value disappears at once when a tooltip is hidden, while
  // its bubble node stays until the fade ends, so tests check the two separately.
  std::optional<PixelEditorTooltip> tooltip() const { return model->tooltip.get(); }
  /// The screen reader's label of the control with this identifier.
  std::string labelOf(std::string_view id) {
    // The identifier may sit on a wrapper that has no label itself. The walk goes down through
    // only children until it finds a label, and stops at a leaf or a fork, where the result may be
    // empty.
    const decl::Node* n = &node(id);
    while (n->accessibilityLabel.empty() && n->children().size() == 1) n = n->children().front().get();
    return n->accessibilityLabel;
  }
};

TEST_F(EditorControlsTest, GlyphOnlyLayerKeysAreLabelledForScreenReaders) {
  showRows();
  struct Case {
    const char* id;
    const char* label;
  };
  // The expected labels are the string keys themselves, since this test creates no PackageTexts.
  // With real texts loaded these comparisons would have to change.
  const Case layerRow[] = {{"pixelEditor.layer.all", "pixel_editor_tooltip_layer_all"},
                           {"pixelEditor.layer.foreground", "pixel_editor_tooltip_layer_foreground"},
                           {"pixelEditor.layer.background", "pixel_editor_tooltip_layer_background"}};
  for (const auto& c : layerRow) EXPECT_EQ(labelOf(c.id), c.label) << c.id;
  tap("pixelEditor.tool.select");
  settle();
  const Case selectRow[] = {{"pixelEditor.selectionLayer.foreground", "pixel_editor_selection_to_foreground"},
                            {"pixelEditor.selectionLayer.background", "pixel_editor_selection_to_background"},
                            {"pixelEditor.scope.zone", "pixel_editor_tooltip_select_scope_zone"},
                            {"pixelEditor.scope.pixel", "pixel_editor_tooltip_select_scope_pixel"}};
  for (const auto& c : selectRow) EXPECT_EQ(labelOf(c.id), c.label) << c.id;
  // An overlay started on the session replaces the select options with the overlay's own. No tap
  // is involved, so the settle below is what brings the new keys onto the screen.
  model->session->beginOverlay({{1}}, {RGBA32::opaque(1, 2, 3)});
  settle();
  const Case overlayRow[] = {{"pixelEditor.overlayFilter.all", "pixel_editor_tooltip_overlay_all_layers"},
                             {"pixelEditor.overlayFilter.foreground", "pixel_editor_tooltip_overlay_foreground"}};
  for (const auto& c : overlayRow) EXPECT_EQ(labelOf(c.id), c.label) << c.id;
}

TEST_F(EditorControlsTest, LayerRowIsExactlyTheScreenWideAtScaleOne) {
  showRows();
  const Rect grid = frameOf("pixelEditor.grid"), redo = frameOf("pixelEditor.redo");
  // The first key starts at the left margin of 16 and the last ends at 359, so the widths and gaps
  // between them must add up to 343.
  EXPECT_EQ(grid.minX(), 16);
  EXPECT_EQ(redo.maxX(), 375 - 16) << "16 + 40 + 8 + 40 + 18 + 131 + 18 + 40 + 8 + 40 + 16";
  EXPECT_NEAR(frameOf("pixelEditor.layer.all").width(), 38, 1e-9);
}

TEST_F(EditorControlsTest, LayerSegmentsShowTheirTooltipBelowOnEveryPressAndSetTheViewMode) {
  showRows();
  tap("pixelEditor.layer.foreground");
  EXPECT_EQ(model->viewMode.get(), PixelEditorViewMode::foreground);
  ASSERT_TRUE(tooltip());
  EXPECT_TRUE(tooltip()->below);
  EXPECT_EQ(tooltip()->anchor, PixelEditorTooltipAnchor::layer(PixelEditorViewMode::foreground));
  EXPECT_EQ(tooltip()->text, OverlayStrings::localized("pixel_editor_tooltip_layer_foreground"));
  // Clears the first tooltip by hand. Otherwise it would still be set and would satisfy the next
  // check even if the second press raised nothing.
  model->tooltip = std::nullopt;
  tap("pixelEditor.layer.foreground");
  EXPECT_TRUE(tooltip()) << "pressing the current mode again shows its tooltip again";
  EXPECT_EQ(model->viewMode.get(), PixelEditorViewMode::foreground);
  advance(0.1);
  // The bubble sits below the layer switch.
  const Rect bubble = frameOf("pixelEditor.tooltip"), key = frameOf("pixelEditor.layer.foreground");
  EXPECT_GT(bubble.minY(), key.maxY());
}

TEST_F(EditorControlsTest, UndoAndRedoFollowTheHistory) {
  showRows();
  // Judges the key by its rendered face, sampled at the middle column 4 points above the frame's
  // bottom. The match is exact, so any tint or overlay at that point reads as disabled.
  const auto enabled = [&](const char* id) {
    const Rect f = frameOf(id);
    return driver.pixel(f.midX(), f.maxY() - 4) ==
           Bitmap::RGBA{255, 255, 255, 255};  // a disabled undo key's face is grey
  };
  EXPECT_FALSE(enabled("pixelEditor.undo"));
  EXPECT_FALSE(enabled("pixelEditor.redo"));
  // Pressing undo with an empty history must not create a redo step.
  tap("pixelEditor.undo");
  EXPECT_FALSE(model->canRedo.get()) << "a disabled key does nothing";
  paint(2, 3);
  EXPECT_TRUE(enabled("pixelEditor.undo"));
  tap("pixelEditor.undo");
  EXPECT_FALSE(enabled("pixelEditor.undo"));
  EXPECT_TRUE(enabled("pixelEditor.redo"));
  tap("pixelEditor.redo");
  EXPECT_TRUE(model->canUndo.get());
  EXPECT_FALSE(model->canRedo.get());
}

TEST_F(EditorControlsTest, ControlZAndControlShiftZPressUndoAndRedo) {
  showRows();
  const auto undo = platform::ui::KeyChord::control('z');
  const auto redo = platform::ui::KeyChord::control('z', platform::ui::kShiftModifier);
  EXPECT_TRUE(driver.pressKey(undo)) << "the disabled key still takes its shortcut";
  EXPECT_FALSE(model->canRedo.get()) << "and does nothing";
  // Two strokes give each stage its own pair of flags. After one undo there is one step each way,
  // after two there is nothing left to undo, and a redo returns to one each way.
  paint(2, 3);
  paint(3, 3);
  driver.pressKey(undo);
  advance(0.1);
  EXPECT_TRUE(model->canUndo.get());
  EXPECT_TRUE(model->canRedo.get());
  driver.pressKey(undo);
  advance(0.1);
  EXPECT_FALSE(model->canUndo.get()) << "both strokes undone";
  driver.pressKey(redo);
  advance(0.1);
  EXPECT_TRUE(model->canUndo.get());
  EXPECT_TRUE(model->canRedo.get()) << "one stroke redone, one left";
}

TEST_F(EditorControlsTest, GridAndImportKeysWriteTheModel) {
  showRows();
  // The frame is taken once and used again after the toggle, which holds because switching the
  // grid changes the key's colours and not its place.
  const Rect grid = frameOf("pixelEditor.grid");
  EXPECT_EQ(driver.pixel(grid.midX(), grid.maxY() - 4), (Bitmap::RGBA{28, 176, 246, 255}))
      << "selected while the grid shows";
  tap("pixelEditor.grid");
  EXPECT_FALSE(model->gridVisible.get());
  EXPECT_EQ(driver.pixel(grid.midX(), grid.maxY() - 4), (Bitmap::RGBA{255, 255, 255, 255}));
  tap("pixelEditor.grid");
  EXPECT_TRUE(model->gridVisible.get());
  // Only the flag can be checked here, as showRows lays out no import panel.
  tap("pixelEditor.import");
  EXPECT_TRUE(model->importPanelShown.get());
}

TEST_F(EditorControlsTest, SettingsKeyHidesTheBarAtOnceAndOpensThePanelOnce) {
  showRows();
  tap("pixelEditor.settings");
  EXPECT_TRUE(*chrome);
  EXPECT_TRUE(model->settingsShown.get());
  *chrome = false;
  // The flag was put back to false by hand while settingsShown is still true. A second press that
  // ran the action would set it to true again, so false proves that the press was ignored.
  tap("pixelEditor.settings");
  EXPECT_FALSE(*chrome) << "a second press while the panel is open does nothing";
}

TEST_F(EditorControlsTest, ToolKeysSelectTheirToolAndTheOptionRowFollows) {
  showRows();
  struct Case {
    const char* key;
    PixelEditorToolType tool;
    std::vector<const char*> present, absent;
  };
  // The cases build on each other, each starting from the tool the last one left. Resize has to
  // stay at the end, because the step after the loop confirms the resize it leaves pending.
  for (const auto& c : std::vector<Case>{
           {"pixelEditor.tool.line",
            PixelEditorToolType::line,
            {"pixelEditor.brushSize.value"},
            {"pixelEditor.fill.filled"}},
           {"pixelEditor.tool.rect",
            PixelEditorToolType::rect,
            {"pixelEditor.fill.filled", "pixelEditor.thickness.value"},
            {"pixelEditor.brushSize.value"}},
           {"pixelEditor.tool.bucket",
            PixelEditorToolType::bucket,
            {},
            {"pixelEditor.brushSize.value", "pixelEditor.preview.confirm"}},
           {"pixelEditor.tool.select",
            PixelEditorToolType::select,
            {"pixelEditor.scope.zone", "pixelEditor.selectionLayer.background"},
            {"pixelEditor.selection.confirm"}},
           {"pixelEditor.tool.resize",
            PixelEditorToolType::resize,
            {"pixelEditor.preview.cancel", "pixelEditor.preview.confirm"},
            {"pixelEditor.brushSize.value"}},
       }) {
    tap(c.key);
    EXPECT_EQ(model->activeTool.get(), c.tool) << c.key;
    for (const char* id : c.present) EXPECT_TRUE(has(id)) << c.key << " shows " << id;
    // Absence matters as much as presence: a key left over from the previous tool would otherwise
    // go unnoticed. For the bucket it is all that is checked.
    for (const char* id : c.absent) EXPECT_FALSE(has(id)) << c.key << " hides " << id;
  }
  // The selection's tooltip is still up above its key, over the option row: the tap reaches the
  // key under it.
  tap("pixelEditor.preview.confirm");
  EXPECT_EQ(model->activeTool.get(), PixelEditorToolType::brush) << "confirming a resize returns to the brush";
  EXPECT_FALSE(has("pixelEditor.preview.confirm"));
}

TEST_F(EditorControlsTest, SteppersStopAtTheirLimitsAndThicknessTurnsFillOff) {
  showRows();
  // The size starts at 1, so 15 presses reach 16 and the other five must change nothing. The way
  // down has the same five to spare.
  for (int i = 0; i < 20; ++i) tap("pixelEditor.brushSize.plus");
  EXPECT_EQ(model->brushSize.get(), 16);
  EXPECT_TRUE(host->findText("16 px"));
  for (int i = 0; i < 20; ++i) tap("pixelEditor.brushSize.minus");
  EXPECT_EQ(model->brushSize.get(), 1);
  EXPECT_TRUE(host->findText("1 px"));

  tap("pixelEditor.tool.ellipse");
  tap("pixelEditor.fill.filled");  // under the ellipse's tooltip
  EXPECT_TRUE(model->shapeFilled.get());
  // The option is kept in the model and in the session, and both have to agree, as the model feeds
  // the keys and the session holds the shape options.
  EXPECT_TRUE(model->session->shapeOptions->filled);
  // Thickness goes from 1 to 2 and clears the fill in the same press.
  tap("pixelEditor.thickness.plus");
  EXPECT_FALSE(model->shapeFilled.get());
  EXPECT_EQ(model->shapeThickness.get(), 2);
}

TEST_F(EditorControlsTest, ScopeKeysShowTheirTooltipEveryTimeAndLayerKeysNeedASelection) {
  showRows();
  tap("pixelEditor.tool.select");
  // The second round presses a scope that is already selected, which must still raise the tooltip.
  // Clearing it at the start of each round keeps the earlier one from counting.
  for (int i = 0; i < 2; ++i) {
    model->tooltip = std::nullopt;
    tap("pixelEditor.scope.pixel");
    ASSERT_TRUE(tooltip());
    EXPECT_EQ(tooltip()->anchor, PixelEditorTooltipAnchor::selectionScope(SelectionScope::single));
    EXPECT_FALSE(tooltip()->below);
    EXPECT_EQ(model->selectionScope.get(), SelectionScope::single);
    EXPECT_EQ(model->session->selectionOptions->scope, SelectionScope::single);
  }
  tap("pixelEditor.selectionLayer.background");
  EXPECT_FALSE(model->selectionEditModified.get()) << "an empty selection moves nothing";
  EXPECT_FALSE(has("pixelEditor.selection.confirm"));
}

TEST_F(EditorControlsTest, RotateKeysTurnAPendingOverlayByQuarterTurns) {
  showRows();
  // Must return without touching a preview, since none exists yet.
  PixelEditorToolOptionRow::rotateOverlay(*model, true);  // no overlay pending: nothing to turn
  model->session->beginOverlay({{1, 0}, {0, 1}}, {RGBA32::opaque(255, 0, 0)});
  settle();
  // Starting the overlay switches the active tool by itself. The tool row has no key for it, so
  // even the brush key shows its plain white face.
  ASSERT_EQ(model->activeTool.get(), PixelEditorToolType::overlay);
  const Rect brush = frameOf("pixelEditor.tool.brush");
  EXPECT_EQ(driver.pixel(brush.midX(), brush.maxY() - 4), (Bitmap::RGBA{255, 255, 255, 255}))
      << "no tool key is selected";
  // Looks the preview up on each call instead of keeping a pointer to it. It dereferences the
  // result unchecked, so it may only run while an overlay is pending.
  const auto rotation = [&] { return model->session->pendingPreview<OverlayPreview>()->rotation; };
  for (int i = 1; i <= 4; ++i) {
    tap("pixelEditor.rotate.clockwise");
    // The count wraps: 1, 2, 3, then 0. The anticlockwise press that follows goes from 0 to 3, not
    // to -1.
    EXPECT_EQ(rotation(), i % 4);
  }
  tap("pixelEditor.rotate.anticlockwise");
  EXPECT_EQ(rotation(), 3);
  tap("pixelEditor.overlayFilter.foreground");
  EXPECT_TRUE(model->overlayForegroundOnly.get());
  ASSERT_TRUE(tooltip());
  EXPECT_EQ(tooltip()->anchor, PixelEditorTooltipAnchor::overlayLayerFilter(true));
  tap("pixelEditor.preview.confirm");
  EXPECT_EQ(model->activeTool.get(), PixelEditorToolType::brush) << "confirming an overlay returns to the brush";
}

TEST_F(EditorControlsTest, ConfirmingALineKeepsTheLineTool) {
  showRows();
  tap("pixelEditor.tool.line");
  // The first tap sets one end and the second the other. The preview, and with it the confirm key,
  // is expected only after both.
  model->session->tap(1, 1);
  model->session->tap(1, 6);
  settle();
  ASSERT_TRUE(has("pixelEditor.preview.confirm"));
  tap("pixelEditor.preview.confirm");
  // Unlike a resize or an overlay, which hand back the brush, a confirmed line leaves its tool
  // active for the next one.
  EXPECT_EQ(model->activeTool.get(), PixelEditorToolType::line);
  EXPECT_TRUE(model->canUndo.get());
}

TEST_F(EditorControlsTest, ATapOnAToolsBubbleReachesTheStepperUnderItAndHidesTheBubble) {
  showRows();
  struct Case {
    const char* tool;
    const char* key;
    std::function<int()> value;
    int expected;
  };
  // A fixture member cannot be captured by its own name, so the model is copied into m, which the
  // stored function then holds.
  const auto brush = [m = model] { return m->brushSize.get(); };
  const auto thickness = [m = model] { return m->shapeThickness.get(); };
  // The values run on from case to case: brush size goes 1, 2, 1, 2 and thickness 1, 2. Reordering
  // the cases changes the expected numbers, including the size of 2 checked at the end.
  for (const auto& c : std::vector<Case>{{"pixelEditor.tool.brush", "pixelEditor.brushSize.plus", brush, 2},
                                         {"pixelEditor.tool.brush", "pixelEditor.brushSize.minus", brush, 1},
                                         {"pixelEditor.tool.line", "pixelEditor.brushSize.plus", brush, 2},
                                         {"pixelEditor.tool.rect", "pixelEditor.thickness.plus", thickness, 2}}) {
    tap(c.tool);
    ASSERT_TRUE(has("pixelEditor.tooltip")) << c.tool;
    // The bubble sits over the option row and covers the key whole.
    const Rect bubble = frameOf("pixelEditor.tooltip"), key = frameOf(c.key);
    // Makes sure the tap really goes through the bubble. If the layout moved the key clear of it,
    // the test would pass without testing anything.
    ASSERT_TRUE(bubble.contains(key.center())) << c.tool << " " << c.key;
    tap(c.key);
    EXPECT_EQ(c.value(), c.expected) << c.tool << " " << c.key;
    EXPECT_FALSE(tooltip()) << "the tap hides the bubble too";
    advance(0.3);
    EXPECT_FALSE(has("pixelEditor.tooltip"));
  }
  // Where no control lies under it the tap only hides the bubble.
  tap("pixelEditor.tool.brush");
  const Rect bubble = frameOf("pixelEditor.tooltip");
  tap(Point{bubble.maxX() - 10, bubble.midY()});
  EXPECT_FALSE(tooltip());
  EXPECT_EQ(model->brushSize.get(), 2);
  EXPECT_EQ(model->activeTool.get(), PixelEditorToolType::brush);
}

TEST_F(EditorControlsTest, ToolTooltipsTwoSecondsApartEachStayTheirFullTime) {
  showRows();
  tap("pixelEditor.tool.bucket");
  advance(2.0);
  tap("pixelEditor.tool.line");
  advance(2.3);
  // The first tooltip was due at 2.4 s and the clock is at about 4.3 s. Had its timer survived, it
  // would have taken the second one down early; that one is due at about 4.4 s.
  ASSERT_TRUE(tooltip()) << "the second tooltip keeps its own 2.4 s";
  EXPECT_EQ(tooltip()->anchor, PixelEditorTooltipAnchor::tool(PixelEditorToolType::line));
  EXPECT_TRUE(has("pixelEditor.tooltip"));
  advance(0.2);
  EXPECT_FALSE(tooltip());
  advance(0.3);
  EXPECT_FALSE(has("pixelEditor.tooltip")) << "faded out";
}

}  // namespace
}  // namespace dotwell::test
