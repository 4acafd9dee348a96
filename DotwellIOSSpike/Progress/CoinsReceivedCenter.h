#pragma once
// The shared presenter of the coins-received celebration: a dimmed backdrop, a big coin popping
// in with the title and amount, then (animated) ten small coins flying to the coin pill while it
// counts up. It holds the current request and its borderless window (status-bar level + 3).
//
// A request that grants credits its coins to the wallet's local coins once: when its first coin
// lands (or 1.1 s in without the flight, or on a tap). A request replaced before that moment is
// credited at the replacement, and one dismissed before it at the dismissal, so quick successive
// collections all count. With no screen to show on, a granting request credits at once and the
// pill is not left pinned.
//
// Lives on the main loop; one shared instance, created on first use.
#include <Platform/Core/Published.h>
#include <Platform/Core/Uuid.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Views/Window.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace dotwell {

/// One celebration. A pure value.
struct CoinsReceivedRequest {
  platform::Uuid id = platform::Uuid::random();
  /// 1 or more.
  std::int64_t count = 0;
  /// Fly ten small coins to the pill and count it up.
  bool animate = false;
  /// Credit `count` to the wallet's local coins (false when they were credited elsewhere).
  bool grant = false;
  /// What the pill shows before the coins arrive.
  std::int64_t initialBalance = 0;
  friend bool operator==(const CoinsReceivedRequest&, const CoinsReceivedRequest&) = default;
};

inline constexpr double kCoinsReceivedWindowLevel = platform::ui::WindowLevel::statusBar + 3;

class CoinsReceivedCenter : public platform::ui::decl::ObservableObject {
 public:
  CoinsReceivedCenter();
  ~CoinsReceivedCenter() override;
  static CoinsReceivedCenter& shared();
  static const std::shared_ptr<CoinsReceivedCenter>& sharedPointer();
  /// Hides the window and drops the shared center (tests, quit).
  static void resetShared();

  platform::Published<std::optional<CoinsReceivedRequest>> request;

  /// Celebrates `count` coins; below 1 only credits (when granting) and shows nothing.
  void present(std::int64_t count, bool animate, bool grant);
  /// A request with a fresh id and the pill's starting number (the balance, less `count` when the
  /// coins are already in it), for callers that fill in a request themselves.
  CoinsReceivedRequest makeRequest(std::int64_t count, bool animate, bool grant) const;
  /// Shows `next`: pins the pill when animated, settles a replaced request's grant, brings the
  /// window up (or, with no screen, settles at once).
  void present(CoinsReceivedRequest next);
  /// Settles a pending grant, unpins the pill, clears the request and releases the window.
  void dismiss();

  /// Credits the request's coins if it is the current one, grants, and has not been credited.
  void grant(const platform::Uuid& requestId);
  /// Dismisses when `requestId` is still the current request.
  void finish(const platform::Uuid& requestId);

  std::shared_ptr<platform::ui::Window> window() const;

 private:
  void settlePendingGrant();
  std::optional<platform::Uuid> pendingGrant_;
};

}  // namespace dotwell
