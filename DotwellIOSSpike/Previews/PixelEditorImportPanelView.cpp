/*
 * Builds the import panel and runs the photo import behind it. Both routes, a tapped draft and a
 * picked photo, end in the same two calls: `onSourceChosen` with pixels and colours, then
 * `onClose`. A photo goes from the picker's selection through `importPhoto`, which sets
 * `importing` and spawns `runImport`; that awaits `loadPixels` and hands the result on if the
 * panel is still shown. The job works on copies of the panel's state handles and callbacks, and a
 * shared flag set on appear and cleared on disappear tells it whether the panel remains.
 */
#include <Previews/PixelEditorImportPanelView.h>

#include <Previews/PixelEditorDraftCell.h>
#include <Previews/PixelEditorPanelFrame.h>
#include <Previews/PixelizeImage.h>
#include <Previews/PreviewsLog.h>

#include <Content/Analytics.h>
#include <Editor/Engine/PixelEditorStore.h>
#include <Overlay/KitFeedback.h>
#include <Overlay/LayoutScale.h>
#include <Overlay/LoadingPanel.h>
#include <Overlay/NavBackButton.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PixelButton.h>
#include <Theme/AppFont.h>

#include <Platform/Core/Executor.h>
#include <Platform/Media/PhotoPicker.h>
#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {

/// What an import needs of its panel, copied so the panel may go while it runs.
struct ImportJob {
  decl::State<bool> importing;
  // Shared with the panel's appear and disappear handlers, so a change made while the job is
  // suspended is seen when it resumes.
  std::shared_ptr<bool> presented;
  std::function<void(PixelRows, std::vector<RGBA32>)> onSourceChosen;
  std::function<void()> onClose;
};

// Both parameters are taken by value because the coroutine goes on after `importPhoto` has
// returned; references could dangle across the awaits.
platform::Task<void> runImport(ImportJob job, platform::media::PhotosPickerItem item) {
  auto& loading = LoadingPanel::shared();
  const std::string loader = loading.show("pixel-editor-import");
  // Let the loading panel come up before the work starts.
  co_await platform::yield();
  std::optional<PixelizedImageResult> result;
  try {
    result = co_await PixelEditorImportPanelView::loadPixels(item);
  } catch (...) {
    // Cancelled with the loop: the loader still goes below.
  }
  LoadingPanel::shared().hide(loader);
  // Cleared before the exits below, whatever the outcome. `importPhoto` returns early while the
  // flag is set, so leaving it set after a failure would block later picks.
  job.importing.set(false);
  if (!result) co_return;
  // Read after the await, since the panel may have gone in the meantime.
  if (!*job.presented) {
    previewsLog().info("[PixelEditorImport] the photo import ended after its panel closed; its result is dropped");
    co_return;
  }
  // The result is delivered before the panel is told to close. Either callback may be empty, and
  // calling an empty `std::function` would throw.
  if (job.onSourceChosen) job.onSourceChosen(result->pixels, result->colors);
  if (job.onClose) job.onClose();
}

}  // namespace

// The flag starts false and turns true in `onAppear`.
PixelEditorImportPanelView::PixelEditorImportPanelView(
    std::optional<std::string> excludeDraftId, std::function<void(PixelRows, std::vector<RGBA32>)> onSourceChosen,
    std::function<void()> onClose)
    : excludeDraftId(std::move(excludeDraftId)),
      onSourceChosen(std::move(onSourceChosen)),
      onClose(std::move(onClose)),
      presented_(std::make_shared<bool>(false)) {}

platform::Task<std::optional<PixelizedImageResult>> PixelEditorImportPanelView::loadPixels(
    platform::media::PhotosPickerItem item) {
  auto data = co_await platform::media::PhotoLibrary::shared().loadData(item);
  if (!data) {
    previewsLog().warning("[PixelEditorImport] the picked photo could not be loaded");
    co_return std::nullopt;
  }
  // The conversion refuses (with its own line) data that is too large, not a picture or empty.
  co_return co_await pixelizeImageData(std::move(*data), kFallbackCells);
}

// The flag is set here rather than in the job, so a second pick that comes before the spawned task
// first runs is already turned away.
void PixelEditorImportPanelView::importPhoto(platform::media::PhotosPickerItem item) const {
  if (*importing) return;
  importing.set(true);
  platform::spawn(platform::mainExecutor(),
                  runImport({importing, *presented_, onSourceChosen, onClose}, std::move(item)));
}

