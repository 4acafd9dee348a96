// The editor screen's model: construction from the open mode, the session mirror, and the flows
// around editing (auto-save, leaving, publishing, tooltips, colour requests, option steps).
#include <Editor/PixelEditorScreenModel.h>

#include <Content/AIGenerationAnalytics.h>
#include <Content/Analytics.h>
#include <Editor/Engine/EditorConsole.h>
#include <Editor/Engine/PixelEditorStore.h>
#include <Editor/PixelEditorCanvasUIView.h>
#include <Overlay/ConfirmationView.h>
#include <Overlay/OverlayItem.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PanelCenter.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/UserDefaults.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace dotwell {

namespace {

std::string localized(std::string_view key) { return OverlayStrings::localized(key); }

/// The given name when it still holds something after trimming (kept untrimmed), else the
/// default name.
std::string resolvedName(const std::optional<std::string>& name) {
  // A name of only blanks counts as no name, while " cat " is returned with its spaces.
  if (name) {
    const auto first = name->find_first_not_of(" \t\n\r\v\f");
    if (first != std::string::npos) return *name;
  }
  return localized("create_new_pixel_art") + " " + PixelEditorDraft::makeNameSuffix();
}

bool readAutoSave() {
  const auto stored = platform::UserDefaults::standard().object(PixelEditorScreenModel::kAutoSaveKey);
  // Only a stored Bool switches auto-save off; anything else (absent, or a value of another type
  // written by an older build) leaves it on, so no work is ever silently left unsaved.
  if (stored && stored->isBool()) return *stored->boolValue();
  return true;
}

// Callers pass cells that have already been checked. The draft goes into the store here because
// later saves, deletes, reverts and publishes name it by id alone.
std::shared_ptr<PixelEditorDraft> newDraftFrom(PixelRows pixels, std::vector<RGBA32> colors, std::string name) {
  const auto now = std::chrono::system_clock::now();
  auto draft = std::make_shared<PixelEditorDraft>(PixelEditorDraft::makeDraftId(), std::move(name), std::move(pixels),
                                                  std::move(colors), now, now);
  PixelEditorStore::shared().insertDraft(draft);
  return draft;
}

// Wraps a body so that the result holds the model weakly: a call after the model is gone does
// nothing, and during a call the locked pointer keeps it alive. Further arguments are forwarded
// after the model, so a picked colour arrives as the body's second parameter.
template <typename F>
auto weakly(const std::shared_ptr<PixelEditorScreenModel>& model, F body) {
  return [weak = std::weak_ptr<PixelEditorScreenModel>(model), body = std::move(body)](auto&&... args) {
    if (auto strong = weak.lock()) body(*strong, std::forward<decltype(args)>(args)...);
  };
}

// Clears the tooltip once kTooltipSeconds have passed. An exception out of the sleep ends the task
// without touching the tooltip, so an interrupted wait cannot hide a newer bubble. The parameters
// are taken by value because the coroutine goes on after the caller's temporaries are gone.
platform::Task<void> hideTooltipLater(std::weak_ptr<PixelEditorScreenModel> weak, std::shared_ptr<bool> cancelled) {
  try {
    co_await platform::sleep(std::chrono::duration_cast<platform::Nanoseconds>(
        std::chrono::duration<double>(PixelEditorScreenModel::kTooltipSeconds)));
  } catch (...) {
    co_return;
  }
  if (*cancelled) co_return;
  if (auto model = weak.lock()) model->tooltip = std::nullopt;
}

}  // namespace

// The names are looked up by the enum's numeric value, so each list must keep the order of its
// enum, and a new enumerator needs an entry here or the read runs past the array.
std::string PixelEditorTooltipAnchor::key() const {
  static constexpr const char* kTools[] = {"brush", "bucket", "line", "rect", "ellipse", "select", "overlay", "resize"};
  static constexpr const char* kModes[] = {"foreground", "background", "all"};
  return std::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, Tool>) return std::string("tool.") + kTools[static_cast<int>(v.type)];
        if constexpr (std::is_same_v<V, Layer>) return std::string("layer.") + kModes[static_cast<int>(v.mode)];
        if constexpr (std::is_same_v<V, Scope>)
          return v.scope == SelectionScope::single ? "scope.single" : "scope.group";
        if constexpr (std::is_same_v<V, OverlayLayerFilter>)
          return v.foregroundOnly ? "overlay.foreground" : "overlay.all";
      },
      value);
}

