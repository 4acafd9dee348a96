#pragma once
// The reward panels' localised texts: a key's text with its numbered placeholders ("{0}", "{1}",
// …) replaced by the arguments of that index.
//
// Main loop (the string lookup is the overlay kit's).
#include <string>
#include <string_view>
#include <vector>

namespace dotwell {

std::string rewardText(std::string_view key, const std::vector<std::string>& arguments = {});

}  // namespace dotwell
