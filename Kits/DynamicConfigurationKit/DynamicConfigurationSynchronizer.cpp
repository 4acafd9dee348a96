/*
 * Turns requests for a configuration into attempts that fetch, validate, store and announce it.
 * The network paths meet in requestNewSynchronization, which either joins the attempt held in the
 * slot or puts a new runAttempt there. Control then passes to that detached task: it waits at its
 * gate, fetches, validates, stores, reports to observers and listener, and clears its own slot
 * through endAttempt. The slot is the state shared between threads, guarded by slotMutex_, and the
 * lock is released before an attempt is opened, cancelled or joined. The cached reads go around
 * the slot and validate against the manifest current at the call.
 */
#include <DynamicConfigurationKit/DynamicConfigurationSynchronizer.h>

#include <DynamicConfigurationKit/ConfigurationSynchroniserLogger.h>
#include <DynamicScreenCore/ModelCoding.h>
#include <PerformanceTracking/PerformanceTracking.h>
#include <Platform/Core/Fatal.h>
#include <Platform/Net/HTTPClient.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace orvik {

using ErrorType = DynamicScreenError::ErrorType;

namespace {

// How long shutdown waits for a running attempt to end.
constexpr std::chrono::seconds kShutdownJoinTimeout{10};

// Rethrows to recover the concrete type. A DynamicScreenError passes unchanged, a cancellation
// becomes synchronizationRequestSuperseded (a shutdown therefore reads the same as a replacement),
// and the rest becomes fetchingConfiguration carrying the error's text.
DynamicScreenError asDynamicScreenError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const DynamicScreenError& e) {
    return e;
  } catch (const std::exception& e) {
    if (platform::isCancellation(e)) return DynamicScreenError(ErrorType::synchronizationRequestSuperseded);
    return DynamicScreenError(ErrorType::fetchingConfiguration, std::string(e.what()));
  } catch (...) {
    return DynamicScreenError(ErrorType::fetchingConfiguration, platform::describeError(error));
  }
}

}  // namespace

std::shared_ptr<DynamicConfigurationSynchronizerImpl> DynamicConfigurationSynchronizerImpl::make(
    Dependencies dependencies) {
  return std::shared_ptr<DynamicConfigurationSynchronizerImpl>(
      new DynamicConfigurationSynchronizerImpl(std::move(dependencies)));
}

// The clock and the scope are initialised from dependencies_, not from the parameter, which has
// been moved from by then; this relies on dependencies_ being declared before both. The null check
// reads the member for the same reason. The clock and overrideParameters may stay unset.
DynamicConfigurationSynchronizerImpl::DynamicConfigurationSynchronizerImpl(Dependencies dependencies)
    : dependencies_(std::move(dependencies)),
      clock_(dependencies_.clock ? *dependencies_.clock : platform::Clock::shared()),
      backgroundScope_(dependencies_.executor) {
  if (!dependencies_.configurationCacheManager || !dependencies_.configurationFetcher ||
      !dependencies_.dynamicConfigurationValidator || !dependencies_.appManifestProvider ||
      !dependencies_.dynamicConfigurationLoadingListener || !dependencies_.userDefaults) {
    throw std::invalid_argument("DynamicConfigurationSynchronizerImpl needs every collaborator");
  }
}

// Attempts and background requests hold the synchroniser, so none runs once it is destroyed; the
// last of them may be the one releasing it, on its own thread, so nothing is joined here.
DynamicConfigurationSynchronizerImpl::~DynamicConfigurationSynchronizerImpl() = default;

// Background requests end first, since one of them may still be awaiting an attempt; the attempt
// in the slot follows.
void DynamicConfigurationSynchronizerImpl::shutdown() {
  backgroundScope_.cancelAndJoin();
  std::optional<Attempt> running;
  {
    std::lock_guard lock(slotMutex_);
    // Copied, not taken: the attempt clears the slot itself in endAttempt. That needs slotMutex_,
    // so cancelling and joining happen after the lock is released; a join under it would hold the
    // attempt up until the timeout.
    running = synchronisationTask_;
  }
  if (running) {
    // Set before the cancel, so that a fetch which completes despite the cancellation still finds
    // the flag and stores nothing.
    running->superseded->store(true);
    running->handle.cancel();
    running->handle.join(kShutdownJoinTimeout);
  }
}

