#pragma once
// The tracking prompt as a person sees it: an alert over the app asking whether the app may
// follow their activity in other companies' apps and websites, with two answers. "Allow" records
// `Authorized`, the other answer `Denied`. The window host installs it as the tracking
// authorization's prompt presenter while it shows the app, so that the request every kit makes
// through `platform::system::TrackingAuthorization` is answered by the person; headless runs and
// tests keep the scripted prompt.
//
// Main run loop.
#include <Platform/System/TrackingAuthorization.h>

#include <memory>
#include <string>

namespace platform::ui {

class AlertController;

struct TrackingPromptTexts {
  std::string title{};
  /// The app's reason, shown under the title (may be empty).
  std::string message{};
  std::string allow = "Allow";
  std::string deny = "Don't Allow";

  /// The title with the app's name ("CFBundleName" of the main package, "This app" without one)
  /// and the reason from its "NSUserTrackingUsageDescription".
  static TrackingPromptTexts fromMainBundle();
};

/// The alert for one prompt: the deny action first, then "Allow"; `answer` runs once, with the
/// person's choice, after the alert is taken down.
std::shared_ptr<AlertController> makeTrackingPromptAlert(const TrackingPromptTexts& texts,
                                                         platform::system::TrackingAuthorization::Completion answer);

/// A presenter that shows `makeTrackingPromptAlert` in its own window at the alert level.
platform::system::TrackingAuthorization::PromptPresenter trackingPromptAlertPresenter(TrackingPromptTexts texts);

}  // namespace platform::ui
