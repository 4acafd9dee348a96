/*
 * Turns a tap on a pin button into a change in the pin store, and the store's change into a
 * redraw. The view reads the store when its body is built, while the observer passes on later
 * changes as its own change event. The observer and the tap closure hold the store by reference,
 * so the store must outlive both.
 */
#include <Shell/AdminPinButton.h>

#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Text.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

AdminPinObserver::AdminPinObserver(AdminPinStore& s) : store(s) {
  // The pin list is only readable through the store; its publisher tells of every change.
  store.pinned().publisher().dropFirst().sink([this](const std::vector<std::string>&) { sendChange(); }).store(bag_);
}

AdminPinButton::AdminPinButton(std::string id, AdminPinStore& store)
    : pinId(std::move(id)), pins(std::make_shared<AdminPinObserver>(store)) {}

decl::AnyView AdminPinButton::body() const {
  auto& store = pins->store;
  const bool pinned = store.isPinned(pinId);
  const Color tint = pinned ? Color::rgb(0, 122, 255) : Color::rgb(60, 60, 67, 0.3);
  // The id is copied into the closure, so a tap works after this view value is gone.
  return decl::Button([&store, id = pinId] { store.toggle(id); },
                      decl::AnyView(decl::Image::system(pinned ? "pin.fill" : "pin"))
                          .font(platform::ui::Font::system(14))
                          .foregroundColor(tint))
      .accessibilityIdentifier("admin.pin." + pinId);
}

}  // namespace dotwell
