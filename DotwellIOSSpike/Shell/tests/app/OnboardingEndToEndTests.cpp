// The whole app in one process, headless on the virtual clock, against the local services on a
// free port: a fresh container takes the server-driven onboarding (the loader, the welcome page
// and its picture, "Continue", the pick view's eight posts, a picture coloured to its end, the
// result's continue, the last page, the app's content), and the next launch on that container goes
// straight to the app, with the project store installed by the preload.
//
// Each launch runs in a process of its own: the app's kits keep working after it (uploads,
// retries, pools), so nothing of one launch may meet the next or another test. The launch exits
// 0 when every step was seen, else 1 after telling which step failed and what was on screen.
#include <Shell/main/AppComposition.h>
#include <Shell/main/OnboardingWiring.h>
#include <Shell/Onboarding/OnboardingPickView.h>

#include <BoardModel/BoardModel.h>
#include <BoardModel/BoardSaveStore.h>
#include <Content/ProjectStore.h>
#include <DynamicView/OrvikView.h>
#include <OrvikCore/OrvikCore.h>
#include <OrvikCore/StorageKeys.h>
#include <Services/AdsModule.h>
#include <Services/DynamicScreenModule.h>
#include <Services/ServicesServer.h>
#include <Services/StateStore.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/LocalServices.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/Application.h>
#include <Platform/System/ApplicationLifecycle.h>
#include <Platform/System/TrackingAuthorization.h>
#include <Platform/System/UserNotificationCenter.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingController.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Input/ImageView.h>
#include <Platform/UI/Views/Window.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace dotwell::test {
namespace {

namespace fs = std::filesystem;
namespace decl = platform::ui::decl;

/// Names the folder both launches share (the parent's, handed to the launch processes).
constexpr const char* kRootVariable = "DOTWELL_APP_E2E_ROOT";

/// One launch of the app on `root`'s container, with its own local services.
class AppLaunch {
 public:
  explicit AppLaunch(const fs::path& root)
      : root_(withContainer(root)),
        server_(services::ServicesOptions{.port = 0, .contentDir = {}, .stateDir = root / "state"}) {
    server_.start();
    local_.emplace(server_.baseUrl());
    // No consent question here (the advertising flow has its own end-to-end test); tracking and
    // reminders are answered as a person would.
    server_.state().write(services::AdsModule::kScriptFile,
                          nlohmann::json{{"consent", {{"gdpr_applies", false}, {"status", "not_required"}, {"delay_ms", 0}}}});
    platform::system::TrackingAuthorization::shared().setPromptScript(
        {.answer = platform::system::TrackingAuthorizationStatus::Authorized, .delay = {}, .recordedStatus = std::nullopt,
         .recordDelay = {}});
    platform::system::UserNotificationCenter::current().setAuthorizationScript({.granted = true, .delay = {}});

    composeApp();
    installAppDelegate();
    platform::system::Application::shared().finishLaunching(std::nullopt);
    auto controller = std::make_shared<decl::HostingController>(launchWindowContent(makeAppLaunchSequence(std::nullopt)));
    controller->view()->setAccessibilityIdentifier("app.content");
    driver_.install(controller);
    // The window has the focus, as a person's would: the app is active.
    platform::system::ApplicationLifecycle::shared().apply(platform::system::WindowActivity::FocusGained);
  }

  services::ServicesServer& server() { return server_; }
  platform::ui::TestDriver& driver() { return driver_; }

  /// Moves on until `done` holds: the loop drains, the local services answer in real time, and
  /// virtual time moves at about twice real time, so no time limit fires ahead of an exchange.
  /// Stops the launch with `step` and the screen's tree when it never holds.
  void waitFor(const std::string& step, const std::function<bool()>& done, double virtualSeconds = 60) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    double moved = 0;
    for (;;) {
      driver_.settle();
      if (done()) return;
      if (moved >= virtualSeconds || std::chrono::steady_clock::now() > giveUp) fail(step);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      driver_.advance(0.02);
      moved += 0.02;
    }
  }

  /// Lets `seconds` of virtual time pass (animations run to their end).
  void settleFor(double seconds) {
    for (double moved = 0; moved < seconds; moved += 0.05) driver_.advance(0.05);
  }

