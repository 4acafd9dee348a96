#pragma once
// The exported configuration of the community library, as the app builds it once at start-up:
// the app's identity, the data providers, the network options and providers, and the storage
// root. `config()` is the library's own configuration that the object graph is built from;
// nothing is checked here. Pure value (the providers it holds are shared).
#include <MurraKitExport.h>
#include <v2/ios/MurraKitMurraConfigApp.h>
#include <v2/ios/MurraKitMurraConfigData.h>
#include <v2/ios/MurraKitMurraConfigNetwork.h>
#include <v2/ios/MurraKitMurraConfigStorage.h>

#include <v2/config/MurraConfig.h>

#include <cstddef>
#include <string>

class MURRAKIT_EXPORT MurraKitMurraConfig {
 public:
  MurraKitMurraConfig(MurraKitMurraConfigApp app, MurraKitMurraConfigData data, MurraKitMurraConfigNetwork network,
                      MurraKitMurraConfigStorage storage);

  MurraKitMurraConfig doCopyApp(MurraKitMurraConfigApp app, MurraKitMurraConfigData data,
                                MurraKitMurraConfigNetwork network, MurraKitMurraConfigStorage storage) const;

  const MurraKitMurraConfigApp& app() const { return app_; }
  const MurraKitMurraConfigData& data() const { return data_; }
  const MurraKitMurraConfigNetwork& network() const { return network_; }
  const MurraKitMurraConfigStorage& storage() const { return storage_; }

  bool isEqual(const MurraKitMurraConfig& other) const { return config() == other.config(); }
  std::size_t hash() const;
  /// "MurraConfig(app=App(…), data=Data(…), network=Network(…), storage=Storage(…))".
  std::string description() const;

  /// The library's own configuration.
  murra::v2::config::MurraConfig config() const;

  friend bool operator==(const MurraKitMurraConfig& a, const MurraKitMurraConfig& b) { return a.isEqual(b); }

 private:
  MurraKitMurraConfigApp app_;
  MurraKitMurraConfigData data_;
  MurraKitMurraConfigNetwork network_;
  MurraKitMurraConfigStorage storage_;
};
