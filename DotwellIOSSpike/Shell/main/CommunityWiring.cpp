#include "CommunityWiring.h"

#include <Community/MurraBridgeImpl.h>
#include <Content/AccountManager.h>
#include <Shell/AppPreloader.h>

namespace dotwell {

namespace {

platform::Task<void> bootstrapCommunityBridge() {
  MurraBridgeImpl::bootstrap();  // throws the failing step's error into the preload's recovery
  co_return;
}

platform::Task<void> fetchMyProjectsAfterLaunch() {
  if (auto bridge = MurraBridgeImpl::current()) co_await bridge->fetchAllMyProjects(false);
}

}  // namespace

void composeCommunity() {
  AppPreloader::setBootstrapper(&bootstrapCommunityBridge);
  PreloadServices services;
  services.isSignedIn = [] {
    const auto manager = AccountManager::shared();
    return manager && manager->isCurrentUserRegistered();
  };
  services.fetchMyProjects = &fetchMyProjectsAfterLaunch;
  AppPreloader::setServices(std::move(services));
}

void shutDownCommunity() { MurraBridgeImpl::releaseShared(); }

}  // namespace dotwell
