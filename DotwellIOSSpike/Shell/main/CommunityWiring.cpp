#include "CommunityWiring.h"
#include "GameWiring.h"

#include <Community/Account.h>
#include <Community/MurraBridgeImpl.h>
#include <Community/PixelMurraProviders.h>
#include <Content/AccountManager.h>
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
  // The user's projects are also fetched, signed in or not, when the library holds none (a first
  // launch, or a community database set aside as damaged and made anew): the pictures an anonymous
  // player coloured live on the service too, and without this fetch they would be lost with the
  // damaged database, and a picture opened again would get a second, empty project.
  preload.isSignedIn = [] {
    const auto manager = AccountManager::shared();
    if (manager && manager->isCurrentUserRegistered()) return true;
    const auto bridge = MurraBridgeImpl::current();
    return bridge && bridge->myProjectIds().ids.empty();
  };
  preload.fetchMyProjects = &fetchMyProjectsAfterLaunch;
  preload.waitForSaves = &installSavesAndWait;
}

void shutDownCommunity() {
  // The account's flows drive the account manager, which the publishing kits' quit stops after this.
  Account::shutDownShared();
  MurraBridgeImpl::shutdown();
}

}  // namespace dotwell
