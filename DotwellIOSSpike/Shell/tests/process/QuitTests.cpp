// The app quits cleanly: started headless, then sent SIGTERM (or SIGINT), it stops its owners in
// order and exits with status 0, with nothing from the sanitizers on its error output; also with
// the local services answering, while the launch's network work is still running, and when it
// ends itself with the onboarding's tutorial picture on screen. What the launch set in the app's
// settings is on disk once it has quit.
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/PropertyList.h>
#include <Platform/TestSupport/TempDir.h>
#include <Services/ServicesServer.h>

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

struct Exit {
  int status = -1;
  std::string out;
  std::string err;
};

// Reads what is ready on `fd` into `into`; false at end of file.
bool readSome(int fd, std::string& into) {
  char buffer[4096];
  const auto n = ::read(fd, buffer, sizeof buffer);
  if (n > 0) into.append(buffer, static_cast<std::size_t>(n));
  return n > 0 || (n < 0 && errno == EINTR);
}

// This process's environment with the app's services port set to `port` (or removed, so the app
// uses its default), made before the fork: the child only execs.
std::vector<std::string> quitTestEnvironment(std::optional<std::uint16_t> port) {
  std::vector<std::string> entries;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string_view(*e).starts_with("DOTWELL_SERVICES_PORT=")) continue;
    entries.emplace_back(*e);
  }
  if (port) entries.push_back("DOTWELL_SERVICES_PORT=" + std::to_string(*port));
  return entries;
}

