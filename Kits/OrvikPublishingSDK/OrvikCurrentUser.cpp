/*
 * Maps the account kit's information onto the SDK's own account types: raw integers become
 * enumerators or none, providers are translated case by case, and an AccountInfo is copied into an
 * OrvikCurrentUser snapshot. The snapshot's constructor relies on levelOf for the authentication
 * level.
 */
#include <OrvikPublishingSDK/OrvikCurrentUser.h>

namespace orvik {

namespace {

// Folds four account kit levels into three. An unknown level counts as anonymous, so
// isRegistered() is false for it.
OrvikAuthenticationLevel levelOf(account::AuthenticationLevel level) {
  switch (level) {
    case account::AuthenticationLevel::unknown:
    case account::AuthenticationLevel::anonymous:
      return OrvikAuthenticationLevel::anonymous;
    case account::AuthenticationLevel::authentified:
      return OrvikAuthenticationLevel::registered;
    case account::AuthenticationLevel::verified:
      return OrvikAuthenticationLevel::validated;
  }
  return OrvikAuthenticationLevel::anonymous;
}

}  // namespace

std::optional<OrvikAuthenticationProvider> orvikAuthenticationProviderFromRawValue(int raw) {
  // The range is checked before the cast: 2 gives google, while 3 and -1 give none.
  if (raw >= 0 && raw <= 2) return static_cast<OrvikAuthenticationProvider>(raw);
  return std::nullopt;
}

std::string_view providerName(OrvikAuthenticationProvider provider) {
  switch (provider) {
    case OrvikAuthenticationProvider::facebook:
      return "facebook";
    case OrvikAuthenticationProvider::apple:
      return "apple";
    case OrvikAuthenticationProvider::google:
      return "google";
  }
  // Reached only by a value outside the enumerators, which an enum with a fixed underlying type
  // can hold.
  return "";
}

account::AuthenticationProvider toAccountKitProvider(OrvikAuthenticationProvider provider) {
  switch (provider) {
    case OrvikAuthenticationProvider::facebook:
      return account::AuthenticationProvider::facebook;
    case OrvikAuthenticationProvider::apple:
      return account::AuthenticationProvider::apple;
    case OrvikAuthenticationProvider::google:
      return account::AuthenticationProvider::google;
  }
  return account::AuthenticationProvider::facebook;
}

std::optional<OrvikAuthenticationLevel> orvikAuthenticationLevelFromRawValue(int raw) {
  if (raw >= 0 && raw <= 2) return static_cast<OrvikAuthenticationLevel>(raw);
  return std::nullopt;
}

// Copies what it needs, so later changes to the account don't show in this snapshot.
OrvikCurrentUser::OrvikCurrentUser(const account::AccountInfo& info)
    : identifier_(info.userId()),
      email_(info.email()),
      authenticationLevel_(levelOf(info.authenticationLevel())),
      isDeleted_(info.status() == account::Status::deleted),
      sessionUnrecoverable_(info.sessionUnrecoverable()) {}

}  // namespace orvik
