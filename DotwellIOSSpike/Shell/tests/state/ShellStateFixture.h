/*
 * Gives each test its own temporary folder holding the container, the crash report and the app
 * package, and points the process-wide platform objects at it. Shell singletons outlive a single
 * test, so the same reset runs at the end of set-up and at the start of tear-down. The view
 * fixture adds a test driver and one hosting view, and takes that view down before the base
 * tear-down runs. A test's own package files and version must be written after the base set-up,
 * which creates the package folder.
 */
#pragma once
// A fresh container, crash report, app package and process-wide shell state for each test.
#include <Platform/Core/DeviceProfile.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/Application.h>
#include <Platform/System/StoreReview.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/Vendors/CrashReporter.h>
#include <Shell/AdminPinStore.h>
#include <Shell/AdminEntryInstaller.h>
#include <Shell/AppDelegate.h>
#include <Shell/AppRouter.h>
#include <Shell/Localization.h>
#include <Shell/RatingPrompt.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dotwell::test {

class ShellStateFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Container::setUp(dir / "container");
    // Read before the root is redirected below; afterwards this would return the temporary
    // package, and tear-down could not restore the real one.
    savedBundleRoot_ = platform::Bundle::main().resourcePath();
    platform::createPrivateFolder(dir / "package");
    platform::Bundle::setMainRoot(dir / "package");
    savedDevice_ = platform::DeviceProfile::current();
    reporter = std::make_shared<platform::vendors::CrashReporter>(dir / "crash-report.json");
    platform::vendors::CrashReporter::setShared(reporter);
    resetShellState();
  }

  // Resets the shell while this test's reporter and package are still installed, then detaches
  // them.
  void TearDown() override {
    resetShellState();
    platform::vendors::CrashReporter::setShared(nullptr);
    platform::Bundle::setMainRoot(savedBundleRoot_);
    platform::DeviceProfile::setCurrent(savedDevice_);
  }

  static void resetShellState() {
    AppRouter::resetShared();
    AppDelegate::resetForTesting();
    AdminPinStore::resetShared();
    AdminEntryInstaller::resetForTesting();
    RatingPrompt::resetForTesting();
    Localization::resetForTesting();
    platform::system::Application::shared().reset();
    platform::system::ApplicationLifecycle::shared().reset();
    platform::system::StoreReview::shared().reset();
  }

  /// The app package's Info.plist with this version (none: no version entry).
  void setAppVersion(const std::optional<std::string>& version) {
    // With "2.1" the dict holds one key and string pair; with nullopt it stays empty. An empty
    // string still writes the entry, with an empty value.
    std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
    if (version) plist += "<key>CFBundleShortVersionString</key><string>" + *version + "</string>";
    plist += "</dict></plist>\n";
    platform::writeFileAtomically(dir / "package" / "Info.plist", std::string_view(plist));
  }

  void writePackageFile(const std::string& relative, std::string_view content) {
    const auto path = dir / "package" / relative;
    // The parent folder comes first so that a nested path works: "a/b.json" creates package/a,
    // then writes the file.
    platform::createPrivateFolder(path.parent_path());
    platform::writeFileAtomically(path, content);
  }

  platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  std::shared_ptr<platform::vendors::CrashReporter> reporter;

 private:
  std::filesystem::path savedBundleRoot_;
  platform::DeviceProfile savedDevice_;
};

/// The same, with a hosting view on a 375 x 812 test screen for the shell's views.
class ShellViewFixture : public ShellStateFixture {
 protected:
  void TearDown() override {
    host.reset();
    ShellStateFixture::TearDown();
  }
  void show(platform::ui::decl::AnyView view) {
    host = std::make_shared<platform::ui::decl::HostingView>(std::move(view));
    driver.install(host);
    settle();
  }
  /// Runs posted rebuilds (and what they post) without moving time.
  void settle() {
    // Needs a shown view, since host is dereferenced unchecked. The second pass runs what the
    // forced update posted.
    driver.settle();
    if (host->hasPendingUpdate()) host->updateNow();
    driver.settle();
  }
  platform::ui::Rect frameOf(std::string_view id) {
    auto* node = host->findNode(id);
    // Throwing names the missing id in the test failure instead of dereferencing null.
    if (!node) throw std::runtime_error("no node " + std::string(id));
    return host->windowFrame(*node);
  }

  // Uses the base fixture's loop, which is constructed before this member and destroyed after it.
  platform::ui::TestDriver driver{loop, platform::ui::TestDriver::customDevice({375, 812}, 1)};
  std::shared_ptr<platform::ui::decl::HostingView> host;
};

}  // namespace dotwell::test
