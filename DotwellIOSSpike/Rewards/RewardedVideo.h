#pragma once
// The rewarded video the reward panels offer: true when the reward was granted. A failing video is
// logged under `logTag` and grants nothing. Main loop.
#include <Platform/Core/Task.h>

#include <optional>
#include <string>

namespace dotwell {

/// For the drawing on the board now (none without a board).
platform::Task<bool> watchRewardedVideo(std::string origin, std::string logTag);
/// For the drawing the caller names.
platform::Task<bool> watchRewardedVideo(std::string origin, std::optional<std::string> drawingId, std::string logTag);

}  // namespace dotwell
