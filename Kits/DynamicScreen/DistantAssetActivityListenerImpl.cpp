/*
 * Each load report goes through one shared step that checks the info dictionary, copies the two
 * identifiers and builds the common event fields. The report method then wraps those fields in a
 * started, failed or succeeded event and hands it to the tracker. The identifiers are the only
 * state that changes after construction, so they alone sit behind the mutex. Both must hold a
 * value before a report can become an event, and setting either back to none makes later reports
 * drop again.
 */
#include <DynamicScreen/DistantAssetActivityListenerImpl.h>

#include <DynamicScreen/DynamicScreenLogger.h>

namespace orvik {

namespace {
constexpr std::string_view kAssetListenerFile = "DynamicScreen/DistantAssetActivityListenerImpl";
}

DistantAssetActivityListenerImpl::DistantAssetActivityListenerImpl(
    std::shared_ptr<PerformanceTracker> performanceTracker, std::string installationId, std::string appVersion,
    std::string sdkVersion)
    : performanceTracker_(std::move(performanceTracker)),
      installationId_(std::move(installationId)),
      appVersion_(std::move(appVersion)),
      sdkVersion_(std::move(sdkVersion)) {}

void DistantAssetActivityListenerImpl::setConfigurationId(std::optional<DynamicConfigurationId> id) {
  std::lock_guard lock(mutex_);
  configurationId_ = id;
}

void DistantAssetActivityListenerImpl::setPageContainerId(std::optional<platform::Uuid> id) {
  std::lock_guard lock(mutex_);
  pageContainerId_ = id;
}

// Returns a copy made under the lock, so the caller never holds a reference into guarded state.
std::optional<DynamicConfigurationId> DistantAssetActivityListenerImpl::configurationId() const {
  std::lock_guard lock(mutex_);
  return configurationId_;
}

std::optional<platform::Uuid> DistantAssetActivityListenerImpl::pageContainerId() const {
  std::lock_guard lock(mutex_);
  return pageContainerId_;
}

// The text ends up as "data_source" in the success event's details. The test is for the cache
// alone, so a data source added later would be reported as "remote" until it gets its own case.
std::string_view DistantAssetActivityListenerImpl::jsonValue(AssetLoadSuccessDataSource dataSource) {
  return dataSource == AssetLoadSuccessDataSource::cache ? "local" : "remote";
}

// `callback` serves only the log lines; it has no effect on the fields.
std::optional<DistantAssetsTrackingFields> DistantAssetActivityListenerImpl::fieldsFor(
    const platform::net::URL& url, const AssetLoadInfo& info, std::string_view callback) const {
  // Only the presence of the three keys is checked, so an empty text passes and is sent as it is.
  const auto providerName = info.find("providerName");
  const auto providerVersion = info.find("providerVersion");
  const auto attemptId = info.find("attemptId");
  if (providerName == info.end() || providerVersion == info.end() || attemptId == info.end()) {
    DynamicScreenLogger::log(LogLevel::error, std::string(callback) + ": Unexpected info format", nullptr, callback,
                             kAssetListenerFile, __LINE__);
    return std::nullopt;
  }
  std::optional<platform::Uuid> pageContainer;
  std::optional<DynamicConfigurationId> configuration;
  {
    // The lock covers just the two copies; logging and building the strings below run without it.
    std::lock_guard lock(mutex_);
    pageContainer = pageContainerId_;
    configuration = configurationId_;
  }
  if (!pageContainer || !configuration) {
    DynamicScreenLogger::log(LogLevel::error,
                             std::string(callback) + ": page container or configuration not set, report dropped",
                             nullptr, callback, kAssetListenerFile, __LINE__);
    return std::nullopt;
  }
  // Both identifiers go out in lower case here, while the screen events write theirs in upper
  // case, so matching the two streams must ignore case. The designated initializers have to stay
  // in the order in which the struct declares its fields.
  return DistantAssetsTrackingFields{
      .installationId = installationId_,
      .url = url.string(),
      .dynamicScreenSDKVersion = sdkVersion_,
      .applicationVersion = appVersion_,
      .loaderImplementationName = providerName->second,
      .loaderImplementationVersion = providerVersion->second,
      .attemptId = attemptId->second,
      .pageContainerUuid = pageContainer->lowercased(),
      .dynamicConfigurationId = configuration->rawValue.lowercased(),
  };
}

void DistantAssetActivityListenerImpl::onAssetLoadAttemptForURL(const platform::net::URL& url,
                                                                const AssetLoadInfo& info) {
  // Log lines carry this text, not the C++ method's name, so search the logs for
  // "onImageLoadAttempt"; the other two reports follow the same pattern.
  auto fields = fieldsFor(url, info, "onImageLoadAttempt");
  if (!fields) return;
  performanceTracker_->track(std::make_shared<DistantAssetsTrackingStartEvent>(std::move(*fields)));
}

void DistantAssetActivityListenerImpl::onAssetLoadFailureForURL(const platform::net::URL& url, double elapsedTime,
                                                                DynamicViewErrorRef error, const AssetLoadInfo& info) {
  auto fields = fieldsFor(url, info, "onImageLoadFailure");
  if (!fields) return;
  // "unkown" is the text the event service already receives for a failure without an error.
  std::string reason = error ? describeError(error) : std::string("unkown");
  performanceTracker_->track(std::make_shared<DistantAssetsTrackingFailEvent>(std::move(*fields), std::move(reason),
                                                                              elapsedMilliseconds(elapsedTime)));
}

void DistantAssetActivityListenerImpl::onAssetLoadSuccessForURL(const platform::net::URL& url, double elapsedTime,
                                                                const AssetLoadInfo& info,
                                                                AssetLoadSuccessDataSource dataSource) {
  auto fields = fieldsFor(url, info, "onImageLoadSuccess");
  if (!fields) return;
  // `elapsedTime` is in seconds and is sent as whole milliseconds: 0.2567 becomes 256.
  performanceTracker_->track(std::make_shared<DistantAssetsTrackingSuccessEvent>(
      std::move(*fields), elapsedMilliseconds(elapsedTime), std::string(jsonValue(dataSource))));
}

}  // namespace orvik
