#pragma once
// One launch of the whole app in a process of its own, headless on the virtual clock, against
// local services on a free port whose state lives in the launch's folder, so a later launch on
// the same folder meets what an earlier one left. Launches end with std::_Exit: nothing of one
// may meet the next or another test. A launch exits 0 when every step was seen, else 1 after
// telling which step failed and what was on screen.
#include <Shell/main/AppComposition.h>
#include <Shell/main/GameWiring.h>
#include <Shell/main/OnboardingWiring.h>

#include <BoardModel/BoardModel.h>
#include <Catalog/CatalogLayout.h>
#include <Catalog/CatalogModel.h>
#include <OrvikCore/StorageKeys.h>
#include <Services/AdsModule.h>
#include <Services/ServicesServer.h>
#include <Services/StateStore.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/LocalServices.h>
#include <Platform/Storage/Container.h>
#include <Platform/System/Application.h>
#include <Platform/System/ApplicationLifecycle.h>
#include <Platform/System/TrackingAuthorization.h>
#include <Platform/System/UserNotificationCenter.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingController.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Views/Window.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace dotwell::test {

namespace fs = std::filesystem;
namespace decl = platform::ui::decl;

/// Names the folder both launches share (the parent's, handed to the launch processes).
inline constexpr const char* kRootVariable = "DOTWELL_APP_E2E_ROOT";

/// The folder a test's launches share: `own` in the test itself; in a launch process, which runs
/// the test's body again, the parent's. Handed to the launch processes while this lives.
struct SharedLaunchRoot {
  explicit SharedLaunchRoot(const fs::path& own) {
    const char* inherited = std::getenv(kRootVariable);
    path = inherited != nullptr ? fs::path(inherited) : own;
    setenv(kRootVariable, path.c_str(), 1);
  }
  ~SharedLaunchRoot() { unsetenv(kRootVariable); }
  SharedLaunchRoot(const SharedLaunchRoot&) = delete;
  SharedLaunchRoot& operator=(const SharedLaunchRoot&) = delete;

  fs::path path;
};

/// One launch of the app on `root`'s container, with its own local services.
class AppLaunch {
 public:
  /// `startDrawing`: a post the game screen opens over the app at start, as `--drawing` does.
  /// `consent`: what the consent server answers (the "consent" entry of the ads script); by
  /// default GDPR does not apply and no consent question is asked. `servicesOrigin`: local
  /// services another process runs (whose own memory is then not the launch's), in place of the
  /// launch's own; their owner writes their ads script (`writeAdsScript`).
  explicit AppLaunch(const fs::path& root, std::optional<std::string> startDrawing = std::nullopt,
                     std::optional<nlohmann::json> consent = std::nullopt,
                     std::optional<std::string> servicesOrigin = std::nullopt)
      : root_(withContainer(root)) {
    if (servicesOrigin) {
      local_.emplace(*servicesOrigin);
    } else {
      server_.emplace(services::ServicesOptions{.port = 0, .contentDir = {}, .stateDir = root / "state"});
      server_->start();
      local_.emplace(server_->baseUrl());
      writeAdsScript(server_->state(), consent);
    }
    // Tracking and reminders are answered as a person would.
    platform::system::TrackingAuthorization::shared().setPromptScript(
        {.answer = platform::system::TrackingAuthorizationStatus::Authorized,
         .delay = {},
         .recordedStatus = std::nullopt,
         .recordDelay = {}});
    platform::system::UserNotificationCenter::current().setAuthorizationScript({.granted = true, .delay = {}});

    composeApp();
    if (startDrawing) installStartGameScreen();
    installAppDelegate();
    platform::system::Application::shared().finishLaunching(std::nullopt);
    auto controller = std::make_shared<decl::HostingController>(
        launchWindowContent(makeAppLaunchSequence(startDrawing)));
    controller->view()->setAccessibilityIdentifier("app.content");
    driver_.install(controller);
    // The window has the focus, as a person's would: the app is active.
    platform::system::ApplicationLifecycle::shared().apply(platform::system::WindowActivity::FocusGained);
  }

  /// The launch's own local services (not with `servicesOrigin`).
  services::ServicesServer& server() { return server_.value(); }

  /// What the local ad server answers: `consent` as the consent server's answer (GDPR does not
  /// apply by default).
  static void writeAdsScript(services::StateStore& state, const std::optional<nlohmann::json>& consent) {
    state.write(
        services::AdsModule::kScriptFile,
        nlohmann::json{{"consent", consent.value_or(nlohmann::json{
                                       {"gdpr_applies", false}, {"status", "not_required"}, {"delay_ms", 0}})}});
  }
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

  /// The hosting view on screen that shows a declarative node by identifier or text, if any.
  const decl::HostingView* hostShowing(std::string_view identifier, bool byText = false) const {
    const auto hosts = driver_.findAll(
        [](const platform::ui::View& v) { return dynamic_cast<const decl::HostingView*>(&v) != nullptr; });
    for (auto* view : hosts) {
      const auto* host = static_cast<const decl::HostingView*>(view);
      if (byText ? host->findText(identifier) != nullptr : host->findNode(identifier) != nullptr) return host;
    }
    return nullptr;
  }

