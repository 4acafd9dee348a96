/*
 * Looks up a key's text and fills in its numbered placeholders in index order.
 */
#include <Rewards/RewardTexts.h>

#include <Overlay/OverlayStrings.h>

namespace dotwell {

std::string rewardText(std::string_view key, const std::vector<std::string>& arguments) {
  std::string text = OverlayStrings::localized(key);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string token = "{" + std::to_string(i) + "}";
    // The search resumes after the inserted argument, so an argument that contains its own token
    // cannot loop forever.
    for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at + arguments[i].size()))
      text.replace(at, token.size(), arguments[i]);
  }
  return text;
}

}  // namespace dotwell
