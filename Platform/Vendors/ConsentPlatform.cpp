/*
 * Runs the consent flow against a configuration or a consent server, and keeps the user's answer
 * in the user defaults. An information update settles `status_`, then a loaded form or the
 * privacy-options form ends in `showForm`, whose `done` stores the choice and sets the status to
 * obtained. `configuration_.gdprApplies` links the steps: the update writes it, and the
 * requirement status and `store` read it. Pending work holds the platform weakly, so it doesn't
 * keep the object alive.
 */
#include <Platform/Vendors/ConsentPlatform.h>

#include <Platform/Core/Json.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/Storage/UserDefaults.h>

#include <cmath>
#include <mutex>

#include <nlohmann/json.hpp>

namespace platform::vendors {
namespace {

// The presence of this value, not its content, is what `finishInfoUpdate` takes as "already
// answered".
constexpr const char* kPurposeConsents = "IABTCF_PurposeConsents";
constexpr const char* kGdprApplies = "IABTCF_gdprApplies";
constexpr std::size_t kPurposeCount = 11;

// Guards the slot, not the platform in it. Being function-local, mutex and slot are built at first
// use, whatever the order of static initialization.
std::mutex& sharedConsentMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<ConsentPlatform>& sharedConsentSlot() {
  static std::shared_ptr<ConsentPlatform> slot;
  return slot;
}

// Delays run on the shared clock and the callback lands on the main run loop, so completions
// passed through here keep the header's promise about where they come.
void later(Nanoseconds delay, UniqueFunction<void()> fn) {
  Clock::shared().schedule(delay, RunLoop::main().executor(), std::move(fn));
}

// Tells an unusable answer from a failed request: status 500 gives code 2, while status 200 with a
// body that isn't a JSON object gives code 4.
constexpr int kConsentMalformedAnswerCode = 4;
constexpr int kConsentServerFailureCode = 2;

}  // namespace

// The information update against the consent server: its answer, after the delay it names.
platform::Task<void> ScriptedConsentPlatform::askConsentInfoServer(std::string baseUrl, bool underAge,
                                                                   std::weak_ptr<ScriptedConsentPlatform> weak,
                                                                   ConsentCompletion completion) {
  // The failure is carried out of the try block so that `completion` runs outside it; an exception
  // thrown by the callback is then not mistaken for a server failure.
  std::optional<ConsentPlatformError> failure;
  ServerAnswer answer;
  try {
    const auto url = platform::net::URL::parse(baseUrl + "/consent/info");
    if (!url) throw ConsentPlatformError(kConsentServerFailureCode, "The consent server address is not a URL.");
    platform::net::URLRequest request(*url, "POST");
    request.headers.set("Content-Type", "application/json");
    request.body = nlohmann::json{{"under_age", underAge}}.dump();
    request.timeoutInterval = std::chrono::seconds(10);
    auto exchange = platform::net::HTTPClient::shared().data(std::move(request));
    const auto response = co_await std::move(exchange);
    if (response.statusCode() != 200) {
      std::string message = "The consent information could not be updated (" + std::to_string(response.statusCode()) +
                            ").";
      // The server's own message replaces the generic one only if the body is an object holding an
      // "error" object with a text "message". A missing message reads as null here, fails
      // `is_string`, and leaves the generic text with the status code.
      if (auto body = platform::json::tryParse(response.body, 64 * 1024);
          body && body->is_object() && body->contains("error") && (*body)["error"].is_object() &&
          (*body)["error"].value("message", nlohmann::json()).is_string())
        message = (*body)["error"]["message"].get<std::string>();
      throw ConsentPlatformError(kConsentServerFailureCode, message);
    }
    answer = decodeServerAnswer(response.body);
  } catch (const ConsentPlatformError& error) {
    failure = error;
  } catch (const platform::net::URLError& error) {
    failure = ConsentPlatformError(kConsentServerFailureCode, error.what());
  }
  // A failed update leaves `status_` and the stored values as they were, and it is reported even
  // if the platform is gone by now.
  if (failure) {
    completion(failure);
    co_return;
  }
  // The platform is locked after the wait, not before, so a long delay doesn't prolong its life.
  // If it went away meanwhile, the update ends without calling `completion`.
  if (answer.delay.count() > 0) co_await platform::sleep(answer.delay);
  auto self = weak.lock();
  if (!self) co_return;
  self->finishInfoUpdate(answer.gdprApplies, answer.statusWhenUnanswered);
  completion(std::nullopt);
}

// Created at first use under the lock, so two first callers get the same object. After
// `setShared(nullptr)` the next call builds a fresh one with the default configuration.
std::shared_ptr<ConsentPlatform> ConsentPlatform::shared() {
  std::lock_guard lock(sharedConsentMutex());
  auto& slot = sharedConsentSlot();
  if (!slot) slot = std::make_shared<ScriptedConsentPlatform>(UserDefaults::standard());
  return slot;
}

void ConsentPlatform::setShared(std::shared_ptr<ConsentPlatform> platform) {
  std::lock_guard lock(sharedConsentMutex());
  sharedConsentSlot() = std::move(platform);
}

// A form may outlive its platform: it then completes at once with code 1 instead of showing
// anything. Each `present` goes through `showForm` as a consent form, not as the privacy options.
class ScriptedConsentPlatform::Form final : public ConsentForm {
 public:
  explicit Form(std::weak_ptr<ScriptedConsentPlatform> owner) : owner_(std::move(owner)) {}
  void present(std::shared_ptr<platform::ui::ViewController> viewController, ConsentCompletion completion) override {
    if (auto owner = owner_.lock())
      owner->showForm(std::move(viewController), false, std::move(completion));
    else
      completion(ConsentPlatformError(1, "The consent form is no longer available."));
  }

