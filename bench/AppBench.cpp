// The whole app as a person meets it, each figure beside its peer or limit in the same run:
// - Launch: from the process's start to the first frame of the catalog with its tiles drawn (the
//   app's "[Launch] step=catalog-first-frame" line), the real `dotwell` program on a container
//   that has launched before, against the local services this program runs; headless, and in a
//   window when a display is set. The peer, in the same mode: a bare program that opens an SDL
//   window and draws one Cairo frame (`bench_app_bare_frame`). Target:
//   under 0.7 s; the ratio to the peer is printed, and the launch's steps in order with their
//   share of it (medians of the repetitions). The container has launched before but holds no
//   saved picture, so the preload's wait for the saves ends after its 0.6 s for an empty library,
//   and the loader's fill takes its 0.3 s after the preload: those two spans are part of the figure
//   whatever the rest takes.
// - Long play: one process (this program again, `--long-play`) colours 20 pictures of the
//   catalog to their end headless, each with its result, its coins, the ads that show and the
//   return to the catalog, and reads its resident set at the catalog and after each picture.
//   Targets: from the fifth picture to the twentieth it grows by less than 10 %, and after the
//   twentieth it is within 1.5x of the catalog's.
// Both start processes of their own: a launch is a process's start, and a long play's memory is
// its process's alone (the local services run here, in the measuring process).
#include <Shell/LaunchTrace.h>
#include <Shell/tests/app/AppLaunch.h>

#include <BoardModel/BoardModel.h>
#include <Services/ServicesServer.h>

#include <Platform/Storage/Container.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "BenchRatio.h"
#include "BenchSmoke.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kLaunchLimitMs = 700;
constexpr int kLongPlayPictures = 20;
/// The picture after which growth counts: the first ones fill the caches that are meant to fill.
constexpr int kLongPlayBaseline = 5;
/// The resident set after the last picture against the one at the catalog.
constexpr double kLongPlayLimitToCatalog = 1.5;
constexpr std::string_view kLaunchLine = "[Launch] step=";
constexpr std::string_view kBareFrameLine = "bare-frame: shown";
constexpr std::string_view kRssLine = "long-play: rss ";

// ---- Processes ---------------------------------------------------------------------------------

/// A child's output lines, each with the moment it arrived, read until `done` holds for one or the
/// child ends; the child is then asked to quit (SIGTERM), and killed when it has not within 30 s.
struct ChildRun {
  struct Line {
    std::string text;
    double ms = 0;  // since the child was started
  };
  std::vector<Line> lines;
  int status = -1;
  bool done = false;
  std::string output;  // everything it wrote, for the message of a failed run
};

/// How this program runs itself as a child with `args`: its own file, and, where it is a group of
/// the one bench program, the group's name before them.
std::vector<std::string> selfCommand(std::vector<std::string> args) {
  std::error_code error;
  std::vector<std::string> command{fs::read_symlink("/proc/self/exe", error).string()};
#ifdef DOTWELL_BENCH_GROUP
  command.emplace_back(DOTWELL_BENCH_GROUP);
#endif
  command.insert(command.end(), std::make_move_iterator(args.begin()), std::make_move_iterator(args.end()));
  return command;
}

/// Runs `argv` with this process's environment changed by `set` (an empty value removes the
/// variable), its standard output and error read as lines.
ChildRun runChild(const std::vector<std::string>& argv, const std::map<std::string, std::string>& set,
                  const std::function<bool(std::string_view)>& done, std::chrono::seconds timeout) {
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    const auto name = entry.substr(0, entry.find('='));
    if (!set.contains(std::string(name))) environment.emplace_back(entry);
  }
  for (const auto& [name, value] : set)
    if (!value.empty()) environment.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  ChildRun run;
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return run;
  const auto started = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    ::dup2(pipeFds[1], STDERR_FILENO);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  std::string pending;
  bool open = true;
  bool signalled = false;
  auto giveUp = started + timeout;
  while (open) {
    const auto now = Clock::now();
    if (now > giveUp) {
      if (signalled) break;
      ::kill(pid, SIGTERM);
      signalled = true;
      giveUp = now + std::chrono::seconds(30);
    }
    pollfd fd{pipeFds[0], POLLIN, 0};
    if (::poll(&fd, 1, 50) <= 0) continue;
    char buffer[8192];
    const auto n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      open = false;
      break;
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    pending.append(buffer, static_cast<std::size_t>(n));
    run.output.append(buffer, static_cast<std::size_t>(n));
    for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
      run.lines.push_back({pending.substr(0, end), ms});
      pending.erase(0, end + 1);
      if (!run.done && done(run.lines.back().text)) {
        run.done = true;
        ::kill(pid, SIGTERM);
        signalled = true;
        giveUp = Clock::now() + std::chrono::seconds(30);
      }
    }
  }
  if (open) ::kill(pid, SIGKILL);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

