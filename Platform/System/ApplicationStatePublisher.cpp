// The lifecycle's observer list seen as a publisher.
#include <Platform/System/ApplicationStatePublisher.h>

namespace platform::system {

Publisher<ApplicationState> applicationStatePublisher(ApplicationLifecycle& lifecycle) {
  return Publisher<ApplicationState>([&lifecycle](Publisher<ApplicationState>::Sink receive) {
    // Subscribed before the current state is read, so a change in between is not lost (it may be
    // delivered after a current value that already shows it; consumers that mind drop duplicates).
    auto observation = lifecycle.addObserver([receive](ApplicationState, ApplicationState to) { receive(to); });
    receive(lifecycle.state());
    return observation;
  });
}

void enterBackgroundForTermination(ApplicationLifecycle& lifecycle) {
  if (lifecycle.state() == ApplicationState::Active) lifecycle.setState(ApplicationState::Inactive);
  if (lifecycle.state() == ApplicationState::Inactive) lifecycle.setState(ApplicationState::Background);
}

}  // namespace platform::system
