/*
 * Answers a presenter's questions from two sources: the dynamic configuration, for itself and its
 * page containers, and the app manifest, for the first orientation. A held configuration is
 * returned at once; otherwise one is loaded and kept, and the container lookups work on whichever
 * configuration is passed to them. A missing container is logged and thrown, while a placement
 * missing from the manifest costs only a log line.
 */
#include <DynamicScreen/DynamicScreenInteractors.h>

#include <DynamicScreen/DynamicScreenLogger.h>

#include <DynamicConfigurationKit/AppManifestProvider.h>
#include <DynamicConfigurationKit/DynamicConfigurationSynchronizer.h>
#include <DynamicScreenCore/DynamicScreenError.h>

namespace orvik {

namespace {
constexpr std::string_view kInteractorsFile = "DynamicScreen/DynamicScreenInteractors";

// Being noreturn, it lets both lookups return their container after the null check. The logged
// line number is the one in this helper, so the message alone tells which lookup failed.
[[noreturn]] void missingPageContainer(const std::string& message) {
  DynamicScreenLogger::log(LogLevel::error, message, nullptr, "extractPageContainer(from:in:)", kInteractorsFile,
                           __LINE__);
  throw DynamicScreenError(DynamicScreenError::ErrorType::missingPageContainer);
}
}  // namespace

DynamicConfigurationProviderInteractor::DynamicConfigurationProviderInteractor(
    std::shared_ptr<DynamicConfigurationSynchronizer> synchronizer, std::optional<DynamicConfiguration> configuration)
    : synchronizer_(std::move(synchronizer)), configuration_(std::move(configuration)) {}

platform::Task<DynamicConfiguration> DynamicConfigurationProviderInteractor::fetchConfiguration() {
  if (configuration_) co_return *configuration_;
  // The synchroniser outlives every screen; hold it for the wait in case this provider goes.
  auto synchronizer = synchronizer_;
  // After the wait `this` may be gone, so the result is stored through a weak pointer. A load that
  // throws stores nothing, and the next call loads again.
  auto self = weak_from_this();
  auto load = synchronizer->loadConfiguration();
  DynamicConfiguration configuration = co_await std::move(load);
  if (auto provider = self.lock()) provider->configuration_ = configuration;
  co_return configuration;
}

std::shared_ptr<const PageContainer> DynamicScreenPageContainerExtractorInteractor::extractPageContainer(
    const std::string& placementKey, const DynamicConfiguration& configuration) const {
  auto graph = configuration.navigationGraph(placementKey);
  // A placement without a graph and a graph whose root container is absent both end as null, hence
  // in the same error.
  auto container = graph ? configuration.pageContainer(graph->rootPageContainerId()) : nullptr;
  if (!container) {
    missingPageContainer("Cannot retrieve root page container in configuration for placement " + placementKey + ".");
  }
  return container;
}

std::shared_ptr<const PageContainer> DynamicScreenPageContainerExtractorInteractor::extractPageContainer(
    const PageContainerId& id, const DynamicConfiguration& configuration) const {
  auto container = configuration.pageContainer(id);
  if (!container)
    missingPageContainer("Cannot retrieve page container " + id.rawValue.uppercased() + " in configuration.");
  return container;
}

Orientation InitialOrientationProviderInteractor::initialOrientation(const std::string& placementKey) const {
  const AppManifest manifest = appManifestProvider_->appManifest();
  const auto found = manifest.placementKeyToRequirements.find(placementKey);
  if (found == manifest.placementKeyToRequirements.end()) {
    // A host that declared no such placement: the screen still shows, in either orientation.
    DynamicScreenLogger::log(LogLevel::error, "Requirements not found for placementKey " + placementKey, nullptr,
                             "initialOrientation(for:)", kInteractorsFile, __LINE__);
    return Orientation::both;
  }
  // Only a one-sided requirement narrows the result: portrait alone gives portrait, landscape
  // alone gives landscape, both or neither give both. Other strings are ignored.
  bool portrait = false;
  bool landscape = false;
  for (const auto& requirement : found->second) {
    if (requirement == "orientation_portrait") portrait = true;
    if (requirement == "orientation_landscape") landscape = true;
  }
  if (landscape && !portrait) return Orientation::landscape;
  if (portrait && !landscape) return Orientation::portrait;
  return Orientation::both;
}

void OperationChainContextProviderInteractor::incrementOperationChainIndex() {
  if (!context_) throw OperationChainContextProviderError();
  ++context_->operationChainIndex;
}

}  // namespace orvik