  /// A declarative node of any hosting view on screen, by identifier or text.
  std::optional<platform::ui::Rect> nodeFrame(std::string_view identifier, bool byText = false) const {
    const auto hosts = driver_.findAll([](const platform::ui::View& v) { return dynamic_cast<const decl::HostingView*>(&v) != nullptr; });
    for (auto* view : hosts) {
      const auto* host = static_cast<const decl::HostingView*>(view);
      if (auto* node = byText ? host->findText(identifier) : host->findNode(identifier)) return host->windowFrame(*node);
    }
    return std::nullopt;
  }

  /// The renderer's label or button showing `text`, whole.
  platform::ui::View* shown(std::string_view text) const { return driver_.findByText(text); }

  void tapNode(const std::string& step, std::string_view identifier) {
    const auto frame = nodeFrame(identifier);
    if (!frame) fail(step);
    driver_.tap(frame->center());
  }
  /// Taps the words `text` once a touch there reaches their own screen (no loader or cover
  /// above them any more): the control under the words takes it, as a person's finger would.
  void tapText(const std::string& step, std::string_view text) {
    waitFor(step, [&] {
      auto* view = shown(text);
      if (view == nullptr || view->window() == nullptr) return false;
      const platform::ui::View* hit = view->window()->hitTest(view->transformToScreen().apply(view->bounds().center()));
      for (; hit != nullptr; hit = hit->superview())
        if (hit == view->superview()) return true;
      return false;
    });
    driver_.tap(*shown(text));
  }

  /// The app's container is the launch's first piece of state: everything after writes there.
  static fs::path withContainer(const fs::path& root) {
    platform::Container::setUp(root / "container");
    return root;
  }

  [[noreturn]] void fail(const std::string& step) const {
    std::fprintf(stderr, "step failed: %s\n%s\n", step.c_str(), driver_.dumpTree().c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
  void require(bool holds, const std::string& what) const {
    if (!holds) fail(what);
  }

 private:
  fs::path root_;
  platform::test::TestLoop loop_;
  services::ServicesServer server_;
  std::optional<platform::ScopedLocalServices> local_;
  platform::ui::TestDriver driver_{loop_, platform::DeviceProfile::phone()};
};

std::string onboardingShownKey() {
  return std::string(orvik::StorageKeys::rawValue(orvik::StorageKeys::AppState::onboardingShown));
}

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
  auto board = BoardModel::current();
  std::vector<BoardCell> unpainted;
  for (std::int64_t row = 0; row < board->rows(); ++row)
    for (std::int64_t col = 0; col < board->cols(); ++col)
      if (board->value(col, row) > 0 && !board->isPainted(col, row)) unpainted.push_back({col, row});
  board->paintCells(unpainted);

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
  app.require(configurationRequests() == 1, "one configuration request, not " + std::to_string(configurationRequests()));
  app.tapText("the last page's button", "Start colouring");
  app.waitFor("the app's content", [&] { return app.nodeFrame("root").has_value(); });

  app.require(platform::UserDefaults::standard().boolValue(onboardingShownKey()), "OrvikOnboardingShown is set");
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
      if (ping.value("kind", "") == "foreground" && ping.value("installation_id", "") == core->installationId()) return true;
    return false;
  });
  // The preload installs the project store after the bootstrap: boards restore and keep progress.
  app.waitFor("the project store", [] { return ProjectStore::shared() != nullptr && BoardSaveStore::shared() != nullptr; });
  std::fflush(stderr);
  std::_Exit(0);
}

TEST(OnboardingEndToEnd, AFreshContainerTakesTheOnboardingAndTheNextLaunchDoesNot) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  platform::test::TempDir dir;
  // A launch process runs this body again: it takes the parent's folder, not one of its own.
  const char* inherited = std::getenv(kRootVariable);
  const fs::path root = inherited != nullptr ? fs::path(inherited) : dir.path();
  setenv(kRootVariable, root.c_str(), 1);
  EXPECT_EXIT(firstLaunchTakesTheOnboarding(root), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(nextLaunchGoesToTheApp(root), ::testing::ExitedWithCode(0), "");
  unsetenv(kRootVariable);
}

}  // namespace
}  // namespace dotwell::test
