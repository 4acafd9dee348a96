#pragma once
// Opening URLs outside the app (the phone's `open(_:options:completionHandler:)`). Every request
// is recorded. http and https URLs are handed to the desktop's browser only when the setting
// allows it (off by default, so tests and headless runs never start a program); other schemes
// have no handler on this platform and report failure. The completion runs once on the main run
// loop, never inline.
//
// Any thread: state behind a lock.
#include <cstddef>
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

  struct Request {
    std::string url;
    Options options;
    bool handedToDesktop = false;
  };

  static URLOpener& shared();

  /// Success: an http(s) URL (a browser takes it); failure: any other text.
  void open(const std::string& url, const Options& options = {}, Completion completion = {});
  static bool isWebURL(const std::string& url);

  /// The setting: hand http(s) URLs to the desktop ("xdg-open", started without a shell).
  void setOpensWebURLsOnDesktop(bool opens);
  std::vector<Request> requests() const;
  void reset();

 private:
  mutable std::mutex mutex_;
  std::vector<Request> requests_;
  bool desktop_ = false;
};

}  // namespace platform::system