// ---- Construction -------------------------------------------------------------------------------

std::shared_ptr<PixelEditorScreenModel> PixelEditorScreenModel::make(const PixelEditorOpenMode& mode) {
  platform::assertOnMainLoop();
  // The constructor is private, which std::make_shared could not reach, hence the plain new. The
  // shared owner has to exist before start, because connectSignals calls shared_from_this.
  std::shared_ptr<PixelEditorScreenModel> model(new PixelEditorScreenModel());
  // Every Published member of the class is named here, so a new one belongs in this list too.
  model->observe(model->activeTool, model->viewMode, model->canUndo, model->canRedo, model->palette,
                 model->selectedColorIndex, model->usageCounts, model->confirmButtonsVisible, model->selectionLayer,
                 model->selectionEditModified, model->brushSize, model->paintStartColor, model->shapeFilled,
                 model->shapeThickness, model->selectionScope, model->overlayForegroundOnly, model->gridVisible,
                 model->settingsShown, model->tooltip, model->scrollToSwatch, model->leaveRequested,
                 model->publishedProject, model->colorPicker, model->importPanelShown);
  model->autoSaveEnabled = readAutoSave();
  auto& store = PixelEditorStore::shared();
  bool selectContrasting = false;
  if (const auto* m = std::get_if<PixelEditorOpenMode::NewDraft>(&mode.value)) {
    model->draft = store.createDraft(resolvedName(m->name), m->size, m->background);
    model->isNewDraft = true;
    selectContrasting = true;
    Analytics::pixelEditorDraftCreated("from_scratch", m->size, std::nullopt);
  } else if (const auto* image = std::get_if<PixelEditorOpenMode::NewFromImage>(&mode.value)) {
    // A refused picture ends the opening before start, so the model is dropped without a session
    // and no draft has been put in the store.
    if (!model->startFromCells(image->result.pixels, image->result.colors, image->name, "image")) return nullptr;
  } else if (const auto* drawing = std::get_if<PixelEditorOpenMode::NewFromDrawing>(&mode.value)) {
    if (!model->startFromCells(drawing->pixels, drawing->colors, drawing->name, drawing->source)) return nullptr;
  } else {
    // The last case takes the variant's content unchecked by the branches above: a further open
    // mode without its own branch would land here and make std::get throw.
    const auto& id = std::get<PixelEditorOpenMode::OpenExisting>(mode.value).draftId;
    model->draft = store.draftWithId(id);
    // A draft that is gone opens a blank stand-in, already written; it is still an existing
    // draft to this opening, so leaving without saving reverts it to that blank state.
    if (!model->draft)
      model->draft = store.createDraft(resolvedName(std::nullopt), kFallbackDraftSide, RGBA32::opaque(255, 255, 255));
  }
  model->start(selectContrasting);
  return model;
}

// The timer task holds the model only weakly, so this cancel is not needed for its lifetime; it
// ends a wait that has nothing left to hide.
PixelEditorScreenModel::~PixelEditorScreenModel() {
  if (tooltipTimer_.isValid()) tooltipTimer_.cancel();
}

// Checks the picture before anything is created, so a failure leaves no draft behind. On success
// the draft is inserted and marked new, which makes leaving without saving delete it.
bool PixelEditorScreenModel::startFromCells(const PixelRows& pixels, const std::vector<RGBA32>& colors,
                                            const std::optional<std::string>& name, const std::string& source) {
  auto checked = pixel_editor_open::checkedDrawing(pixels, colors);
  if (!checked) {
    editorConsoleLine("the picture cannot be edited (empty, over 100 cells a side or over 255 colours)");
    PanelCenter::shared().presentErrorToast(localized("toast_error_title"));
    return false;
  }
  // Counted before the next statement moves the rows out of the checked picture; afterwards the
  // size would no longer be reliable.
  const auto rows = static_cast<std::int64_t>(checked->pixels.size());
  draft = newDraftFrom(std::move(checked->pixels), std::move(checked->colors), resolvedName(name));
  isNewDraft = true;
  Analytics::pixelEditorDraftCreated(source, rows, std::nullopt);
  return true;
}

