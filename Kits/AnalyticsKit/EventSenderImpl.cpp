#include <AnalyticsKit/AnalyticsKitManager.h>
#include <AnalyticsKit/AnalyticsKitManagerImpl.h>
#include <AnalyticsKit/EventSenderImpl.h>
#include <Platform/Core/Task.h>

#include <string>

namespace orvik::analytics {

namespace {
// Holds the manager until the operation has ended, even when the sender goes first.
platform::Task<void> keepingAlive(std::shared_ptr<AnalyticsKitManager> manager, platform::Task<void> operation) {
  co_await std::move(operation);
  manager.reset();
}
}  // namespace

EventSenderImpl::EventSenderImpl(std::shared_ptr<AnalyticsKitManager> analyticsKitManager, platform::Executor executor)
    : analyticsKitManager_(std::move(analyticsKitManager)), executor_(std::move(executor)) {}

void EventSenderImpl::setOverrideUrl(platform::net::URL url) {
  platform::spawn(executor_, keepingAlive(analyticsKitManager_, analyticsKitManager_->setOverrideUrl(std::move(url))));
}

void EventSenderImpl::sendEvent(std::string_view type, std::string_view value) {
  platform::spawn(executor_, keepingAlive(analyticsKitManager_,
                                          analyticsKitManager_->sendEvent(std::string(type), std::string(value))));
}

void EventSenderImpl::addPayloadInjector(const std::shared_ptr<AnalyticsKitPayloadInjector>& injector) {
  platform::spawn(executor_, keepingAlive(analyticsKitManager_, analyticsKitManager_->addPayloadInjector(injector)));
}

void EventSenderImpl::removePayloadInjector(const std::shared_ptr<AnalyticsKitPayloadInjector>& injector) {
  platform::spawn(executor_, keepingAlive(analyticsKitManager_, analyticsKitManager_->removePayloadInjector(injector)));
}

void EventSenderImpl::addObserver(const std::shared_ptr<AnalyticsKitObserver>& observer) {
  platform::spawn(executor_, keepingAlive(analyticsKitManager_, analyticsKitManager_->addObserver(observer)));
}

void EventSenderImpl::removeObserver(const std::shared_ptr<AnalyticsKitObserver>& observer) {
  platform::spawn(executor_, keepingAlive(analyticsKitManager_, analyticsKitManager_->removeObserver(observer)));
}

void EventSenderImpl::shutdown() {
  if (auto manager = std::dynamic_pointer_cast<AnalyticsKitManagerImpl>(analyticsKitManager_)) manager->shutdown();
}

}  // namespace orvik::analytics
