/*
 * Lists the tracks, previews them, and selects or unlocks one through the shared `MusicPlayer`.
 * The player holds the lasting state (current track, preview, unlocked keys), and the content view
 * redraws from it through a `ChangeWatch`; the view's own boxes hold just the row being fetched
 * and whether the panel is on screen. Selecting a track and showing a rewarded video run as tasks
 * on the main run loop, while choosing no music takes effect at once. The outer view works out the
 * scale and puts it in the environment that the content and its spinner read.
 */
#include <Settings/UI/MusicSelectionView.h>
#include <Theme/Palette.h>

#include <Settings/UI/SettingsUILog.h>
#include <Settings/UI/SettingsUIServices.h>

#include <Overlay/BannerSlot.h>
#include <Overlay/KitFeedback.h>
#include <Overlay/LayoutScale.h>
#include <Overlay/NavBackButton.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PixelButton.h>
#include <Settings/MusicPlayer.h>
#include <Theme/AppFont.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <exception>
#include <numbers>
#include <vector>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::FontWeight;
using platform::ui::RenderingMode;
using platform::ui::Size;

namespace {

Color musicBase() { return Color::rgb(229, 229, 229); }
Color musicInUse() { return palette::blue(); }
Color musicInk() { return Color::rgb(75, 75, 75); }

// Joins the three player values that `body` reads into one observable object. Another changing
// value read there needs its own `watch` call here, or a change to it alone would not redraw the
// rows.
std::shared_ptr<ChangeWatch> musicWatch() {
  auto watch = std::make_shared<ChangeWatch>();
  const auto& player = MusicPlayer::shared();
  watch->watch(player.currentId().publisher())
      .watch(player.previewingId().publisher())
      .watch(player.unlockedKeys().publisher());
  return watch;
}

decl::AnyView musicIcon(const std::string& name, double size, std::optional<Color> tint = std::nullopt) {
  auto image = decl::Image(name).resizable();
  // With a tint the image is drawn as a template, so its own colours are replaced; without one, as
  // for the track icons, it keeps them.
  if (tint) return decl::AnyView(image.renderingMode(RenderingMode::Template)).foregroundColor(*tint).frame(size, size);
  return decl::AnyView(image).frame(size, size);
}

decl::AnyView rowBackground(bool inUse, double s) {
  const Color color = inUse ? musicInUse() : musicBase();
  // The first layer is a filled shape pushed down by 2 * s, so a thin coloured lip shows below the
  // white one; the border is drawn last to stay on top of both.
  return decl::ZStack({decl::AnyView(decl::RoundedRectangle(16 * s).fill(color)).offset(0, 2 * s),
                       decl::RoundedRectangle(16 * s).fill(Color::whiteColor()),
                       decl::RoundedRectangle(16 * s).strokeBorder(color, 2 * s)});
}

// Badge, buttons and spinner share this box, 92 by 40 at a scale of 1, so a row keeps its layout
// when its action changes from one to another.
decl::AnyView actionBox(decl::AnyView content, double s) {
  return content.frame(MusicSelectionContent::actionWidth * s, MusicSelectionContent::actionHeight * s);
}

decl::AnyView inUseBadge(double s) {
  return actionBox(decl::Text(OverlayStrings::localized("ingame_in_use"))
                       .font(AppFont::appRounded(15 * s, FontWeight::Heavy))
                       .lineLimit(1)
                       .minimumScaleFactor(0.6)
                       .foregroundColor(Color::whiteColor()),
                   s)
      .background(decl::RoundedRectangle(12 * s).fill(musicInUse().withAlpha(0.2)))
      .accessibilityIdentifier("music.inUse");
}

decl::AnyView useButton(std::function<void()> action, double s) {
  auto label = actionBox(
      decl::Text(OverlayStrings::localized("ingame_background_sound_use")).lineLimit(1).minimumScaleFactor(0.6), s);
  return PixelButton({.variant = PixelButtonVariant::main, .fontSize = 17, .radius = 12.67}, std::move(action), label);
}

decl::AnyView getButton(std::function<void()> action, double s) {
  auto label = actionBox(
      decl::HStack({musicIcon("play", 13 * s, Color::whiteColor()),
                    decl::Text(OverlayStrings::localized("ingame_background_sound_get")).minimumScaleFactor(0.6)},
                   4 * s),
      s);
  return PixelButton({.variant = PixelButtonVariant::secondary, .fontSize = 17, .radius = 12.67}, std::move(action),
                     label);
}

// The `inUse` flag affects just the background colour here; the caller picks the matching badge or
// button and must pass the same flag.
decl::AnyView musicRow(std::vector<decl::AnyView> items, bool inUse, double s, std::string id) {
  return decl::HStack(std::move(items), 10 * s)
      .padding(platform::ui::EdgeInsets{.top = 12 * s, .left = 12 * s, .bottom = 12 * s, .right = 8 * s})
      .frame(std::nullopt, 64 * s)
      .background(rowBackground(inUse, s))
      .accessibilityIdentifier(std::move(id));
}

decl::AnyView rowTitle(const std::string& text, double s) {
  // The title keeps its width before the space beside it does.
  return decl::Text(text)
      .font(AppFont::appRounded(18 * s, FontWeight::Bold))
      .foregroundColor(musicInk())
      .lineLimit(1)
      .minimumScaleFactor(0.6)
      .layoutPriority(1);
}

// The flows keep their own copy of the panel: its state boxes are shared with the node, and
// outlive it.
platform::Task<void> runSelection(MusicSelectionContent panel, std::string id) {
  // Stays false when `select` throws, so an exception is handled like a selection that did not
  // succeed.
  bool selected = false;
  try {
    auto selecting = MusicPlayer::shared().select(id);
    selected = co_await std::move(selecting);
  } catch (const std::exception& e) {
    settingsUILog().warning("[Music] the track could not be selected: {}", e.what());
  }
  // Cleared on success and failure alike, before the early return; otherwise the row would keep
  // its spinner and the use button would not come back.
  panel.downloadingId.set(std::nullopt);
  // After a failure the panel stays open for another choice. When the panel has already left the
  // screen, closing it here would run the host's `onClose` for a panel that is gone.
  if (!selected || !*panel.onScreen) co_return;
  panel.closePanel();
}

// Takes the track by value, since the caller's reference may end during the video. It needs no
// panel: the outcome goes to the player, whose `unlockedKeys` the rows are drawn from.
platform::Task<void> runUnlock(MusicTrack track) {
  bool granted = false;
  try {
    auto shown = SettingsUIServices::shared().showMusicRewarded();
    granted = co_await std::move(shown);
  } catch (const std::exception& e) {
    settingsUILog().warning("[Music] the rewarded video failed: {}", e.what());
  }
  // A video that throws or ends without a grant leaves the track locked.
  if (granted) MusicPlayer::shared().unlock(track);
}

}  // namespace

