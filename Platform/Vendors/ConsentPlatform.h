#pragma once
// The consent-management SDK: a shared consent-information object (information update, consent
// status, privacy-options requirement), the consent form (load, present) and the privacy-options
// form. Completions come on the main run loop. Answers are stored as the two TCF values in the
// given user defaults (the standard ones in the app).
//
// `ConsentPlatform` is what callers use; `ScriptedConsentPlatform` is the stand-in, answering from
// its configuration: the status the update yields, delays on the shared clock, failures, and the
// user's choice (or a presenter that shows a real form and reports the choice).
//
// Main run loop.
#include <Platform/Core/Clock.h>
#include <Platform/Core/Task.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {
class UserDefaults;
}
namespace platform::ui {
class ViewController;
}

namespace platform::vendors {

enum class ConsentStatus { unknown = 0, required = 1, notRequired = 2, obtained = 3 };
enum class PrivacyOptionsRequirementStatus { unknown = 0, required = 1, notRequired = 2 };

/// An SDK failure; `what()` is its localized description.
class ConsentPlatformError : public std::runtime_error {
 public:
  ConsentPlatformError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

using ConsentCompletion = std::function<void(std::optional<ConsentPlatformError>)>;

class ConsentForm {
 public:
  virtual ~ConsentForm() = default;
  /// Completes once the user has closed the form, or with the error.
  virtual void present(std::shared_ptr<platform::ui::ViewController> viewController, ConsentCompletion completion) = 0;
};

class ConsentPlatform {
 public:
  virtual ~ConsentPlatform() = default;
  virtual void requestConsentInfoUpdate(bool tagForUnderAgeOfConsent, ConsentCompletion completion) = 0;
  virtual ConsentStatus consentStatus() const = 0;
  virtual PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus() const = 0;
  virtual void loadForm(
      std::function<void(std::shared_ptr<ConsentForm>, std::optional<ConsentPlatformError>)> completion) = 0;
  virtual void presentPrivacyOptionsForm(std::shared_ptr<platform::ui::ViewController> viewController,
                                         ConsentCompletion completion) = 0;

  /// The app's SDK (a `ScriptedConsentPlatform` over the standard defaults unless replaced).
  static std::shared_ptr<ConsentPlatform> shared();
  static void setShared(std::shared_ptr<ConsentPlatform> platform);
};

/// What the user does with a form.
enum class ConsentChoice { acceptAll, rejectAll, choosePurposes };

struct ConsentPlatformConfiguration {
  /// Whether GDPR applies to this user ("IABTCF_gdprApplies" 1 or 0 once updated).
  bool gdprApplies = true;
  /// The status an update yields while nothing is stored yet; with a stored answer it is obtained.
  ConsentStatus statusWhenUnanswered = ConsentStatus::required;
  Nanoseconds infoUpdateDelay{0};
  std::optional<ConsentPlatformError> infoUpdateError{};
  Nanoseconds formLoadDelay{0};
  std::optional<ConsentPlatformError> formLoadError{};
  std::optional<ConsentPlatformError> formPresentError{};
  /// Used when no presenter is set.
  ConsentChoice choice = ConsentChoice::acceptAll;
  /// The eleven purpose flags for `choosePurposes`, "1" or "0" each.
  std::string chosenPurposes = "11000000000";
  /// When set, each information update asks this server (POST "<url>/consent/info") whether GDPR
  /// applies, the status while nothing is stored, and how long the update takes, instead of the
  /// values above; its failure, or a malformed answer, fails the update.
  std::optional<std::string> infoServerUrl{};
};

class ScriptedConsentPlatform final : public ConsentPlatform,
                                      public std::enable_shared_from_this<ScriptedConsentPlatform> {
 public:
  /// Shows a form on `viewController` and reports the choice (and purposes) when it closes.
  using Presenter =
      std::function<void(std::shared_ptr<platform::ui::ViewController> viewController, bool privacyOptions,
                         std::function<void(ConsentChoice, std::string purposes)> done)>;

  ScriptedConsentPlatform(platform::UserDefaults& defaults, ConsentPlatformConfiguration configuration = {});

  void setConfiguration(ConsentPlatformConfiguration configuration) { configuration_ = std::move(configuration); }
  void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
  /// How many forms were presented.
  int presentedForms() const { return presentedForms_; }

  void requestConsentInfoUpdate(bool tagForUnderAgeOfConsent, ConsentCompletion completion) override;
  ConsentStatus consentStatus() const override { return status_; }
  PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus() const override;
  void loadForm(
      std::function<void(std::shared_ptr<ConsentForm>, std::optional<ConsentPlatformError>)> completion) override;
  void presentPrivacyOptionsForm(std::shared_ptr<platform::ui::ViewController> viewController,
                                 ConsentCompletion completion) override;

  /// Stores the answer as the TCF values.
  void store(ConsentChoice choice, const std::string& purposes);

  /// What the information server's answer body says: whether GDPR applies, the status while
  /// nothing is stored, the update's delay. Throws ConsentPlatformError for a malformed body.
  struct ServerAnswer {
    bool gdprApplies = true;
    ConsentStatus statusWhenUnanswered = ConsentStatus::required;
    Nanoseconds delay{0};
  };
  static ServerAnswer decodeServerAnswer(std::string_view body);

 private:
  class Form;
  void showForm(std::shared_ptr<platform::ui::ViewController> viewController, bool privacyOptions,
                ConsentCompletion completion);
  void finishInfoUpdate(bool gdprApplies, ConsentStatus statusWhenUnanswered);
  static platform::Task<void> askConsentInfoServer(std::string baseUrl, bool underAge,
                                                   std::weak_ptr<ScriptedConsentPlatform> weak,
                                                   ConsentCompletion completion);

  platform::UserDefaults& defaults_;
  ConsentPlatformConfiguration configuration_;
  Presenter presenter_;
  ConsentStatus status_ = ConsentStatus::unknown;
  int presentedForms_ = 0;
};

}  // namespace platform::vendors
