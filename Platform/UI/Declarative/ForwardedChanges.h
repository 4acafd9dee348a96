#pragma once
// `forwardChanges(target, sources…)`: `target` announces every change any of `sources` announces,
// as a change of its own. For an observable object that shows values of other observable objects
// (a wrapper over several stores): views observing the wrapper are rebuilt when any store
// changes. The forwarding lasts as long as the returned subscriptions; keep them in the target,
// so that it ends with the target (each source may go first).
//
// Main loop, as the objects are.
#include <Platform/Core/Cancellable.h>
#include <Platform/UI/Declarative/State.h>

#include <vector>

namespace platform::ui::decl {

template <typename... Sources>
std::vector<AnyCancellable> forwardChanges(const ObservableObject& target, const Sources&... sources) {
  std::vector<AnyCancellable> subscriptions;
  subscriptions.reserve(sizeof...(sources));
  const auto forwardOne = [&](const ObservableObject& source) {
    subscriptions.push_back(source.objectWillChange().sink([&target](const int&) { target.sendChange(); }));
  };
  (forwardOne(sources), ...);
  return subscriptions;
}

}  // namespace platform::ui::decl
