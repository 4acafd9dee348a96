/*
 * Supplies the admin entry's installer with what it needs from the app: environment, region, pins,
 * a window to observe and a delayed panel. composeAdmin registers an appearance handler that runs
 * the installer with these services, and shutDownAdmin undoes the registration.
 */
#include "AdminWiring.h"

#include <Admin/AdminDock.h>
#include <Admin/AdminDockWindow.h>
#include <Admin/AdminTriggerObserver.h>

#include <Community/PixelMurraProviders.h>
#include <Shell/AdminPinStore.h>
#include <Shell/AdminEntryInstaller.h>
#include <Shell/AppShell.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <chrono>
#include <memory>

namespace dotwell {

namespace {

// The app's window: the key window, else the first shown; never the dock's own.
std::shared_ptr<platform::ui::Window> appWindow() {
  const auto windows = platform::ui::WindowStack::shared().windows();
  const auto* key = platform::ui::WindowStack::shared().keyWindow();
  std::shared_ptr<platform::ui::Window> first;
  for (const auto& window : windows) {
    // The dock is skipped before the key test, so it is not returned even while it is the key
    // window. With windows dock, A, B and the dock as key, the result is A; with B as key, it is
    // B.
    if (dynamic_cast<const admin::AdminDockWindow*>(window.get())) continue;
    if (window.get() == key) return window;
    if (!first) first = window;
  }
  return first;
}

class AppAdminEntryServices final : public AdminEntryServices {
 public:
  // The qualified name calls the free function; unqualified, the method would call itself.
  bool isProductionEnvironment() const override { return dotwell::isProductionEnvironment(); }
  std::optional<std::string> regionCode() const override {
    const auto& region = platform::DeviceProfile::current().regionCode;
    // An empty region code means unknown, which the interface expresses as no value.
    if (region.empty()) return std::nullopt;
    return region;
  }
  bool hasPins() const override { return !AdminPinStore::shared().pinned().get().empty(); }
  void installDock() override { admin::AdminDockWindow::install(); }
  bool installTapObserver() override {
    auto window = appWindow();
    // With no window but the dock's, false tells the installer that nothing was observed.
    if (!window) return false;
    admin::AdminTriggerObserver::installOn(window, [] { return dotwell::isProductionEnvironment(); });
    return true;
  }
  void presentPanelAfter(double seconds) override {
    // The scheduled call holds the observer, as the installation keeps it for the process anyway.
    auto observer = admin::AdminTriggerObserver::installed();
    // The panel is presented by the observer, so without an installed one nothing is scheduled.
    if (!observer) return;
    platform::Clock::shared().schedule(
        std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(seconds)),
        platform::RunLoop::main().executor(), [observer] { observer->present(); });
  }
};

}  // namespace

void composeAdmin(std::vector<std::string> launchArguments) {
  admin::AdminDock::follow(AdminPinStore::shared());
  RootView::addAppearHandler([arguments = std::move(launchArguments)] {
    // Static, so the same services object serves each appearance and outlives the handler's call.
    static AppAdminEntryServices services;
    AdminEntryInstaller::install(services, arguments);
  });
}

void shutDownAdmin() {
  // The handlers go first, so a later appearance cannot install an observer after the reset.
  RootView::removeAddedAppearHandlers();
  admin::AdminTriggerObserver::resetForTesting();
}

}  // namespace dotwell
