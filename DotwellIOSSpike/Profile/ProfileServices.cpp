/*
 * Connects the profile screens to the app's shared stores through one replaceable service object.
 * Reads and actions look their store up at the time of the call and fall back to an empty list,
 * `anonymous`, `failed` or no action when an optional store is absent. The router's part comes
 * from the shell hooks, with fixed answers for the empty ones. `ProfileChanges` merges the stores'
 * change signals into a single observable, made on first request and then shared by later callers.
 */
#include <Profile/ProfileServices.h>

#include <Community/Account.h>
#include <Community/MurraBridgeImpl.h>
#include <Content/MurraBridge.h>
#include <Content/ProjectStore.h>
#include <Editor/Engine/PixelEditorStore.h>
#include <Game/GameView.h>
#include <Overlay/LayoutScale.h>
#include <Progress/BookmarkStore.h>
#include <Settings/UI/SettingsView.h>
#include <Settings/UI/SignUpPanelView.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/UI/Declarative/ForwardedChanges.h>
#include <Platform/UI/Declarative/PresentationOptions.h>

#include <v2/ios/MurraKitMurraManagerWrapper.h>

#include <chrono>
#include <mutex>

namespace dotwell {

namespace decl = platform::ui::decl;

namespace {

// A static inside the function is built on first use, so `shared()` and `setShared()` work on the
// same slot whatever order other globals are initialised in.
std::shared_ptr<ProfileServices>& servicesSlot() {
  static std::shared_ptr<ProfileServices> slot;
  return slot;
}

// Stands in for a missing hook: each subscriber gets the value once, during the subscription, and
// there is nothing to cancel afterwards.
platform::Publisher<bool> constant(bool value) {
  return platform::Publisher<bool>([value](platform::Publisher<bool>::Sink sink) {
    sink(value);
    return platform::AnyCancellable();
  });
}

/// Announces the changes of every store the profile reads, and of the baby mode.
class ProfileChanges final : public decl::ObservableObject {
 public:
  explicit ProfileChanges(const ProfileShellHooks& hooks) {
    // This assignment replaces the whole vector, so it has to come before the `push_back` calls
    // below; moved later, it would drop the subscriptions made before it.
    subscriptions_ = decl::forwardChanges(*this, BookmarkStore::shared());
    auto announce = [this](const auto&) { sendChange(); };
    // Whether the account, the profile store and the project store exist is decided here, once,
    // when the object is built. One that is absent at this point is left out of the announcements
    // of this object.
    if (const auto account = Account::sharedPointer()) {
      subscriptions_.push_back(account->objectWillChange().sink([this](const int&) { sendChange(); }));
    }
    if (MurraBridge::shared()) {
      const auto store = MyProfileStore::sharedPointer();
      subscriptions_.push_back(store->objectWillChange().sink([this](const int&) { sendChange(); }));
    }
    if (const auto projects = ProjectStore::shared()) {
      // The first value is the current state, not a change, so it is dropped; otherwise merely
      // building this object would announce a change. The drafts and the baby mode are treated in
      // the same way.
      subscriptions_.push_back(projects->recordsPublisher().dropFirst().sink(announce));
    }
    subscriptions_.push_back(PixelEditorStore::shared().drafts().publisher().dropFirst().sink(announce));
    subscriptions_.push_back(PixelEditorStore::shared().changeNotice().sink(announce));
    if (hooks.babyModeChanges) subscriptions_.push_back(hooks.babyModeChanges().dropFirst().sink(announce));
  }

 private:
  // The sinks capture `this`, so the subscriptions are held by the object itself and have to go
  // when it goes.
  std::vector<platform::AnyCancellable> subscriptions_;
};

class ProfileServicesImpl final : public ProfileServices {
 public:
  explicit ProfileServicesImpl(ProfileShellHooks hooks) : hooks_(std::move(hooks)) {}

  std::shared_ptr<decl::ObservableObject> changes() override {
    // Built on first use and kept, so the screens observe one object and the stores are subscribed
    // to once per service instance.
    if (!changes_) changes_ = std::make_shared<ProfileChanges>(hooks_);
    return changes_;
  }
  // Calling an empty `std::function` throws, so each hook is tested before it is called.
  bool babyMode() const override { return hooks_.babyMode && hooks_.babyMode(); }
  platform::Publisher<bool> babyModeChanges() override {
    return hooks_.babyModeChanges ? hooks_.babyModeChanges() : constant(false);
  }
  platform::Publisher<bool> profileTabSelected() override {
    return hooks_.profileTabSelected ? hooks_.profileTabSelected() : constant(false);
  }
  void selectCatalog() override {
    if (hooks_.selectCatalog) hooks_.selectCatalog();
  }

  std::vector<ProfileProjectRecord> inProgressProjects() const override {
    const auto store = ProjectStore::shared();
    return store ? store->inProgressProfileProjects() : std::vector<ProfileProjectRecord>{};
  }
  std::vector<ProfileProjectRecord> completedProjects() const override {
    const auto store = ProjectStore::shared();
    return store ? store->completedProfileProjects() : std::vector<ProfileProjectRecord>{};
  }
  std::vector<CatalogPost> bookmarks() const override { return BookmarkStore::shared().bookmarks.get(); }
  std::vector<std::shared_ptr<PixelEditorDraft>> drafts() const override {
    return PixelEditorStore::shared().drafts().get();
  }
  std::optional<std::string> createDraftProject(const std::string& draftId) override {
    // Passes on the id of the project that publishing the draft creates, or none.
    return PixelEditorStore::shared().publishDraft(draftId);
  }
  void sendViewPostFeedback(const std::string& postId) override {
    if (const auto bridge = MurraBridge::shared()) bridge->sendViewPostFeedback(postId);
  }