/// The last lines of a child's output, for an error message.
std::string tailOf(const std::string& output) {
  return output.size() > 6000 ? output.substr(output.size() - 6000) : output;
}

// ---- The local services and the containers ------------------------------------------------------

/// The local services every child talks to, run here on a free loopback port for the whole
/// program.
dotwell::services::ServicesServer& appBenchServices() {
  static platform::test::TempDir state;
  static auto* server = [] {
    auto* s = new dotwell::services::ServicesServer(
        dotwell::services::ServicesOptions{.port = 0, .contentDir = {}, .stateDir = state.path() / "state"});
    s->start();
    dotwell::test::AppLaunch::writeAdsScript(s->state(), std::nullopt);
    return s;
  }();
  return *server;
}

std::string appBenchPort() { return std::to_string(appBenchServices().port()); }

/// A container of its own for each use, which has seen the onboarding (this program started on
/// it with `--prepare`), so that a launch opens on the catalog.
fs::path preparedContainer(const std::string& name) {
  static platform::test::TempDir root;
  const auto path = root.path() / name;
  const auto run = runChild(
      selfCommand({"--prepare", path.string()}), {}, [](std::string_view) { return false; }, std::chrono::seconds(60));
  if (run.status != 0) std::fprintf(stderr, "app bench: cannot prepare %s: %s\n", path.c_str(), run.output.c_str());
  return path;
}

// ---- Launch --------------------------------------------------------------------------------------

enum class LaunchMode { Headless, Window };

/// The environment of a launch in `mode`: no display headless; the display given to this program
/// in a window.
std::map<std::string, std::string> launchEnvironment(LaunchMode mode) {
  std::map<std::string, std::string> set{{"DOTWELL_SERVICES_PORT", appBenchPort()}};
  if (mode == LaunchMode::Headless) {
    set["DISPLAY"] = "";
    set["WAYLAND_DISPLAY"] = "";
  }
  return set;
}

/// The steps of the measured launches of a mode, in the order they came, each with the time it
/// took from the step before (the process's start for the first), in milliseconds.
std::map<LaunchMode, std::vector<std::vector<std::pair<std::string, double>>>>& launchSteps() {
  static std::map<LaunchMode, std::vector<std::vector<std::pair<std::string, double>>>> steps;
  return steps;
}

void BM_Launch(benchmark::State& state, LaunchMode mode) {
  const std::string name = mode == LaunchMode::Headless ? "headless" : "window";
  std::vector<std::string> argv{DOTWELL_APP_PATH, "--root", "", "--headless"};
  if (mode != LaunchMode::Headless) argv.pop_back();
  const auto isFirstFrame = [](std::string_view line) {
    return line.find(std::string(kLaunchLine) + std::string(dotwell::kLaunchStepCatalogFirstFrame)) !=
           std::string_view::npos;
  };
  // One container a mode for all repetitions. Its first launch makes what later launches find (the
  // installation, the community database, the caches, the answered permission prompts): the
  // launch measured is a returning person's. That first launch is headless, where the prompts are
  // answered for the person; in a window they would wait for one.
  static std::map<LaunchMode, fs::path> containers;
  if (!containers.contains(mode)) {
    const auto container = preparedContainer(name) / "container";
    const std::vector<std::string> firstArgv{DOTWELL_APP_PATH, "--root", container.string(), "--headless"};
    const auto first = runChild(firstArgv, launchEnvironment(LaunchMode::Headless), isFirstFrame,
                                std::chrono::seconds(120));
    if (!first.done) {
      state.SkipWithError(("the first launch never showed the catalog: " + tailOf(first.output)).c_str());
      return;
    }
    containers[mode] = container;
  }
  argv[2] = containers.at(mode).string();
  for (auto _ : state) {
    const auto run = runChild(argv, launchEnvironment(mode), isFirstFrame, std::chrono::seconds(60));
    if (!run.done) {
      state.SkipWithError(("the launch never showed the catalog: " + tailOf(run.output)).c_str());
      return;
    }
    std::vector<std::pair<std::string, double>> steps;
    double before = 0;
    for (const auto& line : run.lines) {
      const auto at = line.text.find(kLaunchLine);
      if (at == std::string::npos) continue;
      auto step = line.text.substr(at + kLaunchLine.size());
      step = step.substr(0, step.find(' '));
      steps.emplace_back(step, line.ms - before);
      before = line.ms;
      if (step == dotwell::kLaunchStepCatalogFirstFrame) break;
    }
    launchSteps()[mode].push_back(std::move(steps));
    state.SetIterationTime(before / 1000);
  }
}

