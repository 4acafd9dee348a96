#pragma once
// The app's catalogue of product analytics events: one operation per event, each building its
// payload from typed arguments, writing it as compact JSON text and handing the event name and
// the text to the installed `ActivityReportSender` (the publishing facade's activity reports).
// The AI generation events of AIGenerationAnalytics.h go through the same path.
//
// Two operations keep state: the presenter pair remembers when each named presenter was shown,
// so its close reports how long it stayed open, and the daily-month operation reports each month
// at most once ("daily_complete_<year>_<monthIndex>" in the standard user defaults). These three
// must be called on the main run loop (asserted); every other operation may run on any thread.
//
// The drawing-start source, the interstitial origin and the difficulty live with the game screen
// (Game/GameAnalytics.h), which builds the drawing events itself; the interstitial event here
// takes the origin's wire value.
#include <Content/AIGenerationAnalytics.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace dotwell::Analytics {

using AIGenerationSource = dotwell::AIGenerationSource;

enum class RewardedVideoOrigin {
  bonusRefill,
  bonusRefillMore,
  unlockDrawing,
  refillPrompt,
  bonusCountdown,
  musicSelection,
  pixelTextureSelection,
  giftCollected,
  dailyWheelCollectMore,
  drawingEndedCollectMore,
  dailyStreakCollectMore,
  dailyStreakRestore,
  aiGeneration,
};
/// "bonus_refill", … "ai_generation".
std::string_view analyticsValue(RewardedVideoOrigin origin);

enum class CarouselButton { daily, shortEvent };
/// "daily", "short_event".
std::string_view analyticsValue(CarouselButton button);

/// A payload: text keys (unique) to a text, a 64-bit integer, a double or a boolean.
class Payload {
 public:
  using Value = std::variant<std::string, std::int64_t, double, bool>;

  Payload() = default;
  Payload(std::initializer_list<std::pair<std::string, Value>> entries);

  /// Adds or replaces `key`.
  void set(std::string key, Value value);
  bool empty() const { return entries_.empty(); }
  const std::vector<std::pair<std::string, Value>>& entries() const { return entries_; }

  /// The compact JSON object, or none when a value cannot be written (a non-finite double).
  std::optional<std::string> json() const;

 private:
  std::vector<std::pair<std::string, Value>> entries_;
};

/// The shortest decimal text that reads back as `value`, with ".0" on whole numbers ("0.0",
/// "12.5").
std::string shortestDecimal(double value);

/// Sends one event: the payload's JSON text, or the empty text when it cannot be written.
void send(std::string_view name, const Payload& payload);

void achievementCollected(const std::string& achievementId, std::int64_t milestone, std::int64_t level);
void interstitialDisplayed(std::string_view originValue, const std::optional<std::string>& drawingId);
void rewardedVideoDisplayed(RewardedVideoOrigin origin, const std::optional<std::string>& drawingId);
void rewardedInterstitialFailed(RewardedVideoOrigin origin, const std::string& errorMessage,
                                const std::optional<std::string>& drawingId);
void presenterDisplayed(const std::string& name, const Payload& payload);
void presenterClosed(const std::string& name, const std::string& closeReason, Payload payload);
void pixelEditorDraftCreated(const std::string& source, std::int64_t drawingSize,
                             const std::optional<std::string>& originalDrawingId);
void notificationAuthorization(bool accepted);
void openAppNotification(const std::string& notificationId);
void drawingBookmark(const std::string& drawingId, bool enabled);
void categoryClicked(const std::string& categoryId);
void shortEventDisplayed(const std::string& eventDesc, std::int64_t completion);
void endOfCollectionReached(const std::string& categoryId);
void carouselClicked(CarouselButton button);
/// `monthIndex` 0 to 11 (January = 0); at most once per year and month.
void dailyMonthCompleted(std::int64_t year, std::int64_t monthIndex);
void bonusUnlocked(const std::string& bonusId, const std::string& drawingId);
void bonusClicked(const std::string& bonusId, const std::string& drawingId, bool usedFreeBonus,
                  double currentCompletion);
void bonusCountdownClicked(const std::string& bonusId, const std::string& drawingId);
void pixelTextureChanged(const std::string& textureId, bool fromMenu);
void giftCountdownClicked(std::int64_t secondsRemaining);
void drawingShared(const std::string& drawingId);
void postVisibilityStatusChanged(bool fromResultScreen, bool isPrivate);
void spendCoinsStarted(const std::string& operationId, const std::string& purchaseName, std::int64_t amount,
                       bool isRetry);
void spendCoinsSucceeded(const std::string& operationId, const std::string& purchaseName, std::int64_t amount,
                         std::int64_t elapsedMilliseconds);
void spendCoinsFailed(const std::string& operationId, const std::string& purchaseName, std::int64_t elapsedMilliseconds,
                      const std::string& errorMessage);
void claimGiftStarted(const std::string& operationId);
void claimGiftSucceeded(const std::string& operationId, std::int64_t elapsedMilliseconds);
void claimGiftFailed(const std::string& operationId, std::int64_t elapsedMilliseconds, const std::string& errorMessage);
void milestoneRewardCollected(std::int64_t reachedToday, std::int64_t collectedToday, std::int64_t collectedTotal);
/// "gift_collected", sent whenever a store or the daily wheel grants a reward: {"collect_more",
/// "source" (the granting feature), "gift_type" ("coins", "bonus" or "drawing"), "count",
/// "bonus_type" (the tool's name for a board tool, else empty)}.
void giftCollected(bool collectMore, std::string_view source, std::string_view giftType, std::int64_t count,
                   std::string_view bonusType);

/// Forgets every presenter's open date (tests).
void resetPresenterOpenDates();

}  // namespace dotwell::Analytics
