#pragma once
// The exported data part of the configuration: the app's remote-file configurator, the project
// patch generators (the create generator optional: the library's default stands in) and whether
// building the manager queues a garbage collection of remote files. Providers compare by
// identity. Pure value (the providers it holds are shared).
#include <MurraKitExport.h>
#include <v2/ios/MurraKitRemoteFileConfigurator.h>

#include <v2/config/MurraConfig.h>

#include <cstddef>
#include <memory>
#include <string>

class MURRAKIT_EXPORT MurraKitMurraConfigData {
 public:
  using UpdatePatchGenerator = murra::v2::project::UpdatePatchGenerator;
  using CreatePatchGenerator = murra::v2::project::CreatePatchGenerator;

  /// No create generator, and garbage collection on.
  MurraKitMurraConfigData(std::shared_ptr<MurraKitRemoteFileConfigurator> remoteFileConfigurator,
                          std::shared_ptr<UpdatePatchGenerator> updatePatchGenerator);
  /// A null `createPatchGenerator` is none.
  MurraKitMurraConfigData(std::shared_ptr<MurraKitRemoteFileConfigurator> remoteFileConfigurator,
                          std::shared_ptr<UpdatePatchGenerator> updatePatchGenerator,
                          std::shared_ptr<CreatePatchGenerator> createPatchGenerator,
                          bool autoCollectGarbageRemoteFiles);

  MurraKitMurraConfigData doCopyRemoteFileConfigurator(
      std::shared_ptr<MurraKitRemoteFileConfigurator> remoteFileConfigurator,
      std::shared_ptr<UpdatePatchGenerator> updatePatchGenerator,
      std::shared_ptr<CreatePatchGenerator> createPatchGenerator, bool autoCollectGarbageRemoteFiles) const;

  const std::shared_ptr<MurraKitRemoteFileConfigurator>& remoteFileConfigurator() const { return configurator_; }
  const std::shared_ptr<UpdatePatchGenerator>& updatePatchGenerator() const { return data_.updatePatchGenerator; }
  const std::shared_ptr<CreatePatchGenerator>& createPatchGenerator() const { return data_.createPatchGenerator; }
  bool autoCollectGarbageRemoteFiles() const { return data_.autoCollectGarbageRemoteFiles; }

  bool isEqual(const MurraKitMurraConfigData& other) const { return data_ == other.data_; }
  std::size_t hash() const;
  std::string description() const;

  const murra::v2::config::MurraConfig::Data& config() const { return data_; }

  friend bool operator==(const MurraKitMurraConfigData& a, const MurraKitMurraConfigData& b) {
    return a.data_ == b.data_;
  }

 private:
  std::shared_ptr<MurraKitRemoteFileConfigurator> configurator_;
  murra::v2::config::MurraConfig::Data data_;
};
