// `Orvik::initialize`: the kits built in their fixed order (the order matters: each kit is given
// the ones made before it, and the runtime is published only once it is whole).
#include <OrvikPublishingSDK/OrvikInitialization.h>

#include <OrvikPublishingSDK/ABTestDefaultPayloadInjector.h>
#include <OrvikPublishingSDK/ABTestFacade.h>
#include <OrvikPublishingSDK/AccountKitFacade.h>
#include <OrvikPublishingSDK/AccountManager.h>
#include <OrvikPublishingSDK/DependencyHelper.h>
#include <OrvikPublishingSDK/DynamicConfigurationUnarchiverAdapter.h>
#include <OrvikPublishingSDK/DynamicScreenDependencyAdapter.h>
#include <OrvikPublishingSDK/FacadeLog.h>
#include <OrvikPublishingSDK/Orvik.h>
#include <OrvikPublishingSDK/PromotionalPlacementArbitrationEngine.h>
#include <OrvikPublishingSDK/PromotionalPlacementArbitrationTable.h>
#include <OrvikPublishingSDK/PublishingDataBundle.h>
#include <OrvikPublishingSDK/RemoteImageLoaderAdapter.h>
#include <OrvikPublishingSDK/SurveyRepository.h>
#include <OrvikPublishingSDK/WalletManager.h>

#include <ABTestKit/ABTestEngine.h>
#include <AccountKit/AccountKit.h>
#include <AnalyticsKit/AnalyticsKitManagerImpl.h>
#include <AnalyticsKit/EventSenderImpl.h>
#include <AttributionServiceInterface/AttributionService.h>
#include <DynamicScreen/DynamicScreenLogger.h>
#include <DynamicView/DynamicViewResources.h>
#include <DynamicConfigurationKit/AppManifestProvider.h>
#include <DynamicConfigurationKit/ConfigurationSynchroniserLogger.h>
#include <DynamicConfigurationKit/DynamicConfigurationSynchronizer.h>
#include <DynamicView/DynamicViewLogger.h>
#include <InstallationKit/FirstLaunchChecker.h>
#include <InstallationKit/InstallationIdStorage.h>
#include <InstallationKit/Logger.h>
#include <LedgerKit/LedgerKit.h>
#include <Logger/AdsEventDelegate.h>
#include <Logger/AttributionEventSenderImpl.h>
#include <Logger/DynamicLinkEventSender.h>
#include <Logger/EventPayloadInjectorForwarder.h>
#include <Logger/MetricsEventSenderAdapter.h>
#include <Logger/OrvikErrorLogReporter.h>
#include <Logger/OrvikLogsDelegate.h>
#include <Logger/PSDKLogger.h>
#include <Logger/PushEventDelegate.h>
#include <Platform/System/Application.h>
#include <Logger/TrackingKitEventSenderAdapter.h>
#include <MetricsKit/MetricsConfig.h>
#include <MetricsKit/MetricsKitImpl.h>
#include <NetworkKit/NetworkAccessCheckerEventSender.h>
#include <NetworkKit/NetworkAccessCheckerImpl.h>
#include <PerformanceTracking/PerformanceTracking.h>
#include <TrackingKit/TrackingKitImpl.h>
#include <TrackingKit/TrackingKitSettings.h>
#include <UnarchiverInterface/Unarchiver.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Fatal.h>
#include <Platform/Net/URL.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/ApplicationLifecycle.h>
#include <Platform/System/NotificationCenter.h>

#include <array>
#include <cctype>
#include <cstdint>

