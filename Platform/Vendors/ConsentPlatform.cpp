#include <Platform/Vendors/ConsentPlatform.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/UserDefaults.h>

#include <mutex>

namespace platform::vendors {
namespace {

constexpr const char* kPurposeConsents = "IABTCF_PurposeConsents";
constexpr const char* kGdprApplies = "IABTCF_gdprApplies";
constexpr std::size_t kPurposeCount = 11;

std::mutex& sharedConsentMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<ConsentPlatform>& sharedConsentSlot() {
  static std::shared_ptr<ConsentPlatform> slot;
  return slot;
}

void later(Nanoseconds delay, UniqueFunction<void()> fn) {
  Clock::shared().schedule(delay, RunLoop::main().executor(), std::move(fn));
}

}  // namespace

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

ScriptedConsentPlatform::ScriptedConsentPlatform(UserDefaults& defaults, ConsentPlatformConfiguration configuration)
    : defaults_(defaults), configuration_(std::move(configuration)) {}

void ScriptedConsentPlatform::requestConsentInfoUpdate(bool, ConsentCompletion completion) {
  std::weak_ptr<ScriptedConsentPlatform> weak = weak_from_this();
  later(configuration_.infoUpdateDelay, [weak, completion = std::move(completion)] {
    auto self = weak.lock();
    if (!self) return;
    if (self->configuration_.infoUpdateError) return completion(self->configuration_.infoUpdateError);
    const bool applies = self->configuration_.gdprApplies;
    self->defaults_.setInteger(kGdprApplies, applies ? 1 : 0);
    if (!applies)
      self->status_ = ConsentStatus::notRequired;
    else if (self->defaults_.string(kPurposeConsents))
      self->status_ = ConsentStatus::obtained;
    else
      self->status_ = self->configuration_.statusWhenUnanswered;
    completion(std::nullopt);
  });
}

PrivacyOptionsRequirementStatus ScriptedConsentPlatform::privacyOptionsRequirementStatus() const {
  if (status_ == ConsentStatus::unknown) return PrivacyOptionsRequirementStatus::unknown;
  return configuration_.gdprApplies ? PrivacyOptionsRequirementStatus::required : PrivacyOptionsRequirementStatus::notRequired;
}

void ScriptedConsentPlatform::loadForm(
    std::function<void(std::shared_ptr<ConsentForm>, std::optional<ConsentPlatformError>)> completion) {
  std::weak_ptr<ScriptedConsentPlatform> weak = weak_from_this();
  later(configuration_.formLoadDelay, [weak, completion = std::move(completion)] {
    auto self = weak.lock();
    if (!self) return;
    if (self->configuration_.formLoadError) return completion(nullptr, self->configuration_.formLoadError);
    completion(std::make_shared<Form>(weak), std::nullopt);
  });
}

void ScriptedConsentPlatform::presentPrivacyOptionsForm(std::shared_ptr<platform::ui::ViewController> viewController,
                                                        ConsentCompletion completion) {
  showForm(std::move(viewController), true, std::move(completion));
}

void ScriptedConsentPlatform::showForm(std::shared_ptr<platform::ui::ViewController> viewController, bool privacyOptions,
                                       ConsentCompletion completion) {
  if (configuration_.formPresentError) {
    auto error = configuration_.formPresentError;
    later(Nanoseconds(0), [completion = std::move(completion), error] { completion(error); });
    return;
  }
  ++presentedForms_;
  std::weak_ptr<ScriptedConsentPlatform> weak = weak_from_this();
  auto done = [weak, completion](ConsentChoice choice, std::string purposes) {
    if (auto self = weak.lock()) {
      self->store(choice, purposes);
      self->status_ = ConsentStatus::obtained;
    }
    completion(std::nullopt);
  };
  if (presenter_) {
    presenter_(std::move(viewController), privacyOptions, std::move(done));
    return;
  }
  const auto choice = configuration_.choice;
  const auto purposes = configuration_.chosenPurposes;
  later(Nanoseconds(0), [done = std::move(done), choice, purposes]() mutable { done(choice, purposes); });
}

void ScriptedConsentPlatform::store(ConsentChoice choice, const std::string& purposes) {
  std::string flags;
  switch (choice) {
    case ConsentChoice::acceptAll: flags.assign(kPurposeCount, '1'); break;
    case ConsentChoice::rejectAll: flags.assign(kPurposeCount, '0'); break;
    case ConsentChoice::choosePurposes:
      for (std::size_t i = 0; i < kPurposeCount; ++i) flags += (i < purposes.size() && purposes[i] == '1') ? '1' : '0';
      break;
  }
  defaults_.setString(kPurposeConsents, flags);
  defaults_.setInteger(kGdprApplies, configuration_.gdprApplies ? 1 : 0);
}

}  // namespace platform::vendors
