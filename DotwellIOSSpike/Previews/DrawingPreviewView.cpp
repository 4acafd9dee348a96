/*
 * Builds the drawing detail sheet and carries out its actions. On each redraw body() takes one
 * snapshot of the stores and services through derive(), and the card, header, button row and
 * panels are laid out from that snapshot. Button closures capture a copy of the view or just the
 * State flags they set, and a changed flag or a notice from the shared change object leads to the
 * next redraw. Actions that leave the sheet report to their callback or service first and then
 * call close(), which slides the card away before onClose runs. Work that waits for a video or the
 * server runs as a coroutine on the main executor.
 */
#include <Previews/DrawingPreviewView.h>
#include <Theme/Palette.h>

#include <Editor/Engine/PixelEditorArgs.h>

#include <Previews/AnimatedDrawingPreview.h>
#include <Previews/PixelEditorDraftCell.h>
#include <Previews/PostVisibilityPanelView.h>
#include <Previews/PreviewContentAdapters.h>
#include <Previews/PreviewSaveRecords.h>
#include <Previews/PreviewsLog.h>
#include <Previews/ReportPanelView.h>

#include <BoardModel/TileTextureDef.h>
#include <Content/Analytics.h>
#include <Content/ProjectStore.h>
#include <Editor/Engine/PixelEditorDraft.h>
#include <Editor/Engine/PixelEditorDraftRaw.h>
#include <Editor/Engine/PixelEditorStore.h>
#include <Overlay/AdaptivePanelShape.h>
#include <Overlay/BannerSlot.h>
#include <Overlay/KitTimers.h>
#include <Overlay/LayoutScale.h>
#include <Overlay/NavBackButton.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PanelCenter.h>
#include <Overlay/PixelButton.h>
#include <Overlay/PixelCustomButton.h>
#include <Overlay/PressStyles.h>
#include <Settings/HapticsPlayer.h>
#include <Theme/AppFont.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Media/HapticPattern.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/ShareSheet.h>
#include <Platform/UI/Declarative/Alert.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/ForwardedChanges.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::FontWeight;

namespace {

const Color kSheetGrey = Color::rgb(75, 75, 75);
const Color kSheetLightGrey = Color::rgb(229, 229, 229);
const Color kSheetLipGrey = Color::rgb(227, 227, 227);
const Color kSheetBlue = palette::blue();
const Color kSheetRed = Color::rgb(252, 72, 72);

// Lasts 0.3 seconds, the same as the delay in close() before onClose runs. Change the two
// together, or the owner removes the sheet mid-slide or late.
decl::Animation sheetSlide() { return decl::Animation::timingCurve(1.0 / 3, 2.0 / 3, 2.0 / 3, 1, 0.3); }

std::string sheetText(std::string_view key) { return OverlayStrings::localized(key); }

/// A fixed vertical gap.
decl::AnyView sheetGap(double height) { return decl::AnyView(Color::clear()).frame(std::nullopt, height); }

void sheetHaptic() { HapticsPlayer::shared().impact(platform::media::ImpactStyle::Light); }

/// A white card with a grey lip under it and a light-grey border, `lipShift` points down (or up
/// for the docked phone card).
template <typename Shape>
decl::AnyView lipCard(const Shape& shape, double lipShift) {
  // Layers stack back to front, so the shifted lip shows just where the white shape does not cover
  // it: a 2 point rim along the bottom for a shift of 2, along the top for -2.
  return decl::ZStack({decl::AnyView(shape.fill(kSheetLipGrey)).offset(0, lipShift), shape.fill(Color::whiteColor()),
                       shape.strokeBorder(kSheetLightGrey, 2)});
}

}  // namespace

// Hands out one change object for as long as some sheet holds it. The static pointer is weak, so
// the object and its subscriptions go away with the last holder, and the next sheet builds a new
// one against the services and stores present then.
std::shared_ptr<DrawingPreviewChanges> DrawingPreviewChanges::shared() {
  static std::weak_ptr<DrawingPreviewChanges> current;
  auto held = current.lock();
  if (!held) {
    held = std::make_shared<DrawingPreviewChanges>();
    current = held;
  }
  return held;
}

// Joins several sources into one signal. The sinks capture this without owning it, so the
// subscriptions must not outlive the object; that is why they are kept in its own subscriptions_
// member.
DrawingPreviewChanges::DrawingPreviewChanges() {
  if (const auto changes = DrawingPreviewServices::shared()->changes()) {
    auto forwarded = decl::forwardChanges(*this, *changes);
    subscriptions_.insert(subscriptions_.end(), std::make_move_iterator(forwarded.begin()),
                          std::make_move_iterator(forwarded.end()));
  }
  if (const auto store = ProjectStore::shared()) {
    // The first value delivered is dropped, so subscribing does not itself cause a redraw.
    subscriptions_.push_back(
        store->recordsPublisher().dropFirst().sink([this](const ProjectStore::Records&) { sendChange(); }));
  }
  // Drafts renamed, saved, duplicated or deleted, here or in the editor. The app reads its drafts
  // at start; a sheet never makes the store just to watch it.
  if (PixelEditorStore::hasShared()) {
    auto& drafts = PixelEditorStore::shared();
    subscriptions_.push_back(
        drafts.drafts().publisher().dropFirst().sink([this](const PixelEditorStore::DraftList&) { sendChange(); }));
    // This notice is passed on from its first event; nothing is dropped here, unlike for the two
    // publishers of stored values.
    subscriptions_.push_back(drafts.changeNotice().sink([this](const std::monostate&) { sendChange(); }));
  }
}