/// The peer: a bare program that opens an SDL window and draws one Cairo frame (BareFrame.cpp).
void BM_BareFrame(benchmark::State& state, LaunchMode mode) {
  auto environment = launchEnvironment(mode);
  // Without a display SDL's window is its dummy driver's, drawn in memory as the headless app's.
  if (mode == LaunchMode::Headless) environment["SDL_VIDEODRIVER"] = "dummy";
  const std::vector<std::string> argv{DOTWELL_BARE_FRAME_PATH, mode == LaunchMode::Headless ? "headless" : "window"};
  for (auto _ : state) {
    const auto run = runChild(
        argv, environment, [](std::string_view line) { return line.find(kBareFrameLine) != std::string_view::npos; },
        std::chrono::seconds(30));
    if (!run.done) {
      state.SkipWithError(("the bare program drew no frame: " + tailOf(run.output)).c_str());
      return;
    }
    state.SetIterationTime(run.lines.back().ms / 1000);
  }
}

// ---- Long play ----------------------------------------------------------------------------------

/// This process's resident set in KiB.
long residentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmRSS:")) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

/// The long play itself, in a process of its own: the app composed as its end-to-end tests
/// compose it (headless, the virtual clock), against the services at `origin`.
[[noreturn]] void longPlay(const fs::path& root, const std::string& origin, int pictures) {
  using dotwell::test::AppLaunch;
  AppLaunch::withContainer(root);
  platform::UserDefaults::standard().setBool(dotwell::test::onboardingShownKey(), true);
  platform::UserDefaults::flushAllSuites();
  AppLaunch app(root, std::nullopt, std::nullopt, origin);
  const auto report = [](const std::string& at) {
    std::printf("%sat=%s kib=%ld\n", std::string(kRssLine).c_str(), at.c_str(), residentKiB());
    std::fflush(stdout);
  };

  app.waitFor("the catalog", [&] { return app.catalogShown(); });
  app.settleFor(3);
  report("catalog");

  std::set<std::string> played;
  for (int picture = 1; picture <= pictures; ++picture) {
    const std::string step = "picture " + std::to_string(picture);
    played.insert(app.playFromCatalog(step, played));
    app.settleFor(1);
    dotwell::test::colourToItsEnd(*dotwell::BoardModel::current());
    app.leaveResult(step);
    // Whatever the return brings up (an interstitial a moment later) is over before the reading.
    app.settleFor(2);
    app.closeAnAd();
    app.settleFor(1);
    report("picture-" + std::to_string(picture));
  }
  std::fflush(stdout);
  std::_Exit(0);
}

/// The resident sets a long play reported, by where it stood ("catalog", "picture-N").
std::map<std::string, double> longPlayReadings(const ChildRun& run) {
  std::map<std::string, double> readings;
  for (const auto& line : run.lines) {
    const auto at = line.text.find(kRssLine);
    if (at == std::string::npos) continue;
    const auto rest = line.text.substr(at + kRssLine.size());
    const auto where = rest.substr(3, rest.find(' ') - 3);
    const auto kib = rest.find("kib=");
    if (kib != std::string::npos) readings[where] = std::strtod(rest.c_str() + kib + 4, nullptr);
  }
  return readings;
}

void BM_LongPlayMemory(benchmark::State& state) {
  // A smoke run plays one picture: enough to walk every step once.
  const int pictures = dotwell::bench::isSmokeRun() ? 1 : kLongPlayPictures;
  for (auto _ : state) {
    static int plays = 0;
    const auto container = preparedContainer("long-play-" + std::to_string(++plays));
    const auto started = Clock::now();
    const auto run = runChild(
        selfCommand({"--long-play", container.string(), appBenchServices().baseUrl(), std::to_string(pictures)}),
        {{"DOTWELL_LOG", "warning"}}, [](std::string_view) { return false; }, std::chrono::seconds(1800));
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
    const auto readings = longPlayReadings(run);
    const auto last = "picture-" + std::to_string(pictures);
    if (run.status != 0 || !readings.contains("catalog") || !readings.contains(last)) {
      state.SkipWithError(("the long play did not end: " + tailOf(run.output)).c_str());
      return;
    }
    state.counters["rss_catalog_MiB"] = readings.at("catalog") / 1024;
    state.counters["rss_last_MiB"] = readings.at(last) / 1024;
    const auto baseline = "picture-" + std::to_string(kLongPlayBaseline);
    if (readings.contains(baseline)) {
      state.counters["rss_5th_MiB"] = readings.at(baseline) / 1024;
      state.counters["growth_after_5th_pct"] = (readings.at(last) / readings.at(baseline) - 1) * 100;
    }
  }
}

