/*
 * Builds the title bar and the row of grid, import, layer and history keys from the values the
 * screen model holds when `body` runs. Presses go through `editorAction`, whose callbacks take the
 * model as an argument instead of capturing it, and then set a model field, call a model method or
 * call the session. No key changes its own look: selected and enabled states are read from the
 * model again on the next build. One lookup by view mode supplies both the tooltip text and the
 * accessibility label of a layer segment, so the two agree.
 */
#include <Editor/PixelEditorTopBar.h>

#include <Editor/EditorAction.h>
#include <Editor/EditorKey.h>
#include <Editor/EditorSegmentKey.h>
#include <Editor/PixelEditorSettingsPanel.h>
#include <Editor/PixelEditorTooltipAnchorPreferenceKey.h>
#include <Overlay/NavBackButton.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PixelButton.h>
#include <Theme/AppFont.h>

#include <Platform/UI/Declarative/KeyboardShortcut.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using decl::Edge;
using decl::Edges;

namespace {

// One segment of the layer switch. The strings are unowned pointers, so they must outlive the
// table, as the literals below do.
struct LayerSegment {
  const char* icon;
  PixelEditorViewMode mode;
  const char* id;
};
// Array order is the order of the segments on screen, from the leading side.
constexpr LayerSegment kLayerSegments[] = {
    {"all_layers_icon", PixelEditorViewMode::all, "pixelEditor.layer.all"},
    {"foreground_layer_icon", PixelEditorViewMode::foreground, "pixelEditor.layer.foreground"},
    {"background_layer_icon", PixelEditorViewMode::background, "pixelEditor.layer.background"},
};

// Returns a string key, not display text; callers pass it through `OverlayStrings::localized`.
const char* layerTooltipKey(PixelEditorViewMode mode) {
  switch (mode) {
    case PixelEditorViewMode::all:
      return "pixel_editor_tooltip_layer_all";
    case PixelEditorViewMode::foreground:
      return "pixel_editor_tooltip_layer_foreground";
    case PixelEditorViewMode::background:
      return "pixel_editor_tooltip_layer_background";
  }
  // Reached only by a value outside the cases above. The switch has no `default`, so a compiler
  // can warn when a new mode lacks a case.
  return "pixel_editor_tooltip_layer_all";
}

}  // namespace

decl::AnyView PixelEditorTopBar::body() const {
  const double s = *ds;
  const auto m = model.get();
  const Color dark = Color::rgb(75, 75, 75);
  // Copied to a local so that the settings action captures the binding by value and holds no
  // pointer to this view.
  const auto chrome = settingsChromeHidden;

  auto close = decl::AnyView(
                   NavCloseButton(dark, editorAction(m, [](PixelEditorScreenModel& model) { model.requestLeave(); })))
                   .accessibilityIdentifier("pixelEditor.close");
  auto icon = decl::Image("pixel_editor_icon")
                  .resizable()
                  .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                  .frame(40 * s, 40 * s);
  // The width is fixed, so a long translation shrinks on its single line, down to half size (22 to
  // 11 at scale 1), rather than pushing the keys aside.
  auto title = decl::Text(OverlayStrings::localized("create_new_pixel_art"))
                   .font(AppFont::appRounded(22 * s, platform::ui::FontWeight::Bold))
                   .foregroundColor(dark)
                   .lineLimit(1)
                   .minimumScaleFactor(0.5)
                   .frame(146.45 * s, std::nullopt)
                   .accessibilityIdentifier("pixelEditor.title");
  auto settings = decl::AnyView(EditorKey(EditorKeyIcon::sprite("options", 22, 5), 40, 40, {},
                                          editorAction(m,
                                                       [chrome](PixelEditorScreenModel& model) {
                                                         PixelEditorSettingsPanel::open(model, chrome);
                                                       })))
                      .accessibilityIdentifier("pixelEditor.settings");
  // Template mode draws the image as a mask in the current foreground colour. The two frames
  // differ in purpose: the first sizes the glyph to 26, the second centres it in a 40 box.
  auto publishLabel = decl::Image("palette_icon")
                          .resizable()
                          .renderingMode(platform::ui::RenderingMode::Template)
                          .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                          .frame(26 * s, 26 * s)
                          .frame(40 * s, 40 * s);
  auto publish = decl::AnyView(
                     PixelButton({.variant = PixelButtonVariant::main, .fontSize = 17, .radius = 12},
                                 editorAction(m, [](PixelEditorScreenModel& model) { model.requestPublish(); }),
                                 publishLabel))
                     .accessibilityIdentifier("pixelEditor.publish");

  // Stack spacing is 0 because each gap is a padding of its own; the spacer takes the leftover
  // width and holds the last two buttons at the trailing edge.
  return decl::HStack(
             {close.padding(Edges::only(Edge::Leading), 8 * s), icon.padding(Edges::only(Edge::Leading), 9 * s),
              title.padding(Edges::only(Edge::Leading), 5.3 * s), decl::Spacer(),
              settings.padding(Edges::only(Edge::Trailing), 8 * s),
              publish.padding(Edges::only(Edge::Trailing), 16 * s)},
             0)
      .frame(std::nullopt, 54 * s)
      .background(Color::whiteColor());
}

