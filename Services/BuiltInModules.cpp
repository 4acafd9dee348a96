/*
 * Builds the service modules in one fixed order and hands each the parts of the context it needs,
 * such as the state store or the content folder. The account module has to be built before the
 * modules that keep per-user state, since they are constructed with the token lookup taken from
 * it. The returned vector owns the modules.
 */
#include <Services/BuiltInModules.h>

#include <Services/ABTestModule.h>
#include <Services/AccountModule.h>
#include <Services/AdsModule.h>
#include <Services/AnalyticsModule.h>
#include <Services/AppTransactionModule.h>
#include <Services/AttributionTokenModule.h>
#include <Services/CommunityModule.h>
#include <Services/ContentModule.h>
#include <Services/CreationModule.h>
#include <Services/DynamicScreenModule.h>
#include <Services/HealthModule.h>
#include <Services/LedgerModule.h>
#include <Services/MetricsModule.h>
#include <Services/MurraFilesModule.h>
#include <Services/RawFilesModule.h>
#include <Services/RemoteConfigModule.h>
#include <Services/StateStore.h>

namespace dotwell::services {

std::vector<std::unique_ptr<ServiceModule>> makeBuiltInModules(const ServiceContext& context) {
  std::vector<std::unique_ptr<ServiceModule>> modules;
  modules.push_back(std::make_unique<HealthModule>());
  modules.push_back(std::make_unique<ContentModule>(context.contentDir));
  modules.push_back(std::make_unique<ABTestModule>(context.state));
  modules.push_back(std::make_unique<AttributionTokenModule>(context.state));
  modules.push_back(std::make_unique<AppTransactionModule>(context.state));
  modules.push_back(
      std::make_unique<RawFilesModule>(context.contentDir, context.state.folder() / MurraFilesModule::kFolder));
  // The callback below copies this pointer instead of referring to `context`, which need not
  // outlive this call. The store itself must outlive the account module that holds the callback.
  StateStore* store = &context.state;
  auto account = std::make_unique<AccountModule>(context.mailbox, store,
                                                 [store](const std::string& user, const std::string& owner) {
                                                   return holdsPicturesNotHeldBy(*store, user, owner);
                                                 });
  // Modules that keep per-user state take `bearerUsers` from here.
  const BearerUserLookup bearerUsers = account->bearerUsers();
  // Like the lookup above, this has to be taken before `account` is moved into the list, which
  // leaves it null.
  const AccountDeletion accountDeletion = account->accountDeletion();
  modules.push_back(std::move(account));
  modules.push_back(std::make_unique<AnalyticsModule>(context.state));
  modules.push_back(std::make_unique<MetricsModule>(context.state));
  modules.push_back(std::make_unique<RemoteConfigModule>(context.contentDir));
  modules.push_back(std::make_unique<CreationModule>(context.state, bearerUsers));
  modules.push_back(std::make_unique<MurraFilesModule>(context.state, bearerUsers));
  modules.push_back(std::make_unique<CommunityModule>(context.state, context.contentDir, bearerUsers, accountDeletion));
  modules.push_back(std::make_unique<LedgerModule>(context.state, bearerUsers));
  // The screens lie beside the content folder, not in it: a contentDir of /srv/content gives
  // /srv/dynamicscreens.
  modules.push_back(
      std::make_unique<DynamicScreenModule>(context.state, context.contentDir.parent_path() / "dynamicscreens"));
  modules.push_back(std::make_unique<AdsModule>(context.state, context.contentDir));
  return modules;
}

}  // namespace dotwell::services