// ---- Figures --------------------------------------------------------------------------------------

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// The launch's steps in order with their median time and share of the median launch.
void printLaunchSteps(const char* what, LaunchMode mode, double launchMs) {
  const auto found = launchSteps().find(mode);
  if (found == launchSteps().end() || found->second.empty() || !(launchMs > 0)) return;
  std::vector<std::string> order;
  std::map<std::string, std::vector<double>> times;
  for (const auto& run : found->second)
    for (const auto& [step, ms] : run) {
      if (!times.contains(step)) order.push_back(step);
      times[step].push_back(ms);
    }
  std::printf("%s, its steps (median ms from the step before, share of the launch):\n", what);
  std::string before = "process start";
  for (const auto& step : order) {
    const double ms = median(times[step]);
    std::printf("  %-26s %8.1f ms %5.1f %%  (from %s)\n", step.c_str(), ms, ms / launchMs * 100, before.c_str());
    before = step;
  }
}

void printAppFigures(const dotwell::bench::RatioReporter& reporter) {
  const struct {
    const char* what;
    const char* ours;
    const char* peer;
    LaunchMode mode;
  } launches[] = {{"launch, headless", "BM_Launch/headless", "BM_BareFrame/headless", LaunchMode::Headless},
                  {"launch, in a window", "BM_Launch/window", "BM_BareFrame/window", LaunchMode::Window}};
  for (const auto& launch : launches) {
    const double ours = reporter.containing(launch.ours).realNs;
    if (!(ours > 0)) continue;
    dotwell::bench::printRatio(launch.what, ours, reporter.containing(launch.peer).realNs, 0);
    std::printf("%s: ours %.1f ms, limit %.0f ms, %s\n", launch.what, ours / 1e6, kLaunchLimitMs,
                ours / 1e6 < kLaunchLimitMs ? "under it" : "OVER IT");
    printLaunchSteps(launch.what, launch.mode, ours / 1e6);
  }
  const auto play = reporter.containing("BM_LongPlayMemory").counters;
  if (play.contains("rss_catalog_MiB")) {
    const double toCatalog = play.at("rss_last_MiB") / play.at("rss_catalog_MiB");
    std::printf(
        "long play: resident set at the catalog %.1f MiB, after the last picture %.1f MiB, %.2fx the catalog's "
        "(target under %.1fx) %s\n",
        play.at("rss_catalog_MiB"), play.at("rss_last_MiB"), toCatalog, kLongPlayLimitToCatalog,
        toCatalog < kLongPlayLimitToCatalog ? "met" : "NOT MET");
  }
  if (play.contains("growth_after_5th_pct")) {
    const double growth = play.at("growth_after_5th_pct");
    std::printf("long play: after the fifth picture %.1f MiB, growth to the last %.1f %% (target under 10 %%) %s\n",
                play.at("rss_5th_MiB"), growth, growth < 10 ? "met" : "NOT MET");
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The programs this one runs as its children.
  if (argc == 3 && std::string_view(argv[1]) == "--prepare") {
    platform::Container::setUp(fs::path(argv[2]) / "container");
    platform::UserDefaults::standard().setBool(dotwell::test::onboardingShownKey(), true);
    platform::UserDefaults::flushAllSuites();
    return 0;
  }
  if (argc == 5 && std::string_view(argv[1]) == "--long-play")
    longPlay(argv[2], argv[3], std::max(1, std::atoi(argv[4])));

  benchmark::RegisterBenchmark("BM_Launch/headless", BM_Launch, LaunchMode::Headless)
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_BareFrame/headless", BM_BareFrame, LaunchMode::Headless)
      ->UseManualTime()
      ->Iterations(dotwell::bench::iterations(5))
      ->Unit(benchmark::kMillisecond);
  // In a window only where a display is: without one there is no window to open (not an error).
  const char* display = std::getenv("DISPLAY");
  if (display != nullptr && *display != '\0') {
    benchmark::RegisterBenchmark("BM_Launch/window", BM_Launch, LaunchMode::Window)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_BareFrame/window", BM_BareFrame, LaunchMode::Window)
        ->UseManualTime()
        ->Iterations(dotwell::bench::iterations(5))
        ->Unit(benchmark::kMillisecond);
  } else {
    std::printf("launch, in a window: not measured (no DISPLAY)\n");
  }
  // One long play a run, whatever the repetitions asked: its figures are resident sets read
  // along the play, not a time that needs a median, and a play takes minutes.
  benchmark::RegisterBenchmark("BM_LongPlayMemory", BM_LongPlayMemory)
      ->UseManualTime()
      ->Iterations(1)
      ->Repetitions(1)
      ->Unit(benchmark::kSecond);

  dotwell::bench::RatioReporter reporter;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  printAppFigures(reporter);
  return reporter.exitCode();
}