// Chooses by aspect ratio, not by device name. For a screen below `kPhoneAspect` with height 1194,
// the scale is 1194 / 995 = 1.2 and the frame 448.8 by 657.6. Otherwise the scale comes from the
// width and no frame is given.
MusicSelectionLayout musicSelectionLayout(Size screen) {
  const double w = screen.width, h = screen.height;
  // The lower bound of 1 keeps a zero width from dividing by zero.
  const double aspect = h / std::max(w, 1.0);
  if (aspect < kPhoneAspect) {
    const double ds = h / 995;
    return {ds, Size{374 * ds, 548 * ds}};
  }
  return {w / kReferenceWidth, std::nullopt};
}

decl::AnyView MusicSelectionView::body() const {
  const auto& device = platform::DeviceProfile::current();
  const Size screen{device.screenWidth, device.screenHeight};
  const auto layout = musicSelectionLayout(screen);
  auto content = decl::AnyView(MusicSelectionContent(onClose));
  if (layout.frame) content = content.frame(layout.frame->width, layout.frame->height);
  // Set outside the content, because a view reads its environment from what encloses it:
  // `MusicSelectionContent` and the nested `SpinningRedo` both take their scale from here.
  content = content.environment<decl::DesignScaleKey>(layout.ds).environment<decl::ScreenSizeKey>(screen);
  return bannerSuppressed(content, BannerSuppressionReason::musicSelection, true, true)
      .accessibilityIdentifier("music.panel");
}

