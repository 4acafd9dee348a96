#pragma once
// An alert or action sheet: a title, a message, buttons for its actions and (alerts only) text
// fields. `show` puts it in a window of its own at the alert level, over a dimmed screen, and
// makes that window key; presenting it from another controller works too (it is then presented
// over full screen with a cross-fade). Tapping an action's button dismisses the alert and then
// runs the action's handler. An action sheet also treats a tap on the dimmed area as its cancel
// action, when it has one.
//
// Layout: an alert is a 270-point card in the middle of the screen, its actions side by side when
// there are two, else stacked; an action sheet is a card at the bottom with its cancel action in
// a separate card below. The preferred action's title is bold, destructive titles are red.
//
// Lives on the main run loop.
#include <Platform/UI/Views/ViewController.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class Button;
class TextField;
class Window;

enum class AlertStyle { Alert, ActionSheet };
enum class AlertActionStyle { Default, Cancel, Destructive };

struct AlertAction {
  std::string title;
  AlertActionStyle style = AlertActionStyle::Default;
  std::function<void(const AlertAction&)> handler;
  bool enabled = true;
};

class AlertController : public ViewController {
 public:
  static constexpr double kAlertWidth = 270;
  static constexpr double kFadeDuration = 0.2;

  AlertController(std::string title, std::string message, AlertStyle style = AlertStyle::Alert);
  ~AlertController() override;
  static std::shared_ptr<AlertController> make(std::string title, std::string message,
                                               AlertStyle style = AlertStyle::Alert) {
    return std::make_shared<AlertController>(std::move(title), std::move(message), style);
  }

  const std::string& message() const { return message_; }
  AlertStyle preferredStyle() const { return style_; }

  /// Throws std::logic_error for a second cancel action (as the phone refuses one).
  void addAction(AlertAction action);
  const std::vector<AlertAction>& actions() const { return actions_; }
  /// Alerts only: throws std::logic_error on an action sheet. `configure` runs on the new field.
  void addTextField(const std::function<void(TextField&)>& configure = {});
  const std::vector<std::shared_ptr<TextField>>& textFields() const { return textFields_; }
  /// The action (by index) that return triggers and whose title is bold.
  void setPreferredAction(std::optional<std::size_t> index);
  std::optional<std::size_t> preferredAction() const { return preferredAction_; }

  /// Shows the alert in its own window at the alert level (fading in when animated).
  void show(bool animated = true, std::function<void()> completion = {});
  /// What a tap on the action's button does: dismiss, then run the handler.
  void performAction(std::size_t index);
  /// Takes the alert down without running any handler.
  void close(bool animated, std::function<void()> completion = {});
  /// The alert's own window while shown with `show`.
  Window* window() const { return window_.get(); }
  /// The button of the action at `index` (after the view loaded).
  Button* buttonForAction(std::size_t index) const;

  void loadView() override;

 private:
  class RootView;
  void layoutCard();

  std::string message_;
  AlertStyle style_;
  std::vector<AlertAction> actions_;
  std::vector<std::shared_ptr<TextField>> textFields_;
  std::vector<std::shared_ptr<Button>> buttons_;
  std::optional<std::size_t> preferredAction_;
  std::shared_ptr<Window> window_;
  bool dismissing_ = false;
};

}  // namespace platform::ui