// Needs the draft to be set. Builds the session over its cells and palette, connects the signals,
// then copies the session's state into the published values by hand, since signals report only
// later changes.
void PixelEditorScreenModel::start(bool selectContrastingColor) {
  session = std::make_shared<PixelEditorSession>(draft->pixels, draft->colors);
  // A blank draft starts on palette entry 1, provided there are at least two entries. The signals
  // are not connected yet, so this choice reaches the screen through mirrorPalette below.
  if (selectContrastingColor && session->paletteStorage.size() >= 2) session->selectColor(1);
  connectSignals();
  activeTool = session->activeTool ? session->activeTool->type() : PixelEditorToolType::brush;
  viewMode = session->viewMode;
  canUndo = session->history.canUndo();
  canRedo = session->history.canRedo();
  confirmButtonsVisible = false;
  mirrorOptions();
  mirrorSelection();
  mirrorPalette();
}

// Each handler copies the part of the session its signal is about into the published values, so
// the session stays the source and the screen's rows follow it.
void PixelEditorScreenModel::connectSignals() {
  auto self = shared_from_this();
  auto& s = *session;
  // The draft is updated first because scheduleSave is given only an id. The copy happens with
  // auto-save off as well, which is why leaving without saving has to revert or delete the draft.
  // The palette is mirrored too, since changed cells change the usage counts.
  const auto documentChanged = weakly(self, [](PixelEditorScreenModel& m) {
    m.copySessionIntoDraft();
    if (m.autoSaveEnabled) PixelEditorStore::shared().scheduleSave(m.draft->id);
    m.mirrorPalette();
  });
  s.onDocumentChanged.connect(documentChanged);
  s.onGridResized.connect(documentChanged);
  s.onHistoryChanged.connect(weakly(self, [](PixelEditorScreenModel& m) {
    m.canUndo = m.session->history.canUndo();
    m.canRedo = m.session->history.canRedo();
  }));
  s.onToolChanged.connect(weakly(self, [](PixelEditorScreenModel& m) {
    if (m.session->activeTool) m.activeTool = m.session->activeTool->type();
    m.mirrorOptions();
  }));
  s.onViewModeChanged.connect(weakly(self, [](PixelEditorScreenModel& m) { m.viewMode = m.session->viewMode; }));
  const auto paletteChanged = weakly(self, [](PixelEditorScreenModel& m) { m.mirrorPalette(); });
  s.onPaletteChanged.connect(paletteChanged);
  s.onSelectedColorChanged.connect(paletteChanged);
  // The confirm buttons show for a pending preview of any kind but a selection move: a pending
  // resize shows them, a moved selection does not, and no preview hides them.
  s.onPreviewChanged.connect(weakly(self, [](PixelEditorScreenModel& m) {
    m.confirmButtonsVisible = m.session->preview && !m.session->pendingPreview<SelectionMovePreview>();
  }));
  const auto selectionChanged = weakly(self, [](PixelEditorScreenModel& m) { m.mirrorSelection(); });
  s.onSelectionChanged.connect(selectionChanged);
  s.onSelectionEditChanged.connect(selectionChanged);
  s.onResizeLimitReached.connect(weakly(self, [](PixelEditorScreenModel&, bool maximum) {
    PanelCenter::shared().presentValidationToast(
        localized(maximum ? "pixel_editor_resize_max_toast" : "pixel_editor_resize_min_toast"));
  }));
}

// The three values are published one after another, so an observer may see a new palette beside
// old counts: 9 colours with 8 counts just after an addition. Readers that index the counts by
// palette position must check the range, as editColor does.
void PixelEditorScreenModel::mirrorPalette() {
  palette = session->paletteStorage;
  selectedColorIndex = session->selectedColorIndex;
  usageCounts = session->usageCounts();
}

// The option objects send no signal of their own here; this runs at the start and on a tool
// change. Code that sets an option in between, such as stepBrushSize, has to write the published
// value itself.
void PixelEditorScreenModel::mirrorOptions() {
  brushSize = session->brushOptions->size;
  paintStartColor = session->brushOptions->paintOnlyStartColor;
  shapeFilled = session->shapeOptions->filled;
  shapeThickness = session->shapeOptions->thickness;
  selectionScope = session->selectionOptions->scope;
  overlayForegroundOnly = session->overlayOptions->foregroundOnly;
}

void PixelEditorScreenModel::mirrorSelection() {
  selectionLayer = session->selectionLayer();
  selectionEditModified = session->selectionEditModified;
}

// Takes the session's grid and palette as they stand. Leaving and publishing commit the pending
// preview first so that it is part of what is copied.
void PixelEditorScreenModel::copySessionIntoDraft() {
  draft->pixels = session->grid.pixels;
  draft->colors = session->paletteStorage;
}

