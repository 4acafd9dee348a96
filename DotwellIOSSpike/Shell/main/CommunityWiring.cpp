#include "CommunityWiring.h"
#include "GameWiring.h"

#include <Community/Account.h>
#include <Community/MurraBridgeImpl.h>
#include <Community/PixelMurraProviders.h>
#include <Shell/AppPreloader.h>

namespace dotwell {

namespace {

platform::Task<void> bootstrapCommunityBridge(std::string servicesBase) {
  auto settings = std::make_shared<CommunityServiceSettings>();
  settings->developmentServicesBaseUrl = std::move(servicesBase);
  // Throws the failing step's error into the preload's recovery.
  MurraBridgeImpl::bootstrap({.documentsPath = std::nullopt, .defaults = nullptr, .services = settings});
  co_return;
}

platform::Task<void> fetchMyProjectsAfterLaunch() {
  if (auto bridge = MurraBridgeImpl::current()) co_await bridge->fetchAllMyProjects(false);
}

}  // namespace

void composeCommunity(const std::string& servicesBase) {
  AppPreloader::setBootstrapper([servicesBase] { return bootstrapCommunityBridge(servicesBase); });
}

void installCommunityPreload(PreloadServices& preload) {
  // Only a signed-in account has projects of its own on the service to fetch.
  preload.isSignedIn = [] { return Account::shared().isSignedIn(); };
  preload.fetchMyProjects = &fetchMyProjectsAfterLaunch;
  preload.waitForSaves = &installSavesAndWait;
}

void shutDownCommunity() {
  // The account's flows drive the account manager, which the publishing kits' quit stops after this.
  Account::shutDownShared();
  MurraBridgeImpl::shutdown();
}

}  // namespace dotwell
