/*
 * Builds the surroundings of an admin test and takes them down again. SetUp points the
 * process-wide singletons at temporary folders, a test device and a signed-out account; TearDown
 * resets them or puts saved values back, because they outlive the test object. A test then calls
 * installObserver, which puts a root controller in the driver's window and settles it before the
 * observer is attached. Lookups read what is shown at that moment, so the tap and clock helpers
 * end by settling the hosted views.
 */
#pragma once
// A fresh container (with its standard defaults), app package, device, router, pin store,
// overrides and account for each admin test, a test driver whose window stands for the app's,
// and helpers to find, tap and drag what any shown window holds.
#include <Admin/AdminGatedSheet.h>
#include <Admin/AdminTriggerObserver.h>

#include <Community/Account.h>
#include <Content/ContentClient.h>
#include <Shell/AdminFeatureOverrides.h>
#include <Shell/AdminPinStore.h>
#include <Shell/AppRouter.h>
#include <Shell/Localization.h>
#include <TestSupport/QuietAccount.h>
#include <TestSupport/ShownViews.h>

#include <OrvikPublishingSDK/AccountManager.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/LocalServices.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/Pasteboard.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Input/AlertController.h>
#include <Platform/UI/Views/ViewController.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace dotwell::admin::test {

namespace decl = platform::ui::decl;
using platform::ui::Point;

/// Signed out, answers every request at once.
class IdleAccountManager final : public AccountManager {
 public:
  // The completion runs before the call returns, with neither a token nor an error, so a caller
  // sees a signed-out user without the loop having to run.
  void accessToken(Completion completion) override { completion(std::nullopt, nullptr); }
  void refreshAccessToken(Completion completion) override { completion(std::nullopt, nullptr); }
  bool isCurrentUserRegistered() const override { return false; }
  void addCurrentUserObserver(const std::shared_ptr<CurrentUserObserver>&) override {}
  void signInFrom(Provider, std::string, SignInCompletion completion) override { completion(nullptr, nullptr); }
  // Counted before the completion runs, so a completion that reads signOuts already sees its own
  // call.
  void signOut(ErrorCompletion completion) override {
    ++signOuts;
    completion(nullptr);
  }
  int signOuts = 0;
};

class AdminEntryFixture : public ::testing::Test {
 public:
  void SetUp() override {
    // The panel's load of the short events finds nothing listening and shows none.
    platform::LocalServices::setOrigin("http://127.0.0.1:9");
    ContentClient::setShared(nullptr);
    platform::Container::setUp(dir / "container");
    // Read before setMainRoot replaces it; TearDown needs the old value.
    savedBundleRoot_ = platform::Bundle::main().resourcePath();
    platform::Bundle::setMainRoot(dir / "package");
    std::filesystem::create_directories(dir / "package");
    // Must be read before useDevice, which makes the test device the current one.
    savedDevice_ = platform::DeviceProfile::current();
    useDevice(platform::ui::TestDriver::customDevice({390, 844}, 1));
    resetState();
    account = dotwell::test::quietAccount(manager);
    Account::setShared(account);
  }
  // The observer goes first, while the window and root controller it was installed on still exist.
  // The shared account is cleared before the fixture lets go of its own reference.
  void TearDown() override {
    AdminTriggerObserver::resetForTesting();
    root.reset();
    driver.reset();
    Account::setShared(nullptr);
    account.reset();
    resetState();
    platform::Bundle::setMainRoot(savedBundleRoot_);
    platform::DeviceProfile::setCurrent(savedDevice_);
    ContentClient::setShared(nullptr);
    platform::LocalServices::reset();
  }
  // Runs in both SetUp and TearDown, so a test neither inherits state nor leaves any behind.
  // sessionUnlocked hands out a reference, and assigning through it locks the gate again.
  static void resetState() {
    AppRouter::resetShared();
    AdminPinStore::resetShared();
    AdminFeatureOverrides::resetShared();
    AdminTriggerObserver::resetForTesting();
    AdminGatedSheet::sessionUnlocked() = false;
    Localization::resetForTesting();
    platform::system::Pasteboard::general().reset();
  }

