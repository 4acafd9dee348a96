#pragma once
// The exchange through which the host app fills a slot of a server-driven screen with a view of
// its own: the element the host's provider returns (a view or a view controller), the provider,
// the permission kinds, and the action handler the host's view drives its screen with.
// The renderer's own protocols hold the names in `orvik` (`OrvikEmbeddedUIElementsProvider` is
// the renderer's provider there), so the SDK's public side of the exchange lives in `orvik::sdk`.
#include <OrvikPublishingSDK/SurveyRepository.h>

#include <DynamicView/EmbeddedUIElement.h>

#include <Platform/Core/CoroutineScope.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui::decl {
class AnyView;
}

namespace orvik::sdk {

enum class OrvikEmbeddedUIElementType : int { view = 0, viewController = 1 };

/// Raw values 0 to 5, passed through unchanged to the renderer's permission kinds.
enum class OrvikEmbeddedUIElementPermissionRequestType : int {
  notification = 0,
  readPhotoLibrary = 1,
  camera = 2,
  microphone = 3,
  location = 4,
  speechRecognition = 5,
};

/// Every case, in raw-value order.
const std::vector<OrvikEmbeddedUIElementPermissionRequestType>& allPermissionRequestTypes();
std::optional<OrvikEmbeddedUIElementPermissionRequestType> permissionRequestTypeFromRawValue(int raw);

/// What the host's provider returns.
class OrvikEmbeddedUIElement {
 public:
  /// Main run loop.
  explicit OrvikEmbeddedUIElement(std::shared_ptr<platform::ui::View> view);
  /// Main run loop.
  explicit OrvikEmbeddedUIElement(std::shared_ptr<platform::ui::ViewController> viewController);
  /// A declarative view, hosted in a new view controller. Main run loop.
  explicit OrvikEmbeddedUIElement(platform::ui::decl::AnyView view);
  /// From a raw type: only 0 with a view and 1 with a view controller make an element.
  static std::optional<OrvikEmbeddedUIElement> make(int type, EmbeddedObject object);

  OrvikEmbeddedUIElementType elementType() const { return elementType_; }
  const EmbeddedObject& embeddedUIElement() const { return object_; }
  /// The renderer's element with the same raw type and object.
  EmbeddedUIElement dynamicViewElement() const;

 private:
  OrvikEmbeddedUIElement(OrvikEmbeddedUIElementType type, EmbeddedObject object)
      : elementType_(type), object_(std::move(object)) {}

  OrvikEmbeddedUIElementType elementType_;
  EmbeddedObject object_;
};

/// What the host's view may ask of its screen. Completion handlers are called once, from pool
/// tasks, never on the main run loop; the survey-updates callback runs on the main run loop. A
/// flow still under way when the handler goes ends with a cancellation (a sign-in's completion
/// gets the cancellation error, a permission request `false`).
class OrvikEmbeddedUIElementActionHandler {
 public:
  using ErrorCompletion = std::function<void(std::exception_ptr error)>;
  using SuccessCompletion = std::function<void(bool success, std::exception_ptr error)>;

