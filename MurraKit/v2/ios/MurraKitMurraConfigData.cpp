#include <v2/ios/MurraKitMurraConfigData.h>

MurraKitMurraConfigData::MurraKitMurraConfigData(std::shared_ptr<MurraKitRemoteFileConfigurator> remoteFileConfigurator,
                                                 std::shared_ptr<UpdatePatchGenerator> updatePatchGenerator)
    : MurraKitMurraConfigData(std::move(remoteFileConfigurator), std::move(updatePatchGenerator), nullptr, true) {}

MurraKitMurraConfigData::MurraKitMurraConfigData(std::shared_ptr<MurraKitRemoteFileConfigurator> remoteFileConfigurator,
                                                 std::shared_ptr<UpdatePatchGenerator> updatePatchGenerator,
                                                 std::shared_ptr<CreatePatchGenerator> createPatchGenerator,
                                                 bool autoCollectGarbageRemoteFiles)
    : configurator_(std::move(remoteFileConfigurator)),
      data_{configurator_, std::move(updatePatchGenerator), std::move(createPatchGenerator),
            autoCollectGarbageRemoteFiles} {}

MurraKitMurraConfigData MurraKitMurraConfigData::doCopyRemoteFileConfigurator(
    std::shared_ptr<MurraKitRemoteFileConfigurator> remoteFileConfigurator,
    std::shared_ptr<UpdatePatchGenerator> updatePatchGenerator,
    std::shared_ptr<CreatePatchGenerator> createPatchGenerator, bool autoCollectGarbageRemoteFiles) const {
  return MurraKitMurraConfigData(std::move(remoteFileConfigurator), std::move(updatePatchGenerator),
                                 std::move(createPatchGenerator), autoCollectGarbageRemoteFiles);
}

std::size_t MurraKitMurraConfigData::hash() const { return murra::v2::config::hashOf(data_); }
std::string MurraKitMurraConfigData::description() const { return murra::v2::config::toString(data_); }
