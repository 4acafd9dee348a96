/*
 * Builds a screen's context and keeps it current. Both factories collect raw identifier and value
 * pairs and pass them to `finish`, which normalizes them, adds the user status, informs the
 * listener and then subscribes to status changes. From then on `updateValue` writes and notifies,
 * while `updateStatus` only writes.
 */
#include <DynamicView/DynamicViewContextManager.h>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace orvik {

// Nothing is converted: a `targetValue` of true or 1 gives none, while an empty text is accepted.
// The identifier is kept as written, since `updateValue` normalizes it when the state is set.
std::optional<ContextualStateAction> ContextualStateAction::initWithJson(const nlohmann::json& json) {
  if (!json.is_object()) return std::nullopt;
  auto id = json.find("contextualStateIdentifier");
  auto value = json.find("targetValue");
  if (id == json.end() || value == json.end() || !id->is_string() || !value->is_string()) return std::nullopt;
  return ContextualStateAction(id->get<std::string>(), value->get<std::string>());
}

std::shared_ptr<DynamicViewContextManagerInteractor> DynamicViewContextManagerInteractor::makeWithJsonObject(
    const nlohmann::json& document, const std::shared_ptr<StatusHandlerInterface>& statusHandler,
    std::weak_ptr<DynamicViewContextListener> listener) {
  DynamicViewContext states;
  // A document that is not an object gives the end iterator, so the loop is skipped and the
  // context starts with the status entries alone.
  auto it = document.is_object() ? document.find("contextualStates") : document.end();
  if (it != document.end() && it->is_array()) {
    for (const auto& entry : *it) {
      if (!entry.is_object()) continue;
      auto id = entry.find("identifier");
      auto values = entry.find("values");
      if (id == entry.end() || !id->is_string() || values == entry.end() || !values->is_array() || values->empty())
        continue;
      // One value that is not a text drops the whole entry, although only the first value is used:
      // ["a", "b"] starts as "a", but ["a", 2] is skipped. The emptiness check above has to come
      // first, because `front()` needs an element.
      if (!std::all_of(values->begin(), values->end(), [](const auto& v) { return v.is_string(); })) continue;
      states.insert_or_assign(id->get<std::string>(), values->front().get<std::string>());
    }
  }
  // The constructor is private, so `std::make_shared` could not reach it.
  return finish(std::shared_ptr<DynamicViewContextManagerInteractor>(new DynamicViewContextManagerInteractor()),
                std::move(states), statusHandler, std::move(listener));
}

std::shared_ptr<DynamicViewContextManagerInteractor> DynamicViewContextManagerInteractor::makeWithContextualStates(
    const std::vector<ContextualState>& declared, const std::shared_ptr<StatusHandlerInterface>& statusHandler,
    std::weak_ptr<DynamicViewContextListener> listener) {
  DynamicViewContext states;
  // A state without an initial value is left out, and of two states with the same identifier the
  // later one wins.
  for (const auto& state : declared)
    if (auto initial = state.initialValue()) states.insert_or_assign(state.rawIdentifierValue(), *initial);
  return finish(std::shared_ptr<DynamicViewContextManagerInteractor>(new DynamicViewContextManagerInteractor()),
                std::move(states), statusHandler, std::move(listener));
}

std::shared_ptr<DynamicViewContextManagerInteractor> DynamicViewContextManagerInteractor::finish(
    std::shared_ptr<DynamicViewContextManagerInteractor> manager, DynamicViewContext states,
    const std::shared_ptr<StatusHandlerInterface>& statusHandler, std::weak_ptr<DynamicViewContextListener> listener) {
  // Has to run before the status entries are written, because it clears the map.
  manager->setCurrentContext(states);
  // The user status replaces a contextual state of the same name.
  const bool registered = statusHandler && statusHandler->isRegistered();
  // Without a status handler both flags read as false.
  const bool validated = statusHandler && statusHandler->isValidated();
  manager->context_.insert_or_assign("registered", registered ? "true" : "false");
  manager->context_.insert_or_assign("validated", validated ? "true" : "false");
  manager->listener_ = std::move(listener);
  if (auto l = manager->listener_.lock()) {
    const DynamicViewContext copy = manager->context_;
    l->dynamicViewContextDidChange(copy);
  }
  if (statusHandler) statusHandler->addListener(manager);
  return manager;
}

// The status entries are cleared too, unless `context` contains them. The argument must not be
// this object's own map, which would be emptied before the loop reads it.
void DynamicViewContextManagerInteractor::setCurrentContext(const DynamicViewContext& context) {
  context_.clear();
  for (const auto& [key, value] : context) context_.insert_or_assign(normalizedText(key), normalizedText(value));
}

void DynamicViewContextManagerInteractor::updateValue(const std::string& value, const std::string& contextualState) {
  context_.insert_or_assign(normalizedText(contextualState), normalizedText(value));
  if (auto l = listener_.lock()) {
    // The listener gets a copy because it may set another state during the call, which would
    // change the map it is reading. Such a nested update is announced in full before this call
    // returns.
    const DynamicViewContext copy = context_;
    l->dynamicViewContextDidChange(copy);
  }
}

void DynamicViewContextManagerInteractor::updateStatus(UserStatusIdentifier status,
                                                       UserStatusContextualStateValue value) {
  context_.insert_or_assign(std::string(contextKey(status)), std::string(contextValue(value)));
}

}  // namespace orvik
