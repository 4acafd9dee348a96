#pragma once
// The game screen's analytics vocabulary and the two drawing events it builds itself:
// where a drawing was opened from (`DrawingStartedSource`), why an interstitial is asked for
// (`InterstitialOrigin`), whether one may precede the drawing (`DrawingStartInterstitialPolicy`),
// the difficulty text, and the "drawing_started" / "drawing_ended" payloads as JSON text.
//
// Payloads are pure functions of a `DrawingEventFacts` value, so the screen and the tests build
// them the same way. Sending goes through `ActivityReportSender` (dropped while none is installed).
#include <BoardModel/BoardTool.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace dotwell {

namespace Analytics {

/// In this order; `analyticsValue` gives the text sent in events.
enum class DrawingStartedSource {
  onboarding,
  forYou,
  category,
  profileOngoing,
  profileCompleted,
  profileAi,
  profileBookmarked,
  bookDetail,
  drawingResume,
  resultRecommended,
  photoToPixel,
  dailyDrawings,
  shortEvent,
  shortEventReward,
  giftCollectPlay,
  aiGeneration,
  profilePixelEditor,
};
std::string_view analyticsValue(DrawingStartedSource source);

enum class InterstitialOrigin {
  drawingStarted,
  drawingCompleted,
  ingameDelay210,
  ingameDelay120,
  ingameDelay60,
  ingameBack,
  resultBack,
  unfocusBack,
};
/// "drawing_started", "drawing_completed", "ingame_210_seconds", … "unfocus_back".
std::string_view analyticsValue(InterstitialOrigin origin);

enum class Difficulty { easy, medium, hard };
/// The case name: "easy", "medium", "hard".
std::string_view toString(Difficulty difficulty);
/// Tier 0, 1, 2 of the board; anything above 2 reads as hard, below 0 as easy.
Difficulty difficultyForTier(std::int64_t tier);

}  // namespace Analytics

enum class DrawingStartInterstitialPolicy { none, afterFirstDrawing, always };

/// Why "drawing_ended" is sent.
enum class DrawingEndReason { finished, back };
/// "drawing_finished", "back".
std::string_view toString(DrawingEndReason reason);

/// The save origin of a drawing opened from `source`: "ml" for generated drawings, "photo" for
/// photo-to-pixel, "catalog" otherwise.
std::string saveOriginForSource(Analytics::DrawingStartedSource source);

/// What both drawing events are made of, read from the board and the screen when sent.
struct DrawingEventFacts {
  std::string drawingId;
  double initialCompletion = 0;
  std::int64_t paintedCount = 0;
  std::int64_t foreground = 0;
  std::int64_t difficultyTier = 0;
  Analytics::DrawingStartedSource source = Analytics::DrawingStartedSource::forYou;
  bool isSecret = false;
  /// Seconds since the session started; 0 when it has not.
  double durationSeconds = 0;
  std::map<BoardTool, std::int64_t> bonusUsedCounts = {};
  std::int64_t pixelsColoredToday = 0;
};

/// paintedCount / foreground, 0 when foreground < 1.
double drawingCompletion(std::int64_t paintedCount, std::int64_t foreground);

/// "drawing_started": drawing_id, initial_completion, difficulty, source, is_secret.
std::string drawingStartedPayload(const DrawingEventFacts& facts);
/// "drawing_ended": the 13 keys, with `reason`.
std::string drawingEndedPayload(const DrawingEventFacts& facts, DrawingEndReason reason);

/// Hands the event to the installed activity-report sender (dropped with a debug line when none).
void sendGameActivityReport(std::string_view kind, const std::string& content);

}  // namespace dotwell
