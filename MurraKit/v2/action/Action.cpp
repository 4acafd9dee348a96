/*
 * Holds the id, equality and kind tests that all actions share, along with the destructors of the
 * two marker classes; comparing the fields is left to the concrete class through sameFields().
 */
#include <v2/action/Action.h>
#include <v2/action/PersistableAction.h>
#include <v2/action/PropertyMutatingAction.h>

#include <Platform/Core/Uuid.h>

#include <typeinfo>
#include <utility>

namespace murra::v2::action {

models::LocalId newActionId() { return models::LocalId{platform::Uuid::random().uppercased()}; }

Action::Action() : id_(newActionId()) {}
Action::Action(models::LocalId id) : id_(std::move(id)) {}
Action::~Action() = default;
PersistableAction::~PersistableAction() = default;
PropertyMutatingAction::~PropertyMutatingAction() = default;

bool Action::equals(const Action& other) const {
  if (this == &other) return true;
  // The type test must come before sameFields(), which casts `other` to the concrete class without
  // checking it.
  return typeid(*this) == typeid(other) && id_ == other.id_ && sameFields(other);
}

bool Action::isPersistable() const { return dynamic_cast<const PersistableAction*>(this) != nullptr; }

const PropertyMutatingAction* Action::asPropertyMutating() const {
  return dynamic_cast<const PropertyMutatingAction*>(this);
}

std::string toString(const Action& action) { return action.toString(); }

}  // namespace murra::v2::action
