#pragma once
// Which controls the drawing detail sheet shows for a drawing, from what is known of it: a
// pixel-editor draft, one of the player's projects, the player's own published post or another
// player's post, finished or not, locked or not, and baby mode. The sheet reads this on every
// redraw; ownership only decides which buttons show (the services authorise every action).
#include <string>

namespace dotwell {

/// Whether a drawing may be played: the lists that decide are not loaded yet, it is free or
/// unlocked, or it waits for a rewarded video.
enum class DrawingPreviewUnlock { pending, unlocked, locked };

/// What the more button leads to.
enum class DrawingPreviewMoreAction { none, draftMenu, deleteConfirmation, report };

/// The row under the preview.
enum class DrawingPreviewPrimaryRow { startColoring, play, shareAndRestart, none };

struct DrawingPreviewFacts {
  /// A draft id was given and the draft store holds that draft.
  bool draftExists = false;
  bool projectMode = false;
  /// The save store knows a project for the drawing.
  bool hasProject = false;
  /// The post is the signed-in player's own published post.
  bool ownPublishedPost = false;
  /// The post is another player's community post (it has an author and a local id).
  bool othersCommunityPost = false;
  bool babyMode = false;
  bool secret = false;
  bool complete = false;
  double progress = 0;
  DrawingPreviewUnlock unlock = DrawingPreviewUnlock::unlocked;
};

struct DrawingPreviewControls {
  bool eyeButton = false;
  DrawingPreviewMoreAction more = DrawingPreviewMoreAction::none;
  bool editRow = false;
  bool editEnabled = false;
  /// The edit button first asks for a rewarded video.
  bool editNeedsVideo = false;
  DrawingPreviewPrimaryRow primary = DrawingPreviewPrimaryRow::none;
  /// The play button's text key and whether it can be tapped (primary row `play`).
  std::string playTitleKey{};
  bool playEnabled = false;
  /// The play button asks for a rewarded video first.
  bool playNeedsVideo = false;
  bool bookmarkButton = false;
};

DrawingPreviewControls drawingPreviewControls(const DrawingPreviewFacts& facts);

}  // namespace dotwell
