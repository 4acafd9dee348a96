#pragma once
// `PixelEditorScreenModel`: the observable model of one open pixel-editor screen. Made once per
// presentation from the open mode: it finds or creates the draft in the shared draft store, builds
// the editing session over the draft's cells and palette, and mirrors the session into published
// properties that the screen's rows observe. It also runs the flows that are not editing: auto-save
// (a delayed store save after every document change), leaving with or without saving, publishing,
// tooltips, colour-picker requests, tool option steps and the resize-limit toasts.
//
// Everything the session's signals, the confirmation panels, the colour-picker requests and the
// tooltip timer hold refers to the model weakly, so none of them keeps a closed editor alive.
// `leaving` turns true once; every flow that ends the screen is guarded by it.
//
// Lives on the main loop.
#include <BoardModel/DrawingRaw.h>
#include <Editor/Engine/ColorPickerRequest.h>
#include <Editor/Engine/PixelEditorArgs.h>
#include <Editor/Engine/PixelEditorDraft.h>
#include <Editor/Engine/PixelEditorOptions.h>
#include <Editor/Engine/PixelEditorSession.h>
#include <Editor/Engine/RGBA32.h>

#include <Platform/Core/Published.h>
#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/State.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dotwell {

class PixelEditorCanvasUIView;

/// The control a tooltip points at.
struct PixelEditorTooltipAnchor {
  struct Tool {
    PixelEditorToolType type;
    friend bool operator==(const Tool&, const Tool&) = default;
  };
  struct Layer {
    PixelEditorViewMode mode;
    friend bool operator==(const Layer&, const Layer&) = default;
  };
  struct Scope {
    SelectionScope scope;
    friend bool operator==(const Scope&, const Scope&) = default;
  };
  struct OverlayLayerFilter {
    bool foregroundOnly;
    friend bool operator==(const OverlayLayerFilter&, const OverlayLayerFilter&) = default;
  };
  std::variant<Tool, Layer, Scope, OverlayLayerFilter> value;

  static PixelEditorTooltipAnchor tool(PixelEditorToolType type) { return {Tool{type}}; }
  static PixelEditorTooltipAnchor layer(PixelEditorViewMode mode) { return {Layer{mode}}; }
  static PixelEditorTooltipAnchor selectionScope(SelectionScope scope) { return {Scope{scope}}; }
  static PixelEditorTooltipAnchor overlayLayerFilter(bool foregroundOnly) {
    return {OverlayLayerFilter{foregroundOnly}};
  }

  friend bool operator==(const PixelEditorTooltipAnchor&, const PixelEditorTooltipAnchor&) = default;
  /// A stable text per case and value ("tool.brush", "layer.all", …), for maps and identifiers.
  std::string key() const;
};

struct PixelEditorTooltip {
  /// Already localised.
  std::string text;
  /// The bubble sits below its anchor instead of above.
  bool below = false;
  PixelEditorTooltipAnchor anchor;

  friend bool operator==(const PixelEditorTooltip&, const PixelEditorTooltip&) = default;
};

