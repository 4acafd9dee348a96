#pragma once
// For tests of clients of the local services: a real access token of a new anonymous account,
// asked of a started server over loopback, as the app's account kit would. Clients under test
// then send tokens the services check, like the app's own.
#include <cstdint>
#include <string>

namespace dotwell::services {

/// A new anonymous account's access token from the services on 127.0.0.1:`port`; throws
/// std::runtime_error when the account service does not answer with one.
std::string anonymousAccessToken(std::uint16_t port);

}  // namespace dotwell::services