// The parameter hides the member of the same name, so the initializer moves from the parameter
// into the member.
MusicSelectionContent::MusicSelectionContent(std::function<void()> onClose)
    : onClose(std::move(onClose)), music(musicWatch()) {}

void MusicSelectionContent::preview(const MusicTrack& track) const {
  KitFeedback::shared().impact(platform::media::ImpactStyle::Light);
  auto& player = MusicPlayer::shared();
  // The preview button is a toggle: a second tap on the same track stops it. A tap on a different
  // track falls through and replaces the previewing id directly.
  if (player.previewingId().get() == track.id) {
    player.stopPreview();
    return;
  }
  player.setPreviewingId(track.id);
  player.setPlayingKey(std::nullopt);
  player.playTrack(track.id);
}

void MusicSelectionContent::use(const MusicTrack& track) const {
  // Set before the task is spawned, so the row can show its spinner while the fetch runs;
  // `runSelection` clears it at the end.
  downloadingId.set(track.id);
  platform::spawn(platform::RunLoop::main().executor(), runSelection(*this, track.id));
}

// An empty selection stands for no music. Nothing has to be fetched, so the panel closes in the
// same call, with no task or spinner.
void MusicSelectionContent::useNoMusic() const {
  MusicPlayer::shared().setSelection(std::nullopt);
  closePanel();
}

// Leaves `downloadingId` alone, so the row shows no spinner while the video runs.
void MusicSelectionContent::get(const MusicTrack& track) const {
  platform::spawn(platform::RunLoop::main().executor(), runUnlock(track));
}

void MusicSelectionContent::closePanel() const {
  // Comes before the close so that a preview does not play on during it. `onDisappear` stops the
  // preview as well, which covers a panel that goes away without passing through here.
  MusicPlayer::shared().stopPreview();
  if (onClose) {
    onClose();
  } else {
    (*dismiss)();
  }
}