namespace orvik {

namespace {

// The attribution service's developer key, stored masked so it does not read as text in the binary.
constexpr std::uint8_t kAttributionKeyMask = 0x5A;
constexpr std::array<std::uint8_t, 22> kAttributionKeyTable = {0x3E, 0x35, 0x2E, 0x2D, 0x3F, 0x36, 0x36, 0x1E,
                                                               0x3F, 0x2C, 0x1B, 0x2E, 0x2E, 0x28, 0x11, 0x3F,
                                                               0x23, 0x6A, 0x6A, 0x6A, 0x6A, 0x6B};

bool isValidProjectId(const std::string& id) {
  if (id.empty() || id.size() > 128) return false;
  for (unsigned char c : id) {
    if (!std::isalnum(c) && c != '-' && c != '_') return false;
  }
  return true;
}

std::string requireURL(std::string text, std::string_view service) {
  if (!platform::net::URL::parse(text)) {
    platform::fatal("Cannot form the " + std::string(service) + " URL of the publishing kits from their settings");
  }
  return text;
}

void initLog(std::string_view message) { facadeLog(logger::LogLevel::info, kFacadeCategory, message, "initialize", 0); }

/// The analytics event sender as the account, ledger and network kits see it.
class EventSenderAdapter final : public account::AccountKitEventDelegate,
                                 public ledger::LedgerKitEventDelegate,
                                 public NetworkAccessCheckerEventSender {
 public:
  explicit EventSenderAdapter(std::shared_ptr<analytics::EventSender> eventSender)
      : eventSender_(std::move(eventSender)) {}
  void sendEvent(std::string_view type, std::string_view value) override { eventSender_->sendEvent(type, value); }
  void sendLedgerEvent(const std::string& type, const std::string& value) override {
    eventSender_->sendEvent(type, value);
  }

 private:
  std::shared_ptr<analytics::EventSender> eventSender_;
};

/// The ledger's access tokens from the account kit; its errors pass unchanged.
class AccountKitLedgerAdapter final : public ledger::LedgerKitCredentialsProvider {
 public:
  explicit AccountKitLedgerAdapter(std::shared_ptr<account::AccountKit> accountKit)
      : accountKit_(std::move(accountKit)) {}
  platform::Task<std::string> getAccessToken() override { return tokenText(accountKit_->getAccessToken()); }
  platform::Task<std::string> refreshAccessToken() override { return tokenText(accountKit_->refreshAccessToken()); }

 private:
  static platform::Task<std::string> tokenText(platform::Task<account::AccessToken> request) {
    const account::AccessToken token = co_await std::move(request);
    co_return token.token;
  }
  std::shared_ptr<account::AccountKit> accountKit_;
};

/// The renderer's logger delegate over the SDK logger (the renderer holds it weakly, so the
/// facade keeps it for the process).
class DynamicViewLoggerAdapter final : public DynamicViewLoggerDelegate {
 public:
  explicit DynamicViewLoggerAdapter(std::shared_ptr<PSDKLogger> logger) : logger_(std::move(logger)) {}
  void log(std::int64_t level, const std::string& message, DynamicViewErrorRef error, const std::string& subsystem,
           const std::string& category, const std::string& function, const std::string& file,
           std::int64_t line) override {
    const auto mapped = logger::logLevelFromRawValue(static_cast<int>(level)).value_or(logger::LogLevel::info);
    logger_->log(mapped, message, std::move(error), subsystem, category, function, file, static_cast<int>(line));
  }

