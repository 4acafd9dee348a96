#pragma once
// The moment a launch is over for the person holding the phone: the first frame in which the
// catalog shows its tiles with their pictures drawn (not their placeholders). The hosts call the
// watcher after each frame they show; it logs the launch's last step once.
//
// Main run loop.
#include <functional>

namespace dotwell {

/// Whether the frame just drawn shows the catalog's first tile on screen and every GPU picture of
/// the catalog's tiles on screen (their previews) with a frame of its own.
bool catalogShownWithDrawnTiles();

/// A frame handler for a host: marks `kLaunchStepCatalogFirstFrame` at the first frame that
/// shows the catalog so, then does nothing more.
std::function<void()> catalogFirstFrameWatcher();

}  // namespace dotwell