decl::AnyView MusicSelectionContent::body() const {
  const double s = *ds;
  // Copied for the button closures, which run after this call has returned.
  const auto panel = *this;
  auto& player = MusicPlayer::shared();
  const auto& current = player.currentId().get();
  const auto& previewing = player.previewingId().get();
  const auto& unlocked = player.unlockedKeys().get();

  auto header = decl::ZStack({decl::Text(OverlayStrings::localized("ingame_background_sound_title"))
                                  .font(AppFont::appRounded(22 * s, FontWeight::Bold))
                                  .foregroundColor(musicInk()),
                              decl::HStack({decl::AnyView(NavCloseButton(musicInk(), [panel] { panel.closePanel(); }))
                                                .padding(decl::Edges::only(decl::Edge::Leading), 8 * s)
                                                .accessibilityIdentifier("music.close"),
                                            decl::Spacer()})})
                    .padding(decl::Edges::only(decl::Edge::Top), 24 * s)
                    .frame(std::nullopt, 48 * s);

  std::vector<decl::AnyView> rows;
  // Exactly when no track id is set does the first row carry the badge. The track rows then
  // compare an empty optional with their id, which is false, so none of them is marked.
  const bool noMusic = !current.has_value();
  rows.push_back(musicRow(
      {musicIcon("no_music", 20 * s), rowTitle(OverlayStrings::localized("ingame_background_sound_no_sound"), s),
       decl::Spacer(),
       noMusic
           ? inUseBadge(s)
           : decl::AnyView(useButton([panel] { panel.useNoMusic(); }, s)).accessibilityIdentifier("music.use.none")},
      noMusic, s, "music.row.none"));
  for (const auto& track : player.tracks()) {
    const bool inUse = current == track.id;
    const bool previewingThis = previewing == track.id;
    // Unlocks are stored by `titleKey`, whereas the current, previewing and downloading tracks are
    // matched by `id`. Mixing the two up would compile, as both are used as strings.
    const bool playable = track.free || unlocked.contains(track.titleKey);
    auto previewImage = previewingThis ? musicIcon("pause", 18 * s, musicInUse())
                                       : musicIcon("play", 15 * s, musicInk()).offset(1.5 * s, 0);
    auto previewButton = decl::Button([panel, track] { panel.preview(track); },
                                      decl::ZStack({decl::RoundedRectangle(12 * s).fill(
                                                        previewingThis ? musicInUse().withAlpha(0.2) : musicBase()),
                                                    previewImage})
                                          .frame(40 * s, 40 * s))
                             .buttonStyle(decl::plainButtonStyle())
                             .accessibilityIdentifier("music.preview." + track.titleKey);
    // The order of the cases matters. The badge wins over the spinner, so a track that has become
    // current shows as in use even before `downloadingId` is cleared; the spinner wins over the
    // use button, so the row cannot be tapped again during its fetch.
    decl::AnyView action;
    if (inUse) {
      action = inUseBadge(s);
    } else if (*downloadingId == track.id) {
      action = actionBox(decl::AnyView(SpinningRedo()), s)
                   .background(decl::RoundedRectangle(12.67 * s).fill(Color::rgb(31, 177, 247)))
                   .accessibilityIdentifier("music.downloading");
    } else if (playable) {
      action = decl::AnyView(useButton([panel, track] { panel.use(track); }, s))
                   .accessibilityIdentifier("music.use." + track.titleKey);
    } else {
      action = decl::AnyView(getButton([panel, track] { panel.get(track); }, s))
                   .accessibilityIdentifier("music.get." + track.titleKey);
    }
    rows.push_back(musicRow({musicIcon(track.icon, 20 * s), rowTitle(OverlayStrings::localized(track.titleKey), s),
                             decl::Spacer(), previewButton, action},
                            inUse, s, "music.row." + track.titleKey));
  }
  auto list = decl::ScrollView(
      decl::VStack(std::move(rows), 10 * s)
          .padding(platform::ui::EdgeInsets{.top = 0, .left = 16 * s, .bottom = 24 * s, .right = 16 * s}),
      {.vertical = true,
       .horizontal = false,
       .showsIndicators = true,
       .offset = std::nullopt,
       .onPhaseChange = nullptr});

  // The `onAppear` and `onDisappear` handlers capture the `onScreen` box, which is shared with the
  // panel copy inside `runSelection`; that is how a running selection learns that the panel has
  // gone.
  return decl::VStack({header, decl::AnyView(Color::clear()).frame(std::nullopt, 20 * s), list}, 0)
      .background(decl::AnyView(Color::whiteColor()).ignoresSafeArea())
      .onAppear([on = onScreen] { on.set(true); })
      .onDisappear([on = onScreen] {
        on.set(false);
        MusicPlayer::shared().stopPreview();
      });
}

decl::AnyView SpinningRedo::body() const {
  const double s = *ds;
  return decl::AnyView(decl::Image("redo").resizable().renderingMode(RenderingMode::Template))
      .foregroundColor(Color::whiteColor())
      .frame(28 * s, 28 * s)
      .rotationEffect(*spin ? 2 * std::numbers::pi : 0)
      .onAppear([spin = spin] {
        // The flag starts false and changes inside `withAnimation`; starting it as true would
        // leave no change of angle to animate.
        decl::withAnimation(decl::Animation::linear(1).repeatForever(false), [&] { spin.set(true); });
      });
}

}  // namespace dotwell