/// What the sheet derives from its neighbours on every redraw.
struct DrawingPreviewView::Derived {
  // Null when the sheet has no usable draft id or the store holds no such draft.
  std::shared_ptr<PixelEditorDraft> draft;
  // Filled completely before controls is computed from it.
  DrawingPreviewFacts facts;
  DrawingPreviewControls controls;
  // Kept whole, not just as a flag, because the eye button and the visibility panel read its
  // stored status. Unset for a draft.
  std::optional<DotwellPost> ownPost;
  bool bookmarked = false;
  bool wide = false;
  double scale = 1;
};

// In each initialiser the argument in parentheses is the parameter, which hides the member of the
// same name. Holding changes keeps the shared change object alive as long as this view or a copy
// of it lives.
DrawingPreviewView::DrawingPreviewView(CatalogPost post, bool projectMode, std::optional<std::string> draftId,
                                       std::function<void(const CatalogPost&, DrawingPreviewPlayAction)> onPlay,
                                       std::function<void()> onClose)
    : post(std::move(post)),
      projectMode(projectMode),
      draftId(std::move(draftId)),
      onPlay(std::move(onPlay)),
      onClose(std::move(onClose)),
      changes(DrawingPreviewChanges::shared()) {}

// Judges by height over width: 768 by 1024 gives 1.33 and is wide, 390 by 844 gives 2.16 and is
// not. The floor of 1 on the width avoids a division by zero, so an empty size counts as wide.
bool DrawingPreviewView::isWideLayout(platform::ui::Size size) { return size.height / std::max(size.width, 1.0) < 1.7; }

// Packs each colour with red in the top byte and alpha in the lowest: 252, 72, 72 at alpha 255
// becomes 0xFC4848FF. The bytes are widened to 32 unsigned bits before the shift, since a shift by
// 24 on a promoted signed int could reach the sign bit. The order is the one colorsFromTable
// returns.
std::vector<std::uint32_t> DrawingPreviewView::editorPalette(const std::map<std::string, std::string>& colors) {
  std::vector<std::uint32_t> palette;
  for (const auto& c : pixel_editor_open::colorsFromTable(colors))
    palette.push_back((std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) | c.a);
  return palette;
}

