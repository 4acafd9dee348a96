#pragma once
// Connects the dynamic configuration kit's synchroniser to the SDK runtime: the set-up flow
// starts observing once, and each configuration then goes to the app's observers as a fresh
// `OrvikDynamicConfiguration` (failures to nobody); the facade reads the current configuration.
#include <DynamicConfigurationKit/DynamicConfigurationSynchronizer.h>
#include <Platform/Core/Task.h>
#include <Primitives/WeakTable.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace orvik {

/// The app's view of one configuration: its extra keys. Pure value.
class OrvikDynamicConfiguration {
 public:
  explicit OrvikDynamicConfiguration(std::map<std::string, std::string> extraKeys) : extraKeys_(std::move(extraKeys)) {}
  const std::map<std::string, std::string>& extraKeys() const { return extraKeys_; }

 private:
  std::map<std::string, std::string> extraKeys_;
};

/// Called on the synchroniser's thread.
class OrvikDynamicConfigurationObserver {
 public:
  virtual ~OrvikDynamicConfigurationObserver() = default;
  virtual void onDynamicConfigurationUpdate(const OrvikDynamicConfiguration& configuration) = 0;
};

/// The observers the app registers (held weakly); the receiver of the provider's updates.
/// Any thread.
class DynamicConfigurationObservers {
 public:
  void add(const std::shared_ptr<OrvikDynamicConfigurationObserver>& observer) { observers_.add(observer); }
  void remove(const std::shared_ptr<OrvikDynamicConfigurationObserver>& observer) { observers_.remove(observer); }
  /// Tells every observer about a configuration.
  void publishDynamicConfiguration(const DynamicConfiguration& configuration) const;

 private:
  WeakTable<OrvikDynamicConfigurationObserver> observers_;
};

/// Built once by the SDK's initialisation; any thread.
class DynamicConfigurationProviderImpl {
 public:
  explicit DynamicConfigurationProviderImpl(
      std::shared_ptr<DynamicConfigurationSynchronizer> configurationSynchronizer);

  const std::shared_ptr<DynamicConfigurationSynchronizer>& configurationSynchronizer() const {
    return configurationSynchronizer_;
  }

  /// The current configuration: the cached one when it still fits the app, else a fresh one.
  /// Throws the synchroniser's DynamicScreenError.
  platform::Task<DynamicConfiguration> configuration() const;

  /// Observes the synchroniser for the provider's lifetime: each configuration goes to
  /// `receiver` (held weakly), each failure is dropped. The set-up flow calls it once; a
  /// second call replaces the first observation.
  void startObserving(std::shared_ptr<DynamicConfigurationObservers> receiver);
  bool isObserving() const;

 private:
  std::shared_ptr<DynamicConfigurationSynchronizer> configurationSynchronizer_;
  mutable std::mutex mutex_;
  ConfigurationObservationToken observationToken_;
};

}  // namespace orvik
