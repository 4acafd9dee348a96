/*
 * Turns a set of facts into the controls to show, as a pure function with no state of its own. The
 * draft flag is folded in first, overriding lock and secrecy, and the branches below work from
 * those adjusted values.
 */
#include <Previews/DrawingPreviewRules.h>

#include <cmath>

namespace dotwell {

DrawingPreviewControls drawingPreviewControls(const DrawingPreviewFacts& facts) {
  DrawingPreviewControls out;
  // A draft is always the player's own and always playable.
  const DrawingPreviewUnlock unlock = facts.draftExists ? DrawingPreviewUnlock::unlocked : facts.unlock;
  const bool secret = !facts.draftExists && facts.secret;
  const bool locked = unlock == DrawingPreviewUnlock::locked;
  const bool pending = unlock == DrawingPreviewUnlock::pending;

  if (!facts.babyMode) {
    out.eyeButton = !facts.draftExists && facts.ownPublishedPost;
    const bool shown = facts.draftExists || facts.othersCommunityPost || (facts.projectMode && facts.hasProject);
    // The first match decides: in project mode a stored project leads to deletion even when the
    // post is also another player's.
    if (shown)
      out.more = facts.draftExists   ? DrawingPreviewMoreAction::draftMenu
                 : facts.projectMode ? DrawingPreviewMoreAction::deleteConfirmation
                                     : DrawingPreviewMoreAction::report;
  }

  out.editRow = !secret && !facts.babyMode;
  out.editEnabled = out.editRow && !pending;
  out.editNeedsVideo = locked && !facts.draftExists;

  if (facts.draftExists) {
    out.primary = DrawingPreviewPrimaryRow::startColoring;
  } else if (!facts.complete) {
    out.primary = DrawingPreviewPrimaryRow::play;
    // NaN and infinity count as not started. A locked drawing at progress 0.3 gets the continue
    // title, yet still needs the video.
    const bool started = std::isfinite(facts.progress) && facts.progress > 0;
    out.playTitleKey = started ? "drawing_preview_continue_button"
                               : (locked ? "drawing_preview_locked_play_button" : "drawing_preview_play_button");
    out.playEnabled = !pending;
    out.playNeedsVideo = locked;
    out.bookmarkButton = !facts.projectMode;
  } else if (!facts.babyMode) {
    out.primary = DrawingPreviewPrimaryRow::shareAndRestart;
  }
  return out;
}

}  // namespace dotwell
