/*
 * Wraps the kit's A/B test engine in this namespace's own types behind one process-wide instance.
 * setup fills an atomic slot once, and shared stops the program while that slot is empty. Lookups
 * go down as requests built by kitRequest and come back converted to ABTestValue; the callback
 * forms spawn coroutines that await the task forms. The test reset moves the instance to a retired
 * list instead of destroying it, so coroutines still holding its raw pointer can finish.
 */
#include <OrvikPublishingSDK/ABTestFacade.h>

#include <ABTestKit/ABTestEngine.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace orvik::sdk {

namespace {

constexpr std::string_view kUninitialized =
    "Trying to access uninitialized ABTestEngine. ABTestEngine should not be accessed before `Orvik.initialize`";
constexpr std::string_view kTwice = "Trying to initialize ABTestEngine twice. This is forbidden";

// Written once on the main run loop before any reader; read-only afterwards.
std::atomic<ABTestEngine*>& sharedSlot() {
  static std::atomic<ABTestEngine*> slot{nullptr};
  return slot;
}

// Engines forgotten by `resetForTesting`: a reader of the old engine may still run in a test's
// tail, so they stay alive, and reachable, for the rest of the process. Never destroyed, so no
// reader at exit meets a freed engine either.
struct RetiredEngines {
  std::mutex mutex;
  std::vector<std::unique_ptr<ABTestEngine>> engines;
};
RetiredEngines& retiredEngines() {
  static auto* retired = new RetiredEngines();
  return *retired;
}

// The request and the handler are taken by value so that they live in the coroutine frame;
// references could dangle once the caller has returned. The engine is a raw pointer, which relies
// on a published engine never being freed.
platform::Task<void> deliverOne(const ABTestEngine* engine, ABTestRequest request,
                                std::function<void(ABTestValue)> completion) {
  auto value = co_await engine->resolveTest(std::move(request));
  // Calling an empty std::function would throw, so without a handler the test is still resolved
  // and the value is dropped.
  if (completion) completion(std::move(value));
}

platform::Task<void> deliverAll(const ABTestEngine* engine, std::vector<ABTestRequest> requests,
                                std::function<void(std::vector<ABTestValue>)> completion) {
  auto values = co_await engine->resolveTests(std::move(requests));
  if (completion) completion(std::move(values));
}

}  // namespace

ABTestRequest::ABTestRequest(std::string key, std::string defaultVariation,
                             std::function<bool(const std::string&)> validator)
    : key_(std::move(key)), defaultVariation_(std::move(defaultVariation)), validator_(std::move(validator)) {
  // An empty validator is replaced by one that rejects every text, so validator_ can be called
  // without a check.
  if (!validator_) validator_ = [](const std::string&) { return false; };
}

// Delegates with a validator that owns the list. Matching is exact: with "a" and "b" supported,
// "A" is rejected, and an empty list rejects everything. The default variation is not added to the
// list.
ABTestRequest::ABTestRequest(std::string key, std::string defaultVariation,
                             std::vector<std::string> supportedVariations)
    : ABTestRequest(std::move(key), std::move(defaultVariation),
                    [supported = std::move(supportedVariations)](const std::string& text) {
                      return std::find(supported.begin(), supported.end(), text) != supported.end();
                    }) {}

orvik::ABTestRequest ABTestRequest::kitRequest() const { return {key_, defaultVariation_, validator_}; }

std::string encodeABTestValue(const ABTestValue& value) {
  // ordered_json keeps insertion order, so the text reads key, variation, local; the plain json
  // type would sort local before variation. dump throws when a string is not valid UTF-8.
  nlohmann::ordered_json json;
  json["key"] = value.key();
  json["variation"] = value.variation();
  json["local"] = value.local();
  return json.dump();
}

ABTestValue abTestValueFromJson(const nlohmann::json& json) {
  orvik::ABTestValue kit;
  from_json(json, kit);
  return ABTestValue(kit);
}

ABTestEngine& ABTestEngine::shared() {
  auto* engine = sharedSlot().load();
  // This call must not return, since the next line dereferences the pointer.
  if (!engine) platform::fatal(kUninitialized);
  return *engine;
}

void ABTestEngine::setup(std::shared_ptr<orvik::ABTestEngine> engine) {
  auto* made = new ABTestEngine(std::move(engine));
  ABTestEngine* expected = nullptr;
  // Only an empty slot takes the pointer. When the exchange fails, made was never published, so no
  // reader can hold it and it is deleted at once.
  if (!sharedSlot().compare_exchange_strong(expected, made)) {
    delete made;
    platform::fatal(kTwice);
  }
}

void ABTestEngine::resetForTesting() {
  // The exchange hands the old pointer to one caller only, so two resets cannot retire the same
  // engine twice. From here on shared stops the program until the next setup.
  ABTestEngine* old = sharedSlot().exchange(nullptr);
  if (!old) return;
  auto& retired = retiredEngines();
  std::lock_guard lock(retired.mutex);
  retired.engines.emplace_back(old);
}

ABTestValue ABTestEngine::getVariation(const ABTestRequest& request) const {
  return ABTestValue(engine_->getVariation(request.kitRequest()));
}

platform::Task<ABTestValue> ABTestEngine::resolveTest(ABTestRequest request) const {
  auto resolution = engine_->resolveTest(request.kitRequest());
  const orvik::ABTestValue value = co_await std::move(resolution);
  co_return ABTestValue(value);
}

platform::Task<std::vector<ABTestValue>> ABTestEngine::resolveTests(std::vector<ABTestRequest> requests) const {
  std::vector<orvik::ABTestRequest> kitRequests;
  kitRequests.reserve(requests.size());
  for (const auto& request : requests) kitRequests.push_back(request.kitRequest());
  auto resolution = engine_->resolveTests(std::move(kitRequests));
  const std::vector<orvik::ABTestValue> values = co_await std::move(resolution);
  std::vector<ABTestValue> out;
  out.reserve(values.size());
  // Results keep the order and number of the kit's list; they are not matched back to the requests
  // here.
  for (const auto& value : values) out.emplace_back(value);
  co_return out;
}

void ABTestEngine::resolveTest(ABTestRequest request, std::function<void(ABTestValue)> completionHandler) const {
  // The handler argument selects this overload, while deliverOne calls the one without it, so the
  // two do not recurse.
  platform::spawn(platform::ioPool(), deliverOne(this, std::move(request), std::move(completionHandler)));
}

void ABTestEngine::resolveTests(std::vector<ABTestRequest> requests,
                                std::function<void(std::vector<ABTestValue>)> completionHandler) const {
  platform::spawn(platform::ioPool(), deliverAll(this, std::move(requests), std::move(completionHandler)));
}

std::vector<ABTestValue> ABTestEngine::storedValues() const {
  std::vector<ABTestValue> values;
  // Builds a new vector on each call, so the caller holds a snapshot.
  for (const auto& value : engine_->allValues()) values.emplace_back(value);
  return values;
}

}  // namespace orvik::sdk
