/*
 * Builds the report screen and puts it on display. The view's body picks one of four contents from
 * the validator's environment, its first-launch answer and the `showResults` state: two notices,
 * an activity indicator or the checklist. The indicator carries a task that waits and then sets
 * `showResults`, and that change brings the checklist in. Presentation starts from the `Orvik`
 * method, which finds the top view controller and hands it to the free function; both need the
 * core to be initialized first and end in a fatal error otherwise.
 */
#include <OrvikPublishingSDK/BuildValidationReportView.h>

#include <OrvikPublishingSDK/Orvik.h>
#include <OrvikPublishingSDK/OrvikApp.h>
#include <OrvikPublishingSDK/TopMostViewController.h>

#include <OrvikCore/OrvikCore.h>

#include <Platform/Core/Fatal.h>
#include <Platform/Core/Task.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/HostingController.h>
#include <Platform/UI/Declarative/List.h>
#include <Platform/UI/Declarative/ProgressView.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Graphics/Color.h>
#include <Platform/UI/Graphics/Text.h>

#include <chrono>

namespace orvik {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::FontWeight;

namespace {

// The text is both the lookup key and the fallback, so rewording a literal in this file also
// changes the key its translations are found under.
std::string reportText(const std::string& text) { return platform::Bundle::main().localizedString(text, text); }

decl::AnyView reportSymbol(const char* name, double size, std::optional<Color> color = std::nullopt) {
  decl::AnyView symbol = decl::AnyView(decl::Image::system(name)).font(Font::system(size, FontWeight::Regular, false));
  return color ? symbol.foregroundColor(*color) : symbol;
}

// `subheadline` may be null and is then left out; `headline` must not be, because it is converted
// to a std::string.
decl::AnyView reportTexts(const char* headline, const char* subheadline) {
  std::vector<decl::AnyView> texts{
      decl::Text(reportText(headline)).font(Font::system(17, FontWeight::Semibold, false))};
  if (subheadline)
    texts.push_back(decl::Text(reportText(subheadline)).font(Font::system(15, FontWeight::Regular, false)));
  return decl::VStack(std::move(texts));
}

decl::AnyView notice(const char* symbol, const char* headline, const char* subheadline) {
  return decl::VStack({reportSymbol(symbol, 100), reportTexts(headline, subheadline)}, 20)
      .multilineTextAlignment(platform::ui::TextAlignment::Center)
      .padding();
}

decl::AnyView checkRow(const char* title, bool flag) {
  return decl::Label(reportText(title), flag ? reportSymbol("checkmark.shield.fill", 17, Color::rgb(52, 199, 89))
                                             : reportSymbol("xmark.shield.fill", 17, Color::rgb(255, 59, 48)))
      .accessibilityIdentifier(std::string("report.row.") + title + (flag ? ".passed" : ".failed"));
}

// The rows show the same nine flags that `isIntegrationComplete()` combines. Keep the two in step:
// a flag added only there could give an incomplete verdict above a list in which every row passed.
decl::AnyView results(const BuildValidator& validator) {
  const bool complete = validator.isIntegrationComplete();
  decl::AnyView header =
      complete
          ? decl::VStack({reportSymbol("checkmark.circle.fill", 80),
                          reportTexts("Congratulations! The OrvikPublishingSDK is fully integrated 👍🏼", nullptr)},
                         25)
          : decl::VStack({reportSymbol("checkmark.circle.badge.xmark", 80),
                          reportTexts("OrvikPublishingSDK integration seems incomplete 😕",
                                      "Check the following list for more details")},
                         25);
  const auto& att = validator.attAuthorizationValidator();
  const auto& screens = validator.dynamicScreenValidator();
  const auto& analytics = validator.analyticsValidator();
  std::vector<decl::ListSection> sections{
      {"ATT", {checkRow("ATT Requested", att.attRequested), checkRow("ATT Completed", att.attCompleted)}},
      {"Dynamic Screen",
       {checkRow("Placement Requested", screens.placementRequested),
        checkRow("Placement Request Succeeded", screens.placementRequestSucceeded),
        checkRow("Navigation Flow Started", screens.navigationFlowStarted),
        checkRow("Navigation Flow Stopped", screens.navigationFlowStopped),
        checkRow("Page Container Displayed", screens.pageContainerDisplayed),
        checkRow("Page Container Dismissed", screens.pageContainerDismissed)}},
      {"Analytics", {checkRow("Firebase App Instance ID", analytics.firebaseAppInstanceIdPresent)}},
  };
  return decl::VStack({header.multilineTextAlignment(platform::ui::TextAlignment::Center).padding(),
                       decl::InsetGroupedList(std::move(sections))},
                      0);
}

// Takes the state by value, so the coroutine keeps its own copy across the sleep and does not
// depend on the caller's variable.
platform::Task<void> revealResults(decl::State<bool> showResults) {
  try {
    co_await platform::sleep(std::chrono::milliseconds(500));
  } catch (...) {
    // Cancelled early: the results show all the same.
  }
  showResults.set(true);
}

}  // namespace

// The order of the cases matters: production wins over the launch check, and both notices win over
// `showResults`, so the waiting task is attached only in a first launch outside production.
decl::AnyView BuildValidationReportView::body() const {
  decl::AnyView content;
  if (buildValidator->environment() == OrvikCoreEnvironment::prod) {
    content = notice("wrongwaysign.fill", "The Build Validation Report is not available in production env.",
                     "📄 Check documentation for more info.");
  } else if (!buildValidator->isFirstLaunch()) {
    content = notice("checkmark.circle.badge.xmark",
                     "The Build Validation Report is available only after app's first launch.",
                     "Please uninstall and reinstall the App to display it.");
  } else if (!*showResults) {
    // A local copy is captured instead of `this`, so the task does not rely on this view value
    // still existing.
    auto shown = showResults;
    // The lambda is not a coroutine itself: it passes its capture as an argument, which the
    // coroutine then owns, so the lambda may be destroyed while the task sleeps.
    content = decl::ProgressView().accessibilityIdentifier("report.loading").task([shown] {
      return revealResults(shown);
    });
  } else {
    content = results(*buildValidator);
  }
  // The indicator gives way to the results over half a second.
  return decl::NavigationContainer(reportText("Build Validation Report"),
                                   decl::VStack({std::move(content)})
                                       .background(decl::AnyView(Color::whiteColor()))
                                       .animation(decl::Animation::easeInOut(0.5), *showResults));
}

// A missing core is fatal, while production returns quietly, so `body()` shows its own production
// notice only for a view that got past this check or was built elsewhere.
void presentBuildValidationReport(platform::ui::ViewController& presenter) {
  const OrvikCore* core = OrvikCore::shared();
  if (!core)
    platform::fatal(
        "Trying to access uninitialized OrvikCore. OrvikCore should not be accessed before `Orvik.initialize`");
  if (core->environment() == OrvikCoreEnvironment::prod) return;
  // The view shares the app's validator, so it shows what has been recorded since that validator
  // was registered.
  auto report = std::make_shared<decl::HostingController>(
      decl::AnyView(BuildValidationReportView(OrvikApp::shared().fields().buildValidator)));
  presenter.present(report, true);
}

void Orvik::presentBuildValidationReport() {
  platform::assertOnMainLoop();
  // The core identity is checked before there is anything to present on.
  if (!OrvikCore::shared())
    platform::fatal(
        "Trying to access uninitialized OrvikCore. OrvikCore should not be accessed before `Orvik.initialize`");
  // With no view controller on top nothing is presented. The `orvik::` qualifier is required:
  // inside this method the plain name finds the member, which takes no argument and hides the free
  // function.
  if (auto* top = topMostViewController()) orvik::presentBuildValidationReport(*top);
}

}  // namespace orvik
