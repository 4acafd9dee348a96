#pragma once
// The moment a launch is over for the person holding the phone: the first frame in which the
// catalog shows its tiles with their pictures drawn (not their placeholders). The hosts call the
// watcher after each frame they show; it logs the launch's last step once.
//
// Main run loop.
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

}  // namespace dotwell
