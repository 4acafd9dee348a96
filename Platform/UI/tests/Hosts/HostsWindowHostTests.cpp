// The window host only answers, here, whether a window could be shown: never with a video
// driver that cannot reach a display, so callers fall back to the headless host. (Opening a real
// window is checked by hand with the demo in Hosts/demo.)
#include <Platform/UI/Hosts/WindowHost.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace platform::ui {
namespace {

// Sets an environment variable for one scope and puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(HostsWindowHostTest, IsNotAvailableWithoutADriverThatReachesADisplay) {
  for (const char* driver : {"no-such-video-driver", "dummy", "offscreen"}) {
    SCOPED_TRACE(driver);
    ScopedEnv video("SDL_VIDEODRIVER", driver);
    EXPECT_FALSE(WindowHost::isAvailable());
  }
}

TEST(HostsWindowHostTest, IsNotAvailableWithoutADisplayToConnectTo) {
  ScopedEnv video("SDL_VIDEODRIVER", "x11");
  ScopedEnv display("DISPLAY", nullptr);
  EXPECT_FALSE(WindowHost::isAvailable());
}

}  // namespace
}  // namespace platform::ui
