/*
 * Keeps one encoded inventory per environment in user defaults and turns stored values back into
 * inventories. Direct reads and the published stream share decodeValue, so both treat an absent or
 * unreadable value as no inventory.
 */
#include <LedgerKit/LedgerKitStorage.h>

#include <memory>
#include <string>

namespace orvik::ledger {

namespace {

std::optional<Internal::Inventory> decodeValue(const std::optional<platform::DefaultsValue>& value) {
  // A value of another type under the key counts as nothing stored; the test must precede
  // dataValue().
  if (!value || !value->isData()) return std::nullopt;
  const auto data = value->dataValue();
  // The view only borrows the bytes, so the local data has to live until decoding returns.
  return Internal::decodeDocument(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
}

}  // namespace

LedgerKitStorageImpl::LedgerKitStorageImpl(platform::UserDefaults& userDefaults, LedgerKitEnvironment environment)
    : userDefaults_(userDefaults), environment_(environment) {}

std::string_view LedgerKitStorageImpl::keyOf(LedgerKitEnvironment environment) {
  return environment == LedgerKitEnvironment::prod ? kInventoryKey : kInventoryDevKey;
}

std::optional<Internal::Inventory> LedgerKitStorageImpl::inventory() const {
  return decodeValue(userDefaults_.object(keyOf(environment_)));
}

void LedgerKitStorageImpl::setInventory(const std::optional<Internal::Inventory>& inventory) {
  // None is encoded too, so clearing overwrites the key's value instead of removing the key.
  const std::string document = Internal::encodeDocument(inventory);
  userDefaults_.setData(keyOf(environment_), platform::DefaultsValue::Data(document.begin(), document.end()));
}

platform::AnyCancellable LedgerKitStorageImpl::inventoryPublisher(InventorySink sink) {
  // The observer outlives this call, so it shares ownership of the sink with the first delivery
  // below.
  auto shared = std::make_shared<InventorySink>(std::move(sink));
  // Observing before the first read: a write in between is then delivered, and the read that
  // follows sees it too, so the last value delivered is always the stored one.
  auto observation = std::make_shared<platform::DefaultsObservation>(
      userDefaults_.observe(keyOf(environment_), [shared](const std::optional<platform::DefaultsValue>& value) {
        if (auto inventory = decodeValue(value)) (*shared)(*inventory);
      }));
  // A write landing just before this read can reach the sink twice, so a sink must tolerate
  // repeats.
  if (auto current = inventory()) (*shared)(*current);
  return platform::AnyCancellable([observation] { observation->cancel(); });
}

}  // namespace orvik::ledger
