#pragma once
// The permission and rating requests of server-driven screens: thin, stateless wrappers over the
// platform's prompts and the store's review request. Permission completions run once, later, on
// the platform's completion thread (not necessarily the main run loop); the rating request runs
// and completes on the main run loop.
#include <DynamicView/DynamicViewError.h>

#include <functional>

namespace platform::ui {
class ViewController;
}

namespace orvik {

class DynamicViewPermissionRequester {
 public:
  using Completion = std::function<void(bool granted)>;
  virtual ~DynamicViewPermissionRequester() = default;
  virtual void requestNotificationPermissionWithCompletionHandler(Completion completion) = 0;
  virtual void requestReadPhotoLibraryPermissionWithCompletionHandler(Completion completion) = 0;
  virtual void requestCameraPermissionWithCompletionHandler(Completion completion) = 0;
  virtual void requestMicrophonePermissionWithCompletionHandler(Completion completion) = 0;
  virtual void requestLocationPermissionWithCompletionHandler(Completion completion) = 0;
  virtual void requestSpeechRecognitionPermissionWithCompletionHandler(Completion completion) = 0;
};

class DynamicViewPermissionRequesterInteractor : public DynamicViewPermissionRequester {
 public:
  /// Alert, sound and badge; false when the request fails.
  void requestNotificationPermissionWithCompletionHandler(Completion completion) override;
  /// Read-write level; true only for full access (limited, denied, restricted give false).
  void requestReadPhotoLibraryPermissionWithCompletionHandler(Completion completion) override;
  void requestCameraPermissionWithCompletionHandler(Completion completion) override;
  void requestMicrophonePermissionWithCompletionHandler(Completion completion) override;
  /// No prompt: false at once.
  void requestLocationPermissionWithCompletionHandler(Completion completion) override;
  void requestSpeechRecognitionPermissionWithCompletionHandler(Completion completion) override;
};

/// The rating request's error: "Missing window scene. Could not call StoreKit request review.".
class DynamicViewRatingRequesterError : public DynamicViewError {
 public:
  enum class Case { missingWindowScene };
  explicit DynamicViewRatingRequesterError(Case c = Case::missingWindowScene);
  Case errorCase() const { return case_; }

 private:
  Case case_;
};

class DynamicViewRatingRequester {
 public:
  virtual ~DynamicViewRatingRequester() = default;
  virtual void requestRatingFrom(platform::ui::ViewController* controller,
                                 std::function<void(DynamicViewErrorRef error)> completion) = 0;
};

class DynamicViewRatingRequesterInteractor : public DynamicViewRatingRequester {
 public:
  /// Asks the store for a review in the controller's window scene and completes with no error;
  /// without a window or scene completes with `missingWindowScene`.
  void requestRatingFrom(platform::ui::ViewController* controller,
                         std::function<void(DynamicViewErrorRef error)> completion) override;
};

}  // namespace orvik