  // The old root is released and the driver replaced, so an observer has to be installed after
  // this call, not before it.
  void useDevice(const platform::DeviceProfile& device) {
    root.reset();
    driver = std::make_unique<platform::ui::TestDriver>(loop, device);
    platform::DeviceProfile::setCurrent(device);
  }

  /// The app's window with a plain root controller, and the observer installed on it.
  std::shared_ptr<AdminTriggerObserver> installObserver(bool production) {
    // Each call makes a new root, so a test that loops over cases starts each one with nothing
    // presented on it.
    root = std::make_shared<platform::ui::ViewController>();
    auto& window = driver->install(root);
    settle();
    // The callback copies the flag, so it stays valid after this function returns.
    return AdminTriggerObserver::installOn(std::static_pointer_cast<platform::ui::Window>(window.shared_from_this()),
                                           [production] { return production; });
  }

  void settle() {
    // Updating one host can change another or alter which hosts are shown, so the list is fetched
    // anew on each pass. The fixed number of passes keeps a view that asks for an update every
    // time from hanging the test. The settle after the loop handles what the last updates changed.
    for (int i = 0; i < 4; ++i) {
      driver->settle();
      for (auto* h : hosts())
        if (h->hasPendingUpdate()) h->updateNow();
    }
    driver->settle();
  }
  void advance(double seconds) {
    driver->advance(seconds);
    settle();
  }

  std::vector<decl::HostingView*> hosts() const { return dotwell::test::shownHosts(); }
  std::pair<decl::HostingView*, decl::Node*> lookup(std::string_view key, bool byText) const {
    return dotwell::test::findShown(key, byText);
  }
  bool shows(std::string_view identifier) const { return lookup(identifier, false).second != nullptr; }
  bool showsText(std::string_view text) const { return lookup(text, true).second != nullptr; }
  // The point holds only for the present layout, so it is worked out again for each tap.
  Point centerOf(std::string_view key, bool byText = false) const {
    return dotwell::test::shownFrame(key, byText).center();
  }
  void tap(std::string_view identifier) {
    driver->tap(centerOf(identifier));
    settle();
  }
  void tapText(std::string_view text) {
    driver->tap(centerOf(text, true));
    settle();
  }

  /// The alert or action sheet shown in a window of its own, if any.
  static platform::ui::AlertController* shownAlert() {
    // A window without a root controller is passed over, since a dynamic_cast of null gives null.
    // With several alerts up, the first in the stack's order is returned.
    for (const auto& w : platform::ui::WindowStack::shared().windows()) {
      if (auto* c = dynamic_cast<platform::ui::AlertController*>(w->rootViewController().get())) return c;
    }
    return nullptr;
  }
  /// Chooses the shown alert's button with this title; false without one.
  bool chooseAlertButton(std::string_view title) {
    auto* alert = shownAlert();
    if (!alert) return false;
    for (std::size_t i = 0; i < alert->actions().size(); ++i) {
      // Titles must match exactly, and the first match wins.
      if (alert->actions()[i].title != title) continue;
      alert->performAction(i);
      advance(platform::ui::AlertController::kFadeDuration);
      return true;
    }
    return false;
  }

  platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

  // Declared before the driver that is built on it: members are destroyed in reverse order, so the
  // loop outlives the driver.
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  std::unique_ptr<platform::ui::TestDriver> driver;
  std::shared_ptr<platform::ui::ViewController> root;
  std::shared_ptr<IdleAccountManager> manager = std::make_shared<IdleAccountManager>();
  std::shared_ptr<Account> account;

 private:
  std::filesystem::path savedBundleRoot_;
  platform::DeviceProfile savedDevice_;
};

}  // namespace dotwell::admin::test
