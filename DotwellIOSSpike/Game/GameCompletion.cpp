// GameContent: what follows the last painted cell (haptic, achievements, the automatic post of a
// generated drawing, the "coloring_ended" feedback, the result image, the final save, the end
// event, the sound, and 0.6 s later the result screen), the result's post visibility and sharing,
// and what the screen hands the result view (inputs and its seven actions).
#include <Game/GameContent.h>

#include <Game/GameLog.h>
#include <Game/GameServices.h>

#include <BoardRender/BoardImageHelpers.h>
#include <BoardRender/BoardRenderer.h>
#include <Content/MurraBridge.h>
#include <Content/ProjectStore.h>
#include <Settings/HapticsPlayer.h>
#include <Settings/SFXPlayer.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/ShareSheet.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace dotwell {

namespace {

using platform::media::ImpactStyle;

void sendCompletionEvent(std::string_view kind, const nlohmann::json& payload) {
  std::string content;
  try {
    // dump() throws on text that is not valid UTF-8.
    content = payload.dump();
  } catch (const std::exception&) {
    content.clear();  // an event whose payload cannot be written is still sent, empty
  }
  sendGameActivityReport(kind, content);
}

// Names one cached picture per drawing and texture: drawing "a1", texture 2 and file "wood" give
// "result_a1_2_wood_bg". A new setting that changes the picture has to enter this key, or the
// cache returns the older look.
std::string resultImageKey(const std::string& drawingId, std::int64_t textureIndex, const std::string& file) {
  return "result_" + drawingId + "_" + std::to_string(textureIndex) + "_" + file + "_bg";
}

}  // namespace

// One set for the whole process, shared by every game screen and not written to disk. It is
// allocated once and never freed, so it stays usable during exit.
std::set<std::string>& GameContent::creditedBooks() {
  static auto* books = new std::set<std::string>();
  return *books;
}

// ---- completion ----------------------------------------------------------------------------------

void GameContent::finishedChanged(std::int64_t, std::int64_t newValue) {
  platform::assertOnMainLoop();
  // The value counts completions, so anything below 1 is no finish. Once the result is showing, a
  // further change must not repeat the achievements and events.
  if (newValue < 1 || showResult.get()) return;
  const auto& svc = services();
  auto& board = *model();
  HapticsPlayer::shared().impact(ImpactStyle::Light);
  // Cleared before autoPostGeneratedDrawing, which sets the id again only if it publishes;
  // otherwise an earlier post's id would stay in use.
  myPostId.set(std::nullopt);
  postPublished.set(true);
  // Every panel, tutorial and waiting booster is dropped now, before the 0.6 s delay, so none can
  // lie over the result screen.
  pendingUnlocks.set({});
  unlockPanelTool.set(std::nullopt);
  tutorialTool.set(std::nullopt);
  pendingArmTool.set(std::nullopt);
  tutorialPhase.set(0);
  drawingTutorialPhase.set(0);
  textureTutorialStage.set(TextureTutorialStage::idle);
  board.tutorialTarget.set(std::nullopt);
  board.tutorialCellPoint.set(std::nullopt);
  board.fireworksInputBlocked.set(false);
  // A drawing finished during onboarding earns no achievements, is not posted and sends no
  // feedback; it is still saved, rendered and reported as ended.
  if (!inOnboarding()) {
    svc.progress->incrementAchievement("AchievementCompletedDrawing", 1);
    creditCompletionAchievements();
    autoPostGeneratedDrawing();
    if (const auto postId = finishedPostId()) svc.result->sendColoringEndedFeedback(*postId);
  }
  svc.shell->setLatestDrawing(rawDrawing, GameDrawingState::completed);
  resultImage.set(renderResultImage());
  session_->saveProgress();
  // The end event goes out once per screen. Sending it here with the reason finished makes the
  // later call from handleDisappear, with the reason back, do nothing.
  sendDrawingEnded(DrawingEndReason::finished);
  SFXPlayer::shared().play("swoosh", 1.0F, 0.4F);
  // Held weakly, and only while the screen is still shown: a screen left in the meantime gets no
  // result, no event and no breadcrumb.
  afterDelay(0.6, [](GameContent& content) {
    if (content.observing_) content.showResultScreen();
  });
}

