/*
 * Turns changes in an `AdminPinStore`'s pins and panel flag into calls on `AdminDockWindow`, which
 * either bring the dock window up or empty its touch frame. One process-wide record holds the
 * followed store together with its subscriptions, so switching stores or resetting drops both at
 * once.
 */
#include <Admin/AdminDock.h>

#include <Admin/AdminDockWindow.h>

#include <Platform/Core/Cancellable.h>
#include <Platform/Core/RunLoop.h>

#include <string>
#include <vector>

namespace dotwell::admin {

namespace {

struct Following {
  const AdminPinStore* store = nullptr;
  std::vector<platform::AnyCancellable> subscriptions;
};

Following& following() {
  static Following state;
  return state;
}

}  // namespace

void AdminDock::follow(AdminPinStore& store) {
  platform::assertOnMainLoop();
  auto& state = following();
  if (state.store == &store) return;
  // Dropped before the new store is taken on; otherwise the old one would go on driving the same
  // dock window.
  state.subscriptions.clear();
  // The sinks below keep a reference to the store, so it has to outlive the subscriptions.
  state.store = &store;
  // The store publishes before it stores, so each reaction works from the delivered value, not
  // from the store's (still old) reading of it.
  store.pinned()
      .publisher()
      .dropFirst()
      .sink([&store](const std::vector<std::string>& pins) {
        if (!pins.empty() && !store.panelOpen.get()) {
          AdminDockWindow::install();
        } else {
          AdminDockWindow::resetDockFrame();
        }
      })
      .store(state.subscriptions);
  store.panelOpen.publisher()
      .dropFirst()
      .sink([&store](bool open) {
        if (open || store.pinned().get().empty()) AdminDockWindow::resetDockFrame();
        if (!open && !store.pinned().get().empty()) AdminDockWindow::install();
      })
      .store(state.subscriptions);
}

void AdminDock::resetForTesting() {
  auto& state = following();
  state.subscriptions.clear();
  state.store = nullptr;
  AdminDockWindow::resetForTesting();
}

}  // namespace dotwell::admin
