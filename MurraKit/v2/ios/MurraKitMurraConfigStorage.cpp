/*
 * Takes the storage part's hash and text from the library's own functions over the wrapped value.
 */
#include <v2/ios/MurraKitMurraConfigStorage.h>

std::size_t MurraKitMurraConfigStorage::hash() const { return murra::v2::config::hashOf(storage_); }
std::string MurraKitMurraConfigStorage::description() const { return murra::v2::config::toString(storage_); }
