// The editor screen: its column, the layers over it, and its life (appearance event, background
// saves, closing, the published drawing in the game).
#include <Editor/PixelEditorScreenView.h>

#include <Content/Analytics.h>
#include <Editor/Engine/PixelEditorSession.h>
#include <Editor/PixelEditorCanvasRepresentable.h>
#include <Editor/PixelEditorPaletteStrip.h>
#include <Editor/PixelEditorSafeAreaProbe.h>
#include <Editor/PixelEditorScreenModel.h>
#include <Editor/PixelEditorServices.h>
#include <Editor/PixelEditorSettingsPanel.h>
#include <Editor/PixelEditorToolKeyboard.h>
#include <Editor/PixelEditorTooltipBubble.h>
#include <Editor/PixelEditorTopBar.h>
#include <Game/GameView.h>
#include <Overlay/BannerSlot.h>
#include <Previews/ColorPickerPanelView.h>
#include <Previews/PixelEditorImportPanelView.h>

#include <Platform/System/ApplicationLifecycle.h>
#include <Platform/System/NotificationCenter.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>

#include <cmath>
#include <limits>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {

// Both greys are opaque: the first fills the divider rows, the second the ground of the settings
// page.
const Color kDivider = Color::rgb(229, 229, 229);
const Color kPanelGrey = Color::rgb(242, 242, 246);
// As a maximum width or height, this lets a view grow into all the space its parent offers.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The width is left open, so the line spans the column while its height follows the design scale:
// at a scale of 1.5 it is 3 points high.
decl::AnyView divider(double ds) { return decl::AnyView(kDivider).frame(std::nullopt, 2 * ds); }
decl::AnyView gap(double height) { return decl::AnyView(Color::clear()).frame(std::nullopt, height); }

/// The screen's state beyond the model: what the game plays, the hidden top bar, the top
/// correction. Shared by the view's copies.
struct ScreenState {
  // Holds a drawing while the game covers the editor and is empty otherwise. It is set when a
  // publish is noticed and cleared through the cover's binding, so the cover can be dismissed
  // without touching the model's published project.
  std::optional<DrawingRaw> playProject;
  // Kept apart from the model's `settingsShown` because the two change at different moments: the
  // bar hides before the page slides in and comes back after the page has slid out.
  bool settingsChromeHidden = false;
  // Extra padding above the column, in points, taken from the probe's reports by way of
  // `correctedTop`.
  double topSafeAreaCorrection = 0;
};

/// The screen with its model: observes it, so every published change rebuilds.
struct PixelEditorScreenContent : decl::View<PixelEditorScreenContent> {
  decl::ObservedObject<PixelEditorScreenModel> model;
  // Handed in by the slot rather than created here, so a rebuilt content value continues with the
  // same correction, bar flag and running game.
  decl::State<ScreenState> state;
  // May be empty, so it is tested before it is called.
  std::function<void()> dismiss;
  decl::Environment<decl::DesignScaleKey> ds;

  PixelEditorScreenContent(std::shared_ptr<PixelEditorScreenModel> m, decl::State<ScreenState> s,
                           std::function<void()> d)
      : model(std::move(m)), state(std::move(s)), dismiss(std::move(d)) {}

  decl::AnyView body() const;
  /// The screen state's top-bar flag, for the bar and the settings page.
  decl::Binding<bool> settingsChromeHidden() const {
    // The binding is captured by value, so the two closures stay usable after this view value is
    // gone.
    const auto screen = state.binding();
    return decl::Binding<bool>([screen] { return screen.get().settingsChromeHidden; },
                               [screen](bool hidden) {
                                 // The underlying binding covers the whole struct. Copying it,
                                 // changing one field and writing it back keeps the playing
                                 // drawing and the top correction as they are.
                                 auto s = screen.get();
                                 s.settingsChromeHidden = hidden;
                                 screen.set(s);
                               });
  }
  decl::AnyView column(double scale) const;
  decl::AnyView layers(decl::AnyView content) const;
};

