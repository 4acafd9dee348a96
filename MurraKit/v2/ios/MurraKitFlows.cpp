#include <v2/ios/MurraKitFlows.h>

#include <Platform/Core/Executor.h>

#include <mutex>

MurraKitCloseable::~MurraKitCloseable() = default;

struct MurraKitObservation::State {
  std::shared_ptr<std::atomic<bool>> closed = std::make_shared<std::atomic<bool>>(false);
  std::mutex mutex;
  platform::TaskHandle<void> job;
};

std::shared_ptr<MurraKitObservation> MurraKitObservation::start(const Collect& collect) {
  auto state = std::make_shared<State>();
  auto job = platform::spawn(platform::mainExecutor(), collect(state->closed));
  {
    std::lock_guard lock(state->mutex);
    state->job = std::move(job);
  }
  return std::shared_ptr<MurraKitObservation>(new MurraKitObservation(std::move(state)));
}

MurraKitObservation::MurraKitObservation(std::shared_ptr<State> state) : state_(std::move(state)) {}

// The observation outlives its handle: only `close` ends it.
MurraKitObservation::~MurraKitObservation() = default;

void MurraKitObservation::close() {
  if (state_->closed->exchange(true)) return;
  std::lock_guard lock(state_->mutex);
  state_->job.cancel();
}

bool MurraKitObservation::isClosed() const { return state_->closed->load(); }
