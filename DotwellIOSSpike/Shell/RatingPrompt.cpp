/*
 * Decides on a review request from one in-memory flag and two stored values, and updates all three
 * before handing the request to the system. requestReviewIfEligible makes the eligibility check
 * itself, so callers need not call isEligible first.
 */
#include <Shell/RatingPrompt.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/Application.h>
#include <Platform/System/StoreReview.h>
#include <AppContext/AppInfo.h>
#include <AppContext/StoredDefaults.h>

#include <atomic>

namespace dotwell::RatingPrompt {

namespace {

std::atomic<bool>& requestedThisRun() {
  static std::atomic<bool> requested{false};
  return requested;
}

}  // namespace

std::string versionKey() { return "rating_" + bundleShortVersion().value_or(""); }

bool isEligible() {
  platform::assertOnMainLoop();
  // Missing values read as 0, so a new installation is eligible. With the limit of 3, stored
  // counts 0, 1 and 2 pass and 3 does not.
  return !requestedThisRun() && storedInteger(kChoiceDoneKey).value_or(0) != 1 &&
         storedInteger(versionKey()).value_or(0) < kMaxRequestsPerVersion;
}

bool requestReviewIfEligible() {
  if (!isEligible()) return false;
  const auto scenes = platform::system::Application::shared().connectedScenes();
  const platform::system::WindowScene* chosen = nullptr;
  for (const auto& scene : scenes) {
    if (scene.activationState == platform::system::SceneActivationState::ForegroundActive) {
      chosen = &scene;
      break;
    }
  }
  // Nothing has been recorded yet, so a later attempt in this run is still possible.
  if (!chosen) return false;
  requestedThisRun() = true;
  auto& defaults = platform::UserDefaults::standard();
  defaults.setInteger(kChoiceDoneKey, 1);
  const auto key = versionKey();
  defaults.setInteger(key, storedInteger(key).value_or(0) + 1);
  platform::system::StoreReview::shared().requestReview(*chosen);
  return true;
}

void resetForTesting() { requestedThisRun() = false; }

}  // namespace dotwell::RatingPrompt
