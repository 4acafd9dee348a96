/*
 * Keeps copies of the events and log lines the account kit hands over, so that a test can run an
 * operation and then look at what was reported. Both recorders append under their own mutex and
 * return a copy of the whole list, so a test may read while other threads still report. Text
 * arrives as string views and is stored as owned strings, because a view may not outlive the call.
 * A separate helper builds the JSON body of a successful credential answer.
 */
#pragma once
// Doubles for the account kit's tests: an event sender and a logger delegate that record what
// they are given, and the JSON of a credential answer.
#include <AccountKit/AccountKitEvent.h>
#include <AccountKit/AccountKitLogger.h>

#include <nlohmann/json.hpp>

#include <mutex>
#include <string>
#include <vector>

namespace orvik::account::test {

struct RecordedEvent {
  std::string name;
  nlohmann::json payload;
};

class RecordingEventSender final : public AccountKitEventDelegate {
 public:
  void sendEvent(std::string_view type, std::string_view value) override {
    std::lock_guard lock(mutex_);
    // The value must be JSON: parse throws on other text, empty text included, before the list is
    // touched.
    events_.push_back({std::string(type), nlohmann::json::parse(value)});
  }
  std::vector<RecordedEvent> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  /// The event names without the common prefix ("sign_in_operation_started").
  std::vector<std::string> names() const {
    // The mutex is left to events(); taking it here as well would lock a non-recursive mutex twice
    // on one thread.
    std::vector<std::string> out;
    // Cuts the first 16 characters without comparing them; a name shorter than that makes substr
    // throw std::out_of_range.
    for (const auto& event : events()) out.push_back(event.name.substr(std::string("account_kit#sdk#").size()));
    return out;
  }
  std::size_t count(std::string_view shortName) const {
    std::size_t n = 0;
    for (const auto& name : names()) n += name == shortName ? 1 : 0;
    return n;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<RecordedEvent> events_;
};

struct LoggedLine {
  LogLevel level;
  std::string message;
  std::string function;
  bool hasError;
};

class RecordingLogger final : public AccountKitLoggerDelegate {
 public:
  void log(LogLevel level, std::string_view message, std::exception_ptr error, std::string_view, std::string_view,
           std::string_view function, std::string_view, int) override {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(message), std::string(function), error != nullptr});
  }
  std::vector<LoggedLine> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<LoggedLine> lines_;
};

// expires_in stays 3600 whatever the expiry argument is, so a test varies the lifetime through
// expiry alone.
inline std::string credentialAnswer(const std::string& access, const std::string& refresh, const std::string& user,
                                    long long expiry) {
  return nlohmann::json{{"access_token", access}, {"refresh_token", refresh}, {"user_id", user},
                        {"expiry", expiry},       {"expires_in", 3600},       {"token_type", "Bearer"}}
      .dump();
}

}  // namespace orvik::account::test
