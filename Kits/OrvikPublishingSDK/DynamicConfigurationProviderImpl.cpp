#include <OrvikPublishingSDK/DynamicConfigurationProviderImpl.h>

#include <stdexcept>

namespace orvik {

void DynamicConfigurationObservers::publishDynamicConfiguration(const DynamicConfiguration& configuration) const {
  for (const auto& observer : observers_.allObjects()) {
    // Each observer gets its own wrapper, as each update is a new configuration object.
    observer->onDynamicConfigurationUpdate(OrvikDynamicConfiguration(configuration.extraKeys()));
  }
}

DynamicConfigurationProviderImpl::DynamicConfigurationProviderImpl(
    std::shared_ptr<DynamicConfigurationSynchronizer> configurationSynchronizer)
    : configurationSynchronizer_(std::move(configurationSynchronizer)) {
  if (!configurationSynchronizer_) throw std::invalid_argument("DynamicConfigurationProviderImpl needs a synchroniser");
}

platform::Task<DynamicConfiguration> DynamicConfigurationProviderImpl::configuration() const {
  auto loading = configurationSynchronizer_->loadConfiguration();
  co_return co_await std::move(loading);
}

void DynamicConfigurationProviderImpl::startObserving(std::shared_ptr<DynamicConfigurationObservers> receiver) {
  if (!receiver) throw std::invalid_argument("DynamicConfigurationProviderImpl::startObserving needs a receiver");
  // The receiver is the runtime's and outlives the observation; holding it weakly keeps the
  // provider from extending its life.
  std::weak_ptr<DynamicConfigurationObservers> weakReceiver = receiver;
  auto token = configurationSynchronizer_->observeConfiguration(
      [weakReceiver](const DynamicConfigurationResult& result) {
        if (!result.configuration) return;  // failures reach no host observer
        if (auto strong = weakReceiver.lock()) strong->publishDynamicConfiguration(*result.configuration);
      });
  ConfigurationObservationToken replaced;
  {
    std::lock_guard lock(mutex_);
    replaced = std::exchange(observationToken_, std::move(token));
  }
}

bool DynamicConfigurationProviderImpl::isObserving() const {
  std::lock_guard lock(mutex_);
  return observationToken_ != nullptr;
}

}  // namespace orvik
