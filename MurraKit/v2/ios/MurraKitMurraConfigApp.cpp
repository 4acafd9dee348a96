#include <v2/ios/MurraKitMurraConfigApp.h>

using App = murra::v2::config::MurraConfig::App;

MurraKitMurraConfigAppBuildType MurraKitMurraConfigAppBuildType::debug() {
  return MurraKitMurraConfigAppBuildType(App::BuildType::DEBUG);
}
MurraKitMurraConfigAppBuildType MurraKitMurraConfigAppBuildType::release_() {
  return MurraKitMurraConfigAppBuildType(App::BuildType::RELEASE);
}

MurraKitMurraConfigAppDeviceType MurraKitMurraConfigAppDeviceType::android() {
  return MurraKitMurraConfigAppDeviceType(App::DeviceType::ANDROID);
}
MurraKitMurraConfigAppDeviceType MurraKitMurraConfigAppDeviceType::ios() {
  return MurraKitMurraConfigAppDeviceType(App::DeviceType::IOS);
}
std::string MurraKitMurraConfigAppDeviceType::type() const {
  return std::string(murra::v2::config::deviceTypeText(value()));
}

MurraKitMurraConfigAppEnvironment MurraKitMurraConfigAppEnvironment::development() {
  return MurraKitMurraConfigAppEnvironment(App::Environment::DEVELOPMENT);
}
MurraKitMurraConfigAppEnvironment MurraKitMurraConfigAppEnvironment::production() {
  return MurraKitMurraConfigAppEnvironment(App::Environment::PRODUCTION);
}

MurraKitMurraConfigApp::MurraKitMurraConfigApp(const MurraKitMurraConfigAppBuildType& buildType,
                                               const MurraKitMurraConfigAppDeviceType& deviceType,
                                               const MurraKitMurraConfigAppEnvironment& environment, std::string id,
                                               std::string version)
    : app_{buildType.value(), deviceType.value(), environment.value(), std::move(id), std::move(version)} {}

MurraKitMurraConfigApp MurraKitMurraConfigApp::doCopyBuildType(const MurraKitMurraConfigAppBuildType& buildType,
                                                               const MurraKitMurraConfigAppDeviceType& deviceType,
                                                               const MurraKitMurraConfigAppEnvironment& environment,
                                                               std::string id, std::string version) const {
  return MurraKitMurraConfigApp(buildType, deviceType, environment, std::move(id), std::move(version));
}

std::size_t MurraKitMurraConfigApp::hash() const { return murra::v2::config::hashOf(app_); }
std::string MurraKitMurraConfigApp::description() const { return murra::v2::config::toString(app_); }
