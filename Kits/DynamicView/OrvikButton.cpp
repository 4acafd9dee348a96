#include <DynamicView/OrvikButton.h>

#include <DynamicView/DynamicViewLogger.h>
#include <DynamicView/PageDataReading.h>
#include <DynamicScreenCore/ButtonActionParameter.h>
#include <Platform/UI/Graphics/Image.h>
#include <Platform/Vendors/AppleSignInButton.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

namespace orvik {

namespace ui = platform::ui;

namespace {

std::optional<std::string> textOrFallback(const nlohmann::json& json, const char* key,
                                          const std::optional<std::string>& fallback) {
  return pagedata::has(json, key) ? pagedata::text(json, key) : fallback;
}

// The Facebook sign-in artwork carried in the app package.
std::optional<ui::Image> facebookArtwork() { return ui::Image::named("facebook_sign_in"); }

}  // namespace

ButtonTypeParameters::ButtonTypeParameters(const nlohmann::json& json)
    : action(pagedata::text(json, "action")),
      actionParameter(pagedata::text(json, "actionParameter")),
      next_action(pagedata::text(json, "next_action")),
      next_action_registered(textOrFallback(json, "next_action_registered", next_action)),
      next_action_registered_unvalidated(textOrFallback(json, "next_action_registered_unvalidated", next_action)),
      view_to_open(pagedata::text(json, "view_to_open")),
      view_registered_to_open(textOrFallback(json, "view_registered_to_open", view_to_open)),
      view_registered_unvalidated_to_open(textOrFallback(json, "view_registered_unvalidated_to_open", view_to_open)),
      surveyIdentifier(pagedata::text(json, "survey_identifier")),
      insert_tracking(pagedata::boolean(json, "insert_tracking")) {
  if (pagedata::has(json, "contextual_state_actions")) {
    contextualStatesActions.emplace();
    const auto* list = pagedata::member(json, "contextual_state_actions");
    if (list != nullptr && list->is_array())
      for (const auto& entry : *list)
        if (auto a = ContextualStateAction::initWithJson(entry)) contextualStatesActions->push_back(std::move(*a));
  }
  if (pagedata::has(json, "action_after_cancel")) {
    if (auto parameter = ButtonActionParameter::fromJSON(json.at("action_after_cancel")))
      next_action_after_cancel = parameter->legacyEncoding();
    else
      DYNAMIC_VIEW_LOG_INFO("ButtonTypeParameters unreadable action_after_cancel");
  }
}

void ButtonTypeParameters::makeConstraintsFromView(ui::View& view, ui::View& match) {
  view.setTranslatesAutoresizingMaskIntoConstraints(false);
  for (const auto& c : {view.centerXAnchor().constraintEqualTo(match.centerXAnchor(), 1, 0),
                        view.centerYAnchor().constraintEqualTo(match.centerYAnchor(), 1, 0),
                        view.widthAnchor().constraintEqualTo(match.widthAnchor(), 1, 0),
                        view.heightAnchor().constraintEqualTo(match.heightAnchor(), 1, 0)})
    match.addConstraint(c);
}

void ButtonTypeParameters::setupButton(OrvikButton& button) const {
  button.parameters = std::make_shared<ButtonTypeParameters>(*this);
  static const std::map<std::string, ButtonActionType> codes{
      {"continue", ButtonActionType::continueAction},
      {"leave", ButtonActionType::leave},
      {"leave_page_container", ButtonActionType::leave},
      {"return_app", ButtonActionType::returnApp},
      {"app_action", ButtonActionType::appAction},
      {"open_url", ButtonActionType::openURL},
      {"login", ButtonActionType::login},
      {"apple_sign_in", ButtonActionType::appleSignIn},
      {"facebook_sign_in", ButtonActionType::facebookSignIn},
      {"google_sign_in", ButtonActionType::googleSignIn},
      {"register", ButtonActionType::registerAccount},
      {"open_view", ButtonActionType::openView},
      {"createProfile", ButtonActionType::createProfile},
      {"requestTrackingPermission", ButtonActionType::requestTrackingPermission},
      {"setContextualStates", ButtonActionType::setContextualStates},
      {"answerSurvey", ButtonActionType::answerSurvey},
  };
  const auto it = action ? codes.find(*action) : codes.end();
  const ButtonActionType code = it == codes.end() ? ButtonActionType::continueAction : it->second;
  button.setActionType(code);
  switch (code) {
    case ButtonActionType::leave:
    case ButtonActionType::openView:
      button.setTransitionStyle(actionParameter == "none" ? 1 : 0);
      break;
    case ButtonActionType::openURL:
      if (actionParameter) button.setURL(platform::net::URL::parse(*actionParameter));
      break;
    case ButtonActionType::appleSignIn:
      if (actionParameter != "custom") {
        const auto style = actionParameter == "white"           ? platform::vendors::AppleIDButtonStyle::White
                           : actionParameter == "white_outline" ? platform::vendors::AppleIDButtonStyle::WhiteOutline
                                                                : platform::vendors::AppleIDButtonStyle::Black;
        auto apple = ui::View::make<platform::vendors::AppleSignInButton>(platform::vendors::AppleIDButtonType::SignIn,
                                                                          style);
        button.setSubButton(apple);
        makeConstraintsFromView(*apple, button);
      }
      break;
    case ButtonActionType::facebookSignIn:
      if (!actionParameter || actionParameter->empty() || *actionParameter != "custom") {
        auto artwork = ui::View::make<ui::ImageView>(facebookArtwork());
        artwork->setContentMode(ui::ContentMode::AspectFit);
        artwork->setUserInteractionEnabled(false);
        button.setSubImageView(artwork);
        makeConstraintsFromView(*artwork, button);
      }
      break;
    case ButtonActionType::googleSignIn:
      // Only the custom form exists (the page draws the button); another type is a page error,
      // logged, and the button is drawn as custom.
      if (actionParameter && !actionParameter->empty() && *actionParameter != "custom")
        DynamicViewLogger::info(kGoogleCustomOnlyMessage, __func__, __FILE__, __LINE__);
      break;
    case ButtonActionType::setContextualStates:
      if (contextualStatesActions) button.contextualStatesActions = *contextualStatesActions;
      break;
    default:
      break;
  }
  button.view_to_open = view_to_open;
  button.next_action = next_action;
  button.view_registered_to_open = view_registered_to_open;
  button.next_action_registered = next_action_registered;
  button.view_registered_unvalidated_to_open = view_registered_unvalidated_to_open;
  button.next_action_registered_unvalidated = next_action_registered_unvalidated;
  button.insert_tracking = insert_tracking;
  button.next_action_after_cancel = next_action_after_cancel;
}

std::shared_ptr<OrvikButton> OrvikButton::make() {
  auto button = ui::View::make<OrvikButton>();
  std::weak_ptr<OrvikButton> weak = button;
  const auto down = [weak](ui::Control&) {
    if (auto b = weak.lock()) b->onTouchDown();
  };
  const auto up = [weak](ui::Control&) {
    if (auto b = weak.lock()) b->onTouchUp();
  };
  button->addAction(ui::ControlEvent::TouchDown | ui::ControlEvent::TouchDragInside, down);
  button->addAction(ui::ControlEvent::TouchDragExit | ui::ControlEvent::TouchCancel | ui::ControlEvent::TouchUpInside |
                        ui::ControlEvent::TouchUpOutside | ui::ControlEvent::TouchDragOutside,
                    up);
  button->setPressedAlpha(1);  // the pressed colour shows the press
  return button;
}

ui::Color OrvikButton::shownColor() const {
  const auto& sublayers = layer().sublayers();
  return sublayers.empty() ? backgroundColor() : sublayers.front()->backgroundColor();
}

void OrvikButton::showColor(const ui::Color& color) {
  const auto& sublayers = layer().sublayers();
  if (sublayers.empty())
    setBackgroundColor(color);
  else
    sublayers.front()->setBackgroundColor(color);
}

void OrvikButton::setupDownColor() {
  if (downColorDerived_) return;
  downColorDerived_ = true;
  const ui::Color c = shownColor();
  if (c.alpha <= 0) return;  // no colour: no pressed colour
  const float a = static_cast<float>(c.alpha);
  const float alpha = 0.8f * a + 0.2f;
  const auto mix = [a, alpha](double component) {
    return static_cast<double>(static_cast<float>(component) * a * 0.8f / alpha);
  };
  downColor_ = ui::Color{mix(c.red), mix(c.green), mix(c.blue), static_cast<double>(alpha)};
}

void OrvikButton::onTouchDown() {
  setupDownColor();
  if (!normalColor_) normalColor_ = shownColor();
  showColor(downColor_.value_or(ui::Color::clear()));
}

void OrvikButton::onTouchUp() {
  if (!normalColor_) return;  // a repeated release event
  showColor(*normalColor_);
  normalColor_.reset();
}

void OrvikButton::setSubButton(std::shared_ptr<ui::Control> subButton) {
  if (subButton_) subButton_->removeFromSuperview();
  subButton_ = std::move(subButton);
  if (!subButton_) return;
  addSubview(subButton_);
  std::weak_ptr<OrvikButton> weak = std::static_pointer_cast<OrvikButton>(shared_from_this());
  subButton_->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
    if (auto b = weak.lock()) b->onButtonPressed();
  });
}

