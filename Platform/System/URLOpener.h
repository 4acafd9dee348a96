#pragma once
// Opening URLs outside the app (the phone's `open(_:options:completionHandler:)`). Every request
// is recorded. When the setting allows it (off by default, so tests and headless runs never start
// a program), http, https and mailto URLs are handed to the desktop's opener (`xdg-open` unless
// set), started without a shell with the URL as its one argument; the request succeeds when the
// opener takes it (exits 0, or is still running after a grace period, as an opener that waits
// for its browser does), and fails when no opener can be started or it exits with an error.
// With the setting off, http(s) URLs succeed (recorded only); any other scheme has no handler on
// this platform and fails. The completion runs once on the main run loop, never inline.
//
// A link the desktop could not take is handed to the failure notice (the window host installs
// one that tells the person and offers the link for copying), on the main run loop after the
// completion.
//
// Any thread: state behind a lock.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace platform::system {

class URLOpener {
 public:
  using Completion = std::function<void(bool success)>;
  using Options = std::map<std::string, std::string>;
  /// Told of a link that no opener took (main run loop).
  using FailureNotice = std::function<void(const std::string& url)>;

  struct Request {
    std::string url;
    Options options;
    bool handedToDesktop = false;
  };

  /// How long a started opener may run before it counts as having taken the link.
  static constexpr std::chrono::milliseconds kOpenerGrace{5000};

  static URLOpener& shared();

  void open(const std::string& url, const Options& options = {}, Completion completion = {});
  /// An http or https URL without blanks or control characters.
  static bool isWebURL(const std::string& url);
  /// What may go to the desktop's opener: a web URL or a mailto URL, without blanks or control
  /// characters.
  static bool isDesktopURL(const std::string& url);

  /// Shows the local folder `folder` (an existing directory) in the desktop's file manager
  /// through the same opener and setting; the completion tells whether the opener took it.
  void openFolder(const std::filesystem::path& folder, Completion completion = {});

  /// The setting: hand http(s) and mailto URLs to the desktop.
  void setOpensWebURLsOnDesktop(bool opens);
  /// The opener program, looked up on PATH ("xdg-open" by default).
  void setDesktopOpener(std::string program);
  void setFailureNotice(FailureNotice notice);
  std::vector<Request> requests() const;
  /// Forgets the requests; the setting off, the default opener and no notice again.
  void reset();

 private:
  void handToDesktop(const std::string& target, const std::string& url, Completion completion);

  mutable std::mutex mutex_;
  std::vector<Request> requests_;
  bool desktop_ = false;
  std::string program_ = "xdg-open";
  FailureNotice notice_;
};

}  // namespace platform::system
