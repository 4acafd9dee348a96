/*
 * Holds one process-wide origin string behind a mutex and builds service URLs from it. Reads copy
 * the string out under the lock. Writes all go through `setOrigin`, so the environment port,
 * `reset` and the scoped override share its trimming of trailing slashes.
 */
#include <Platform/Core/LocalServices.h>

#include <charconv>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

struct OriginSetting {
  std::mutex mutex;
  std::string origin{LocalServices::kDefaultOrigin};
};

// Never destroyed: kits build clients from it until the very end of the process.
OriginSetting& setting() {
  static auto* s = new OriginSetting();
  return *s;
}

}  // namespace

std::string LocalServices::origin() {
  auto& s = setting();
  std::lock_guard lock(s.mutex);
  return s.origin;
}

// Nothing is put between the two parts, so a path without its leading slash would run into the
// port.
std::string LocalServices::url(std::string_view path) {
  std::string out = origin();
  out += path;
  return out;
}

void LocalServices::setOrigin(std::string origin) {
  while (!origin.empty() && origin.back() == '/') origin.pop_back();
  auto& s = setting();
  std::lock_guard lock(s.mutex);
  s.origin = std::move(origin);
}

void LocalServices::reset() { setOrigin(std::string(kDefaultOrigin)); }

std::optional<std::string> LocalServices::originForPort(std::string_view port) {
  if (port.empty() || port.size() > 5) return std::nullopt;
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  // `from_chars` must use up the whole text: "80a" stops at the "a" and is refused, while "00080"
  // reads as 80 and gives ":80".
  if (ec != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535) return std::nullopt;
  return "http://127.0.0.1:" + std::to_string(value);
}

bool LocalServices::setFromEnvironment() {
  const char* port = std::getenv("DOTWELL_SERVICES_PORT");
  if (port == nullptr) return false;
  auto origin = originForPort(port);
  if (!origin) return false;
  setOrigin(std::move(*origin));
  return true;
}

// The old origin is saved before the body replaces it; nested scopes must end in reverse order to
// restore correctly.
ScopedLocalServices::ScopedLocalServices(std::string origin) : previous_(LocalServices::origin()) {
  LocalServices::setOrigin(std::move(origin));
}

ScopedLocalServices::~ScopedLocalServices() { LocalServices::setOrigin(std::move(previous_)); }

}  // namespace platform