// ---- Leaving ------------------------------------------------------------------------------------

void PixelEditorScreenModel::leave(bool save, bool toProfile) {
  if (leaving) return;
  // Set before finishEditing so that a second attempt to leave stops at the check above. The save
  // choice must also be stored first, as finishEditing reads it. leaveRequested comes last, so the
  // screen hears of it only once the draft is saved or discarded.
  leaving = true;
  saveOnLeave = save;
  leaveToProfile = toProfile;
  finishEditing();
  leaveRequested = true;
}

void PixelEditorScreenModel::requestLeave() {
  if (leaving) return;
  if (autoSaveEnabled) {
    leave(true, true);
    return;
  }
  // Both answers leave the editor, one saving and one discarding. The panel may be answered after
  // another flow has already ended the screen; the check in leave makes such an answer do nothing.
  showConfirmation(
      "pixel_editor_save_before_leaving_title", "pixel_editor_save_before_leaving_save",
      "pixel_editor_save_before_leaving_discard", [](PixelEditorScreenModel& m) { m.leave(true, true); },
      [](PixelEditorScreenModel& m) { m.leave(false, true); });
}

void PixelEditorScreenModel::closeWithoutProfile() { leave(true, false); }

void PixelEditorScreenModel::finishEditing() {
  // Committing can change the document and, with auto-save on, schedule a save through the signal
  // handler. The cancels below therefore have to come after it.
  session->commitPreview();
  copySessionIntoDraft();
  auto& store = PixelEditorStore::shared();
  if (saveOnLeave) {
    store.cancelPendingSave(draft->id);
    store.saveNow(draft->id);
  } else if (isNewDraft) {
    store.deleteDraft(draft->id);
  } else {
    // The delayed save goes before the revert, or it could fire later on a draft whose edits were
    // given up.
    store.cancelPendingSave(draft->id);
    store.revertDraft(draft->id);
  }
}

void PixelEditorScreenModel::saveNow() {
  copySessionIntoDraft();
  auto& store = PixelEditorStore::shared();
  store.cancelPendingSave(draft->id);
  store.saveNow(draft->id);
}

void PixelEditorScreenModel::screenClosedFromOutside() {
  // After a leave that discarded the draft, saving here would work against that choice.
  if (leaving) return;
  session->commitPreview();
  saveNow();
}

// ---- Publishing ---------------------------------------------------------------------------------

void PixelEditorScreenModel::requestPublish() {
  if (leaving) return;
  // Committed before the check, so a picture whose only foreground is a shape still waiting for
  // confirmation is not refused as empty.
  session->commitPreview();
  if (!session->hasForegroundCells()) {
    PanelCenter::shared().presentErrorToast(localized("pixel_editor_publish_empty_toast"));
    return;
  }
  showConfirmation("pixel_editor_publish_confirm_title", "pixel_editor_publish_confirm_confirm",
                   "pixel_editor_publish_confirm_cancel", [](PixelEditorScreenModel& m) { m.publish(); }, {});
}

// Checks leaving and commits again because time passes between the question and its answer. A
// failed publish still leaves the draft saved.
void PixelEditorScreenModel::publish() {
  if (leaving) return;
  session->commitPreview();
  saveNow();
  // Made after saveNow, which brings the draft up to date with the session; taken earlier it would
  // miss the latest cells.
  auto drawing = draft->makeDrawingRaw();
  if (!PixelEditorStore::shared().publishDraft(draft->id)) {
    // Mends a failure that would pass for a success: nothing reached the community, so say so,
    // and neither report a project nor play one.
    PanelCenter::shared().presentErrorToast(localized("toast_error_title"));
    return;
  }
  // Reporting is optional: without a sender the drawing is still published for play below.
  if (auto sender = ActivityReportSender::shared())
    sender->sendActivityReportWithoutContent("pixel_editor_project_created_from_draft");
  publishedProject = std::move(drawing);
}

