/*
 * Turns an Error value into an exception carrying its numeric status code, or into one line of
 * text with the status name.
 */
#include <v2/network/Response.h>

#include <core/TextForm.h>

namespace murra::v2::network {

NetworkException Error::asNetworkException() const { return NetworkException(statusCode(status), kind, message); }

std::string toString(const Error& error) {
  return "Error(status=" + std::string(toString(error.status)) + ", kind=" + error.kind + ", message=" + error.message +
         ")";
}

}  // namespace murra::v2::network
