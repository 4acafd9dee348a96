#pragma once
// The progress role's wiring in the app: the wallet service over the publishing facade's and the
// progress views' hooks (baby mode, language, rewarded video, refill panel). The game screen
// reads the progress stores itself.
namespace dotwell {

void composeProgress();
/// At quit, while the main loop still runs.
void shutDownProgress();

}  // namespace dotwell