// Trims both ends and leaves inner blanks alone: "  my cat\t" becomes "my cat". Text of nothing
// but spaces and tabs gives no name, which commitRename takes as a reason to do nothing.
std::optional<std::string> DrawingPreviewView::cleanedDraftName(std::string_view text) {
  // Spaces and tabs go; a line break the player typed stays part of the name.
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

// Scales to a square of side by side pixels by picking the nearest source pixel, so cells keep
// hard edges. Width and height are mapped separately, which stretches an image that is not square.
// An empty source returns before any pixel is read.
platform::ui::Image DrawingPreviewView::sharpScaled(const platform::ui::Image& image, int side) {
  const auto& source = image.bitmap();
  platform::ui::Bitmap out(side, side);
  if (source.isEmpty()) return platform::ui::Image(std::move(out), 1);
  for (int y = 0; y < side; ++y) {
    // The product is taken in 64 bits and divided last. With 32 source rows and a side of 800,
    // rows 0 to 24 read source row 0, row 25 reads row 1 and row 799 reads row 31, so the index
    // stays below the source height.
    const int sy = static_cast<int>(static_cast<std::int64_t>(y) * source.height() / side);
    // Rows are reached through stride, which may be larger than four bytes times the width.
    const std::uint8_t* from = source.data() + static_cast<std::size_t>(sy) * source.stride();
    std::uint8_t* to = out.data() + static_cast<std::size_t>(y) * out.stride();
    for (int x = 0; x < side; ++x) {
      const int sx = static_cast<int>(static_cast<std::int64_t>(x) * source.width() / side);
      // Copies one pixel of four bytes; both bitmaps must use that layout.
      std::copy_n(from + 4 * sx, 4, to + 4 * x);
    }
  }
  return platform::ui::Image(std::move(out), 1);
}

// Gives the same empty answer for a missing id and for a refused one. Callers that must tell them
// apart, such as openInEditor and deleteDrawing, look at draftId itself.
std::optional<std::string> DrawingPreviewView::usableDraftId() const {
  if (!draftId || !isSafeDraftId(*draftId)) return std::nullopt;
  return draftId;
}

// Looks the draft up afresh on each call, so a draft deleted meanwhile comes back as null. Without
// a usable id it returns before touching the store, and an ordinary post's sheet does not bring
// the store up here.
std::shared_ptr<PixelEditorDraft> DrawingPreviewView::draft() const {
  const auto id = usableDraftId();
  if (!id) return nullptr;
  return PixelEditorStore::shared().draftWithId(*id);
}

// Follows a chain from the drawing to its local project, from there to the project's parent post,
// and then checks that the signed-in profile wrote that post. A missing link at any step means the
// post does not count as the player's own.
std::optional<DotwellPost> DrawingPreviewView::ownPublishedPost() const {
  const auto store = ProjectStore::shared();
  const auto bridge = MurraBridge::shared();
  if (!store || !bridge) return std::nullopt;
  const auto projectId = store->projectIdForDrawing(post.post_id);
  if (!projectId) return std::nullopt;
  const auto parent = bridge->projectByLocalId(*projectId).parentPostId;
  if (!parent || parent->empty()) return std::nullopt;
  const auto found = bridge->postByRemoteId(*parent);
  const auto me = DrawingPreviewServices::shared()->signedInProfile();
  // The empty-id test matters: a profile without a local id would otherwise match a post whose
  // author id is empty too.
  if (!found || !me || me->localId.empty() || found->authorProfileId != me->localId) return std::nullopt;
  return found;
}

// Needs an author id and a local id on the post, and an author profile with a remote id. The local
// id is also what the report panel is opened with.
bool DrawingPreviewView::isOthersCommunityPost() const {
  if (!post.authorId || post.authorId->empty() || !post.local_id) return false;
  const auto bridge = MurraBridge::shared();
  if (!bridge) return false;
  const auto author = bridge->profileByLocalId(*post.authorId);
  if (author.remoteId.empty()) return false;
  const auto me = DrawingPreviewServices::shared()->signedInProfile();
  // With nobody signed in there is no own profile to compare with, so such a post counts as
  // another player's.
  return !me || author.remoteId != me->remoteId;
}

// Collects the facts first and computes the controls from them last, so all parts of one redraw
// agree with each other. With no project store, or no record for the drawing, complete stays false
// and progress stays 0, which leads to the play row for a drawing that is not a draft.
DrawingPreviewView::Derived DrawingPreviewView::derive() const {
  const auto services = DrawingPreviewServices::shared();
  Derived d;
  d.draft = draft();
  auto& f = d.facts;
  f.draftExists = d.draft != nullptr;
  f.projectMode = projectMode;
  if (const auto store = ProjectStore::shared()) {
    f.hasProject = store->projectIdForDrawing(post.post_id).has_value();
    const auto& records = store->records();
    // A record entry may hold a null pointer, so finding the key is not enough.
    if (const auto it = records.find(post.post_id); it != records.end() && it->second) {
      f.complete = it->second->complete;
      f.progress = it->second->progress;
    }
  }
  // A draft skips the lookup, which also keeps the eye button and the visibility panel away from
  // it.
  d.ownPost = f.draftExists ? std::nullopt : ownPublishedPost();
  f.ownPublishedPost = d.ownPost.has_value();
  f.othersCommunityPost = isOthersCommunityPost();
  f.babyMode = services->babyMode();
  f.secret = !f.draftExists && services->isSecret(post);
  f.unlock = f.draftExists ? DrawingPreviewUnlock::unlocked : services->unlockState(post.post_id, projectMode);
  d.controls = drawingPreviewControls(f);
  d.bookmarked = services->isBookmarked(post.post_id);
  d.wide = isWideLayout(*screen);
  return d;
}

// ---- Actions ----------------------------------------------------------------------------------

void DrawingPreviewView::close() const {
  // Once up is false the sheet is already leaving, so a second tap neither restarts the slide nor
  // runs onClose twice. A tap before the card has begun to slide in is ignored for the same
  // reason.
  if (!*up) return;
  withAnimation(sheetSlide(), [&] { up.set(false); });
  // The timer takes a copy of the callback and nothing else of the view, so it does not depend on
  // the view still existing.
  runAfter(0.3, [done = onClose] {
    if (done) done();
  });
}

// Plays at once when no video is needed. Otherwise the sheet stays open while the video runs, and
// a refused or failed one leaves it as it was.
void DrawingPreviewView::play(bool locked) const {
  if (!locked) {
    if (onPlay) onPlay(post, DrawingPreviewPlayAction::play(false));
    close();
    return;
  }
  // Captures nothing and takes the sheet as a parameter: coroutine parameters are copied into its
  // frame, whereas captures would live in the lambda object, which is gone once play() returns.
  auto unlockAndPlay = [](DrawingPreviewView sheet) -> platform::Task<void> {
    auto video = DrawingPreviewServices::shared()->showRewardedUnlock(sheet.post.post_id);
    const bool granted = co_await std::move(video);
    if (!granted) co_return;
    // The unlock is recorded before onPlay runs, so whoever opens the board from that callback
    // comes after it.
    DrawingPreviewServices::shared()->unlockDrawing(sheet.post.post_id);
    if (sheet.onPlay) sheet.onPlay(sheet.post, DrawingPreviewPlayAction::play(true));
    sheet.close();
  };
  // Runs on the main executor because the services and the sheet's state belong to the main loop.
  platform::spawn(platform::mainExecutor(), unlockAndPlay(*this));
}

// Opens the editor on the stored draft when the sheet was given a draft id, otherwise on a copy of
// the post's cells and colours. Baby mode is checked again here, so a tap that arrives after it
// was switched on does nothing.
void DrawingPreviewView::openInEditor(bool needsVideo) const {
  const auto services = DrawingPreviewServices::shared();
  if (services->babyMode()) return;
  DrawingEditorRequest request;
  if (draftId) {
    // A set draft id opens the editor on that id, even when its draft is gone (the editor tells
    // the player). Draft ids name the draft store's files, so one that could not have been made
    // there is refused rather than handed on.
    const auto id = usableDraftId();
    if (!id) {
      previewsLog().warning("[Previews] detail sheet: a draft id that names no draft file, the editor stays closed");
      return;
    }
    request.draftId = *id;
    // The caller's flag is overruled: editing a draft never asks for a video.
    needsVideo = false;
  } else {
    // A post without a matrix or colours sends empty ones.
    request.pixels = post.data.matrix.value_or(std::vector<std::vector<std::int64_t>>{});
    request.colors = editorPalette(post.data.colors.value_or(std::map<std::string, std::string>{}));
    request.source = projectMode ? "project" : "catalog";
  }
  if (!needsVideo) {
    services->openPixelEditor(request);
    close();
    return;
  }
  // Takes the sheet and the request by value for the same lifetime reason as in play(). The
  // request is built before the wait, so the editor gets the drawing as it was when the button was
  // tapped.
  auto unlockAndEdit = [](DrawingPreviewView sheet, DrawingEditorRequest req) -> platform::Task<void> {
    auto video = DrawingPreviewServices::shared()->showRewardedUnlock(sheet.post.post_id);
    const bool granted = co_await std::move(video);
    if (!granted) co_return;
    DrawingPreviewServices::shared()->unlockDrawing(sheet.post.post_id);
    DrawingPreviewServices::shared()->openPixelEditor(req);
    sheet.close();
  };
  platform::spawn(platform::mainExecutor(), unlockAndEdit(*this, std::move(request)));
}

void DrawingPreviewView::toggleBookmark() const {
  sheetHaptic();
  const auto services = DrawingPreviewServices::shared();
  // Read before the toggle, because the analytics event needs the new state as !was and the toast
  // appears just when a bookmark is added.
  const bool was = services->isBookmarked(post.post_id);
  services->toggleBookmark(post);
  Analytics::drawingBookmark(post.post_id, !was);
  if (!was) PanelCenter::shared().presentValidationToast(sheetText("create_result_drawing_saved"));
}

// Checks the name, then the draft, then whether the draft file can carry the name, and renames
// only when all three hold. The draft is looked up again here because it may have been deleted
// while the alert was open.
void DrawingPreviewView::commitRename() const {
  const auto name = cleanedDraftName(*renameText);
  const auto existing = draft();
  if (!name || !existing) return;
  if (!draftFileHoldsName(*existing, *name)) {
    previewsLog().warning("[Previews] detail sheet: the new name would make the draft file unreadable, not renamed");
    return;
  }
  PixelEditorStore::shared().renameDraft(existing->id, *name);
}

bool DrawingPreviewView::draftFileHoldsName(const PixelEditorDraft& draft, std::string_view name) {
  // The store rewrites the draft file with the new name and, at the next start, refuses a file it
  // cannot read back (not UTF-8, over its size limit): such a name would lose the draft.
  auto raw = draft.makeRaw();
  // The name is put into a raw copy and the whole file is encoded, since the size limit covers the
  // pixels as well: a name that fits a small draft can be too long for one already near the limit.
  // The draft itself is not changed.
  raw.name = std::string(name);
  const auto encoded = raw.encode();
  return encoded && encoded.value->size() <= PixelEditorDraftRaw::kMaxFileBytes;
}

// Leaves the sheet open on the original draft, and reports the event only when the store really
// returned a copy.
void DrawingPreviewView::duplicateDraft() const {
  const auto existing = draft();
  if (!existing) return;
  const auto copy = PixelEditorStore::shared().duplicateDraft(existing->id);
  if (copy)
    Analytics::pixelEditorDraftCreated("duplicate", static_cast<std::int64_t>(copy->pixels.size()), existing->id);
}

void DrawingPreviewView::deleteDrawing() const {
  // Tests the raw id, not the usable one: a sheet opened with a refused draft id must delete
  // nothing, rather than fall through and archive a project.
  if (draftId) {
    if (const auto id = usableDraftId()) PixelEditorStore::shared().deleteDraft(*id);
  } else if (const auto store = ProjectStore::shared()) {
    const auto projectId = store->projectIdForDrawing(post.post_id);
    const auto bridge = MurraBridge::shared();
    // A project is archived through the bridge, not erased in the project store. Without a bridge
    // or a project id nothing happens, and the sheet still closes.
    if (projectId && bridge) bridge->executeProjectArchive(*projectId);
  }
  close();
}

void DrawingPreviewView::restart() const {
  confirmRestart.set(false);
  // The saved progress is reset before onPlay runs, so a board opened from that callback does not
  // pick up the finished state.
  if (const auto store = ProjectStore::shared()) store->restartDrawing(post.post_id);
  if (onPlay) onPlay(post, DrawingPreviewPlayAction::restart());
  close();
}

void DrawingPreviewView::share() const {
  const auto services = DrawingPreviewServices::shared();
  const auto picture = services->postColorImage(post);
  // No picture means nothing to share: no event is sent and the sheet stays open.
  if (!picture) return;
  // The source has one pixel per cell, so it is enlarged to 800 by 800 before encoding; a drawing
  // 32 cells wide gets 25 pixels to a cell across.
  const auto png = sharpScaled(*picture, 800).bitmap().encodePNG();
  const std::string named = "drawing_" + post.post_id;
  // The post id becomes part of a file name, and an id that makes an invalid one falls back to a
  // plain name.
  const std::string itemName = platform::system::ShareSheet::isValidItemName(named) ? named : std::string("drawing");
  // The event tells that the sheet was offered; the achievement counts the sheet finishing,
  // shared or cancelled.
  Analytics::drawingShared(post.post_id);
  // The callback holds the services by shared pointer, so the achievement goes to the instance in
  // use when sharing began, even if another has been installed since.
  platform::system::ShareSheet::shared().share(png, itemName, [services](platform::system::ShareResult) {
    services->incrementAchievement("AchievementShare", 1);
  });
}

void DrawingPreviewView::changeVisibility(bool published, bool current) const {
  // The eye changes at once, ahead of the server. Hiding a published post sets it to false; if the
  // update then fails, it goes back to true, the value passed as current.
  eyePublished.set(published);
  Analytics::postVisibilityStatusChanged(false, !published);
  const auto bridge = MurraBridge::shared();
  const auto localId = post.local_id;
  // Takes just the state handle, the bridge and the plain values, so the update can finish after
  // the sheet has closed.
  auto update = [](decl::State<std::optional<bool>> eye, std::shared_ptr<MurraBridge> library,
                   std::optional<std::string> postLocalId, bool choice, bool previous) -> platform::Task<void> {
    bool confirmed = false;
    // Without a bridge or a local id no request is made, confirmed stays false and the choice is
    // rolled back like a failed one.
    if (library && postLocalId) {
      auto wait = library->updatePostStatusAndWait(*postLocalId, choice, kStatusUpdateTimeoutSeconds);
      confirmed = co_await std::move(wait);
    }
    if (!confirmed) {
      previewsLog().warning(
          "[Previews] detail sheet: the post's visibility was not changed; the eye shows the stored choice again");
      // Only a choice still shown is rolled back: a newer one has its own update.
      if (eye.get() == choice) eye.set(previous);
    }
  };
  platform::spawn(platform::mainExecutor(), update(eyePublished, bridge, localId, published, current));
}

// ---- Views ------------------------------------------------------------------------------------

decl::AnyView DrawingPreviewView::picture(const Derived& d) const {
  // A draft is shown as a still thumbnail. If none can be rendered, control falls through to the
  // live preview of the post.
  if (d.draft) {
    if (const auto thumbnail = renderDraftThumbnail(*d.draft)) {
      return decl::Image(*thumbnail)
          .resizable()
          .interpolation(platform::ui::Interpolation::None)
          .aspectRatio(std::nullopt, decl::AspectMode::Fit)
          .frame(339, 339)
          .clipShape(decl::AnyShape(decl::RoundedRectangle(16)))
          .accessibilityIdentifier("preview.draft");
    }
  }
  // Read from the stored setting on every redraw, so a newly chosen tile texture shows the next
  // time the sheet is built.
  const std::int64_t texture = TileTextureDef::storedIndex(platform::UserDefaults::standard());
  auto shown = decl::AnyView(
      AnimatedDrawingPreview(previewPost(post), previewSaveState(post.post_id), texture, d.facts.secret));
  // The finished picture lies over the real state and fades out, so the colours seem to drain to
  // what has been painted so far. Both layers use the same tile texture and secret flag, otherwise
  // the fade would show a jump.
  if (DrawingPreviewServices::shared()->colorFadePreview()) {
    auto finished = decl::AnyView(AnimatedDrawingPreview(previewPost(post), PreviewSaveState::complete(), texture,
                                                         d.facts.secret))
                        .opacity(*uaPreviewFadeOpacity)
                        .onAppear([fade = uaPreviewFadeOpacity] {
                          // Set to 1 outside the animation, then taken to 0 inside it. After a 0.2
                          // second delay the fade takes 1.3 seconds, and it starts over each time
                          // the layer appears.
                          fade.set(1);
                          withAnimation(decl::Animation::easeInOut(1.3).delay(0.2), [&] { fade.set(0); });
                        });
    shown = decl::ZStack({shown, finished});
  }
  return shown.frame(339, 339).clipShape(decl::AnyShape(decl::RoundedRectangle(16)));
}

decl::AnyView DrawingPreviewView::header(const Derived& d) const {
  const auto& c = d.controls;
  // The negative leading padding moves the close button 8 points outward from the card's own 16
  // point margin.
  std::vector<decl::AnyView> row{decl::AnyView(NavCloseButton(kSheetGrey, [sheet = *this] { sheet.close(); }))
                                     .padding(decl::Edges::only(decl::Edge::Leading), -8)
                                     .accessibilityIdentifier("preview.close"),
                                 decl::Spacer()};
  const auto fade = std::make_shared<CompositeFadeStyle>();
  const auto square = [&](decl::AnyView label, std::function<void()> action, const char* id) {
    // The rectangular content shape makes the full 44 by 44 square tappable, not just the drawn
    // pixels of a smaller icon.
    return decl::Button(std::move(action), label.frame(44, 44).contentShape(decl::AnyShape(decl::Rectangle())))
        .buttonStyle(std::static_pointer_cast<const decl::ButtonStyle>(fade))
        .accessibilityIdentifier(id);
  };
  if (c.eyeButton) {
    // A choice made in this sheet wins over the stored status, so the icon does not flip back
    // while the update is still under way.
    const bool published = eyePublished->value_or(d.ownPost && d.ownPost->status == PixelPostStatus::published);
    row.push_back(square(
        decl::Image::system(published ? "eye" : "eye.slash")
            .font(platform::ui::Font::system(18, FontWeight::Bold))
            .foregroundColor(kSheetGrey)
            .accessibilityIdentifier(published ? "preview.eye.published" : "preview.eye.hidden"),
        [flag = showVisibility] {
          sheetHaptic();
          flag.set(true);
        },
        "preview.eye"));
  }
  if (c.more != DrawingPreviewMoreAction::none) {
    // Falls back to a system symbol when the named image cannot be loaded, so the button is never
    // blank.
    const auto image = platform::ui::Image::named("options");
    auto icon = image ? decl::AnyView(
                            decl::Image(*image).resizable().renderingMode(platform::ui::RenderingMode::Template))
                      : decl::AnyView(decl::Image::system("ellipsis").resizable());
    // Captures the action decided for this redraw and the flags it may raise. Each branch raises
    // one flag, and body() or panels() then shows the matching menu, alert or panel.
    auto action = [more = c.more, menu = showDraftOptions, del = confirmDelete, report = showReport] {
      sheetHaptic();
      if (more == DrawingPreviewMoreAction::draftMenu)
        menu.set(true);
      else if (more == DrawingPreviewMoreAction::deleteConfirmation)
        del.set(true);
      else
        report.set(true);
    };
    row.push_back(square(icon.foregroundColor(kSheetGrey).frame(20, 20), action, "preview.more"));
  }
  return decl::HStack(std::move(row), 0).frame(std::nullopt, 44);
}

decl::AnyView DrawingPreviewView::primaryRow(const Derived& d) const {
  const auto& c = d.controls;
  // Fills the width the row leaves free and shrinks text to as little as 60 percent, so long
  // translations stay on one line of fixed height.
  const auto label = [](std::string_view key) {
    return decl::Text(sheetText(key))
        .lineLimit(1)
        .minimumScaleFactor(0.6)
        .frame(decl::FrameBounds{.maxWidth = decl::kInfinity})
        .frame(std::nullopt, 40);
  };
  const PixelButtonOptions main{.variant = PixelButtonVariant::main, .fontSize = 17, .radius = 12};
  const PixelIconButtonOptions iconButton{.width = 42.9,
                                          .height = 40,
                                          .radius = 12,
                                          .fill = Color::whiteColor(),
                                          .chrome = kSheetLightGrey,
                                          .strokeWidth = 2,
                                          .lipDrop = 2,
                                          .pressOffset = 2};
  // Named with a trailing underscore because template is a keyword. A missing image gives a clear
  // area of the same size, which keeps the layout in place.
  const auto template_ = [](const char* name, Color tint, double w, double h) {
    const auto image = platform::ui::Image::named(name);
    auto shown = image ? decl::AnyView(
                             decl::Image(*image).resizable().renderingMode(platform::ui::RenderingMode::Template))
                       : decl::AnyView(Color::clear());
    return shown.foregroundColor(tint).frame(w, h);
  };
  switch (c.primary) {
    // Passes false without looking at a lock, because the rules treat a draft as unlocked.
    case DrawingPreviewPrimaryRow::startColoring:
      return decl::AnyView(PixelButton(
                               main,
                               [sheet = *this] {
                                 if (sheet.onPlay) sheet.onPlay(sheet.post, DrawingPreviewPlayAction::play(false));
                                 sheet.close();
                               },
                               label("daily_card_start_coloring")))
          .accessibilityIdentifier("preview.start");
    case DrawingPreviewPrimaryRow::play: {
      // The need for a video is fixed when the row is built and handed to play(). While the lock
      // lists are still loading the button is shown but disabled.
      std::vector<decl::AnyView> row{
          decl::AnyView(
              PixelButton(
                  main, [sheet = *this, locked = c.playNeedsVideo] { sheet.play(locked); }, label(c.playTitleKey)))
              .disabled(!c.playEnabled)
              .accessibilityIdentifier("preview.play")};
      if (c.bookmarkButton) {
        row.push_back(decl::AnyView(PixelIconButton(
                                        iconButton, [sheet = *this] { sheet.toggleBookmark(); },
                                        template_(d.bookmarked ? "bookmark_on" : "bookmark_off",
                                                  d.bookmarked ? kSheetBlue : kSheetLightGrey, 16, 25)))
                          .accessibilityIdentifier(d.bookmarked ? "preview.bookmark.on" : "preview.bookmark.off"));
      }
      return decl::HStack(std::move(row), 8);
    }
    // Restart just raises the confirmation flag; the progress is reset from the confirmation card.
    case DrawingPreviewPrimaryRow::shareAndRestart:
      return decl::HStack(
          {decl::AnyView(PixelButton(
                             main, [sheet = *this] { sheet.share(); }, label("drawing_share_image_button")))
               .accessibilityIdentifier("preview.share"),
           decl::AnyView(
               PixelIconButton(
                   iconButton, [flag = confirmRestart] { flag.set(true); }, template_("restart", kSheetGrey, 28, 28)))
               .accessibilityIdentifier("preview.restart")},
          7);
    // Gives an empty group. The card still wraps it in a 40 point row, so its height does not
    // depend on whether there is a button.
    case DrawingPreviewPrimaryRow::none:
      break;
  }
  return decl::AnyView(decl::Group({}));
}

decl::AnyView DrawingPreviewView::card(const Derived& d) const {
  const auto& c = d.controls;
  const decl::RoundedRectangle frame18(18);
  // The 339 point picture in a 343 point frame leaves 2 points on each side, exactly the width of
  // the border. The border comes last so that it lies over the picture's edge.
  auto preview = decl::ZStack({decl::AnyView(frame18.fill(kSheetLipGrey)).offset(0, 1),
                               frame18.fill(Color::whiteColor()), picture(d), frame18.strokeBorder(kSheetLightGrey, 2)})
                     .frame(343, 343);
  if (d.facts.secret) {
    // The service may have no badge to give, and a secret drawing is then shown without one.
    if (auto badge = DrawingPreviewServices::shared()->secretBadge(44)) {
      preview = preview.overlay(
          badge->padding(platform::ui::EdgeInsets{.top = 0, .left = 0, .bottom = 10, .right = 10}),
          decl::Alignment::bottomTrailing());
    }
  }
  // With no stack spacing, the rows and gaps add up to fixed heights: with the edit row 8 + 44 +
  // 343 + 20 + 40 + 8 + 40 + 8 + 19 = 530 points, without it 482.
  std::vector<decl::AnyView> rows{header(d), preview, sheetGap(20)};
  if (c.editRow) {
    // Disabled rather than removed while the lock state is pending, so the card does not change
    // height once the lists arrive.
    auto edit = decl::AnyView(PixelButton(
                                  {.variant = PixelButtonVariant::white,
                                   .fontSize = 17,
                                   .radius = 12,
                                   .labelColor = kSheetBlue,
                                   .lipDrop = 0,
                                   .pressOffset = 0},
                                  [sheet = *this, needsVideo = c.editNeedsVideo] {
                                    sheetHaptic();
                                    sheet.openInEditor(needsVideo);
                                  },
                                  decl::Text(sheetText("button_edit"))
                                      .frame(decl::FrameBounds{.maxWidth = decl::kInfinity})
                                      .frame(std::nullopt, 40)))
                    .disabled(!c.editEnabled)
                    .accessibilityIdentifier("preview.edit");
    rows.push_back(decl::HStack({edit}, 8).frame(std::nullopt, 40));
    rows.push_back(sheetGap(8));
  }
  rows.push_back(primaryRow(d).frame(std::nullopt, 40));
  rows.push_back(sheetGap(8));
  // The side paddings of 16 and the 343 point preview make 375, the width the wide layout asks
  // for. The design scale is pinned to 1 for everything inside, as the wide layout scales the
  // finished card as a whole.
  auto content = decl::VStack(std::move(rows), 0)
                     .padding(platform::ui::EdgeInsets{.top = 8, .left = 16, .bottom = 19, .right = 16})
                     .environment<DesignScaleKey>(1.0);
  if (d.wide) {
    // The scale follows the screen height: 1194 points give 1.2, 995 give exactly 1. Being an
    // effect on the finished card, it enlarges text, borders and gaps alike.
    const double scale = screen->height / 995;
    return content.frame(375, std::nullopt).background(lipCard(frame18, 2)).scaleEffect(scale);
  }
  // The docked card's lip points up, since its lower edge meets the screen's. Only the background
  // ignores the safe area; the buttons stay within it.
  auto background = lipCard(AdaptivePanelShape(false, 18), -2).ignoresSafeArea();
  return content.frame(decl::FrameBounds{.maxWidth = decl::kInfinity}).background(background);
}

decl::AnyView DrawingPreviewView::restartCard() const {
  const decl::RoundedRectangle frame18(18);
  // Both buttons are 281 points wide in a 321 point card, which leaves 20 points on each side.
  const auto button = [](std::string_view key, Color tint, std::function<void()> action, const char* id) {
    return decl::AnyView(
               PixelButton({.variant = PixelButtonVariant::white, .fontSize = 17, .radius = 12, .labelColor = tint},
                           std::move(action), decl::Text(sheetText(key)).frame(281, 40)))
        .frame(281, 40)
        .accessibilityIdentifier(id);
  };
  // The spacer at the end takes up whatever is left of the fixed 173 points and keeps the title
  // and buttons at the top.
  auto card = decl::VStack({decl::Text(sheetText("drawing_completed_restart_confirmation_title"))
                                .font(AppFont::appRounded(18, FontWeight::Heavy))
                                .foregroundColor(kSheetGrey)
                                .padding(decl::Edges::only(decl::Edge::Top), 16),
                            button(
                                "drawing_completed_restart_confirmation_restart_button", kSheetRed,
                                [sheet = *this] { sheet.restart(); }, "preview.restart.confirm"),
                            button(
                                "drawing_completed_restart_confirmation_cancel_button", kSheetBlue,
                                [flag = confirmRestart] { flag.set(false); }, "preview.restart.cancel"),
                            decl::Spacer(0)},
                           12)
                  .frame(321, 173)
                  .background(lipCard(frame18, 1))
                  .environment<DesignScaleKey>(1.0);
  // Covers the sheet behind the card, so a tap outside cancels the restart instead of reaching the
  // backdrop and closing the sheet.
  auto dim = decl::Rectangle().fill(Color{0, 0, 0, 0.2}).ignoresSafeArea().onTapGesture([flag = confirmRestart] {
    flag.set(false);
  });
  return decl::ZStack({dim, card}).transition(decl::Transition::opacity());
}

// Shows a panel only when its flag is set and the data it needs is there in this redraw. If the
// post stops counting as the player's own, the visibility panel disappears even though its flag is
// still set.
decl::AnyView DrawingPreviewView::panels(const Derived& d) const {
  std::vector<decl::AnyView> shown;
  if (*showReport && post.local_id) {
    shown.push_back(decl::AnyView(ReportPanelView(*post.local_id, [flag = showReport] { flag.set(false); }))
                        .transition(decl::Transition::opacity())
                        .zIndex(3));
  }
  if (*showVisibility && d.ownPost) {
    const bool stored = d.ownPost->status == PixelPostStatus::published;
    const bool published = eyePublished->value_or(stored);
    // Picking the value already shown sends nothing. Otherwise that shown value goes along as the
    // one to return to if the update fails.
    auto onChange = [sheet = *this, published](bool choice) {
      if (choice != published) sheet.changeVisibility(choice, published);
    };
    shown.push_back(
        decl::AnyView(PostVisibilityPanelView(published, onChange, [flag = showVisibility] { flag.set(false); }))
            .transition(decl::Transition::opacity())
            .zIndex(3));
  }
  return decl::ZStack(std::move(shown));
}

// Derives once and passes the same snapshot down. The layers run from back to front: backdrop,
// card, restart confirmation, panels.
decl::AnyView DrawingPreviewView::body() const {
  const Derived d = derive();
  // Until up is set the card sits one full screen height lower, out of sight. Changing up inside
  // an animation is what makes it slide.
  const double away = *up ? 0 : screen->height;
  auto backdrop = decl::Rectangle()
                      .fill(Color{0, 0, 0, 0.2})
                      .ignoresSafeArea()
                      .onTapGesture([sheet = *this] { sheet.close(); })
                      .accessibilityIdentifier("preview.backdrop");
  std::vector<decl::AnyView> layers{backdrop, card(d).offset(0, away)};
  if (*confirmRestart) layers.push_back(restartCard());
  layers.push_back(panels(d));
  // The wide layout uses the default alignment, the phone layout docks the card at the bottom.
  auto sheet = decl::ZStack(std::move(layers), d.wide ? decl::Alignment{} : decl::Alignment::bottom());

  // The draft menu, then the rename and delete alerts.
  sheet = decl::confirmationDialog(
      sheet, {.title = "",
              .isPresented = showDraftOptions.binding(),
              .buttons = {{sheetText("drawing_preview_rename_button"), platform::ui::AlertActionStyle::Default,
                           [s = *this] {
                             // The field is filled with the current name before the alert is
                             // raised, so an earlier, abandoned edit does not reappear. A draft
                             // that has gone gives an empty field.
                             const auto existing = s.draft();
                             s.renameText.set(existing ? existing->name : std::string());
                             s.showRename.set(true);
                           }},
                          {sheetText("drawing_preview_duplicate_button"), platform::ui::AlertActionStyle::Default,
                           [s = *this] { s.duplicateDraft(); }},
                          {sheetText("delete_drawing_delete_button"), platform::ui::AlertActionStyle::Destructive,
                           [flag = confirmDelete] { flag.set(true); }},
                          {sheetText("button_cancel"), platform::ui::AlertActionStyle::Cancel, {}}}});
  sheet = decl::alert(sheet, {.title = sheetText("drawing_preview_rename_button"),
                              .isPresented = showRename.binding(),
                              .text = renameText.binding(),
                              .buttons = {{sheetText("drawing_preview_rename_button"),
                                           platform::ui::AlertActionStyle::Default, [s = *this] { s.commitRename(); }},
                                          {sheetText("button_cancel"), platform::ui::AlertActionStyle::Cancel, {}}}});
  // Serves both ways to delete, the draft menu and a project's more button; deleteDrawing()
  // decides which of the two it is dealing with.
  sheet = decl::alert(
      sheet, {.title = sheetText("delete_drawing_title"),
              .isPresented = confirmDelete.binding(),
              .buttons = {{sheetText("delete_drawing_delete_button"), platform::ui::AlertActionStyle::Destructive,
                           [s = *this] { s.deleteDrawing(); }},
                          {sheetText("delete_drawing_cancel_button"), platform::ui::AlertActionStyle::Cancel, {}}}});

  // Passed to onChange below, so baby mode switched on while the sheet is open takes down the
  // menu, alerts and panels whose flags are listed there.
  const bool baby = d.facts.babyMode;
  auto shown = sheet
                   .onAppear([flag = up] {
                     // The card slides up on the next turn, over a backdrop already shown.
                     platform::RunLoop::main().post([flag] { withAnimation(sheetSlide(), [&] { flag.set(true); }); });
                   })
                   .onChange(baby,
                             std::function<void(const bool&, const bool&)>(
                                 [menu = showDraftOptions, rename = showRename, report = showReport,
                                  del = confirmDelete, visibility = showVisibility](const bool&, const bool& now) {
                                   // Switching baby mode off brings nothing back; the player has
                                   // to open it again.
                                   if (!now) return;
                                   for (const auto& flag : {menu, rename, report, del, visibility}) flag.set(false);
                                 }))
                   .accessibilityIdentifier("preview.sheet");
  // Applied outermost, around the sheet together with its dialogs and alerts.
  return bannerSuppressed(shown, BannerSuppressionReason::drawingPreview, true, true);
}

}  // namespace dotwell