void PixelEditorLayerControls::chooseLayer(PixelEditorScreenModel& model, PixelEditorViewMode mode) {
  // The anchor must equal the one `body` registers for this segment, or the bubble finds no bounds
  // and stays hidden.
  model.showTooltip(OverlayStrings::localized(layerTooltipKey(mode)), true, PixelEditorTooltipAnchor::layer(mode));
  model.session->setViewMode(mode);
}

decl::AnyView PixelEditorLayerControls::body() const {
  const double s = *ds;
  const auto m = model.get();
  const auto viewMode = m->viewMode.get();

  // The toggle negates the value at the time of the press, not the one this build drew.
  auto grid = decl::AnyView(
                  EditorKey(
                      EditorKeyIcon::sprite("grid_frame_icon", 22, 22), 40, 40, {.selected = m->gridVisible.get()},
                      editorAction(
                          m, [](PixelEditorScreenModel& model) { model.gridVisible = !model.gridVisible.get(); })))
                  .accessibilityIdentifier("pixelEditor.grid");
  auto import = decl::AnyView(
                    EditorKey(EditorKeyIcon::sprite("gallery", 24, 22), 40, 40, {},
                              editorAction(m, [](PixelEditorScreenModel& model) { model.importPanelShown = true; })))
                    .accessibilityIdentifier("pixelEditor.import");
  std::vector<decl::AnyView> segments;
  for (const auto& seg : kLayerSegments) {
    // A copy per pass gives each segment's closure its own mode.
    const auto mode = seg.mode;
    auto key = decl::AnyView(EditorSegmentKey(
                                 EditorKeyIcon::sprite(seg.icon, 32, 32), 38, 38, viewMode == mode,
                                 editorAction(m, [mode](PixelEditorScreenModel& model) { chooseLayer(model, mode); })))
                   // The glyph is all the key shows: its tooltip's text names the layer for a screen reader.
                   .accessibilityLabel(OverlayStrings::localized(layerTooltipKey(mode)))
                   .accessibilityIdentifier(seg.id);
    segments.push_back(tooltipAnchor(key, PixelEditorTooltipAnchor::layer(mode)));
  }
  // Three 38-wide segments and two 5.67 gaps come to 125.34, which fits the 131-wide group; a
  // fourth segment would not.
  auto layers = decl::AnyView(EditorGroupContainer(131, 40, decl::HStack(std::move(segments), 5.67 * s)));
  // Each history action is shared by its key and its keyboard shortcut, so both take the same
  // path.
  const auto undoAction = editorAction(m, [](PixelEditorScreenModel& model) { model.session->undo(); });
  const auto redoAction = editorAction(m, [](PixelEditorScreenModel& model) { model.session->redo(); });
  // On a desktop, control-Z and control-shift-Z press the keys (nothing while a key is disabled).
  auto undo = decl::keyboardShortcut(
      decl::AnyView(EditorKey(EditorKeyIcon::sprite("arrow_undo", 30, 30), 40, 40,
                              {.undoStyle = true, .enabled = m->canUndo.get()}, undoAction))
          .accessibilityIdentifier("pixelEditor.undo"),
      platform::ui::KeyChord::control('z'), m->canUndo.get() ? undoAction : nullptr);
  auto redo = decl::keyboardShortcut(
      decl::AnyView(EditorKey(EditorKeyIcon::sprite("arrow_undo", 32, 32, true), 40, 40,
                              {.undoStyle = true, .enabled = m->canRedo.get()}, redoAction))
          .accessibilityIdentifier("pixelEditor.redo"),
      platform::ui::KeyChord::control('z', platform::ui::kShiftModifier), m->canRedo.get() ? redoAction : nullptr);
  // An invisible spacer of fixed width, used because the gaps in this row differ (8 and 18) and a
  // stack has only one spacing.
  const auto gap = [s](double w) { return decl::AnyView(Color::clear()).frame(w * s, 1); };
  // At scale 1 the keys, group and gaps add up to 343, or 375 with the side paddings. On a wider
  // screen the outer frame fills the width and keeps the keys at the leading side.
  return decl::HStack({grid, gap(8), import, gap(18), layers, gap(18), undo, gap(8), redo}, 0)
      .padding(Edges::horizontal(), 16 * s)
      .frame(std::nullopt, 40 * s)
      .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .alignment = decl::Alignment::leading()});
}

}  // namespace dotwell
