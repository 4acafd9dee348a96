#include "AppComposition.h"

#include "AIWiring.h"
#include "AdsWiring.h"
#include "CatalogWiring.h"
#include "CommunityWiring.h"
#include "CreateWiring.h"
#include "DailyWiring.h"
#include "EditorWiring.h"
#include "GameWiring.h"
#include "ImportWiring.h"
#include "OnboardingWiring.h"
#include "ProfileWiring.h"
#include "ProgressStoresWiring.h"
#include "ProgressWiring.h"
#include "RootWiring.h"
#include "SettingsWiring.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <BoardRender/BoardRenderer.h>
#include <Content/Analytics.h>
#include <BoardModel/TileTextureDef.h>
#include <Game/GameServices.h>
#include <Previews/PreviewFrameRate.h>
#include <Previews/DrawingPreviewRenderer.h>
#include <Previews/PreviewGPU.h>
#include <Overlay/OverlayStrings.h>
#include <Results/ResultsWiring.h>
#include <Rewards/RewardPanels.h>
#include <Shell/AppDelegate.h>
#include <Shell/AppPreloader.h>
#include <Shell/LaunchTrace.h>
#include <Shell/LocalNotifications.h>
#include <Shell/Localization.h>
#include <Shell/PublishingStartup.h>
#include <Theme/AppFont.h>

#include <OrvikAdvertisingSDK/AdvertisingLaunchSteps.h>
#include <OrvikAdvertisingSDK/OrvikAdvertising.h>
#include <OrvikCore/OrvikCore.h>
#include <OrvikPublishingSDK/DependencyHelper.h>
#include <OrvikPublishingSDK/LaunchSequence.h>
#include <OrvikPublishingSDK/Orvik.h>
#include <OrvikSessions/OrvikSessions.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/LocalServices.h>
#include <Platform/Core/Log.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/ApplicationLifecycle.h>
#include <Platform/System/Application.h>
#include <Platform/System/TrackingAuthorization.h>
#include <Platform/System/MemoryPressureWatch.h>
#include <Platform/System/UserActivity.h>
#include <Platform/System/UserNotificationCenter.h>
#include <Platform/UI/Declarative/TextLayoutWarmUp.h>
#include <Platform/UI/Graphics/FontWarmUp.h>
#include <Platform/UI/Graphics/ImageWarmUp.h>

