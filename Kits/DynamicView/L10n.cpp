#include <DynamicView/L10n.h>

#include <DynamicView/DynamicViewResources.h>

#include <Platform/Core/Fatal.h>
#include <Platform/Storage/Bundle.h>

namespace orvik {

namespace {
std::shared_ptr<platform::Bundle>& cachedResources() {
  static std::shared_ptr<platform::Bundle> bundle;
  return bundle;
}
std::shared_ptr<platform::Bundle>& cachedEnglish() {
  static std::shared_ptr<platform::Bundle> bundle;
  return bundle;
}
}  // namespace

std::shared_ptr<platform::Bundle> L10n::dynamicViewResourcesBundle() {
  auto& cached = cachedResources();
  if (cached) return cached;
  auto& registry = platform::ClassRegistry::shared();
  if (!registry.hasClass(kResourcesClassName)) platform::fatal("Can't find DynamicViewResources class");
  const auto provider = registry.make<DynamicViewResourcesProvider>(kResourcesClassName);
  if (!provider) platform::fatal("DynamicViewResources does not have a bundle method");
  auto bundle = provider->bundle();
  if (!bundle) platform::fatal("Can't access DynamicScreenResources.bundle");
  cached = std::move(bundle);
  return cached;
}

std::shared_ptr<platform::Bundle> L10n::englishWordingsBundle() {
  auto& cached = cachedEnglish();
  if (cached) return cached;
  const auto path = dynamicViewResourcesBundle()->directory("en", "lproj");
  if (!path) platform::fatal("Can't access en.lproj bundle");
  cached = std::make_shared<platform::Bundle>(*path);
  return cached;
}

std::string L10n::getTranslationForKey(std::string_view key, std::string_view defaultValue) {
  std::string text = dynamicViewResourcesBundle()->localizedString(key, defaultValue);
  if (text == defaultValue) text = englishWordingsBundle()->localizedString(key, defaultValue);
  return text;
}

void L10n::resetForTesting() {
  DynamicViewResources::resetForTesting();
  cachedResources().reset();
  cachedEnglish().reset();
}

}  // namespace orvik
