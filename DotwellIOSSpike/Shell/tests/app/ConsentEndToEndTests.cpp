// The consent answer decides whether ads load at all, end to end: GDPR applies, the consent form
// comes up at launch and is answered with a tap; the player then colours a picture to its end,
// collects its coins and goes back to the catalog from its result. A user who rejected gets no ad request at the local ad server, not
// even after a minute more in the app; one who accepted gets the app's preloads there.
// Each launch runs in a process of its own (`AppLaunch`).
#include "AppLaunch.h"

#include <BoardModel/BoardModel.h>
#include <Services/AdsModule.h>

#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/UI/Views/Window.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace dotwell::test {
namespace {

/// A post of the sample content, opened at start as `--drawing` opens it.
constexpr const char* kConsentPost = "01fa34b9-732a-5f2a-bf6f-4e394f145343";

std::size_t adRequests(AppLaunch& app) {
  return app.server().state().records(services::AdsModule::kRequestsFile).size();
}

/// Answers the consent form with `answer` ("consent.accept" or "consent.reject"), colours the
/// picture to its end, goes back from the result, and stays a minute in the app; then checks what
/// reached the ad server.
[[noreturn]] void answerPlayAndGoBack(const fs::path& root, const std::string& answer, bool adsExpected) {
  AppLaunch::withContainer(root);
  platform::UserDefaults::standard().setBool(onboardingShownKey(), true);
  platform::UserDefaults::flushAllSuites();
  AppLaunch app(root, std::string(kConsentPost),
                nlohmann::json{{"gdpr_applies", true}, {"status", "required"}, {"delay_ms", 0}});

  const auto answerButton = [&]() -> platform::ui::View* {
    const auto found = app.driver().findAll(answer);
    return found.empty() || found.front()->window() == nullptr ? nullptr : found.front();
  };
  app.waitFor("the consent form", [&] { return answerButton() != nullptr; });
  app.settleFor(0.5);
  app.driver().tap(*answerButton());
  app.waitFor("the consent form closed", [&] { return answerButton() == nullptr; });

  app.waitFor("the drawing's board", [] { return BoardModel::current() != nullptr; });
  colourToItsEnd(*BoardModel::current());
  // The result: its coins are collected, then its button goes back to the catalog.
  app.waitFor("the result's coins", [&] { return app.nodeFrame("coins.continue").has_value(); });
  app.settleFor(1.5);
  app.tapNode("the coins' continue button", "coins.continue");
  app.waitFor("the coins collected", [&] { return !app.nodeFrame("coins.continue").has_value(); });
  // The result's page settles (its chrome fades in, its scroll comes to rest) before it takes a tap.
  app.settleFor(5);
  app.tapNode("the result's catalog button", "result.gallery");
  app.waitFor("back in the catalog", [&] { return !app.nodeFrame("game.result").has_value(); });
  app.require(app.nodeFrame("root").has_value(), "the app's content");

  if (adsExpected) {
    app.waitFor("the app's preloads at the ad server", [&] { return adRequests(app) > 0; });
  } else {
    // Past the 30-second gap after launch and the interstitial retries: nothing may ask. The
    // services answer in real time, so real time passes too, for a request to arrive.
    for (int step = 0; step < 120; ++step) {
      app.settleFor(0.5);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    app.require(adRequests(app) == 0, "no ad request, not " + std::to_string(adRequests(app)));
  }
  std::fflush(stderr);
  std::_Exit(0);
}

TEST(ConsentEndToEnd, ARejectedConsentLoadsNoAdAndAnAcceptedOneDoes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* answer;
    bool adsExpected;
  };
  const Case cases[] = {{"consent.reject", false}, {"consent.accept", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    platform::test::TempDir dir;
    const SharedLaunchRoot root(dir.path());
    EXPECT_EXIT(answerPlayAndGoBack(root.path, c.answer, c.adsExpected), ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace dotwell::test
