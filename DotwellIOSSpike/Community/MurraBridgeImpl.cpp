#include <Community/MurraBridgeImpl.h>

#include <Community/CommunityLog.h>
#include <Community/PixelMurraProviders.h>
#include <Community/PixelProjectUpdatePatchGenerator.h>
#include <MurraKitExtension/MurraStateReaders.h>
#include <MurraKitExtension/PublishableState.h>
#include <AppContext/AppInfo.h>
#include <AppContext/CrashContext.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/Json.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/StorageError.h>
#include <Platform/Storage/StorageFull.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/Vendors/CrashReporter.h>

#include <v2/ios/MurraKitActionStatus.h>
#include <v2/ios/MurraKitActions.h>
#include <v2/ios/MurraKitCoreServices.h>
#include <v2/ios/MurraKitMurraConfig.h>
#include <v2/ios/MurraKitMurraGraph.h>
#include <v2/ios/MurraKitMurraManagerWrapper.h>

#include <cxxabi.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <typeinfo>

namespace dotwell {

namespace {

// Set once the library's dispatchers are installed; a failed bootstrap leaves it set.
bool& bridgeDispatchersInstalled() {
  static bool installed = false;
  return installed;
}

// The exported class name of an action, as the breadcrumbs name it ("MurraKitActionFeedback").
std::string bridgeActionName(const MurraKitAction& action) {
  const char* mangled = typeid(action).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

std::set<std::string> loadNativeCreatedProjectIds(platform::UserDefaults& defaults) {
  std::set<std::string> ids;
  const auto array = defaults.array(MurraBridgeImpl::kNativeCreatedProjectIdsKey);
  if (!array) return ids;
  for (const auto& value : *array) {
    const auto text = value.stringValue();
    if (!text) return {};  // not an array of strings: read as empty
    ids.insert(*text);
  }
  return ids;
}

}  // namespace

MurraKitMurraConfigApp MurraBridgeImpl::appConfiguration() {
  const auto environment = isProductionEnvironment() ? MurraKitMurraConfigAppEnvironment::production()
                                                     : MurraKitMurraConfigAppEnvironment::development();
  // Debug in every build, the build the library is configured with in the shipped app too.
  return MurraKitMurraConfigApp(MurraKitMurraConfigAppBuildType::debug(), MurraKitMurraConfigAppDeviceType::ios(),
                                environment, std::string(kAppId), appVersion());
}

std::string MurraBridgeImpl::appVersion() { return bundleShortVersion().value_or(std::string(kFallbackVersion)); }

std::shared_ptr<MurraBridgeImpl> MurraBridgeImpl::current() {
  return std::dynamic_pointer_cast<MurraBridgeImpl>(MurraBridge::shared());
}

void MurraBridgeImpl::releaseShared() { MurraBridge::setShared(nullptr); }

void MurraBridgeImpl::shutdown() {
  platform::assertOnMainLoop();
  // Letting the bridge go is not enough: the library's objects are shared with the app's states,
  // and their work would run on the pool until, and while, the process's statics go.
  if (auto bridge = current()) bridge->graph_->shutdown();
  releaseShared();
}

void MurraBridgeImpl::haltForLocalWipe() {
  if (!current()) return;
  communityLog().info("[MurraBridge] halted for the local wipe");
  shutdown();
}

void MurraBridgeImpl::requireRoomForFirstFill() {
  // The library keeps its database in Application Support. Without one yet (a first launch, or a
  // damaged one set aside), the library fills it from the service page by page; on a disk without
  // room for that, the start would be reported as a success while each page failed later with no
  // word to the person and the catalog stayed empty. It is refused here as a full disk, so the start-up's recovery purges the caches,
  // tries again and otherwise says so. A library already filled starts whatever the room left.
  const auto folder = platform::Container::shared().applicationSupport();
  std::error_code error;
  if (std::filesystem::exists(folder / "databases" / "murra_database.db", error)) return;
  const auto available = platform::StorageFull::availableBytes(folder.parent_path());
  if (!available || *available >= kFirstFillFreeBytes) return;
  throw platform::StorageError("fill the community library", folder, ENOSPC,
                               fmt::format("{} bytes free, {} needed", *available, kFirstFillFreeBytes));
}

void MurraBridgeImpl::bootstrap() { bootstrap(Options{}); }

void MurraBridgeImpl::bootstrap(const Options& options) {
  platform::assertOnMainLoop();
  if (current()) return;
  communityLog().info("[MurraBridge] bootstrap started");
  CrashContext::recordMurraAction("bootstrap", "started", std::nullopt, true);
  if (!bridgeDispatchersInstalled()) {
    // The first call into the library's own work: it starts the library's runtime, once per process.
    MurraKitMurraDispatchers::shared().installLimitingParallelismDispatchers();
    bridgeDispatchersInstalled() = true;
  }

  platform::UserDefaults& defaults = options.defaults ? *options.defaults : platform::UserDefaults::standard();
  std::filesystem::path documents = options.documentsPath ? std::filesystem::path(*options.documentsPath)
                                                          : platform::Container::shared().documents();
  platform::createPrivateFolder(documents);  // throws the file system's error
  const std::string root = (documents / std::string(kStorageFolder)).string();
  requireRoomForFirstFill();

  MurraKitMurraConfigApp app = appConfiguration();
  MurraKitMurraConfigData data(std::make_shared<PixelMurraRemoteFileConfigurator>(),
                               std::make_shared<PixelProjectUpdatePatchGenerator>());
  const CommunityServiceSettings services = options.services ? *options.services : CommunityServiceSettings{};
  MurraKitMurraConfigNetwork network(MurraKitMurraConfigNetworkLogLevel::info(),
                                     std::make_shared<PixelMurraTokenProvider>(),
                                     std::make_shared<PixelMurraUrlProvider>(services));
  // In development the library reaches files and images on the creation service's origin, which
  // the URL provider answers with the local services' address.
  MurraKitMurraConfigStorage storage(root);
  const MurraKitMurraConfig config(std::move(app), std::move(data), std::move(network), std::move(storage));

  auto graph = MurraKitMurraGraphCompanion::shared().createMurraConfig(config);
  std::exception_ptr error;
  auto manager = graph->getMurraManagerOrThrowAndReturnError(&error);
  if (!manager) {
    communityLog().error("[MurraBridge] bootstrap failed: {}", platform::describeError(error));
    std::rethrow_exception(error ? error : std::make_exception_ptr(std::runtime_error("no community manager")));
  }
  auto bridge = std::make_shared<MurraBridgeImpl>(std::move(graph),
                                                  std::make_shared<MurraKitMurraManagerWrapper>(manager), defaults);
  MurraBridge::setShared(bridge);
  CrashContext::recordMurraAction("bootstrap", "succeeded", std::nullopt, true);
  communityLog().info("[MurraBridge] bootstrap succeeded");
}

MurraBridgeImpl::MurraBridgeImpl(std::shared_ptr<MurraKitMurraGraph> graph,
                                 std::shared_ptr<MurraKitMurraManagerWrapper> manager, platform::UserDefaults& defaults)
    : graph_(std::move(graph)),
      manager_(std::move(manager)),
      defaults_(defaults),
      nativeCreatedProjectIds_(loadNativeCreatedProjectIds(defaults)) {}

MurraBridgeImpl::~MurraBridgeImpl() = default;

MurraStateReaders& MurraBridgeImpl::readers() {
  if (!readers_) readers_ = std::make_unique<MurraStateReaders>(manager_->stateReaders());
  return *readers_;
}

MurraStatePublishers& MurraBridgeImpl::publishers() {
  if (!publishers_) publishers_ = std::make_unique<MurraStatePublishers>(manager_->stateObservers());
  return *publishers_;
}

void MurraBridgeImpl::recordRead(std::string_view label) {
  if (label == lastDiagnosticRead_) return;
  lastDiagnosticRead_ = std::string(label);
  auto& reporter = platform::vendors::CrashReporter::shared();
  if (reporter.isConfigured()) reporter.setCustomValue("murra_last_read", lastDiagnosticRead_);
}

void MurraBridgeImpl::execute(const MurraKitAction& action) {
  CrashContext::recordMurraAction(bridgeActionName(action), "queued", std::nullopt, false);
  manager_->actionExecutor()->executeAction(action);
}

std::optional<std::int64_t> failedHttpCode(const std::optional<ActionStatus>& status) {
  if (!status) return std::nullopt;
  if (const auto* network = dynamic_cast<const ActionExecutorNetworkError*>(status->error()))
    return network->httpCode();
  return std::nullopt;
}

platform::Task<std::optional<ActionStatus>> MurraBridgeImpl::executeAndWait(
    std::shared_ptr<const MurraKitAction> action, double timeoutSeconds) {
  const std::string name = bridgeActionName(*action);
  // Taken before the action runs, so no status change is missed.
  auto statusFlow = manager_->actionExecutor()->statusForAction(*action);
  CrashContext::recordMurraAction(name, "queued", std::nullopt, false);
  manager_->actionExecutor()->executeAction(*action);
  auto status = co_await awaitTerminalStatus(statusFlow, timeoutSeconds);
  if (!status) {
    CrashContext::recordMurraAction(name, "timeout", std::nullopt, true);
  } else if (status->isSucceeded()) {
    CrashContext::recordMurraAction(name, "succeeded", std::nullopt, false);
  } else if (const auto* error = status->error()) {
    const auto code = failedHttpCode(status);
    CrashContext::recordMurraAction(name, "failed",
                                    ReportedError{.domain = code ? "MurraNetworkException" : "ActionExecutorError",
                                                  .code = code.value_or(0),
                                                  .description = error->message().value_or("")},
                                    false);
  } else {
    CrashContext::recordMurraAction(name, "unexpected_status", std::nullopt, true);
  }
  co_return status;
}

void MurraBridgeImpl::sendFeedback(const std::string& eventType, const std::string& value) {
  const auto nowMillis =
      std::chrono::duration_cast<std::chrono::milliseconds>(platform::Clock::shared().now().time_since_epoch()).count();
  execute(MurraKitActionFeedback(eventType, value, appVersion(), static_cast<std::int64_t>(nowMillis)));
}

namespace {
// {"post_id": id} as compact text; none when the id cannot be written (text that is not UTF-8).
std::optional<std::string> postFeedbackValue(const std::string& postId) {
  try {
    return platform::json::write(nlohmann::ordered_json{{"post_id", postId}});
  } catch (const std::exception& e) {
    communityLog().error("[MurraBridge] feedback value not written: {}", e.what());
    return std::nullopt;
  }
}
}  // namespace

void MurraBridgeImpl::sendViewPostFeedback(const std::string& postId) {
  if (auto value = postFeedbackValue(postId)) sendFeedback("view_post", *value);
}

void MurraBridgeImpl::sendColoringStartedFeedback(const std::string& postId) {
  if (auto value = postFeedbackValue(postId)) sendFeedback("coloring_started", *value);
}

void MurraBridgeImpl::sendColoringEndedFeedback(const std::string& postId) {
  if (auto value = postFeedbackValue(postId)) sendFeedback("coloring_ended", *value);
}

void MurraBridgeImpl::rememberNativeCreatedProject(const std::string& projectId) {
  if (!nativeCreatedProjectIds_.insert(projectId).second) return;
  platform::DefaultsValue::Array array;
  for (const auto& id : nativeCreatedProjectIds_) array.emplace_back(id);
  defaults_.set(kNativeCreatedProjectIdsKey, platform::DefaultsValue(std::move(array)));
}

}  // namespace dotwell
