#include <NetworkKit/NetworkAccessCheckerImpl.h>
#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/SerialQueue.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/ApplicationLifecycle.h>
#include <Platform/System/NotificationCenter.h>
#include <Primitives/AwaitNotification.h>

#include <charconv>
#include <chrono>
#include <exception>
#include <utility>

namespace orvik {

using namespace std::chrono_literals;

struct NetworkAccessCheckerImpl::State {
  State(std::shared_ptr<platform::UserDefaults> defaults, std::shared_ptr<NetworkAccessCheckerEventSender> sender,
        platform::WallTime launch, NetworkAccessProbe probeSettings)
      : userDefaults(std::move(defaults)),
        eventSender(std::move(sender)),
        launchDate(launch),
        probe(std::move(probeSettings)) {}

  const std::shared_ptr<platform::UserDefaults> userDefaults;
  const std::shared_ptr<NetworkAccessCheckerEventSender> eventSender;
  const platform::WallTime launchDate;
  const NetworkAccessProbe probe;
  const platform::SerialQueue queue{"com.orvik.OrvikPublishingSDK.NetworkKit"};
  // The checker's checks: cancelled and waited for when the checker goes.
  platform::CoroutineScope checks{queue.executor()};
  // The running check, shared by every caller; touched on the queue only.
  platform::TaskHandle<void> task;

  bool isDone() const { return userDefaults->boolValue(kRequestDoneKey); }
};

namespace {

using State = NetworkAccessCheckerImpl::State;

// On the main run loop: three looks at the application, 0.1 s apart, that all find it active.
// A look that finds it inactive or in the background waits for the next activation and starts
// the count again.
platform::Task<void> waitUntilActive() {
  auto& lifecycle = platform::system::ApplicationLifecycle::shared();
  int attempt = 0;
  for (;;) {
    try {
      co_await platform::sleep(100ms);
    } catch (const std::exception& e) {
      // A cancelled sleep counts as a finished one.
      if (!platform::isCancellation(e)) throw;
    }
    if (lifecycle.state() != platform::system::ApplicationState::Active) {
      auto activation = awaitNotification(platform::system::NotificationCenter::defaultCenter(),
                                          std::string(platform::system::kApplicationDidBecomeActiveNotification));
      // In a cancelled check this await throws the cancellation, which ends the wait.
      co_await std::move(activation);
      attempt = 0;
      continue;
    }
    if (attempt >= 2) co_return;
    ++attempt;
  }
}

// On the checker's queue.
void complete(const std::shared_ptr<State>& state) {
  state->userDefaults->setBool(NetworkAccessCheckerImpl::kRequestDoneKey, true);
  state->task = {};
  const std::chrono::duration<double> elapsed = platform::Clock::shared().now() - state->launchDate;
  state->eventSender->sendEvent(NetworkAccessCheckerImpl::kDoneEventName,
                                NetworkAccessCheckerImpl::eventValue(elapsed.count()));
}

// Runs on the checker's queue.
platform::Task<void> runCheck(std::shared_ptr<State> state) {
  bool waitForActivity = false;
  try {
    co_await NetworkUtils::UDPSend(state->probe.host, state->probe.port, state->probe.payload, state->probe.timeout,
                                   state->probe.connectionFactory);
  } catch (const UDPSendError& e) {
    waitForActivity = e.kind() != UDPSendError::Case::timeout;
  } catch (...) {
    waitForActivity = true;
  }
  if (waitForActivity) co_await platform::runOn(platform::mainExecutor(), waitUntilActive());
  // The activity wait takes a cancelled sleep for a finished one: a check whose checker went
  // away records and sends nothing.
  co_await platform::checkCancellation();
  complete(state);
}

// Runs on the checker's queue.
platform::Task<void> checkOnQueue(std::shared_ptr<State> state) {
  if (state->isDone()) co_return;
  if (!state->task.isValid()) state->task = state->checks.launch(runCheck(state));
  const auto running = state->task;
  // The caller waits on the check, not on the checker: a checker going away while callers wait
  // lets go of everything it held once its checks are cancelled and joined.
  state.reset();
  co_await running.value();
}

}  // namespace

NetworkAccessCheckerImpl::NetworkAccessCheckerImpl(std::shared_ptr<platform::UserDefaults> userDefaults,
                                                   std::shared_ptr<NetworkAccessCheckerEventSender> eventSender,
                                                   platform::WallTime launchDate, NetworkAccessProbe probe)
    : state_(std::make_shared<State>(std::move(userDefaults), std::move(eventSender), launchDate, std::move(probe))) {}

NetworkAccessCheckerImpl::~NetworkAccessCheckerImpl() { state_->checks.cancelAndJoin(); }

bool NetworkAccessCheckerImpl::isNetworkAccessRequestDone() const { return state_->isDone(); }

platform::Task<void> NetworkAccessCheckerImpl::checkNetworkAccess() {
  return platform::runOn(state_->queue.executor(), checkOnQueue(state_));
}

std::string NetworkAccessCheckerImpl::eventValue(double secondsFromLaunch) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, secondsFromLaunch);
  std::string number(buffer, error == std::errc() ? end : buffer);
  // The shortest form of a whole number has no fraction; the value always shows one ("2.0"),
  // while an exponent form ("1e+16") is left as it is.
  if (number.find_first_of(".eEn") == std::string::npos) number += ".0";
  return "{\"timeFromLaunch\": \"" + number + "\"}";
}

}  // namespace orvik
