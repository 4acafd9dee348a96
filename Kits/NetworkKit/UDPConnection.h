#pragma once
// A connection that sends UDP datagrams to one numeric address, reporting its state as it goes:
// setup, then preparing, then ready (or waiting when there is no route to the peer, or failed),
// and cancelled once cancelled.
//
// The host must be a literal IPv4 or IPv6 address: no name lookup happens, so nothing ever blocks
// the connection's queue and a probe never depends on a name server. Every state update and send
// completion runs on the queue given to `start`. The class is not final: tests derive doubles
// that report other sequences (or nothing at all).
#include <Platform/Core/Executor.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace orvik {

/// Lives on the queue given to start(); setStateUpdateHandler and cancel may be called from any
/// thread.
class UDPConnection : public std::enable_shared_from_this<UDPConnection> {
 public:
  enum class State { setup, waiting, preparing, ready, failed, cancelled };
  /// The new state, with the error for `waiting` and `failed`.
  using StateUpdateHandler = std::function<void(State, std::error_code)>;
  /// The datagram was handed to the network stack (no error) or refused.
  using SendCompletion = std::function<void(std::error_code)>;

  UDPConnection(std::string host, std::uint16_t port);
  virtual ~UDPConnection();
  UDPConnection(const UDPConnection&) = delete;
  UDPConnection& operator=(const UDPConnection&) = delete;

  const std::string& host() const { return host_; }
  std::uint16_t port() const { return port_; }

  /// Replaces the handler; an empty one removes it (later updates go nowhere).
  void setStateUpdateHandler(StateUpdateHandler handler);

  /// Opens the socket on `queue` and reports the states it passes through.
  virtual void start(platform::Executor queue);
  /// Sends `datagram` as one message once ready; the completion runs on the queue.
  virtual void send(std::string datagram, SendCompletion completion);
  /// Closes the socket and reports `cancelled` (once).
  virtual void cancel();

  static std::string_view toString(State state);

 protected:
  /// Calls the current handler on the calling thread (the queue).
  void report(State state, std::error_code error = {});
  std::optional<platform::Executor> queue() const;

 private:
  void open();
  void closeSocket();

  const std::string host_;
  const std::uint16_t port_;
  mutable std::mutex mutex_;
  StateUpdateHandler handler_;
  std::optional<platform::Executor> queue_;
  int socket_ = -1;  // touched on the queue only (and by the destructor)
  bool cancelled_ = false;
};

}  // namespace orvik
