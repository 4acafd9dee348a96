#pragma once
// The token provider the app subclasses when its tokens come asynchronously (from the main
// thread): it overrides the two completion-handler methods, and the library awaits their answers
// without holding a thread. The blocking `getToken` / `refreshToken` exist for callers that need
// them; they wait on the calling thread, never on the main thread's behalf, and give up after a
// time limit instead of hanging when an answer never comes.
//
// Overrides are called on the library's token dispatcher; each must call its handler exactly
// once, from any thread (a second call is ignored and logged).
#include <MurraKitExport.h>
#include <v2/ios/MurraKitMurraConfigNetwork.h>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

class MURRAKIT_EXPORT MurraKitMurraAsyncTokenProvider : public MurraKitMurraConfigNetworkTokenProvider {
 public:
  /// A token, none (no token), or an error.
  using CompletionHandler =
      std::function<void(std::optional<MurraKitMurraConfigNetworkAccessToken> token, std::exception_ptr error)>;

  /// The longest wait of the blocking calls and of the library for one answer.
  static constexpr std::chrono::seconds kAnswerTimeout{30};

  ~MurraKitMurraAsyncTokenProvider() override;

  virtual void getTokenAsyncWithCompletionHandler(CompletionHandler completionHandler) = 0;
  virtual void refreshTokenAsyncWithCompletionHandler(CompletionHandler completionHandler) = 0;

  /// Waits for `getTokenAsyncWithCompletionHandler`'s answer; raises the error it gave, or
  /// platform::TimeoutError when none came in time.
  std::optional<MurraKitMurraConfigNetworkAccessToken> getToken() final;
  std::optional<MurraKitMurraConfigNetworkAccessToken> refreshToken() final;

 protected:
  MurraKitMurraAsyncTokenProvider();
};
