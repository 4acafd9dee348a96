#include <AnalyticsKit/AnalyticsKitManager.h>
#include <AnalyticsKit/AnalyticsKitManagerImpl.h>
#include <AnalyticsKit/EventSenderImpl.h>
#include <AnalyticsKit/AnalyticsKitLogger.h>
#include <Platform/Core/Task.h>

#include <algorithm>
#include <chrono>

#include <string>

namespace orvik::analytics {

namespace {
// A call's bound wait at the sender's shutdown or destruction.
constexpr std::chrono::milliseconds kCallJoinTimeout{5000};

// Holds the manager until the operation has ended, even when the sender goes first.
platform::Task<void> keepingAlive(std::shared_ptr<AnalyticsKitManager> manager, platform::Task<void> operation) {
  co_await std::move(operation);
  manager.reset();
}
}  // namespace

EventSenderImpl::EventSenderImpl(std::shared_ptr<AnalyticsKitManager> analyticsKitManager, platform::Executor executor)
    : analyticsKitManager_(std::move(analyticsKitManager)), executor_(std::move(executor)) {}

EventSenderImpl::~EventSenderImpl() { waitForCalls(); }

void EventSenderImpl::start(platform::Task<void> operation) {
  auto call = platform::spawn(executor_, keepingAlive(analyticsKitManager_, std::move(operation)));
  std::lock_guard lock(callsMutex_);
  // Ended calls are dropped here, so a sender that lives as long as the app stays small.
  std::erase_if(calls_, [](const platform::TaskHandle<void>& c) { return c.isDone(); });
  calls_.push_back(std::move(call));
}

void EventSenderImpl::waitForCalls() {
  std::vector<platform::TaskHandle<void>> calls;
  {
    std::lock_guard lock(callsMutex_);
    calls.swap(calls_);
  }
  // On the main loop's thread the loop's jobs run meanwhile: an event's device fields come from it.
  std::size_t running = 0;
  for (const auto& call : calls)
    if (!call.join(kCallJoinTimeout)) ++running;
  if (running > 0)
    AnalyticsKitLogger::log(LogLevel::error, std::to_string(running) + " event call(s) still under way after the wait",
                            "EventSender", "shutdown()");
}

void EventSenderImpl::setOverrideUrl(platform::net::URL url) {
  start(analyticsKitManager_->setOverrideUrl(std::move(url)));
}

void EventSenderImpl::sendEvent(std::string_view type, std::string_view value) {
  start(analyticsKitManager_->sendEvent(std::string(type), std::string(value)));
}

void EventSenderImpl::addPayloadInjector(const std::shared_ptr<AnalyticsKitPayloadInjector>& injector) {
  start(analyticsKitManager_->addPayloadInjector(injector));
}

void EventSenderImpl::removePayloadInjector(const std::shared_ptr<AnalyticsKitPayloadInjector>& injector) {
  start(analyticsKitManager_->removePayloadInjector(injector));
}

void EventSenderImpl::addObserver(const std::shared_ptr<AnalyticsKitObserver>& observer) {
  start(analyticsKitManager_->addObserver(observer));
}

void EventSenderImpl::removeObserver(const std::shared_ptr<AnalyticsKitObserver>& observer) {
  start(analyticsKitManager_->removeObserver(observer));
}

void EventSenderImpl::shutdown() {
  waitForCalls();
  if (auto manager = std::dynamic_pointer_cast<AnalyticsKitManagerImpl>(analyticsKitManager_)) manager->shutdown();
}

}  // namespace orvik::analytics
