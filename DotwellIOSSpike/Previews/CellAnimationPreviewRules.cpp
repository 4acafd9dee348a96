#include <Previews/CellAnimationPreviewRules.h>

namespace dotwell {

namespace {

std::string cellAnimationFileIdText(const CatalogPost& post) {
  const auto& id = post.data.animation_file_id;
  return id && !id->empty() ? *id : std::string("-");
}

}  // namespace

bool previewPlaysCellAnimation(const CatalogPost& post, const PreviewSaveState& state, bool drawingAnimationsOn) {
  if (!drawingAnimationsOn) return false;
  if (post.data.pages && post.data.pages->size() >= 2) return false;
  if (!post.data.animation_file_id || post.data.animation_file_id->empty()) return false;
  return state.kind() != PreviewSaveState::Kind::inProgress;
}

std::string animatedPreviewTaskId(const CatalogPost& post, const PreviewSaveState& state, bool drawingAnimationsOn) {
  return post.post_id + "|" + cellAnimationFileIdText(post) + "|" + state.cacheKey() + "|" + (drawingAnimationsOn ? "true" : "false");
}

std::string cellAnimationRendererKey(const CatalogPost& post, bool renderCompleted) {
  return post.post_id + "|" + cellAnimationFileIdText(post) + "|" + (renderCompleted ? "true" : "false");
}

}  // namespace dotwell
