/*
 * Records the calls made to the attribution SDK and passes results to its delegates on request.
 * Setters, start, opened URLs, activities and ad revenue change one Record under the mutex in
 * Impl, and record() returns a copy of it. The deliver methods take a strong reference to a
 * delegate under that mutex and call it after unlocking. Deep-link delegates take a second path
 * once a hook is installed.
 */
#include <Platform/Vendors/AppsFlyerLib.h>

#include <Platform/Core/Uuid.h>

#include <mutex>

namespace platform::vendors {

struct AppsFlyerLib::Impl {
  mutable std::mutex mutex;
  Record record;
  std::weak_ptr<AppsFlyerLibDelegate> delegate;
  std::weak_ptr<AppsFlyerDeepLinkDelegate> deepLinkDelegate;
  DeepLinkDelegateSetter hook;
  // Made once per instance and not touched by reset, so the id stays the same for the life of the
  // object.
  std::string uid = Uuid::random().uppercased();
};

AppsFlyerLib::AppsFlyerLib() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to destroy it.
AppsFlyerLib::~AppsFlyerLib() = default;

AppsFlyerLib& AppsFlyerLib::shared() {
  // Never destroyed: analytics events read its user id from pool threads that may still run while
  // the process ends, and a destroyed lock would hang their join at exit.
  static AppsFlyerLib* const instance = new AppsFlyerLib();
  return *instance;
}

// Runs `change` with the lock held. The mutex is not recursive, so `change` must not call another
// method of this class that locks. It runs before update returns, which is why the setters can
// capture their parameters by reference and move from them.
void AppsFlyerLib::update(const std::function<void(Record&)>& change) {
  std::lock_guard lock(impl_->mutex);
  change(impl_->record);
}

void AppsFlyerLib::setAppsFlyerDevKey(std::string key) {
  update([&](Record& r) { r.devKey = std::move(key); });
}
void AppsFlyerLib::setAppleAppID(std::string id) {
  update([&](Record& r) { r.appleAppID = std::move(id); });
}
void AppsFlyerLib::setIsDebug(bool debug) {
  update([&](Record& r) { r.isDebug = debug; });
}
void AppsFlyerLib::setCurrentDeviceLanguage(std::optional<std::string> language) {
  update([&](Record& r) { r.currentDeviceLanguage = std::move(language); });
}
void AppsFlyerLib::setDisableAdvertisingIdentifier(bool disable) {
  update([&](Record& r) { r.disableAdvertisingIdentifier = disable; });
}
void AppsFlyerLib::waitForATTUserAuthorization(double timeoutSeconds) {
  // Only notes the timeout; nothing waits here.
  update([&](Record& r) { r.attWaitSeconds = timeoutSeconds; });
}
void AppsFlyerLib::setCustomerUserID(std::string id) {
  update([&](Record& r) { r.customerUserID = std::move(id); });
}

void AppsFlyerLib::setDelegate(std::weak_ptr<AppsFlyerLibDelegate> delegate) {
  std::lock_guard lock(impl_->mutex);
  impl_->delegate = std::move(delegate);
}

void AppsFlyerLib::setDeepLinkDelegate(std::weak_ptr<AppsFlyerDeepLinkDelegate> delegate) {
  DeepLinkDelegateSetter hook;
  {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->hook) {
      impl_->deepLinkDelegate = std::move(delegate);
      return;
    }
    // The hook is copied and then called without the lock, because it may call back into this
    // object, for example through interceptDeepLinkDelegate, which would deadlock on the same
    // mutex. The stored delegate stays as it was on this path.
    hook = impl_->hook;
  }
  hook(std::move(delegate));
}

std::shared_ptr<AppsFlyerDeepLinkDelegate> AppsFlyerLib::deepLinkDelegate() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->deepLinkDelegate.lock();
}

void AppsFlyerLib::interceptDeepLinkDelegate(std::weak_ptr<AppsFlyerDeepLinkDelegate> delegate,
                                             DeepLinkDelegateSetter hook) {
  // Delegate and hook change under one lock, so no other thread sees the new one paired with the
  // old. An empty hook makes setDeepLinkDelegate store delegates itself again.
  std::lock_guard lock(impl_->mutex);
  impl_->deepLinkDelegate = std::move(delegate);
  impl_->hook = std::move(hook);
}

void AppsFlyerLib::start() {
  std::lock_guard lock(impl_->mutex);
  ++impl_->record.starts;
}

void AppsFlyerLib::handleOpenUrl(const std::string& url, const nlohmann::json& options) {
  std::lock_guard lock(impl_->mutex);
  impl_->record.openedURLs.emplace_back(url, options);
}

bool AppsFlyerLib::continueUserActivity(const UserActivity& activity) {
  std::lock_guard lock(impl_->mutex);
  impl_->record.userActivities.push_back(activity);
  // The activity is recorded whatever the result. A web-browsing activity without a URL, for
  // example, is in the record but returns false.
  return activity.activityType == UserActivity::browsingWebType && activity.webpageURL.has_value();
}

std::string AppsFlyerLib::getAppsFlyerUID() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->uid;
}

void AppsFlyerLib::logAdRevenue(const AppsFlyerAdRevenueData& data, const nlohmann::json& additionalParameters) {
  std::lock_guard lock(impl_->mutex);
  impl_->record.adRevenue.emplace_back(data, additionalParameters);
}

void AppsFlyerLib::deliverConversionData(const nlohmann::json& conversionInfo) {
  std::shared_ptr<AppsFlyerLibDelegate> delegate;
  {
    std::lock_guard lock(impl_->mutex);
    // The strong reference keeps the delegate alive through the callback, and the released lock
    // lets it call this object again. With no live delegate the result is dropped, not kept for a
    // later one.
    delegate = impl_->delegate.lock();
  }
  if (delegate) delegate->onConversionDataSuccess(conversionInfo);
}

void AppsFlyerLib::deliverConversionFailure(const std::string& errorDescription) {
  std::shared_ptr<AppsFlyerLibDelegate> delegate;
  {
    std::lock_guard lock(impl_->mutex);
    delegate = impl_->delegate.lock();
  }
  if (delegate) delegate->onConversionDataFail(errorDescription);
}

void AppsFlyerLib::deliverDeepLinkResult(const AppsFlyerDeepLinkResult& result) {
  // Goes to the stored delegate, never to the hook. deepLinkDelegate() has released the lock by
  // the time the callback runs.
  if (auto delegate = deepLinkDelegate()) delegate->didResolveDeepLink(result);
}

AppsFlyerLib::Record AppsFlyerLib::record() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->record;
}

void AppsFlyerLib::reset() {
  std::lock_guard lock(impl_->mutex);
  impl_->record = {};
  impl_->delegate.reset();
  impl_->deepLinkDelegate.reset();
  impl_->hook = nullptr;
}

}  // namespace platform::vendors