bool DynamicConfigurationSynchronizerImpl::isSynchronisationDue() const {
  const auto last = platform::get(*dependencies_.userDefaults, kLastDynamicScreenSynchronisationDate);
  if (!last) return true;
  const auto now = clock_.now();
  // A date in the future (a clock set back, or a value restored from elsewhere) would otherwise
  // hold synchronisation off until that date: it is due now.
  if (*last > now) return true;
  // The cast drops the started hour: 11 h 59 min counts as 11 and is not due, exactly 12 h counts
  // as 12 and is.
  const auto hours = std::chrono::duration_cast<std::chrono::hours>(now - *last).count();
  return hours >= kSynchronisationIntervalHours;
}

// Taking the second path does not rule out the network: loadConfiguration fetches too when the
// cache is empty or no longer fits. Either way the configuration is dropped and an error reaches
// the caller.
platform::Task<void> DynamicConfigurationSynchronizerImpl::synchronizeIfNeeded() {
  const bool forced = dependencies_.overrideParameters && dependencies_.overrideParameters->invalidateDsConfig;
  if (forced || isSynchronisationDue()) {
    auto request = requestNewSynchronization(dependencies_.appManifestProvider->appManifest());
    co_await std::move(request);
    co_return;
  }
  auto loading = loadConfiguration();
  co_await std::move(loading);
}

platform::Task<DynamicConfiguration> DynamicConfigurationSynchronizerImpl::loadConfiguration() {
  // Read once, so that the manifest the cache is judged by is also the one the fetch is made for.
  AppManifest manifest = dependencies_.appManifestProvider->appManifest();
  if (auto cached = dependencies_.configurationCacheManager->configuration()) {
    try {
      dependencies_.dynamicConfigurationValidator->validate(manifest, *cached);
      co_return std::move(*cached);
    } catch (const DynamicScreenError&) {
      // No longer fits the app: forgotten below and fetched afresh.
    }
  }
  // Reached with an empty cache or a rejected configuration. The request stands out here because a
  // coroutine cannot co_await inside a catch handler. As clearing comes first, a failed fetch
  // leaves the cache empty.
  dependencies_.configurationCacheManager->clearConfiguration();
  auto request = requestNewSynchronization(std::move(manifest));
  co_return co_await std::move(request);
}

// With an attempt for manifest A running, a second request for A awaits the same handle, while a
// request for B takes the slot and cancels A, whose callers then get an error. Without a gate set
// below, the request has joined.
platform::Task<DynamicConfiguration> DynamicConfigurationSynchronizerImpl::requestNewSynchronization(
    AppManifest manifest) {
  platform::TaskHandle<DynamicConfiguration> handle;
  std::shared_ptr<platform::detail::Event> gate;
  std::optional<Attempt> replaced;
  {
    std::lock_guard lock(slotMutex_);
    if (synchronisationTask_ && synchronisationTask_->manifest == manifest) {
      handle = synchronisationTask_->handle;
    } else {
      // Only moved aside here; it is cancelled once the lock is released, as its way out goes
      // through endAttempt, which takes the same lock.
      replaced = std::move(synchronisationTask_);
      const auto id = platform::Uuid::random();
      const auto start = clock_.monotonicNow();
      auto superseded = std::make_shared<std::atomic<bool>>(false);
      // Made here, under the lock, so that an equal request arriving meanwhile joins it. A spawn
      // from the executor's own thread may start the task inline: it waits at its gate until the
      // slot holds it.
      gate = platform::detail::makeEvent();
      handle = platform::spawn(dependencies_.executor,
                               runAttempt(shared_from_this(), gate, id, start, manifest, superseded));
      // The attempt has its own copy of the manifest from the call above, so the local one can be
      // moved into the slot. The flag is shared by both sides.
      synchronisationTask_ = Attempt{id, std::move(manifest), handle, std::move(superseded)};
    }
  }
  // Opened outside the lock: an attempt resuming on this very thread could run through to
  // endAttempt and lock a mutex that is not recursive.
  if (gate) platform::detail::setEvent(gate);
  if (replaced) {
    // The flag goes first, as in shutdown. The replaced attempt later calls endAttempt with its
    // own id, which no longer matches the slot.
    replaced->superseded->store(true);
    replaced->handle.cancel();
  }
  co_return co_await handle.value();
}

