#pragma once
// The pin button the admin panel's rows carry at their trailing end: "pin.fill" in the system
// blue while the row's option is pinned, "pin" in the tertiary label grey otherwise; a tap pins
// or unpins the option in the shared pin store.
//
// Descriptions are built and used on the main run loop.
#include <Shell/AdminPinStore.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <Platform/Core/Cancellable.h>

#include <memory>
#include <string>
#include <vector>

namespace dotwell {

/// Announces the pin store's changes to the views that observe it.
class AdminPinObserver : public platform::ui::decl::ObservableObject {
 public:
  explicit AdminPinObserver(AdminPinStore& store);
  AdminPinStore& store;

 private:
  std::vector<platform::AnyCancellable> bag_;
};

struct AdminPinButton : platform::ui::decl::View<AdminPinButton> {
  std::string pinId;
  platform::ui::decl::ObservedObject<AdminPinObserver> pins;

  explicit AdminPinButton(std::string id, AdminPinStore& store = AdminPinStore::shared());
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
