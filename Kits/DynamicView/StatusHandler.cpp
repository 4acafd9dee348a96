/*
 * Keeps two user flags and tells weakly held listeners when an update changes one of them. An
 * update compares, stores the new value and then notifies, so a listener that reads the flag back
 * already sees the new value. Expired entries are purged only when a listener is added or removed.
 */
#include <DynamicView/StatusHandler.h>

#include <algorithm>

namespace orvik {

std::string_view contextKey(UserStatusIdentifier status) {
  return status == UserStatusIdentifier::registered ? "registered" : "validated";
}

std::string_view contextValue(UserStatusContextualStateValue value) {
  return value == UserStatusContextualStateValue::trueValue ? "true" : "false";
}

void StatusHandler::updateIsRegisteredStatusWithValue(bool value) {
  if (value == registered_) return;
  registered_ = value;
  notify(UserStatusIdentifier::registered, value);
}

void StatusHandler::updateIsValidatedStatusWithValue(bool value) {
  if (value == validated_) return;
  validated_ = value;
  notify(UserStatusIdentifier::validated, value);
}

void StatusHandler::notify(UserStatusIdentifier status, bool value) {
  // A snapshot: listeners may add or remove listeners while being told.
  std::vector<std::shared_ptr<StatusHandlerListener>> snapshot;
  // The strong references keep each listener alive until the round ends, and one that is removed
  // midway is still told this time.
  for (const auto& weak : listeners_)
    if (auto l = weak.lock()) snapshot.push_back(std::move(l));
  const auto encoded = value ? UserStatusContextualStateValue::trueValue : UserStatusContextualStateValue::falseValue;
  for (const auto& l : snapshot) l->updateStatus(status, encoded);
}

void StatusHandler::addListener(const std::shared_ptr<StatusHandlerListener>& listener) {
  if (!listener) return;
  std::erase_if(listeners_, [](const auto& w) { return w.expired(); });
  for (const auto& w : listeners_)
    if (w.lock() == listener) return;
  listeners_.push_back(listener);
}

void StatusHandler::removeListener(const StatusHandlerListener* listener) {
  std::erase_if(listeners_, [listener](const auto& w) {
    const auto l = w.lock();
    // Expired entries go too, so a null argument removes just those.
    return !l || l.get() == listener;
  });
}

std::size_t StatusHandler::listenerCount() const {
  return static_cast<std::size_t>(
      std::count_if(listeners_.begin(), listeners_.end(), [](const auto& w) { return !w.expired(); }));
}

}  // namespace orvik
