#include <v2/ios/MurraKitMurraAsyncTokenProvider.h>

#include <core/MurraLog.h>
#include <Platform/Core/Task.h>

#include <atomic>
#include <future>
#include <memory>

namespace {

using MaybeToken = std::optional<MurraKitMurraConfigNetworkAccessToken>;

/// Calls `ask` with a handler that keeps its first answer only, and waits for that answer.
MaybeToken waitForAnswer(const std::function<void(MurraKitMurraAsyncTokenProvider::CompletionHandler)>& ask) {
  auto promise = std::make_shared<std::promise<MaybeToken>>();
  auto answered = std::make_shared<std::atomic<bool>>(false);
  auto future = promise->get_future();
  ask([promise, answered](MaybeToken token, std::exception_ptr error) {
    if (answered->exchange(true)) {
      murra::facadeLog().error("A token request was answered twice; the second answer is ignored");
      return;
    }
    if (error) {
      promise->set_exception(std::move(error));
    } else {
      promise->set_value(std::move(token));
    }
  });
  // An answer that never comes would otherwise hold this thread for good.
  if (future.wait_for(MurraKitMurraAsyncTokenProvider::kAnswerTimeout) != std::future_status::ready) {
    throw platform::TimeoutError();
  }
  return future.get();
}

}  // namespace

MurraKitMurraAsyncTokenProvider::MurraKitMurraAsyncTokenProvider() = default;
MurraKitMurraAsyncTokenProvider::~MurraKitMurraAsyncTokenProvider() = default;

MaybeToken MurraKitMurraAsyncTokenProvider::getToken() {
  return waitForAnswer([this](CompletionHandler handler) { getTokenAsyncWithCompletionHandler(std::move(handler)); });
}

MaybeToken MurraKitMurraAsyncTokenProvider::refreshToken() {
  return waitForAnswer(
      [this](CompletionHandler handler) { refreshTokenAsyncWithCompletionHandler(std::move(handler)); });
}
