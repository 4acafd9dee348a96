#pragma once
// The moment a launch is over for the person holding the phone: the first frame in which the
// catalog shows its tiles with their pictures drawn (not their placeholders). The hosts call the
// watcher after each frame they show; it logs the launch's last step once. Work a launch does but
// its first frame does not need waits for that frame, so it never competes with it.
//
// Main run loop.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace dotwell {

/// Whether the frame just drawn shows the tile `tileIdentifiers[0]` names on screen, and every GPU
/// picture that the tiles on screen hold in their own subtrees has drawn a frame of its source.
bool tilesShownWithDrawnPictures(const std::vector<std::string>& tileIdentifiers);

/// `tilesShownWithDrawnPictures` for the tiles of the catalog's first posts (their previews).
bool catalogShownWithDrawnTiles();

/// A frame handler for a host: marks `kLaunchStepCatalogFirstFrame` at the first frame that
/// shows the catalog so, then does nothing more.
std::function<void()> catalogFirstFrameWatcher();

/// How long after it is handed over work waits for the catalog's first frame at most: a launch
/// that opens elsewhere (the onboarding, a drawing named on the command line) never shows it.
inline constexpr std::chrono::seconds kAfterFirstFrameLongestWait{10};

/// Runs `work` on the main loop once the catalog's first frame has been shown, or
/// `kAfterFirstFrameLongestWait` after this call when it has not by then; at once (posted) when it
/// has been already. Each piece runs once, in the order handed over.
void afterCatalogFirstFrame(std::function<void()> work);

/// The catalog's first frame was shown: the work waiting for it runs now. Later calls do nothing.
void catalogFirstFrameShown();

/// At quit: the work still waiting is dropped and its time limit cancelled; what is handed over
/// later waits again (for tests).
void dropWorkAfterCatalogFirstFrame();

}  // namespace dotwell