// Takes localisation keys, not texts. The handlers are wrapped by weakly, so a panel still showing
// does not hold the editor and its buttons do nothing once the model is gone.
void PixelEditorScreenModel::showConfirmation(std::string titleKey, std::string confirmKey, std::string cancelKey,
                                              std::function<void(PixelEditorScreenModel&)> onConfirm,
                                              std::function<void(PixelEditorScreenModel&)> onCancel) {
  auto self = shared_from_this();
  std::function<void()> confirm = weakly(self, std::move(onConfirm));
  std::function<void()> cancel;
  // Without a cancel handler the function stays empty instead of wrapping an empty one, which
  // would throw when called. requestPublish relies on this.
  if (onCancel) cancel = weakly(self, std::move(onCancel));
  auto item = OverlayItem::make(true, platform::ui::decl::AnyView(ConfirmationView(
                                          localized(titleKey), localized(confirmKey), localized(cancelKey),
                                          ConfirmStyle::blue, std::move(confirm), std::move(cancel))));
  PanelCenter::shared().setItem(std::move(item));
  PanelCenter::showHostWindow();
}

// ---- Tooltips, tools and options ----------------------------------------------------------------

void PixelEditorScreenModel::showTooltip(std::string text, bool below, PixelEditorTooltipAnchor anchor) {
  // Each tooltip gets its full time. With a second one shown 2 s after the first, the old timer
  // would otherwise clear it at 2.4 s instead of 4.4 s.
  if (tooltipTimer_.isValid()) tooltipTimer_.cancel();
  tooltip = PixelEditorTooltip{std::move(text), below, anchor};
  tooltipTimer_ = platform::spawn(platform::mainExecutor(),
                                  hideTooltipLater(weak_from_this(), std::make_shared<bool>(false)));
}

// Gives a localisation key that the caller still has to translate. The switch has no default, so
// compilers can warn when a new tool lacks a case.
std::optional<std::string_view> PixelEditorScreenModel::toolTooltipKey(PixelEditorToolType type) {
  switch (type) {
    case PixelEditorToolType::brush:
      return "pixel_editor_tooltip_brush";
    case PixelEditorToolType::bucket:
      return "pixel_editor_tooltip_bucket";
    case PixelEditorToolType::line:
      return "pixel_editor_tooltip_line";
    case PixelEditorToolType::rect:
      return "pixel_editor_tooltip_rect";
    case PixelEditorToolType::ellipse:
      return "pixel_editor_tooltip_ellipse";
    case PixelEditorToolType::select:
      return "pixel_editor_tooltip_select";
    case PixelEditorToolType::overlay:
    case PixelEditorToolType::resize:
      return std::nullopt;
  }
  return std::nullopt;
}

void PixelEditorScreenModel::selectTool(PixelEditorToolType type) {
  if (const auto key = toolTooltipKey(type)) showTooltip(localized(*key), false, PixelEditorTooltipAnchor::tool(type));
  // Resize starts through beginResize instead of selectTool, and the canvas, if there is one, then
  // fits its view to the resize frame.
  if (type == PixelEditorToolType::resize) {
    session->beginResize();
    if (auto view = canvas.lock()) view->fitResizeFrame();
    return;
  }
  session->selectTool(type);
}

void PixelEditorScreenModel::stepBrushSize(std::int64_t step) {
  // The size stays within 1 to kMaxBrushSize: 15 stepped by 4 gives 16, and 1 stepped by -1 stays
  // 1.
  const auto size = std::clamp<std::int64_t>(brushSize.get() + step, 1, kMaxBrushSize);
  session->brushOptions->size = size;
  brushSize = size;
  session->refresh();
  // Shows the new size at the cell in the middle of the visible canvas. That point may lie off the
  // grid, so it is clamped: with 30 cells a side, row 34 becomes 29.
  if (auto view = canvas.lock()) {
    const auto bounds = view->bounds();
    auto [row, col] = view->cellAt({bounds.midX(), bounds.midY()});
    // Kept at 0 or more because std::clamp is undefined when its upper bound is below its lower
    // one, as it would be for a grid of size 0.
    const auto last = std::max<std::int64_t>(session->grid.size - 1, 0);
    session->showBrushFootprint(std::clamp<std::int64_t>(row, 0, last), std::clamp<std::int64_t>(col, 0, last));
  }
}

// A step also switches filling off, so a filled shape with thickness 3 stepped by 1 becomes
// unfilled with thickness 4. Option and published value are written together.
void PixelEditorScreenModel::stepShapeThickness(std::int64_t step) {
  session->shapeOptions->filled = false;
  const auto thickness = std::clamp<std::int64_t>(shapeThickness.get() + step, 1, kMaxShapeThickness);
  session->shapeOptions->thickness = thickness;
  shapeFilled = false;
  shapeThickness = thickness;
  session->refresh();
}

