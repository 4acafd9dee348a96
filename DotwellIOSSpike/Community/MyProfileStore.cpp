/*
 * Turns two sources of events, the bridge's profile publisher and the account's change notice,
 * into the published `profile` and `state`. A library change is read again through
 * `applyLocalProfile`, while an account change matters only when the sign-in state flips.
 * `refresh` publishes the local data first and then spawns `runFetch`, which applies the result or
 * offers a retry that leads back to `refresh`. Creating and editing go straight to the bridge and
 * return its answer without setting the published values themselves. Only the shared slot is
 * guarded by a mutex; everything else relies on staying on the main run loop.
 */
#include <Community/MyProfileStore.h>

#include <Community/CommunityLog.h>
#include <Overlay/ConfirmationView.h>
#include <Overlay/LoadingPanel.h>
#include <Overlay/OverlayItem.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PanelCenter.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/SecureRandom.h>
#include <Platform/Core/RunLoop.h>

#include <mutex>
#include <stdexcept>

namespace dotwell {

namespace {

std::mutex& profileStoreSlotMutex() {
  static std::mutex m;
  return m;
}
// Hands out the slot itself by reference, so callers must hold `profileStoreSlotMutex` for as long
// as they use it.
std::shared_ptr<MyProfileStore>& profileStoreSlot() {
  static std::shared_ptr<MyProfileStore> slot;
  return slot;
}

}  // namespace

// The reference does not own the store. Code that may outlast a `setShared` call should hold
// `sharedPointer()` instead.
MyProfileStore& MyProfileStore::shared() { return *sharedPointer(); }

std::shared_ptr<MyProfileStore> MyProfileStore::sharedPointer() {
  std::lock_guard lock(profileStoreSlotMutex());
  auto& slot = profileStoreSlot();
  if (!slot) {
    auto bridge = std::dynamic_pointer_cast<MyProfileBridge>(MurraBridge::shared());
    if (!bridge) throw std::logic_error("MyProfileStore is used before the community bridge exists");
    // The mutex is held while `make` runs, including its first refresh. It is not recursive, so
    // nothing called synchronously from there may ask for the shared store. If the bridge check
    // above throws, the slot stays empty and a later call tries again.
    slot = make(std::move(bridge), Account::sharedPointer());
  }
  return slot;
}

void MyProfileStore::setShared(std::shared_ptr<MyProfileStore> store) {
  std::lock_guard lock(profileStoreSlotMutex());
  profileStoreSlot() = std::move(store);
}

MyProfileStore::MyProfileStore(std::shared_ptr<MyProfileBridge> bridge, std::shared_ptr<Account> account)
    : bridge_(std::move(bridge)), account_(std::move(account)) {
  observe(profile, state);
  // Taken before `make` subscribes, so an account notice that leaves the sign-in state as it was
  // is ignored from the start.
  lastSignedInState_ = account_->isSignedIn();
}

// Subscribing and fetching need a store already owned by a shared pointer, which a constructor
// cannot offer. A store built directly has no subscriptions and no first refresh.
std::shared_ptr<MyProfileStore> MyProfileStore::make(std::shared_ptr<MyProfileBridge> bridge,
                                                     std::shared_ptr<Account> account) {
  platform::assertOnMainLoop();
  auto store = std::make_shared<MyProfileStore>(std::move(bridge), std::move(account));
  std::weak_ptr<MyProfileStore> weak = store;
  // The store owns these subscriptions, so the handlers hold it weakly; a strong capture would
  // form a cycle and keep it alive for good. The value sent is ignored because `applyLocalProfile`
  // reads the bridge itself.
  store->bridge_->myProfilePublisher()
      .sink([weak](const DotwellProfile&) {
        if (auto self = weak.lock()) self->applyLocalProfile();
      })
      .store(store->cancellables_);
  // The account announces a change before it makes it: the hop lets the handler read the new values.
  store->account_->objectWillChange()
      .sink([weak](int) {
        platform::post(platform::mainExecutor(), [weak] {
          if (auto self = weak.lock()) self->handleAccountChange();
        });
      })
      .store(store->cancellables_);
  if (!store->account_->isSignedIn()) {
    store->refresh(false, false);
  } else {
    // A launch with a complete profile stored locally fetches silently.
    store->refresh(store->bridge_->myProfile().username.empty(), false);
  }
  return store;
}

void MyProfileStore::applyLocalProfile() {
  // The account decides first: a profile still held by the library is not shown once the user is
  // signed out.
  if (!account_->isSignedIn()) {
    state.set(ProfileState::anonymous);
    profile.set(std::nullopt);
    return;
  }
  auto mine = bridge_->myProfile();
  if (!mine.username.empty()) {
    profile.set(std::move(mine));
    state.set(ProfileState::complete);
  } else {
    profile.set(std::nullopt);
    state.set(ProfileState::noProfile);
  }
}

void MyProfileStore::handleAccountChange() {
  const bool signedIn = account_->isSignedIn();
  if (signedIn == lastSignedInState_) return;
  lastSignedInState_ = signedIn;
  if (signedIn) {
    refresh(true, true);
  } else {
    // The fetch is cancelled before the anonymous state is published, so its late result cannot
    // bring the profile back.
    cancelFetch();
    applyLocalProfile();
  }
}

void MyProfileStore::cancelFetch() {
  if (fetchTask_) fetchTask_->cancel();
  fetchTask_.reset();
}

void MyProfileStore::refresh(bool showLoading, bool syncProjects) {
  applyLocalProfile();
  if (!account_->isSignedIn()) {
    cancelFetch();
    return;
  }
  if (fetchTask_) fetchTask_->cancel();
  // Each fetch gets its own number. If fetch 3 is replaced by fetch 4, fetch 3 no longer matches
  // and cannot clear the handle of fetch 4.
  const std::uint64_t generation = ++fetchGeneration_;
  fetchTask_ = platform::spawn(platform::mainExecutor(),
                               runFetch(weak_from_this(), generation, showLoading, syncProjects));
}

platform::Task<void> MyProfileStore::runFetch(std::weak_ptr<MyProfileStore> weak, std::uint64_t generation,
                                              bool showLoading, bool syncProjects) {
  // The store is locked once and then kept alive until the fetch ends. If it is gone before the
  // task starts, no panel is shown.
  auto self = weak.lock();
  if (!self) co_return;
  std::optional<std::string> panelId;
  if (showLoading) {
    panelId = LoadingPanel::shared().show("profile-fetch");
  }
  // Starts as `failed` so that an exception other than a cancellation ends in the retry branch
  // below.
  MyProfileFetchResult result = MyProfileFetchResult::failed;
  bool cancelled = false;
  try {
    if (showLoading) co_await platform::yield();
    result = co_await self->fetchProfileAndProjects(syncProjects);
    // The bridge may return normally after a cancellation, as its project paging does, so this
    // check is what turns that case into the cancelled path.
    co_await platform::checkCancellation();
  } catch (const std::exception& e) {
    // A cancelled fetch ends without touching anything; the bridge's operations never throw.
    cancelled = platform::isCancellation(e);
    if (!cancelled) communityLog().error("[MyProfileStore] fetch failed: {}", e.what());
  }
  // The panel goes whatever happened: a cancelled fetch must not leave it up.
  if (panelId) LoadingPanel::shared().hide(*panelId);
  if (cancelled) co_return;
  switch (result) {
    case MyProfileFetchResult::found:
      self->applyLocalProfile();
      break;
    case MyProfileFetchResult::missing:
      // The service's answer outranks a profile still held locally.
      self->profile.set(std::nullopt);
      self->state.set(ProfileState::noProfile);
      break;
    case MyProfileFetchResult::failed:
      // A silent fetch fails silently and leaves the local values on show.
      if (showLoading) self->offerRetry(syncProjects);
      break;
  }
  if (generation == self->fetchGeneration_) self->fetchTask_.reset();
}

platform::Task<MyProfileFetchResult> MyProfileStore::fetchProfileAndProjects(bool syncProjects) {
  const auto result = co_await bridge_->fetchMyProfile();
  // Projects are fetched only for a profile that was found, and the outcome of that fetch does not
  // alter the result.
  if (result == MyProfileFetchResult::found && syncProjects) {
    co_await platform::checkCancellation();
    co_await bridge_->fetchAllMyProjects(false);
  }
  co_return result;
}

// The button may be pressed after the store is gone, hence the weak pointer. The retry keeps
// `syncProjects`, so a sign-in that failed at first still gets its projects.
void MyProfileStore::offerRetry(bool syncProjects) {
  std::weak_ptr<MyProfileStore> weak = weak_from_this();
  ConfirmationView panel(OverlayStrings::localized("profile_fetch_failed"), OverlayStrings::localized("button_retry"),
                         OverlayStrings::localized("button_cancel"), ConfirmStyle::blue, [weak, syncProjects] {
                           if (auto self = weak.lock()) self->refresh(true, syncProjects);
                         });
  PanelCenter::shared().present(OverlayItem::make(true, std::move(panel)));
}

platform::Task<ProfileUpdateResult> MyProfileStore::createProfile(std::string username,
                                                                  std::optional<std::string> picturePath) {
  const std::string panelId = LoadingPanel::shared().show("profile-create");
  co_await platform::yield();
  std::optional<std::string> pictureId;
  // Without its picture the profile is still created.
  if (picturePath) pictureId = co_await bridge_->uploadAvatar(*picturePath);
  const auto result = co_await bridge_->updateMyProfile(std::move(username), pictureId, "");
  LoadingPanel::shared().hide(panelId);
  co_return result;
}

platform::Task<ProfileUpdateResult> MyProfileStore::editProfile(std::optional<std::string> username,
                                                                std::optional<std::string> picturePath) {
  const std::string panelId = LoadingPanel::shared().show("profile-edit");
  co_await platform::yield();
  // The update sends user name, picture and biography together, so fields the user left alone are
  // filled from this copy, taken before the upload suspends.
  const DotwellProfile current = bridge_->myProfile();
  std::optional<std::string> pictureId = current.pictureFileId;
  if (picturePath) {
    pictureId = co_await bridge_->uploadAvatar(*picturePath);
    if (!pictureId) {
      // An edit whose picture could not be uploaded sends nothing.
      LoadingPanel::shared().hide(panelId);
      co_return ProfileUpdateResult::failed;
    }
  }
  const auto result = co_await bridge_->updateMyProfile(username.value_or(current.username), pictureId,
                                                        current.biography);
  LoadingPanel::shared().hide(panelId);
  co_return result;
}

platform::Task<std::optional<std::string>> MyProfileStore::avatarURL(std::string pictureFileId) {
  // The local pointer keeps the bridge alive across the wait, without relying on the store's
  // member.
  auto bridge = bridge_;
  auto url = bridge->profilePictureURL(std::move(pictureFileId));
  co_return co_await std::move(url);
}

platform::Task<std::optional<std::string>> MyProfileBridge::profilePictureURL(std::string) { co_return std::nullopt; }

std::string MyProfileStore::generateUsername(int length) {
  // Converted to an unsigned size, a negative length would become an enormous target.
  if (length < 0) throw std::invalid_argument("a user name suffix cannot have a negative length");
  std::string name(kUsernamePrefix);
  // 252 is the largest multiple of 36 below 256: bytes at or above it are drawn again, so each
  // character is exactly uniform.
  constexpr unsigned kLimit = 256 - 256 % kUsernameAlphabet.size();
  while (name.size() < kUsernamePrefix.size() + static_cast<std::size_t>(length)) {
    // Asks only for the characters still missing, so the name cannot overshoot. With length 8 and
    // one byte rejected, the next round draws a single byte. Length 0 gives the prefix alone.
    const std::size_t missing = kUsernamePrefix.size() + static_cast<std::size_t>(length) - name.size();
    for (const auto byte : platform::secureRandomBytes(missing)) {
      if (static_cast<unsigned>(byte) >= kLimit) continue;
      name.push_back(kUsernameAlphabet[static_cast<unsigned>(byte) % kUsernameAlphabet.size()]);
    }
  }
  return name;
}

}  // namespace dotwell
