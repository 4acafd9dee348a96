#pragma once
// The result screen's neighbours in the app: the catalog's drawing and book cells, the previews'
// animated drawing and detail sheet, the gift view, the catalog model's category order and feed,
// the bookmarks, the gift store's play request, the profile, the rating prompt, the daily
// tutorial switch and the app's rewarded-video flow; the community members over the community
// bridge, coins and tools over the coin centre, the wallet and the booster stock.
//
// Main loop.
#include <Game/GameServices.h>

#include <memory>

namespace dotwell {

/// The app's result services.
std::shared_ptr<GameResultServices> makeAppResultServices();

}  // namespace dotwell
