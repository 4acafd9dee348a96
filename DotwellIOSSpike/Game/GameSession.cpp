#include <Game/GameSession.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/UserDefaults.h>

#include <utility>

namespace dotwell {

/// The app's store as the board sees it, with the session's stamp put on every save.
class GameSession::StampedSaves final : public BoardSaveStore {
 public:
  StampedSaves(std::shared_ptr<BoardSaveStore> store, GameSaveStamp stamp)
      : store_(std::move(store)), stamp_(std::move(stamp)) {}

  std::optional<Record> record(std::string_view drawingId) const override { return store_->record(drawingId); }
  // Forwarded, so a save the store learns of after the board was made (the library's projects
  // arriving late) joins the board at once rather than at its next save.
  platform::Publisher<std::optional<Record>> recordChanges(std::string drawingId) const override {
    return store_->recordChanges(std::move(drawingId));
  }

  void save(Progress progress) override {
    progress.origin = stamp_.origin;
    progress.sourcePostLocalId = stamp_.sourcePostLocalId;
    progress.aiPrompt = stamp_.aiPrompt;
    store_->save(std::move(progress));
  }

 private:
  std::shared_ptr<BoardSaveStore> store_;
  GameSaveStamp stamp_;
};

GameSession::GameSession(GameSessionOptions options) : stamp_(std::move(options.stamp)) {
  platform::assertOnMainLoop();
  auto store = options.saves ? std::move(options.saves) : BoardSaveStore::shared();
  // Without a store the board keeps its own handling: nothing restored, saves dropped and logged.
  std::shared_ptr<BoardSaveStore> stamped;
  if (store) stamped = std::make_shared<StampedSaves>(std::move(store), stamp_);
  auto& defaults = options.defaults ? *options.defaults : platform::UserDefaults::standard();
  board_ = BoardModel::make(std::move(options.drawing), options.inOnboarding, std::move(stamped), defaults);
}

GameSession::~GameSession() = default;

void GameSession::saveProgress() { board_->saveProgress(); }

void GameSession::markSessionStart() {
  const auto foreground = board_->foreground();
  sessionInitialCompletion_ = foreground < 1
                                  ? 0.0
                                  : static_cast<double>(board_->paintedCount.get()) / static_cast<double>(foreground);
  if (!sessionStartedAt_) sessionStartedAt_ = platform::Clock::shared().now();
}

void GameSession::saveIfChanged() {
  if (board_->paintedCount.get() != board_->lastSavedPaintedCount()) board_->saveProgress();
}

}  // namespace dotwell
