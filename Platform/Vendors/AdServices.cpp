/*
 * Answers token requests from a configuration that can be swapped at run time. One mutex in Impl
 * guards both that configuration and the request counter, so calls may come from several threads.
 */
#include <Platform/Vendors/AdServices.h>

#include <mutex>

namespace platform::vendors {

struct AdServices::Impl {
  mutable std::mutex mutex;
  AdServicesConfiguration configuration;
  mutable std::size_t requests = 0;
};

AdServices::AdServices() : impl_(std::make_unique<Impl>()) {}
AdServices::~AdServices() = default;

AdServices& AdServices::shared() {
  static AdServices instance;
  return instance;
}

std::string AdServices::attributionToken() const {
  std::lock_guard lock(impl_->mutex);
  // Counted before the check below, so a request that ends in the exception still shows in
  // tokenRequestCount().
  ++impl_->requests;
  if (!impl_->configuration.token) throw AdServicesError(impl_->configuration.errorDescription);
  return *impl_->configuration.token;
}

void AdServices::setConfiguration(AdServicesConfiguration configuration) {
  std::lock_guard lock(impl_->mutex);
  impl_->configuration = std::move(configuration);
}

AdServicesConfiguration AdServices::configuration() const {
  std::lock_guard lock(impl_->mutex);
  // The copy is made while the lock is held, so a later setConfiguration() does not alter what the
  // caller got.
  return impl_->configuration;
}

std::size_t AdServices::tokenRequestCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

void AdServices::reset() {
  std::lock_guard lock(impl_->mutex);
  impl_->configuration = AdServicesConfiguration{};
  impl_->requests = 0;
}

}  // namespace platform::vendors
