#pragma once
// Where the local services listen. Every development host of the kits and the app's clients is
// a path under this origin, read when the client is built, so one setting moves them all: the app
// takes the port from `DOTWELL_SERVICES_PORT`, a test points it at its own server. Production
// hosts never read it.
//
// Any thread.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class LocalServices {
 public:
  /// The origin ./run.sh starts the services on unless told another port.
  static constexpr std::string_view kDefaultOrigin = "http://127.0.0.1:8931";

  /// The current origin, without a trailing slash.
  static std::string origin();
  /// `origin()` followed by `path` ("/analytics" gives "<origin>/analytics").
  static std::string url(std::string_view path);
  /// Moves every development host built from now on; trailing slashes are dropped.
  static void setOrigin(std::string origin);
  /// Back to `kDefaultOrigin`.
  static void reset();
  /// The loopback origin on `port`: a decimal port from 1 to 65535, nothing around it. Anything
  /// else gives nothing (the caller keeps the default).
  static std::optional<std::string> originForPort(std::string_view port);
  /// Sets the origin from `DOTWELL_SERVICES_PORT` when it names a usable port; returns whether it did.
  static bool setFromEnvironment();
};

/// Sets the origin for a scope and restores the previous one (tests).
class ScopedLocalServices {
 public:
  explicit ScopedLocalServices(std::string origin);
  ~ScopedLocalServices();
  ScopedLocalServices(const ScopedLocalServices&) = delete;
  ScopedLocalServices& operator=(const ScopedLocalServices&) = delete;

 private:
  std::string previous_;
};

}  // namespace platform
