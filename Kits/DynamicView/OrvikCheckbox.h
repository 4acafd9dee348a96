#pragma once
// The checkbox element (a button that toggles its own selected state, one image per state) and
// the custom-view element, into which the host places one of its own views or view controllers
// through the embedded-element provider. A provider answer of the wrong kind is logged and leaves
// the custom view empty: it comes from outside the renderer and must not stop the page.
// Main run loop.
#include <DynamicView/AnimationParameters.h>
#include <DynamicView/EmbeddedUIElement.h>
#include <DynamicView/TypeParameters.h>
#include <Platform/UI/Input/Button.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orvik {

class OrvikCheckbox : public platform::ui::Button, public AnimationProtocol {
 public:
  /// A checkbox that toggles itself on touch-up-inside.
  static std::shared_ptr<OrvikCheckbox> make();

  std::uint64_t actionType() const { return actionType_; }
  void setActionType(std::uint64_t t) { actionType_ = t; }
  void onButtonPressed() { setSelected(!isSelected()); }

 protected:
  platform::ui::View& animatedView() override { return *this; }

 private:
  std::uint64_t actionType_ = 0;
};

class OrvikCheckboxTypeParameters : public TypeParameters {
 public:
  explicit OrvikCheckboxTypeParameters(const nlohmann::json& json);
  std::optional<std::string> action, imageSelected, imageUnselected;
  void setupCheckbox(OrvikCheckbox& checkbox) const;
};

class CustomView : public platform::ui::View, public AnimationProtocol {
 protected:
  platform::ui::View& animatedView() override { return *this; }
};

class CustomTypeParameter : public TypeParameters {
 public:
  explicit CustomTypeParameter(const nlohmann::json& json);
  std::optional<std::string> identifier;
  std::optional<nlohmann::json> navigationTargetList;

  /// Asks the host's provider for the element and pins it to the view's edges; a view
  /// controller is added as a child through `childHandler` first.
  void setupView(CustomView& view, const std::shared_ptr<EmbeddedUIElementActionHandler>& actionHandler,
                 const std::shared_ptr<DynamicScreenChildHandler>& childHandler) const;
};

}  // namespace orvik
