#pragma once
// The admin panel: a form titled "Admin" (inline) with "Done" at the trailing end of its bar and
// eleven sections in a fixed order, each under its title, built from the section functions.
// "Clear local files" asks first in a confirmation dialog; the short events the short-event
// section offers are loaded once per appearance, by a task that ends with the panel.
//
// A new panel is built each time the sheet shows it; what outlives it lives in the shared stores
// and the defaults. Built and used on the main run loop.
#include <Content/ShortEvent.h>

#include <Platform/Core/Cancellable.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/List.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dotwell::admin {

/// Announces every change of what the panel's rows read (router, overrides, pins, account) so
/// the panel draws again.
class AdminPanelObserver : public platform::ui::decl::ObservableObject {
 public:
  AdminPanelObserver();

 private:
  std::vector<platform::AnyCancellable> bag_;
};

struct AdminPanelView : platform::ui::decl::View<AdminPanelView> {
  static inline const std::string kClearTitle = "Clear ALL local files and preferences? The app will need a restart.";

  platform::ui::decl::ObservedObject<AdminPanelObserver> observer;
  platform::ui::decl::State<bool> confirmClear{false};
  platform::ui::decl::State<std::vector<ShortEvent>> shortEvents{std::vector<ShortEvent>{}};
  platform::ui::decl::State<bool> shortEventsLoaded{false};

  AdminPanelView();
  platform::ui::decl::AnyView body() const;

  /// The eleven sections in order; `askToClear` opens the wipe confirmation.
  static std::vector<platform::ui::decl::ListSection> sections(std::function<void()> askToClear,
                                                               const std::vector<ShortEvent>& events, bool loaded);
  /// The section titles, in order.
  static const std::vector<std::string>& sectionTitles();
};

}  // namespace dotwell::admin
