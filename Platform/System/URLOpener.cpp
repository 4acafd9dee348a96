#include <Platform/System/URLOpener.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/System/SystemLog.h>

#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <thread>

extern char** environ;

namespace platform::system {

namespace {

bool startsWithScheme(const std::string& url, std::string_view scheme) {
  if (url.size() <= scheme.size() || url[scheme.size()] != ':') return false;
  return std::equal(scheme.begin(), scheme.end(), url.begin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

bool hasNoBlanks(const std::string& url) {
  return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

/// Waits for the opener `pid` at most `grace`: true when it exited 0 or is still running (it then
/// holds the link, as an opener that waits for its browser does, and is reaped later).
bool openerTookIt(pid_t pid, std::chrono::milliseconds grace) {
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (fd >= 0) {
    pollfd waiting{.fd = fd, .events = POLLIN, .revents = 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(grace.count()));
    ::close(fd);
    if (ready == 0) {
      int ignored = 0;
      ::waitpid(pid, &ignored, 0);
      return true;
    }
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

URLOpener& URLOpener::shared() {
  static URLOpener instance;
  return instance;
}

bool URLOpener::isWebURL(const std::string& url) {
  return (startsWithScheme(url, "http") || startsWithScheme(url, "https")) && hasNoBlanks(url);
}

bool URLOpener::isDesktopURL(const std::string& url) {
  return (isWebURL(url) || startsWithScheme(url, "mailto")) && hasNoBlanks(url);
}

void URLOpener::open(const std::string& url, const Options& options, Completion completion) {
  bool desktop = false;
  {
    std::lock_guard lock(mutex_);
    desktop = desktop_ && isDesktopURL(url);
    requests_.push_back({url, options, desktop});
  }
  if (desktop) {
    handToDesktop(url, url, std::move(completion));
    return;
  }
  RunLoop::main().post([completion = std::move(completion), web = isWebURL(url)] {
    if (completion) completion(web);
  });
}

void URLOpener::openFolder(const std::filesystem::path& folder, Completion completion) {
  bool desktop = false;
  {
    std::lock_guard lock(mutex_);
    desktop = desktop_;
  }
  std::error_code error;
  if (!desktop || !std::filesystem::is_directory(folder, error)) {
    RunLoop::main().post([completion = std::move(completion)] {
      if (completion) completion(false);
    });
    return;
  }
  // An absolute path, so that no folder name can read as an option of the opener.
  const std::string path = std::filesystem::absolute(folder, error).lexically_normal().string();
  handToDesktop(path, path, std::move(completion));
}

void URLOpener::handToDesktop(const std::string& target, const std::string& url, Completion completion) {
  std::string program;
  {
    std::lock_guard lock(mutex_);
    program = program_;
  }
  // The target is one argument of a program started without a shell: nothing in it is
  // interpreted, and only the schemes above (or our own folder) get this far.
  std::string argument = target;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const bool started = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0;
  auto finish = [this, url, completion = std::move(completion)](bool success) {
    RunLoop::main().post([this, url, completion, success] {
      // Reported as it went: a link nobody opened is a failure, and the person is told.
      if (completion) completion(success);
      if (success) return;
      FailureNotice notice;
      {
        std::lock_guard lock(mutex_);
        notice = notice_;
      }
      if (notice) notice(url);
    });
  };
  if (!started) {
    systemLog().warning("no desktop opener for a link");
    finish(false);
    return;
  }
  std::thread([pid, finish = std::move(finish)] {
    const bool took = openerTookIt(pid, kOpenerGrace);
    if (!took) systemLog().warning("the desktop opener did not take a link");
    finish(took);
  }).detach();
}

void URLOpener::setOpensWebURLsOnDesktop(bool opens) {
  std::lock_guard lock(mutex_);
  desktop_ = opens;
}

void URLOpener::setDesktopOpener(std::string program) {
  std::lock_guard lock(mutex_);
  program_ = std::move(program);
}

void URLOpener::setFailureNotice(FailureNotice notice) {
  std::lock_guard lock(mutex_);
  notice_ = std::move(notice);
}

std::vector<URLOpener::Request> URLOpener::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void URLOpener::reset() {
  std::lock_guard lock(mutex_);
  requests_.clear();
  desktop_ = false;
  program_ = "xdg-open";
  notice_ = {};
}

}  // namespace platform::system
