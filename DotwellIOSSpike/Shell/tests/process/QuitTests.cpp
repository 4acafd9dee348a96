// The app quits cleanly: started headless, then sent SIGTERM (or SIGINT), it stops its owners in
// order and exits with status 0, with nothing from the sanitizers on its error output.
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <string>
#include <string_view>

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

// Starts the app headless in `root`, waits (bounded) until its output shows `marker`, sends
// `signal`, and collects its exit and its output.
Exit runAndSignal(const std::filesystem::path& root, int signal, std::string_view marker) {
  int out[2];
  int err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    const std::string rootArg = root.string();
    ::execl(DOTWELL_APP, DOTWELL_APP, "--headless", "--root", rootArg.c_str(), static_cast<char*>(nullptr));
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
    if (!signalled && result.out.find(marker) != std::string::npos) {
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
  // (the launch step, the preload); "screenshot:" once the first frame is written.
  const struct {
    int signal;
    std::string_view marker;
  } cases[] = {{SIGTERM, "screenshot:"}, {SIGINT, "screenshot:"}, {SIGTERM, "container:"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.marker) + " " + std::to_string(c.signal));
    platform::test::TempDir root;
    const auto exit = runAndSignal(root.path(), c.signal, c.marker);
    EXPECT_EQ(exit.status, 0) << exit.err;
    EXPECT_NE(exit.err.find("state=stopped"), std::string::npos) << exit.err;
    EXPECT_EQ(exit.err.find("Sanitizer"), std::string::npos) << exit.err;
    EXPECT_EQ(exit.err.find("runtime error"), std::string::npos) << exit.err;
  }
}

}  // namespace
