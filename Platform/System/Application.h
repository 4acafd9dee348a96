#pragma once
// The application object and its delegate: the launch callback, the activity callbacks that
// follow `ApplicationLifecycle`, memory warnings and URLs handed to the app from outside (the
// process's `--open-url URL`, or another program through the shell).
//
// Activity callbacks follow the phone's order whatever jump the state makes: leaving `active`
// calls will-resign-active first, reaching the background then did-enter-background; coming back
// calls will-enter-foreground, then did-become-active on reaching `active`.
//
// Lives on the main run loop.
#include <Platform/Core/Cancellable.h>
#include <Platform/System/ApplicationLifecycle.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
struct UserActivity;
}

namespace platform::system {

/// What the process was started with.
struct LaunchOptions {
  /// A URL to open (`--open-url`).
  std::optional<std::string> url;
  /// The remote notification the user tapped to start the app (its payload); none otherwise.
  std::optional<std::string> remoteNotification;
};

struct OpenURLOptions {
  /// The program that asked; empty for the command line.
  std::string sourceApplication;
};

/// Every callback has a default that does nothing, so a delegate implements what it uses.
class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  /// `options` is unset for a plain launch. The answer is returned from `finishLaunching`.
  virtual bool didFinishLaunching(const std::optional<LaunchOptions>& options);
  virtual void willResignActive() {}
  virtual void didEnterBackground() {}
  virtual void willEnterForeground() {}
  virtual void didBecomeActive() {}
  virtual void didReceiveMemoryWarning() {}
  /// Whether the app handled the URL.
  virtual bool openURL(const std::string& url, const OpenURLOptions& options);
  /// A user activity continued in the app (a universal link, a handoff); whether it was handled.
  virtual bool continueUserActivity(const UserActivity& activity);
};

/// The one window scene of this platform.
struct WindowScene {
  int identifier = 1;
  SceneActivationState activationState = SceneActivationState::ForegroundActive;
};

class Application {
 public:
  explicit Application(ApplicationLifecycle& lifecycle = ApplicationLifecycle::shared());
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application& shared();

  /// Installs the delegate (kept alive by the application) and follows the lifecycle for it.
  void setDelegate(std::shared_ptr<ApplicationDelegate> delegate);
  ApplicationDelegate* delegate() const { return delegate_.get(); }

  /// Calls the launch callback once; when it accepts and `options` carry a URL, hands the URL
  /// on. Then did-become-active, when the lifecycle is active. A second call does nothing and
  /// answers false.
  bool finishLaunching(std::optional<LaunchOptions> options);

  /// Hands `url` to the delegate; false without one.
  bool openURL(const std::string& url, const OpenURLOptions& options = {});

  /// Hands a continued user activity to the delegate; false without one.
  bool continueUserActivity(const UserActivity& activity);

  /// The system's memory warning (tests and the shell's signal for it).
  void receiveMemoryWarning();

  /// The connected window scenes, with their activation state now.
  std::vector<WindowScene> connectedScenes() const;

  /// No delegate, not launched (tests).
  void reset();

 private:
  void stateChanged(ApplicationState from, ApplicationState to);

  ApplicationLifecycle& lifecycle_;
  std::shared_ptr<ApplicationDelegate> delegate_;
  AnyCancellable observation_;
  bool launched_ = false;
};

}  // namespace platform::system
