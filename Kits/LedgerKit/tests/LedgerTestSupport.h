/*
 * Records what the ledger kit reports and builds the service under test. The two recorders append
 * under a lock and hand out copies, so a test can read them while other threads still report. The
 * factory wires a real HTTP client to a given base URL, so requests go through the full networking
 * path and only the server is scripted.
 */
#pragma once
// Doubles shared by the ledger kit's tests: a logger and an event sink that record what they get,
// and a ledger service configuration aimed at a loopback server.
#include <LedgerKit/LedgerKitEvent.h>
#include <LedgerKit/LedgerKitLoggerDelegate.h>
#include <LedgerKit/LedgerKitService.h>

#include <AccountKit/REST/URLSessionImplementations.h>

#include <Platform/Net/HTTPClient.h>

#include <mutex>
#include <string>
#include <vector>

namespace orvik::ledger::test {

// Owns copies of all its texts; errorText is empty when hasError is false.
struct LoggedLine {
  LogLevel level;
  std::string message;
  bool hasError;
  std::string errorText;
  std::string subsystem;
  std::string category;
  std::string function;
};

class RecordingLedgerLogger final : public LedgerKitLoggerDelegate {
 public:
  // The views are copied and the exception is turned into text before returning, so nothing
  // recorded depends on the caller's storage. The source file and line are dropped.
  void log(LogLevel level, std::string_view message, std::exception_ptr error, std::string_view subsystem,
           std::string_view category, std::string_view function, std::string_view, int) override {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(message), error != nullptr, error ? platform::describeError(error) : "",
                      std::string(subsystem), std::string(category), std::string(function)});
  }
  std::vector<LoggedLine> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  // Mutable so that the const reader can lock it too.
  mutable std::mutex mutex_;
  std::vector<LoggedLine> lines_;
};

struct SentEvent {
  std::string type;
  std::string value;
};

// Works like the logger above, for events: each is kept in the order it arrived.
class RecordingLedgerEvents final : public LedgerKitEventDelegate {
 public:
  void sendLedgerEvent(const std::string& type, const std::string& value) override {
    std::lock_guard lock(mutex_);
    events_.push_back({type, value});
  }
  std::vector<SentEvent> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<SentEvent> events_;
};

// The configuration and the service must share one authenticator, so it is copied into the
// configuration first and moved into the service last.
inline std::shared_ptr<LedgerKitServiceImpl> makeLedgerService(const std::string& baseURL,
                                                               const std::string& appId = "dotwell-dev") {
  auto authenticator = std::make_shared<Authenticator>();
  auto configuration = std::make_shared<LedgerKitAPIConfiguration>(
      baseURL, std::map<std::string, std::string>{}, std::nullopt,
      std::make_shared<account::URLSessionRequestBuilderFactory>(std::make_shared<platform::net::HTTPClient>()),
      platform::ioPool(), std::make_shared<account::CodableHelper>(), account::StatusCodeRange{200, 300},
      authenticator);
  return std::make_shared<LedgerKitServiceImpl>(std::move(configuration), std::move(authenticator), appId);
}

}  // namespace orvik::ledger::test
