#pragma once
// The platform's Sign in with Apple calls that the app makes: an Apple ID provider's request with
// its scopes, an authorization controller that performs it and tells its delegate, off the main
// thread, of the authorization (an Apple ID credential with its identity token bytes) or of the
// error (code 1001 when the user cancelled, 1004 when it failed).
//
// A stand-in: the answer comes from `AppleAuthorization::setConfiguration`. Any thread.
#include <Platform/Vendors/SignInStandIn.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform::ui {
class Window;
}

namespace platform::vendors {

struct AppleIDRequest {
  /// "email", "fullName".
  std::vector<std::string> requestedScopes;
  /// Echoed in the identity token (`identityTokenNonce`), so the app can tell its own answer
  /// from a replayed one.
  std::optional<std::string> nonce;
};

class AppleIDProvider {
 public:
  AppleIDRequest createRequest() const { return {}; }
};

struct AppleIDCredential {
  std::string user;
  std::optional<std::string> email;
  /// The identity token's bytes (UTF-8 text of a token).
  std::optional<std::vector<std::uint8_t>> identityToken;
};

/// A credential of another kind than an Apple ID (a saved password).
struct PasswordCredential {
  std::string user;
};

struct Authorization {
  std::variant<AppleIDCredential, PasswordCredential> credential;
};

class AuthorizationError : public std::runtime_error {
 public:
  static constexpr int kCanceled = 1001;
  static constexpr int kFailed = 1004;
  AuthorizationError(int code, const std::string& description) : std::runtime_error(description), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

class AuthorizationController;

/// Told once per `performRequests`, on a thread of the I/O pool.
class AuthorizationControllerDelegate {
 public:
  virtual ~AuthorizationControllerDelegate() = default;
  virtual void didCompleteWithAuthorization(AuthorizationController& controller,
                                            const Authorization& authorization) = 0;
  virtual void didCompleteWithError(AuthorizationController& controller, std::exception_ptr error) = 0;
};

class AuthorizationControllerPresentationContextProviding {
 public:
  virtual ~AuthorizationControllerPresentationContextProviding() = default;
  virtual std::shared_ptr<platform::ui::Window> presentationAnchor(AuthorizationController& controller) = 0;
};

class AuthorizationController : public std::enable_shared_from_this<AuthorizationController> {
 public:
  static std::shared_ptr<AuthorizationController> make(std::vector<AppleIDRequest> authorizationRequests);

  const std::vector<AppleIDRequest>& authorizationRequests() const { return requests_; }
  void setDelegate(std::weak_ptr<AuthorizationControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  void setPresentationContextProvider(std::weak_ptr<AuthorizationControllerPresentationContextProviding> provider) {
    presentationContextProvider_ = std::move(provider);
  }
  /// Answers the delegate later, from the I/O pool; a delegate gone by then is not told.
  void performRequests();

 private:
  explicit AuthorizationController(std::vector<AppleIDRequest> requests) : requests_(std::move(requests)) {}

  std::vector<AppleIDRequest> requests_;
  std::weak_ptr<AuthorizationControllerDelegate> delegate_;
  std::weak_ptr<AuthorizationControllerPresentationContextProviding> presentationContextProvider_;
};

/// The stand-in's answer for every Apple request.
class AppleAuthorization {
 public:
  static void setConfiguration(SignInStandInConfiguration configuration);
  static SignInStandInConfiguration configuration();
  /// How many requests were performed.
  static std::size_t performedCount();
  static void reset();
};

}  // namespace platform::vendors
