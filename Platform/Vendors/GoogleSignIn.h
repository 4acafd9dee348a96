#pragma once
// The Google sign-in SDK's calls that the kits' Google adapter makes: configure the shared
// object with the OAuth client id, sign in presenting from a view controller, refresh the
// signed-in user's tokens if needed, read its ID token, sign out, restore a previous sign-in and
// handle a URL.
//
// A stand-in: sign-in answers from `setStandInConfiguration` (an ID token for a local subject, a
// cancellation, an error). The ID token is a credential: nothing here logs it. Any thread.
#include <Platform/Vendors/SignInStandIn.h>

#include <Platform/Core/Task.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::ui {
class ViewController;
}

namespace platform::vendors {

struct GoogleSignInConfiguration {
  std::string clientID;
};

class GoogleSignInError : public std::runtime_error {
 public:
  static constexpr int kCanceled = -5;
  static constexpr int kHasNoAuthInKeychain = -4;
  static constexpr int kUnknown = -1;
  GoogleSignInError(int code, const std::string& description) : std::runtime_error(description), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

struct GoogleIDToken {
  std::string tokenString;
};

/// How the stand-in's token refresh answers (see `SignInStandInConfiguration`).
struct GoogleRefreshStandIn {
  std::optional<std::string> errorDescription;
  bool withoutIDToken = false;
};

class GoogleUser {
 public:
  GoogleUser(std::string userID, std::optional<GoogleIDToken> idToken, GoogleRefreshStandIn refresh = {})
      : userID_(std::move(userID)), idToken_(std::move(idToken)), refresh_(std::move(refresh)) {}
  const std::string& userID() const { return userID_; }
  const std::optional<GoogleIDToken>& idToken() const { return idToken_; }
  /// The user with fresh tokens (the stand-in's never expire: the same user, unless its
  /// configuration makes the refresh fail or lose the ID token). Throws GoogleSignInError.
  platform::Task<std::shared_ptr<GoogleUser>> refreshTokensIfNeeded();

 private:
  std::string userID_;
  std::optional<GoogleIDToken> idToken_;
  GoogleRefreshStandIn refresh_;
};

struct GoogleSignInResult {
  std::shared_ptr<GoogleUser> user;
};

class GoogleSignIn {
 public:
  static GoogleSignIn& shared();

  void setConfiguration(std::optional<GoogleSignInConfiguration> configuration);
  std::optional<GoogleSignInConfiguration> configuration() const;

  /// Presents the sign-in interface; throws GoogleSignInError (kCanceled when the user cancelled)
  /// or when no client id is configured or nothing to present from is given.
  platform::Task<GoogleSignInResult> signIn(std::shared_ptr<platform::ui::ViewController> presenting);
  /// The session kept from an earlier sign-in; throws kHasNoAuthInKeychain when there is none.
  platform::Task<std::shared_ptr<GoogleUser>> restorePreviousSignIn();
  std::shared_ptr<GoogleUser> currentUser() const;
  void signOut();
  /// Whether the URL is a sign-in redirect of this app ("com.googleusercontent.apps.<id>:/...").
  bool handle(std::string_view url) const;

  void setStandInConfiguration(SignInStandInConfiguration configuration);
  /// How many times the sign-in interface was presented.
  std::size_t presentedCount() const;
  void reset();

 private:
  GoogleSignIn();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::vendors
