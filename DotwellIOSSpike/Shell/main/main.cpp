// The process entry of the app: sets the device profile and the container, fills the seams of the
// modules that have landed (the composition root), hands the launch to the application delegate,
// shows the launch host and then the root content in a desktop window (or headless, writing a
// screenshot, when there is no display or with --headless), and runs the main run loop until the
// user quits (window close, SIGINT, SIGTERM) or, with --once, as soon as start-up is done. One
// process per container (a second is told so and exits 1); a display that is set but cannot be
// reached is an error (1), never an invisible offscreen run.
#include <Platform/BuildInfo.h>
#include <Platform/GPU/Device.h>
#include <Platform/Media/CameraSource.h>
#include <Platform/Media/PhotoLibrary.h>
#include <Platform/System/MediaAuthorization.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/LocalServices.h>
#include <Platform/Core/Log.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/ContainerLock.h>
#include <Platform/UI/Graphics/FrameBuffer.h>
#include <Platform/UI/Hosts/HeadlessHost.h>
#include <Platform/UI/Hosts/InputScript.h>
#include <Platform/UI/Hosts/WindowHost.h>
#include <Platform/UI/Views/Window.h>
#include <Overlay/OverlayStrings.h>
#include <Platform/Core/Clock.h>
#include <Platform/Core/Task.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/Application.h>
#include <Platform/System/TrackingAuthorization.h>
#include <Platform/System/URLOpener.h>
#include <Platform/System/UserActivity.h>
#include <Platform/System/UserNotificationCenter.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <CellAnimation/CellAnimationLibrary.h>
#include <Editor/Engine/PixelEditorStore.h>
#include <Previews/PreviewFrameRate.h>
#include <Results/ResultsWiring.h>
#include <Rewards/RewardPanels.h>
#include <Content/ContentClient.h>
#include <Settings/MusicPlayer.h>
#include <Settings/SettingsStore.h>
#include <Settings/SFXPlayer.h>
#include <Shell/AppDelegate.h>
#include <Shell/AdminEntryInstaller.h>
#include <Shell/AppPreloader.h>
#include <Shell/AppShell.h>
#include <Shell/LaunchTrace.h>
#include <Shell/LocalNotifications.h>
#include <Shell/PublishingStartup.h>
#include <OrvikAdvertisingSDK/AdvertisingLaunchSteps.h>
#include <OrvikAdvertisingSDK/OrvikAdvertising.h>
#include <OrvikCore/OrvikCore.h>
#include <OrvikPublishingSDK/DependencyHelper.h>
#include <OrvikPublishingSDK/Orvik.h>
#include <OrvikPublishingSDK/OrvikLaunchView.h>
#include <Platform/UI/Declarative/HostingController.h>
#include <Shell/Localization.h>
#include <Platform/System/ApplicationLifecycle.h>

#include "AIWiring.h"
#include "AdminWiring.h"
#include "AppComposition.h"
#include "CatalogFirstFrame.h"
#include "CatalogWiring.h"
#include "CommandLineOptions.h"
#include "CommunityWiring.h"
#include "DailyWiring.h"
#include "EditorWiring.h"
#include "GameWiring.h"
#include "ImportWiring.h"
#include "OnboardingWiring.h"
#include "ProgressStoresWiring.h"
#include "ProgressWiring.h"
#include "RootWiring.h"

#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>
#include <openssl/crypto.h>

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

/// How long after the window shows the menu tune starts (see where it is scheduled).
constexpr auto kMenuTuneDelay = std::chrono::milliseconds(50);

// Quitting goes through the background first, as leaving the app does: what saves on the way to
// the background (the game screen's progress) saves on quit too.
void passThroughBackground() {
  auto& lifecycle = platform::system::ApplicationLifecycle::shared();
  if (lifecycle.state() == platform::system::ApplicationState::Active)
    lifecycle.setState(platform::system::ApplicationState::Inactive);
  lifecycle.setState(platform::system::ApplicationState::Background);
}

