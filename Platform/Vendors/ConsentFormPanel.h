#pragma once
// The consent-management SDK's own form, as a panel in a window above the app: a card that asks
// for consent with three answers ("consent.accept", "consent.reject", "consent.purposes"); the
// third opens the list of the eleven purposes ("consent.purpose.<n>", toggled by a tap) and a
// button that confirms the choice ("consent.save"). The privacy-options form is the same panel
// with another title. The panel closes with the answer.
//
// Main run loop.
#include <Platform/Vendors/ConsentPlatform.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class Window;
class View;
class Button;
}  // namespace platform::ui

namespace platform::vendors {

class ConsentFormPanel : public std::enable_shared_from_this<ConsentFormPanel> {
 public:
  using Done = std::function<void(ConsentChoice, std::string purposes)>;

  /// The presenter `ScriptedConsentPlatform::setPresenter` takes: a panel per form.
  static ScriptedConsentPlatform::Presenter presenter();

  ConsentFormPanel(bool privacyOptions, Done done);
  void show();
  const std::shared_ptr<platform::ui::Window>& window() const { return window_; }
  /// The control of an identifier ("consent.accept" …), or null.
  platform::ui::Button* button(const std::string& identifier) const;
  /// The eleven purpose flags as chosen so far.
  const std::string& purposes() const { return purposes_; }

 private:
  void showPurposes();
  void finish(ConsentChoice choice);

  bool privacyOptions_;
  Done done_;
  std::string purposes_ = std::string(11, '0');
  std::shared_ptr<platform::ui::Window> window_;
  std::shared_ptr<platform::ui::View> card_;
  std::vector<std::shared_ptr<platform::ui::Button>> buttons_;
};

}  // namespace platform::vendors