// Builds the rows from top to bottom as a flat list. The canvas is the one row with unlimited
// maximum size, so it takes the height the other rows leave, and hiding or adding a row changes
// the canvas height.
decl::AnyView PixelEditorScreenContent::column(double scale) const {
  const auto chromeHidden = settingsChromeHidden();
  // The hidden bar stays in the column, fully transparent and deaf to touches. Removing it would
  // give its height to the canvas, and the drawing would jump as the settings page opens.
  const bool hidden = state->settingsChromeHidden;
  std::vector<decl::AnyView> rows{
      // Each row brings its own height and side padding.
      decl::AnyView(PixelEditorTopBar(model.get(), chromeHidden)).opacity(hidden ? 0 : 1).allowsHitTesting(!hidden),
      divider(scale),
      gap(14 * scale),
      decl::AnyView(PixelEditorLayerControls(model.get())),
      gap(23.5 * scale),
      divider(scale),
      decl::AnyView(PixelEditorCanvasRepresentable(model.get()))
          .frame(decl::FrameBounds{.maxWidth = kInfinity, .maxHeight = kInfinity})
          .padding(decl::Edges::vertical(), 8 * scale)
          .clipped()
          .accessibilityIdentifier("editor.canvas"),
      divider(scale),
      gap(22 * scale),
      decl::AnyView(PixelEditorToolOptionRow(model.get())),
      gap(12 * scale),
      decl::AnyView(PixelEditorToolRow(model.get())),
      gap(9 * scale),
      decl::AnyView(PixelEditorPaletteStrip(model.get())),
      gap(19 * scale),
  };
  // Asked on each build of the column, so a changed answer shows at the next rebuild, not by
  // itself.
  if (PixelEditorServices::shared()->showsBanner()) rows.push_back(decl::AnyView(BannerSlot()));
  // The stack's own spacing is zero because the gaps are rows of their own; any other value would
  // be added around each gap and divider.
  return decl::VStack(std::move(rows), 0);
}

// Stacks the settings page, the colour picker and the import panel over the column, each shown
// according to a published value of the model. A panel closes by resetting that value, which
// rebuilds the screen without it.
decl::AnyView PixelEditorScreenContent::layers(decl::AnyView content) const {
  auto& m = *model;
  // The panels' callbacks hold the model weakly: one that arrives after the editor is gone finds
  // nothing to lock and does nothing.
  const std::weak_ptr<PixelEditorScreenModel> weak = model.get();
  // Every layer keeps its place (empty while it is not shown), so the content below keeps its
  // identity, and the canvas its zoom and pan, while panels come and go.
  decl::AnyView settings, picker, importer;
  // `settingsShown` is switched inside an animation by the settings panel's `open` and `close`,
  // and that is what makes the bottom transition below run. Setting it outside an animation would
  // make the page pop in or out.
  if (m.settingsShown.get()) {
    const auto chromeHidden = settingsChromeHidden();
    settings = (decl::VStack({decl::AnyView(PixelEditorSettingsPanel(model.get(), chromeHidden))}, 0,
                             decl::HorizontalAlignment::Leading)
                    .frame(decl::FrameBounds{.maxWidth = kInfinity, .maxHeight = kInfinity})
                    .background(decl::AnyView(kPanelGrey).ignoresSafeArea())
                    .compositingGroup()
                    .transition(decl::Transition::move(decl::Edge::Bottom))
                    .accessibilityIdentifier("editor.settings"));
  }
  // The request is both the switch and the input of the picker: it is dereferenced for the panel
  // inside this branch, where it is known to be present.
  if (const auto& request = m.colorPicker.get()) {
    picker = (decl::AnyView(ColorPickerPanelView(*request, [weak] {
                if (auto model = weak.lock()) model->colorPicker = std::nullopt;
              })).accessibilityIdentifier("editor.colorPicker"));
  }
  // The panel has two separate callbacks. Delivering pixels starts an overlay in the session but
  // does not hide the panel; the second callback does that by clearing the flag.
  if (m.importPanelShown.get()) {
    importer = (decl::AnyView(PixelEditorImportPanelView(
                                  m.draft->id,
                                  [weak](PixelRows pixels, std::vector<RGBA32> colors) {
                                    if (auto model = weak.lock())
                                      model->session->beginOverlay(std::move(pixels), std::move(colors));
                                  },
                                  [weak] {
                                    if (auto model = weak.lock()) model->importPanelShown = false;
                                  }))
                    .accessibilityIdentifier("editor.import"));
  }
  // Later entries lie above earlier ones, so the column is at the bottom and the import panel on
  // top. Changing the order or dropping empty entries would shift the positions the layers are
  // recognised by.
  return decl::ZStack({std::move(content), std::move(settings), std::move(picker), std::move(importer)});
}