// Why the screenshot cannot be written at `path` (a folder, a parent that cannot be made), found
// before the launch so that the run ends with the reason instead of a crash after it.
std::optional<std::string> unusableScreenshotPath(const std::filesystem::path& path) {
  std::error_code ec;
  if (path.filename().empty() || std::filesystem::is_directory(path, ec)) return std::string("it is a folder");
  const auto parent = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  // Inside the container a file where the folder belongs is set aside and the folder made anew,
  // like any of the container's folders; elsewhere it is the person's file and says why.
  try {
    if (platform::isInsideContainer(std::filesystem::absolute(parent)))
      platform::createPrivateFolder(std::filesystem::absolute(parent));
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
  std::filesystem::create_directories(parent, ec);
  if (ec) return ec.message();
  if (!std::filesystem::is_directory(parent, ec)) return std::string("its folder is not a folder");
  return std::nullopt;
}

// The cell animations come from the same CDN as the rest of the content: left at their default,
// a development run would look up the production host's name while it runs against the local
// services.
void pointCellAnimationsAtContentCDN() {
  dotwell::PixelCellAnimationLibrary::Options animations;
  animations.settings.rawFilesBaseURL = dotwell::ContentClient::shared().fastly() + "/";
  const auto settings = animations.settings;
  dotwell::PixelCellAnimationLibrary::shared().reconfigure(std::move(animations));
  // Damaged files of the animations' disk cache are found at start-up rather than when their
  // picture opens: off the main loop, as it reads and decodes each, and once the catalog's first
  // frame is shown, so that its reads never compete with that frame's.
  try {
    const auto folder = platform::Container::shared().caches() / dotwell::PixelCellAnimationLibrary::kCacheFolderName;
    dotwell::afterCatalogFirstFrame([folder, settings] {
      platform::post(platform::ioPool(), [folder, settings] {
        dotwell::PixelCellAnimationLibrary::removeDamagedCacheFiles(folder, settings);
      });
    });
  } catch (const std::exception&) {
    // No caches folder: nothing cached to look at.
  }
}

// One process per container: a second one would write the same journals and settings over the
// first's. Held until the process ends.
std::optional<platform::ContainerLock> lockContainer() {
  const auto root = platform::Container::shared().root();
  try {
    auto lock = platform::ContainerLock::acquire(root);
    if (!lock) std::fprintf(stderr, "dotwell: the container %s is in use by another Dotwell process\n", root.c_str());
    return lock;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dotwell: cannot lock the app container: %s\n", e.what());
    return std::nullopt;
  }
}

}  // namespace

