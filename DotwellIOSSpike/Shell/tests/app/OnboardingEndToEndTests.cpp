// The whole app in one process, headless on the virtual clock, against the local services on a
// free port: a fresh container takes the server-driven onboarding (the loader, the welcome page
// and its picture, "Continue", the pick view's eight posts, a picture coloured to its end, the
// result's continue, the last page, the app's content), and the next launch on that container goes
// straight to the app, with the project store installed by the preload.
// Each launch runs in a process of its own (`AppLaunch`).
#include "AppLaunch.h"

#include <Shell/Onboarding/OnboardingPickView.h>

#include <BoardModel/BoardModel.h>
#include <BoardModel/BoardSaveStore.h>
#include <Content/ProjectStore.h>
#include <DynamicView/OrvikView.h>
#include <OrvikCore/OrvikCore.h>
#include <Services/AnalyticsModule.h>
#include <Services/DynamicScreenModule.h>

#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/UI/Input/ImageView.h>

#include <gtest/gtest.h>

namespace dotwell::test {
namespace {

/// The first launch: every step of the onboarding, then what the kits and the services kept.
[[noreturn]] void firstLaunchTakesTheOnboarding(const fs::path& root) {
  AppLaunch app(root);
  // The app's loader (the grey icon filling with colour) while the configuration arrives, then
  // the welcome page with its picture, fetched through the kits' asset loader.
  app.waitFor("the app's loader", [&] { return app.nodeFrame("launchLoader.icon").has_value(); });
  app.waitFor("the welcome page", [&] { return app.shown("Continue") != nullptr; });
  app.require(app.shown("Colour pixel art, one number at a time") != nullptr, "the welcome page's title");
  app.waitFor("the welcome page's picture", [&] {
    return !app.driver()
                .findAll([](const platform::ui::View& v) {
                  const auto* image = dynamic_cast<const platform::ui::ImageView*>(&v);
                  return image != nullptr && image->image().has_value() &&
                         dynamic_cast<const orvik::OrvikImageView*>(v.superview()) != nullptr;
                })
                .empty();
  });
  app.tapText("Continue on the welcome page", "Continue");

  // The pick view: its eight posts come from the local services through the community bridge.
  app.waitFor("the pick view's posts", [&] { return app.nodeFrame("onboarding.grid").has_value(); });
  std::vector<std::string> cells;
  app.waitFor("eight cells", [&] {
    cells.clear();
    for (const auto& entry : OnboardingPickView::onboardingEntries()) {
      const std::string id = "onboarding.cell." + std::string(entry.postId);
      if (app.nodeFrame(id)) cells.push_back(id);
    }
    return cells.size() == 8;
  });
  app.tapNode("a pick", cells.front());

  // The game opens in onboarding mode; the board's debug completion colours the picture.
  app.waitFor("the game's board", [&] { return BoardModel::current() != nullptr; });
  colourToItsEnd(*BoardModel::current());

  // The result follows the picture; in onboarding its continue button ends the game, which moves
  // the onboarding to the last page, whose button leaves for the app's content.
  app.waitFor("the result's continue button", [&] { return app.nodeFrame("result.continue").has_value(); });
  app.settleFor(1.5);
  app.tapNode("the result's continue button", "result.continue");
  app.waitFor("the last page", [&] { return app.shown("Start colouring") != nullptr; });
  const auto configurationRequests = [&] {
    return app.server().state().records(services::DynamicScreenModule::kRequestsFile).size();
  };
  // The whole onboarding came from one configuration request.
  app.require(configurationRequests() == 1,
              "one configuration request, not " + std::to_string(configurationRequests()));
  app.tapText("the last page's button", "Start colouring");
  app.waitFor("the app's content", [&] { return app.nodeFrame("root").has_value(); });

  app.require(platform::UserDefaults::standard().boolValue(onboardingShownKey()), "OrvikOnboardingShown is set");
  // The reminder permission's answer (granted by the test's script) went out with the answer.
  app.waitFor("the notification answer at the services", [&] {
    for (const auto& record : app.server().state().records(services::AnalyticsModule::kRecordsFile)) {
      const auto text = record.dump();
      if (text.find("notification_authorization") != std::string::npos && text.find("accepted") != std::string::npos)
        return true;
    }
    return false;
  });
  // Once shown, the onboarding asks for the configuration afresh, once.
  app.waitFor("the refresh after the onboarding", [&] { return configurationRequests() == 2; });
  app.waitFor("performance events at the services",
              [&] { return !app.server().state().records(services::DynamicScreenModule::kScreenEventsFile).empty(); });
  // Ended as the app's quit ends: its settings written first, for the next launch to read.
  platform::UserDefaults::flushAllSuites();
  std::fflush(stderr);
  std::_Exit(0);
}

/// The next launch on the same container: the app's content, no onboarding and no new request.
[[noreturn]] void nextLaunchGoesToTheApp(const fs::path& root) {
  AppLaunch app(root);
  app.waitFor("the app's content", [&] { return app.nodeFrame("root").has_value(); });
  app.require(app.shown("Continue") == nullptr, "no welcome page");
  // The sessions heartbeat pings the services for the foreground session, as this installation.
  const orvik::OrvikCore* core = orvik::OrvikCore::shared();
  app.require(core != nullptr, "the core identity");
  app.waitFor("the sessions heartbeat", [&] {
    for (const auto& ping : app.server().state().records(services::DynamicScreenModule::kPingsFile))
      if (ping.value("kind", "") == "foreground" && ping.value("installation_id", "") == core->installationId())
        return true;
    return false;
  });
  // The preload installs the project store after the bootstrap: boards restore and keep progress.
  app.waitFor("the project store",
              [] { return ProjectStore::shared() != nullptr && BoardSaveStore::shared() != nullptr; });
  std::fflush(stderr);
  std::_Exit(0);
}

TEST(OnboardingEndToEnd, AFreshContainerTakesTheOnboardingAndTheNextLaunchDoesNot) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  platform::test::TempDir dir;
  const SharedLaunchRoot root(dir.path());
  EXPECT_EXIT(firstLaunchTakesTheOnboarding(root.path), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(nextLaunchGoesToTheApp(root.path), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace dotwell::test