// Parameters are taken by value because they must live in the coroutine frame across its
// suspensions. Failures are collected in `failure` instead of leaving at once, so the unpacked
// folder is removed and the outcome reported on one path. The slot is released last, so an equal
// request joins the attempt until then.
platform::Task<DynamicConfiguration> DynamicConfigurationSynchronizerImpl::runAttempt(
    std::shared_ptr<DynamicConfigurationSynchronizerImpl> self, std::shared_ptr<platform::detail::Event> gate,
    platform::Uuid id, platform::MonotonicTime start, AppManifest manifest,
    std::shared_ptr<std::atomic<bool>> superseded) {
  const Dependencies& deps = self->dependencies_;
  try {
    co_await platform::detail::waitEvent(gate);
  } catch (...) {
    // Cancelled before it began: the failure path below reports it like any cancellation.
  }
  // Also called for an attempt cancelled at its gate, so the loadingFailed that follows has its
  // matching start.
  deps.dynamicConfigurationLoadingListener->loadingStarted(id);

  std::exception_ptr failure;
  std::optional<FetchedConfiguration> fetched;
  try {
    auto fetching = deps.configurationFetcher->fetchConfiguration(manifest);
    fetched.emplace(co_await std::move(fetching));
  } catch (...) {
    failure = std::current_exception();
  }
  // Counts from the creation of the attempt, so the wait for the executor is included, while
  // validation and storing are not. A failure is timed again in fail.
  const double elapsed = self->secondsSince(start);

  // A superseded attempt whose fetch still came through must not replace the newer request's
  // configuration: it ends as superseded.
  if (!failure && superseded->load()) failure = std::make_exception_ptr(platform::CancellationError());
  if (!failure) {
    try {
      // Validation precedes storing, so a refused configuration leaves the previously cached one
      // in place. The manifest is the one this attempt was started for, even if the provider
      // returns another by now.
      deps.dynamicConfigurationValidator->validate(manifest, fetched->configuration);
      deps.configurationCacheManager->storeConfiguration(fetched->configuration, fetched->folder);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (fetched) {
    // The cache has its own copy. Each fetch unpacks into a new folder and nothing clears the
    // temporary folder, so keeping this one would fill the disk one synchronisation at a time.
    std::error_code ignored;
    // The error_code overload keeps a failed removal from turning a good attempt into a failed
    // one.
    std::filesystem::remove_all(fetched->folder, ignored);
  }
  if (failure) {
    // Callers awaiting the handle get the same converted error that the listener and observers
    // were given.
    DynamicScreenError error = self->fail(id, start, failure);
    self->endAttempt(id);
    throw error;
  }

  self->notifyObservers(DynamicConfigurationResult::success(fetched->configuration));
  // Written on success alone, so after a failure synchronisation stays as due as it was.
  // Wall-clock time is needed because the date must mean something after a restart; monotonic time
  // only serves durations.
  platform::set(*deps.userDefaults, kLastDynamicScreenSynchronisationDate, self->clock_.now());
  deps.dynamicConfigurationLoadingListener->loadingSucceeded(id, elapsed);
  self->endAttempt(id);
  // Moved out last: the observers' result above was built from a copy.
  co_return std::move(fetched->configuration);
}

// Reports one failure to listener, observers and log, and returns the error for the caller to
// throw. The log gets the original exception, which still holds what the conversion drops.
// Superseded attempts pass through here too.
DynamicScreenError DynamicConfigurationSynchronizerImpl::fail(const platform::Uuid& id, platform::MonotonicTime start,
                                                              std::exception_ptr error) {
  const double elapsed = secondsSince(start);
  DynamicScreenError converted = asDynamicScreenError(error);
  dependencies_.dynamicConfigurationLoadingListener->loadingFailed(id, converted, elapsed);
  notifyObservers(DynamicConfigurationResult::failure(converted));
  ConfigurationSynchroniserLogger::log(LogLevel::warning, "Dynamic configuration synchronization failed", error,
                                       "requestNewSynchronization(for:)",
                                       "DynamicConfigurationKit/DynamicConfigurationSynchronizer", 272);
  return converted;
}

void DynamicConfigurationSynchronizerImpl::endAttempt(const platform::Uuid& id) {
  // Declared outside the locked block so that the attempt's handle and manifest are destroyed
  // after the mutex is released.
  std::optional<Attempt> ended;
  {
    std::lock_guard lock(slotMutex_);
    // A newer attempt may hold the slot by now: it stays.
    if (synchronisationTask_ && synchronisationTask_->id == id)
      ended = std::exchange(synchronisationTask_, std::nullopt);
  }
}

// Closures run one after another on the attempt's task, before endAttempt, so a slow one delays
// the rest and keeps the slot occupied. An empty std::function is skipped, as calling it would
// throw.
void DynamicConfigurationSynchronizerImpl::notifyObservers(const DynamicConfigurationResult& result) const {
  for (const auto& holder : configurationObservers_.allObjects()) {
    if (holder->closure) holder->closure(result);
  }
}

// Monotonic time is unaffected by changes to the system clock. Fractions are kept: 1500 ms gives
// 1.5.
double DynamicConfigurationSynchronizerImpl::secondsSince(platform::MonotonicTime start) const {
  return std::chrono::duration<double>(clock_.monotonicNow() - start).count();
}

void DynamicConfigurationSynchronizerImpl::requestSynchronization() {
  // The synchroniser is a parameter, not a capture: captures live in the lambda object, a
  // temporary gone before the coroutine finishes, whereas parameters are kept in its frame.
  backgroundScope_.launch([](std::shared_ptr<DynamicConfigurationSynchronizerImpl> self) -> platform::Task<void> {
    try {
      auto request = self->requestNewSynchronization(self->dependencies_.appManifestProvider->appManifest());
      co_await std::move(request);
    } catch (const std::exception& e) {
      // Cancellation goes on to the scope, which has to see its task end as cancelled.
      if (platform::isCancellation(e)) throw;
      // The outcome went to the observers, the listener and the log already.
    }
  }(shared_from_this()));
}

// The holder is registered before the cache is read, so an attempt finishing in between is not
// missed. The price is that the observer may be called from the attempt's task while the immediate
// call is still running here.
ConfigurationObservationToken DynamicConfigurationSynchronizerImpl::observeConfiguration(
    DynamicConfigurationObserver observer) {
  auto holder = std::make_shared<ClosureHolder>(std::move(observer));
  configurationObservers_.add(holder);
  if (auto cached = dependencies_.configurationCacheManager->configuration()) {
    try {
      dependencies_.dynamicConfigurationValidator->validate(dependencies_.appManifestProvider->appManifest(), *cached);
      if (holder->closure) holder->closure(DynamicConfigurationResult::success(std::move(*cached)));
    } catch (const DynamicScreenError& error) {
      if (holder->closure) holder->closure(DynamicConfigurationResult::failure(error));
    }
  }
  // The table refers to the holder weakly, so this token is what keeps it alive; a caller that
  // drops the result is not called again.
  return holder;
}

// Unlike loadConfiguration, leaves a configuration that does not fit in the cache and starts no
// fetch; the caller cannot tell it from an empty cache.
std::optional<DynamicConfiguration> DynamicConfigurationSynchronizerImpl::cachedConfiguration() const {
  auto cached = dependencies_.configurationCacheManager->configuration();
  if (!cached) return std::nullopt;
  try {
    dependencies_.dynamicConfigurationValidator->validate(dependencies_.appManifestProvider->appManifest(), *cached);
    return cached;
  } catch (const DynamicScreenError&) {
    return std::nullopt;
  }
}

// The date of the last synchronisation stays. Within the 12 hours synchronizeIfNeeded then goes
// through loadConfiguration, finds nothing and fetches. A running attempt is not cancelled and may
// fill the cache again.
void DynamicConfigurationSynchronizerImpl::clearCachedConfiguration() {
  dependencies_.configurationCacheManager->clearConfiguration();
}

// The fetcher sends the app token in a header to this endpoint, so an http override for a remote
// host would carry it unencrypted. A null override skips the check without a warning. The result
// is empty only when `baseURL` does not parse.
std::optional<platform::net::URL> dynamicScreenEndpoint(const std::string& baseURL, const char* overrideValue) {
  if (overrideValue) {
    const auto url = platform::net::URL::parse(overrideValue);
    if (url && (url->scheme() == "https" || (url->scheme() == "http" && url->isLoopback()))) return url;
    ConfigurationSynchroniserLogger::log(LogLevel::warning,
                                         "ORVIK_DYNAMIC_SCREEN_URL ignored: only an https URL, or an http one on "
                                         "loopback, may replace the dynamic-screen service",
                                         nullptr, "makeDynamicConfigurationSynchronizer",
                                         "DynamicConfigurationKit/DynamicConfigurationSynchronizer", 0);
  }
  return platform::net::URL::parse(baseURL);
}

std::shared_ptr<DynamicConfigurationSynchronizerImpl> makeDynamicConfigurationSynchronizer(
    DynamicConfigurationSynchronizerOptions options) {
  auto builder = std::make_shared<const ConfigurationBuilderImpl>(MemberNames::SnakeCase);
  auto cache = std::make_shared<OnDiskDynamicConfigurationCacheManager>(*builder);
  const auto endpoint = dynamicScreenEndpoint(options.baseURL, std::getenv("ORVIK_DYNAMIC_SCREEN_URL"));
  // The dereference of `endpoint` below relies on this call not returning.
  if (!endpoint) platform::fatal("The dynamic-screen service URL of this build is not a URL: " + options.baseURL);
  auto& session = platform::net::HTTPClient::shared();
  auto fetcher = std::make_shared<RemoteConfigurationFetcher>(session, builder, options.appToken, *endpoint,
                                                              std::move(options.unarchiver));
  auto tracker = std::make_shared<ServerSidePerformanceTracker>(std::move(options.performanceTrackingProject),
                                                                options.appToken, session);
  // Takes a copy of the manifest provider; the move into the dependencies must stay after it. The
  // app token is likewise copied for both fetcher and tracker.
  auto listener = std::make_shared<DynamicConfigurationLoadingListenerImpl>(
      std::move(options.installationId), std::move(options.appVersion), std::move(options.sdkVersion),
      std::move(tracker), options.appManifestProvider);
  // Executor and clock are left out, so the defaults apply: the I/O pool and the shared clock.
  return DynamicConfigurationSynchronizerImpl::make({
      .configurationCacheManager = std::move(cache),
      .configurationFetcher = std::move(fetcher),
      .dynamicConfigurationValidator = std::make_shared<const DynamicConfigurationValidatorInteractor>(),
      .appManifestProvider = std::move(options.appManifestProvider),
      .dynamicConfigurationLoadingListener = std::move(listener),
      .userDefaults = options.userDefaults,
      .overrideParameters = DynamicConfigurationOverrideParameters{.invalidateDsConfig = options.invalidateDsConfig},
  });
}

}  // namespace orvik
