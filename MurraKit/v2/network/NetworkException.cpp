#include <v2/network/NetworkException.h>

namespace murra::v2::network {

NetworkException::NetworkException(std::int32_t httpCode, std::string errorKind, std::string errorMessage)
    : httpCode_(httpCode),
      errorKind_(std::move(errorKind)),
      message_("Network exception. code " + std::to_string(httpCode) + " | kind " + errorKind_ + " | message " +
               errorMessage) {}

}  // namespace murra::v2::network
