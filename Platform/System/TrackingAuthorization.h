#pragma once
// The platform's tracking authorization: the user's answer to "allow this app to track you
// across apps", read at any time and asked for once with a system prompt.
//
// While a screen shows the app (a window host runs), the prompt is put to the person through the
// prompt presenter the screen installs, and their answer is recorded. Otherwise (headless, in
// tests) the prompt is a stand-in played from a script: the answer handed to the completion, how
// long the user takes, and what the platform records afterwards (which may differ from the
// answer, and may be recorded late: a defect of the phone's platform that code working with this
// answer must survive). The default script answers `denied`: with no prompt to show, nothing is
// allowed that the user did not allow. The app or a test sets another one.
//
// The phone remembers the answer for the app's installation; here the app names a file in its
// container that keeps the recorded status from one run to the next (`keepStatusIn`).
//
// As on the phone: a request while the status is already determined shows no prompt and
// completes at once with the current status; a prompt records its answer when it completes.
// Completions run on the completion executor (the I/O pool unless set), never inline; timers run
// on the shared clock.
#include <Platform/Core/Clock.h>
#include <Platform/Core/Executor.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace platform::system {

/// The platform's raw status values. Other values can be read from a platform newer than the
/// code reading it; readers map them to their own "unknown".
enum class TrackingAuthorizationStatus : int {
  NotDetermined = 0,
  Restricted = 1,
  Denied = 2,
  Authorized = 3,
};

constexpr int rawValue(TrackingAuthorizationStatus status) { return static_cast<int>(status); }

/// How the stand-in prompt plays out. A pure value.
struct TrackingPromptScript {
  /// The status handed to the request's completion.
  TrackingAuthorizationStatus answer = TrackingAuthorizationStatus::Denied;
  /// How long the prompt stays up before the completion runs.
  Nanoseconds delay{0};
  /// The status the platform records; unset: the answer. `notDetermined` records nothing.
  std::optional<TrackingAuthorizationStatus> recordedStatus;
  /// How long after the completion the recorded status takes effect (0: before the completion).
  Nanoseconds recordDelay{0};
};

/// Any thread: state behind a lock, callbacks on the I/O pool.
class TrackingAuthorization {
 public:
  using Completion = std::function<void(TrackingAuthorizationStatus)>;
  /// Shows the prompt to a person, on the main run loop, and calls `answer` once with their
  /// choice (`Authorized` or `Denied`). An answer callback dropped unanswered (the prompt went
  /// away with its screen) completes the request with the status recorded then, so no request
  /// waits for ever.
  using PromptPresenter = std::function<void(Completion answer)>;

  TrackingAuthorization();
  ~TrackingAuthorization();
  TrackingAuthorization(const TrackingAuthorization&) = delete;
  TrackingAuthorization& operator=(const TrackingAuthorization&) = delete;

  /// The process's instance.
  static TrackingAuthorization& shared();

  /// The status the platform records now.
  TrackingAuthorizationStatus trackingAuthorizationStatus() const;

  /// Shows the prompt when the status is not determined (once per request), else completes with
  /// the current status. `completion` runs exactly once, on the completion executor.
  void requestTrackingAuthorization(Completion completion);

  // The stand-in's controls (the app's settings and tests).

  /// Sets the recorded status directly, as the user would in the system settings.
  void setStatus(TrackingAuthorizationStatus status);
  void setPromptScript(TrackingPromptScript script);
  /// While set, prompts are shown by `presenter` instead of playing the script; empty: the script
  /// again. A screen sets it while it shows the app.
  void setPromptPresenter(PromptPresenter presenter);
  bool hasPromptPresenter() const;
  /// Reads the recorded status from `file` (a missing or unreadable file: not determined) and
  /// rewrites the file atomically whenever the status changes. Up to `reset`.
  void keepStatusIn(std::filesystem::path file);
  /// Where completions run (the I/O pool by default); tests pass their loop so that a virtual
  /// clock step and the completion it causes happen together.
  void setCompletionExecutor(Executor executor);
  /// How many prompts were shown.
  std::size_t promptCount() const;
  /// Not determined, the default script, no presenter, no status file, the I/O pool, no prompts
  /// counted; prompts still up record nothing.
  void reset();

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace platform::system
