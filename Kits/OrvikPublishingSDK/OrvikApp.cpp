/*
 * Publishes the single runtime, wires the kits to it, runs the start-up and quit sequences, and
 * turns kit callbacks into calls on observers. Wiring hands out `shared_from_this()`, so it runs
 * on an instance from `make`, after construction. Long work goes through `tasks_`: the setup flow
 * settles network access, then refreshes the account and the inventory, while the first
 * configuration synchronisation runs beside it. The event sender calls back into the runtime for
 * supplementary ids and before an event goes out. `shutdown` ends these tasks before it stops the
 * services they use.
 */
#include <OrvikPublishingSDK/OrvikApp.h>

#include <OrvikPublishingSDK/AccountKitFacade.h>
#include <OrvikPublishingSDK/AccountManager.h>
#include <OrvikPublishingSDK/DynamicScreenDependencyAdapter.h>
#include <OrvikPublishingSDK/FacadeLog.h>
#include <OrvikPublishingSDK/OrvikEmbeddedUIElement.h>
#include <OrvikPublishingSDK/SurveyRepository.h>

#include <AccountKit/AccountInfo.h>
#include <AnalyticsKit/Event.h>
#include <AnalyticsKit/EventSender.h>
#include <AttributionServiceInterface/AttributionService.h>
#include <DynamicConfigurationKit/DynamicConfigurationSynchronizer.h>
#include <DynamicView/DynamicView.h>
#include <Logger/ApplicationStartPayload.h>
#include <Logger/EventPayloadInjectorForwarder.h>
#include <NetworkKit/NetworkAccessChecker.h>
#include <TrackingKit/TrackingKit.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/Fatal.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Uuid.h>
#include <Platform/Net/URL.h>
#include <Platform/System/AdvertisingIdentifier.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace orvik {

namespace {

// Published with release ordering and read with acquire, so a thread that sees the runtime also
// sees every field written before it was published.
std::atomic<OrvikApp*>& sharedSlot() {
  // A function-local static is built at first use, so the slot is ready even for a caller that
  // runs during static initialization.
  static std::atomic<OrvikApp*> slot{nullptr};
  return slot;
}
// Keeps the published runtime alive for the rest of the process.
std::shared_ptr<OrvikApp>& sharedOwner() {
  static std::shared_ptr<OrvikApp> owner;
  return owner;
}

void runtimeLog(logger::LogLevel level, std::string_view category, std::string_view message, std::string_view function,
                int line) {
  facadeLog(level, category, message, function, line);
}

}  // namespace

// The constructor is private, so `std::make_shared` cannot reach it and `new` is used here. The
// shared pointer must exist before any wiring, because `shared_from_this()` throws on an object
// that none owns.
std::shared_ptr<OrvikApp> OrvikApp::make(Fields fields) {
  return std::shared_ptr<OrvikApp>(new OrvikApp(std::move(fields)));
}

OrvikApp::OrvikApp(Fields fields) : fields_(std::move(fields)), tasks_(platform::ioPool()) {
  // The loader can be replaced at any time through `setDistantAssetProvider`, so the live value
  // sits behind a lock. The copy in `fields_` stays the one given at launch.
  distantAssetProvider_.write(fields_.distantAssetProvider);
  std::shared_ptr<const TrackingPermission> permission;
  // The aliasing constructor points at the kit's permission object but shares ownership of the
  // whole kit, so the permission cannot outlive it. Without a tracking kit the requester gets a
  // null pointer.
  if (fields_.trackingKit) permission = {fields_.trackingKit, &fields_.trackingKit->permission()};
  trackingRequester_ = std::make_shared<TrackingAuthorizationRequester>(std::move(permission));
  dynamicConfigurationObservers_ = std::make_shared<DynamicConfigurationObservers>();
}

OrvikApp& OrvikApp::shared() {
  OrvikApp* app = sharedSlot().load(std::memory_order_acquire);
  if (!app) platform::fatal(kUninitializedMessage);
  return *app;
}

std::shared_ptr<OrvikApp> OrvikApp::sharedPointer() { return shared().shared_from_this(); }

bool OrvikApp::isInitialized() { return sharedSlot().load(std::memory_order_acquire) != nullptr; }