int main(int argc, char** argv) {
  platform::ui::WindowHost::prepareProcess();
  // The crypto library frees a thread's own state (its random generator's) when the thread ends,
  // but only until its clean-up at exit has run, and that clean-up would run before the worker
  // pools' threads have ended. Its process-wide state lives as long as the process instead.
  OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
  // SIGINT and SIGTERM wait until the run loop takes them over below: one sent while the app is
  // still setting up then quits it through the same steps instead of ending it on the spot.
  sigset_t quitSignals;
  sigemptyset(&quitSignals);
  sigaddset(&quitSignals, SIGINT);
  sigaddset(&quitSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &quitSignals, nullptr);
  int exitCode = 0;
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const auto commandLine = dotwell::parseCommandLine(arguments);
  std::fputs(commandLine.output.c_str(), stdout);
  std::fputs(commandLine.error.c_str(), stderr);
  if (!commandLine.options) return commandLine.exitCode;
  const auto& options = commandLine.options;
  // The launch's steps are timed from here (the options are read in microseconds).
  dotwell::markLaunchStep(dotwell::kLaunchStepMain);
  // Before anything builds a client: the kits and clients read their development hosts from it.
  if (!platform::LocalServices::setFromEnvironment() && std::getenv("DOTWELL_SERVICES_PORT") != nullptr) {
    std::fprintf(stderr, "dotwell: DOTWELL_SERVICES_PORT is not a port from 1 to 65535; using %s\n",
                 platform::LocalServices::origin().c_str());
  }

  const platform::Logger log("com.velloro.dotwell", "Lifecycle");
  try {
    auto profile = options->device == "pad" ? platform::DeviceProfile::pad() : platform::DeviceProfile::phone();
    const auto fromEnv = platform::DeviceProfile::fromEnvironment();
    profile.localeIdentifier = fromEnv.localeIdentifier;
    profile.languageCode = fromEnv.languageCode;
    profile.regionCode = fromEnv.regionCode;
    profile.preferredLanguages = fromEnv.preferredLanguages;
    profile.timeZone = fromEnv.timeZone;
    platform::DeviceProfile::setCurrent(profile);
    dotwell::setStaticPreviewsForced(options->staticPreviews);
    platform::media::CameraDevices::shared().setDevicePaths(options->cameras);
    // The cameras the app may use are the ones named on the command line: that is the person's
    // answer to the camera prompt. Without one there is nothing to open and the photo screen
    // invites an import; a device the user may not open (EACCES) still shows as refused.
    platform::system::CaptureDeviceAuthorization::shared().setPromptScript(platform::system::CaptureMediaType::Video,
                                                                           {.granted = true, .delay = {}});
    platform::media::PhotoLibrary::shared().setFolder(options->photos);

    platform::Container::setUp(options->root.value_or(platform::Container::defaultRoot()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dotwell: cannot set up the app container: %s\n", e.what());
    return 1;
  }
  const auto containerLock = lockContainer();
  if (!containerLock) return 1;
  // Checked before anything starts: a run that cannot keep its screenshot ends here, with why.
  const auto shot = options->screenshot.value_or(platform::Container::shared().tmp() / "screenshots" / "launch.png");
  if (const auto unusable = unusableScreenshotPath(shot)) {
    std::fprintf(stderr, "dotwell: cannot write the screenshot to %s: %s\n", shot.c_str(), unusable->c_str());
    return 1;
  }

  auto& loop = platform::RunLoop::main();
  // Taken over before any launch work starts: a signal during launch is then handled when the
  // loop first runs, and the app quits through the same steps as ever.
  auto& io = *static_cast<asio::io_context*>(loop.nativeContext());
  // Launch steps may run the loop's jobs before it runs for good, so the request is also kept.
  bool signalled = false;
  asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](std::error_code ec, int signal) {
    if (ec) return;
    log.info("[Lifecycle] state=terminating signal={}", signal);
    signalled = true;
    passThroughBackground();
    loop.stop();
  });
  pthread_sigmask(SIG_UNBLOCK, &quitSignals, nullptr);
  dotwell::composeApp();
  dotwell::composeAdmin(options->launchArguments);
  // The catalog is the first screen; a drawing named on the command line opens over it.
  if (options->drawing) dotwell::installStartGameScreen();
  if (options->allowNotifications)
    platform::system::UserNotificationCenter::current().setAuthorizationScript({.granted = true, .delay = {}});
  auto& application = platform::system::Application::shared();
  dotwell::installAppDelegate();
  dotwell::startLaunchWarmUps();
  dotwell::watchMemoryPressure();
  dotwell::markLaunchStep("composed");
  // The scene phase: reminders on the way to the background, withdrawn on return; the sound
  // effects pause with the app.
  auto scenePhase = platform::system::ApplicationLifecycle::shared().addObserver(
      [](platform::system::ApplicationState, platform::system::ApplicationState to) {
        if (to == platform::system::ApplicationState::Active) dotwell::SFXPlayer::applicationActiveChanged(true);
        if (to == platform::system::ApplicationState::Inactive) dotwell::SFXPlayer::applicationActiveChanged(false);
        dotwell::applyReminderScenePhase(to);
        // What the settings hold pending is on disk before the app may be ended in the background.
        if (to == platform::system::ApplicationState::Background) platform::UserDefaults::flushAllSuites();
      });
  std::optional<platform::system::LaunchOptions> launchOptions;
  if (options->openURL)
    launchOptions = platform::system::LaunchOptions{.url = options->openURL, .remoteNotification = std::nullopt};
  application.finishLaunching(launchOptions);
  dotwell::markLaunchStep("launched");
  if (options->continueURL)
    application.continueUserActivity(
        {.activityType = platform::UserActivity::browsingWebType, .webpageURL = options->continueURL});
  // The tunes come from the content's CDN, which the publishing environment chose while launching:
  // a production build never asks the local services for them.
  dotwell::MusicPlayer::setShared(std::make_unique<dotwell::MusicPlayer>(
      dotwell::SettingsStore::shared(),
      dotwell::MusicPlayer::Configuration{.cdn = dotwell::ContentClient::shared().fastly()}));
  pointCellAnimationsAtContentCDN();

  std::printf("Dotwell %s\ncontainer: %s\n", platform::build::kVersion, platform::Container::shared().root().c_str());
  std::fflush(stdout);

  // The window's content: the publishing kits' launch view (the onboarding until it was shown,
  // else the launch loader while the permissions and the preload run), then the root content.
  auto window = platform::ui::View::make<platform::ui::Window>();
  window->setBackgroundColor(platform::ui::Color::whiteColor());
  auto launchStep = dotwell::makeAppLaunchSequence(options->drawing);
  auto root = std::make_shared<platform::ui::decl::HostingController>(dotwell::launchWindowContent(launchStep));
  root->view()->setAccessibilityIdentifier("app.content");
  window->setRootViewController(root);
  window->makeKeyAndVisible();

  // Offscreen only when asked or when there is no display at all: with a display named, a window
  // that cannot open there is an error, not an invisible run.
  const bool headless = options->headless || options->once || platform::ui::WindowHost::chooseDisplay().driver.empty();
  std::unique_ptr<platform::ui::WindowHost> windowHost;
  std::unique_ptr<platform::ui::HeadlessHost> headlessHost;
  std::future<bool> firstShotWritten;
  std::optional<platform::TimerId> menuTune;
  std::shared_ptr<void> inputPlay;
  // The hosts start from the main loop, once the launch's first steps have run: the preload's
  // community start and the start of its timed wait for the saves come first (both are short), so
  // that the window's opening and its first frame fall inside that wait instead of before it. The
  // window content, and with it the launch view, is built above, after the launch callback.
  const auto showApp = [&] {
    try {
      if (headless) {
        headlessHost = std::make_unique<platform::ui::HeadlessHost>();
        headlessHost->setFrameShownHandler(dotwell::catalogFirstFrameWatcher());
        // The menu tune starts when the root view first shows; the sound output it plays on opens
        // meanwhile, off the main loop, instead of in the middle of the catalog's first frame. (In
        // a window the tune itself starts during the launch's waits, below.)
        dotwell::MusicPlayer::shared().openOutputAhead();
        // Whether a frame's PNG was written, said once it was tried.
        const auto writePNG = [shot](const platform::ui::FrameBuffer& frame) {
          try {
            frame.writePNG(shot);
          } catch (const std::exception& e) {
            std::fprintf(stderr, "dotwell: cannot write the screenshot: %s\n", e.what());
            return false;
          }
          std::printf("screenshot: %s\n", shot.c_str());
          std::fflush(stdout);
          return true;
        };
        auto writeShot = [&headlessHost, writePNG, &exitCode] {
          if (!writePNG(headlessHost->drawFrame())) exitCode = 1;
        };
        // The launch's first frame is encoded and written on the I/O pool from a copy: its encoding
        // takes a tenth of a second the launch's work on the main loop would otherwise wait for. The
        // process waits for it before it ends, and a failed write still ends it with 1.
        const auto writeFirstShot = [&headlessHost, writePNG, &firstShotWritten] {
          const auto& drawn = headlessHost->drawFrame();
          auto copy = std::make_shared<platform::ui::FrameBuffer>(drawn.width(), drawn.height());
          std::memcpy(copy->data(), drawn.data(), drawn.stride() * static_cast<std::size_t>(drawn.height()));
          auto written = std::make_shared<std::promise<bool>>();
          firstShotWritten = written->get_future();
          platform::post(platform::ioPool(), [copy, written, writePNG] { written->set_value(writePNG(*copy)); });
        };
        if (options->screenshotAfter && !options->once) {
          // The frame shown after that long, then the app ends as if closed.
          headlessHost->start();
          const auto delay = std::chrono::duration_cast<platform::Nanoseconds>(
              std::chrono::duration<double>(*options->screenshotAfter));
          platform::Clock::shared().schedule(delay, loop.executor(), [writeShot, &loop, &log] {
            writeShot();
            log.info("[Lifecycle] state=terminating reason=screenshot-taken");
            passThroughBackground();
            loop.stop();
          });
        } else {
          writeFirstShot();
          if (!options->once) headlessHost->start();
        }
      } else {
        windowHost = std::make_unique<platform::ui::WindowHost>(platform::ui::WindowHost::Options{});
        windowHost->setCloseHandler([&] {
          log.info("[Lifecycle] state=terminating reason=window-closed");
          passThroughBackground();
          loop.stop();
        });
        windowHost->setFrameShownHandler(dotwell::catalogFirstFrameWatcher());
        windowHost->start();
        // A person at a desktop reads the settings' pages in their browser; headless runs only
        // record what was opened.
        platform::system::URLOpener::shared().setOpensWebURLsOnDesktop(true);
        // The menu tune plays under the app's screens, as the root view starts it when shown. It
        // starts once the launch's first steps have run: opening the sound device can take a tenth
        // of a second on the main loop, which the launch's timed waits then cover instead of
        // following (the community's start, which the waits come after, takes a few milliseconds).
        menuTune = platform::Clock::shared().schedule(kMenuTuneDelay, loop.executor(), [&log] {
          try {
            dotwell::MusicPlayer::shared().updatePlayback();
          } catch (const std::exception& e) {
            log.warning("[Music] the menu tune cannot play: {}", e.what());
          }
        });
      }
    } catch (const std::exception& e) {
      // The launch has started the kits' work: the app still stops through the steps below, or
      // their threads would meet the statics going away at exit.
      std::fprintf(stderr, "dotwell: cannot show the app: %s\n", e.what());
      exitCode = 1;
    }

    if (exitCode != 0) {
      loop.stop();
      return;
    }
    dotwell::markLaunchStep("shown");
    log.info("[Lifecycle] state=active");
    // Scripted gestures reach the screen as a person's would, in a window or headless.
    if (options->input) inputPlay = options->input->play();
  };
  loop.post(showApp);
  if (options->once) loop.post([&] { loop.stop(); });
  if (!signalled && !dotwell::startDrawingFailed() && exitCode == 0) loop.run();
  if (dotwell::startDrawingFailed()) exitCode = 2;
  // The background save on the way out queued the open draft's last write: it lands first.
  if (dotwell::PixelEditorStore::hasShared()) {
    dotwell::PixelEditorStore::shared().waitForFileOperations(std::chrono::seconds(5));
  }

  if (firstShotWritten.valid() && !firstShotWritten.get()) exitCode = 1;
  // Quit (window closed, SIGINT, SIGTERM, --once): the long-lived owners stop here, in order and
  // while the main loop still exists, rather than as statics in whatever order the process ends
  // them: first what draws and plays, then the music player's fetches (joined), then the window
  // tree; the loop then runs what their stopping posted. Only then may the statics go.
  log.info("[Lifecycle] state=stopping");
  signals.cancel();
  if (menuTune) platform::Clock::shared().cancel(*menuTune);
  inputPlay.reset();
  if (windowHost) windowHost->stop();
  if (headlessHost) headlessHost->stop();
  // The launch work still running (a quit during launch) ends before the stores it fills go.
  launchStep->shutdown();
  dotwell::AppPreloader::shutdown();
  dotwell::stopWatchingMemoryPressure();
  dotwell::stopLaunchWarmUps();
  dotwell::dropWorkAfterCatalogFirstFrame();
  dotwell::MusicPlayer::setShared(nullptr);
  windowHost.reset();
  headlessHost.reset();
  // The screen's stack holds a shown window until it is hidden: without this the window tree
  // outlived the owners below, and a rebuild the loop ran while they stopped (a game screen
  // reading its services after they were gone) crashed the quit.
  window->setHidden(true);
  root.reset();
  window.reset();
  // What the board and the previews posted to the GPU finishes before the libraries below it go.
  platform::gpu::Device::drainShared();
  dotwell::shutDownAdmin();
  dotwell::shutDownRoot();
  dotwell::shutDownEditor();
  dotwell::shutDownDaily();
  dotwell::shutDownResultScreen();
  dotwell::shutDownProgressStores();
  dotwell::shutDownCatalog();
  dotwell::shutDownAI();
  dotwell::shutDownGame();
  dotwell::shutDownProgress();
  dotwell::PixelCellAnimationLibrary::shared().shutdown();
  dotwell::shutDownCommunity();
  // The publishing kits last of the app's owners, once what could still report through them has
  // stopped: their retries and sends end here, not among the statics after the clock has gone.
  orvik::Orvik::shutdown();
  scenePhase.cancel();
  // The sound effects' device closes here, once its queue has ended, not among the statics.
  dotwell::SFXPlayer::setShared(nullptr);
  application.reset();
  // The reminder centre's timers live on the shared clock: both go here, not at exit in any order.
  dotwell::LocalNotifications::resetShared();
  platform::system::UserNotificationCenter::setCurrent(nullptr);
  loop.runUntilIdle();
  // The settings' last changes (the owners above may have made some as they stopped) are written
  // before the process ends.
  platform::UserDefaults::flushAllSuites();
  log.info("[Lifecycle] state=stopped");
  return exitCode;
}