 private:
  std::shared_ptr<PSDKLogger> logger_;
};

std::shared_ptr<DynamicViewLoggerAdapter>& dynamicViewLoggerAdapter() {
  static std::shared_ptr<DynamicViewLoggerAdapter> adapter;
  return adapter;
}

/// The did-become-active observation; lasts for the process.
platform::AnyCancellable& activationObservation() {
  static platform::AnyCancellable observation;
  return observation;
}

OrvikBackendKits makeRealBackend(const OrvikBackendSetup& setup) {
  auto accountKit = account::AccountKit::create(account::AccountKitOptions{
      .appId = setup.appId,
      .installationId = setup.installationId,
      .baseURL = setup.accountURL,
      .environment = setup.isDevelopment ? account::AccountKitEnvironment::dev : account::AccountKitEnvironment::prod,
      .logger = setup.logger,
      .eventSender = setup.accountEventDelegate,
      .userDefaults = setup.userDefaults.get(),
  });
  auto ledgerKit = std::make_shared<ledger::LedgerKit>(
      ledger::LedgerKit::Options{
          .baseURL = setup.ledgerURL,
          .environment = setup.isDevelopment ? ledger::LedgerKitEnvironment::dev : ledger::LedgerKitEnvironment::prod,
          .orvikAppId = setup.appId,
          .logger = setup.logger,
          .eventSender = setup.ledgerEventDelegate,
          .credentialsProvider = std::make_shared<AccountKitLedgerAdapter>(accountKit),
      },
      *setup.userDefaults);
  return {std::make_shared<AccountKitFacadeImpl>(accountKit), std::make_shared<LedgerKitFacadeImpl>(ledgerKit)};
}

/// The survey answers of the runtime's repository, for every manifest build.
std::vector<SurveyAnswer> storedSurveyAnswers() {
  std::vector<SurveyAnswer> answers;
  for (const auto& survey : OrvikApp::shared().fields().surveyRepository->answeredSurveys()) {
    answers.push_back(SurveyAnswer{survey.surveyId(), survey.userAnswers()});
  }
  return answers;
}

}  // namespace

std::string defaultAttributionDevKey() {
  std::string key;
  key.reserve(kAttributionKeyTable.size());
  for (std::uint8_t byte : kAttributionKeyTable) key.push_back(static_cast<char>(byte ^ kAttributionKeyMask));
  return key;
}

OrvikServiceURLs OrvikServiceURLs::make(const OrvikServiceHosts& hosts, OrvikCoreEnvironment environment,
                                        const std::string& cloudProjectId) {
  if (!isValidProjectId(cloudProjectId)) {
    platform::fatal("Cannot form the publishing kits' service URLs: the cloud project id is not usable in a URL");
  }
  const bool prod = environment == OrvikCoreEnvironment::prod;
  std::string abTest = prod ? hosts.abTestProductionPattern : hosts.abTestDevelopmentPattern;
  if (auto at = abTest.find("{project}"); at != std::string::npos) abTest.replace(at, 9, cloudProjectId);
  return OrvikServiceURLs{
      .events = requireURL((prod ? hosts.eventsProduction : hosts.eventsDevelopment) + "/" + cloudProjectId + "/ios",
                           "events"),
      .metrics = requireURL((prod ? hosts.metricsProduction : hosts.metricsDevelopment) + "/" + cloudProjectId + "/ios",
                            "metrics"),
      .account = requireURL(prod ? hosts.accountProduction : hosts.accountDevelopment, "account"),
      .ledger = requireURL(prod ? hosts.ledgerProduction : hosts.ledgerDevelopment, "ledger"),
      .abTest = requireURL(std::move(abTest), "A/B-test"),
      .dynamicScreen = requireURL(prod ? hosts.dynamicScreenProduction : hosts.dynamicScreenDevelopment,
                                  "dynamic-screen"),
      .attributionToken = requireURL(prod ? hosts.attributionTokenProduction : hosts.attributionTokenDevelopment,
                                     "attribution-token"),
      .appTransaction = requireURL(prod ? hosts.appTransactionProduction : hosts.appTransactionDevelopment,
                                   "app-transaction"),
  };
}

namespace {

std::optional<OrvikLaunchOptions> orvikLaunchOptions(const std::optional<platform::system::LaunchOptions>& options) {
  if (!options) return std::nullopt;
  return OrvikLaunchOptions{.remoteNotification = options->remoteNotification.has_value()};
}

}  // namespace

void Orvik::initializeWithLaunchOptions(const std::optional<platform::system::LaunchOptions>& launchOptions,
                                        std::shared_ptr<sdk::OrvikEmbeddedUIElementsProvider> uiElementsProvider,
                                        std::vector<std::string> uiElementIDs, std::vector<std::string> capabilities,
                                        std::vector<PlacementRequest> placements,
                                        std::shared_ptr<OrvikLogsDelegate> logsHandler) {
  platform::assertOnMainLoop();
  initialize(OrvikInitializeArguments{.launchOptions = orvikLaunchOptions(launchOptions),
                                      .uiElementsProvider = std::move(uiElementsProvider),
                                      .uiElementIDs = std::move(uiElementIDs),
                                      .capabilities = std::move(capabilities),
                                      .placements = std::move(placements),
                                      .logsHandler = std::move(logsHandler)});
}

void Orvik::initializeWithLaunchOptionsAllowingAbsentLists(
    const std::optional<platform::system::LaunchOptions>& launchOptions,
    std::shared_ptr<sdk::OrvikEmbeddedUIElementsProvider> uiElementsProvider,
    std::optional<std::vector<std::string>> uiElementIDs, std::optional<std::vector<std::string>> capabilities,
    std::vector<PlacementRequest> placements, std::shared_ptr<OrvikLogsDelegate> logsHandler) {
  initializeWithLaunchOptions(
      launchOptions, std::move(uiElementsProvider), std::move(uiElementIDs).value_or(std::vector<std::string>{}),
      std::move(capabilities).value_or(std::vector<std::string>{}), std::move(placements), std::move(logsHandler));
}

void Orvik::initialize(OrvikInitializeArguments arguments, OrvikKitFactories factories) {
  platform::assertOnMainLoop();
  // 1-2. The logs handler, then the one logger every kit gets.
  setLogsHandler(arguments.logsHandler);
  auto logger = std::make_shared<PSDKLogger>();
  dynamicViewLoggerAdapter() = std::make_shared<DynamicViewLoggerAdapter>(logger);
  DynamicViewLogger::setDelegate(dynamicViewLoggerAdapter());
  ConfigurationSynchroniserLogger::setDelegate(logger);
  DynamicScreenLogger::setDelegate(logger);
  // The renderer finds its texts through this class, by name.
  DynamicViewResources::registerClass();
  // 3. The store.
  std::shared_ptr<platform::UserDefaults> store = factories.userDefaults;
  if (!store)
    store = std::shared_ptr<platform::UserDefaults>(std::shared_ptr<void>(), &platform::UserDefaults::standard());
  const PublishingDataBundle& bundle = factories.dataBundle ? *factories.dataBundle : PublishingDataBundle::shared();
  // 4. The placement list: the app's, the arbitration table's missing ones, the overriding one.
  auto arbitrationTable = PromotionalPlacementArbitrationLoader::loadTable(
      bundle.promotionalPlacementArbitrationFileURL(), logger);
  auto placements = overrideIfNeeded(extendedPlacementRequests(arguments.placements, arbitrationTable));
  // 5. The first line.
  const std::string sdkVersionText = PublishingDataBundle::sdkVersion();
  initLog("Init Orvik SDK: version " + sdkVersionText +
          ", environment: " + (bundle.environment() == OrvikCoreEnvironment::prod ? "PROD" : "DEV"));
  // 6. The installation id.
  installation::Logger::setDelegate(logger);
  const std::string installationId = InstallationIdStorage(*store).installationId();
  // 7. The core identity; the values are read in the order of its arguments.
  {
    const auto environment = bundle.environment();
    std::string appId = bundle.orvikAppID();
    std::string regionalizedToken = bundle.orvikRegionalizedAppToken();
    std::string universalToken = bundle.orvikUniversalAppToken();
    std::string gcpId = bundle.gcpID();
    OrvikCore::start(environment, std::move(appId), std::move(regionalizedToken), std::move(universalToken),
                     std::move(gcpId), installationId, PublishingDataBundle::appVersion(), sdkVersionText);
  }
  const OrvikCore* core = OrvikCore::shared();
  if (!core) platform::fatal("OrvikCore failed to start");
  // 8. The identity, tokens redacted.
  initLog(core->description());
  const bool isDevelopment = core->environment() == OrvikCoreEnvironment::dev;
  const OrvikServiceURLs urls = OrvikServiceURLs::make(factories.hosts, core->environment(), core->gcpID());
  // 9. Analytics.
  analytics::AnalyticsKitConfiguration analyticsConfiguration{
      .appVersion = core->appVersion(),
      .regionalizedAppToken = core->orvikRegionalizedAppToken(),
      .baseUrl = *platform::net::URL::parse(urls.events),
      .apiKey = std::nullopt,
  };
  std::shared_ptr<analytics::EventSender> eventSender;
  if (factories.eventSender) {
    eventSender = factories.eventSender(store, std::move(analyticsConfiguration), logger);
  } else {
    eventSender = std::make_shared<analytics::EventSenderImpl>(
        analytics::AnalyticsKitManagerImpl::make(*store, std::move(analyticsConfiguration), nullptr, logger));
  }
  // 10. Backend: account and ledger kits, the account and wallet managers.
  auto eventAdapter = std::make_shared<EventSenderAdapter>(eventSender);
  const OrvikBackendSetup backendSetup{
      .appId = core->orvikAppId(),
      .installationId = core->installationId(),
      .accountURL = urls.account,
      .ledgerURL = urls.ledger,
      .isDevelopment = isDevelopment,
      .logger = logger,
      .userDefaults = store,
      .accountEventDelegate = eventAdapter,
      .ledgerEventDelegate = eventAdapter,
  };
  const OrvikBackendKits backend = factories.backend ? factories.backend(backendSetup) : makeRealBackend(backendSetup);
  auto accountManager = AccountManager::create(backend.accountKit, backend.ledgerKit, eventSender, logger);
  backend.accountKit->addAccountInfoObserver(accountManager);
  auto walletManager = WalletManager::create(backend.ledgerKit);
  // 11. The remote image loader, when the app has one.
  auto imageLoader = ImageLoaderDependencyHelper::createImageLoader(core->userAgent());
  // 12. A/B tests.
  auto abTestEngine = factories.abTestEngine
                          ? factories.abTestEngine(core->installationId(), core->appVersion(),
                                                   core->orvikRegionalizedAppToken(), logger, urls.abTest)
                          : std::make_shared<ABTestEngine>(core->installationId(), core->appVersion(),
                                                           core->orvikRegionalizedAppToken(), logger,
                                                           *platform::net::URL::parse(urls.abTest));
  sdk::ABTestEngine::setup(abTestEngine);
  // 13-15. The device and the app manifest.
  const auto& device = platform::DeviceProfile::current();
  const auto idiom = device.idiom == platform::DeviceProfile::Idiom::Pad ? UserInterfaceIdiom::pad
                                                                         : UserInterfaceIdiom::phone;
  const ScreenBounds bounds{0, 0, device.screenWidth, device.screenHeight};
  std::vector<DynamicScreenPlacementRequest> screenPlacements;
  for (const auto& placement : placements) screenPlacements.push_back(placement.dynamicScreenPlacementRequest());
  auto manifestProvider = std::make_shared<InMemoryAppManifestProvider>(
      core->installationId(), core->appVersion(), core->publishingSDKVersion(), screenPlacements,
      arguments.capabilities, bounds, arguments.uiElementIDs, idiom, storedSurveyAnswers);
  // 16. Surveys.
  auto surveyRepository = std::make_shared<SurveyRepository>(std::make_shared<SurveyAnswerStorageImpl>(*store));
  // 17. The network access check.
  auto networkAccessChecker = factories.networkAccessChecker
                                  ? factories.networkAccessChecker(store, eventAdapter, platform::Clock::shared().now())
                                  : std::make_shared<NetworkAccessCheckerImpl>(store, eventAdapter,
                                                                               platform::Clock::shared().now());
  // 18-19. Attribution and the Apple app id.
  auto attribution = makeAttributionService();
  const std::string appleAppId = bundle.appleAppID();
  // 20. The runtime's fields.
  OrvikApp::Fields fields;
  fields.eventPayloadInjectorForwarder = std::make_shared<EventPayloadInjectorForwarder>(
      std::make_shared<sdk::ABTestDefaultPayloadInjector>());
  fields.gcpId = core->gcpID();
  fields.environment = core->environment();
  fields.installationId = core->installationId();
  fields.appleAppId = appleAppId;
  fields.accountManager = accountManager;
  fields.surveyRepository = surveyRepository;
  fields.uiElementsProvider = arguments.uiElementsProvider;
  fields.eventSender = eventSender;
  fields.appManifestProvider = manifestProvider;
  fields.logger = logger;
  fields.logReporter = std::make_shared<OrvikErrorLogReporter>();
  fields.appsFlyerDelegate = attribution;
  fields.walletManager = walletManager;
  fields.userDefaults = store;
  {
    DynamicScreenDependencyAdapter::Dependencies adapterDependencies{
        .accountManager = accountManager,
        .surveyRepository = surveyRepository,
        .logReporter = fields.logReporter,
        .installationId = [] { return OrvikCore::shared() ? OrvikCore::shared()->installationId() : std::string(); },
        .isTrackingPermissionDetermined = [] { return OrvikApp::shared().trackingKit()->permission().isDetermined(); },
        .requestTracking = [] { return OrvikApp::shared().requestTrackingAuthorization(); },
        .notifyNotificationPermissionGranted = [] { OrvikApp::shared().notifyNotificationPermissionGranted(); },
        .dataBundleFolder = bundle.dataBundle().resourcePath(),
    };
    fields.dynamicScreenDependencyAdapter = std::make_shared<DynamicScreenDependencyAdapter>(adapterDependencies);
  }
  // 21. The only first-launch question of the process.
  const bool isFirstLaunch = FirstLaunchChecker(*store).isFirstLaunch();
  // 22. Tracking.
  auto trackingDelegate = std::make_shared<TrackingKitEventSenderAdapter>(eventSender);
  fields.trackingKit = factories.trackingKit
                           ? factories.trackingKit(core->installationId(), core->orvikAppId(), isFirstLaunch,
                                                   trackingDelegate, logger, store)
                           : std::make_shared<TrackingKitImpl>(
                                 core->installationId(), core->orvikAppId(), isFirstLaunch, trackingDelegate, logger,
                                 store,
                                 TrackingKitSettings{.attributionTokenServiceURL = urls.attributionToken,
                                                     .appTransactionServiceURL = urls.appTransaction,
                                                     .httpClient = nullptr});
  // 23. Metrics.
  const metrics::MetricsConfig metricsConfig(*platform::net::URL::parse(urls.metrics), std::nullopt,
                                             core->orvikRegionalizedAppToken(), core->appVersion(),
                                             core->installationId());
  auto metricsSender = std::make_shared<MetricsEventSenderAdapter>(eventSender);
  fields.metricsKit = factories.metricsKit
                          ? factories.metricsKit(logger, metricsSender, metricsConfig)
                          : std::make_shared<metrics::MetricsKitImpl>(logger, metricsSender, metricsConfig);
  // 24. Event forwarders.
  fields.dynamicLinkEventSender = std::make_shared<DynamicLinkEventSender>(eventSender, logger);
  fields.adEventsForwarder = std::make_shared<AdsEventDelegate>(
      eventSender, logger, [] { return OrvikApp::shared().fields().appsFlyerDelegate; });
  fields.pushEventsForwarder = std::make_shared<PushEventDelegate>(eventSender, logger);
  // 25. Dynamic configuration.
  {
    std::shared_ptr<const PerformanceTrackingProject> project;
    if (core->environment() == OrvikCoreEnvironment::prod) {
      project = std::make_shared<DynamicScreenPerformanceTrackingProjectProd>();
    } else {
      project = std::make_shared<DynamicScreenPerformanceTrackingProjectDev>();
    }
    DynamicConfigurationSynchronizerOptions options{
        .appToken = core->orvikUniversalAppToken(),
        .appManifestProvider = manifestProvider,
        .userDefaults = store.get(),
        .baseURL = urls.dynamicScreen,
        .performanceTrackingProject = project,
        .installationId = core->installationId(),
        .appVersion = core->appVersion(),
        .sdkVersion = core->publishingSDKVersion(),
        .unarchiver = std::make_shared<DynamicConfigurationUnarchiverAdapter>(makeUnarchiver()),
    };
    fields.dynamicConfigurationSynchronizer = factories.synchronizer ? factories.synchronizer(options)
                                                                     : makeDynamicConfigurationSynchronizer(options);
  }
  // 26-29. Arbitration, the configuration provider, the network checker, remote images.
  fields.promotionalPlacementArbitrationEngine = std::make_shared<PromotionalPlacementArbitrationEngine>(
      std::move(arbitrationTable), std::make_shared<PromotionalPlacementFactsResolver>(surveyRepository), eventSender,
      logger);
  fields.dynamicConfigurationProvider = std::make_shared<DynamicConfigurationProviderImpl>(
      fields.dynamicConfigurationSynchronizer);
  fields.networkAccessChecker = networkAccessChecker;
  if (imageLoader) fields.distantAssetProvider = std::make_shared<RemoteImageLoaderAdapter>(imageLoader);
  // 30. Startup parameters; any error means none.
  try {
    fields.startupParameter = StartupParameterParser::parseStartupParameterFile(bundle.startupParameterFileURL(),
                                                                                core->environment(), logger);
  } catch (const std::exception&) {
    fields.startupParameter = nullptr;
  }
  // 31. Build validation.
  fields.buildValidator = std::make_shared<BuildValidator>(isFirstLaunch, core->environment());
  // 32. The runtime and its wiring.
  auto app = OrvikApp::make(std::move(fields));
  app->configureEventSender();
  app->configureDynamicView();
  // 33. Current-user observation.
  accountManager->addCurrentUserObserver(app);
  // 34. Attribution start.
  attribution->configure(AttributionServiceConfiguration{
      .devKey = factories.attributionDevKey,
      .appleAppId = appleAppId,
      .isDebug = core->environment() != OrvikCoreEnvironment::prod,
      .currentDeviceLanguage = device.languageCode.empty() ? std::nullopt : std::optional(device.languageCode),
      .disableAdvertisingIdentifier = false,
      .waitForTrackingAuthorizationSeconds = isFirstLaunch ? std::optional<double>(60) : std::nullopt,
      .customerUserId = core->installationId(),
      .userDefaults = store,
      .eventSender = std::make_shared<AttributionEventSenderImpl>(eventSender),
  });
  attribution->start();
  // 35. Every activation starts the attribution service again.
  auto& center = factories.notificationCenter ? *factories.notificationCenter
                                              : platform::system::NotificationCenter::defaultCenter();
  std::weak_ptr<OrvikApp> weakApp = app;
  activationObservation() = center.addObserver(std::string(platform::system::kApplicationDidBecomeActiveNotification),
                                               [weakApp](const platform::system::Notification&) {
                                                 if (auto strong = weakApp.lock()) strong->applicationDidBecomeActive();
                                               });
  // 36-38. Published, then the setup flow and "application_start".
  OrvikApp::setShared(app);
  app->startSetupFlow();
  app->sendApplicationStartEvent(arguments.launchOptions);
}

}  // namespace orvik
