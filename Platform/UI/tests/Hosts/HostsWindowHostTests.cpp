// The window host only answers, here, whether a window could be shown: never with a video
// driver that cannot reach a display, so callers fall back to the headless host. (Opening a real
// window is checked by hand with the demo in Hosts/demo.)
#include <Platform/UI/Hosts/WindowHost.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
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

TEST(HostsWindowHostTest, AsksForTheDriverOfTheDisplayTheEnvironmentNames) {
  // Never SDL's own pick: left to itself it falls back to the offscreen driver when the display
  // is slow to answer, and the window comes up invisibly.
  struct Case {
    std::map<std::string, std::string> environment;
    std::string driver;  // empty: no display, with a reason
  };
  const Case cases[] = {
      {{{"DISPLAY", ":16"}}, "x11"},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, "wayland"},
      {{{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}, "x11"},
      {{{"SDL_VIDEODRIVER", "wayland"}, {"DISPLAY", ":0"}}, "wayland"},
      {{{"SDL_VIDEODRIVER", "offscreen"}, {"DISPLAY", ":0"}}, ""},
      {{{"SDL_VIDEODRIVER", "dummy"}}, ""},
      {{}, ""},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const auto& [name, value] : c.environment) trace += name + "=" + value + " ";
    SCOPED_TRACE(trace);
    const auto choice = WindowHost::chooseDisplay([&](const char* name) -> std::optional<std::string> {
      const auto it = c.environment.find(name);
      if (it == c.environment.end()) return std::nullopt;
      return it->second;
    });
    EXPECT_EQ(choice.driver, c.driver);
    EXPECT_EQ(choice.reason.empty(), !c.driver.empty());
  }
}

TEST(HostsWindowHostTest, AWindowWithoutADisplaySaysWhyInsteadOfRunningOffscreen) {
  ScopedEnv video("SDL_VIDEODRIVER", nullptr);
  ScopedEnv display("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  try {
    WindowHost host;
    FAIL() << "a window opened without a display";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("no display"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace platform::ui