void OrvikApp::setShared(std::shared_ptr<OrvikApp> app) {
  // The raw pointer is taken before the move, which empties `app`. The owner is filled before the
  // slot is stored, so a thread that reads the slot finds a runtime that is already kept alive.
  OrvikApp* raw = app.get();
  sharedOwner() = std::move(app);
  sharedSlot().store(raw, std::memory_order_release);
}

void OrvikApp::resetSharedForTesting() {
  // Reverse order of publishing: the slot is cleared before the owner lets go, so it does not
  // point at a destroyed runtime.
  sharedSlot().store(nullptr, std::memory_order_release);
  sharedOwner().reset();
}

void OrvikApp::configureEventSender() {
  if (const auto& parameters = fields_.startupParameter; parameters && parameters->urlOverrides()) {
    auto override = parameters->urlOverrideForCurrentRegion();
    // The override comes with the app's own package: any text that makes a URL is taken, and
    // anything else leaves the sender's endpoint as it is.
    if (const auto text = override ? override->eventOverride() : std::nullopt) {
      if (auto url = platform::net::URL::parse(*text)) fields_.eventSender->setOverrideUrl(*url);
    }
  }
  // These registrations precede `sendApplicationStartEvent` in the wiring order, so that the first
  // event can already carry the injected fields.
  fields_.eventSender->addPayloadInjector(shared_from_this());
  fields_.eventSender->addPayloadInjector(fields_.eventPayloadInjectorForwarder);
  fields_.eventSender->addObserver(shared_from_this());
}

void OrvikApp::configureDynamicView() {
  auto& dynamicView = DynamicView::shared();
  dynamicView.setEmbeddedUIElementsProvider(shared_from_this());
  // One adapter fills seven of the renderer's roles, while embedded elements come from the runtime
  // itself.
  const auto& adapter = fields_.dynamicScreenDependencyAdapter;
  dynamicView.setTrackingInfoDelegate(adapter);
  dynamicView.setLoginDelegate(adapter);
  dynamicView.setProfileDelegate(adapter);
  dynamicView.setAssetsDelegate(adapter);
  dynamicView.setErrorLogDelegate(adapter);
  dynamicView.setUserPermissionDelegate(adapter);
  dynamicView.setSurveyRepository(adapter);
  // With a startup parameter but no forced orientation, an empty table is written. Without a
  // startup parameter the renderer's mask is not touched.
  if (fields_.startupParameter) {
    dynamicView.setOrientationMask(
        fields_.startupParameter->forceDynamicViewOrientation().value_or(OrvikStartupParameter::OrientationTable{}));
  }
}

void OrvikApp::startSetupFlow() {
  if (fields_.buildValidator) {
    // The validator is held by `fields_`, so a strong capture in a callback it keeps would form a
    // cycle. Once the runtime is gone, the callback does nothing.
    std::weak_ptr<OrvikApp> weakSelf = weak_from_this();
    fields_.buildValidator->start([weakSelf](const std::shared_ptr<OrvikEventObserver>& observer) {
      if (auto self = weakSelf.lock()) self->eventObservers_.add(observer);
    });
  }
  setupTask_ = tasks_.launch(runSetupFlow(shared_from_this()));
}

// `self` is passed by value so that the coroutine frame owns a reference: the runtime stays alive
// across every suspension.
platform::Task<void> OrvikApp::runSetupFlow(std::shared_ptr<OrvikApp> self) {
  if (!self->fields_.networkAccessChecker->isNetworkAccessRequestDone()) {
    auto check = self->fields_.networkAccessChecker->checkNetworkAccess();
    co_await std::move(check);
  }
  // Observers are attached before the first synchronisation is launched, so its result finds them
  // in place. That synchronisation is a task of its own, and the account refresh does not wait for
  // it.
  self->fields_.dynamicConfigurationProvider->startObserving(self->dynamicConfigurationObservers_);
  self->tasks_.launch(runFirstSynchronisation(self));
  try {
    auto refresh = self->fields_.accountManager->accountKit()->refreshAccountInfo();
    co_await std::move(refresh);
  } catch (const platform::CancellationError&) {
    // Cancellation has its own handler ahead of the general one and is rethrown, so that quitting
    // ends the flow here instead of passing for a failed refresh and going on to the listeners.
    throw;
  } catch (const std::exception& error) {
    // The stored account state stands; listeners are told all the same.
    runtimeLog(logger::LogLevel::warning, kFacadeCategory, std::string("User info refresh failed: ") + error.what(),
               "startSetupFlow()", __LINE__);
  }
  runtimeLog(logger::LogLevel::debug, kFacadeCategory, "User info refreshed", "startSetupFlow()", __LINE__);
  // The flag is raised before the listeners are told. A listener that registers first and then
  // reads `isUserRegistrationInitialStatusChecked()` cannot miss the moment: it either reads true
  // or is in the table when the loop collects it.
  self->userInfoRefreshProcessCompleted_.store(true);
  for (const auto& listener : self->userStatusListeners_.allObjects())
    listener->onUserRegistrationInitialStatusChecked();
  try {
    auto inventory = self->fields_.accountManager->refreshLedgerInventory(AccountManagerRefreshOrigin::appStart);
    co_await std::move(inventory);
  } catch (const platform::CancellationError&) {
    throw;
  } catch (const std::exception& error) {
    runtimeLog(logger::LogLevel::warning, kFacadeCategory,
               std::string("User inventory refresh failed: ") + error.what(), "startSetupFlow()", __LINE__);
  }
  runtimeLog(logger::LogLevel::debug, kFacadeCategory, "User inventory refreshed", "startSetupFlow()", __LINE__);
}

