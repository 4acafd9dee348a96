/*
 * Holds one authorization status, answers requests for it and can keep it in a small JSON file. A
 * request with a settled status is answered from memory; an undetermined one goes to the presenter
 * on the main executor, or without a presenter to a scripted answer scheduled on the clock. Prompt
 * answers reach the status through record(), which ignores those begun before the last reset().
 * Pending prompts and timers hold the shared Impl weakly, and its mutex guards the fields.
 */
#include <Platform/Core/Executor.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/DamagedFile.h>
#include <Platform/System/SystemLog.h>
#include <Platform/System/TrackingAuthorization.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <exception>
#include <mutex>
#include <utility>

namespace platform::system {
namespace {

constexpr const char* kTrackingStatusFileKey = "trackingAuthorizationStatus";
// The file holds one small object; anything larger is not ours.
constexpr std::size_t kMaxTrackingStatusFileBytes = 4096;

TrackingAuthorizationStatus readTrackingStatusFile(const std::filesystem::path& file) {
  try {
    const auto text = readFile(file, kMaxTrackingStatusFileBytes);
    // A read that gives nothing counts as never asked: no warning is logged and nothing is set
    // aside.
    if (!text) return TrackingAuthorizationStatus::NotDetermined;
    const auto json = nlohmann::json::parse(*text);
    // at() throws when the key is absent or the JSON is not an object, so such a file is set aside
    // like one that does not parse. A value of the wrong type or range is only logged, and the
    // file stays in place.
    const auto& value = json.at(kTrackingStatusFileKey);
    if (value.is_number_integer()) {
      const auto raw = value.get<std::int64_t>();
      // Authorized serves as the upper bound, so a status added with a higher raw value would be
      // read as unknown until this test changes.
      if (raw >= 0 && raw <= rawValue(TrackingAuthorizationStatus::Authorized))
        return static_cast<TrackingAuthorizationStatus>(raw);
    }
    systemLog().warning("the tracking authorization file {} holds no known status; reading it as not determined",
                        file.string());
  } catch (const std::exception& e) {
    // Unreadable counts as never asked, and is set aside: left in place (a folder, noise) it would
    // refuse the next answer too, and the person would be asked at every launch.
    setAsideDamaged(file, std::string("the tracking authorization, read as not determined: ") + e.what());
  }
  return TrackingAuthorizationStatus::NotDetermined;
}

void writeTrackingStatusFile(const std::filesystem::path& file, TrackingAuthorizationStatus status) {
  try {
    createPrivateFolder(file.parent_path());
    writeFileAtomically(file, nlohmann::json{{kTrackingStatusFileKey, rawValue(status)}}.dump());
  } catch (const std::exception& e) {
    // The answer still holds for this run; only the next run would ask again.
    systemLog().error("the tracking authorization cannot be kept in {}: {}", file.string(), e.what());
  }
}

}  // namespace

struct TrackingAuthorization::Impl {
  mutable std::mutex mutex;
  TrackingAuthorizationStatus status = TrackingAuthorizationStatus::NotDetermined;
  TrackingPromptScript script;
  PromptPresenter presenter;
  std::optional<std::filesystem::path> statusFile;
  Executor completionExecutor = ioPool();
  // Counts requests that led to a prompt, presented or scripted, but not those answered from a
  // settled status.
  std::size_t prompts = 0;
  // Bumped by reset(): a prompt of an earlier generation that completes later records nothing.
  std::size_t generation = 0;

  class PromptAnswer;

  // Under the lock, so that the file ends with the last status set.
  void setLocked(TrackingAuthorizationStatus next) {
    // Setting the status it already has writes nothing to the file.
    if (status == next) return;
    status = next;
    if (statusFile) writeTrackingStatusFile(*statusFile, next);
  }

  void record(TrackingAuthorizationStatus recorded, std::size_t gen) {
    std::lock_guard lock(mutex);
    if (gen != generation) return;
    // A prompt that ends undetermined leaves the status alone, so a later request can prompt
    // again.
    if (recorded != TrackingAuthorizationStatus::NotDetermined) setLocked(recorded);
  }
};

// One prompt put to a person: the first answer is recorded and completes the request; when every
// copy of the answer callback is gone unanswered, the request completes with the status recorded
// then, so that nothing waits on a prompt that is no longer on screen.
class TrackingAuthorization::Impl::PromptAnswer {
 public:
  PromptAnswer(std::weak_ptr<Impl> impl, std::size_t generation, Executor executor, Completion completion)
      : impl_(std::move(impl)),
        generation_(generation),
        executor_(std::move(executor)),
        completion_(std::move(completion)) {}
  // Not copyable, because the destructor stands for the prompt going unanswered and must act once,
  // when the last shared owner lets go.
  PromptAnswer(const PromptAnswer&) = delete;
  PromptAnswer& operator=(const PromptAnswer&) = delete;
  ~PromptAnswer() {
    if (answered_.exchange(true)) return;
    auto impl = impl_.lock();
    // Without the owner there is no status to report, so the completion is dropped.
    if (!impl) return;
    TrackingAuthorizationStatus current;
    {
      std::lock_guard lock(impl->mutex);
      current = impl->status;
    }
    post(executor_, [completion = std::move(completion_), current] { completion(current); });
  }

