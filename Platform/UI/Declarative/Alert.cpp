// Alerts and confirmation dialogs bound to a flag. The presenting node keeps the controller on
// screen; a button's handler (run by the controller once it has faded out) clears the flag and
// then runs the action, and a flag turned false from elsewhere closes the controller without
// running anything.
#include <Platform/UI/Declarative/Alert.h>

#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Input/TextField.h>

#include <memory>

namespace platform::ui::decl {

namespace {

/// What the presenting node remembers; shared with its cleanup.
struct AlertSlot {
  std::shared_ptr<AlertController> controller;
};

struct AlertData : NodeData {
  std::shared_ptr<AlertSlot> slot = std::make_shared<AlertSlot>();
  bool cleanupRegistered = false;
};

class AlertModel final : public ViewModel {
 public:
  AlertModel(AnyView content, AlertRequest request, AlertStyle style)
      : content_(std::move(content)), request_(std::move(request)), style_(style) {}
  std::type_index type() const override { return typeid(AlertModel); }
  bool isModifier() const override { return true; }

  void update(Node& node) const override {
    node.reconcileOne(content_);
    auto& d = node.data<AlertData>();
    const std::shared_ptr<AlertSlot> slot = d.slot;
    if (!d.cleanupRegistered) {
      d.cleanupRegistered = true;
      node.cancellables.emplace_back([slot] {
        if (auto c = std::exchange(slot->controller, nullptr)) c->close(false);
      });
    }
    const bool wanted = request_.isPresented.get();
    if (!wanted) {
      if (auto c = std::exchange(slot->controller, nullptr)) node.host().afterUpdate([c] { c->close(true); });
      return;
    }
    if (slot->controller) return;
    auto controller = makeController(slot);
    slot->controller = controller;
    node.host().afterUpdate([controller] { controller->show(true); });
  }

 private:
  std::shared_ptr<AlertController> makeController(const std::shared_ptr<AlertSlot>& slot) const {
    auto controller = AlertController::make(request_.title, request_.message, style_);
    std::weak_ptr<AlertController> weak = controller;
    const bool hasField = style_ == AlertStyle::Alert && request_.text.has_value();
    if (hasField) {
      const Binding<std::string> text = *request_.text;
      controller->addTextField([&](TextField& field) {
        field.setText(text.get());
        field.setPlaceholder(request_.placeholder);
        field.addAction(ControlEvent::EditingChanged,
                        [text](Control& c) { text.set(static_cast<TextField&>(c).text()); });
      });
    }
    for (const AlertButton& button : request_.buttons) {
      AlertAction action;
      action.title = button.title;
      action.style = button.role;
      action.handler = [slot, weak, presented = request_.isPresented, text = request_.text, hasField,
                        run = button.action](const AlertAction&) {
        const auto self = weak.lock();
        if (hasField && self && !self->textFields().empty()) text->set(self->textFields().front()->text());
        // Only the alert on screen clears the flag: a late handler of an alert the node already
        // replaced leaves the new one alone.
        if (self && slot->controller == self) {
          slot->controller.reset();
          presented.set(false);
        }
        if (run) run();
      };
      controller->addAction(std::move(action));
    }
    return controller;
  }

  AnyView content_;
  AlertRequest request_;
  AlertStyle style_;
};

}  // namespace

AnyView alert(const AnyView& content, AlertRequest request) {
  return AnyView(std::make_shared<AlertModel>(content, std::move(request), AlertStyle::Alert));
}

AnyView confirmationDialog(const AnyView& content, AlertRequest request) {
  request.text.reset();
  return AnyView(std::make_shared<AlertModel>(content, std::move(request), AlertStyle::ActionSheet));
}

}  // namespace platform::ui::decl
