#include <Content/AIGenerationAnalytics.h>

#include <Content/SharedSlot.h>
#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

#include <cmath>

namespace dotwell {
namespace {

content_detail::SharedSlot<ActivityReportSender>& reportSenderSlot() {
  static content_detail::SharedSlot<ActivityReportSender> s;
  return s;
}

void send(const std::string& kind, const nlohmann::ordered_json& payload) {
  const auto sender = ActivityReportSender::shared();
  if (!sender) return;
  std::string content;
  try {
    content = platform::json::write(payload);
  } catch (const platform::json::JsonError&) {
    content.clear();  // the report still goes out, without its content
  }
  sender->sendActivityReport(kind, content);
}

}  // namespace

std::string_view toString(AIGenerationSource source) {
  switch (source) {
    case AIGenerationSource::credit: return "credit";
    case AIGenerationSource::coins: return "coins";
    case AIGenerationSource::rewardedVideo: return "rewarded_video";
    case AIGenerationSource::retry: return "retry";
    case AIGenerationSource::previousSession: return "previous_session";
  }
  return "credit";
}

std::shared_ptr<ActivityReportSender> ActivityReportSender::shared() { return reportSenderSlot().get(); }
void ActivityReportSender::setShared(std::shared_ptr<ActivityReportSender> instance) { reportSenderSlot().set(std::move(instance)); }

namespace Analytics {

void aiGenerationStarted(AIGenerationSource source) {
  nlohmann::ordered_json payload;
  payload["source"] = toString(source);
  send("ai_generation_started", payload);
}

void aiGenerationCompleted(AIGenerationSource source, bool success, double durationSeconds) {
  nlohmann::ordered_json payload;
  payload["source"] = toString(source);
  payload["duration"] = durationSeconds;
  payload["success"] = success;
  send("ai_generation_completed", payload);
}

}  // namespace Analytics
}  // namespace dotwell
