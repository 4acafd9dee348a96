#include <Services/BuiltInModules.h>

#include <Services/ABTestModule.h>
#include <Services/AppTransactionModule.h>
#include <Services/AttributionTokenModule.h>
#include <Services/ContentModule.h>
#include <Services/HealthModule.h>

namespace dotwell::services {

std::vector<std::unique_ptr<ServiceModule>> makeBuiltInModules(const ServiceContext& context) {
  std::vector<std::unique_ptr<ServiceModule>> modules;
  modules.push_back(std::make_unique<HealthModule>());
  modules.push_back(std::make_unique<ContentModule>(context.contentDir));
  modules.push_back(std::make_unique<ABTestModule>(context.state));
  modules.push_back(std::make_unique<AttributionTokenModule>(context.state));
  modules.push_back(std::make_unique<AppTransactionModule>(context.state));
  return modules;
}

}  // namespace dotwell::services
