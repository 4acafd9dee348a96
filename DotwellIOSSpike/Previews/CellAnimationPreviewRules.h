#pragma once
// When a drawing's preview plays its cell animation instead of the still picture, and the keys
// that decide when the animation is loaded again and when its renderer is made anew: the
// animation plays while the drawing-animations setting is on, for a drawing (never a book of two
// or more pages) that names an animation file and is not in progress, in grey while unstarted and
// in colour once complete. Pure functions.
#include <Previews/PreviewPost.h>
#include <Previews/PreviewSaveState.h>

#include <optional>
#include <string>

namespace dotwell {

/// Whether the preview of `post` in `state` plays its cell animation.
bool previewPlaysCellAnimation(const PreviewPost& post, const PreviewSaveState& state, bool drawingAnimationsOn);
/// The identity of the animation's loading task: post id, file id ("-" without one), the state's
/// key and the setting, joined by "|" (a post q12 with file f9, unstarted, animations on:
/// "q12|f9|u|true").
std::string animatedPreviewTaskId(const PreviewPost& post, const PreviewSaveState& state, bool drawingAnimationsOn);
/// The key an animation renderer is made for: post id, file id ("-" without one) and whether the
/// drawing is shown finished.
std::string cellAnimationRendererKey(const PreviewPost& post, bool renderCompleted);

}  // namespace dotwell
