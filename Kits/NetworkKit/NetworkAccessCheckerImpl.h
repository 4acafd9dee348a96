#pragma once
// The network access check: one small UDP datagram, sent once per installation early at launch.
//
// When the datagram cannot leave (no path, access refused), the check also waits until the app
// has been seen active three times in a row, 0.1 s apart, so that a system question about network
// access, which makes the app inactive while it is up, is answered before the check counts as
// done. A timeout completes at once. Completion stores "OrvikPublishingSDKIsNetworkAccessRequestDone"
// and sends "launch_process_network_access_check_done" with the seconds since the checker was
// built; a later process that finds the flag sends nothing. No outcome of the probe is an error
// for callers.
#include <NetworkKit/NetworkAccessChecker.h>
#include <NetworkKit/NetworkAccessCheckerEventSender.h>
#include <NetworkKit/NetworkUtils.h>
#include <Platform/Core/Clock.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class UserDefaults;
}

namespace orvik {

/// What the check sends, and where. The destination is a setting so that nothing but the
/// configured host is ever probed (tests probe a loopback listener). A pure value.
struct NetworkAccessProbe {
  /// A literal IP address: the probe makes no name lookup.
  std::string host = "1.1.1.1";
  std::uint16_t port = 53;
  std::string payload = std::string(1, '\0');
  /// Seconds of the shared clock.
  double timeout = 2.0;
  /// Empty: real UDP connections.
  NetworkUtils::ConnectionFactory connectionFactory;
};

/// An actor: bound to its serial queue "com.orvik.OrvikPublishingSDK.NetworkKit"; public calls hop
/// onto it, and the activity wait runs on the main run loop.
class NetworkAccessCheckerImpl final : public NetworkAccessChecker {
 public:
  static constexpr std::string_view kRequestDoneKey = "OrvikPublishingSDKIsNetworkAccessRequestDone";
  static constexpr std::string_view kDoneEventName = "launch_process_network_access_check_done";

  NetworkAccessCheckerImpl(std::shared_ptr<platform::UserDefaults> userDefaults,
                           std::shared_ptr<NetworkAccessCheckerEventSender> eventSender, platform::WallTime launchDate,
                           NetworkAccessProbe probe = {});
  ~NetworkAccessCheckerImpl() override;
  NetworkAccessCheckerImpl(const NetworkAccessCheckerImpl&) = delete;
  NetworkAccessCheckerImpl& operator=(const NetworkAccessCheckerImpl&) = delete;

  /// Reads the stored flag; any thread.
  bool isNetworkAccessRequestDone() const override;
  platform::Task<void> checkNetworkAccess() override;

  /// The event's value: {"timeFromLaunch": "<seconds>"}, the seconds in their shortest
  /// round-trip form with a fractional part (2 s is "2.0").
  static std::string eventValue(double secondsFromLaunch);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace orvik
