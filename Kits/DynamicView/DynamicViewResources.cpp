#include <DynamicView/DynamicViewResources.h>

#include <Platform/Storage/Bundle.h>

namespace orvik {

void DynamicViewResources::registerClass() {
  platform::ClassRegistry::shared().registerClass(std::string(L10n::kResourcesClassName),
                                                  [] { return std::make_shared<DynamicViewResources>(); });
}

std::shared_ptr<platform::Bundle> DynamicViewResources::bundle() const {
  const auto path = platform::Bundle::main().directory(kBundleName, "bundle");
  if (!path) return nullptr;
  return std::make_shared<platform::Bundle>(*path);
}

}  // namespace orvik
