/*
 * Keeps an ordered list of pinned ids in memory and mirrors it to the user defaults. The list is
 * read once at construction; afterwards each change goes through `setPinned`, which publishes the
 * new list and then writes it out.
 */
#include <Shell/AdminPinStore.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/UserDefaults.h>

#include <algorithm>
#include <memory>

namespace dotwell {

namespace {

std::unique_ptr<AdminPinStore>& pinStoreSlot() {
  static std::unique_ptr<AdminPinStore> store;
  return store;
}

std::vector<std::string> storedPins() {
  const auto array = platform::UserDefaults::standard().array(AdminPinStore::kPinsKey);
  if (!array) return {};
  std::vector<std::string> pins;
  for (const auto& element : *array) {
    auto text = element.stringValue();
    // One element that is not text discards the whole list, including the pins already collected.
    if (!text) return {};  // not an array of strings as a whole
    pins.push_back(std::move(*text));
  }
  return pins;
}

}  // namespace

AdminPinStore& AdminPinStore::shared() {
  platform::assertOnMainLoop();
  auto& slot = pinStoreSlot();
  if (!slot) slot = std::make_unique<AdminPinStore>();
  return *slot;
}

void AdminPinStore::resetShared() { pinStoreSlot().reset(); }

AdminPinStore::AdminPinStore() : pinned_(storedPins()) {}

void AdminPinStore::setPinned(std::vector<std::string> pins) {
  // `save` writes what `pinned_` holds, so the assignment has to come first.
  pinned_ = std::move(pins);
  save();
}

bool AdminPinStore::isPinned(std::string_view id) const {
  const auto& pins = pinned_.get();
  return std::find(pins.begin(), pins.end(), id) != pins.end();
}

// Edits a copy, so observers see one finished list. With a, b, a stored, toggling a leaves b, a,
// and a still counts as pinned.
void AdminPinStore::toggle(std::string_view id) {
  auto pins = pinned_.get();
  if (const auto it = std::find(pins.begin(), pins.end(), id); it != pins.end()) {
    pins.erase(it);
  } else {
    pins.emplace_back(id);
  }
  setPinned(std::move(pins));
}

void AdminPinStore::save() const {
  platform::DefaultsValue::Array array;
  for (const auto& pin : pinned_.get()) array.emplace_back(pin);
  platform::UserDefaults::standard().set(kPinsKey, platform::DefaultsValue(std::move(array)));
}

}  // namespace dotwell
