#pragma once
// Lets the app watch the configuration problems that the server-driven screens' renderer reports:
// log lines with a tag, and errors with a description. Observers are held weakly and called
// synchronously on the reporting thread, from a snapshot taken at the start of the call.
#include <Primitives/WeakTable.h>

#include <memory>
#include <string>
#include <string_view>

namespace orvik {

/// The error handed to observers: domain "NSCocoaErrorDomain", code -1001 and the reported
/// description. Pure value.
struct ReportedError {
  std::string domain;
  int code = 0;
  std::string localizedDescription;

  friend bool operator==(const ReportedError&, const ReportedError&) = default;
};

/// Both methods are optional: the defaults do nothing. Called on the reporting thread.
class OrvikErrorLogReporterObserver {
 public:
  virtual ~OrvikErrorLogReporterObserver() = default;
  virtual void onLogReceived(std::string_view /*log*/) {}
  virtual void onErrorRaised(const ReportedError& /*error*/) {}
};

/// Any thread.
class OrvikErrorLogReporter {
 public:
  /// Observers get "[<tag>] <log>".
  void sendLog(std::string_view log, std::string_view tag);
  void sendErrorWithDescription(std::string_view description);

  /// Adding an object already present changes nothing; removing an absent one neither.
  void addObserver(const std::shared_ptr<OrvikErrorLogReporterObserver>& observer) { observers_.add(observer); }
  void removeObserver(const std::shared_ptr<OrvikErrorLogReporterObserver>& observer) { observers_.remove(observer); }

 private:
  WeakTable<OrvikErrorLogReporterObserver> observers_;
};

}  // namespace orvik
