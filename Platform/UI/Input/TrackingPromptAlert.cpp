/*
 * Words the tracking question from the main bundle's strings and shows it as a two-button alert
 * whose buttons feed one completion. The presenter keeps its own copy of the texts and builds a
 * fresh alert for each request, so the wording stays as it was when the presenter was made.
 */
#include <Platform/UI/Input/TrackingPromptAlert.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/UI/Input/AlertController.h>

#include <utility>

namespace platform::ui {

using platform::system::TrackingAuthorizationStatus;

TrackingPromptTexts TrackingPromptTexts::fromMainBundle() {
  const auto& bundle = Bundle::main();
  // The display name wins over the bundle name, and the chosen one is put in curly quotes. With an
  // empty display name and a bundle name of Notes, the title starts with “Notes”; with both empty
  // it starts with This app, unquoted.
  std::string name = bundle.infoString("CFBundleDisplayName");
  if (name.empty()) name = bundle.infoString("CFBundleName");
  TrackingPromptTexts texts;
  texts.title = (name.empty() ? std::string("This app") : "\u201c" + name + "\u201d") +
                " would like to follow your activity across other companies\u2019 apps and websites. Let it?";
  texts.message = bundle.infoString("NSUserTrackingUsageDescription");
  return texts;
}

std::shared_ptr<AlertController> makeTrackingPromptAlert(const TrackingPromptTexts& texts,
                                                         platform::system::TrackingAuthorization::Completion answer) {
  auto alert = AlertController::make(texts.title, texts.message);
  // Both actions share the one answer; the alert runs a handler only after it is down.
  auto shared = std::make_shared<platform::system::TrackingAuthorization::Completion>(std::move(answer));
  // Each handler holds a share of the completion, which therefore lives as long as either action
  // does.
  alert->addAction({.title = texts.deny,
                    .style = AlertActionStyle::Default,
                    .handler = [shared](const AlertAction&) { (*shared)(TrackingAuthorizationStatus::Denied); },
                    .enabled = true});
  alert->addAction({.title = texts.allow,
                    .style = AlertActionStyle::Default,
                    .handler = [shared](const AlertAction&) { (*shared)(TrackingAuthorizationStatus::Authorized); },
                    .enabled = true});
  return alert;
}

platform::system::TrackingAuthorization::PromptPresenter trackingPromptAlertPresenter(TrackingPromptTexts texts) {
  return [texts = std::move(texts)](platform::system::TrackingAuthorization::Completion answer) {
    assertOnMainLoop();
    auto alert = makeTrackingPromptAlert(texts, std::move(answer));
    // The alert keeps itself up through its window until an answer takes it down.
    alert->show(true);
  };
}

}  // namespace platform::ui
