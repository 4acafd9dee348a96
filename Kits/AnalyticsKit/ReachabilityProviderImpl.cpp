/*
 * Passes each question on to the monitor chosen at construction and caches no answer, so a change
 * in the monitor shows at once.
 */
#include <AnalyticsKit/ReachabilityProviderImpl.h>
#include <Platform/Net/ReachabilityMonitor.h>

namespace orvik::analytics {

ReachabilityProviderImpl::ReachabilityProviderImpl(std::shared_ptr<platform::net::ReachabilityMonitor> monitor)
    : monitor_(monitor ? std::move(monitor) : platform::net::ReachabilityMonitor::sharedPointer()) {}

bool ReachabilityProviderImpl::isReachable() const { return monitor_->isReachable(); }

}  // namespace orvik::analytics
