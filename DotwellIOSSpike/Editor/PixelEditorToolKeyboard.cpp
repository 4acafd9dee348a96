/*
 * Builds the row of tool keys and, above it on the screen, the row of options that fits the active
 * tool. Each build reads the model's published values to choose and highlight keys, and taps go
 * through `editorAction` to the model or its session. The fill and the selection scope exist
 * twice, in the session that draws with them and in the model that the keys show, so their helpers
 * write both. The cancel and confirm keys at the row's end follow the model's own flag, not the
 * tool.
 */
#include <Editor/PixelEditorToolKeyboard.h>

#include <Editor/EditorAction.h>
#include <Editor/EditorKey.h>
#include <Editor/EditorSegmentKey.h>
#include <Editor/PixelEditorTooltipAnchorPreferenceKey.h>
#include <Overlay/OverlayStrings.h>
#include <Theme/AppFont.h>

#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <string>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using Kind = EditorKeyIcon::Kind;
using decl::Edge;
using decl::Edges;

namespace {

// One entry of the tool row: the tool a tap selects, the glyph, and the accessibility identifier.
// The identifier is a bare pointer, so it must point to text that outlives the entry, as string
// literals do.
struct ToolKey {
  PixelEditorToolType tool;
  EditorKeyIcon icon;
  const char* id;
};

// The order here is the order on screen. The overlay tool has options below but no key, so it
// cannot be chosen from this row. In design units the seven keys take 7 × 40 + 6 × 6 = 316, and
// 348 with the side padding, so another key needs a check of the width.
std::vector<ToolKey> toolKeys() {
  return {
      {PixelEditorToolType::brush, EditorKeyIcon::sprite("pencil", 17, 17), "pixelEditor.tool.brush"},
      {PixelEditorToolType::bucket, EditorKeyIcon::sprite("editor_bucket", 24, 24), "pixelEditor.tool.bucket"},
      {PixelEditorToolType::line, EditorKeyIcon::shape(Kind::squareFilled, 2.5, 22, 45), "pixelEditor.tool.line"},
      {PixelEditorToolType::rect, EditorKeyIcon::shape(Kind::squareOutline, 18, 18), "pixelEditor.tool.rect"},
      {PixelEditorToolType::ellipse, EditorKeyIcon::shape(Kind::circleOutline, 20, 20), "pixelEditor.tool.ellipse"},
      {PixelEditorToolType::select, EditorKeyIcon::sprite("wand_gray", 22, 22), "pixelEditor.tool.select"},
      {PixelEditorToolType::resize, EditorKeyIcon::sprite("expand", 22, 22), "pixelEditor.tool.resize"},
  };
}

/// A segment key; `labelKey` (when given) names what it does for a screen reader, since its glyph
/// is all it shows.
decl::AnyView segment(EditorKeyIcon icon, double w, double h, bool selected, std::function<void()> action,
                      const char* id, const char* labelKey = nullptr) {
  auto key = decl::AnyView(EditorSegmentKey(std::move(icon), w, h, selected, std::move(action)));
  // Without a label key no label is set here, as for the outline and filled segments.
  if (labelKey) key = key.accessibilityLabel(OverlayStrings::localized(labelKey));
  return key.accessibilityIdentifier(id);
}

/// The minus and plus keys around the value in "px".
decl::AnyView stepper(double s, std::int64_t value, std::function<void()> minus, std::function<void()> plus,
                      const char* id) {
  // Copied into a string so that the suffixes of the three identifiers can be appended.
  const std::string base = id;
  // The fixed width keeps the plus key in place when the value goes from 9 to 10. A longer text
  // shrinks, down to half its size, instead of wrapping or pushing the keys apart.
  auto label = decl::Text(std::to_string(value) + " px")
                   .font(AppFont::appRounded(18 * s, platform::ui::FontWeight::Bold))
                   .foregroundColor(Color::rgb(78, 78, 78))
                   .lineLimit(1)
                   .minimumScaleFactor(0.5)
                   .frame(40 * s, std::nullopt)
                   .accessibilityIdentifier(base + ".value");
  auto row = decl::HStack({decl::AnyView(EditorSegmentKey(EditorKeyIcon::shape(Kind::squareFilled, 16, 3), 38, 38,
                                                          false, std::move(minus)))
                               .accessibilityIdentifier(base + ".minus"),
                           label,
                           decl::AnyView(EditorSegmentKey(EditorKeyIcon::sprite("close", 12, 12, false, 45), 38, 38,
                                                          false, std::move(plus)))
                               .accessibilityIdentifier(base + ".plus")},
                          0.33 * s)
                 .padding(Edges::horizontal(), 4.5 * s);
  return EditorGroupContainer(125, 40, row);
}

// One side length serves as both width and height, so these keys are square.
decl::AnyView singleKey(EditorKeyIcon icon, double side, EditorKeyStyle style, std::function<void()> action,
                        const char* id) {
  return decl::AnyView(EditorKey(std::move(icon), side, side, style, std::move(action))).accessibilityIdentifier(id);
}

}  // namespace

