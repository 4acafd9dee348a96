#pragma once
// The two shapes behind every `ObservableState` the manager hands out:
// - `SharedFlowState`: a stream shared as a state flow in a scope of its own, on the I/O
//   executor; the scope lives as long as the object, and destroying the object stops the work. A
//   store failure in the stream is logged and the state keeps its last value.
// - `HeldDomainState`: a domain's state object (the post, comment and activity states), kept alive
//   with the scope it runs in, if the manager made that scope for it.
//
// Built on any thread; the flows may be collected anywhere.
#include <v2/MurraManager.h>
#include <v2/action/ObservableState.h>

#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/Flow.h>
#include <Platform/Core/StateFlow.h>

#include <functional>
#include <memory>
#include <utility>

namespace murra::v2 {

template <class T>
class SharedFlowState final : public ObservableState<T> {
 public:
  SharedFlowState(platform::Flow<models::State<T>> upstream, const platform::SharingStarted& policy,
                  models::State<T> initial, platform::Executor io)
      : scope_(std::make_unique<platform::CoroutineScope>(std::move(io))),
        state_(action::endingQuietlyOnFailure(std::move(upstream)).stateIn(*scope_, policy, std::move(initial))) {}
  ~SharedFlowState() override { scope_->cancel(); }

  platform::StateFlow<models::State<T>> observe() const override { return state_; }

 private:
  std::unique_ptr<platform::CoroutineScope> scope_;
  platform::StateFlow<models::State<T>> state_;
};

template <class T, class S>
class HeldDomainState final : public ObservableState<T> {
 public:
  /// `make` builds the domain state in `scope` (which this object then owns).
  HeldDomainState(std::unique_ptr<platform::CoroutineScope> scope,
                  const std::function<std::shared_ptr<S>(platform::CoroutineScope&)>& make)
      : scope_(std::move(scope)), state_(make(*scope_)) {}
  /// A state that runs in a scope of its own.
  explicit HeldDomainState(std::shared_ptr<S> state) : state_(std::move(state)) {}
  ~HeldDomainState() override {
    if (scope_) scope_->cancel();
  }

  platform::StateFlow<models::State<T>> observe() const override { return state_->observe(); }

 private:
  std::unique_ptr<platform::CoroutineScope> scope_;
  std::shared_ptr<S> state_;
};

}  // namespace murra::v2
