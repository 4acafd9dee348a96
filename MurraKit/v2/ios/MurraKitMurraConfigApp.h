#pragma once
// The exported identity of the calling app (`MurraKitMurraConfigApp`) and its three
// enumerations: build type, device type (whose `type` text leads the User-Agent) and
// environment. Each holds the library's own value and forwards to it. Pure values.
#include <MurraKitExport.h>
#include <v2/ios/MurraKitEnumeration.h>

#include <v2/config/MurraConfig.h>

#include <array>
#include <cstddef>
#include <string>

class MURRAKIT_EXPORT MurraKitMurraConfigAppBuildType
    : public MurraKitEnumeration<MurraKitMurraConfigAppBuildType, murra::v2::config::MurraConfig::App::BuildType> {
 public:
  static constexpr std::array<const char*, 2> kNames{"DEBUG", "RELEASE"};
  explicit MurraKitMurraConfigAppBuildType(Value value) : MurraKitEnumeration(value) {}

  static MurraKitMurraConfigAppBuildType debug();
  /// `release` is reserved by the app's object runtime, hence the underscore.
  static MurraKitMurraConfigAppBuildType release_();
};

class MURRAKIT_EXPORT MurraKitMurraConfigAppDeviceType
    : public MurraKitEnumeration<MurraKitMurraConfigAppDeviceType, murra::v2::config::MurraConfig::App::DeviceType> {
 public:
  static constexpr std::array<const char*, 2> kNames{"ANDROID", "IOS"};
  explicit MurraKitMurraConfigAppDeviceType(Value value) : MurraKitEnumeration(value) {}

  static MurraKitMurraConfigAppDeviceType android();
  static MurraKitMurraConfigAppDeviceType ios();
  /// "android" or "ios".
  std::string type() const;
};

class MURRAKIT_EXPORT MurraKitMurraConfigAppEnvironment
    : public MurraKitEnumeration<MurraKitMurraConfigAppEnvironment, murra::v2::config::MurraConfig::App::Environment> {
 public:
  static constexpr std::array<const char*, 2> kNames{"DEVELOPMENT", "PRODUCTION"};
  explicit MurraKitMurraConfigAppEnvironment(Value value) : MurraKitEnumeration(value) {}

  static MurraKitMurraConfigAppEnvironment development();
  static MurraKitMurraConfigAppEnvironment production();
};

class MURRAKIT_EXPORT MurraKitMurraConfigApp {
 public:
  MurraKitMurraConfigApp(const MurraKitMurraConfigAppBuildType& buildType,
                         const MurraKitMurraConfigAppDeviceType& deviceType,
                         const MurraKitMurraConfigAppEnvironment& environment, std::string id, std::string version);
  explicit MurraKitMurraConfigApp(murra::v2::config::MurraConfig::App app) : app_(std::move(app)) {}

  MurraKitMurraConfigApp doCopyBuildType(const MurraKitMurraConfigAppBuildType& buildType,
                                         const MurraKitMurraConfigAppDeviceType& deviceType,
                                         const MurraKitMurraConfigAppEnvironment& environment, std::string id,
                                         std::string version) const;

  MurraKitMurraConfigAppBuildType buildType() const { return MurraKitMurraConfigAppBuildType(app_.buildType); }
  MurraKitMurraConfigAppDeviceType deviceType() const { return MurraKitMurraConfigAppDeviceType(app_.deviceType); }
  MurraKitMurraConfigAppEnvironment environment() const { return MurraKitMurraConfigAppEnvironment(app_.environment); }
  const std::string& id() const { return app_.id; }
  const std::string& version() const { return app_.version; }

  bool isEqual(const MurraKitMurraConfigApp& other) const { return app_ == other.app_; }
  std::size_t hash() const;
  /// "App(buildType=RELEASE, deviceType=IOS, environment=PRODUCTION, id=…, version=…)".
  std::string description() const;

  /// The library's own value.
  const murra::v2::config::MurraConfig::App& config() const { return app_; }

  friend bool operator==(const MurraKitMurraConfigApp& a, const MurraKitMurraConfigApp& b) { return a.app_ == b.app_; }

 private:
  murra::v2::config::MurraConfig::App app_;
};
