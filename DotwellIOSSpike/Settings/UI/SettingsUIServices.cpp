/*
 * Supplies the functions through which the settings screens reach the profile, account, ads and
 * browser, and checks page addresses before use. Screens call through the one shared set, whose
 * entries can be replaced and put back with `reset`. The default entries look up the bridge, store
 * or account at the time of the call, so the set can be built before those exist.
 */
#include <Settings/UI/SettingsUIServices.h>

#include <Settings/UI/SettingsUILog.h>

#include <Ads/Ads.h>
#include <Community/Account.h>
#include <Community/MurraBridgeImpl.h>
#include <Community/MyProfileStore.h>
#include <Content/Analytics.h>

#include <Platform/Core/LocalServices.h>
#include <Platform/Net/URL.h>
#include <Platform/System/URLOpener.h>

#include <v2/ios/MurraKitActions.h>
#include <v2/ios/MurraKitMurraManagerWrapper.h>

#include <algorithm>
#include <cctype>

namespace dotwell {

namespace {

// A value that never changes after subscription.
platform::Publisher<bool> constantPublisher(bool value) {
  // Sends the value during the subscription itself. Nothing follows, so the returned cancellable
  // has nothing to cancel.
  return platform::Publisher<bool>([value](platform::Publisher<bool>::Sink receive) {
    receive(value);
    return platform::AnyCancellable();
  });
}

// Null covers both a missing bridge and a store that could not be made; the two callers read
// either as an incomplete profile.
std::shared_ptr<MyProfileStore> profileStoreIfAny() {
  // The store is made over the bridge; before the bridge's bootstrap there is no profile.
  if (!MurraBridge::shared()) return nullptr;
  try {
    return MyProfileStore::sharedPointer();
  } catch (const std::exception& e) {
    settingsUILog().warning("[Settings] no profile store: {}", e.what());
    return nullptr;
  }
}

platform::Task<std::optional<ActionStatus>> bridgeDeleteMyProfile(double timeoutSeconds) {
  const auto bridge = MurraBridgeImpl::current();
  if (!bridge) {
    settingsUILog().warning("[Settings] no community bridge: the profile cannot be deleted");
    // No status means that no request was made; the settings panel judges it with
    // `deletionSucceeded` like any other outcome.
    co_return std::nullopt;
  }
  auto action = std::make_shared<MurraKitActionProfileActionDeleteMyProfile>();
  auto status = co_await bridge->executeAndWait(std::move(action), timeoutSeconds);
  co_return status;
}

std::string lowerCased(std::string text) {
  // The `unsigned char` parameter matters: passing a negative `char` to `std::tolower` is
  // undefined behaviour.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Built on first use and kept for the life of the program. `reset` assigns into this same object,
// so references from `shared` stay valid but see the new functions.
SettingsUIServices& settingsUISlot() {
  static SettingsUIServices services = SettingsUIServices::defaults();
  return services;
}

}  // namespace

SettingsUIServices SettingsUIServices::defaults() {
  SettingsUIServices s;
  s.babyMode = [] { return false; };
  s.babyModeChanges = [] { return constantPublisher(false); };
  s.selectCatalog = [] {};
  s.profileComplete = [] {
    const auto store = profileStoreIfAny();
    return store && store->state.get() == MyProfileStore::ProfileState::complete;
  };
  // Without a store the subscriber gets a single false; with one, each state is mapped to whether
  // it equals `complete`.
  s.profileCompleteChanges = [] {
    const auto store = profileStoreIfAny();
    if (!store) return constantPublisher(false);
    return store->state.publisher().map(
        [](const MyProfileStore::ProfileState& state) { return state == MyProfileStore::ProfileState::complete; });
  };
  s.pagesOrigin = platform::LocalServices::url("/content");
  s.openPage = [](const std::string& url) { platform::system::URLOpener::shared().open(url); };
  s.deleteMyProfile = [](double timeoutSeconds) { return bridgeDeleteMyProfile(timeoutSeconds); };
  s.deleteAllLocalData = [] {
    if (const auto bridge = MurraBridgeImpl::current()) bridge->manager()->deleteAllLocalData();
  };
  // This coroutine lambda captures nothing, and should stay so: captures live in the closure, not
  // in the coroutine frame, and would dangle if the entry were replaced during the wait.
  s.signOut = []() -> platform::Task<void> {
    const auto account = Account::sharedPointer();
    co_await account->signOut();
  };
  s.showMusicRewarded = []() -> platform::Task<bool> {
    auto shown = Ads::showRewarded(Analytics::RewardedVideoOrigin::musicSelection, std::nullopt);
    co_return co_await std::move(shown);
  };
  return s;
}

SettingsUIServices& SettingsUIServices::shared() { return settingsUISlot(); }

void SettingsUIServices::reset() { settingsUISlot() = defaults(); }

// Trailing slashes are dropped from the origin and none is added, so the path must bring its own:
// an origin ending in two slashes plus "/terms" joins with exactly one.
std::optional<std::string> checkedPageURL(std::string_view origin, std::string_view path) {
  std::string text(origin);
  while (!text.empty() && text.back() == '/') text.pop_back();
  text += path;
  // The joined text is parsed, not the origin alone, so the checks below apply to the very string
  // that is returned.
  const auto url = platform::net::URL::parse(text);
  if (!url) return std::nullopt;
  const std::string scheme = lowerCased(url->scheme());
  const std::string host = lowerCased(url->host());
  if (host.empty()) return std::nullopt;
  if (scheme == "https") return text;
  // Plain http is accepted just for the local machine. The IPv6 form is listed with and without
  // brackets, so either spelling of the host matches.
  const bool loopback = host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1";
  if (scheme == "http" && loopback) return text;
  return std::nullopt;
}

}  // namespace dotwell
