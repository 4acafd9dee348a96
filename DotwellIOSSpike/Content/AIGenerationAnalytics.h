#pragma once
// The analytics of AI generations: why a generation runs (`AIGenerationSource`), the started and
// completed events, and the activity-report sender they go through (the publishing facade's
// `sendActivityReport`, not built yet: the facade implements `ActivityReportSender`, tests use a
// fake). Reports carry the source, duration and outcome only: never a prompt, token or id.
#include <memory>
#include <string>
#include <string_view>

namespace dotwell {

enum class AIGenerationSource { credit, coins, rewardedVideo, retry, previousSession };

/// "credit", "coins", "rewarded_video", "retry", "previous_session".
std::string_view toString(AIGenerationSource source);

/// Any thread.
class ActivityReportSender {
 public:
  virtual ~ActivityReportSender() = default;

  /// The installed sender (any thread), or nullptr before the publishing facade has started:
  /// reports are then dropped.
  static std::shared_ptr<ActivityReportSender> shared();
  static void setShared(std::shared_ptr<ActivityReportSender> instance);

  /// Sends the activity-report event with this kind and content (possibly empty).
  virtual void sendActivityReport(const std::string& kind, const std::string& content) = 0;
  /// Sends the activity-report event with no content at all. A channel that always carries a
  /// content text (the publishing facade's) sends the empty one.
  virtual void sendActivityReportWithoutContent(const std::string& kind) { sendActivityReport(kind, std::string()); }
};

namespace Analytics {
/// "ai_generation_started" with {"source": <value>} (sent through the catalogue in Analytics.cpp).
void aiGenerationStarted(AIGenerationSource source);
/// "ai_generation_completed" with {"source", "duration" (seconds), "success"}.
void aiGenerationCompleted(AIGenerationSource source, bool success, double durationSeconds);
}  // namespace Analytics

}  // namespace dotwell
