#pragma once
// The SDK's public face of A/B tests, over the A/B-test kit's engine: requests (a key, a default
// and a validator or a list of supported variations), answers (`ABTestValue`, coded as
// {"key", "variation", "local"}), the one shared engine with lookups and resolutions, and typed
// forms over a variation type. The kit already uses these names in `orvik`, so the facade's live
// in `orvik::sdk`.
//
// `shared()` stops the program before `setup` ran, and a second `setup` stops it too. Lookups run
// on the caller's thread; resolutions with a completion handler run as tasks on the I/O pool and
// call the handler once from there.
#include <ABTestKit/ABTestRequest.h>
#include <ABTestKit/ABTestValue.h>

#include <Platform/Core/Fatal.h>
#include <Platform/Core/Task.h>

#include <nlohmann/json_fwd.hpp>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace orvik {
class ABTestEngine;
}

namespace orvik::sdk {

class ABTestRequest {
 public:
  /// The validator must be callable from any thread.
  ABTestRequest(std::string key, std::string defaultVariation, std::function<bool(const std::string&)> validator);
  /// Accepts exactly the listed texts (case-sensitive); an empty list accepts nothing.
  ABTestRequest(std::string key, std::string defaultVariation, std::vector<std::string> supportedVariations);

  const std::string& key() const { return key_; }
  const std::string& defaultVariation() const { return defaultVariation_; }
  const std::function<bool(const std::string&)>& validator() const { return validator_; }

  /// The kit's request with the same three fields.
  orvik::ABTestRequest kitRequest() const;

 private:
  std::string key_;
  std::string defaultVariation_;
  std::function<bool(const std::string&)> validator_;
};

class ABTestValue {
 public:
  ABTestValue(std::string key, std::string variation, bool local)
      : key_(std::move(key)), variation_(std::move(variation)), local_(local) {}
  explicit ABTestValue(const orvik::ABTestValue& value) : ABTestValue(value.key, value.variation, value.local) {}

  const std::string& key() const { return key_; }
  const std::string& variation() const { return variation_; }
  /// True when the variation was decided on the device rather than by the A/B-test service.
  bool local() const { return local_; }
  bool operator==(const ABTestValue&) const = default;

 private:
  std::string key_;
  std::string variation_;
  bool local_;
};

/// Compact JSON with the members "key", "variation", "local", in that order.
std::string encodeABTestValue(const ABTestValue& value);
/// Throws platform::json::JsonError when a member is missing or of another type.
ABTestValue abTestValueFromJson(const nlohmann::json& json);

/// A type whose values are the variations of one test. The default's text must be accepted by
/// `fromVariation`.
template <typename T>
concept ABTestVariation = requires(const T& value, const std::string& text) {
  { T::key() } -> std::convertible_to<std::string>;
  { T::defaultValue() } -> std::convertible_to<T>;
  { value.variation() } -> std::convertible_to<std::string>;
  { T::fromVariation(text) } -> std::same_as<std::optional<T>>;
};

class ABTestEngine {
 public:
  /// Any thread, after setup.
  static ABTestEngine& shared();
  /// Once, on the main run loop, during the SDK's initialization.
  static void setup(std::shared_ptr<orvik::ABTestEngine> engine);
  /// Tests only: forgets the shared engine.
  static void resetForTesting();

  ABTestValue getVariation(const ABTestRequest& request) const;
  platform::Task<ABTestValue> resolveTest(ABTestRequest request) const;
  platform::Task<std::vector<ABTestValue>> resolveTests(std::vector<ABTestRequest> requests) const;
  void resolveTest(ABTestRequest request, std::function<void(ABTestValue)> completionHandler) const;
  void resolveTests(std::vector<ABTestRequest> requests,
                    std::function<void(std::vector<ABTestValue>)> completionHandler) const;
  /// Every stored value with its `local` flag, in no order.
  std::vector<ABTestValue> storedValues() const;

  template <ABTestVariation T>
  T variation() const {
    return typed<T>(getVariation(request<T>()).variation());
  }
  template <ABTestVariation T>
  platform::Task<T> resolve() const {
    auto resolution = resolveTest(request<T>());
    const ABTestValue value = co_await std::move(resolution);
    co_return typed<T>(value.variation());
  }
  /// One value per type, in the order of the types.
  template <ABTestVariation... Ts>
  platform::Task<std::tuple<Ts...>> resolveAll() const {
    std::vector<ABTestRequest> requests{request<Ts>()...};
    auto resolution = resolveTests(std::move(requests));
    const std::vector<ABTestValue> values = co_await std::move(resolution);
    co_return typedAll<Ts...>(values, std::index_sequence_for<Ts...>{});
  }

  const std::shared_ptr<orvik::ABTestEngine>& engine() const { return engine_; }

 private:
  explicit ABTestEngine(std::shared_ptr<orvik::ABTestEngine> engine) : engine_(std::move(engine)) {}

  template <ABTestVariation T>
  static ABTestRequest request() {
    return ABTestRequest(std::string(T::key()), std::string(T::defaultValue().variation()),
                         [](const std::string& text) { return T::fromVariation(text).has_value(); });
  }
  template <ABTestVariation T>
  static T typed(const std::string& text) {
    auto value = T::fromVariation(text);
    // The validator accepted a stored text; only a default its own type refuses gets here.
    if (!value) platform::fatal("ABTestVariation default value is not accepted by its own initialiser");
    return std::move(*value);
  }
  template <ABTestVariation... Ts, std::size_t... Is>
  static std::tuple<Ts...> typedAll(const std::vector<ABTestValue>& values, std::index_sequence<Is...>) {
    return std::tuple<Ts...>(typed<Ts>(values.at(Is).variation())...);
  }

  std::shared_ptr<orvik::ABTestEngine> engine_;
};

}  // namespace orvik::sdk
