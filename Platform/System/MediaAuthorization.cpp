/*
 * Plays permission prompts from scripts for the photo library and the capture devices, both built
 * on one template. A request whose key is already decided posts the remembered status to the
 * completion executor. Any other request takes its answer from the key's script, waits out the
 * delay on the shared clock, then stores and delivers the answer. The two public classes add only
 * the key type, the way a script becomes a status and the way a status reaches the completion.
 */
#include <Platform/System/MediaAuthorization.h>

#include <map>
#include <mutex>

namespace platform::system {

namespace {

// One scripted prompt per key (an access level, a device): remembered statuses, the scripts, the
// completion executor and a generation that `reset` bumps so a prompt still up records nothing.
template <typename Key, typename Status, typename Script>
struct ScriptedPrompts {
  mutable std::mutex mutex;
  std::map<Key, Status> statuses;
  std::map<Key, Script> scripts;
  Executor completionExecutor = ioPool();
  // Counts requests that went to a prompt; those answered from a remembered status do not raise
  // it.
  std::size_t prompts = 0;
  std::size_t generation = 0;

  Status status(Key key) const {
    std::lock_guard lock(mutex);
    auto it = statuses.find(key);
    // A missing key reads as undecided, and looking it up adds no entry.
    return it == statuses.end() ? Status::NotDetermined : it->second;
  }

  // `decided(script)` gives the status a prompt records; `deliver(status)` calls the completion.
  template <typename Decide, typename Deliver>
  static void request(const std::shared_ptr<ScriptedPrompts>& self, Key key, Decide decided, Deliver deliver) {
    // Filled in under the lock, so that the answer can be worked out and scheduled without it.
    // With no script set for the key it keeps its defaults, which refuse.
    Script script;
    std::size_t gen = 0;
    Executor executor;
    {
      std::lock_guard lock(self->mutex);
      auto it = self->statuses.find(key);
      // A stored NotDetermined counts as no decision, so setting that status makes the next
      // request prompt again.
      if (it != self->statuses.end() && it->second != Status::NotDetermined) {
        // The status is captured here, so a setStatus made before the completion runs does not
        // alter what it receives.
        post(self->completionExecutor,
             [deliver = std::move(deliver), current = it->second]() mutable { deliver(current); });
        return;
      }
      ++self->prompts;
      if (auto s = self->scripts.find(key); s != self->scripts.end()) script = s->second;
      gen = self->generation;
      executor = self->completionExecutor;
    }
    // Settled when the prompt starts, not when the delay ends: replacing the script meanwhile
    // affects later requests only.
    const Status recorded = decided(script);
    // Weak, so a prompt waiting on the clock does not keep the state alive. Once the state is
    // gone, the callback returns without delivering.
    std::weak_ptr<ScriptedPrompts> weak = self;
    Clock::shared().schedule(script.delay, executor,
                             [weak, key, recorded, gen, deliver = std::move(deliver)]() mutable {
                               auto impl = weak.lock();
                               if (!impl) return;
                               {
                                 std::lock_guard lock(impl->mutex);
                                 // For example, a prompt begun at generation 0 that ends after one
                                 // reset finds 1 and stores nothing, so the key stays undecided.
                                 // Its completion still receives the answer.
                                 if (gen == impl->generation) impl->statuses[key] = recorded;
                               }
                               // Called after the lock's scope has closed, so a completion may
                               // read the status or start another request without deadlocking.
                               deliver(recorded);
                             });
  }

  void setExecutor(Executor executor) {
    std::lock_guard lock(mutex);
    // Prompts already waiting keep the executor they copied at the start; the new one serves later
    // requests.
    completionExecutor = std::move(executor);
  }

  std::size_t promptCount() const {
    std::lock_guard lock(mutex);
    return prompts;
  }

  void setStatus(Key key, Status status) {
    std::lock_guard lock(mutex);
    statuses[key] = status;
  }

