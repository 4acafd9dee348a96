/*
 * Turns the game's enums and a snapshot of drawing facts into the texts that analytics events
 * carry. The payload builders translate source, tier and reason through the small mapping
 * functions, gather the result in a JSON object and write it out as a string. Sending is a
 * separate last step that takes the finished text, so building a payload touches no shared state
 * beyond the log.
 */
#include <Game/GameAnalytics.h>

#include <Game/GameLog.h>

#include <Content/AIGenerationAnalytics.h>

#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

#include <array>
#include <exception>

namespace dotwell {

namespace Analytics {

std::string_view analyticsValue(DrawingStartedSource source) {
  // The text is picked by the enumerator's position, so this list must keep the order of
  // DrawingStartedSource: photoToPixel is 10 and reads "photo_to_pixel". A case added in the
  // middle of the enum needs its text at the same place here, or every later source is reported
  // under a wrong name. A value past the end makes at() throw.
  static constexpr std::array<std::string_view, 17> kValues = {"onboarding",
                                                               "for_you",
                                                               "category",
                                                               "profile_ongoing",
                                                               "profile_completed",
                                                               "profile_ai",
                                                               "profile_bookmarked",
                                                               "book_detail",
                                                               "drawing_resume",
                                                               "result_recommended",
                                                               "photo_to_pixel",
                                                               "daily_drawings",
                                                               "short_event",
                                                               "short_event_reward",
                                                               "gift_collect_play",
                                                               "ai_generation",
                                                               "profile_pixel_editor"};
  return kValues.at(static_cast<std::size_t>(source));
}

std::string_view analyticsValue(InterstitialOrigin origin) {
  // Also matched by position. The texts can't be derived from the case names: ingameDelay210, at
  // index 2, is sent as "ingame_210_seconds".
  static constexpr std::array<std::string_view, 8> kValues = {
      "drawing_started",   "drawing_completed", "ingame_210_seconds", "ingame_120_seconds",
      "ingame_60_seconds", "ingame_back",       "result_back",        "unfocus_back"};
  return kValues.at(static_cast<std::size_t>(origin));
}

std::string_view toString(Difficulty difficulty) {
  switch (difficulty) {
    case Difficulty::easy:
      return "easy";
    case Difficulty::medium:
      return "medium";
    case Difficulty::hard:
      return "hard";
  }
  // Reached only by a value outside the enumerators, since each case returns above.
  return "easy";
}

Difficulty difficultyForTier(std::int64_t tier) {
  if (tier <= 0) return Difficulty::easy;
  return tier == 1 ? Difficulty::medium : Difficulty::hard;
}

}  // namespace Analytics

// Everything but finished reads as "back", so a further reason needs its own branch here.
std::string_view toString(DrawingEndReason reason) {
  return reason == DrawingEndReason::finished ? "drawing_finished" : "back";
}

// Sources not named here fall through to "catalog", and so will a newly added one until it gets a
// line.
std::string saveOriginForSource(Analytics::DrawingStartedSource source) {
  using S = Analytics::DrawingStartedSource;
  if (source == S::profileAi || source == S::aiGeneration) return "ml";
  if (source == S::photoToPixel) return "photo";
  return "catalog";
}

// Both counts are converted before dividing, as integer division would turn 150 of 200 into 0
// instead of 0.75. The result isn't clamped: a painted count above the foreground gives more than
// 1.
double drawingCompletion(std::int64_t paintedCount, std::int64_t foreground) {
  if (foreground < 1) return 0;
  return static_cast<double>(paintedCount) / static_cast<double>(foreground);
}

namespace {

// A tool that was never used may have no entry in the map; it counts as 0, so its key still
// appears in the payload.
std::int64_t usedCount(const DrawingEventFacts& facts, BoardTool tool) {
  const auto it = facts.bonusUsedCounts.find(tool);
  return it == facts.bonusUsedCounts.end() ? 0 : it->second;
}

// Text that is not UTF-8 (a drawing id from outside) cannot be serialised: the event still goes
// out, with an empty content.
std::string serialisedPayload(const nlohmann::json& payload) {
  // Covers the writing only; an exception thrown while the payload is being put together, such as
  // by analyticsValue, passes through to the caller. The fallback is an empty string, not an empty
  // JSON object.
  try {
    return platform::json::write(payload);
  } catch (const std::exception& e) {
    gameLog().warning("[Analytics] an event payload cannot be serialised, sent empty: {}", e.what());
    return {};
  }
}

}  // namespace

// The braces become a JSON object only because every element is a pair that starts with a string;
// one element of another shape would make the whole payload an array.
std::string drawingStartedPayload(const DrawingEventFacts& facts) {
  nlohmann::json payload = {
      {"drawing_id", facts.drawingId},
      {"initial_completion", facts.initialCompletion},
      {"difficulty", std::string(Analytics::toString(Analytics::difficultyForTier(facts.difficultyTier)))},
      {"source", std::string(Analytics::analyticsValue(facts.source))},
      {"is_secret", facts.isSecret},
  };
  return serialisedPayload(payload);
}

// The initial completion is taken as stored in the facts, while the end completion is worked out
// here from the counts: 50 painted of 200 gives 0.25.
std::string drawingEndedPayload(const DrawingEventFacts& facts, DrawingEndReason reason) {
  nlohmann::json payload = {
      {"drawing_id", facts.drawingId},
      {"initial_completion", facts.initialCompletion},
      {"end_completion", drawingCompletion(facts.paintedCount, facts.foreground)},
      {"duration", facts.durationSeconds},
      {"bucket_used", usedCount(facts, BoardTool::bucket)},
      {"bomb_used", usedCount(facts, BoardTool::bomb)},
      {"magic_finger_used", usedCount(facts, BoardTool::magicFinger)},
      {"firework_used", usedCount(facts, BoardTool::fireworks)},
      {"pixels_colored_today", facts.pixelsColoredToday},
      {"difficulty", std::string(Analytics::toString(Analytics::difficultyForTier(facts.difficultyTier)))},
      {"reason", std::string(toString(reason))},
      {"source", std::string(Analytics::analyticsValue(facts.source))},
      {"is_secret", facts.isSecret},
  };
  return serialisedPayload(payload);
}

// The content is passed on as it is, including the empty text left by a failed serialisation.
void sendGameActivityReport(std::string_view kind, const std::string& content) {
  if (auto sender = ActivityReportSender::shared()) {
    sender->sendActivityReport(std::string(kind), content);
  } else {
    gameLog().debug("[Analytics] no activity-report sender: {} dropped", kind);
  }
}

}  // namespace dotwell
