#pragma once
// How a job ends with a status: Failed with a message, Failed with the NetworkException of an
// error answer, and `endingWithStatus`, which turns anything a job raises (a repository, a
// writer, a decoder) into Failed(that error), so no error escapes into the executor's loop.
#include <v2/action/ActionStatus.h>
#include <v2/network/Response.h>

#include <Platform/Core/Task.h>

#include <string>

namespace murra::v2::action {

platform::Task<ActionStatus> endingWithStatus(platform::Task<ActionStatus> job);
ActionStatus failedWithMessage(std::string message);
ActionStatus failedWithNetworkError(const network::Error& error);

}  // namespace murra::v2::action
