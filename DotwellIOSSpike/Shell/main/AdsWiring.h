#pragma once
// The advertising stand-ins the app runs against: the mediation SDK's ad server and the consent
// platform's information server are the local services, and the consent platform shows its own
// form panel for the user's answer. The game's rewarded videos go through the app's rewarded flow.
#include <Platform/Core/Task.h>

#include <memory>
#include <optional>
#include <string>

namespace dotwell {

struct GameServices;
class GameAdsServices;

/// Before the advertising facade starts, while the game's services are composed: gives `game`
/// its ads and the app's rewarded videos to its boosters (main loop).
void composeAds(const std::string& servicesBase, GameServices& game);

/// The game screen's advertising over the app's placements and banner coordinator.
std::shared_ptr<GameAdsServices> makeAppGameAds();

/// The rewarded-video seam: `origin` is the origin's analytics text ("bonus_refill" …); true when
/// the reward is granted. An origin the catalogue does not know is refused.
platform::Task<bool> showRewardedVideo(std::string origin, std::optional<std::string> drawingId);

}  // namespace dotwell
