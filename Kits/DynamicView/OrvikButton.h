#pragma once
// The button element: its settings (`ButtonTypeParameters`), the action code they give
// (`ButtonActionType`), and the view (`OrvikButton`) with its pressed colour, the Sign in with
// Apple sub-button or the Facebook artwork, and the forwarding of the sub-button's taps. The
// slide dispatches clicks (`OrvikButtonClickForwarder`). Main run loop.
#include <DynamicView/AnimationParameters.h>
#include <DynamicView/DynamicViewContextManager.h>
#include <DynamicView/TypeParameters.h>
#include <Platform/Net/URL.h>
#include <Platform/UI/Input/Button.h>
#include <Platform/UI/Input/ImageView.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvik {

enum class ButtonActionType : std::uint64_t {
  continueAction = 0,
  leave = 2,
  returnApp = 3,
  appAction = 5,
  openURL = 6,
  login = 7,
  appleSignIn = 8,
  facebookSignIn = 9,
  googleSignIn = 10,
  registerAccount = 11,
  openView = 12,
  createProfile = 13,
  requestTrackingPermission = 14,
  setContextualStates = 15,
  answerSurvey = 16,
};

class OrvikButton;

/// Receives the clicks of page buttons (the slide).
class OrvikButtonClickForwarder {
 public:
  virtual ~OrvikButtonClickForwarder() = default;
  virtual void onClickButton(OrvikButton& button) = 0;
};

class ButtonTypeParameters : public TypeParameters {
 public:
  /// The message of a Google sign-in button whose type is not "custom".
  static constexpr const char* kGoogleCustomOnlyMessage = "Google SignIn button should only have custom type.";

  explicit ButtonTypeParameters(const nlohmann::json& json);

  std::optional<std::string> action, actionParameter, next_action, next_action_registered,
      next_action_registered_unvalidated, view_to_open, view_registered_to_open, view_registered_unvalidated_to_open,
      surveyIdentifier, next_action_after_cancel;
  bool insert_tracking = false;
  std::optional<std::vector<ContextualStateAction>> contextualStatesActions;

  void setupButton(OrvikButton& button) const;
  /// `view` fills `match`: equal centres, width and height, added to `match`.
  static void makeConstraintsFromView(platform::ui::View& view, platform::ui::View& match);
};

class OrvikButton : public platform::ui::Button, public AnimationProtocol {
 public:
  /// Registers its own pressed-colour handlers.
  static std::shared_ptr<OrvikButton> make();

  ButtonActionType actionType() const { return actionType_; }
  void setActionType(ButtonActionType t) { actionType_ = t; }
  std::uint64_t transitionStyle() const { return transitionStyle_; }
  void setTransitionStyle(std::uint64_t s) { transitionStyle_ = s; }
  const std::optional<platform::net::URL>& url() const { return url_; }
  void setURL(std::optional<platform::net::URL> url) { url_ = std::move(url); }

  std::optional<std::string> next_action, next_action_registered, next_action_registered_unvalidated, view_to_open,
      view_registered_to_open, view_registered_unvalidated_to_open, next_action_after_cancel;
  bool insert_tracking = false;
  std::vector<ContextualStateAction> contextualStatesActions;
  std::shared_ptr<const ButtonTypeParameters> parameters;

  /// The pressed colour, derived once from the colour shown (the first sublayer's background, else
  /// the button's): the colour seen through a black overlay of opacity 0.2.
  void setupDownColor();
  void onTouchDown();
  void onTouchUp();
  const std::optional<platform::ui::Color>& downColor() const { return downColor_; }

  /// Adds a sub-button; the button's own touch-up-inside actions then also run for the
  /// sub-button's taps.
  void setSubButton(std::shared_ptr<platform::ui::Control> subButton);
  const std::shared_ptr<platform::ui::Control>& subButton() const { return subButton_; }
  void setSubImageView(std::shared_ptr<platform::ui::ImageView> imageView);
  const std::shared_ptr<platform::ui::ImageView>& subImageView() const { return subImageView_; }
  /// Sends the button's own touch-up-inside actions.
  void onButtonPressed();
  /// Rounds the Sign in with Apple sub-button (and clips it); nothing without one.
  void setupCornerRadius(double radius);

  void layoutSubviews() override;

 protected:
  platform::ui::View& animatedView() override { return *this; }

 private:
  platform::ui::Color shownColor() const;
  void showColor(const platform::ui::Color& color);

  ButtonActionType actionType_ = ButtonActionType::continueAction;
  std::uint64_t transitionStyle_ = 0;
  std::optional<platform::net::URL> url_;
  std::optional<platform::ui::Color> downColor_;
  std::optional<platform::ui::Color> normalColor_;
  bool downColorDerived_ = false;
  std::shared_ptr<platform::ui::Control> subButton_;
  std::shared_ptr<platform::ui::ImageView> subImageView_;
};

/// `url` with `parameters` merged into its query: existing items whose names are not parameters
/// keep their place, then one item per parameter in order. Empty parameters: `url` unchanged.
std::optional<platform::net::URL> URLByAppendingQueryParameters(
    const platform::net::URL& url, const std::vector<std::pair<std::string, std::string>>& parameters);

}  // namespace orvik
