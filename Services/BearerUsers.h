#pragma once
// Which user a request's bearer token stands for. The account module issues the tokens and
// answers; every other module that keeps per-user state asks, so there is one notion of who is
// signed in across the services.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dotwell::services {

struct Request;

/// The user id of a live access token, or nullopt when the token is unknown, expired, revoked or
/// belongs to a deleted account. Safe to call from any worker thread.
using BearerUserLookup = std::function<std::optional<std::string>(std::string_view accessToken)>;

/// Deletes a user's account as far as signing in goes: its sign-in identities (provider links,
/// partner tokens, mail credential) are dropped, so signing in with any of them again makes a new
/// account. Its live connections keep working until they sign out. Any thread.
using AccountDeletion = std::function<void(const std::string& user)>;

/// Whether `user` holds pictures (live projects) that `owner` does not. Any thread.
using UnsharedPicturesLookup = std::function<bool(const std::string& user, const std::string& owner)>;

/// The token of an "Authorization: Bearer <token>" header, or nullopt without one.
std::optional<std::string> bearerTokenOf(const Request& request);

/// The user a request's bearer token stands for (nullopt: answer 401).
std::optional<std::string> bearerUserOf(const Request& request, const BearerUserLookup& lookup);

}  // namespace dotwell::services