class PixelEditorScreenModel : public platform::ui::decl::ObservableObject,
                               public std::enable_shared_from_this<PixelEditorScreenModel> {
 public:
  /// User-defaults key of the auto-save choice (Bool; absent or not a Bool reads as on).
  static constexpr std::string_view kAutoSaveKey = "pixel_editor_auto_save";
  static constexpr double kTooltipSeconds = 2.4;
  static constexpr std::int64_t kMaxBrushSize = 16;
  static constexpr std::int64_t kMaxShapeThickness = 16;
  /// The side and background of the draft that stands in for a missing one.
  static constexpr std::int64_t kFallbackDraftSide = 30;

  /// Builds the model over the shared draft store. An image or drawing the editor cannot hold
  /// (see `pixel_editor_open::checkedDrawing`) gives none after the error toast.
  static std::shared_ptr<PixelEditorScreenModel> make(const PixelEditorOpenMode& mode);
  ~PixelEditorScreenModel() override;
  PixelEditorScreenModel(const PixelEditorScreenModel&) = delete;
  PixelEditorScreenModel& operator=(const PixelEditorScreenModel&) = delete;

  // ---- State ----------------------------------------------------------------------------------
  std::shared_ptr<PixelEditorDraft> draft;
  std::shared_ptr<PixelEditorSession> session;
  bool isNewDraft = false;

  platform::Published<PixelEditorToolType> activeTool{PixelEditorToolType::brush};
  platform::Published<PixelEditorViewMode> viewMode{PixelEditorViewMode::all};
  platform::Published<bool> canUndo{false};
  platform::Published<bool> canRedo{false};
  platform::Published<std::vector<RGBA32>> palette;
  platform::Published<std::int64_t> selectedColorIndex{0};
  platform::Published<std::vector<std::int64_t>> usageCounts;
  platform::Published<bool> confirmButtonsVisible{false};
  platform::Published<std::optional<PixelEditorLayer>> selectionLayer;
  platform::Published<bool> selectionEditModified{false};
  platform::Published<std::int64_t> brushSize{1};
  platform::Published<bool> paintStartColor{false};
  platform::Published<bool> shapeFilled{false};
  platform::Published<std::int64_t> shapeThickness{1};
  platform::Published<SelectionScope> selectionScope{SelectionScope::group};
  platform::Published<bool> overlayForegroundOnly{false};
  platform::Published<bool> gridVisible{true};
  platform::Published<bool> settingsShown{false};
  platform::Published<std::optional<PixelEditorTooltip>> tooltip;
  platform::Published<std::optional<std::int64_t>> scrollToSwatch;
  platform::Published<bool> leaveRequested{false};
  platform::Published<std::optional<DrawingRaw>> publishedProject;
  platform::Published<std::optional<ColorPickerRequest>> colorPicker;
  platform::Published<bool> importPanelShown{false};

  bool leaveToProfile = true;
  bool autoSaveEnabled = true;
  bool saveOnLeave = true;
  bool leaving = false;
  /// Set by the canvas representable when it makes the view.
  std::weak_ptr<PixelEditorCanvasUIView> canvas;

  // ---- Leaving --------------------------------------------------------------------------------
  /// The close button: saves and leaves with auto-save on, else asks whether to save.
  void requestLeave();
  /// Commits the pending preview, copies the session into the draft, then saves it now (with
  /// `saveOnLeave`) or discards it: a new draft is deleted, an existing one reverted to its file.
  void finishEditing();
  /// A close the screen did not ask for (the game of a published drawing closed, or the editor
  /// closed from outside): saves and leaves without switching to the profile. Nothing while
  /// leaving.
  void closeWithoutProfile();
  /// Writes the draft at once, whatever the auto-save choice (the app goes to the background).
  void saveNow();
  /// The screen went without the model asking (the router's arguments were cleared from outside,
  /// as baby mode does): the pending preview is committed and the draft written now. This mends
  /// lost work: otherwise the edits since the last delayed save, and all of them with auto-save
  /// off, would go. Nothing once leaving (that path has already saved or discarded).
  void screenClosedFromOutside();

  // ---- Publishing -----------------------------------------------------------------------------
  /// The publish button: refuses an empty picture, else asks for confirmation.
  void requestPublish();
  /// The confirmed publish: saves, creates the community project and publishes the drawing for
  /// play. A project the store cannot create shows the error toast and nothing more.
  void publish();

  // ---- Tooltips, tools and options --------------------------------------------------------------
  void showTooltip(std::string text, bool below, PixelEditorTooltipAnchor anchor);
  void selectTool(PixelEditorToolType type);
  void stepBrushSize(std::int64_t step);
  void stepShapeThickness(std::int64_t step);
  void setOverlayForegroundOnly(bool foregroundOnly);
  /// Drops the pending preview unapplied; after a resize or overlay the brush comes back.
  void cancelPreview();

  // ---- Palette --------------------------------------------------------------------------------
  void tapSwatch(std::int64_t index);
  void editColor(std::int64_t index);
  void requestAddColor();

  /// The tooltip text and placement of a tool, none for the overlay and resize tools.
  static std::optional<std::string_view> toolTooltipKey(PixelEditorToolType type);

 private:
  PixelEditorScreenModel() = default;
  /// The draft of an image or drawing; false (after the error toast) when it cannot be edited.
  bool startFromCells(const PixelRows& pixels, const std::vector<RGBA32>& colors,
                      const std::optional<std::string>& name, const std::string& source);
  void start(bool selectContrastingColor);
  void connectSignals();
  void mirrorPalette();
  void mirrorOptions();
  void mirrorSelection();
  void copySessionIntoDraft();
  void leave(bool save, bool toProfile);
  void showConfirmation(std::string titleKey, std::string confirmKey, std::string cancelKey,
                        std::function<void(PixelEditorScreenModel&)> onConfirm,
                        std::function<void(PixelEditorScreenModel&)> onCancel);

  platform::TaskHandle<void> tooltipTimer_;
};

}  // namespace dotwell
