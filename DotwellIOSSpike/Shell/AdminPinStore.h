#pragma once
// The admin options a tester pinned (shown in the floating dock while the panel is closed) and
// whether the panel is open. The pins survive restarts under "admin_pins" (a string array written
// in full at every change; anything else stored there reads as no pins).
//
// Lives on the main run loop.
#include <Platform/Core/Published.h>

#include <string>
#include <string_view>
#include <vector>

namespace dotwell {

class AdminPinStore {
 public:
  static constexpr std::string_view kPinsKey = "admin_pins";

  static AdminPinStore& shared();
  /// Drops the instance so the next `shared()` reads the defaults again (tests).
  static void resetShared();

  AdminPinStore();
  AdminPinStore(const AdminPinStore&) = delete;
  AdminPinStore& operator=(const AdminPinStore&) = delete;

  const platform::Published<std::vector<std::string>>& pinned() const { return pinned_; }
  void setPinned(std::vector<std::string> pins);
  platform::Published<bool> panelOpen{false};

  bool shouldShowDock() const { return !pinned_.get().empty() && !panelOpen.get(); }
  bool isPinned(std::string_view id) const;
  /// Unpins the id's first occurrence, or pins it at the end; then saves.
  void toggle(std::string_view id);

 private:
  void save() const;

  platform::Published<std::vector<std::string>> pinned_;
};

}  // namespace dotwell