 private:
  std::weak_ptr<ScriptedConsentPlatform> owner_;
};

// Keep the object in a `shared_ptr`: the asynchronous methods use `weak_from_this`, which is empty
// otherwise, and their callbacks would then return without completing. `defaults` is held by
// reference and must outlive the platform.
ScriptedConsentPlatform::ScriptedConsentPlatform(UserDefaults& defaults, ConsentPlatformConfiguration configuration)
    : defaults_(defaults), configuration_(std::move(configuration)) {}

// With a server address set, the configured delay, error and status play no part, and `underAge`
// is sent along; without one, `underAge` has no effect.
void ScriptedConsentPlatform::requestConsentInfoUpdate(bool underAge, ConsentCompletion completion) {
  std::weak_ptr<ScriptedConsentPlatform> weak = weak_from_this();
  if (configuration_.infoServerUrl) {
    platform::spawn(RunLoop::main().executor(),
                    askConsentInfoServer(*configuration_.infoServerUrl, underAge, weak, std::move(completion)));
    return;
  }
  // The delay is taken now, but the error and the values are read when it has passed, so a
  // `setConfiguration` in between changes the outcome.
  later(configuration_.infoUpdateDelay, [weak, completion = std::move(completion)] {
    auto self = weak.lock();
    if (!self) return;
    if (self->configuration_.infoUpdateError) return completion(self->configuration_.infoUpdateError);
    self->finishInfoUpdate(self->configuration_.gdprApplies, self->configuration_.statusWhenUnanswered);
    completion(std::nullopt);
  });
}

// Order of precedence: no GDPR gives notRequired even with an answer stored; then a stored answer
// gives obtained; only then does the given status count. So "gdpr_applies" true with status
// "required" still yields obtained for a user who answered earlier.
void ScriptedConsentPlatform::finishInfoUpdate(bool gdprApplies, ConsentStatus statusWhenUnanswered) {
  configuration_.gdprApplies = gdprApplies;
  defaults_.setInteger(kGdprApplies, gdprApplies ? 1 : 0);
  if (!gdprApplies)
    status_ = ConsentStatus::notRequired;
  else if (defaults_.string(kPurposeConsents))
    status_ = ConsentStatus::obtained;
  else
    status_ = statusWhenUnanswered;
}

// Both stages, parsing and reading the fields, fail with the same code 4, so the caller sees one
// kind of malformed answer. Nothing is applied here; a half-read answer never reaches the
// platform.
ScriptedConsentPlatform::ServerAnswer ScriptedConsentPlatform::decodeServerAnswer(std::string_view body) {
  const auto answer = platform::json::tryParse(body, 64 * 1024);
  if (!answer || !answer->is_object())
    throw ConsentPlatformError(kConsentMalformedAnswerCode, "The consent information is malformed.");
  ServerAnswer decoded;
  try {
    decoded.gdprApplies = platform::json::requireBool(*answer, "gdpr_applies");
    const std::string status = platform::json::requireString(*answer, "status");
    if (status == "required")
      decoded.statusWhenUnanswered = ConsentStatus::required;
    else if (status == "not_required")
      decoded.statusWhenUnanswered = ConsentStatus::notRequired;
    else if (status == "obtained")
      decoded.statusWhenUnanswered = ConsentStatus::obtained;
    else
      throw std::runtime_error("unknown status");
    const double delayMs = platform::json::optionalReal(*answer, "delay_ms").value_or(0);
    // NaN would pass the two comparisons, hence the finiteness check. The one-minute ceiling also
    // keeps the cast in range: 1500 becomes 1,500,000,000 ns, and 60001 is refused.
    if (!std::isfinite(delayMs) || delayMs < 0 || delayMs > 60'000) throw std::runtime_error("bad delay");
    decoded.delay = std::chrono::duration_cast<Nanoseconds>(std::chrono::duration<double, std::milli>(delayMs));
  } catch (const std::exception&) {
    throw ConsentPlatformError(kConsentMalformedAnswerCode, "The consent information is malformed.");
  }
  return decoded;
}

// Stays unknown until an update succeeds or a form is answered; after that it follows GDPR alone,
// so it remains required once consent is obtained and the user can still change the answer.
PrivacyOptionsRequirementStatus ScriptedConsentPlatform::privacyOptionsRequirementStatus() const {
  if (status_ == ConsentStatus::unknown) return PrivacyOptionsRequirementStatus::unknown;
  return configuration_.gdprApplies ? PrivacyOptionsRequirementStatus::required
                                    : PrivacyOptionsRequirementStatus::notRequired;
}

void ScriptedConsentPlatform::loadForm(
    std::function<void(std::shared_ptr<ConsentForm>, std::optional<ConsentPlatformError>)> completion) {
  std::weak_ptr<ScriptedConsentPlatform> weak = weak_from_this();
  later(configuration_.formLoadDelay, [weak, completion = std::move(completion)] {
    auto self = weak.lock();
    if (!self) return;
    // Like the update, this reads the error when the delay has passed. The consent status isn't
    // checked: a form loads whether or not consent is required.
    if (self->configuration_.formLoadError) return completion(nullptr, self->configuration_.formLoadError);
    completion(std::make_shared<Form>(weak), std::nullopt);
  });
}

void ScriptedConsentPlatform::presentPrivacyOptionsForm(std::shared_ptr<platform::ui::ViewController> viewController,
                                                        ConsentCompletion completion) {
  showForm(std::move(viewController), true, std::move(completion));
}

void ScriptedConsentPlatform::showForm(std::shared_ptr<platform::ui::ViewController> viewController,
                                       bool privacyOptions, ConsentCompletion completion) {
  // A configured failure is checked first, so such a form isn't counted in `presentedForms_`. It
  // is reported through the clock, not from inside this call.
  if (configuration_.formPresentError) {
    auto error = configuration_.formPresentError;
    later(Nanoseconds(0), [completion = std::move(completion), error] { completion(error); });
    return;
  }
  ++presentedForms_;
  std::weak_ptr<ScriptedConsentPlatform> weak = weak_from_this();
  // Storing and the status change come before `completion`, so a caller that reads
  // `consentStatus()` there sees obtained. If the platform is gone the answer isn't stored, yet
  // the caller is still told that the form closed.
  auto done = [weak, completion](ConsentChoice choice, std::string purposes) {
    if (auto self = weak.lock()) {
      self->store(choice, purposes);
      self->status_ = ConsentStatus::obtained;
    }
    completion(std::nullopt);
  };
  // With a presenter set, completion rests on it calling `done`; the configured choice isn't used.
  if (presenter_) {
    presenter_(std::move(viewController), privacyOptions, std::move(done));
    return;
  }
  const auto choice = configuration_.choice;
  const auto purposes = configuration_.chosenPurposes;
  later(Nanoseconds(0), [done = std::move(done), choice, purposes]() mutable { done(choice, purposes); });
}

// Writes the flags without touching `status_`; a later update finds them and yields obtained.
// Rejecting stores eleven zeros, which is an answer too.
void ScriptedConsentPlatform::store(ConsentChoice choice, const std::string& purposes) {
  std::string flags;
  switch (choice) {
    case ConsentChoice::acceptAll:
      flags.assign(kPurposeCount, '1');
      break;
    case ConsentChoice::rejectAll:
      flags.assign(kPurposeCount, '0');
      break;
    case ConsentChoice::choosePurposes:
      // The result has eleven flags whatever the input length: "101" becomes "10100000000". Extra
      // characters are ignored, and anything but '1' counts as refused.
      for (std::size_t i = 0; i < kPurposeCount; ++i) flags += (i < purposes.size() && purposes[i] == '1') ? '1' : '0';
      break;
  }
  defaults_.setString(kPurposeConsents, flags);
  defaults_.setInteger(kGdprApplies, configuration_.gdprApplies ? 1 : 0);
}

}  // namespace platform::vendors
