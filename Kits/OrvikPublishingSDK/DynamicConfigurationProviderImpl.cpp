#include <OrvikPublishingSDK/DynamicConfigurationProviderImpl.h>

#include <stdexcept>

namespace orvik {

void DynamicConfigurationObservers::deliver(const DynamicConfigurationUpdate& update) const {
  if (!update.configuration) return;
  for (const auto& observer : observers_.allObjects()) {
    // Each observer gets its own wrapper, as each update is a new configuration object.
    observer->onDynamicConfigurationUpdate(OrvikDynamicConfiguration(update.configuration->extraKeys()));
  }
}

DynamicConfigurationProviderImpl::DynamicConfigurationProviderImpl(
    std::shared_ptr<DynamicConfigurationSynchronizer> configurationSynchronizer,
    std::shared_ptr<DynamicConfigurationObservers> observers)
    : configurationSynchronizer_(std::move(configurationSynchronizer)) {
  if (!configurationSynchronizer_ || !observers) {
    throw std::invalid_argument("DynamicConfigurationProviderImpl needs a synchroniser and its observers");
  }
  // The observers are the runtime's and outlive the subscription; holding them weakly here
  // keeps the provider from extending their life.
  std::weak_ptr<DynamicConfigurationObservers> weakObservers = observers;
  observationToken_ = configurationSynchronizer_->subscribe([weakObservers](const DynamicConfigurationUpdate& update) {
    if (auto strong = weakObservers.lock()) strong->deliver(update);
  });
}

}  // namespace orvik
