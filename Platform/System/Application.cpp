/*
 * Turns launch, URLs, continued activities, memory warnings and lifecycle changes into calls on
 * one installed delegate. setDelegate also subscribes to the lifecycle, whose changes then arrive
 * in stateChanged, while the other events come in through their own methods on the main loop. The
 * delegate has to be set before finishLaunching, which refuses without one.
 */
#include <Platform/System/Application.h>

#include <Platform/System/UserActivity.h>

#include <Platform/System/NotificationCenter.h>

#include <Platform/Core/RunLoop.h>

namespace platform::system {

bool ApplicationDelegate::didFinishLaunching(const std::optional<LaunchOptions>&) { return true; }

bool ApplicationDelegate::openURL(const std::string&, const OpenURLOptions&) { return false; }
bool ApplicationDelegate::continueUserActivity(const UserActivity&) { return false; }

Application::Application(ApplicationLifecycle& lifecycle) : lifecycle_(lifecycle) {}

Application::~Application() = default;

Application& Application::shared() {
  static Application application;
  return application;
}

void Application::setDelegate(std::shared_ptr<ApplicationDelegate> delegate) {
  assertOnMainLoop();
  delegate_ = std::move(delegate);
  observation_ = lifecycle_.addObserver([this](ApplicationState from, ApplicationState to) { stateChanged(from, to); });
}

bool Application::finishLaunching(std::optional<LaunchOptions> options) {
  assertOnMainLoop();
  // A call without a delegate is refused before the flag is set, so a later call can still launch.
  if (launched_ || !delegate_) return false;
  // Set before the callback, so a delegate that calls finishLaunching again from inside it gets
  // false.
  launched_ = true;
  // A reference of its own: the callbacks below may replace or reset the delegate while the old
  // one is still running.
  const auto delegate = delegate_;
  const bool accepted = delegate->didFinishLaunching(options);
  if (accepted && options && options->url) delegate->openURL(*options->url, {});
  // The lifecycle starts out active and reports only changes, so without this call a fresh launch
  // would never hear that it is active. It runs even when the delegate did not accept the launch.
  if (lifecycle_.state() == ApplicationState::Active) delegate->didBecomeActive();
  return accepted;
}

bool Application::openURL(const std::string& url, const OpenURLOptions& options) {
  assertOnMainLoop();
  const auto delegate = delegate_;
  return delegate && delegate->openURL(url, options);
}

bool Application::continueUserActivity(const UserActivity& activity) {
  assertOnMainLoop();
  const auto delegate = delegate_;
  return delegate && delegate->continueUserActivity(activity);
}

void Application::receiveMemoryWarning() {
  assertOnMainLoop();
  if (const auto delegate = delegate_) delegate->didReceiveMemoryWarning();
  // Posted after the delegate was told, and also when there is none.
  NotificationCenter::defaultCenter().post(std::string(kDidReceiveMemoryWarningNotification));
}

std::vector<WindowScene> Application::connectedScenes() const {
  return {WindowScene{.identifier = 1, .activationState = lifecycle_.activationState()}};
}

void Application::reset() {
  assertOnMainLoop();
  observation_.cancel();
  delegate_.reset();
  launched_ = false;
}

void Application::stateChanged(ApplicationState from, ApplicationState to) {
  // Held for the calls: a callback may replace the delegate.
  const auto delegate = delegate_;
  if (!delegate) return;
  // The four tests are independent, so one jump can make two calls: Active to Background matches
  // the first and the third, Background to Active the second and the fourth.
  if (from == ApplicationState::Active) delegate->willResignActive();
  if (from == ApplicationState::Background) delegate->willEnterForeground();
  if (to == ApplicationState::Background) delegate->didEnterBackground();
  if (to == ApplicationState::Active) delegate->didBecomeActive();
}

}  // namespace platform::system
