#include <v2/ios/MurraKitMurraConfig.h>

MurraKitMurraConfig::MurraKitMurraConfig(MurraKitMurraConfigApp app, MurraKitMurraConfigData data,
                                         MurraKitMurraConfigNetwork network, MurraKitMurraConfigStorage storage)
    : app_(std::move(app)), data_(std::move(data)), network_(std::move(network)), storage_(std::move(storage)) {}

MurraKitMurraConfig MurraKitMurraConfig::doCopyApp(MurraKitMurraConfigApp app, MurraKitMurraConfigData data,
                                                   MurraKitMurraConfigNetwork network,
                                                   MurraKitMurraConfigStorage storage) const {
  return MurraKitMurraConfig(std::move(app), std::move(data), std::move(network), std::move(storage));
}

murra::v2::config::MurraConfig MurraKitMurraConfig::config() const {
  return murra::v2::config::MurraConfig{app_.config(), data_.config(), network_.config(), storage_.config()};
}

std::size_t MurraKitMurraConfig::hash() const { return murra::v2::config::hashOf(config()); }
std::string MurraKitMurraConfig::description() const { return murra::v2::config::toString(config()); }
