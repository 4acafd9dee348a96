#pragma once
// Network helpers of the kits: sending one UDP datagram and waiting until the network stack has
// taken it, with a time limit.
#include <NetworkKit/UDPConnection.h>
#include <Platform/Core/Task.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace orvik {

/// Why a datagram did not go out. A value carrying its case and, for the first two, the error
/// the connection reported.
class UDPSendError : public std::runtime_error {
 public:
  enum class Case { cannotConnect, sendFailed, cancelled, timeout };

  UDPSendError(Case kind, std::error_code error = {});

  Case kind() const { return kind_; }
  std::error_code error() const { return error_; }

  static std::string_view toString(Case kind);

 private:
  Case kind_;
  std::error_code error_;
};

namespace NetworkUtils {

/// Makes the connection a send uses; tests supply doubles. Empty: a real UDPConnection.
using ConnectionFactory = std::function<std::shared_ptr<UDPConnection>(const std::string& host, std::uint16_t port)>;

/// Sends `data` as one datagram to `host` (a literal IP address) and `port`, and returns once the
/// network stack has taken it. Throws UDPSendError: `cannotConnect` when the connection waits for
/// a path or fails, `sendFailed` when the send is refused, `cancelled` when the connection is
/// cancelled, `timeout` when nothing of the above happened within `timeout` seconds of the shared
/// clock. Exactly one outcome counts; the connection is cancelled as soon as it is known.
/// Cancelling the awaiting task cancels the connection and throws the cancellation error.
/// Port 0 is a programming error that stops the program ("Invalid port used 0").
platform::Task<void> UDPSend(std::string host, std::uint16_t port, std::string data, double timeout,
                             ConnectionFactory makeConnection = {});

}  // namespace NetworkUtils

}  // namespace orvik