  /// A declarative node of any hosting view on screen, by identifier or text.
  std::optional<platform::ui::Rect> nodeFrame(std::string_view identifier, bool byText = false) const {
    const auto* host = hostShowing(identifier, byText);
    if (!host) return std::nullopt;
    return host->windowFrame(byText ? *host->findText(identifier) : *host->findNode(identifier));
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

  // ---- A person's way through the catalog and a result ----------------------------------------

  /// Closes a full-screen ad that shows (the interstitial after a result, the rewarded video that
  /// unlocks a picture) once it may be closed, as a person who watched it would; whether it did.
  bool closeAnAd() {
    const auto close = driver_.findAll("ad.close");
    if (close.empty() || close.front()->window() == nullptr) return false;
    // A rewarded video is watched until its countdown ends ("Reward earned" then stays on it).
    const auto countdown = driver_.findAll("ad.countdown");
    if (!countdown.empty() && countdown.front()->window() != nullptr) {
      const auto text = platform::ui::TestDriver::textOf(*countdown.front());
      if (text && text->starts_with("Reward in")) return false;
    }
    driver_.tap(*close.front());
    return true;
  }

  /// Taps `identifier` until `done` holds, again each virtual second while it is still there (a
  /// touch that met the end of an animation, or a panel that came up over it, is tapped again as a
  /// person would), closing the ads that show meanwhile.
  void tapUntil(const std::string& step, std::string_view identifier, const std::function<bool()>& done) {
    double sinceTap = 1;
    waitFor(step, [&] {
      closeAnAd();
      if (done()) return true;
      if (const auto frame = nodeFrame(identifier); frame && sinceTap >= 1) {
        driver_.tap(frame->center());
        sinceTap = 0;
      }
      sinceTap += 0.02;
      return false;
    });
  }

  /// The catalog on screen: its first tile, no result over it.
  bool catalogShown() const {
    const auto& posts = CatalogModel::shared().posts.get();
    return !posts.empty() && nodeFrame("catalog.tile." + posts.front().post_id).has_value() &&
           !nodeFrame("game.result").has_value();
  }

  /// From the catalog, the next picture not in `played` whose tile lies whole on the screen
  /// (scrolling down to one, and to the next category once one has none left): its tile, its
  /// preview's play, until its board shows. Its post id.
  std::string playFromCatalog(const std::string& step, const std::set<std::string>& played) {
    const double screenHeight = driver_.device().screenHeight;
    std::string postId;
    for (int scroll = 0; postId.empty() && scroll < 80; ++scroll) {
      // A category played out (the shortlist holds a dozen): the next one, as its pill would.
      if (scroll % 10 == 9) {
        auto& catalog = CatalogModel::shared();
        const auto categories = catalog.categories.get();
        const auto at = std::find(categories.begin(), categories.end(), catalog.selected.get());
        if (at != categories.end() && std::next(at) != categories.end()) {
          catalog.select(*std::next(at));
          waitFor(step + ": the next category", [&] { return !catalog.posts.get().empty(); });
          settleFor(1.5);
        }
      }
      for (const auto& post : CatalogModel::shared().posts.get()) {
        if (played.contains(post.post_id) || catalogPostIsBook(post)) continue;
        const auto frame = nodeFrame("catalog.tile." + post.post_id);
        if (frame && frame->y() > 140 && frame->y() + frame->height() < screenHeight - 120) {
          postId = post.post_id;
          break;
        }
      }
      if (postId.empty()) {
        driver_.drag({195, screenHeight * 0.7}, {195, screenHeight * 0.35}, 0.3);
        settleFor(1.5);
      }
    }
    require(!postId.empty(), step + ": a tile to play");
    tapNode(step + ": its tile", "catalog.tile." + postId);
    waitFor(step + ": its preview", [&] { return nodeFrame("preview.play").has_value(); });
    settleFor(0.6);
    tapNode(step + ": play", "preview.play");
    waitFor(step + ": its board", [&] {
      closeAnAd();
      const auto board = BoardModel::current();
      return board != nullptr && board->drawingId() == postId;
    });
    return postId;
  }

  /// The result of a finished picture left as a person leaves it: its coins collected, then its
  /// catalog button, until the catalog shows with no ad over it.
  void leaveResult(const std::string& step) {
    waitFor(step + ": the result's coins", [&] { return nodeFrame("coins.continue").has_value(); });
    settleFor(1.5);
    tapUntil(step + ": the coins collected", "coins.continue",
             [&] { return !nodeFrame("coins.continue").has_value(); });
    // The result's page settles (its chrome fades in, its scroll comes to rest) before it takes a tap.
    settleFor(5);
    // The catalog, not its first tile: a category whose pictures were all coloured shows none.
    tapUntil(step + ": back in the catalog", "result.gallery", [&] {
      return nodeFrame("catalog").has_value() && !nodeFrame("game.result").has_value() &&
             driver_.findAll("ad.close").empty();
    });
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
  std::optional<services::ServicesServer> server_;
  std::optional<platform::ScopedLocalServices> local_;
  platform::ui::TestDriver driver_{loop_, platform::DeviceProfile::phone()};
};

/// What a launch coloured, left beside the container (never damaged with it) for a later launch
/// to look for.
inline fs::path colouredFile(const fs::path& root) { return root / "coloured.json"; }

/// Colours every cell of `board` still to colour at once, as the board's debug completion does:
/// the picture is finished.
inline void colourToItsEnd(BoardModel& board) {
  std::vector<BoardCell> unpainted;
  for (std::int64_t row = 0; row < board.rows(); ++row)
    for (std::int64_t col = 0; col < board.cols(); ++col)
      if (board.value(col, row) > 0 && !board.isPainted(col, row)) unpainted.push_back({col, row});
  board.paintCells(unpainted);
}

inline std::string onboardingShownKey() {
  return std::string(orvik::StorageKeys::rawValue(orvik::StorageKeys::AppState::onboardingShown));
}

}  // namespace dotwell::test
