#pragma once
// The one place the dynamic configuration kit talks to the dynamic-screen service: posts the app
// manifest to "<endpoint>/dynamic-configuration", stores the zip archive that answers in the
// container's temporary folder, unpacks it into a new sibling folder and builds the configuration
// from that folder. Nothing clears that temporary folder on this platform, and every fetch makes
// a new archive and a new folder, so they would pile up for good: the archive is deleted once
// unpacked and the folder when the fetch fails; on success the caller owns the folder (the
// synchroniser copies it into its cache, then deletes it).
// The app token goes only into the request header; no log line carries a header or the body.
#include <DynamicConfigurationKit/ConfigurationBuilder.h>
#include <DynamicConfigurationKit/DynamicConfigurationUnarchiver.h>
#include <DynamicScreenCore/AppManifest.h>
#include <Platform/Core/Task.h>
#include <Platform/Net/HTTPURLResponse.h>
#include <Platform/Net/URL.h>

#include <filesystem>
#include <memory>
#include <string>

namespace platform::net {
class HTTPClient;
struct URLRequest;
}  // namespace platform::net

namespace orvik {

/// A built configuration and the folder it was read from.
struct FetchedConfiguration {
  DynamicConfiguration configuration;
  std::filesystem::path folder;
};

class ConfigurationFetcher {
 public:
  virtual ~ConfigurationFetcher() = default;
  /// Throws DynamicScreenError (a cancellation error when the awaiting task is cancelled).
  virtual platform::Task<FetchedConfiguration> fetchConfiguration(AppManifest manifest) = 0;
};

/// Immutable; concurrent fetches are safe (each uses its own file and folder names).
class RemoteConfigurationFetcher final : public ConfigurationFetcher {
 public:
  /// `temporaryFolder`: where archives and unpacked folders go (created private on first use);
  /// empty means the container's tmp folder.
  RemoteConfigurationFetcher(platform::net::HTTPClient& urlSession, std::shared_ptr<const ConfigurationBuilder> builder,
                             std::string appToken, platform::net::URL endPoint,
                             std::shared_ptr<DynamicConfigurationUnarchiver> unarchiver,
                             std::filesystem::path temporaryFolder = {});

  platform::Task<FetchedConfiguration> fetchConfiguration(AppManifest manifest) override;

  /// Posts the manifest; the file of the stored archive.
  platform::Task<std::filesystem::path> retrieveConfigurationOnServer(AppManifest manifest);
  /// Stores a 2xx body as a new archive file; any other status fails with its reason.
  std::filesystem::path handleResponse(const platform::net::Response& response) const;

  const platform::net::URL& endPoint() const { return endPoint_; }

 private:
  platform::net::URLRequest makeRequest(const AppManifest& manifest) const;
  std::filesystem::path destinationFolder(const std::filesystem::path& archive) const;
  platform::Task<DynamicConfiguration> unpackAndBuild(std::filesystem::path archive, std::filesystem::path folder);
  std::filesystem::path temporaryFolder() const;

  platform::net::HTTPClient& urlSession_;
  std::shared_ptr<const ConfigurationBuilder> configurationBuilder_;
  std::string appToken_;
  platform::net::URL endPoint_;
  std::shared_ptr<DynamicConfigurationUnarchiver> unarchiver_;
  std::filesystem::path temporaryFolder_;
};

}  // namespace orvik