decl::AnyView PixelEditorToolRow::body() const {
  const double s = *ds;
  const auto m = model.get();
  // Read once for the whole row, so all keys are compared with the same tool and at most one is
  // highlighted.
  const auto active = m->activeTool.get();
  std::vector<decl::AnyView> keys;
  for (const auto& k : toolKeys()) {
    // Copied out of the entry because the tap handler lives longer than the list, which is gone
    // once the loop ends.
    const auto tool = k.tool;
    auto key = decl::AnyView(
                   EditorKey(k.icon, 40, 40, {.selected = active == tool},
                             editorAction(m, [tool](PixelEditorScreenModel& model) { model.selectTool(tool); })))
                   .accessibilityIdentifier(k.id);
    // The anchor ties the key's place to its tool, so a tooltip for that tool can be put next to
    // the key.
    keys.push_back(tooltipAnchor(key, PixelEditorTooltipAnchor::tool(tool)));
  }
  // Equal minimum and maximum fix the height at 44 units. The keys are 40 high and aligned to the
  // top, which leaves 4 below them.
  return decl::HStack(std::move(keys), 6 * s, decl::VerticalAlignment::Top)
      .padding(Edges::horizontal(), 16 * s)
      .frame(decl::FrameBounds{.minHeight = 44 * s, .maxHeight = 44 * s, .alignment = decl::Alignment::top()});
}

void PixelEditorToolOptionRow::confirmPreview(PixelEditorScreenModel& model) {
  auto& session = *model.session;
  // Asked before the commit, because it concerns the preview that the commit is about to use up.
  const bool backToBrush = session.pendingPreview<ResizePreview>() || session.pendingPreview<OverlayPreview>();
  session.commitPreview();
  // After a resize or an overlay the editor goes back to drawing with the brush. Other previews,
  // such as a shape, keep their tool so that the next one can be drawn at once.
  if (backToBrush) session.selectTool(PixelEditorToolType::brush);
}

void PixelEditorToolOptionRow::rotateOverlay(PixelEditorScreenModel& model, bool clockwise) {
  auto* overlay = model.session->pendingPreview<OverlayPreview>();
  // A tap can arrive when no overlay is pending, for instance just after it was confirmed; then
  // there is nothing to turn.
  if (!overlay) return;
  // The rotation counts quarter turns from 0 to 3. Adding 3 modulo 4 is one step back without
  // going negative: anticlockwise from 0 gives 3, and clockwise from 3 gives 0.
  overlay->rotation = (overlay->rotation + (clockwise ? 1 : 3)) % 4;
  // The overlay was changed in place through the pointer, so the session has to be told to bring
  // its display up to date.
  model.session->refresh();
}

void PixelEditorToolOptionRow::setShapeFilled(PixelEditorScreenModel& model, bool filled) {
  // The session's option decides how shapes are drawn and the model's copy which segment is
  // highlighted. Writing one alone would make the key and the drawing disagree.
  model.session->shapeOptions->filled = filled;
  model.shapeFilled = filled;
  // Comes after the option is set, so that a shape still in preview is redrawn with the new fill.
  model.session->refresh();
}

void PixelEditorToolOptionRow::chooseScope(PixelEditorScreenModel& model, SelectionScope scope) {
  const bool zone = scope == SelectionScope::group;
  // Shown on every tap, even on the scope already chosen, so the key can be used to ask what it
  // does. The anchor matches the one the tapped segment carries in `body`.
  model.showTooltip(OverlayStrings::localized(zone ? "pixel_editor_tooltip_select_scope_zone"
                                                   : "pixel_editor_tooltip_select_scope_pixel"),
                    false, PixelEditorTooltipAnchor::selectionScope(scope));
  // As with the fill, both copies must change together: the session's for selecting, the model's
  // for the highlight. No refresh is requested here.
  model.session->selectionOptions->scope = scope;
  model.selectionScope = scope;
}

