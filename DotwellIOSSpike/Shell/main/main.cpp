// The process entry of the app: sets the device profile and the container, shows the app's
// windows in a desktop window (or headless, writing a screenshot, when there is no display or
// with --headless), and runs the main run loop until the user quits (window close, SIGINT,
// SIGTERM) or, with --once, as soon as start-up is done.
#include <Platform/BuildInfo.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Log.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/Container.h>
#include <Platform/UI/Graphics/Text.h>
#include <Platform/UI/Hosts/HeadlessHost.h>
#include <Platform/UI/Hosts/WindowHost.h>
#include <Platform/UI/Input/Label.h>
#include <Platform/UI/Views/Window.h>
#include <Previews/PreviewFrameRate.h>
#include <Settings/MusicPlayer.h>

#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct Options {
  bool once = false;
  bool headless = false;
  std::optional<std::filesystem::path> root;
  std::optional<std::filesystem::path> screenshot;
  std::string device = "phone";
  bool staticPreviews = false;
};

void printUsage() {
  std::puts(
      "usage: dotwell [--once] [--headless] [--screenshot PNG] [--root DIR] [--device phone|pad]\n"
      "  --once            start up, report, and exit\n"
      "  --headless        draw into memory instead of a window (also when there is no display)\n"
      "  --screenshot PNG  where the headless first frame is written (default: in the container's tmp)\n"
      "  --root DIR        the app container (default: $XDG_DATA_HOME/dotwell)\n"
      "  --device KIND     the screen to lay out for: phone (default) or pad\n"
      "  -QRZStaticPreviews  draw picture previews once instead of animating them\n"
      "  --version         print the version and exit");
}

// Returns nullopt after printing what is wrong (or the help / version text).
std::optional<Options> parseOptions(int argc, char** argv, int& exitCode) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++i]);
    };
    if (arg == "--once") {
      options.once = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--screenshot") {
      auto v = value();
      if (!v || v->empty()) {
        std::fprintf(stderr, "dotwell: --screenshot needs a file name\n");
        exitCode = 2;
        return std::nullopt;
      }
      options.screenshot = std::filesystem::path(*v);
    } else if (arg == "--root") {
      auto v = value();
      if (!v || v->empty()) {
        std::fprintf(stderr, "dotwell: --root needs a folder\n");
        exitCode = 2;
        return std::nullopt;
      }
      options.root = std::filesystem::path(*v);
    } else if (arg == "--device") {
      auto v = value();
      if (!v || (*v != "phone" && *v != "pad")) {
        std::fprintf(stderr, "dotwell: --device takes phone or pad\n");
        exitCode = 2;
        return std::nullopt;
      }
      options.device = std::string(*v);
    } else if (const std::string one[] = {std::string(arg)}; dotwell::launchArgumentsRequestStaticPreviews(one)) {
      options.staticPreviews = true;
    } else if (arg == "--version") {
      std::printf("dotwell %s\n", platform::build::kVersion);
      exitCode = 0;
      return std::nullopt;
    } else if (arg == "--help" || arg == "-h") {
      printUsage();
      exitCode = 0;
      return std::nullopt;
    } else {
      std::fprintf(stderr, "dotwell: unknown option %s\n", argv[i]);
      printUsage();
      exitCode = 2;
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  const auto options = parseOptions(argc, argv, exitCode);
  if (!options) return exitCode;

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

    platform::Container::setUp(options->root.value_or(platform::Container::defaultRoot()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dotwell: cannot set up the app container: %s\n", e.what());
    return 1;
  }

  auto& loop = platform::RunLoop::main();
  auto& io = *static_cast<asio::io_context*>(loop.nativeContext());
  asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](std::error_code ec, int signal) {
    if (ec) return;
    log.info("[Lifecycle] state=terminating signal={}", signal);
    loop.stop();
  });

  std::printf("Dotwell %s\ncontainer: %s\n", platform::build::kVersion,
              platform::Container::shared().root().c_str());
  std::fflush(stdout);

  // The app's screens arrive with their own modules; until then the root window shows the app's
  // name on its background.
  auto window = platform::ui::View::make<platform::ui::Window>();
  window->setBackgroundColor(platform::ui::Color::whiteColor());
  auto title = platform::ui::View::make<platform::ui::Label>(std::string("Dotwell ") + platform::build::kVersion);
  title->setAlignment(platform::ui::TextAlignment::Center);
  title->setAccessibilityIdentifier("app.title");
  window->addSubview(title);
  const auto screen = platform::DeviceProfile::current();
  title->setFrame({0, screen.screenHeight / 2 - 20, screen.screenWidth, 40});
  window->makeKeyAndVisible();

  const bool headless = options->headless || options->once || !platform::ui::WindowHost::isAvailable();
  std::unique_ptr<platform::ui::WindowHost> windowHost;
  std::unique_ptr<platform::ui::HeadlessHost> headlessHost;
  try {
    if (headless) {
      headlessHost = std::make_unique<platform::ui::HeadlessHost>();
      const auto shot = options->screenshot.value_or(platform::Container::shared().tmp() / "screenshots" / "launch.png");
      std::filesystem::create_directories(shot.parent_path());
      headlessHost->renderFrame();
      headlessHost->writePNG(shot);
      std::printf("screenshot: %s\n", shot.c_str());
      std::fflush(stdout);
      if (!options->once) headlessHost->start();
    } else {
      windowHost = std::make_unique<platform::ui::WindowHost>(platform::ui::WindowHost::Options{});
      windowHost->setCloseHandler([&] {
        log.info("[Lifecycle] state=terminating reason=window-closed");
        loop.stop();
      });
      windowHost->start();
      // The menu tune plays under the app's screens, as the root view starts it when shown.
      try {
        dotwell::MusicPlayer::shared().updatePlayback();
      } catch (const std::exception& e) {
        log.warning("[Music] the menu tune cannot play: {}", e.what());
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dotwell: cannot show the app: %s\n", e.what());
    return 1;
  }

  log.info("[Lifecycle] state=active");
  if (options->once) loop.post([&] { loop.stop(); });
  loop.run();

  // Quit (window closed, SIGINT, SIGTERM, --once): the long-lived owners stop here, in order and
  // while the main loop still exists, rather than as statics in whatever order the process ends
  // them: first what draws and plays, then the music player's fetches (joined), then the window
  // tree; the loop then runs what their stopping posted. Only then may the statics go.
  log.info("[Lifecycle] state=stopping");
  signals.cancel();
  if (windowHost) windowHost->stop();
  if (headlessHost) headlessHost->stop();
  dotwell::MusicPlayer::setShared(nullptr);
  windowHost.reset();
  headlessHost.reset();
  title.reset();
  window.reset();
  loop.runUntilIdle();
  platform::ui::FontRegistry::releaseCaches();
  log.info("[Lifecycle] state=stopped");
  return 0;
}
