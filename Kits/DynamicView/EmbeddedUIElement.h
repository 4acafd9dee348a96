#pragma once
// Host-supplied embedded elements: the wrapper the host's provider returns, the provider, the
// action handler through which the element drives its screen (the slide adopts it), the child
// handler that adds an embedded view controller to the screen, and the permission kinds.
#include <Platform/Net/URL.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform::ui {
class View;
class ViewController;
}  // namespace platform::ui

namespace orvik {

/// The permission kinds of screens and embedded elements; the numbers travel unchanged.
enum class DynamicViewPermissionRequestType : std::int64_t {
  notification = 0,
  readPhotoLibrary = 1,
  camera = 2,
  microphone = 3,
  location = 4,
  speechRecognition = 5,
};

/// What a host's embedded element holds: nothing, a view or a view controller. The element's
/// announced type is carried separately, so a provider that announces one kind and hands the
/// other is detected (and refused) by the custom view.
using EmbeddedObject =
    std::variant<std::monostate, std::shared_ptr<platform::ui::View>, std::shared_ptr<platform::ui::ViewController>>;

/// Made by the host's provider. `elementType` 0: a view; 1: a view controller. Pure value.
class EmbeddedUIElement {
 public:
  EmbeddedUIElement(std::uint64_t type, EmbeddedObject element) : elementType_(type), element_(std::move(element)) {}
  std::uint64_t elementType() const { return elementType_; }
  const EmbeddedObject& embeddedUIElement() const { return element_; }

 private:
  std::uint64_t elementType_;
  EmbeddedObject element_;
};

/// The requests an embedded element may make of its screen. Implemented by the slide that holds
/// the element; every operation that changes the screen hops to the main run loop itself.
class EmbeddedUIElementActionHandler {
 public:
  using LoginCompletion = std::function<void(bool success, std::exception_ptr error)>;
  using SurveyUpdatesCallback =
      std::function<void(const std::string& surveyId, const std::vector<std::string>& answers)>;

  virtual ~EmbeddedUIElementActionHandler() = default;
  virtual void sendCustomEventWithActionType(const std::string& actionType, const std::string& actionValue,
                                             const std::string& embeddedUIViewId) = 0;
  virtual void proceedToNextSlide() = 0;
  virtual void close() = 0;
  virtual void closeAll() = 0;
  virtual void navigateToTarget(const std::string& target) = 0;
  virtual void loginFacebook(LoginCompletion completion) = 0;
  virtual void loginGoogle(LoginCompletion completion) = 0;
  virtual void loginApple(LoginCompletion completion) = 0;
  virtual void loginEmail(const std::string& email, const std::string& password, LoginCompletion completion) = 0;
  virtual void requestMagicLink(const platform::net::URL& destination, const std::string& email,
                                LoginCompletion completion) = 0;
  virtual void submitConnectionCode(const std::string& code, LoginCompletion completion) = 0;
  virtual void requestOneTimeCode(const std::string& email, LoginCompletion completion) = 0;
  virtual void submitOneTimeCode(const std::string& code, const std::string& email, LoginCompletion completion) = 0;
  /// Synchronous: the answers the screen's host has stored for the survey.
  virtual std::vector<std::string> getSurveyAnswersForSurveyId(const std::string& surveyId) = 0;
  virtual void saveAnswers(const std::vector<std::string>& answers, const std::string& surveyId) = 0;
  /// Every registered callback is kept and called on the main run loop on each answers update.
  virtual void setSurveyUpdatesCallback(SurveyUpdatesCallback callback) = 0;
  /// `type` is a raw permission kind; a value outside 0...5 completes with false at once.
  virtual void requestPermission(std::int64_t type, std::function<void(bool granted)> completion) = 0;
};

/// The host's provider of embedded elements; answers every identifier with an element.
class EmbeddedUIElementsProvider {
 public:
  virtual ~EmbeddedUIElementsProvider() = default;
  virtual EmbeddedUIElement viewForIdentifier(const std::string& identifier,
                                              std::shared_ptr<EmbeddedUIElementActionHandler> actionHandler) = 0;
};

/// The name the publishing kit knows the provider under.
using OrvikEmbeddedUIElementsProvider = EmbeddedUIElementsProvider;

/// Adds an embedded view controller to the screen's controller as a child.
class DynamicScreenChildHandler {
 public:
  virtual ~DynamicScreenChildHandler() = default;
  virtual void beginAddChildController(const std::shared_ptr<platform::ui::ViewController>& child) = 0;
  virtual void endAddChildViewController(const std::shared_ptr<platform::ui::ViewController>& child) = 0;
};

}  // namespace orvik
