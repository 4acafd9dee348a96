#include <v2/network/NetworkException.h>

MurraNetworkException::MurraNetworkException(std::int32_t httpCode, std::string errorKind, std::string errorMessage)
    : httpCode_(httpCode),
      errorKind_(std::move(errorKind)),
      message_("Network exception. code " + std::to_string(httpCode) + " | kind " + errorKind_ + " | message " +
               errorMessage) {}

// Out of line, so the class's type information and vtable live in the library alone and a catch
// in the app matches what the library throws.
MurraNetworkException::~MurraNetworkException() = default;

const char* MurraNetworkException::what() const noexcept { return message_.c_str(); }
