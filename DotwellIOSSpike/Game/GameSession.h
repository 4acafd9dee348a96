#pragma once
// `GameSession`: one drawing being played on the game screen. It builds the board and owns what
// the screen knows of the drawing beyond the board itself: where the drawing came from (the
// origin, the community post it was opened from, the prompt that made it), which goes into every
// save of the board, and the autosave's comparison.
//
// The board's saves reach the store through the session's stamp, so a save the board makes on
// its own (a restart) carries the same origin as the screen's autosave.
//
// Lives on the main loop.
#include <BoardModel/BoardModel.h>
#include <BoardModel/BoardSaveStore.h>
#include <BoardModel/DrawingRaw.h>

#include <Platform/Core/Clock.h>

#include <memory>
#include <optional>
#include <string>

namespace platform {
class UserDefaults;
}

namespace dotwell {

/// Where a drawing being played came from; written into each of its saves. A pure value.
struct GameSaveStamp {
  /// "catalog", "photo" or "ml".
  std::string origin = "catalog";
  /// The local id of the community post the drawing was opened from.
  std::optional<std::string> sourcePostLocalId = std::nullopt;
  /// The prompt of a generated drawing.
  std::optional<std::string> aiPrompt = std::nullopt;
  friend bool operator==(const GameSaveStamp&, const GameSaveStamp&) = default;
};

/// What a GameSession plays, written with designated initialisers.
struct GameSessionOptions {
  /// None gives the placeholder board.
  std::optional<DrawingRaw> drawing = std::nullopt;
  /// Onboarding boards never save.
  bool inOnboarding = false;
  GameSaveStamp stamp = {};
  /// The game-save store; null means the app's (BoardSaveStore::shared()), and with none
  /// installed the board restores and saves nothing.
  std::shared_ptr<BoardSaveStore> saves = nullptr;
  /// Where the tile-texture choice is kept; null means the standard defaults. Outlives the board.
  platform::UserDefaults* defaults = nullptr;
};

class GameSession {
 public:
  /// Builds the board (restoring its saved progress) with the session's stamp on its saves.
  explicit GameSession(GameSessionOptions options);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  /// The board in play; never null.
  const std::shared_ptr<BoardModel>& board() const { return board_; }
  const GameSaveStamp& stamp() const { return stamp_; }

  /// Saves the board's progress now (see BoardModel::saveProgress): when the player leaves.
  void saveProgress();
  /// The autosave's tick: saves when the painted count differs from the last save decision
  /// (BoardModel::lastSavedPaintedCount).
  void saveIfChanged();

  /// The start of a colouring session: the completion when play starts (paintedCount ÷
  /// foreground, 0 for a board without foreground cells), and the start time unless one is set.
  void markSessionStart();
  double sessionInitialCompletion() const { return sessionInitialCompletion_; }
  const std::optional<platform::WallTime>& sessionStartedAt() const { return sessionStartedAt_; }
  /// Whether finishing this drawing earns the secret-drawing reward.
  bool secretReward() const { return secretReward_; }
  void setSecretReward(bool reward) { secretReward_ = reward; }

 private:
  class StampedSaves;
  GameSaveStamp stamp_;
  double sessionInitialCompletion_ = 0;
  std::optional<platform::WallTime> sessionStartedAt_;
  bool secretReward_ = false;
  std::shared_ptr<BoardModel> board_;
};

}  // namespace dotwell
