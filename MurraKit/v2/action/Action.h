#pragma once
// Every fetch and every change of community data is an action: an immutable value with its own
// local id, a serialized type string and a JSON body of its parameters (never holding the id).
//
// The family is closed, but its members are added family by family (posts, comments, profiles,
// projects, activities), each in its own files and each dispatched to its own job, so it is a
// class hierarchy rather than a variant; ActionTypes.h lists every concrete class once, for code
// that must cover them all. Actions travel as `ActionPtr` (shared, immutable).
//
// Value semantics: equality covers the dynamic type and every field, the id included, so two
// actions built separately are different actions while an action and its copy rebuilt from the
// store are equal. The textual form is the class's simple name followed by every field in
// declaration order, id first ("Archive(id=LocalId(value=…), postId=…)"); it serves logging only.
//
// Markers: PersistableAction (stored before it runs, replayed until it succeeds) and
// PropertyMutatingAction (sets one property of one entity; newer ones supersede older stored
// ones). Every property-mutating action is persistable, so the markers form one chain:
// Action <- PersistableAction <- PropertyMutatingAction.
#include <core/Hashing.h>
#include <v2/models/LocalId.h>

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <tuple>

namespace murra::v2::action {

class Action;
class PropertyMutatingAction;
using ActionPtr = std::shared_ptr<const Action>;

class Action {
 public:
  virtual ~Action();

  const models::LocalId& id() const { return id_; }

  /// Fixed per class, except for collection fetches: their group's prefix and the key.
  virtual std::string getSerializedType() const = 0;
  /// The parameters, members in the order the class writes them; never the id.
  virtual nlohmann::ordered_json toSerializedJson() const = 0;
  virtual std::string toString() const = 0;
  virtual std::size_t hash() const = 0;

  /// Same dynamic type, same id, same fields.
  bool equals(const Action& other) const;

  bool isPersistable() const;
  /// This action as a property-mutating one, or null when it is not one.
  const PropertyMutatingAction* asPropertyMutating() const;

  friend bool operator==(const Action& a, const Action& b) { return a.equals(b); }

 protected:
  /// A fresh id from a generated UUID, as every action built for the app gets.
  Action();
  explicit Action(models::LocalId id);
  Action(const Action&) = default;
  Action& operator=(const Action&) = default;
  Action(Action&&) = default;
  Action& operator=(Action&&) = default;

  /// Compares the fields of the derived class; called only with an action of the same dynamic
  /// type and the same id.
  virtual bool sameFields(const Action& other) const = 0;

 private:
  models::LocalId id_;
};

/// A new LocalId whose value is a freshly generated UUID in the platform's upper-case text.
models::LocalId newActionId();

std::string toString(const Action& action);

/// Equality and hash through the pointer, for maps keyed by action value.
struct ActionPtrHash {
  std::size_t operator()(const ActionPtr& action) const noexcept { return action ? action->hash() : 0; }
};
struct ActionPtrEqual {
  bool operator()(const ActionPtr& a, const ActionPtr& b) const { return a == b || (a && b && *a == *b); }
};

/// The common code of a concrete action class `Derived`, which provides
/// `auto fields() const { return std::tie(...); }` (its own fields, without the id) and derives
/// through this template from `Base` (Action or one of the markers).
template <class Derived, class Base = Action>
class ActionOf : public Base {
 public:
  using Base::Base;

  std::size_t hash() const override;

 protected:
  bool sameFields(const Action& other) const override {
    return static_cast<const Derived&>(*this).fields() == static_cast<const Derived&>(other).fields();
  }
};

}  // namespace murra::v2::action

template <>
struct std::hash<murra::v2::action::Action> {
  std::size_t operator()(const murra::v2::action::Action& action) const noexcept { return action.hash(); }
};

template <class Derived, class Base>
std::size_t murra::v2::action::ActionOf<Derived, Base>::hash() const {
  std::size_t seed = std::hash<models::LocalId>{}(this->id());
  std::apply([&seed](const auto&... field) { (core::hashCombine(seed, core::hashOf(field)), ...); },
             static_cast<const Derived&>(*this).fields());
  return seed;
}
