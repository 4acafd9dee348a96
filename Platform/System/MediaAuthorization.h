#pragma once
// The platform's permission prompts for the photo library and the capture devices (camera and
// microphone). There is no system prompt here, so each prompt is a stand-in played from a script,
// as `TrackingAuthorization` does: the answer and how long the user takes. A decision is
// remembered: a later request shows no prompt and completes with it. The default scripts refuse
// (nothing is allowed that the user did not allow). Completions run on the completion executor
// (the I/O pool unless set), never inline; delays run on the shared clock.
//
// Any thread: state behind a lock.
#include <Platform/Core/Clock.h>
#include <Platform/Core/Executor.h>

#include <cstddef>
#include <functional>
#include <memory>

namespace platform::system {

/// The photo library's statuses, with the phone's numbers.
enum class PhotoAuthorizationStatus : int {
  NotDetermined = 0,
  Restricted = 1,
  Denied = 2,
  Authorized = 3,
  Limited = 4
};
enum class PhotoAccessLevel : int { AddOnly = 1, ReadWrite = 2 };

/// The capture devices' statuses, with the phone's numbers.
enum class CaptureAuthorizationStatus : int { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };
enum class CaptureMediaType { Video, Audio };

struct PhotoPromptScript {
  PhotoAuthorizationStatus answer = PhotoAuthorizationStatus::Denied;
  Nanoseconds delay{0};
};

struct CapturePromptScript {
  bool granted = false;
  Nanoseconds delay{0};
};

class PhotoLibraryAuthorization {
 public:
  using Completion = std::function<void(PhotoAuthorizationStatus)>;

  PhotoLibraryAuthorization();
  ~PhotoLibraryAuthorization();
  static PhotoLibraryAuthorization& shared();

  PhotoAuthorizationStatus authorizationStatus(PhotoAccessLevel level) const;
  /// Prompts when the level's status is not determined, else completes with it; once.
  void requestAuthorization(PhotoAccessLevel level, Completion completion);

  void setStatus(PhotoAccessLevel level, PhotoAuthorizationStatus status);
  void setPromptScript(PhotoPromptScript script);
  void setCompletionExecutor(Executor executor);
  std::size_t promptCount() const;
  void reset();

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

class CaptureDeviceAuthorization {
 public:
  using Completion = std::function<void(bool granted)>;

  CaptureDeviceAuthorization();
  ~CaptureDeviceAuthorization();
  static CaptureDeviceAuthorization& shared();

  CaptureAuthorizationStatus authorizationStatus(CaptureMediaType type) const;
  /// Prompts when the device's status is not determined, else completes with whether it is
  /// authorized; once.
  void requestAccess(CaptureMediaType type, Completion completion);

  void setStatus(CaptureMediaType type, CaptureAuthorizationStatus status);
  void setPromptScript(CaptureMediaType type, CapturePromptScript script);
  void setCompletionExecutor(Executor executor);
  std::size_t promptCount() const;
  void reset();

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace platform::system