namespace dotwell {

namespace {

// The permissions have been asked: the layouts may be made in what is left of the saves' wait.
void warmLayoutsAfterPermissions();

// The tracking prompt, then the reminder permission; a yes to the second is stored for the
// reminders. With no advertising facade there is no consent step to wait for.
platform::Task<void> askPermissions() {
  if (orvik::OrvikAdvertising::isInitialized()) {
    // Consent first; its next step asks for tracking unless GDPR applies without full consent.
    std::shared_ptr<orvik::LaunchSequence> consent = std::make_shared<orvik::GDPRLaunchStep>()->then(
        std::make_shared<orvik::PostGDPRAttConsentLaunchStep>());
    co_await orvik::startAndWait(consent, nullptr);
    markLaunchStep("consent");
  } else {
    platform::UniqueFunction<void(platform::Continuation<void>)> tracking = [](platform::Continuation<void> done) {
      platform::system::TrackingAuthorization::shared().requestTrackingAuthorization(
          [done](platform::system::TrackingAuthorizationStatus) { done.resume(); });
    };
    co_await platform::withContinuation<void>(std::move(tracking));
    markLaunchStep("tracking-permission");
  }
  platform::UniqueFunction<void(platform::Continuation<bool>)> notifications = [](platform::Continuation<bool> done) {
    platform::system::UserNotificationCenter::current().requestAuthorization(
        [done](bool granted) { done.resume(granted); });
  };
  const bool granted = co_await platform::withContinuation<bool>(std::move(notifications));
  Analytics::notificationAuthorization(granted);
  if (granted) platform::UserDefaults::standard().setBool(LocalNotifications::ACCEPTED_KEY, true);
  markLaunchStep("notification-permission");
  warmLayoutsAfterPermissions();
}

// The launch sequence's second step, after the permissions: the preload, then the drawing the
// game screen opens with.
platform::Task<void> launchSequence(std::optional<std::string> drawing) {
  co_await AppPreloader::waitForPreload();
  markLaunchStep("preload");
  warmLaunchLayouts();
  resumeAIGenerations();
  if (drawing) co_await loadStartDrawing(servicesBase(), *drawing);
}

// Wraps the saves' wait: the launch's warm-up pauses once it is over.
platform::Task<void> waitForSavesThenPauseWarmUp(std::function<platform::Task<void>()> wait);

}  // namespace

std::string servicesBase() { return platform::LocalServices::origin(); }

void composeApp() {
  // The person's tracking answer holds for the installation, as the phone keeps it: asked once.
  platform::system::TrackingAuthorization::shared().keepStatusIn(platform::Container::shared().applicationSupport() /
                                                                 "TrackingAuthorization.json");
  registerPublishingAdapters();
  OverlayStrings::setLookup([](std::string_view key) { return Localization::localized(key); });
  OverlayStrings::setLanguageCode([] { return Localization::languageCode(); });
  // The game screen reaches every neighbour through its services, installed at once below: one
  // the composition left out stops the app there, naming it, rather than being found by a player
  // as a missing ad.
  GameServices game = composeGame();
  composeCommunity(servicesBase());
  installResultScreen(servicesBase());
  installSettingsScreens(servicesBase());
  game.panels = makeAppGamePanels();
  composeCatalog();
  composeProfile();
  composeAI();
  composeDaily();
  composeCreate();
  composeProgress();
  installRewardPanels(game);
  composeAds(servicesBase(), game);
  GameServices::setShared(std::move(game));
  composeEditor();
  composeRoot();
}

void installAppDelegate() {
  StartupServices startup;
  startup.initializePublishingFacade = initializePublishingFacade;
  startup.setUpDependencies = setUpPublishingDependencies;
  startup.coreInstallationId = []() -> std::optional<std::string> {
    const orvik::OrvikCore* core = orvik::OrvikCore::shared();
    return core ? std::optional<std::string>(core->installationId()) : std::nullopt;
  };
  // The sessions heartbeat, at its middle log level (errors only). It starts when the app becomes
  // active; a process that starts active (no focus change follows the launch here) starts it now.
  startup.setUpSessions = [](const std::string& appVersion, const std::string& installationId) {
    orvik::sessions::OrvikSessions::setupWithConfiguration(
        orvik::sessions::Configuration(appVersion, installationId, orvik::Orvik::orvikAppID()),
        orvik::sessions::LogLevel::error);
    if (platform::system::ApplicationLifecycle::shared().state() == platform::system::ApplicationState::Active)
      orvik::sessions::OrvikSessions::shared().applicationDidBecomeActive();
  };
  startup.continueUserActivity = [](const platform::UserActivity& activity) {
    return orvik::OrvikPublishingSDKDependencyHelper::shared().continueUserActivity(activity);
  };
  startup.resetInterstitialClock = markAdvertisingLaunch;
  startup.initializeAdvertising = initializeAdvertising;
  startup.adsReady = advertisingReady;
  startup.openURL = [](const std::string& url) {
    return orvik::OrvikPublishingSDKDependencyHelper::shared().onApplicationOpen(url, {});
  };
  // One set of preload steps, filled by each owner: installing them again would drop the others'.
  PreloadServices preload;
  installCommunityPreload(preload);
  installLegacyImport(startup, preload);
  installProgressStores(preload);
  installCatalogPreload(preload);
  installDailyPreload(preload);
  // The launch's warm-up on the main loop pauses once the saves' wait is over.
  preload.waitForSaves = [wait = std::move(preload.waitForSaves)] { return waitForSavesThenPauseWarmUp(wait); };
  AppPreloader::setServices(std::move(preload));
  platform::system::Application::shared().setDelegate(std::make_shared<AppDelegate>(std::move(startup)));
}

namespace {
// The warm-up's state: a quit stops it between pipelines and waits for it, so the GPU's
// libraries are never torn down under a shader being built on the I/O pool.
struct LaunchWarmUps {
  std::mutex mutex;
  std::condition_variable done;
  bool running = false;
  int writing = 0;              // records of the launch's text and images being written on the I/O pool
  bool decodingImages = false;  // the last launch's images being decoded on the I/O pool
  std::atomic<bool> stop{false};
  std::optional<platform::TimerId> previews;   // the main loop's part, while it is still to come
  std::optional<platform::TimerId> textSlice;  // the text's next slice, while one is to come
  // The fonts and the text views' layouts the last launch's screens used up to the catalog's
  // first frame, made in turn on the main loop (Pango keeps its fonts per thread, the shared
  // layouts live there); and whether this launch's are being recorded for the next one. All on
  // the main loop.
  std::vector<platform::ui::FontUse> fonts;
  std::size_t nextFont = 0;
  std::vector<platform::ui::decl::RecordedTextLayout> layouts;
  std::size_t nextLayout = 0;
  // The warm-up pauses once the saves' wait is over (the preload's last steps, each a chain of
  // posts, then run on the loop). The layouts the wait left go on in the loader's fill, from a
  // moment into it until well before it ends, so the hand-over to the app's content is never late.
  bool paused = false;
  // The layouts start in the saves' wait once the permissions have been asked: the consent's steps,
  // a chain of posts too, then run without waiting a slice at each hop.
  bool permissionsAsked = false;
  bool layoutsDue = false;
  std::chrono::steady_clock::time_point layoutsUntil;
  bool recordingText = false;
};

// When the main loop's part of the warm-up runs: once the window shows and the launch's timed waits
// have begun (the window shows a few hundred milliseconds at most after the app is composed, and
// the waits last 0.9 s), so it fills time the loop spends waiting instead of holding up a step.
constexpr auto kMainLoopWarmUpDelay = std::chrono::milliseconds(300);
// How long the text is warmed for at one turn of the main loop: the launch's own steps and the
// loader's frames, queued meanwhile, wait no longer than this; and the pause before the next
// slice, in which whatever they post runs through (a step is often a chain of posts).
constexpr auto kTextWarmUpSlice = std::chrono::milliseconds(3);
constexpr auto kTextWarmUpPause = std::chrono::milliseconds(2);
// When in the loader's fill (0.3 s) the layouts are made: after it has set its own end, until a
// few slices before that end. A slice running when the fill ends holds the hand-over back by at
// most its own few milliseconds, while each layout left over costs the catalog's first frame a
// fraction of one: stopping well before the end left a hundred or more to that frame.
constexpr auto kLayoutWarmUpStart = std::chrono::milliseconds(40);
constexpr auto kLayoutWarmUpEnd = std::chrono::milliseconds(285);
// The records are small (a line of about 60 bytes a font, 400 a layout); anything much larger
// is not one.
constexpr std::size_t kLaunchRecordMaxBytes = 1024 * 1024;

LaunchWarmUps& launchWarmUps() {
  static LaunchWarmUps state;
  return state;
}

PLATFORM_MODULE_LOGGER(warmUpLog, "com.velloro.dotwell", "Lifecycle")

std::filesystem::path launchFontsFile() { return platform::Container::shared().caches() / "LaunchFonts.txt"; }
std::filesystem::path launchLayoutsFile() { return platform::Container::shared().caches() / "LaunchTextLayouts.txt"; }
std::filesystem::path launchImagesFile() { return platform::Container::shared().caches() / "LaunchImages.txt"; }

// A missing or unreadable record warms nothing: the text then is made as the screens need it.
std::string readLaunchRecord(const std::filesystem::path& file) {
  try {
    if (auto record = platform::readFile(file, kLaunchRecordMaxBytes)) return std::move(*record);
  } catch (const std::exception& e) {
    warmUpLog().notice("the launch's text is not warmed from {}: {}", file.filename().string(), e.what());
  }
  return {};
}

// Written on the I/O pool; the quit waits for it.
void keepLaunchRecord(LaunchWarmUps& state, std::filesystem::path file, std::string record) {
  if (record.empty()) return;
  {
    std::lock_guard lock(state.mutex);
    ++state.writing;
  }
  platform::post(platform::ioPool(), [&state, file = std::move(file), record = std::move(record)] {
    try {
      platform::writeFileAtomically(file, record, platform::kDefaultFileMode, platform::AtomicWriteFlush::bySystem);
    } catch (const std::exception& e) {
      warmUpLog().notice("the launch's text is not kept in {}: {}", file.filename().string(), e.what());
    }
    {
      std::lock_guard lock(state.mutex);
      --state.writing;
    }
    state.done.notify_all();
  });
}

// The fonts first, then the layouts (which then find their fonts loaded), during the saves' wait,
// where the main loop mostly waits; what is left once the loader fills. The steps between (the
// preload's last ones, a chain of posts each) would otherwise wait a slice at every hop.
void warmLaunchText(LaunchWarmUps& state) {
  const auto until = std::chrono::steady_clock::now() + kTextWarmUpSlice;
  const auto more = [&state] {
    return !state.stop && !state.paused &&
           (state.nextFont < state.fonts.size() ||
            (state.nextLayout < state.layouts.size() &&
             (state.layoutsDue ? std::chrono::steady_clock::now() < state.layoutsUntil : state.permissionsAsked)));
  };
  while (more() && std::chrono::steady_clock::now() < until) {
    if (state.nextFont < state.fonts.size())
      platform::ui::warmFontUse(state.fonts[state.nextFont++]);
    else
      platform::ui::decl::warmTextLayout(state.layouts[state.nextLayout++]);
  }
  if (more()) {
    state.textSlice = platform::Clock::shared().schedule(kTextWarmUpPause, platform::mainExecutor(), [&state] {
      state.textSlice.reset();
      warmLaunchText(state);
    });
  }
}
}  // namespace

namespace {
void pauseLaunchText() {
  auto& state = launchWarmUps();
  state.paused = true;
  if (state.textSlice && !state.layoutsDue)
    platform::Clock::shared().cancel(*std::exchange(state.textSlice, std::nullopt));
}

platform::Task<void> waitForSavesThenPauseWarmUp(std::function<platform::Task<void>()> wait) {
  if (wait) co_await wait();
  pauseLaunchText();
}

void warmLayoutsAfterPermissions() {
  auto& state = launchWarmUps();
  if (state.permissionsAsked) return;
  state.permissionsAsked = true;
  // The warm-up not started yet (it starts itself), paused, stopped or between slices goes on as it is.
  if (!state.previews && !state.textSlice && !state.paused && !state.stop && !state.layoutsDue) warmLaunchText(state);
}
}  // namespace

void startLaunchWarmUps() {
  auto& state = launchWarmUps();
  {
    std::lock_guard lock(state.mutex);
    if (state.running) return;
    state.running = true;
    state.stop = false;
  }
  state.fonts = platform::ui::parseFontUses(readLaunchRecord(launchFontsFile()));
  state.nextFont = 0;
  state.layouts = platform::ui::decl::parseTextLayouts(readLaunchRecord(launchLayoutsFile()));
  state.nextLayout = 0;
  state.layoutsDue = false;
  state.permissionsAsked = false;
  state.paused = false;
  auto images = platform::ui::parseImageNames(readLaunchRecord(launchImagesFile()));
  platform::ui::startRecordingFontUses();
  platform::ui::decl::startRecordingTextLayouts();
  platform::ui::startRecordingImageNames();
  state.recordingText = true;
  // The previews' GPU objects (their shaders compiled, a few tens of milliseconds), the tile
  // image most drawings use and a first draw through what the catalog's tiles draw with (the
  // driver translates a pipeline's shaders at its first draw) live on the main loop; made before
  // the catalog is, they are not part of its first frame. The text follows, a slice at a time.
  // The package images the last launch's screens showed up to the catalog's first frame are
  // decoded into their shared cache meanwhile, on the I/O pool (once the window has opened: its
  // scale picks the images' variants).
  state.previews = platform::Clock::shared().schedule(
      kMainLoopWarmUpDelay, platform::mainExecutor(), [&state, images = std::move(images)]() mutable {
        state.previews.reset();
        if (!images.empty()) {
          {
            std::lock_guard lock(state.mutex);
            state.decodingImages = true;
          }
          platform::post(platform::ioPool(), [&state, images = std::move(images)] {
            for (const auto& name : images) {
              if (state.stop) break;
              platform::ui::warmImageNamed(name);
            }
            {
              std::lock_guard lock(state.mutex);
              state.decodingImages = false;
            }
            state.done.notify_all();
          });
        }
        const auto& tiles = TileTextureDef::all();
        PreviewGPU::shared().tileTexture(tiles[static_cast<std::size_t>(classicTileTextureIndex())].file);
        // The catalog's tiles draw with that tile, secret or not: the GPU prepares those draws now.
        for (const bool secret : {false, true})
          DrawingPreviewRenderer::warmUp(PreviewGPU::shared(), classicTileTextureIndex(), secret);
        warmLaunchText(state);
      });
  // Off the main loop, so the first frame never waits for a font scan or a shader compile: a board
  // opened before the warm-up ends compiles what it needs itself.
  platform::post(platform::ioPool(), [&state] {
    if (!state.stop) AppFont::verifyCustomFonts();
    if (!state.stop) BoardRenderer::prewarm({}, &state.stop);
    {
      std::lock_guard lock(state.mutex);
      state.running = false;
    }
    state.done.notify_all();
  });
}

void warmLaunchLayouts() {
  auto& state = launchWarmUps();
  if (state.layoutsDue || state.stop) return;
  state.layoutsDue = true;
  state.layoutsUntil = std::chrono::steady_clock::now() + kLayoutWarmUpEnd;
  if (state.textSlice) platform::Clock::shared().cancel(*std::exchange(state.textSlice, std::nullopt));
  // What the saves' wait left, fonts not loaded yet first, as before.
  state.textSlice = platform::Clock::shared().schedule(kLayoutWarmUpStart, platform::mainExecutor(), [&state] {
    state.textSlice.reset();
    state.paused = false;
    if (!state.previews) warmLaunchText(state);
  });
}

void keepLaunchTextRecords() {
  auto& state = launchWarmUps();
  if (!std::exchange(state.recordingText, false)) return;
  // What is not made by now has been made by the frame itself.
  state.fonts.clear();
  state.nextFont = 0;
  state.layouts.clear();
  state.nextLayout = 0;
  keepLaunchRecord(state, launchFontsFile(), platform::ui::stopRecordingFontUses());
  keepLaunchRecord(state, launchLayoutsFile(), platform::ui::decl::stopRecordingTextLayouts());
  keepLaunchRecord(state, launchImagesFile(), platform::ui::stopRecordingImageNames());
}

void stopLaunchWarmUps() {
  auto& state = launchWarmUps();
  if (state.previews) platform::Clock::shared().cancel(*std::exchange(state.previews, std::nullopt));
  if (state.textSlice) platform::Clock::shared().cancel(*std::exchange(state.textSlice, std::nullopt));
  state.stop = true;
  if (std::exchange(state.recordingText, false)) {
    platform::ui::stopRecordingFontUses();
    platform::ui::decl::stopRecordingTextLayouts();
    platform::ui::stopRecordingImageNames();
  }
  std::unique_lock lock(state.mutex);
  state.done.wait(lock, [&state] { return !state.running && !state.decodingImages && state.writing == 0; });
}

namespace {
std::unique_ptr<platform::system::MemoryPressureWatch>& memoryPressureWatch() {
  static std::unique_ptr<platform::system::MemoryPressureWatch> watch;
  return watch;
}
}  // namespace

void watchMemoryPressure() {
  if (!memoryPressureWatch()) memoryPressureWatch() = platform::system::MemoryPressureWatch::start();
}

void stopWatchingMemoryPressure() { memoryPressureWatch().reset(); }

std::shared_ptr<AppLaunchSequence> makeAppLaunchSequence(std::optional<std::string> drawing) {
  return std::make_shared<AppLaunchSequence>([] { return askPermissions(); },
                                             [drawing = std::move(drawing)] { return launchSequence(drawing); });
}

}  // namespace dotwell
