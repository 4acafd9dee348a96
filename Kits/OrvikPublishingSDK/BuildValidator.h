#pragma once
// Watches the analytics events of the first launch after installation, in the development
// environment only, and records which of the expected integration events it has seen: tracking
// consent asked and answered, a server-driven placement requested, shown and closed, and events
// carrying the analytics service's app-instance id. A flag only ever goes from false to true.
//
// Any thread: each flag is an atomic boolean, so the report may read while events arrive.
#include <OrvikPublishingSDK/OrvikEventPayload.h>

#include <OrvikCore/OrvikCoreEnvironment.h>

#include <atomic>
#include <functional>
#include <memory>

namespace orvik {

struct ATTAuthorizationValidator {
  std::atomic<bool> attRequested{false};
  std::atomic<bool> attCompleted{false};
};

struct DynamicScreenValidator {
  std::atomic<bool> placementRequested{false};
  std::atomic<bool> placementRequestSucceeded{false};
  std::atomic<bool> navigationFlowStarted{false};
  std::atomic<bool> navigationFlowStopped{false};
  std::atomic<bool> pageContainerDisplayed{false};
  std::atomic<bool> pageContainerDismissed{false};
};

struct AnalyticsValidator {
  std::atomic<bool> firebaseAppInstanceIdPresent{false};
};

class BuildValidator final : public OrvikEventObserver, public std::enable_shared_from_this<BuildValidator> {
 public:
  /// Adds an observer to the runtime's event observers (held weakly there).
  using ObserverRegistration = std::function<void(const std::shared_ptr<OrvikEventObserver>&)>;

  BuildValidator(bool isFirstLaunch, OrvikCoreEnvironment environment)
      : isFirstLaunch_(isFirstLaunch), environment_(environment) {}

  /// In the development environment registers itself through `registration`; in production it
  /// does nothing, so no event ever reaches it.
  void start(const ObserverRegistration& registration);

  void onEventWillBeSent(const OrvikEventPayload& payload) override;

  /// Every flag of the three validators is set.
  bool isIntegrationComplete() const;

  bool isFirstLaunch() const { return isFirstLaunch_; }
  OrvikCoreEnvironment environment() const { return environment_; }
  const ATTAuthorizationValidator& attAuthorizationValidator() const { return att_; }
  const DynamicScreenValidator& dynamicScreenValidator() const { return dynamicScreen_; }
  const AnalyticsValidator& analyticsValidator() const { return analytics_; }

 private:
  ATTAuthorizationValidator att_;
  DynamicScreenValidator dynamicScreen_;
  AnalyticsValidator analytics_;
  const bool isFirstLaunch_;
  const OrvikCoreEnvironment environment_;
};

}  // namespace orvik
