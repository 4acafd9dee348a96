#pragma once
// The customer-support user report: a fresh report id, the device model, the locale, the user's
// id and coin balances, sent as the event "event_kit#customer_support#user_report"; the id goes
// back to the app so support can find the event. Nothing secret is in it: no token, no e-mail.
//
//   {"id": "<UPPER-CASE UUID>", "device_name", "language", "region" (or "unknown"),
//    "orvik_user_id" (or "unknown"), "inventory": {"wallet": {"<currency>": <balance>}}}
#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace orvik {

namespace analytics {
class EventSender;
}
class UserReportDataProvider;

/// One report. Pure value.
struct UserReportPayload {
  std::string id;
  std::string deviceName;
  std::string language;
  std::string region;
  std::string orvikUserId;
  std::map<std::string, std::int64_t> wallet;

  /// The compact JSON text above.
  std::string jsonText() const;
};

/// Stateless: any thread.
class UserReportGenerator {
 public:
  static constexpr const char* kEventName = "event_kit#customer_support#user_report";

  /// The machine field of the system's identification record ("x86_64", a phone's model code),
  /// read once per process.
  static const std::string& deviceModelIdentifier();

  /// Builds a report; the device model is read on `mainExecutor`.
  static platform::Task<UserReportPayload> makeUserReportPayload(
      std::shared_ptr<UserReportDataProvider> provider, platform::Executor mainExecutor = platform::mainExecutor());
  /// Builds, sends and returns the report's id. Never throws but a cancellation.
  static platform::Task<std::string> sendUserReport(std::shared_ptr<analytics::EventSender> eventSender,
                                                    std::shared_ptr<UserReportDataProvider> provider,
                                                    platform::Executor mainExecutor = platform::mainExecutor());
};

}  // namespace orvik