void PixelEditorScreenModel::setOverlayForegroundOnly(bool foregroundOnly) {
  showTooltip(
      localized(foregroundOnly ? "pixel_editor_tooltip_overlay_foreground" : "pixel_editor_tooltip_overlay_all_layers"),
      false, PixelEditorTooltipAnchor::overlayLayerFilter(foregroundOnly));
  session->overlayOptions->foregroundOnly = foregroundOnly;
  // A pending overlay carries its own copy of the choice, so it is updated and redrawn as well;
  // without one the option alone is enough for later use.
  if (auto* overlay = session->pendingPreview<OverlayPreview>()) {
    overlay->foregroundOnly = foregroundOnly;
    session->refresh();
  }
  overlayForegroundOnly = foregroundOnly;
}

void PixelEditorScreenModel::cancelPreview() {
  if (!session->preview) return;
  // Read before the cancel, since afterwards the preview's kind can no longer be asked.
  const bool backToBrush = session->pendingPreview<ResizePreview>() || session->pendingPreview<OverlayPreview>();
  session->cancelPreview();
  if (backToBrush) session->selectTool(PixelEditorToolType::brush);
}

// ---- Palette ------------------------------------------------------------------------------------

void PixelEditorScreenModel::tapSwatch(std::int64_t index) {
  // This test comes first, so tapping the selected swatch opens the colour editor even while the
  // select tool holds a selection.
  if (index == selectedColorIndex.get()) {
    editColor(index);
    return;
  }
  if (activeTool.get() == PixelEditorToolType::select && !session->selection.isEmpty()) {
    session->recolorSelection(index);
    return;
  }
  session->selectColor(index);
  session->setHighlightedColor(index);
}

void PixelEditorScreenModel::editColor(std::int64_t index) {
  const auto& counts = usageCounts.get();
  const auto& colours = palette.get();
  // Both lengths are checked because palette and counts are published separately and may differ
  // for a moment.
  if (index < 0 || index >= static_cast<std::int64_t>(counts.size()) ||
      index >= static_cast<std::int64_t>(colours.size()))
    return;
  auto self = shared_from_this();
  // The count at opening decides the offer: 0 uses allow deleting, 3 uses allow moving those cells
  // to another colour, never both. The handlers capture the index by value and act on that palette
  // position when called.
  const auto used = counts[static_cast<std::size_t>(index)];
  ColorPickerRequest request;
  request.initial = colours[static_cast<std::size_t>(index)];
  request.palette = session->paletteStorage;
  request.editedIndex = index;
  request.editedUsageCount = used;
  request.canDelete = used < 1;
  request.canMigrate = used > 0;
  request.onPicked = weakly(
      self, [index](PixelEditorScreenModel& m, RGBA32 colour) { m.session->replaceColor(index, colour); });
  if (request.canDelete)
    request.onDelete = weakly(self, [index](PixelEditorScreenModel& m) { m.session->deleteColor(index); });
  if (request.canMigrate)
    request.onMigrate = weakly(
        self, [index](PixelEditorScreenModel& m, std::int64_t target) { m.session->migrateColor(index, target); });
  colorPicker = std::move(request);
}

void PixelEditorScreenModel::requestAddColor() {
  // True once the palette has reached kMaxPaletteColors, so a full palette opens no picker.
  if (session->paletteStorage.size() > PixelEditorSession::kMaxPaletteColors - 1) return;
  const auto& colours = session->paletteStorage;
  const auto selected = session->selectedColorIndex;
  ColorPickerRequest request;
  // The picker starts from the selected colour; with an index outside the palette the request
  // keeps its default.
  if (selected >= 0 && selected < static_cast<std::int64_t>(colours.size()))
    request.initial = colours[static_cast<std::size_t>(selected)];
  request.onPicked = weakly(shared_from_this(), [](PixelEditorScreenModel& m, RGBA32 colour) {
    // The tool is read when the colour is picked, not when the picker opened; the second argument
    // is false for the select tool.
    m.session->addColor(colour, m.activeTool.get() != PixelEditorToolType::select);
    // A negative index means there is no added colour to show, so no scroll is asked for;
    // otherwise the palette strip centres the new swatch.
    if (m.session->lastAddedColorIndex >= 0) m.scrollToSwatch = m.session->lastAddedColorIndex;
  });
  colorPicker = std::move(request);
}

}  // namespace dotwell
