#pragma once
// Keeps the server-driven screen configuration in step with the dynamic-screen service: decides
// when a network round trip is due (12 hours after the last successful one, or always when told
// to), runs at most one attempt per app manifest at a time, validates every configuration against
// the manifest, keeps the accepted one in the on-disk cache, and reports each attempt to the
// loading listener (performance events), to its observers and, on failure, to the kit's logger.
//
// Threading: no queue of its own; any operation from any thread or task. Each attempt runs
// detached on the synchroniser's executor: a caller that stops awaiting does not stop it; only
// a request for a different manifest (or shutdown) cancels it, and a cancelled attempt stores,
// notifies success and dates nothing. Observers are called on the attempt's task, except the
// immediate call inside `observeConfiguration`, which happens on the caller's thread.
#include <DynamicConfigurationKit/AppManifestProvider.h>
#include <DynamicConfigurationKit/DynamicConfigurationCacheManager.h>
#include <DynamicConfigurationKit/DynamicConfigurationLoadingListener.h>
#include <DynamicConfigurationKit/DynamicConfigurationValidator.h>
#include <DynamicConfigurationKit/RemoteConfigurationFetcher.h>
#include <DynamicScreenCore/DynamicScreenError.h>
#include <Platform/Core/Clock.h>
#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>
#include <Platform/Storage/UserDefaults.h>
#include <Primitives/WeakTable.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace orvik {

class PerformanceTrackingProject;

/// The outcome of one attempt: a configuration, or the error that ended it. Pure value.
struct DynamicConfigurationResult {
  std::optional<DynamicConfiguration> configuration;
  std::optional<DynamicScreenError> error;

  static DynamicConfigurationResult success(DynamicConfiguration configuration) {
    return {std::move(configuration), {}};
  }
  static DynamicConfigurationResult failure(DynamicScreenError error) { return {{}, std::move(error)}; }
  bool isSuccess() const { return configuration.has_value(); }
};

using DynamicConfigurationObserver = std::function<void(const DynamicConfigurationResult&)>;

/// Holds one observer closure; the synchroniser keeps it weakly, the observer keeps it alive for
/// as long as it wants to be called.
class ClosureHolder {
 public:
  explicit ClosureHolder(DynamicConfigurationObserver closure) : closure(std::move(closure)) {}
  const DynamicConfigurationObserver closure;
};

/// What `observeConfiguration` hands out: releasing it ends the observation.
using ConfigurationObservationToken = std::shared_ptr<const void>;

/// Every error these operations throw or report is a DynamicScreenError.
class DynamicConfigurationSynchronizer {
 public:
  virtual ~DynamicConfigurationSynchronizer() = default;

  /// Fetches when due (or when told to always fetch); otherwise loads the cached configuration.
  virtual platform::Task<void> synchronizeIfNeeded() = 0;
  /// The cached configuration when it still fits the manifest; otherwise a fresh one.
  virtual platform::Task<DynamicConfiguration> loadConfiguration() = 0;
  /// Starts a network synchronisation in the background and returns at once.
  virtual void requestSynchronization() = 0;
  /// Registers `observer` for every attempt's outcome and calls it at once with the cached
  /// configuration (or its validation failure) when there is one.
  virtual ConfigurationObservationToken observeConfiguration(DynamicConfigurationObserver observer) = 0;
  /// The cached configuration when it fits the current manifest.
  virtual std::optional<DynamicConfiguration> cachedConfiguration() const = 0;
  /// Forgets the cached configuration, in memory and on disk; never fails.
  virtual void clearCachedConfiguration() = 0;
};

struct DynamicConfigurationOverrideParameters {
  /// Every `synchronizeIfNeeded` goes to the network.
  bool invalidateDsConfig = false;
};

/// The date of the last successful network synchronisation.
inline constexpr platform::DefaultsKey<platform::DefaultsValue::Date> kLastDynamicScreenSynchronisationDate{
    "last_dynamic_screen_synchronisation_date"};

