/*
 * Gives the two closed-channel errors their fixed messages, one for receiving, one for sending.
 */
#include <Platform/Core/Channel.h>

namespace platform {

ClosedReceiveChannelError::ClosedReceiveChannelError() : std::runtime_error("channel was closed") {}

ClosedSendChannelError::ClosedSendChannelError() : std::runtime_error("channel was closed for sending") {}

}  // namespace platform