void GameContent::showResultScreen() {
  // From here on autosaveTick stops, drawingEnded() is true, and handleDisappear reports leaving
  // the result screen instead of the game.
  showResult.set(true);
  // resultActions() measures how long the result stayed open from this moment.
  resultShownAt_ = platform::Clock::shared().now();
  services().shell->recordNavigation("ingame_screen", "result_screen");
  sendGameActivityReport("result_screen_displayed", "");
}

// Credits a generated drawing at once, and a book when its last drawing is finished. Each missing
// piece on the way (store, project id, project) ends the book check quietly.
void GameContent::creditCompletionAchievements() {
  const auto& svc = services();
  const auto& board = *model();
  if (session_->stamp().origin == "ml") svc.progress->incrementAchievement("AchievementCompletedGeneratedDrawing", 1);
  const auto store = ProjectStore::shared();
  if (!store) return;
  const auto projectId = store->projectIdForDrawing(board.drawingId());
  if (!projectId) return;
  const auto project = svc.result->projectByLocalId(*projectId);
  if (!project) return;
  // Only a book of exactly 8 drawings counts, and only once while the process runs, so finishing
  // one of its drawings again adds nothing.
  if (!project->isBook || project->drawingIds.size() != 8 || creditedBooks().count(*projectId) != 0) return;
  for (std::size_t i = 0; i < project->drawingIds.size(); ++i) {
    // The drawing just finished is skipped, because finishedChanged saves it only after this check
    // and its stored status may not say "done" yet.
    if (project->drawingIds[i] == board.drawingId()) continue;
    // Drawings and statuses are matched by position. With 8 drawings but 7 statuses the last one
    // has no status and counts as unfinished.
    if (i >= project->saveStatuses.size() || project->saveStatuses[i] != "done") return;
  }
  creditedBooks().insert(*projectId);
  svc.progress->incrementAchievement("AchievementBook", 1);
}

// Prefers the parent post of the drawing's project. Only when there is none does it look up the
// post the screen was opened from; nothing found means no feedback is sent.
std::optional<std::string> GameContent::finishedPostId() const {
  if (const auto store = ProjectStore::shared()) {
    if (const auto projectId = store->projectIdForDrawing(model()->drawingId())) {
      if (const auto project = services().result->projectByLocalId(*projectId); project && project->parentPostId)
        return project->parentPostId;
    }
  }
  if (!sourcePostLocalId) return std::nullopt;
  const auto bridge = MurraBridge::shared();
  if (!bridge) return std::nullopt;
  if (const auto post = bridge->postByLocalId(*sourcePostLocalId)) return post->remoteId;
  return std::nullopt;
}

