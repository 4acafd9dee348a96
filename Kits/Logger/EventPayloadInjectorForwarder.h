#pragma once
// The app's one payload injector in the analytics kit: fans out to the app's injectors (held
// weakly) and the default A/B-test injector (held strongly), merges what they return, and lists
// every A/B test variation under "abtests" as a JSON text of [{"abtest_key", "variation"}, ...].
#include <AnalyticsKit/AnalyticsKitPayloadInjector.h>
#include <Logger/OrvikEventPayloadInjector.h>
#include <Primitives/WeakTable.h>

#include <memory>

namespace orvik {

/// Any thread: the table has its own lock; injectors are called from a snapshot.
class EventPayloadInjectorForwarder final : public analytics::AnalyticsKitPayloadInjector {
 public:
  /// `defaultInjector` is the A/B-test engine's injector (none in tests that need none).
  explicit EventPayloadInjectorForwarder(std::shared_ptr<OrvikEventPayloadInjector> defaultInjector);

  void add(const std::shared_ptr<OrvikEventPayloadInjector>& injector) { injectors_.add(injector); }
  WeakTable<OrvikEventPayloadInjector>& injectors() { return injectors_; }

  /// The merge described above; a JSON object.
  nlohmann::json supplementaryPayload() override;

 private:
  WeakTable<OrvikEventPayloadInjector> injectors_;
  std::shared_ptr<OrvikEventPayloadInjector> defaultInjector_;
};

}  // namespace orvik
