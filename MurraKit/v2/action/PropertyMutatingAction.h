#pragma once
// The marker of actions that set one property of one entity. Two of them with an equal entity id
// and property key change the same thing, so the newer one makes older stored ones pointless;
// opposing actions (like and unlike) share one key. Every such action is also persistable.
#include <v2/action/PersistableAction.h>

#include <string>

namespace murra::v2::action {

class PropertyMutatingAction : public PersistableAction {
 public:
  ~PropertyMutatingAction() override;

  /// The value of the target entity's LocalId.
  virtual std::string getEntityId() const = 0;
  /// The property's fixed key, for example "is_liked_property".
  virtual std::string getPropertyKey() const = 0;

 protected:
  using PersistableAction::PersistableAction;
};

}  // namespace murra::v2::action