// Starts the app headless in `root` with `extraArgs`, waits (bounded) until its output (either
// stream) shows `marker`, sends `signal` (none when 0: the app ends by itself), and collects its
// exit and its output.
Exit runAndSignal(const std::filesystem::path& root, int signal, std::string_view marker,
                  std::optional<std::uint16_t> servicesPort = std::nullopt,
                  const std::vector<std::string>& extraArgs = {}) {
  const std::string rootArg = root.string();
  std::vector<const char*> argv = {DOTWELL_APP, "--headless", "--root", rootArg.c_str()};
  for (const auto& arg : extraArgs) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  const auto environment = quitTestEnvironment(servicesPort);
  std::vector<char*> envp;
  for (const auto& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  int out[2];
  int err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    ::execve(DOTWELL_APP, const_cast<char* const*>(argv.data()), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  Exit result;
  bool signalled = false;
  bool outOpen = true;
  bool errOpen = true;
  const auto giveUp = std::chrono::steady_clock::now() + 60s;
  while ((outOpen || errOpen) && std::chrono::steady_clock::now() < giveUp) {
    if (signal != 0 && !signalled &&
        (result.out.find(marker) != std::string::npos || result.err.find(marker) != std::string::npos)) {
      ::kill(pid, signal);
      signalled = true;
    }
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    if (::poll(fds, 2, 100) <= 0) continue;
    if (outOpen && (fds[0].revents & (POLLIN | POLLHUP))) outOpen = readSome(out[0], result.out);
    if (errOpen && (fds[1].revents & (POLLIN | POLLHUP))) errOpen = readSome(err[0], result.err);
  }
  if (outOpen || errOpen) ::kill(pid, SIGKILL);
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

TEST(QuitTests, TheHeadlessAppStopsCleanlyOnASignal) {
  // "container:" comes once the launch has been handed to the app, with its work still to run
  // (the launch step, the preload); "screenshot:" once the first frame is written. With the
  // services answering, the community library's work (the replayed and start-up actions, their
  // performance reports, the first fetches) is in flight when its bootstrap has just succeeded.
  const struct {
    int signal;
    std::string_view marker;
    bool services;
  } cases[] = {{SIGTERM, "screenshot:", false},
               {SIGINT, "screenshot:", false},
               {SIGTERM, "container:", false},
               {SIGTERM, "[MurraBridge] bootstrap succeeded", true},
               {SIGTERM, "screenshot:", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.marker) + " " + std::to_string(c.signal) + (c.services ? " with services" : ""));
    platform::test::TempDir root;
    std::unique_ptr<dotwell::services::ServicesServer> services;
    if (c.services) {
      dotwell::services::ServicesOptions options;
      options.stateDir = root / "services";
      services = std::make_unique<dotwell::services::ServicesServer>(std::move(options));
      services->start();
    }
    const auto exit = runAndSignal(root / "app", c.signal, c.marker,
                                   services ? std::optional<std::uint16_t>(services->port()) : std::nullopt);
    if (services) services->stop();
    EXPECT_EQ(exit.status, 0) << exit.err;
    EXPECT_NE(exit.err.find("state=stopped"), std::string::npos) << exit.err;
    EXPECT_EQ(exit.err.find("Sanitizer"), std::string::npos) << exit.err;
    EXPECT_EQ(exit.err.find("runtime error"), std::string::npos) << exit.err;
    // The launch counted itself in the settings; the quit wrote them.
    const auto at = exit.out.find("container: ");
    ASSERT_NE(at, std::string::npos) << exit.out;
    const auto end = exit.out.find('\n', at);
    const std::filesystem::path container = exit.out.substr(at + 11, end - at - 11);
    const auto settings = platform::readFile(container / "Library/Preferences/com.velloro.dotwell.plist", 1 << 20);
    ASSERT_TRUE(settings.has_value());
    const auto values = platform::PropertyList::parse(*settings).dictionaryValue();
    ASSERT_TRUE(values.has_value());
    ASSERT_TRUE(values->contains("app_launch_count"));
    EXPECT_EQ(values->at("app_launch_count").integerValue(), 1);
  }
}

TEST(QuitTests, TheHeadlessAppEndsCleanlyOverTheOnboardingsTutorial) {
  // A fresh container with the services asking no consent: two Continues and Skip bring the
  // tutorial's picture, and the app ends by itself after its screenshot with it on screen. The
  // window tree held on past its owners once crashed this quit in a rebuild of the game screen.
  platform::test::TempDir root;
  dotwell::services::ServicesOptions options;
  options.stateDir = root / "services";
  std::filesystem::create_directories(options.stateDir);
  platform::writeFileAtomically(options.stateDir / "ads_script.json",
                                R"({"consent": {"gdpr_applies": false, "status": "not_required"}})");
  dotwell::services::ServicesServer services(std::move(options));
  services.start();
  const auto input = root / "input.txt";
  platform::writeFileAtomically(input, "4 tap 195 721\n8 tap 195 721\n12 tap 342 55\n");
  const auto exit = runAndSignal(
      root / "app", 0, "", services.port(),
      {"--input", input.string(), "--screenshot", (root / "shot.png").string(), "--screenshot-after", "20"});
  services.stop();
  EXPECT_NE(exit.err.find("drawing_started"), std::string::npos) << "the tutorial's picture never started";
  EXPECT_EQ(exit.status, 0) << exit.err.substr(exit.err.size() > 4000 ? exit.err.size() - 4000 : 0);
  EXPECT_NE(exit.err.find("state=stopped"), std::string::npos);
  EXPECT_EQ(exit.err.find("Sanitizer"), std::string::npos);
  EXPECT_EQ(exit.err.find("runtime error"), std::string::npos);
}

// A file where the container's screenshots folder belongs is set aside and the folder made anew:
// the headless launch writes its first frame there and ends 0, as with the folder in place.
TEST(QuitTests, AFileInTheScreenshotsFoldersPlaceIsSetAside) {
  platform::test::TempDir root;
  const auto screenshots = root / "app" / "tmp" / "screenshots";
  std::filesystem::create_directories(screenshots.parent_path());
  platform::writeFileAtomically(screenshots, "a file where the folder belongs");
  const auto exit = runAndSignal(root / "app", 0, "", std::nullopt, {"--once"});
  EXPECT_EQ(exit.status, 0) << exit.err.substr(exit.err.size() > 4000 ? exit.err.size() - 4000 : 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(screenshots / "launch.png"));
  bool setAside = false;
  for (const auto& entry : std::filesystem::directory_iterator(screenshots.parent_path()))
    setAside = setAside || entry.path().filename().string().starts_with("screenshots.damaged-");
  EXPECT_TRUE(setAside) << "the file kept aside beside the folder";
}

// The launch's steps as its log tells them: the preload's community start and the start of its
// wait for the saves come before the window (here its headless stand-in) opens and draws, so that
// the opening falls inside that timed wait instead of before it; the delegate's steps still come
// first, and the window still opens.
TEST(QuitTests, TheWindowOpensOnceThePreloadsWaitHasBegun) {
  platform::test::TempDir root;
  const auto exit = runAndSignal(root / "app", 0, "", std::nullopt, {"--once"});
  EXPECT_EQ(exit.status, 0) << exit.err.substr(exit.err.size() > 4000 ? exit.err.size() - 4000 : 0);
  std::vector<std::size_t> at;
  for (const char* step : {"step=launched ", "step=community-bootstrap ", "step=import-phase-two ", "step=shown "}) {
    at.push_back(exit.err.find(step));
    EXPECT_NE(at.back(), std::string::npos) << step << " is logged";
  }
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << exit.err.substr(0, 6000);
}

// The option before a value-taking one's missing value is refused by name before anything runs:
// no container is made from "--once".
TEST(QuitTests, AnOptionTakenForAValueIsAUsageError) {
  platform::test::TempDir root;
  const auto exit = runAndSignal(root / "app", 0, "", std::nullopt, {"--screenshot", "--once"});
  EXPECT_EQ(exit.status, 2);
  EXPECT_NE(exit.err.find("--screenshot needs a file name"), std::string::npos) << exit.err;
  EXPECT_FALSE(std::filesystem::exists(root / "app")) << "nothing ran";
}

}  // namespace
