// The signals each session operation emits, in order.
#include "SessionTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace dotwell {
namespace {

using test::makeSession;
using test::SignalLog;
using Names = std::vector<std::string>;

// One row of the table. Signals fired by setUp are left out of expected, because the log connects
// only after setUp has run; expected holds just what act emits.
struct SignalCase {
  const char* what;
  // Must hold a callable, since the loop calls it without a check and an empty std::function
  // throws.
  std::function<void(PixelEditorSession&)> setUp;
  std::function<void(PixelEditorSession&)> act;
  // Compared as a whole list, so repeats count and an empty list asserts that act emits nothing.
  Names expected;
};

void noSetUp(PixelEditorSession&) {}

TEST(SessionSignals, EachOperationEmitsItsSignalsInOrder) {
  // Leaves a line preview pending along row 1, from column 1 to column 4. The line tool has to be
  // selected first, or the taps would go to the default brush and paint instead.
  const auto linePending = [](PixelEditorSession& s) {
    s.selectTool(PixelEditorToolType::line);
    s.tap(1, 1);
    s.tap(1, 4);
  };
  // Writes the two cells straight into the grid, without a session operation, then selects them.
  // Their values differ, so an edit of the selection meets mixed content.
  const auto selected = [](PixelEditorSession& s) {
    s.grid.pixels[2][2] = 2;
    s.grid.pixels[2][3] = -1;
    s.addToSelection({{2, 2}, {2, 3}});
  };
  // Each row starts from an 8 × 8 empty grid with white as colour 0 and black as colour 1. Colour
  // 0, the brush and the view mode "all" are already in force, which is why choosing them again
  // expects no signal, and colour 2 is out of range.
  const SignalCase cases[] = {
      {"selectColor", noSetUp, [](auto& s) { s.selectColor(1); }, {"selectedColor"}},
      {"selectColor already selected", noSetUp, [](auto& s) { s.selectColor(0); }, {}},
      {"selectColor out of range", noSetUp, [](auto& s) { s.selectColor(2); }, {}},
      {"selectColor with a preview", linePending, [](auto& s) { s.selectColor(1); }, {"preview", "selectedColor"}},
      {"setHighlightedColor twice",
       noSetUp,
       [](auto& s) {
         // Three calls give two signals: the repeated 1 is silent, while 7 still signals although
         // the palette ends at 1.
         s.setHighlightedColor(1);
         s.setHighlightedColor(1);
         s.setHighlightedColor(7);
       },
       {"highlight", "highlight"}},
      {"setViewMode",
       noSetUp,
       [](auto& s) { s.setViewMode(PixelEditorViewMode::background); },
       {"viewMode", "preview"}},
      {"setViewMode unchanged", noSetUp, [](auto& s) { s.setViewMode(PixelEditorViewMode::all); }, {}},
      {"selectTool", noSetUp, [](auto& s) { s.selectTool(PixelEditorToolType::bucket); }, {"tool"}},
      {"selectTool active", noSetUp, [](auto& s) { s.selectTool(PixelEditorToolType::brush); }, {}},
      {"selectTool commits a line",
       linePending,
       [](auto& s) { s.selectTool(PixelEditorToolType::brush); },
       {"history", "document", "preview", "tool"}},
      {"refresh with nothing pending", noSetUp, [](auto& s) { s.refresh(); }, {}},
      {"brush tap", noSetUp, [](auto& s) { s.tap(1, 1); }, {"document", "history"}},
      {"brush tap that changes nothing", [](auto& s) { s.tap(1, 1); }, [](auto& s) { s.tap(1, 1); }, {}},
      {"tap hides the footprint",
       [](auto& s) { s.showBrushFootprint(3, 3); },
       [](auto& s) { s.tap(1, 1); },
       {"footprint", "document", "history"}},
      {"stroke then cancel",
       noSetUp,
       [](auto& s) {
         // A cancelled stroke emits no history signal, unlike one that reaches endStroke.
         s.beginStroke(0, 0);
         s.activeTool->touchMoved(s, 0, 3);
         s.cancelStroke();
       },
       {"document", "document", "document", "palette", "selection"}},
      {"stroke end",
       noSetUp,
       [](auto& s) {
         // The touch ends on the cell where it began, so the stroke yields a single document
         // signal, with history after it.
         s.beginStroke(0, 0);
         s.activeTool->touchEnded(s, 0, 0);
         s.endStroke();
       },
       {"document", "history"}},
      {"footprint show and clear",
       noSetUp,
       [](auto& s) {
         s.showBrushFootprint(2, 2);
         s.clearBrushFootprint();
         // The footprint is already gone here, so this second clear adds nothing to the two
         // expected signals.
         s.clearBrushFootprint();
       },
       {"footprint", "footprint"}},
      {"cancelPreview", linePending, [](auto& s) { s.cancelPreview(); }, {"preview"}},
      {"commitPreview", linePending, [](auto& s) { s.commitPreview(); }, {"history", "document", "preview"}},
      {"commit a line that changes nothing",
       [](auto& s) {
         // Fills row 1 with the value that selected colour 0 draws. The line from column 1 to 4
         // then alters no cell, and the commit drops the preview without history or document
         // signals.
         s.grid.pixels[1] = {1, 1, 1, 1, 1, 1, 1, 1};
         s.selectTool(PixelEditorToolType::line);
         s.tap(1, 1);
         s.tap(1, 4);
       },
       [](auto& s) { s.commitPreview(); },
       {"preview"}},
      {"add a colour",
       noSetUp,
       [](auto& s) { s.addColor(test::kTestRed, true); },
       {"history", "palette", "selectedColor", "document"}},
      {"add a colour already there", noSetUp, [](auto& s) { s.addColor(test::kTestBlack, true); }, {"selectedColor"}},
      {"replace a colour",
       noSetUp,
       [](auto& s) { s.replaceColor(1, test::kTestRed); },
       {"history", "palette", "selectedColor", "document"}},
      {"delete a colour",
       noSetUp,
       [](auto& s) { s.deleteColor(1); },
       {"history", "palette", "selectedColor", "document"}},
      {"migrate a colour",
       noSetUp,
       [](auto& s) { s.migrateColor(1, 0); },
       {"history", "palette", "selectedColor", "document"}},
      {"recolour the selection",
       selected,
       [](auto& s) { s.recolorSelection(1); },
       {"selectedColor", "selectionEdit", "document"}},
      {"move the selection to a layer",
       selected,
       [](auto& s) { s.moveSelectionToLayer(PixelEditorLayer::background); },
       {"selectionEdit", "document"}},
      {"confirm a modified edit",
       [&](auto& s) {
         selected(s);
         // Makes the edit a modified one before the log starts, so the history signal expected
         // below comes from the confirm.
         s.recolorSelection(1);
       },
       [](auto& s) { s.confirmSelectionEdit(); },
       {"history", "selection", "selectionEdit"}},
      {"cancel a modified edit",
       [&](auto& s) {
         // Cancelling a modified edit emits the same six signals as a plain undo, then selection
         // again and selectionEdit.
         selected(s);
         s.recolorSelection(1);
       },
       [](auto& s) { s.cancelSelectionEdit(); },
       {"history", "palette", "selection", "selectedColor", "gridResized", "document", "selection", "selectionEdit"}},
      {"undo",
       [](auto& s) { s.tap(0, 0); },
       [](auto& s) { s.undo(); },
       {"history", "palette", "selection", "selectedColor", "gridResized", "document"}},
      {"undo with a pending preview",
       [&](auto& s) {
         // Gives undo something to restore; without it only the preview would be dropped. It has
         // to precede linePending, which switches to the line tool and would turn this tap into a
         // line point.
         s.tap(0, 0);
         linePending(s);
       },
       [](auto& s) { s.undo(); },
       {"preview", "history", "palette", "selection", "selectedColor", "gridResized", "document"}},
      {"undo of nothing drops the preview", linePending, [](auto& s) { s.undo(); }, {"preview"}},
      {"redo of nothing", noSetUp, [](auto& s) { s.redo(); }, {}},
      {"add to the selection",
       noSetUp,
       [](auto& s) {
         // The second cell lies outside the 8 × 8 grid; the call signals once, not once per cell.
         s.addToSelection({{0, 0}, {99, 99}});
       },
       {"selection"}},
      {"add nothing to the selection",
       noSetUp,
       [](auto& s) {
         // Signals even though its only cell is off the grid.
         s.addToSelection({{99, 99}});
       },
       {"selection"}},
      {"begin an overlay", noSetUp, [](auto& s) { s.beginOverlay({{1}}, {test::kTestRed}); }, {"tool", "preview"}},
      {"commit an overlay with a new colour",
       [](auto& s) { s.beginOverlay({{1}}, {test::kTestRed}); },
       [](auto& s) { s.commitPreview(); },
       {"palette", "history", "document", "preview"}},
      {"begin a resize", noSetUp, [](auto& s) { s.beginResize(); }, {"tool", "preview"}},
      {"commit a resize",
       [](auto& s) {
         // The resize must begin before the corner is dragged; the signals of both calls fall in
         // setUp and go unrecorded.
         s.beginResize();
         s.resizeCanvas(PreviewHandleType::cornerBottomRight, 19, 19);
       },
       [](auto& s) { s.commitPreview(); },
       {"selection", "gridResized", "history", "document", "preview"}},
      {"resize past the maximum",
       [](auto& s) { s.beginResize(); },
       [](auto& s) { s.resizeCanvas(PreviewHandleType::cornerBottomRight, 150, 150); },
       {"limit:true", "preview"}},
  };
  for (const auto& c : cases) {
    // A fresh session per row keeps grid, tool and history changes from leaking into the next.
    const auto session = makeSession(8);
    c.setUp(*session);
    // Connecting any earlier would record the signals of setUp too.
    SignalLog log(*session);
    c.act(*session);
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the text names
    // the row that failed.
    EXPECT_EQ(log.names, c.expected) << c.what;
  }
}

}  // namespace
}  // namespace dotwell