platform::ui::Image GameContent::renderResultImage() const {
  const auto& board = *model();
  const std::int64_t rows = board.rows(), cols = board.cols();
  // A board without cells or with a load error gives an empty bitmap, which share() later refuses.
  if (rows < 1 || cols < 1 || board.loadError.get()) return platform::ui::Image(platform::ui::Bitmap());
  // A drawing beyond the largest board gets no picture; the result still shows.
  if (rows > kResultImageMaxCells || cols > kResultImageMaxCells) {
    gameLog().warning("[Result] {} x {} cells: no result image", cols, rows);
    return platform::ui::Image(platform::ui::Bitmap());
  }
  const auto& defaults = environment_.defaults ? *environment_.defaults : platform::UserDefaults::standard();
  const auto overlay = BoardImageHelpers::currentTextureOverlay(defaults);
  const std::int64_t textureIndex = board.tileTextureIndex.get();
  const auto key = resultImageKey(board.drawingId(), textureIndex, overlay.file);
  constexpr double kCell = 18;
  // The scale is the smallest of three limits, the last of which keeps the longer side within the
  // pixel cap. For 100 rows and 60 columns the longer side is 1800 points, and a scale of 2 gives
  // a bitmap of 1080 by 3600 pixels.
  const double maxSide = static_cast<double>(std::max(rows, cols)) * kCell;
  const double scale = std::min({kResultImageMaxScale, platform::DeviceProfile::current().scale,
                                 static_cast<double>(kResultImageMaxPixels) / maxSide});
  auto& cache = BoardImageHelpers::gridSnapshotCache();
  // The scale is worked out before the lookup because the image needs it even when the bitmap
  // comes from the cache.
  if (auto hit = cache.get(key)) return platform::ui::Image(*hit, scale);

  // Board values number colours from 1 while the palette list starts at 0, so entry 0 is stored
  // under 1.
  std::map<std::int64_t, BoardImageHelpers::RGB8> palette;
  const auto& rgb = board.paletteRGB();
  // Rounds, then clamps: 0.5 becomes 127.5 and so 128, while 1.2 becomes 306 and is cut to 255.
  auto byte = [](float c) { return static_cast<std::uint8_t>(std::clamp<long>(std::lround(c * 255.0F), 0, 255)); };
  for (std::size_t k = 0; k < rgb.size(); ++k)
    palette[static_cast<std::int64_t>(k) + 1] = {byte(rgb[k].red), byte(rgb[k].green), byte(rgb[k].blue)};
  std::vector<std::vector<std::int64_t>> matrix(static_cast<std::size_t>(rows),
                                                std::vector<std::int64_t>(static_cast<std::size_t>(cols)));
  // The matrix is stored by row, but the board is asked by column first, hence value(i, j) going
  // into [j][i].
  for (std::int64_t j = 0; j < rows; ++j)
    for (std::int64_t i = 0; i < cols; ++i)
      matrix[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = board.value(i, j);
  auto bitmap = std::make_shared<platform::ui::Bitmap>(
      static_cast<int>(std::lround(static_cast<double>(cols) * kCell * scale)),
      static_cast<int>(std::lround(static_cast<double>(rows) * kCell * scale)));
  BoardImageHelpers::drawGridSnapshot(*bitmap, matrix, cols, palette,
                                      {.includeNegative = true,
                                       .greyAll = false,
                                       .painted = std::nullopt,
                                       .cell = kCell,
                                       .scale = scale,
                                       .opacity = overlay.opacity,
                                       .texture = BoardImageHelpers::textureTileImage(overlay.file, overlay.tiles)});
  cache.put(key, bitmap);
  return platform::ui::Image(*bitmap, scale);
}

// ---- post, visibility, share ----------------------------------------------------------------------

void GameContent::autoPostGeneratedDrawing() {
  const auto& svc = services();
  if (!svc.result->profileComplete()) return;
  const auto store = ProjectStore::shared();
  if (!store) return;
  const auto projectId = store->projectIdForDrawing(model()->drawingId());
  if (!projectId) return;
  const auto project = svc.result->projectByLocalId(*projectId);
  if (!project || project->parentPostId) return;
  if (project->originType != "ml") return;
  const auto postId = svc.result->publishProject(*projectId);
  if (!postId) return;
  myPostId.set(*postId);
  postPublished.set(true);
  sendGameActivityReport("drawing_posted", "");
}

void GameContent::setPostVisibility(bool published) {
  const auto postId = myPostId.get();
  // Without a post there is nothing to change. Repeating the current choice sends neither an
  // update nor an event.
  if (!postId || postPublished.get() == published) return;
  postPublished.set(published);
  services().result->updatePostStatus(*postId, published);
  sendCompletionEvent("post_visibility_status_changed",
                      {{"source", "result_screen"}, {"status", published ? "public" : "private"}});
}

void GameContent::share(const std::optional<platform::ui::Image>& image) {
  // The drawing may have no picture, as with a board too large to render; then no sheet opens and
  // no event is sent.
  if (!image || image->bitmap().isEmpty()) return;
  const auto drawingId = model()->drawingId();
  sendCompletionEvent("drawing_shared", {{"drawing_id", drawingId}});
  std::vector<std::uint8_t> png;
  try {
    png = image->bitmap().encodePNG();
  } catch (const std::exception& e) {
    gameLog().warning("[Share] the result image could not be encoded: {}", e.what());
  }
  // The achievement counts the sheet finishing, shared or cancelled alike.
  auto progress = services().progress;
  platform::system::ShareSheet::shared().share(png, "dotwell_" + drawingId, [progress](platform::system::ShareResult) {
    progress->incrementAchievement("AchievementShare", 1);
  });
}

// ---- the result view's inputs and actions --------------------------------------------------------

std::optional<CatalogPost> GameContent::resultAnimationPost() const {
  if (sourcePostLocalId) {
    if (const auto bridge = MurraBridge::shared()) {
      if (const auto post = bridge->postByLocalId(*sourcePostLocalId); post && !post->isBook)
        return CatalogPost::fromCommunityPost(*post);
    }
  }
  const auto store = ProjectStore::shared();
  if (!store) return std::nullopt;
  const auto& records = store->records();
  const auto it = records.find(model()->drawingId());
  if (it == records.end() || !it->second->animationFileId) return std::nullopt;
  CatalogPost post;
  post.post_id = it->second->drawingId;
  post.data.colors = it->second->drawing.colors;
  post.data.matrix = it->second->drawing.matrix;
  post.data.animation_file_id = it->second->animationFileId;
  return post;
}

GameResultActions GameContent::resultActions() {
  // Every action holds the screen weakly, so the result view cannot keep it alive and a late tap
  // on a screen that is gone changes nothing on it.
  auto weak = weak_from_this();
  auto closed = [weak](const char* reason) {
    auto self = weak.lock();
    // The time stays 0 if the screen is gone or the result was never shown.
    double opened = 0;
    if (self && self->resultShownAt_)
      opened = std::chrono::duration<double>(platform::Clock::shared().now() - *self->resultShownAt_).count();
    gameLog().info("[Presenter] result_screen closed: {}", reason);
    sendCompletionEvent("result_screen_closed",
                        {{"close_reason", reason}, {"opened_time", opened}, {"opened_real_time", opened}});
  };
  return {
      .onVisibility =
          [weak] {
            auto self = weak.lock();
            if (!self) return;
            HapticsPlayer::shared().impact(ImpactStyle::Light);
            self->showVisibility.set(true);
          },
      .onRewardClaimed =
          [weak] {
            if (auto self = weak.lock()) self->resultBannerVisible.set(true);
          },
      .onGallery =
          [weak, closed] {
            auto self = weak.lock();
            if (!self) return;
            closed("catalog");
            // Onboarding archives the drawing and hands over to its own callback. Elsewhere the
            // screen leaves through the interstitial.
            if (self->onboardingDone) {
              if (auto store = ProjectStore::shared()) store->archiveProject(self->model()->drawingId());
              self->onboardingDone();
            } else {
              self->leave(Analytics::InterstitialOrigin::resultBack);
            }
          },
      .onShare =
          [weak] {
            if (auto self = weak.lock()) self->share(self->resultImage.get());
          },
      .onPick =
          [weak, closed](const CatalogPost& post) {
            auto self = weak.lock();
            if (!self) return;
            // The close event is sent before the pick, which may replace this screen.
            closed("drawing_started");
            if (self->onPick) self->onPick(post);
          },
      .onReplay =
          [weak] {
            auto self = weak.lock();
            if (!self) return;
            // The token only has to change, so each press starts another replay.
            ++self->model()->timelapseReplayToken;
          },
      .onScroll =
          [weak](double y) {
            auto self = weak.lock();
            if (!self) return;
            const double h = platform::DeviceProfile::current().screenHeight;
            // The position is passed on as a share of the screen height: 300 on a height of 800
            // gives 0.375. A height of zero would divide by zero, so it is ignored.
            if (h <= 0) return;
            self->resultHeroCenterY = static_cast<float>(y / h);
            if (auto r = self->renderer.lock()) r->setResultHeroCenterY(self->resultHeroCenterY);
          },
  };
}

}  // namespace dotwell
