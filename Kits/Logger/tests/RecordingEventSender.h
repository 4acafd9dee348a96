#pragma once
// An analytics event sender that keeps every event it is given, for the logger kit's tests.
#include <AnalyticsKit/EventSender.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvik::test {

/// Test thread.
class RecordingEventSender final : public analytics::EventSender {
 public:
  void setOverrideUrl(platform::net::URL) override {}
  void sendEvent(std::string_view type, std::string_view value) override {
    events.emplace_back(std::string(type), std::string(value));
  }
  void addPayloadInjector(const std::shared_ptr<analytics::AnalyticsKitPayloadInjector>&) override {}
  void removePayloadInjector(const std::shared_ptr<analytics::AnalyticsKitPayloadInjector>&) override {}
  void addObserver(const std::shared_ptr<analytics::AnalyticsKitObserver>&) override {}
  void removeObserver(const std::shared_ptr<analytics::AnalyticsKitObserver>&) override {}
  std::vector<std::pair<std::string, std::string>> events;
};

}  // namespace orvik::test
