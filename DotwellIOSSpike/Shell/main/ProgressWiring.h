#pragma once
// The progress role's wiring in the app: the wallet service over the publishing facade's, the
// progress views' hooks (baby mode, language, rewarded video, refill panel), and the wallet, the
// board-tool stock, the coins-received overlay and the coin pill in place of the game screen's
// stand-ins. Called at start-up before the reward panels wrap the game screen's booster services.
namespace dotwell {

void composeProgress();
/// At quit, while the main loop still runs.
void shutDownProgress();

}  // namespace dotwell
