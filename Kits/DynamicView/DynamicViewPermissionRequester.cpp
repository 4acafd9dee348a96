/*
 * Turns the platform's permission answers into one boolean each, and the store's review request
 * into an error or none. Each permission method hands its completion on and returns without
 * waiting for the answer. Location and speech recognition ask nobody and share one refusal, while
 * the rating request needs a controller that is already in a window scene.
 */
#include <DynamicView/DynamicViewPermissionRequester.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/System/MediaAuthorization.h>
#include <Platform/System/StoreReview.h>
#include <Platform/System/UserNotificationCenter.h>
#include <Platform/UI/Views/ViewController.h>
#include <Platform/UI/Views/Window.h>

namespace orvik {

namespace ps = platform::system;

void DynamicViewPermissionRequesterInteractor::requestNotificationPermissionWithCompletionHandler(
    Completion completion) {
  // The notification centre lives on the main run loop; its answer is handed to a background
  // thread, as the platform's own callback is.
  platform::RunLoop::main().post([completion = std::move(completion)]() mutable {
    ps::UserNotificationCenter::current().requestAuthorization(
        ps::NotificationAuthorizationOptions::Alert | ps::NotificationAuthorizationOptions::Sound |
            ps::NotificationAuthorizationOptions::Badge,
        [completion = std::move(completion)](bool granted, const std::optional<std::string>& error) mutable {
          // An error counts as a refusal even when the granted flag is set.
          const bool result = granted && !error;
          platform::post(platform::ioPool(), [completion = std::move(completion), result] {
            if (completion) completion(result);
          });
        });
  });
}

void DynamicViewPermissionRequesterInteractor::requestReadPhotoLibraryPermissionWithCompletionHandler(
    Completion completion) {
  ps::PhotoLibraryAuthorization::shared().requestAuthorization(
      ps::PhotoAccessLevel::ReadWrite, [completion = std::move(completion)](ps::PhotoAuthorizationStatus status) {
        if (completion) completion(status == ps::PhotoAuthorizationStatus::Authorized);
      });
}

void DynamicViewPermissionRequesterInteractor::requestCameraPermissionWithCompletionHandler(Completion completion) {
  ps::CaptureDeviceAuthorization::shared().requestAccess(ps::CaptureMediaType::Video, std::move(completion));
}

void DynamicViewPermissionRequesterInteractor::requestMicrophonePermissionWithCompletionHandler(Completion completion) {
  ps::CaptureDeviceAuthorization::shared().requestAccess(ps::CaptureMediaType::Audio, std::move(completion));
}

void DynamicViewPermissionRequesterInteractor::requestLocationPermissionWithCompletionHandler(Completion completion) {
  // Posted rather than called directly, so that the completion never runs inside the caller's own
  // call, just as with a real prompt.
  platform::post(platform::ioPool(), [completion = std::move(completion)] {
    if (completion) completion(false);
  });
}

void DynamicViewPermissionRequesterInteractor::requestSpeechRecognitionPermissionWithCompletionHandler(
    Completion completion) {
  // Speech recognition gets the same answer as location: false, without a prompt.
  requestLocationPermissionWithCompletionHandler(std::move(completion));
}

DynamicViewRatingRequesterError::DynamicViewRatingRequesterError(Case c)
    : DynamicViewError(0, "Missing window scene. Could not call StoreKit request review."), case_(c) {}

void DynamicViewRatingRequesterInteractor::requestRatingFrom(
    platform::ui::ViewController* controller, std::function<void(DynamicViewErrorRef error)> completion) {
  // A null controller and one whose view is not loaded both count as having no window. The loaded
  // check comes before view() is touched, so asking for a rating never reaches into an unloaded
  // controller.
  platform::ui::Window* window = controller != nullptr && controller->isViewLoaded() ? controller->view()->window()
                                                                                     : nullptr;
  if (window == nullptr || !window->windowScene()) {
    if (completion) completion(std::make_exception_ptr(DynamicViewRatingRequesterError()));
    return;
  }
  ps::StoreReview::shared().requestReview(*window->windowScene());
  // No error means only that the request was handed over; nothing here learns whether the user saw
  // a prompt or left a rating.
  if (completion) completion(nullptr);
}

}  // namespace orvik