  void answer(TrackingAuthorizationStatus status) {
    // exchange returns the earlier value: false for the first answer, which goes on, and true for
    // a repeated one. The destructor makes the same test, so an answered prompt is not completed
    // twice.
    if (answered_.exchange(true)) return;
    // Recorded before the completion is posted, so a completion that queries the status finds the
    // answer stored unless a reset came between. Only the recording needs the owner alive; the
    // completion is posted either way.
    if (auto impl = impl_.lock()) impl->record(status, generation_);
    post(executor_, [completion = std::move(completion_), status] { completion(status); });
  }

 private:
  std::weak_ptr<Impl> impl_;
  std::size_t generation_;
  Executor executor_;
  Completion completion_;
  std::atomic<bool> answered_{false};
};

TrackingAuthorization::TrackingAuthorization() : impl_(std::make_shared<Impl>()) {}
TrackingAuthorization::~TrackingAuthorization() = default;

TrackingAuthorization& TrackingAuthorization::shared() {
  static TrackingAuthorization instance;
  return instance;
}

TrackingAuthorizationStatus TrackingAuthorization::trackingAuthorizationStatus() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->status;
}

void TrackingAuthorization::requestTrackingAuthorization(Completion completion) {
  TrackingPromptScript script;
  std::size_t gen = 0;
  Executor executor;
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->status != TrackingAuthorizationStatus::NotDetermined) {
      const auto current = impl_->status;
      // Posted rather than called, since the mutex is held here and a completion that queried the
      // status would lock it a second time.
      post(impl_->completionExecutor, [completion = std::move(completion), current] { completion(current); });
      return;
    }
    ++impl_->prompts;
    // Copied under the lock, so later changes to the script, executor or generation do not alter
    // this request.
    script = impl_->script;
    gen = impl_->generation;
    executor = impl_->completionExecutor;
    if (impl_->presenter) {
      // The task and the callback given to the presenter share this object. A presenter that drops
      // the callback without calling it thereby triggers the destructor, which completes the
      // request.
      auto answer = std::make_shared<Impl::PromptAnswer>(impl_, gen, executor, std::move(completion));
      post(mainExecutor(), [presenter = impl_->presenter, answer]() mutable {
        presenter([answer](TrackingAuthorizationStatus status) { answer->answer(status); });
      });
      return;
    }
  }
  // The script can store a status other than the one it tells the completion; without a separate
  // one, the answer itself is stored.
  const auto recorded = script.recordedStatus.value_or(script.answer);
  std::weak_ptr<Impl> weak = impl_;
  auto& clock = Clock::shared();
  clock.schedule(script.delay, executor,
                 [weak, completion = std::move(completion), script, recorded, gen, &clock, executor]() mutable {
                   auto impl = weak.lock();
                   if (!impl) return;
                   // With no record delay the status is stored before the completion runs.
                   // Otherwise it comes later: a delay of 1 s and a record delay of 2 s complete
                   // the request after about 1 s and change the status after about 3 s.
                   if (script.recordDelay <= Nanoseconds::zero()) {
                     impl->record(recorded, gen);
                   } else {
                     clock.schedule(script.recordDelay, executor, [weak, recorded, gen] {
                       if (auto later = weak.lock()) later->record(recorded, gen);
                     });
                   }
                   completion(script.answer);
                 });
}

void TrackingAuthorization::setStatus(TrackingAuthorizationStatus status) {
  // Unlike record(), this ignores the generation and accepts NotDetermined, so it can also bring
  // back the state in which requests prompt.
  std::lock_guard lock(impl_->mutex);
  impl_->setLocked(status);
}

void TrackingAuthorization::setPromptPresenter(PromptPresenter presenter) {
  std::lock_guard lock(impl_->mutex);
  impl_->presenter = std::move(presenter);
}

bool TrackingAuthorization::hasPromptPresenter() const {
  std::lock_guard lock(impl_->mutex);
  return static_cast<bool>(impl_->presenter);
}

void TrackingAuthorization::keepStatusIn(std::filesystem::path file) {
  // Read before the lock is taken, so disk work does not hold up other callers. The result
  // replaces the status in memory even when nothing was stored, so a status set before this call
  // survives only if the file holds it.
  const auto stored = readTrackingStatusFile(file);
  std::lock_guard lock(impl_->mutex);
  impl_->status = stored;
  impl_->statusFile = std::move(file);
}

void TrackingAuthorization::setPromptScript(TrackingPromptScript script) {
  std::lock_guard lock(impl_->mutex);
  impl_->script = script;
}

void TrackingAuthorization::setCompletionExecutor(Executor executor) {
  std::lock_guard lock(impl_->mutex);
  // Requests already under way keep the executor they copied.
  impl_->completionExecutor = std::move(executor);
}

std::size_t TrackingAuthorization::promptCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->prompts;
}

void TrackingAuthorization::reset() {
  std::lock_guard lock(impl_->mutex);
  // Assigned directly, because setLocked would write NotDetermined into the file; the file keeps
  // its last status and is merely no longer used.
  impl_->status = TrackingAuthorizationStatus::NotDetermined;
  impl_->script = TrackingPromptScript{};
  impl_->presenter = nullptr;
  impl_->statusFile.reset();
  impl_->completionExecutor = ioPool();
  impl_->prompts = 0;
  // Bumped under the lock that record() takes, so an earlier prompt's answer either lands before
  // the reset and is wiped, or comes after it and is ignored.
  ++impl_->generation;
}

}  // namespace platform::system
