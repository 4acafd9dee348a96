#include <GoogleCMPAdapter/GoogleCMPAdapter.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Uuid.h>

#include <chrono>

namespace orvik {
namespace {

using platform::vendors::ConsentForm;
using platform::vendors::ConsentPlatformError;
using platform::vendors::ConsentStatus;

std::int64_t millisecondsSince(platform::MonotonicTime start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(platform::Clock::shared().monotonicNow() - start)
      .count();
}

std::string messageOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error";
  }
}

platform::Task<void> requestUpdate(std::shared_ptr<platform::vendors::ConsentPlatform> sdk) {
  auto body = [sdk](platform::Continuation<void> continuation) {
    sdk->requestConsentInfoUpdate(false, [continuation](std::optional<ConsentPlatformError> error) {
      if (error)
        continuation.resumeThrowing(std::make_exception_ptr(*error));
      else
        continuation.resume();
    });
  };
  co_await platform::withContinuation<void>(std::move(body));
}

platform::Task<void> loadForm(std::shared_ptr<platform::vendors::ConsentPlatform> sdk,
                              std::shared_ptr<std::shared_ptr<ConsentForm>> out) {
  auto body = [sdk, out](platform::Continuation<void> continuation) {
    sdk->loadForm([continuation, out](std::shared_ptr<ConsentForm> form, std::optional<ConsentPlatformError> error) {
      if (error || !form) {
        continuation.resumeThrowing(
            std::make_exception_ptr(error.value_or(ConsentPlatformError(0, "No consent form"))));
        return;
      }
      *out = std::move(form);
      continuation.resume();
    });
  };
  co_await platform::withContinuation<void>(std::move(body));
}

platform::Task<void> completionTask(std::function<void(platform::vendors::ConsentCompletion)> start) {
  auto body = [start](platform::Continuation<void> continuation) {
    start([continuation](std::optional<ConsentPlatformError> error) {
      if (error)
        continuation.resumeThrowing(std::make_exception_ptr(*error));
      else
        continuation.resume();
    });
  };
  co_await platform::withContinuation<void>(std::move(body));
}

}  // namespace

platform::Task<void> runWithTimeout(double seconds, platform::Task<void> task) {
  if (!(seconds > 0)) throw ManualTimeOutError();
  const auto limit = std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(seconds));
  try {
    co_await platform::withTimeout<void>(platform::Clock::shared(), limit, std::move(task));
  } catch (const platform::TimeoutError&) {
    throw ManualTimeOutError();
  }
}

GoogleCMPAdapter::GoogleCMPAdapter(std::shared_ptr<CMPEventHandler> eventHandler, std::string mediationId,
                                   platform::UserDefaults& defaults,
                                   std::shared_ptr<platform::vendors::ConsentPlatform> sdk)
    : eventHandler_(std::move(eventHandler)),
      mediationId_(std::move(mediationId)),
      defaults_(defaults),
      sdk_(sdk ? std::move(sdk) : platform::vendors::ConsentPlatform::shared()) {
  bool settled = false;
  switch (tcfV2GDPRApplies()) {
    case TCFV2GDPRApplies::notAvailable:
      settled = false;
      break;
    case TCFV2GDPRApplies::gdprDoesNotApply:
      settled = true;
      break;
    case TCFV2GDPRApplies::gdprApplies:
      settled = tcfV2Consent() != TCFV2Consent::notAvailable;
      break;
  }
  gdprConsentSubject_.send(settled);
}

bool GoogleCMPAdapter::isPrivacyOptionsAccessRequired() const {
  return sdk_->privacyOptionsRequirementStatus() == platform::vendors::PrivacyOptionsRequirementStatus::required;
}

void GoogleCMPAdapter::emit(CMPEvent event) const {
  if (eventHandler_) eventHandler_->handleCMPEvent(event);
}

platform::Task<ConsentRunResult> GoogleCMPAdapter::askGDPRConsentIfNeeded(
    std::shared_ptr<platform::ui::ViewController> viewController) {
  const auto attemptId = platform::Uuid::random().uppercased();
  bool presented = false;
  try {
    presented = co_await runSteps(std::move(viewController), attemptId);
  } catch (const std::exception& error) {
    // A failed step was reported by its event already; the run ends not presented.
    if (platform::isCancellation(error)) throw;
  }
  const bool noConsentStored = tcfV2Consent() == TCFV2Consent::notAvailable;
  gdprConsentSubject_.send(true);
  co_return ConsentRunResult{presented, noConsentStored};
}