// Collects the active tool's options in a box of fixed width, then adds the preview's cancel and
// confirm keys when the model asks for them. A rebuild after a tool change replaces the options
// and leaves the box where it is.
decl::AnyView PixelEditorToolOptionRow::body() const {
  const double s = *ds;
  const auto m = model.get();
  std::vector<decl::AnyView> options;
  // The cases are listed without a default, so a compiler that checks enum switches can point here
  // when a tool is added.
  switch (m->activeTool.get()) {
    case PixelEditorToolType::brush:
    case PixelEditorToolType::line:
      // Brush and line share one size, so a step made with one tool also shows with the other. The
      // keys pass just the direction; keeping the size in range is left to the model.
      options.push_back(stepper(
          s, m->brushSize.get(), editorAction(m, [](PixelEditorScreenModel& model) { model.stepBrushSize(-1); }),
          editorAction(m, [](PixelEditorScreenModel& model) { model.stepBrushSize(1); }), "pixelEditor.brushSize"));
      break;
    case PixelEditorToolType::rect:
    case PixelEditorToolType::ellipse: {
      // One flag with opposite tests for the two segments, so exactly one of them is highlighted.
      const bool filled = m->shapeFilled.get();
      options.push_back(EditorGroupContainer(
          75, 40,
          decl::HStack({segment(EditorKeyIcon::shape(Kind::squareOutline, 18, 18), 29.5, 40, !filled,
                                editorAction(m, [](PixelEditorScreenModel& model) { setShapeFilled(model, false); }),
                                "pixelEditor.fill.outline"),
                        segment(EditorKeyIcon::shape(Kind::squareFilled, 18, 18), 29.5, 40, filled,
                                editorAction(m, [](PixelEditorScreenModel& model) { setShapeFilled(model, true); }),
                                "pixelEditor.fill.filled")},
                       0)));
      // The thickness stepper stays in place for filled shapes too, so switching the fill does not
      // move the keys.
      options.push_back(stepper(s, m->shapeThickness.get(),
                                editorAction(m, [](PixelEditorScreenModel& model) { model.stepShapeThickness(-1); }),
                                editorAction(m, [](PixelEditorScreenModel& model) { model.stepShapeThickness(1); }),
                                "pixelEditor.thickness"));
      break;
    }
    case PixelEditorToolType::select: {
      const auto scope = m->selectionScope.get();
      const auto layer = m->selectionLayer.get();
      // The anchor is built from the same scope that `chooseScope` passes to the tooltip; the two
      // must match for the bubble to find its key.
      auto zone = tooltipAnchor(
          segment(EditorKeyIcon::sprite("grid_icon", 18, 18), 35, 40, scope == SelectionScope::group,
                  editorAction(m, [](PixelEditorScreenModel& model) { chooseScope(model, SelectionScope::group); }),
                  "pixelEditor.scope.zone", "pixel_editor_tooltip_select_scope_zone"),
          PixelEditorTooltipAnchor::selectionScope(SelectionScope::group));
      auto pixel = tooltipAnchor(
          segment(EditorKeyIcon::shape(Kind::squareFilled, 8, 8), 35, 40, scope == SelectionScope::single,
                  editorAction(m, [](PixelEditorScreenModel& model) { chooseScope(model, SelectionScope::single); }),
                  "pixelEditor.scope.pixel", "pixel_editor_tooltip_select_scope_pixel"),
          PixelEditorTooltipAnchor::selectionScope(SelectionScope::single));
      options.push_back(EditorGroupContainer(86, 40, decl::HStack({zone, pixel}, 0)));
      // These segments act on the selection itself and do not write `selectionLayer`. The
      // highlight follows the model's published value, so it moves when the model reports the new
      // layer.
      options.push_back(EditorGroupContainer(
          86, 40,
          decl::HStack({segment(EditorKeyIcon::sprite("foreground_layer_icon", 32, 32), 35, 40,
                                layer == PixelEditorLayer::foreground,
                                editorAction(m,
                                             [](PixelEditorScreenModel& model) {
                                               model.session->moveSelectionToLayer(PixelEditorLayer::foreground);
                                             }),
                                "pixelEditor.selectionLayer.foreground", "pixel_editor_selection_to_foreground"),
                        segment(EditorKeyIcon::sprite("background_layer_icon", 32, 32), 35, 40,
                                layer == PixelEditorLayer::background,
                                editorAction(m,
                                             [](PixelEditorScreenModel& model) {
                                               model.session->moveSelectionToLayer(PixelEditorLayer::background);
                                             }),
                                "pixelEditor.selectionLayer.background", "pixel_editor_selection_to_background")},
                       0)));
      // This pair ends an edit of the selection and appears once something was modified. It is
      // separate from the preview pair at the row's end, which calls other functions and depends
      // on another flag.
      if (m->selectionEditModified.get()) {
        options.push_back(
            singleKey(EditorKeyIcon::sprite("close", 16, 16), 40, {.tint = EditorKeyTint::red},
                      editorAction(m, [](PixelEditorScreenModel& model) { model.session->cancelSelectionEdit(); }),
                      "pixelEditor.selection.cancel"));
        options.push_back(
            singleKey(EditorKeyIcon::sprite("check", 16, 16), 40, {.tint = EditorKeyTint::green},
                      editorAction(m, [](PixelEditorScreenModel& model) { model.session->confirmSelectionEdit(); }),
                      "pixelEditor.selection.confirm"));
      }
      break;
    }
    case PixelEditorToolType::overlay: {
      // A single flag feeds both segments and their anchors: false stands for all layers, true for
      // the foreground alone.
      const bool foregroundOnly = m->overlayForegroundOnly.get();
      auto all = tooltipAnchor(
          segment(EditorKeyIcon::sprite("all_layers_icon", 32, 32), 35, 40, !foregroundOnly,
                  editorAction(m, [](PixelEditorScreenModel& model) { model.setOverlayForegroundOnly(false); }),
                  "pixelEditor.overlayFilter.all", "pixel_editor_tooltip_overlay_all_layers"),
          PixelEditorTooltipAnchor::overlayLayerFilter(false));
      auto front = tooltipAnchor(
          segment(EditorKeyIcon::sprite("foreground_layer_icon", 32, 32), 35, 40, foregroundOnly,
                  editorAction(m, [](PixelEditorScreenModel& model) { model.setOverlayForegroundOnly(true); }),
                  "pixelEditor.overlayFilter.foreground", "pixel_editor_tooltip_overlay_foreground"),
          PixelEditorTooltipAnchor::overlayLayerFilter(true));
      options.push_back(EditorGroupContainer(86, 40, decl::HStack({all, front}, 0)));
      // Both rotation keys change the pending overlay by one quarter turn and differ in the
      // direction they pass.
      options.push_back(singleKey(EditorKeyIcon::sprite("rotate_clockwise", 24, 24, true), 38, {},
                                  editorAction(m, [](PixelEditorScreenModel& model) { rotateOverlay(model, false); }),
                                  "pixelEditor.rotate.anticlockwise"));
      options.push_back(singleKey(EditorKeyIcon::sprite("rotate_clockwise", 24, 24), 38, {},
                                  editorAction(m, [](PixelEditorScreenModel& model) { rotateOverlay(model, true); }),
                                  "pixelEditor.rotate.clockwise"));
      break;
    }
    // These tools have no options. The box below is still added, so the row keeps its layout while
    // it is empty.
    case PixelEditorToolType::bucket:
    case PixelEditorToolType::resize:
      break;
  }

  const bool confirmVisible = m->confirmButtonsVisible.get();
  // The fixed width reserves the same space for any set of options, so the cancel and confirm keys
  // do not move when the options change.
  std::vector<decl::AnyView> row{
      decl::HStack(std::move(options), 6 * s)
          .frame(decl::FrameBounds{.minWidth = 260 * s, .maxWidth = 260 * s, .alignment = decl::Alignment::leading()})};
  if (confirmVisible) {
    row.push_back(singleKey(EditorKeyIcon::sprite("close", 16, 16), 40, {.tint = EditorKeyTint::red},
                            editorAction(m, [](PixelEditorScreenModel& model) { model.cancelPreview(); }),
                            "pixelEditor.preview.cancel"));
    // Confirming goes through the local helper, not straight to the session, because the return to
    // the brush after a resize or an overlay happens there.
    row.push_back(singleKey(EditorKeyIcon::sprite("check", 16, 16), 40, {.tint = EditorKeyTint::green},
                            editorAction(m, [](PixelEditorScreenModel& model) { confirmPreview(model); }),
                            "pixelEditor.preview.confirm"));
  } else {
    // Takes up the rest of the row, so the options stay at the leading side when the two keys are
    // absent.
    row.push_back(decl::Spacer(0));
  }
  // The trailing padding shrinks to make room for the two keys. In design units the row is then 16
  // + 260 + 6 + 40 + 6 + 40 + 7 = 375 wide; with the usual 16 it would be 384.
  return decl::HStack(std::move(row), 6 * s)
      .padding(platform::ui::EdgeInsets{0, 16 * s, 0, (confirmVisible ? 7 : 16) * s})
      .frame(std::nullopt, 44 * s);
}

}  // namespace dotwell
