#include <NetworkKit/NetworkUtils.h>
#include <Platform/Core/Clock.h>
#include <Platform/Core/Fatal.h>
#include <Platform/Core/SerialQueue.h>
#include <Platform/Core/Uuid.h>
#include <fmt/core.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <optional>
#include <utility>

namespace orvik {

namespace {

std::string describe(UDPSendError::Case kind, std::error_code error) {
  std::string text = fmt::format("UDP send {}", UDPSendError::toString(kind));
  if (error) text += fmt::format(": {}", error.message());
  return text;
}

platform::Nanoseconds toNanoseconds(double seconds) {
  if (!(seconds > 0)) return platform::Nanoseconds::zero();
  // A probe's limit is seconds; anything beyond a day is a setting gone wrong, not a wait.
  constexpr double kMaxSeconds = 24.0 * 60 * 60;
  return std::chrono::duration_cast<platform::Nanoseconds>(
      std::chrono::duration<double>(std::min(seconds, kMaxSeconds)));
}

/// Delivers the first outcome and ignores the rest; cancels the connection and the timer then.
/// Outcomes arrive on the send's queue; the caller's cancellation may arrive from its own thread.
struct Finisher {
  std::atomic<bool> used{false};
  std::weak_ptr<UDPConnection> connection;
  std::optional<platform::Continuation<void>> continuation;
  platform::Clock* clock = nullptr;
  std::atomic<platform::TimerId> timer{0};
  std::atomic<bool> timerArmed{false};

  void finish(std::optional<UDPSendError> outcome) {
    if (used.exchange(true)) return;
    if (auto open = connection.lock()) {
      open->setStateUpdateHandler(nullptr);
      open->cancel();
    }
    if (timerArmed.load()) clock->cancel(timer.load());
    if (!continuation) return;
    if (outcome) {
      continuation->resumeThrowing(std::make_exception_ptr(*outcome));
    } else {
      continuation->resume();
    }
  }
};

}  // namespace

UDPSendError::UDPSendError(Case kind, std::error_code error)
    : std::runtime_error(describe(kind, error)), kind_(kind), error_(error) {}

std::string_view UDPSendError::toString(Case kind) {
  switch (kind) {
    case Case::cannotConnect:
      return "cannotConnect";
    case Case::sendFailed:
      return "sendFailed";
    case Case::cancelled:
      return "cancelled";
    case Case::timeout:
      return "timeout";
  }
  return "unknown";
}

platform::Task<void> NetworkUtils::UDPSend(std::string host, std::uint16_t port, std::string data, double timeout,
                                           ConnectionFactory makeConnection) {
  // Port 0 names no destination: only a setting gone wrong can ask for it.
  if (port == 0) platform::fatal(fmt::format("Invalid port used {}", port));

  const platform::SerialQueue queue("udp.send." + platform::Uuid::random().uppercased());
  const auto connection = makeConnection ? makeConnection(host, port) : std::make_shared<UDPConnection>(host, port);
  const auto finisher = std::make_shared<Finisher>();
  finisher->connection = connection;
  finisher->clock = &platform::Clock::shared();

  std::exception_ptr failure;
  try {
    // Named first: a capturing lambda must not be a temporary inside the co_await expression.
    platform::UniqueFunction<void(platform::Continuation<void>)> begin =
        [&](platform::Continuation<void> continuation) {
          finisher->continuation.emplace(std::move(continuation));
          const auto executor = queue.executor();
          finisher->timer = finisher->clock->schedule(toNanoseconds(timeout), executor, [finisher] {
            finisher->finish(UDPSendError(UDPSendError::Case::timeout));
          });
          finisher->timerArmed = true;
          std::weak_ptr<UDPConnection> weakConnection = connection;
          connection->setStateUpdateHandler(
              [finisher, weakConnection, data](UDPConnection::State state, std::error_code error) {
                using State = UDPConnection::State;
                switch (state) {
                  case State::waiting:
                  case State::failed:
                    finisher->finish(UDPSendError(UDPSendError::Case::cannotConnect, error));
                    break;
                  case State::ready:
                    if (auto open = weakConnection.lock()) {
                      open->send(data, [finisher](std::error_code sendError) {
                        if (sendError) {
                          finisher->finish(UDPSendError(UDPSendError::Case::sendFailed, sendError));
                        } else {
                          finisher->finish(std::nullopt);
                        }
                      });
                    }
                    break;
                  case State::cancelled:
                    finisher->finish(UDPSendError(UDPSendError::Case::cancelled));
                    break;
                  case State::setup:
                  case State::preparing:
                    break;
                }
              });
          connection->start(executor);
        };
    co_await platform::withContinuation<void>(std::move(begin));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // The caller gave up (cancellation): close the connection so that nothing goes out late.
    if (platform::isCancellation(failure)) finisher->finish(UDPSendError(UDPSendError::Case::cancelled));
    std::rethrow_exception(failure);
  }
}

}  // namespace orvik