// Wraps the column in the probe, the panels and the tooltip layer, then attaches the handlers that
// link the model's requests to the app: leaving, publishing, background saving and closing. It
// runs again on every published change, so one-time work belongs in the handlers.
decl::AnyView PixelEditorScreenContent::body() const {
  const double scale = *ds;
  const std::weak_ptr<PixelEditorScreenModel> weak = model.get();
  const auto screen = state.binding();
  // Writing the state rebuilds the screen, which can make the probe report again. The early return
  // on an unchanged value ends that cycle.
  auto probe = decl::AnyView(PixelEditorSafeAreaProbe([screen](double reported) {
    auto s = screen.get();
    const double next = PixelEditorScreenView::correctedTop(s.topSafeAreaCorrection, reported);
    // Exact comparison of doubles works here, since `correctedTop` returns one of its two
    // arguments untouched.
    if (next == s.topSafeAreaCorrection) return;
    s.topSafeAreaCorrection = next;
    screen.set(s);
  }));
  // The padding comes before the backgrounds, so the white also fills the strip the correction
  // adds above the top bar.
  auto main = column(scale)
                  .padding(decl::Edges::only(decl::Edge::Top), state->topSafeAreaCorrection)
                  .background(decl::AnyView(Color::whiteColor()).ignoresSafeArea())
                  .background(probe);
  // The tooltip layer wraps the whole stack, not the column alone, so a bubble can lie over the
  // panels as well.
  auto covered = pixelEditorTooltipLayer(layers(std::move(main)), model.get());

  // Read during the build so that `onChange` below can compare the value with that of the previous
  // build.
  const auto leave = model->leaveRequested.get();
  const auto published = model->publishedProject.get();
  // The id stands for the drawing in the comparison. Publishing again under the same id is no
  // change and does not reopen the game.
  const std::string publishedId = published ? published->id : std::string();
  // Dismissing the cover writes an empty value here, which takes the game away while the model
  // keeps its published project.
  const auto play = decl::Binding<std::optional<DrawingRaw>>([screen] { return screen.get().playProject; },
                                                             [screen](std::optional<DrawingRaw> value) {
                                                               auto s = screen.get();
                                                               s.playProject = std::move(value);
                                                               screen.set(s);
                                                             });
  const auto close = dismiss;
  return covered
      .onAppear([weak] {
        if (auto model = weak.lock()) Analytics::presenterDisplayed("pixel_editor", {{"draft_id", model->draft->id}});
      })
      .onDisappear([weak] {
        // Mends lost work when the cover goes without the model asking (baby mode clears the
        // router's arguments): what the delayed save has not written yet is saved now.
        if (auto model = weak.lock()) model->screenClosedFromOutside();
      })
      .onReceive(
          platform::system::NotificationCenter::defaultCenter().publisher(
              std::string(platform::system::kApplicationDidEnterBackgroundNotification)),
          std::function<void(const platform::system::Notification&)>([weak](const platform::system::Notification&) {
            if (auto model = weak.lock()) model->saveNow();
          }))
      .onChange<bool>(leave,
                      [weak, close](const bool&, const bool& now) {
                        // Reacts to the step from false to true; a reset of the request must not
                        // close anything.
                        if (!now) return;
                        // Locked before closing, because the cover's removal may release the
                        // model's last other owner and `leaveToProfile` is still read afterwards.
                        const auto model = weak.lock();
                        if (close) close();
                        auto services = PixelEditorServices::shared();
                        services->showCreateHub();
                        // The create tab returns to its hub on either way out; the profile follows
                        // on request. Its drafts tab is chosen first, since that choice applies to
                        // the next time the profile is shown.
                        if (model && model->leaveToProfile) {
                          services->showDraftsTabNext();
                          services->showProfileTab();
                        }
                      })
      .onChange<std::string>(publishedId,
                             [weak, play](const std::string&, const std::string&) {
                               const auto model = weak.lock();
                               // The id also changes when the published project is cleared. That
                               // case is skipped, so clearing it leaves the game's cover alone.
                               if (model && model->publishedProject.get()) play.set(model->publishedProject.get());
                             })
      .fullScreenCover<DrawingRaw>(
          play,
          [](const DrawingRaw& drawing) {
            return decl::AnyView(GameView(GameInputs{.drawing = drawing,
                                                     .source = Analytics::DrawingStartedSource::profilePixelEditor,
                                                     .fromCatalog = false,
                                                     .sourcePostLocalId = std::nullopt,
                                                     .aiPrompt = std::nullopt,
                                                     .startInterstitialPolicy = DrawingStartInterstitialPolicy::none,
                                                     .onboardingDone = nullptr}));
          },
          [weak] {
            // Publishing ends the editing: leaving the game saves and closes the editor, on the
            // tab that was current.
            if (auto model = weak.lock()) model->closeWithoutProfile();
          })
      .accessibilityIdentifier("editor.screen");
}

}  // namespace

