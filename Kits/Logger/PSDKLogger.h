#pragma once
// The one logger of the publishing kits. Every kit's logger delegate is this object; each line
// goes to exactly one place:
// - with an app logs handler installed (OrvikLogsDelegate), to the handler, as
//   "[<subsystem> - <category>] <message>" with its level, function, file and line;
// - otherwise to the system log (the platform logger), through one cached logger per subsystem
//   and category. Level to log type: verbose and debug -> Debug, info -> Info, warning -> Notice
//   (the default type), error -> Error, critical -> Fault; a line with an error is written as
//   Error whatever its level, as "<message>, error: <error>".
//
// Callers never pass secrets; the logger adds nothing but the error's description.
#include <ABTestKit/ABTestLoggerDelegate.h>
#include <AccountKit/AccountKitLogger.h>
#include <AnalyticsKit/AnalyticsKitLoggerDelegate.h>
#include <DynamicConfigurationKit/ConfigurationSynchroniserLogger.h>
#include <DynamicScreen/DynamicScreenLogger.h>
#include <InstallationKit/InstallationKitLoggerDelegate.h>
#include <LedgerKit/LedgerKitLoggerDelegate.h>
#include <Logger/LoggerDelegate.h>
#include <MetricsKit/MetricsLoggerDelegate.h>
#include <TrackingKit/TrackingKitLoggerDelegate.h>

#include <cstddef>
#include <exception>
#include <string_view>

namespace orvik {

/// Stateless apart from the process-wide logger cache: any thread.
class PSDKLogger final : public analytics::AnalyticsKitLoggerDelegate,
                         public metrics::MetricsLoggerDelegate,
                         public TrackingKitLoggerDelegate,
                         public InstallationKitLoggerDelegate,
                         public ABTestLoggerDelegate,
                         public account::AccountKitLoggerDelegate,
                         public ledger::LedgerKitLoggerDelegate,
                         public DynamicConfigurationSynchronizerLoggerDelegate,
                         public DynamicScreenLoggerDelegate,
                         public logger::LoggerDelegate {
 public:
  static constexpr std::string_view kSDKSubsystem = "com.orvik.OrvikPublishingSDK";
  static constexpr std::string_view kSDKCategory = "OrvikPublishingSDK";

  /// Every kit delegate's entry: the kit level plus one.
  void log(LogLevel level, std::string_view message, std::exception_ptr error, std::string_view subsystem,
           std::string_view category, std::string_view function, std::string_view file, int line) override;
  /// The logging module's entry, and the one every line ends in.
  void log(logger::LogLevel level, std::string_view message, std::exception_ptr error, std::string_view subsystem,
           std::string_view category, std::string_view function, std::string_view file, int line) override;

  /// Writes one line to the system log (no handler involved).
  static void systemLog(logger::LogLevel level, std::string_view message, const std::exception_ptr& error,
                        std::string_view subsystem, std::string_view category);

  /// How many system loggers the cache holds (one per subsystem and category).
  static std::size_t cachedLoggerCount();
};

}  // namespace orvik