  void reset() {
    std::lock_guard lock(mutex);
    statuses.clear();
    scripts.clear();
    completionExecutor = ioPool();
    prompts = 0;
    // Raised where the other fields are cleared. Going back to 0 would let a prompt from before
    // the reset match again and store its answer.
    ++generation;
  }
};

}  // namespace

// Keyed by access level, so a decision for AddOnly leaves ReadWrite undecided.
struct PhotoLibraryAuthorization::Impl
    : ScriptedPrompts<PhotoAccessLevel, PhotoAuthorizationStatus, PhotoPromptScript> {};

PhotoLibraryAuthorization::PhotoLibraryAuthorization() : impl_(std::make_shared<Impl>()) {}
PhotoLibraryAuthorization::~PhotoLibraryAuthorization() = default;

PhotoLibraryAuthorization& PhotoLibraryAuthorization::shared() {
  static PhotoLibraryAuthorization instance;
  return instance;
}

PhotoAuthorizationStatus PhotoLibraryAuthorization::authorizationStatus(PhotoAccessLevel level) const {
  return impl_->status(level);
}

void PhotoLibraryAuthorization::requestAuthorization(PhotoAccessLevel level, Completion completion) {
  using Base = ScriptedPrompts<PhotoAccessLevel, PhotoAuthorizationStatus, PhotoPromptScript>;
  std::shared_ptr<Base> base = impl_;
  // The scripted answer is recorded as it stands. An answer of NotDetermined therefore leaves the
  // level open, and the next request prompts again.
  Base::request(
      base, level, [](const PhotoPromptScript& s) { return s.answer; },
      [completion = std::move(completion)](PhotoAuthorizationStatus s) {
        // Calling an empty std::function throws, so the check lets a caller pass no completion.
        if (completion) completion(s);
      });
}

void PhotoLibraryAuthorization::setStatus(PhotoAccessLevel level, PhotoAuthorizationStatus status) {
  impl_->setStatus(level, status);
}

void PhotoLibraryAuthorization::setPromptScript(PhotoPromptScript script) {
  // One lock covers both writes, so no request can see the new script on one level and the old one
  // on the other.
  std::lock_guard lock(impl_->mutex);
  impl_->scripts[PhotoAccessLevel::AddOnly] = script;
  impl_->scripts[PhotoAccessLevel::ReadWrite] = script;
}

void PhotoLibraryAuthorization::setCompletionExecutor(Executor executor) { impl_->setExecutor(std::move(executor)); }

std::size_t PhotoLibraryAuthorization::promptCount() const { return impl_->promptCount(); }

void PhotoLibraryAuthorization::reset() { impl_->reset(); }

struct CaptureDeviceAuthorization::Impl
    : ScriptedPrompts<CaptureMediaType, CaptureAuthorizationStatus, CapturePromptScript> {};

CaptureDeviceAuthorization::CaptureDeviceAuthorization() : impl_(std::make_shared<Impl>()) {}
CaptureDeviceAuthorization::~CaptureDeviceAuthorization() = default;

CaptureDeviceAuthorization& CaptureDeviceAuthorization::shared() {
  static CaptureDeviceAuthorization instance;
  return instance;
}

CaptureAuthorizationStatus CaptureDeviceAuthorization::authorizationStatus(CaptureMediaType type) const {
  return impl_->status(type);
}

void CaptureDeviceAuthorization::requestAccess(CaptureMediaType type, Completion completion) {
  using Base = ScriptedPrompts<CaptureMediaType, CaptureAuthorizationStatus, CapturePromptScript>;
  std::shared_ptr<Base> base = impl_;
  Base::request(
      base, type,
      [](const CapturePromptScript& s) {
        // A script knows only yes or no, so a prompt never yields Restricted; that status has to
        // come from setStatus.
        return s.granted ? CaptureAuthorizationStatus::Authorized : CaptureAuthorizationStatus::Denied;
      },
      [completion = std::move(completion)](CaptureAuthorizationStatus s) {
        // Narrows the status to a bool: a remembered Restricted reports false, just as Denied
        // does.
        if (completion) completion(s == CaptureAuthorizationStatus::Authorized);
      });
}

void CaptureDeviceAuthorization::setStatus(CaptureMediaType type, CaptureAuthorizationStatus status) {
  impl_->setStatus(type, status);
}

void CaptureDeviceAuthorization::setPromptScript(CaptureMediaType type, CapturePromptScript script) {
  std::lock_guard lock(impl_->mutex);
  // Replaces this device's script alone. Granting Video leaves Audio refusing if it has no script
  // of its own.
  impl_->scripts[type] = script;
}

void CaptureDeviceAuthorization::setCompletionExecutor(Executor executor) { impl_->setExecutor(std::move(executor)); }

std::size_t CaptureDeviceAuthorization::promptCount() const { return impl_->promptCount(); }

void CaptureDeviceAuthorization::reset() { impl_->reset(); }

}  // namespace platform::system