// A failure ends here as a warning, and the setup flow running alongside does not see it.
platform::Task<void> OrvikApp::runFirstSynchronisation(std::shared_ptr<OrvikApp> self) {
  try {
    auto synchronisation = self->fields_.dynamicConfigurationSynchronizer->synchronizeIfNeeded();
    co_await std::move(synchronisation);
  } catch (const std::exception& error) {
    runtimeLog(logger::LogLevel::warning, kDynamicScreenCategory,
               std::string("Initial dynamic configuration request failed: ") + error.what(), "startSetupFlow()",
               __LINE__);
  }
}

void OrvikApp::sendApplicationStartEvent(const std::optional<OrvikLaunchOptions>& launchOptions) {
  // Absent launch options count as an ordinary launch: nullopt gives false, and only options with
  // `remoteNotification` set give true.
  const bool fromPush = launchOptions && launchOptions->remoteNotification;
  ApplicationStartPayload::make(fromPush, fields_.trackingKit->permission().authorizationStatusName())
      .send(*fields_.eventSender);
  fields_.trackingKit->eventSender().sendDeviceInfo([]() -> std::optional<std::string> {
    std::string identifier = platform::system::advertisingIdentifier();
    // The identifier is sent in lower case, so "AB12-CD" becomes "ab12-cd". Taking `unsigned char`
    // matters because `std::tolower` is undefined for negative values.
    std::transform(identifier.begin(), identifier.end(), identifier.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return identifier;
  });
}

void OrvikApp::shutdown() {
  platform::assertOnMainLoop();
  // The runtime's tasks go first because they call the adapter, the synchroniser and the sender
  // stopped below. The sender comes last, since the earlier steps may still produce events.
  tasks_.cancelAndJoin();
  // The screens' account, tracking and profile requests end before the services they use stop.
  if (fields_.dynamicScreenDependencyAdapter) fields_.dynamicScreenDependencyAdapter->shutdown();
  // Stopping is reached through the concrete class. The cast yields null for another
  // implementation or an empty field, and the step is then skipped.
  if (auto synchronizer = std::dynamic_pointer_cast<DynamicConfigurationSynchronizerImpl>(
          fields_.dynamicConfigurationSynchronizer))
    synchronizer->shutdown();
  if (fields_.eventSender) fields_.eventSender->shutdown();
}

void OrvikApp::applicationDidBecomeActive() { fields_.appsFlyerDelegate->start(); }

// The frame holds `this` and no shared pointer, so whoever awaits this task must keep the runtime
// alive until it ends.
platform::Task<void> OrvikApp::requestTrackingAuthorization() {
  auto request = trackingRequester_->requestTrackingAuthorization();
  co_await std::move(request);
}

void OrvikApp::requestTracking() { tasks_.launch(requestTrackingAuthorization()); }

void OrvikApp::notifyNotificationPermissionGranted() {
  for (const auto& observer : permissionObservers_.allObjects()) observer->onNotificationPermissionGranted();
}

void OrvikApp::notifyDynamicConfigurationObservers(const DynamicConfiguration& configuration) {
  dynamicConfigurationObservers_->publishDynamicConfiguration(configuration);
}

nlohmann::json OrvikApp::supplementaryPayload() {
  std::string attributionId = fields_.appsFlyerDelegate->attributionUserId();
  // In the dev environment an empty attribution id stops the program, so the attribution service
  // must have its id before a payload is built. In other environments the event carries an empty
  // "apps_flyer_id".
  if (attributionId.empty() && fields_.environment == OrvikCoreEnvironment::dev) {
    platform::fatal(kMissingAttributionIdMessage);
  }
  return nlohmann::json{{"apps_flyer_id", std::move(attributionId)}, {"installation_id", fields_.installationId}};
}

void OrvikApp::eventWillBeSent(const analytics::Event& event) {
  const auto observers = eventObservers_.allObjects();
  if (observers.empty()) return;
  // Parsed at most once; each observer still gets a payload of its own.
  const auto fields = OrvikEventPayload::supplementaryFieldsOf(event);
  for (const auto& observer : observers) {
    const OrvikEventPayload payload(event, fields);
    observer->onEventWillBeSent(payload);
  }
}

void OrvikApp::onCurrentUserDidChange(const OrvikCurrentUser& user, const std::optional<OrvikCurrentUser>&) {
  const auto level = user.authenticationLevel();
  // Validated implies registered: a validated user gives (true, true), a registered one (true,
  // false), any other level (false, false). The previous user is ignored, so listeners are told
  // even when both flags are unchanged.
  const bool isRegistered = level == OrvikAuthenticationLevel::registered ||
                            level == OrvikAuthenticationLevel::validated;
  const bool isValidated = level == OrvikAuthenticationLevel::validated;
  for (const auto& listener : userStatusListeners_.allObjects()) {
    listener->onUserRegisteredStatusChanged(isRegistered, isValidated);
  }
}

EmbeddedUIElement OrvikApp::viewForIdentifier(const std::string& identifier,
                                              std::shared_ptr<EmbeddedUIElementActionHandler> actionHandler) {
  // The wrapper ties the renderer's handler to this identifier, giving the app's provider a
  // handler of the kit's own type.
  auto adapter = std::make_shared<sdk::EmbeddedUIElementActionHandlerAdapter>(identifier, std::move(actionHandler));
  if (fields_.uiElementsProvider) {
    const sdk::OrvikEmbeddedUIElement element = fields_.uiElementsProvider->viewForIdentifier(identifier, adapter);
    return element.dynamicViewElement();
  }
  runtimeLog(logger::LogLevel::critical, kFacadeCategory,
             "Failed to retrieve embedded UI element for id: " + identifier, __func__, __LINE__);
  // The renderer expects an element for every identifier: an empty view keeps the page whole.
  return EmbeddedUIElement(0, std::monostate{});
}

void OrvikApp::retryUserRegistrationCheck() {
  auto self = shared_from_this();
  // The lambda captures nothing and takes the runtime as a parameter: captures live in the
  // closure, which is gone once this method returns, whereas parameters live in the coroutine
  // frame. Errors are swallowed, and the completed flag and the listeners are not touched here.
  auto retry = [](std::shared_ptr<OrvikApp> app) -> platform::Task<void> {
    try {
      auto refresh = app->fields_.accountManager->accountKit()->refreshAccountInfo();
      co_await std::move(refresh);
    } catch (...) {
    }
  };
  tasks_.launch(retry(std::move(self)));
}

bool OrvikApp::isUserRegistered() const {
  // Read from the account kit at each call, not cached. `verified` counts as registered too,
  // matching the rule in `onCurrentUserDidChange`.
  const auto level = fields_.accountManager->accountKit()->accountInfo().authenticationLevel();
  return level == account::AuthenticationLevel::authentified || level == account::AuthenticationLevel::verified;
}

bool OrvikApp::isUserValidated() const {
  return fields_.accountManager->accountKit()->accountInfo().authenticationLevel() ==
         account::AuthenticationLevel::verified;
}

bool OrvikApp::isNetworkAccessRequestDone() const { return fields_.networkAccessChecker->isNetworkAccessRequestDone(); }

platform::Task<void> OrvikApp::checkNetworkAccess() {
  auto check = fields_.networkAccessChecker->checkNetworkAccess();
  co_await std::move(check);
}

void OrvikApp::sendEvent(std::string_view type, std::string_view value) { fields_.eventSender->sendEvent(type, value); }

}  // namespace orvik
