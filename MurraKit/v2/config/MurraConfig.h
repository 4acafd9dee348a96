#pragma once
// The one immutable configuration of the community library, built by the app at start-up and
// handed to the object graph: the app's identity and environment, the providers the library
// calls back (access tokens, service base URLs, remote-file layout, project patches), HTTP
// options and the storage root.
//
// Nothing is checked here: a relative storage root is refused when the remote file system is
// built, and a download parallelism below 1 is raised to 1 where the download queue is built.
// Records compare field by field; providers compare by identity. The text form of an access
// token shows its type, never its value. Pure values (the providers they hold are shared).
#include <v2/remote_file/RemoteFileConfigurator.h>

#include <core/TextForm.h>

#include <Platform/Core/Task.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace murra::v2::project {
class UpdatePatchGenerator;
class CreatePatchGenerator;
}  // namespace murra::v2::project

namespace murra::v2::config {

struct MurraConfig {
  struct App {
    enum class BuildType { DEBUG, RELEASE };
    enum class DeviceType { ANDROID, IOS };
    enum class Environment { DEVELOPMENT, PRODUCTION };

    BuildType buildType = BuildType::RELEASE;
    DeviceType deviceType = DeviceType::IOS;
    Environment environment = Environment::PRODUCTION;
    std::string id;
    std::string version;

    bool operator==(const App&) const = default;
  };

  struct Data {
    std::shared_ptr<remote_file::RemoteFileConfigurator> remoteFileConfigurator;
    std::shared_ptr<project::UpdatePatchGenerator> updatePatchGenerator;
    std::shared_ptr<project::CreatePatchGenerator> createPatchGenerator;  // none: the library's default
    bool autoCollectGarbageRemoteFiles = true;

    bool operator==(const Data&) const = default;
  };

  struct Network {
    enum class LogLevel { NONE, INFO, HEADERS, ALL };

    struct AccessToken {
      std::string value;
      std::string type;
      bool operator==(const AccessToken&) const = default;
    };

    /// Implemented by the app. Both calls are asynchronous: the library awaits them on its own
    /// workers, under a time limit, and never blocks a thread on them. None means "no token".
    class TokenProvider {
     public:
      virtual ~TokenProvider() = default;
      virtual platform::Task<std::optional<AccessToken>> getToken() = 0;
      virtual platform::Task<std::optional<AccessToken>> refreshToken() = 0;
      /// Its text form in the configuration's; by default the class name and address.
      virtual std::string description() const { return core::objectDescription(this, typeid(*this)); }
    };

    /// Implemented by the app: the base URL of each community service for an environment.
    class UrlProvider {
     public:
      virtual ~UrlProvider() = default;
      virtual std::string getCreationBaseUrl(App::Environment environment) = 0;
      virtual std::string getFeedbacksBaseUrl(App::Environment environment) = 0;
      virtual std::string getPerformanceTrackingBaseUrl(App::Environment environment) = 0;
      virtual std::string getRecommendationBaseUrl(App::Environment environment) = 0;
      virtual std::string getSocialBaseUrl(App::Environment environment) = 0;
      /// Its text form in the configuration's; by default the class name and address.
      virtual std::string description() const { return core::objectDescription(this, typeid(*this)); }
    };

    static constexpr std::int32_t kDefaultMaxDownloadInParallel = 4;

    LogLevel logLevel = LogLevel::NONE;
    std::shared_ptr<TokenProvider> tokenProvider;
    std::shared_ptr<UrlProvider> urlProvider;
    std::int32_t nbMaxDownloadInParallel = kDefaultMaxDownloadInParallel;

    bool operator==(const Network&) const = default;
  };

  struct Storage {
    std::string rootDirPath;
    bool operator==(const Storage&) const = default;
  };

  App app;
  Data data;
  Network network;
  Storage storage;

  bool operator==(const MurraConfig&) const = default;
};

/// "ios" or "android": the first segment of the User-Agent.
std::string_view deviceTypeText(MurraConfig::App::DeviceType type);

std::string_view toString(MurraConfig::App::BuildType value);
std::string_view toString(MurraConfig::App::DeviceType value);
std::string_view toString(MurraConfig::App::Environment value);
std::string_view toString(MurraConfig::Network::LogLevel value);

std::string toString(const MurraConfig::App& app);
std::string toString(const MurraConfig::Data& data);
/// "AccessToken(type=Bearer)": the value is never part of it.
std::string toString(const MurraConfig::Network::AccessToken& token);
std::string toString(const MurraConfig::Network& network);
std::string toString(const MurraConfig::Storage& storage);
std::string toString(const MurraConfig& config);

std::size_t hashOf(const MurraConfig::App& app);
/// Providers hash by identity, as they compare.
std::size_t hashOf(const MurraConfig::Data& data);
std::size_t hashOf(const MurraConfig::Network& network);
std::size_t hashOf(const MurraConfig::Storage& storage);
std::size_t hashOf(const MurraConfig& config);

}  // namespace murra::v2::config
