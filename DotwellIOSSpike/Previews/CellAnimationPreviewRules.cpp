/*
 * Decides from a post, its save state and the animations setting whether the animation plays, and
 * builds the keys for its loading task and its renderer. Both keys take the file id from one
 * helper, so a missing id and an empty one give the same text.
 */
#include <Previews/CellAnimationPreviewRules.h>

namespace dotwell {

namespace {

std::string cellAnimationFileIdText(const PreviewPost& post) {
  const auto& id = post.animationFileId;
  return id && !id->empty() ? *id : std::string("-");
}

}  // namespace

bool previewPlaysCellAnimation(const PreviewPost& post, const PreviewSaveState& state, bool drawingAnimationsOn) {
  if (!drawingAnimationsOn) return false;
  // A list with a single page does not count as a book and can still play.
  if (post.pages && post.pages->size() >= 2) return false;
  if (!post.animationFileId || post.animationFileId->empty()) return false;
  return state.kind() != PreviewSaveState::Kind::inProgress;
}

std::string animatedPreviewTaskId(const PreviewPost& post, const PreviewSaveState& state, bool drawingAnimationsOn) {
  return post.postId + "|" + cellAnimationFileIdText(post) + "|" + state.cacheKey() + "|" +
         (drawingAnimationsOn ? "true" : "false");
}

std::string cellAnimationRendererKey(const PreviewPost& post, bool renderCompleted) {
  return post.postId + "|" + cellAnimationFileIdText(post) + "|" + (renderCompleted ? "true" : "false");
}

}  // namespace dotwell