  bool isSignedIn() const override {
    const auto account = Account::sharedPointer();
    return account && account->isSignedIn();
  }
  MyProfileStore::ProfileState profileState() const override {
    const auto store = profileStore();
    return store ? store->state.get() : MyProfileStore::ProfileState::anonymous;
  }
  std::optional<DotwellProfile> profile() const override {
    const auto store = profileStore();
    return store ? store->profile.get() : std::nullopt;
  }
  platform::Task<ProfileUpdateResult> createProfile(std::string username,
                                                    std::optional<std::string> jpegPath) override {
    // With no profile store the task completes with `failed`, so the screens handle a missing
    // community library like any other failed update. `saveEdits` does the same.
    const auto store = profileStore();
    if (!store) co_return ProfileUpdateResult::failed;
    auto created = store->createProfile(std::move(username), std::move(jpegPath));
    co_return co_await std::move(created);
  }
  platform::Task<ProfileUpdateResult> saveEdits(std::optional<std::string> username,
                                                std::optional<std::string> jpegPath) override {
    const auto store = profileStore();
    if (!store) co_return ProfileUpdateResult::failed;
    auto saved = store->editProfile(std::move(username), std::move(jpegPath));
    co_return co_await std::move(saved);
  }
  platform::Task<std::optional<std::string>> avatarURL(std::string pictureFileId) override {
    const auto store = profileStore();
    if (!store) co_return std::nullopt;
    auto url = store->avatarURL(std::move(pictureFileId));
    co_return co_await std::move(url);
  }

  platform::Task<void> waitForPendingActions(double timeoutSeconds) override {
    const auto bridge = MurraBridgeImpl::current();
    if (!bridge) co_return;
    const auto pending = bridge->manager()->actionExecutor()->pendingActions();
    // The deadline is taken from the monotonic clock, so setting the device's time does not
    // shorten or stretch the wait. The double is converted to whole nanoseconds: 2.5 seconds
    // become 2,500,000,000.
    const auto deadline = platform::Clock::shared().monotonicNow() + std::chrono::duration_cast<platform::Nanoseconds>(
                                                                         std::chrono::duration<double>(timeoutSeconds));
    // Polls every 100 ms and ends normally both when the actions are drained and when time is up,
    // so the caller cannot tell the two apart. A timeout of 0 returns without sleeping; otherwise
    // the last sleep may run about 100 ms past the deadline.
    while (!pending->value().values().empty() && platform::Clock::shared().monotonicNow() < deadline) {
      co_await platform::sleep(std::chrono::milliseconds(100));
    }
  }
  void deleteAllLocalData() override {
    if (const auto bridge = MurraBridgeImpl::current()) bridge->manager()->deleteAllLocalData();
  }
  platform::Task<void> signOut() override {
    const auto account = Account::sharedPointer();
    if (!account) co_return;
    auto signingOut = account->signOut();
    co_await std::move(signingOut);
  }

  decl::AnyView gameScreen(GameInputs inputs) override { return decl::AnyView(GameView(std::move(inputs))); }
  decl::AnyView settingsScreen() override { return decl::AnyView(SettingsView()); }
  decl::AnyView signUpPanel() override {
    // The panel takes its design scale and screen size from the device and not from the presenting
    // view, and its clear background lets the screen beneath show through.
    const auto& device = platform::DeviceProfile::current();
    const platform::ui::Size screen{device.screenWidth, device.screenHeight};
    return decl::presentationBackground(decl::AnyView(SignUpPanelView())
                                            .environment<decl::DesignScaleKey>(scaleForScreen(screen))
                                            .environment<decl::ScreenSizeKey>(screen),
                                        platform::ui::Color::clear());
  }

 private:
  // The bridge is checked first, so the profile store is not asked for while there is no community
  // library. Callers have to handle the null result.
  static std::shared_ptr<MyProfileStore> profileStore() {
    if (!MurraBridge::shared()) return nullptr;
    return MyProfileStore::sharedPointer();
  }

  ProfileShellHooks hooks_;
  std::shared_ptr<ProfileChanges> changes_;
};

}  // namespace

std::shared_ptr<ProfileServices> ProfileServices::shared() {
  // The reference lets the default be stored in the slot itself. Services built here have empty
  // hooks, so the shell has to install its own through `setShared` for the router parts to work.
  auto& slot = servicesSlot();
  if (!slot) slot = makeProfileServices({});
  return slot;
}

// Passing null empties the slot, and the next `shared()` builds the default again. Code that
// already holds the previous services keeps them alive through its own pointer.
void ProfileServices::setShared(std::shared_ptr<ProfileServices> services) { servicesSlot() = std::move(services); }

std::shared_ptr<ProfileServices> makeProfileServices(ProfileShellHooks hooks) {
  return std::make_shared<ProfileServicesImpl>(std::move(hooks));
}

}  // namespace dotwell
