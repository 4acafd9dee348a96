/*
 * Settles one variation per test key by trying the store, then the resolver, then the request's
 * default, and saves what the last two steps yield, so a key normally reaches the network once per
 * installation. The resolving methods hand shared pointers to free coroutines, which hold the
 * resolver and store alive for as long as they run. The other queries read a snapshot of the store
 * and change nothing. The store and resolver are set in the constructor and not replaced
 * afterwards; the logger's delegate is process-wide.
 */
#include <ABTestKit/ABTestEngine.h>
#include <ABTestKit/ABTestError.h>
#include <ABTestKit/ABTestLogger.h>
#include <ABTestKit/ABTestResolverOrvikBackEnd.h>
#include <ABTestKit/ABTestStorageDisk.h>
#include <ABTestKit/LogText.h>

#include <asio/this_coro.hpp>
#include <exception>
#include <optional>
#include <utility>

namespace orvik {

namespace {

constexpr std::string_view kEngineCategory = "ABTest";

// Marked local, which keeps it out of allVariations while allValues still lists it once it has
// been saved.
ABTestValue defaultValue(const ABTestRequest& request) {
  return ABTestValue{request.key, request.defaultVariation, true};
}

std::optional<ABTestValue> storedValue(const ABTestStorage& storage, const std::string& key) {
  // savedValues returns a copy that lives for the whole loop, so moving an element out of it
  // leaves the store untouched.
  for (auto& value : storage.savedValues()) {
    if (value.key == key) return std::move(value);
  }
  return std::nullopt;
}

// Static, with its state by value: a resolution may outlive the engine object it started from.
platform::Task<ABTestValue> resolveCore(std::shared_ptr<ABTestResolver> resolver,
                                        std::shared_ptr<ABTestStorage> storage, ABTestRequest request) {
  // Refers to the coroutine's own copy of the request, so it stays valid across the co_await
  // below.
  const auto& key = request.key;
  if (auto stored = storedValue(*storage, key)) {
    if (request.accepts(stored->variation)) {
      ABTestLogger::log(LogLevel::info,
                        "Using stored ABTest variation '" + stored->variation + "' for key '" + key + "'",
                        kEngineCategory, "resolveTest(key:validator:fallbackProvider:)");
      co_return *stored;
    }
    // Returned without a save. With "B" stored, a default of "A" and a validator that takes only
    // "A", the caller gets "A" marked local while "B" stays on disk, ready for a later request
    // that accepts it.
    auto fallback = defaultValue(request);
    ABTestLogger::log(LogLevel::error,
                      "Stored ABTest variation '" + stored->variation + "' for key '" + key +
                          "' is invalid, falling back to '" + fallback.variation + "'",
                      kEngineCategory, "resolveTest(key:validator:fallbackProvider:)");
    co_return fallback;
  }

  // From here on exactly one of the two is set: the await either yields an answer or throws, and
  // the throw is captured. The last branch below relies on this when it rethrows failure.
  std::optional<ABTestValue> answer;
  std::exception_ptr failure;
  try {
    answer = co_await resolver->fetchValue(key);
  } catch (...) {
    failure = std::current_exception();
  }
  // Cancellation has to leave before the save at the end. Otherwise a caller that merely stopped
  // waiting would fix the default as this installation's decision, since the store keeps the first
  // one for a key.
  if (failure && platform::isCancellation(failure)) std::rethrow_exception(failure);

  ABTestValue result;
  if (answer && request.accepts(answer->variation)) {
    result = std::move(*answer);  // the resolver has logged the answer
  } else if (answer) {
    // A well-formed decision the app cannot use: the default becomes the decision.
    const auto rejected = ABTestError::invalidVariation(answer->variation);
    ABTestLogger::log(
        LogLevel::warning,
        "The resolved variation " + logText(rejected.text()) + " couldn't be validated, fallback to control variation",
        kEngineCategory, "resolveTest(key:validator:fallbackProvider:)", std::make_exception_ptr(rejected));
    result = defaultValue(request);
  } else {
    // No usable answer: the default becomes the decision too, stored as local, so the
    // installation keeps one variation for good rather than switching once the service answers.
    try {
      // Thrown again only to sort it by type: an ABTestError carries the service's text, which is
      // quoted in the log, and anything else goes through describeError. Neither handler lets it
      // escape.
      std::rethrow_exception(failure);
    } catch (const ABTestError& e) {
      ABTestLogger::log(
          LogLevel::error,
          "Unexpected resolved value for key " + key + ". Get " + logText(e.text()) + ". Fallback to control variation",
          kEngineCategory, "resolveTest(key:validator:fallbackProvider:)", failure);
    } catch (...) {
      ABTestLogger::log(LogLevel::warning,
                        "Could not resolve " + key + ". Error: " + platform::describeError(failure) +
                            ". Fallback to control variation",
                        kEngineCategory, "resolveTest(key:validator:fallbackProvider:)", failure);
    }
    result = defaultValue(request);
  }
  // Reached by the accepted answer and by both kinds of default, so the next resolveTest for this
  // key is served from the store without asking the service.
  storage->save(result);
  co_return result;
}

// The resolutions run at the same time on the caller's executor; results come back in request
// order, whatever order the answers arrive in.
platform::Task<std::vector<ABTestValue>> resolveAll(std::shared_ptr<ABTestResolver> resolver,
                                                    std::shared_ptr<ABTestStorage> storage,
                                                    std::vector<ABTestRequest> requests) {
  std::vector<ABTestValue> results;
  if (requests.empty()) co_return results;
  // The awaiting coroutine's executor, so the spawned resolutions run where the caller runs.
  const auto executor = co_await asio::this_coro::executor;
  std::vector<platform::TaskHandle<ABTestValue>> running;
  running.reserve(requests.size());
  // Every resolution is started before the first is awaited, so the total wait is about that of
  // the slowest one, not the sum.
  for (auto& request : requests)
    running.push_back(platform::spawn(executor, resolveCore(resolver, storage, std::move(request))));
  results.reserve(running.size());
  // Awaiting the handles in sequence gives the order: if the second of three answers first, its
  // value waits in its handle until the first has been taken.
  for (const auto& handle : running) results.push_back(co_await handle.value());
  co_return results;
}

}  // namespace

ABTestEngine::ABTestEngine(std::string installationId, std::string appVersion, std::string regionalizedAppToken,
                           std::shared_ptr<ABTestLoggerDelegate> logger, platform::net::URL baseURL,
                           std::shared_ptr<platform::net::HTTPClient> client) {
  // The delegate is set before the store loads, so that a store file that has to be moved aside
  // is reported.
  ABTestLogger::setDelegate(std::move(logger));
  storage_ = std::make_shared<ABTestStorageDisk>(ABTestStorageDisk::defaultFileURL());
  // The app token and base URL stand in a different order here than in this constructor. The
  // identifier, version and token are all strings, so swapping two of them would still compile.
  resolver_ = std::make_shared<ABTestResolverOrvikBackEnd>(std::move(installationId), std::move(appVersion),
                                                           std::move(baseURL), std::move(regionalizedAppToken),
                                                           std::move(client));
  const auto stored = storage_->savedValues();
  if (stored.empty()) {
    ABTestLogger::log(LogLevel::info, "\xF0\x9F\x8E\x9A\xEF\xB8\x8F No resolved ABTests found in cache",
                      kEngineCategory, "init(installationId:appVersion:regionalizedAppToken:logger:baseURL:)");
  } else {
    std::string message = "\xF0\x9F\x8E\x9A\xEF\xB8\x8F Resolved ABTests already in cache:\n";
    for (const auto& value : stored) message += value.description() + "\n";
    ABTestLogger::log(LogLevel::info, message, kEngineCategory,
                      "init(installationId:appVersion:regionalizedAppToken:logger:baseURL:)");
  }
}

// A plain function rather than a coroutine: it copies the pointers at the call, so the returned
// task does not refer to the engine.
platform::Task<ABTestValue> ABTestEngine::resolveTest(ABTestRequest request) {
  return resolveCore(resolver_, storage_, std::move(request));
}

platform::Task<std::vector<ABTestValue>> ABTestEngine::resolveTests(std::vector<ABTestRequest> requests) {
  return resolveAll(resolver_, storage_, std::move(requests));
}

ABTestValue ABTestEngine::getVariation(const ABTestRequest& request) const {
  // The presence test has to come before the validator, which reads the stored variation. A
  // default returned from here is not saved, so a later resolveTest can still ask the service.
  if (auto stored = storedValue(*storage_, request.key); stored && request.accepts(stored->variation)) return *stored;
  return defaultValue(request);
}

std::map<std::string, std::string> ABTestEngine::allVariations() const {
  std::map<std::string, std::string> variations;
  for (const auto& value : storage_->savedValues()) {
    // With "a" decided by the service as "B" and "b" settled by default, the result holds only "a"
    // to "B".
    if (!value.local) variations.emplace(value.key, value.variation);
  }
  return variations;
}

std::vector<ABTestValue> ABTestEngine::allValues() const { return storage_->savedValues(); }

}  // namespace orvik