// What one presentation must keep while the view value is copied and rebuilt: the model, whether
// making it was tried, and the screen state passed on to the content.
struct PixelEditorScreenView::Slot {
  std::shared_ptr<PixelEditorScreenModel> model;
  // Separate from the model pointer because a null model is also a valid outcome: without this
  // flag a mode that failed to open would be tried again on each rebuild.
  bool made = false;
  decl::State<ScreenState> state;
};

// The slot starts empty and the model waits for the first `body`, so constructing the view value
// does not open a draft.
PixelEditorScreenView::PixelEditorScreenView(PixelEditorArgs a) : args(std::move(a)), slot_(std::make_shared<Slot>()) {}

// Null until the body has been built, and still null afterwards if the mode could not be opened.
std::shared_ptr<PixelEditorScreenModel> PixelEditorScreenView::model() const { return (*slot_)->model; }

double PixelEditorScreenView::correctedTop(double current, double reported) {
  // The comparison is strict. From 47, a report of 47.5 keeps 47, while 47.6 gives 47.6. The
  // distance is measured from the kept value, so slow drift is taken over once it adds up to more
  // than half a point.
  return std::abs(current - reported) > kSafeAreaHysteresis ? reported : current;
}

decl::AnyView PixelEditorScreenView::body() const {
  // A reference into the shared slot: filling it in below changes what all copies of the view see,
  // without a state write that would ask for another rebuild during this one.
  auto& slot = **slot_;
  if (!slot.made) {
    slot.made = true;
    slot.model = PixelEditorScreenModel::make(args.mode);
  }
  const auto close = dismiss->action;
  // Closing waits for the blank view to appear, because dismissing from inside `body` would change
  // the presentation while it is still being built.
  if (!slot.model) {
    // The mode could not be opened (its toast is up): nothing to edit, so the cover goes.
    return decl::AnyView(Color::whiteColor()).ignoresSafeArea().onAppear([close] {
      if (close) close();
    });
  }
  return decl::AnyView(PixelEditorScreenContent(slot.model, slot.state, close));
}

}  // namespace dotwell
