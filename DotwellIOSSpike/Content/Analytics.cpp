/*
 * Turns typed arguments into named analytics events: an operation fills a `Payload`, and `send`
 * writes it as JSON and hands name and text to the installed `ActivityReportSender`. Keys keep the
 * order in which they were added. A payload that cannot be written does not stop its event, which
 * then goes out with empty text. The presenter pair shares a map of open dates, so a close only
 * has a duration to report after a matching display. The daily-month operation keeps its state in
 * the user defaults instead, so it outlives the process.
 */
#include <Content/Analytics.h>

#include <AppContext/CrashContext.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/JsonAppend.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/UserDefaults.h>

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <map>

namespace dotwell::Analytics {
namespace {

// Payload texts keep "/" as it is, as the analytics endpoints have always received it.
constexpr platform::json::WriteOptions kPayloadText{.escapeSlashes = false};

// Keyed by presenter name and built on first use. The map has no lock; the presenter pair asserts
// the main loop before touching it.
std::map<std::string, platform::WallTime>& presenterOpenDates() {
  static std::map<std::string, platform::WallTime> dates;
  return dates;
}

// A missing id leaves the key out altogether, rather than writing null or an empty text. An id
// that is present but empty is still written.
void optionalDrawing(Payload& payload, const std::optional<std::string>& drawingId) {
  if (drawingId) payload.set("drawing_id", *drawingId);
}

// Indexed by a zero-based month, so the order matters and the length must agree with the range
// check in `dailyMonthCompleted`.
constexpr std::array<std::string_view, 12> kMonthNames{"january",   "february", "march",    "april",
                                                       "may",       "june",     "july",     "august",
                                                       "september", "october",  "november", "december"};

}  // namespace

// The texts are wire values, separate from the enumerator names, so renaming an enumerator leaves
// the reports unchanged. With no default case, a compiler that warns about unhandled enumerators
// can point out a new origin without a text.
std::string_view analyticsValue(RewardedVideoOrigin origin) {
  switch (origin) {
    case RewardedVideoOrigin::bonusRefill:
      return "bonus_refill";
    case RewardedVideoOrigin::bonusRefillMore:
      return "bonus_refill_more";
    case RewardedVideoOrigin::unlockDrawing:
      return "unlock_drawing";
    case RewardedVideoOrigin::refillPrompt:
      return "refill_prompt";
    case RewardedVideoOrigin::bonusCountdown:
      return "bonus_countdown";
    case RewardedVideoOrigin::musicSelection:
      return "music_selection";
    case RewardedVideoOrigin::pixelTextureSelection:
      return "pixel_texture_selection";
    case RewardedVideoOrigin::giftCollected:
      return "gift_collected";
    case RewardedVideoOrigin::dailyWheelCollectMore:
      return "daily_wheel_collect_more";
    case RewardedVideoOrigin::drawingEndedCollectMore:
      return "drawing_ended_collect_more";
    case RewardedVideoOrigin::dailyStreakCollectMore:
      return "daily_streak_collect_more";
    case RewardedVideoOrigin::dailyStreakRestore:
      return "daily_streak_restore";
    case RewardedVideoOrigin::aiGeneration:
      return "ai_generation";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "bonus_refill";
}

std::string_view analyticsValue(CarouselButton button) {
  return button == CarouselButton::daily ? "daily" : "short_event";
}

// Going through `set` keeps keys unique even within the list: a repeated key keeps its first
// position and takes the last value.
Payload::Payload(std::initializer_list<std::pair<std::string, Value>> entries) {
  for (const auto& [key, value] : entries) set(key, value);
}

// A linear search, fit for the handful of keys an event has. Replacing keeps the entry's place:
// setting a to 3 in a=1, b=2 gives a=3, b=2.
void Payload::set(std::string key, Value value) {
  for (auto& entry : entries_) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::move(key), std::move(value));
}

// Writes the entries in order into one string and gives up on the first one that cannot be
// written, so the caller gets a whole object or none, never a truncated one. No entries gives
// "{}".
std::optional<std::string> Payload::json() const {
  std::string out;
  // A guess at the size to spare regrowth, not a limit: five entries reserve 16 + 5 * 32 = 176
  // bytes, and longer texts still grow the string.
  out.reserve(16 + entries_.size() * 32);
  out += '{';
  bool first = true;
  for (const auto& [key, value] : entries_) {
    if (!first) out += ',';
    first = false;
    // A key or text that is not UTF-8 cannot be sent as text: the whole payload goes empty.
    try {
      platform::json::appendString(out, key, kPayloadText);
    } catch (const platform::json::JsonError&) {
      return std::nullopt;
    }
    out += ':';
    if (const auto* text = std::get_if<std::string>(&value)) {
      try {
        platform::json::appendString(out, *text, kPayloadText);
      } catch (const platform::json::JsonError&) {
        return std::nullopt;
      }
    } else if (const auto* integer = std::get_if<std::int64_t>(&value)) {
      // The longest 64-bit integer, -9223372036854775808, takes 20 characters, so the conversion
      // always fits and its error code is not looked at.
      char buffer[24];
      const auto end = std::to_chars(buffer, buffer + sizeof buffer, *integer).ptr;
      out.append(buffer, end);
    } else if (const auto* real = std::get_if<double>(&value)) {
      // JSON has no spelling for NaN or infinity, so one such value empties the whole payload.
      if (!std::isfinite(*real)) return std::nullopt;
      // The shortest round-trip form of a double needs at most 24 characters. Whole values come
      // out without a fraction here: 12.0 is written as 12, unlike in `shortestDecimal`.
      char buffer[32];
      const auto end = std::to_chars(buffer, buffer + sizeof buffer, *real).ptr;
      out.append(buffer, end);
    } else {
      out += std::get<bool>(value) ? "true" : "false";
    }
  }
  out += '}';
  return out;
}

// `to_chars` gives 0 for 0.0, which becomes "0.0"; 12.5 already has its point, and 1e+22 is left
// alone because a suffix after an exponent would spoil the number. Infinity and NaN keep their
// plain names.
std::string shortestDecimal(double value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  std::string text(buffer, end);
  if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

// Without a sender the event is dropped before any JSON is built; nothing is queued for later. The
// local shared pointer keeps the sender alive through the call even if another one is installed
// meanwhile.
void send(std::string_view name, const Payload& payload) {
  const auto sender = ActivityReportSender::shared();
  if (!sender) return;
  sender->sendActivityReport(std::string(name), payload.json().value_or(std::string()));
}

void achievementCollected(const std::string& achievementId, std::int64_t milestone, std::int64_t level) {
  send("achievement_collected", {{"achievement_id", achievementId}, {"milestone", milestone}, {"level", level}});
}

void interstitialDisplayed(std::string_view originValue, const std::optional<std::string>& drawingId) {
  Payload payload{{"source", std::string(originValue)}};
  optionalDrawing(payload, drawingId);
  send("interstitial_displayed", payload);
}

void rewardedVideoDisplayed(RewardedVideoOrigin origin, const std::optional<std::string>& drawingId) {
  Payload payload{{"source", std::string(analyticsValue(origin))}};
  optionalDrawing(payload, drawingId);
  send("rewarded_video_displayed", payload);
}

void rewardedInterstitialFailed(RewardedVideoOrigin origin, const std::string& errorMessage,
                                const std::optional<std::string>& drawingId) {
  Payload payload{{"source", std::string(analyticsValue(origin))}, {"error_message", errorMessage}};
  optionalDrawing(payload, drawingId);
  send("rewarded_interstitial_failed", payload);
}

void presenterDisplayed(const std::string& name, const Payload& payload) {
  platform::assertOnMainLoop();
  // Showing a name again before it is closed overwrites the date, so the close counts from the
  // latest display.
  presenterOpenDates()[name] = platform::Clock::shared().now();
  CrashContext::recordPresenterVisibility(name, true);
  const auto sender = ActivityReportSender::shared();
  // An empty payload would be written as "{}" by `send`; this event carries the empty text
  // instead, hence the direct call.
  if (payload.empty()) {
    if (sender) sender->sendActivityReport(name + "_displayed", std::string());
    return;
  }
  send(name + "_displayed", payload);
}

// The payload is taken by value because the closing keys are added to it; they replace entries the
// caller passed under the same names.
void presenterClosed(const std::string& name, const std::string& closeReason, Payload payload) {
  platform::assertOnMainLoop();
  CrashContext::recordPresenterVisibility(name, false);
  payload.set("close_reason", closeReason);
  double secondsOpen = 0;
  auto& dates = presenterOpenDates();
  // A name with no open date reports zero seconds. Erasing the date means a second close without a
  // new display also reports "0.0" rather than the earlier span.
  if (const auto found = dates.find(name); found != dates.end()) {
    secondsOpen = std::chrono::duration<double>(platform::Clock::shared().now() - found->second).count();
    dates.erase(found);
  }
  // Sent as text, not as a number: a presenter closed after 12.5 seconds gives "12.5" under both
  // keys.
  const auto text = shortestDecimal(secondsOpen);
  payload.set("opened_time", text);
  payload.set("opened_real_time", text);
  send(name + "_closed", payload);
}

void pixelEditorDraftCreated(const std::string& source, std::int64_t drawingSize,
                             const std::optional<std::string>& originalDrawingId) {
  Payload payload{{"source", source}, {"drawing_size", drawingSize}};
  // Here an empty id counts as no original, unlike in `optionalDrawing`, which would write it.
  if (originalDrawingId && !originalDrawingId->empty()) payload.set("original_drawing_id", *originalDrawingId);
  send("pixel_editor_draft_created", payload);
}

void notificationAuthorization(bool accepted) {
  // The conditional yields a character pointer; naming `std::string` picks the variant's text
  // alternative outright, since a pointer can also convert to bool.
  send("notification_authorization", {{"user_response", std::string(accepted ? "accepted" : "refused")}});
}

void openAppNotification(const std::string& notificationId) {
  send("open_app_notification", {{"notification_id", notificationId}});
}

void drawingBookmark(const std::string& drawingId, bool enabled) {
  send("drawing_bookmark",
       {{"drawing_id", drawingId}, {"origin", std::string("drawing_preview")}, {"enabled", enabled}});
}

void categoryClicked(const std::string& categoryId) { send("category_clicked", {{"category_id", categoryId}}); }

void shortEventDisplayed(const std::string& eventDesc, std::int64_t completion) {
  send("short_event_displayed", {{"event_desc", eventDesc}, {"event_completion", completion}});
}

void endOfCollectionReached(const std::string& categoryId) {
  send("end_of_collection_reached", {{"category_id", categoryId}});
}

void carouselClicked(CarouselButton button) {
  send("carousel_clicked", {{"button_id", std::string(analyticsValue(button))}});
}

// Year 2024 with index 0 uses the key "daily_complete_2024_0" and reports "january": the key holds
// the index, the event the name.
void dailyMonthCompleted(std::int64_t year, std::int64_t monthIndex) {
  platform::assertOnMainLoop();
  const auto key = "daily_complete_" + std::to_string(year) + "_" + std::to_string(monthIndex);
  auto& defaults = platform::UserDefaults::standard();
  if (defaults.boolValue(key)) return;
  // The range is checked before the cast, as a negative index would turn into a huge unsigned one.
  // An index outside it is still reported, as "unknown", and marked under its own key.
  const std::string month = monthIndex >= 0 && monthIndex < 12
                                ? std::string(kMonthNames[static_cast<std::size_t>(monthIndex)])
                                : "unknown";
  send("daily_month_completed", {{"year", year}, {"month", month}});
  // Marked after the send, so an exception thrown there leaves the month free to be reported
  // again.
  defaults.setBool(key, true);
}

void bonusUnlocked(const std::string& bonusId, const std::string& drawingId) {
  send("bonus_unlocked", {{"bonus_id", bonusId}, {"drawing_id", drawingId}});
}

// The completion is written as a JSON number; a non-finite one would cost the event its other
// fields too, since `json` then gives none.
void bonusClicked(const std::string& bonusId, const std::string& drawingId, bool usedFreeBonus,
                  double currentCompletion) {
  send("bonus_clicked", {{"bonus_id", bonusId},
                         {"drawing_id", drawingId},
                         {"current_completion", currentCompletion},
                         {"used_free_bonus", usedFreeBonus}});
}

void bonusCountdownClicked(const std::string& bonusId, const std::string& drawingId) {
  send("bonus_countdown_clicked", {{"bonus_id", bonusId}, {"drawing_id", drawingId}});
}

void pixelTextureChanged(const std::string& textureId, bool fromMenu) {
  send("pixel_texture_changed", {{"texture_id", textureId}, {"source", std::string(fromMenu ? "menu" : "magic_wand")}});
}

void giftCountdownClicked(std::int64_t secondsRemaining) {
  send("gift_countdown_clicked", {{"seconds_remaining", secondsRemaining}});
}

void drawingShared(const std::string& drawingId) { send("drawing_shared", {{"drawing_id", drawingId}}); }

void postVisibilityStatusChanged(bool fromResultScreen, bool isPrivate) {
  send("post_visibility_status_changed",
       {{"source", std::string(fromResultScreen ? "result_screen" : "drawing_preview")},
        {"status", std::string(isPrivate ? "private" : "public")}});
}

// The three spend events are tied together only by the operation id. The caller must pass the same
// id to each and measure the elapsed time itself; nothing is remembered here between them.
void spendCoinsStarted(const std::string& operationId, const std::string& purchaseName, std::int64_t amount,
                       bool isRetry) {
  send("spend_coins_started",
       {{"operation_id", operationId}, {"purchase_name", purchaseName}, {"amount", amount}, {"is_retry", isRetry}});
}

void spendCoinsSucceeded(const std::string& operationId, const std::string& purchaseName, std::int64_t amount,
                         std::int64_t elapsedMilliseconds) {
  send("spend_coins_succeeded", {{"operation_id", operationId},
                                 {"purchase_name", purchaseName},
                                 {"amount", amount},
                                 {"elapsed_milliseconds", elapsedMilliseconds}});
}

void spendCoinsFailed(const std::string& operationId, const std::string& purchaseName, std::int64_t elapsedMilliseconds,
                      const std::string& errorMessage) {
  send("spend_coins_failed", {{"operation_id", operationId},
                              {"purchase_name", purchaseName},
                              {"elapsed_milliseconds", elapsedMilliseconds},
                              {"error_message", errorMessage}});
}

// Follows the same scheme as the spend events: one id from start to outcome, with the caller's own
// timing.
void claimGiftStarted(const std::string& operationId) { send("claim_gift_started", {{"operation_id", operationId}}); }

void claimGiftSucceeded(const std::string& operationId, std::int64_t elapsedMilliseconds) {
  send("claim_gift_succeeded", {{"operation_id", operationId}, {"elapsed_milliseconds", elapsedMilliseconds}});
}

void claimGiftFailed(const std::string& operationId, std::int64_t elapsedMilliseconds,
                     const std::string& errorMessage) {
  send("claim_gift_failed",
       {{"operation_id", operationId}, {"elapsed_milliseconds", elapsedMilliseconds}, {"error_message", errorMessage}});
}

void milestoneRewardCollected(std::int64_t reachedToday, std::int64_t collectedToday, std::int64_t collectedTotal) {
  send("milestone_reward_collected", {{"milestones_reached_today", reachedToday},
                                      {"milestones_collected_today", collectedToday},
                                      {"milestones_collected_total", collectedTotal}});
}

// The views are copied into the payload, so they need to stay valid only for the duration of the
// call.
void giftCollected(bool collectMore, std::string_view source, std::string_view giftType, std::int64_t count,
                   std::string_view bonusType) {
  send("gift_collected", {{"collect_more", collectMore},
                          {"source", std::string(source)},
                          {"gift_type", std::string(giftType)},
                          {"count", count},
                          {"bonus_type", std::string(bonusType)}});
}

void aiGenerationStarted(AIGenerationSource source) {
  send("ai_generation_started", {{"source", std::string(toString(source))}});
}

// The duration is in seconds and goes out as a number, unlike the presenter's opened time: 12.5 is
// written bare, without quotes.
void aiGenerationCompleted(AIGenerationSource source, bool success, double durationSeconds) {
  send("ai_generation_completed",
       {{"source", std::string(toString(source))}, {"duration", durationSeconds}, {"success", success}});
}

// A presenter on display at this moment will report zero seconds when it closes.
void resetPresenterOpenDates() { presenterOpenDates().clear(); }

}  // namespace dotwell::Analytics
