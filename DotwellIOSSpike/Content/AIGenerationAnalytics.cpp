/*
 * Gives each generation source its report name and holds the process-wide report sender, which
 * shared() hands out and setShared() replaces.
 */
#include <Content/AIGenerationAnalytics.h>

#include <Content/SharedSlot.h>

namespace dotwell {
namespace {

content_detail::SharedSlot<ActivityReportSender>& reportSenderSlot() {
  static content_detail::SharedSlot<ActivityReportSender> s;
  return s;
}

}  // namespace

std::string_view toString(AIGenerationSource source) {
  switch (source) {
    case AIGenerationSource::credit:
      return "credit";
    case AIGenerationSource::coins:
      return "coins";
    case AIGenerationSource::rewardedVideo:
      return "rewarded_video";
    case AIGenerationSource::retry:
      return "retry";
    case AIGenerationSource::previousSession:
      return "previous_session";
  }
  // Reached only by a value outside the enumerators, such as a cast integer. Without a default
  // case, compilers can warn when a new source is not handled above.
  return "credit";
}

std::shared_ptr<ActivityReportSender> ActivityReportSender::shared() { return reportSenderSlot().get(); }
void ActivityReportSender::setShared(std::shared_ptr<ActivityReportSender> instance) {
  reportSenderSlot().set(std::move(instance));
}

}  // namespace dotwell