void OrvikButton::setSubImageView(std::shared_ptr<ui::ImageView> imageView) {
  if (subImageView_) subImageView_->removeFromSuperview();
  subImageView_ = std::move(imageView);
  if (subImageView_) addSubview(subImageView_);
}

void OrvikButton::onButtonPressed() { sendActions(ui::ControlEvent::TouchUpInside); }

void OrvikButton::setupCornerRadius(double radius) {
  auto* apple = dynamic_cast<platform::vendors::AppleSignInButton*>(subButton_.get());
  if (apple == nullptr) return;
  apple->setCornerRadius(radius);
  apple->setClipsToBounds(true);
}

void OrvikButton::layoutSubviews() {
  Button::layoutSubviews();
  const ui::Rect full{0, 0, bounds().width(), bounds().height()};
  if (subButton_) subButton_->setFrame(full);
  if (subImageView_) subImageView_->setFrame(full);
}

std::optional<platform::net::URL> URLByAppendingQueryParameters(
    const platform::net::URL& url, const std::vector<std::pair<std::string, std::string>>& parameters) {
  if (parameters.empty()) return url;
  // The URL is kept as written up to its query; kept items keep their own encoding.
  std::string text = url.string();
  const auto& fragment = url.percentEncodedFragment();
  if (fragment) text.resize(text.size() - fragment->size() - 1);
  if (const auto& query = url.percentEncodedQuery()) text.resize(text.size() - query->size() - 1);
  std::vector<std::string> items;
  if (const auto& query = url.percentEncodedQuery()) {
    const auto decoded = url.queryItems();
    std::size_t start = 0, index = 0;
    while (start <= query->size()) {
      const auto end = std::min(query->find('&', start), query->size());
      const std::string raw = query->substr(start, end - start);
      start = end + 1;
      const std::string name = index < decoded.size() ? decoded[index].name : raw;
      ++index;
      if (raw.empty()) continue;
      const bool replaced = std::any_of(parameters.begin(), parameters.end(),
                                        [&](const auto& p) { return p.first == name; });
      if (!replaced) items.push_back(raw);
    }
  }
  for (const auto& [name, value] : parameters)
    items.push_back(platform::net::percentEncode(name) + "=" + platform::net::percentEncode(value));
  std::string joined;
  for (const auto& item : items) joined += (joined.empty() ? "" : "&") + item;
  text += "?" + joined;
  if (fragment) text += "#" + *fragment;
  return platform::net::URL::parse(text);
}

}  // namespace orvik
