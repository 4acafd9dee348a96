#include <Platform/System/URLOpener.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/System/SystemLog.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <thread>

extern char** environ;

namespace platform::system {

namespace {

bool startsWithScheme(const std::string& url, std::string_view scheme) {
  if (url.size() <= scheme.size() || url[scheme.size()] != ':') return false;
  return std::equal(scheme.begin(), scheme.end(), url.begin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// Starts the desktop's opener with the URL as one argument (no shell, so nothing in the URL is
// interpreted) and does not wait for it.
bool handToDesktop(const std::string& url) {
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  // Reap it without blocking the caller: the opener exits at once after handing the URL on.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace

URLOpener& URLOpener::shared() {
  static URLOpener instance;
  return instance;
}

bool URLOpener::isWebURL(const std::string& url) {
  return (startsWithScheme(url, "http") || startsWithScheme(url, "https")) &&
         std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

void URLOpener::open(const std::string& url, const Options& options, Completion completion) {
  const bool web = isWebURL(url);
  bool desktop = false;
  {
    std::lock_guard lock(mutex_);
    desktop = desktop_ && web;
    requests_.push_back({url, options, desktop});
  }
  if (desktop && !handToDesktop(url)) systemLog().warning("no desktop opener for a web URL");
  RunLoop::main().post([completion = std::move(completion), web] {
    if (completion) completion(web);
  });
}

void URLOpener::setOpensWebURLsOnDesktop(bool opens) {
  std::lock_guard lock(mutex_);
  desktop_ = opens;
}

std::vector<URLOpener::Request> URLOpener::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void URLOpener::reset() {
  std::lock_guard lock(mutex_);
  requests_.clear();
  desktop_ = false;
}

}  // namespace platform::system
