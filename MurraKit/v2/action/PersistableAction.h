#pragma once
// The marker of actions that are written to the action store before they run, deleted from it
// when they succeed and left there, to be run again when the executor is next built, when they
// fail. It adds no members.
#include <v2/action/Action.h>

namespace murra::v2::action {

class PersistableAction : public Action {
 public:
  ~PersistableAction() override;

 protected:
  using Action::Action;
};

}  // namespace murra::v2::action