platform::Task<bool> GoogleCMPAdapter::runSteps(std::shared_ptr<platform::ui::ViewController> viewController,
                                                std::string attemptId) {
  using T = CMPEventType;
  auto sdkEvent = [&](T type) {
    CMPEvent event{type};
    event.attemptId = attemptId;
    return event;
  };
  auto popupEvent = [&](T type) {
    CMPEvent event{type};
    event.mediationId = mediationId_;
    return event;
  };

  emit(sdkEvent(T::gdprGoogleUMPInfoUpdateStart));
  const auto updateStart = platform::Clock::shared().monotonicNow();
  std::exception_ptr failure;
  try {
    auto update = requestUpdate(sdk_);
    co_await runWithTimeout(3.0, std::move(update));
  } catch (const std::exception& error) {
    if (platform::isCancellation(error)) throw;
    failure = std::current_exception();
  }
  if (failure) {
    auto event = sdkEvent(T::gdprGoogleUMPInfoUpdateFailure);
    event.timeSinceInfoUpdateStart = millisecondsSince(updateStart);
    event.errorMessage = messageOf(failure);
    emit(event);
    std::rethrow_exception(failure);
  }
  auto success = sdkEvent(T::gdprGoogleUMPInfoUpdateSuccess);
  success.timeSinceInfoUpdateStart = millisecondsSince(updateStart);
  emit(success);

  switch (sdk_->consentStatus()) {
    case ConsentStatus::required:
      break;
    case ConsentStatus::notRequired:
      emit(popupEvent(T::popupMediationSkip));
      co_return false;
    case ConsentStatus::obtained:
      emit(popupEvent(T::popupAlreadyValidate));
      co_return false;
    case ConsentStatus::unknown:
      co_return false;
  }

  auto loadStartEvent = sdkEvent(T::gdprGoogleUMPConsentFormLoadStart);
  loadStartEvent.timeSinceInfoUpdateStart = millisecondsSince(updateStart);
  emit(loadStartEvent);
  const auto loadStart = platform::Clock::shared().monotonicNow();
  auto form = std::make_shared<std::shared_ptr<ConsentForm>>();
  try {
    auto load = loadForm(sdk_, form);
    co_await runWithTimeout(3.0, std::move(load));
  } catch (const std::exception& error) {
    if (platform::isCancellation(error)) throw;
    failure = std::current_exception();
  }
  auto loadEnd = sdkEvent(failure ? T::gdprGoogleUMPConsentFormLoadFailure : T::gdprGoogleUMPConsentFormLoadSuccess);
  loadEnd.timeSinceInfoUpdateStart = millisecondsSince(updateStart);
  loadEnd.timeSinceConsentFormLoadStart = millisecondsSince(loadStart);
  if (failure) {
    loadEnd.errorMessage = messageOf(failure);
    emit(loadEnd);
    std::rethrow_exception(failure);
  }
  emit(loadEnd);

  emit(popupEvent(T::popupDisplay));
  emit(sdkEvent(T::gdprGoogleUMPConsentFormShowStart));
  const auto showStart = platform::Clock::shared().monotonicNow();
  try {
    auto shownForm = *form;
    std::function<void(platform::vendors::ConsentCompletion)> present = [shownForm, viewController](auto done) {
      shownForm->present(viewController, std::move(done));
    };
    co_await completionTask(std::move(present));
  } catch (const std::exception& error) {
    if (platform::isCancellation(error)) throw;
    failure = std::current_exception();
  }
  auto showEnd = sdkEvent(failure ? T::gdprGoogleUMPConsentFormShowFailure : T::gdprGoogleUMPConsentFormShowSuccess);
  showEnd.timeSinceConsentFormShowStart = millisecondsSince(showStart);
  if (failure) {
    showEnd.errorMessage = messageOf(failure);
    emit(showEnd);
    std::rethrow_exception(failure);
  }
  emit(showEnd);
  emit(popupEvent(tcfV2Consent() == TCFV2Consent::fullConsent ? T::popupConsent : T::popupDidntConsent));
  co_return true;
}

platform::Task<void> GoogleCMPAdapter::presentPrivacyOptionsForm(
    std::shared_ptr<platform::ui::ViewController> viewController) {
  auto sdk = sdk_;
  std::function<void(platform::vendors::ConsentCompletion)> present = [sdk, viewController](auto done) {
    sdk->presentPrivacyOptionsForm(viewController, std::move(done));
  };
  co_await completionTask(std::move(present));
}

}  // namespace orvik
