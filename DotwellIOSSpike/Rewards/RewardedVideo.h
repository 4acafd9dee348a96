#pragma once
// The rewarded video the reward panels offer, for the drawing on the board: true when the reward
// was granted. A failing video is logged under `logTag` and grants nothing. Main loop.
#include <Platform/Core/Task.h>

#include <string>

namespace dotwell {

platform::Task<bool> watchRewardedVideo(std::string origin, std::string logTag);

}  // namespace dotwell