  virtual ~OrvikEmbeddedUIElementActionHandler() = default;
  virtual void sendEventWithActionType(const std::string& actionType, const std::string& actionValue) = 0;
  virtual void proceedToNextSlide() = 0;
  virtual void close() = 0;
  virtual void closeAll() = 0;
  virtual void navigateToTarget(const std::string& target) = 0;
  virtual void loginFacebookWithCompletionHandler(ErrorCompletion completionHandler) = 0;
  virtual void loginAppleWithCompletionHandler(ErrorCompletion completionHandler) = 0;
  virtual void loginGoogleWithCompletionHandler(ErrorCompletion completionHandler) = 0;
  virtual void loginEmail(const std::string& email, const std::string& password, ErrorCompletion completionHandler) = 0;
  virtual void requestMagicLinkWithUrl(const platform::net::URL& url, const std::string& email,
                                       ErrorCompletion completionHandler) = 0;
  virtual void submitConnectionCodeWithCode(const std::string& code, ErrorCompletion completionHandler) = 0;
  virtual void requestOneTimeCodeWithEmail(const std::string& email, ErrorCompletion completionHandler) = 0;
  virtual void submitOneTimeCodeWithCode(const std::string& code, const std::string& email,
                                         ErrorCompletion completionHandler) = 0;
  virtual OrvikSurvey surveyForId(const std::string& surveyId) = 0;
  virtual void saveAnswers(const std::vector<std::string>& answers, const std::string& surveyId) = 0;
  virtual void setSurveyUpdatesCallback(std::function<void(const OrvikSurvey&)> callback) = 0;
  virtual void requestPermissionFor(OrvikEmbeddedUIElementPermissionRequestType type,
                                    std::function<void(bool granted)> completionHandler) = 0;
  virtual void loginFacebookWithCompletion(SuccessCompletion completion) = 0;
  virtual void loginGoogleWithCompletion(SuccessCompletion completion) = 0;
  virtual void loginAppleWithCompletion(SuccessCompletion completion) = 0;
  virtual void loginEmailWithCompletion(const std::string& email, const std::string& password,
                                        SuccessCompletion completion) = 0;
};

/// Implemented by the host app; never answers none.
class OrvikEmbeddedUIElementsProvider {
 public:
  virtual ~OrvikEmbeddedUIElementsProvider() = default;
  virtual OrvikEmbeddedUIElement viewForIdentifier(const std::string& identifier,
                                                   std::shared_ptr<OrvikEmbeddedUIElementActionHandler> handler) = 0;
};

/// The action handler the host receives: forwards to the slide's handler that holds the element.
/// Any thread; keeps the slide's handler alive as long as the host keeps the adapter.
///
/// The adapter owns its sign-in and permission flows: its destruction cancels those under way and
/// waits until each has called its completion, so none reaches the host afterwards. The flows
/// never touch the adapter itself, only the slide's handler and the completion: a host whose
/// completion held the adapter's last reference lets it go inside that flow's last step, and the
/// destruction does not wait for the flow it runs in (see `TaskHandle::join`).
class EmbeddedUIElementActionHandlerAdapter final : public OrvikEmbeddedUIElementActionHandler {
 public:
  EmbeddedUIElementActionHandlerAdapter(std::string identifier, std::shared_ptr<EmbeddedUIElementActionHandler> adaptee)
      : identifier_(std::move(identifier)), adaptee_(std::move(adaptee)) {}
  ~EmbeddedUIElementActionHandlerAdapter() override;
  EmbeddedUIElementActionHandlerAdapter(const EmbeddedUIElementActionHandlerAdapter&) = delete;
  EmbeddedUIElementActionHandlerAdapter& operator=(const EmbeddedUIElementActionHandlerAdapter&) = delete;

  const std::string& identifier() const { return identifier_; }

  void sendEventWithActionType(const std::string& actionType, const std::string& actionValue) override;
  void proceedToNextSlide() override;
  void close() override;
  void closeAll() override;
  void navigateToTarget(const std::string& target) override;
  void loginFacebookWithCompletionHandler(ErrorCompletion completionHandler) override;
  void loginAppleWithCompletionHandler(ErrorCompletion completionHandler) override;
  void loginGoogleWithCompletionHandler(ErrorCompletion completionHandler) override;
  void loginEmail(const std::string& email, const std::string& password, ErrorCompletion completionHandler) override;
  void requestMagicLinkWithUrl(const platform::net::URL& url, const std::string& email,
                               ErrorCompletion completionHandler) override;
  void submitConnectionCodeWithCode(const std::string& code, ErrorCompletion completionHandler) override;
  void requestOneTimeCodeWithEmail(const std::string& email, ErrorCompletion completionHandler) override;
  void submitOneTimeCodeWithCode(const std::string& code, const std::string& email,
                                 ErrorCompletion completionHandler) override;
  OrvikSurvey surveyForId(const std::string& surveyId) override;
  void saveAnswers(const std::vector<std::string>& answers, const std::string& surveyId) override;
  void setSurveyUpdatesCallback(std::function<void(const OrvikSurvey&)> callback) override;
  void requestPermissionFor(OrvikEmbeddedUIElementPermissionRequestType type,
                            std::function<void(bool granted)> completionHandler) override;
  void loginFacebookWithCompletion(SuccessCompletion completion) override;
  void loginGoogleWithCompletion(SuccessCompletion completion) override;
  void loginAppleWithCompletion(SuccessCompletion completion) override;
  void loginEmailWithCompletion(const std::string& email, const std::string& password,
                                SuccessCompletion completion) override;

 private:
  /// One sign-in or code flow of the slide: `start` calls the slide with the completion to use.
  using Flow = std::function<void(EmbeddedUIElementActionHandler::LoginCompletion)>;
  void runFlow(Flow start, ErrorCompletion completionHandler);
  void runFlowWithSuccess(Flow start, SuccessCompletion completion);

  std::string identifier_;
  std::shared_ptr<EmbeddedUIElementActionHandler> adaptee_;
  platform::CoroutineScope flows_{platform::ioPool()};  // the sign-in and permission flows under way
};

}  // namespace orvik::sdk