decl::AnyView PixelEditorImportPanelView::body() const {
  const double s = *ds;
  const bool tablet = isTabletShape(*screenSize);
  const Color dark = Color::rgb(75, 75, 75);
  const auto close = onClose;
  // Used by both the header button and the backdrop; it accepts an empty `onClose`.
  const auto closeOnly = [close] {
    if (close) close();
  };
  // Despite its name, `showingPicker` tells whether the draft grid replaces the menu; the photo
  // picker is bound to `showingPicker0`.
  const auto list = showingPicker;
  const bool listing = *list;

  auto header = decl::HStack({decl::AnyView(NavCloseButton(dark,
                                                           [list, closeOnly] {
                                                             // Reads the state at the time of the tap: true leads
                                                             // back to the menu, false closes the panel.
                                                             if (*list) {
                                                               list.set(false);
                                                             } else {
                                                               closeOnly();
                                                             }
                                                           }))
                                  .accessibilityIdentifier("import.close"),
                              decl::Spacer()});

  decl::AnyView content;
  if (!listing) {
    // Builds one full-width menu button from a string key, its action and an accessibility
    // identifier; the light tap feedback comes before the action.
    const auto menuButton = [s](const char* key, std::function<void()> action, const char* id) {
      auto label = decl::Text(OverlayStrings::localized(key))
                       .frame(decl::FrameBounds{.maxWidth = decl::kInfinity})
                       .frame(std::nullopt, 48 * s);
      return decl::AnyView(PixelButton(
                               {.variant = PixelButtonVariant::white, .fontSize = 17, .radius = 12},
                               [action = std::move(action)] {
                                 KitFeedback::shared().lightTap();
                                 action();
                               },
                               label))
          .accessibilityIdentifier(id);
    };
    const auto picker = showingPicker0;
    content = decl::VStack({menuButton(
                                "new_draft_start_from_photo", [picker] { picker.set(true); }, "import.photo"),
                            menuButton(
                                "import_a_draft", [list] { list.set(true); }, "import.drafts")},
                           20 * s)
                  .padding(platform::ui::EdgeInsets{0, 8 * s, 10 * s, 8 * s});
  } else {
    std::vector<decl::AnyView> cells;
    for (const auto& draft : PixelEditorStore::shared().drafts().get()) {
      // Without an excluded id, all stored drafts are listed.
      if (excludeDraftId && draft->id == *excludeDraftId) continue;
      // The tap handler holds its own reference, so the draft stays alive for it even if the store
      // drops the draft while the grid is shown.
      std::shared_ptr<const PixelEditorDraft> shown = draft;
      cells.push_back(decl::AnyView(PixelEditorDraftCell(shown, false))
                          .onTapGesture([shown, chosen = onSourceChosen, close] {
                            if (chosen) chosen(shown->pixels, shown->colors);
                            if (close) close();
                          })
                          .accessibilityIdentifier("import.draft." + draft->id)
                          .id(draft->id));
    }
    // This also covers a store whose one draft is the excluded one.
    if (cells.empty()) {
      // The language code "fr" selects the French text; any other code gets the English one.
      const char* text = OverlayStrings::languageCode() == "fr" ? "Aucun autre brouillon à importer"
                                                                : "No other draft to import";
      content = decl::Text(text)
                    .font(AppFont::appRounded(15 * s, platform::ui::FontWeight::Semibold))
                    .foregroundColor(Color::rgb(138, 138, 144))
                    .frame(decl::FrameBounds{.maxWidth = decl::kInfinity})
                    .frame(std::nullopt, 120 * s)
                    .accessibilityIdentifier("import.empty");
    } else {
      std::vector<decl::GridItem> columns(tablet ? 4 : 3, decl::GridItem::flexible(10, decl::kInfinity, 10 * s));
      // The scroll indicator stays up beside the grid: the region reaches into the card's
      // trailing padding by a gutter the grid keeps clear, so the indicator runs there instead
      // of over the last column's cells, which keep their size and place.
      const double gutter = 8 * s;
      // The two trailing paddings cancel out. At s = 1 the grid is inset by 8 inside the scroll
      // view and the scroll view reaches 8 further out, so the columns keep their width. Changing
      // one without the other would shift or resize the cells.
      content = decl::ScrollView(decl::LazyVGrid(columns, std::move(cells), 10 * s)
                                     .padding(decl::Edges::only(decl::Edge::Trailing), gutter))
                    .frame(decl::FrameBounds{.maxHeight = 320 * s})
                    .padding(decl::Edges::only(decl::Edge::Trailing), -gutter)
                    .accessibilityIdentifier("import.grid");
    }
  }

  auto card = decl::VStack({header, content}, 12 * s);
  // The change handler runs after `body` has returned, so it captures a copy of the view rather
  // than `this`.
  const auto self = *this;
  // The handler for this publisher ignores the list it receives and raises `draftsVersion`; the
  // drafts themselves are read from the store when `body` runs.
  auto drafts = PixelEditorStore::shared().drafts().publisher();
  auto panel = pixelEditorPanel(card, {.tablet = tablet,
                                       .ds = s,
                                       .onBackdrop = closeOnly,
                                       .reason = BannerSuppressionReason::pixelEditorImport,
                                       .id = "import"});
  return platform::media::photosPicker(panel, showingPicker0.binding(), photoItem.binding())
      .onChange<std::optional<platform::media::PhotosPickerItem>>(*photoItem,
                                                                  [self](const auto&, const auto& now) {
                                                                    // Clearing the selection below is itself a change,
                                                                    // from an item to none, and that second call ends
                                                                    // here.
                                                                    if (!now) return;
                                                                    self.photoItem.set(std::nullopt);
                                                                    self.importPhoto(*now);
                                                                  })
      .onReceive<PixelEditorStore::DraftList>(drafts,
                                              [version = draftsVersion](const auto&) { version.set(*version + 1); })
      .onAppear([presented = *presented_] {
        *presented = true;
        Analytics::presenterDisplayed("pixel_editor_import", {});
      })
      .onDisappear([presented = *presented_] { *presented = false; });
}

}  // namespace dotwell
