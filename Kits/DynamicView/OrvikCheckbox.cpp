#include <DynamicView/OrvikCheckbox.h>

#include <DynamicView/DynamicView.h>
#include <DynamicView/DynamicViewLogger.h>
#include <DynamicView/OrvikOnboardingUtils.h>
#include <DynamicView/PageDataReading.h>
#include <Platform/UI/Views/ViewController.h>

#include <nlohmann/json.hpp>

namespace orvik {

namespace ui = platform::ui;

namespace {
void pinToEdges(ui::View& child, ui::View& host) {
  host.addSubview(child.shared_from_this());
  child.setTranslatesAutoresizingMaskIntoConstraints(false);
  ui::Constraint::activate({child.topAnchor().constraintEqualTo(host.topAnchor()),
                            child.bottomAnchor().constraintEqualTo(host.bottomAnchor()),
                            child.leftAnchor().constraintEqualTo(host.leftAnchor()),
                            child.rightAnchor().constraintEqualTo(host.rightAnchor())});
}
}  // namespace

std::shared_ptr<OrvikCheckbox> OrvikCheckbox::make() {
  auto box = ui::View::make<OrvikCheckbox>();
  std::weak_ptr<OrvikCheckbox> weak = box;
  box->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
    if (auto b = weak.lock()) b->onButtonPressed();
  });
  box->setContentInsets({});
  return box;
}

OrvikCheckboxTypeParameters::OrvikCheckboxTypeParameters(const nlohmann::json& json)
    : action(pagedata::text(json, "action")),
      imageSelected(pagedata::text(json, "imageSelected")),
      imageUnselected(pagedata::text(json, "imageUnselected")) {}

void OrvikCheckboxTypeParameters::setupCheckbox(OrvikCheckbox& checkbox) const {
  if (action == "gdpr") checkbox.setActionType(0);
  checkbox.setImageContentMode(ui::ContentMode::AspectFit);
  const auto name = [](const std::optional<std::string>& n) {
    return n ? std::optional<std::string_view>(*n) : std::nullopt;
  };
  const auto selected = imageFromOnboardingData(name(imageSelected));
  checkbox.setImage(imageFromOnboardingData(name(imageUnselected)), ui::ControlState::Normal);
  checkbox.setImage(selected, ui::ControlState::Selected);
  checkbox.setImage(selected, ui::ControlState::Selected | ui::ControlState::Highlighted);
}

CustomTypeParameter::CustomTypeParameter(const nlohmann::json& json) : identifier(pagedata::text(json, "id")) {
  if (const auto* list = pagedata::member(json, "navigationTargetList"); list && list->is_array())
    navigationTargetList = *list;
}

void CustomTypeParameter::setupView(CustomView& view,
                                    const std::shared_ptr<EmbeddedUIElementActionHandler>& actionHandler,
                                    const std::shared_ptr<DynamicScreenChildHandler>& childHandler) const {
  const auto provider = DynamicView::shared().embeddedUIElementsProvider();
  if (!provider || !identifier) return;
  const EmbeddedUIElement element = provider->viewForIdentifier(*identifier, actionHandler);
  const auto& object = element.embeddedUIElement();
  switch (element.elementType()) {
    case 1: {
      const auto* controller = std::get_if<std::shared_ptr<ui::ViewController>>(&object);
      if (controller == nullptr || !*controller) {
        DYNAMIC_VIEW_LOG_INFO("CustomView Wrong Type: The view must be a UIViewController");
        return;
      }
      if (childHandler) childHandler->beginAddChildController(*controller);
      pinToEdges(*(*controller)->view(), view);
      if (childHandler) childHandler->endAddChildViewController(*controller);
      return;
    }
    case 0: {
      const auto* child = std::get_if<std::shared_ptr<ui::View>>(&object);
      if (child == nullptr || !*child) {
        DYNAMIC_VIEW_LOG_INFO("CustomView Wrong Type: The view must be a UIView");
        return;
      }
      pinToEdges(**child, view);
      return;
    }
    default:
      DYNAMIC_VIEW_LOG_INFO("CustomView Unknown Type: The sended type is unknown");
      return;
  }
}

}  // namespace orvik