class DynamicConfigurationSynchronizerImpl final
    : public DynamicConfigurationSynchronizer,
      public std::enable_shared_from_this<DynamicConfigurationSynchronizerImpl> {
 public:
  struct Dependencies {
    std::shared_ptr<DynamicConfigurationCacheManager> configurationCacheManager;
    std::shared_ptr<ConfigurationFetcher> configurationFetcher;
    std::shared_ptr<const DynamicConfigurationValidator> dynamicConfigurationValidator;
    std::shared_ptr<const AppManifestProvider> appManifestProvider;
    std::shared_ptr<DynamicConfigurationLoadingListener> dynamicConfigurationLoadingListener;
    platform::UserDefaults* userDefaults = nullptr;
    std::optional<DynamicConfigurationOverrideParameters> overrideParameters;
    /// Where attempts and background requests run.
    platform::Executor executor = platform::ioPool();
    platform::Clock* clock = nullptr;  // the shared clock when null
  };

  static std::shared_ptr<DynamicConfigurationSynchronizerImpl> make(Dependencies dependencies);
  ~DynamicConfigurationSynchronizerImpl() override;

  platform::Task<void> synchronizeIfNeeded() override;
  platform::Task<DynamicConfiguration> loadConfiguration() override;
  void requestSynchronization() override;
  ConfigurationObservationToken observeConfiguration(DynamicConfigurationObserver observer) override;
  std::optional<DynamicConfiguration> cachedConfiguration() const override;
  void clearCachedConfiguration() override;

  /// The configuration of the attempt that serves `manifest`: the running one when it was
  /// started for an equal manifest, else a new one (a running attempt for another manifest is
  /// cancelled).
  platform::Task<DynamicConfiguration> requestNewSynchronization(AppManifest manifest);

  /// Whether the last successful synchronisation is 12 hours old or more (or unknown, or dated
  /// in the future).
  bool isSynchronisationDue() const;

  /// Cancels the running attempt and background requests and waits for them (not from one of
  /// them). Each holds the synchroniser until it ends, so its owner calls this before letting go.
  void shutdown();

  static constexpr int kSynchronisationIntervalHours = 12;

 private:
  explicit DynamicConfigurationSynchronizerImpl(Dependencies dependencies);

  struct Attempt {
    platform::Uuid id;
    AppManifest manifest;
    platform::TaskHandle<DynamicConfiguration> handle;
    std::shared_ptr<std::atomic<bool>> superseded;
  };

  // Static with the synchroniser as an argument: the coroutine frame holds it from the moment
  // the attempt is made, so the synchroniser lives until every attempt has ended.
  static platform::Task<DynamicConfiguration> runAttempt(std::shared_ptr<DynamicConfigurationSynchronizerImpl> self,
                                                         std::shared_ptr<platform::detail::Event> gate,
                                                         platform::Uuid id, platform::MonotonicTime start,
                                                         AppManifest manifest,
                                                         std::shared_ptr<std::atomic<bool>> superseded);
  DynamicScreenError fail(const platform::Uuid& id, platform::MonotonicTime start, std::exception_ptr error);
  void notifyObservers(const DynamicConfigurationResult& result) const;
  void endAttempt(const platform::Uuid& id);
  double secondsSince(platform::MonotonicTime start) const;

  Dependencies dependencies_;
  platform::Clock& clock_;
  WeakTable<ClosureHolder> configurationObservers_;
  // Reading the slot and storing a new attempt are one step under this lock.
  mutable std::mutex slotMutex_;
  std::optional<Attempt> synchronisationTask_;
  platform::CoroutineScope backgroundScope_;
};

/// Everything the synchroniser needs, built once at start.
struct DynamicConfigurationSynchronizerOptions {
  std::string appToken;
  std::shared_ptr<const AppManifestProvider> appManifestProvider;
  platform::UserDefaults* userDefaults = nullptr;
  /// The dynamic-screen service's API root; "ORVIK_DYNAMIC_SCREEN_URL" replaces it when it is an
  /// https URL, or an http one on loopback.
  std::string baseURL;
  std::shared_ptr<const PerformanceTrackingProject> performanceTrackingProject;
  std::string installationId;
  std::string appVersion;
  std::string sdkVersion;
  std::shared_ptr<DynamicConfigurationUnarchiver> unarchiver;
  bool invalidateDsConfig = false;
};

/// Builds the one synchroniser of the process; it restores the cached configuration at once.
std::shared_ptr<DynamicConfigurationSynchronizerImpl> makeDynamicConfigurationSynchronizer(
    DynamicConfigurationSynchronizerOptions options);

/// The endpoint the synchroniser uses: the override when it is acceptable, else `baseURL`.
/// An unacceptable override is logged as a warning and ignored.
std::optional<platform::net::URL> dynamicScreenEndpoint(const std::string& baseURL, const char* overrideValue);

}  // namespace orvik
