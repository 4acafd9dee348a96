#pragma once
// Passes the synchronised dynamic configuration on to the app: subscribes once to the
// synchroniser and, for each update that carries a configuration, tells every registered
// observer with a fresh `OrvikDynamicConfiguration`. A failed synchronisation tells nobody.
#include <OrvikPublishingSDK/DynamicConfigurationSynchronizer.h>
#include <Platform/Core/Cancellable.h>
#include <Primitives/WeakTable.h>

#include <memory>
#include <optional>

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

/// The observers the app registers (held weakly). Any thread.
class DynamicConfigurationObservers {
 public:
  void add(const std::shared_ptr<OrvikDynamicConfigurationObserver>& observer) { observers_.add(observer); }
  void remove(const std::shared_ptr<OrvikDynamicConfigurationObserver>& observer) { observers_.remove(observer); }
  /// Tells every observer about a configuration; ignores a failure.
  void deliver(const DynamicConfigurationUpdate& update) const;

 private:
  WeakTable<OrvikDynamicConfigurationObserver> observers_;
};

/// Built once by the SDK's set-up; any thread.
class DynamicConfigurationProviderImpl {
 public:
  DynamicConfigurationProviderImpl(std::shared_ptr<DynamicConfigurationSynchronizer> configurationSynchronizer,
                                   std::shared_ptr<DynamicConfigurationObservers> observers);

  const std::shared_ptr<DynamicConfigurationSynchronizer>& configurationSynchronizer() const {
    return configurationSynchronizer_;
  }
  /// Whether the subscription is held (it is for the provider's lifetime).
  bool isSubscribed() const { return observationToken_.has_value(); }

 private:
  std::shared_ptr<DynamicConfigurationSynchronizer> configurationSynchronizer_;
  std::optional<platform::AnyCancellable> observationToken_;
};

}  // namespace orvik
