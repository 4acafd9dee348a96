/*
 * Shows a drawing in one GPU view that switches between two renderers: the coordinator for the
 * still or textured drawing, and an optional cell animation renderer. update() first stores the
 * new inputs in the coordinator, then decides whether the view pauses, animates or returns to the
 * drawing. The display link registry holds an action that makes a similar choice on resume, from
 * the same shared mode. Construction, updates and the view's delegate changes belong to the main
 * loop.
 */
#include <Previews/UnityDrawingPreview.h>

#include <Previews/DrawingPreviewDisplayLinks.h>
#include <Previews/DrawingPreviewRenderer.h>
#include <Previews/PixelCellAnimationRenderer.h>
#include <Previews/PreviewFrameRate.h>
#include <Previews/PreviewGPU.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/GPU/GPUView.h>

namespace dotwell {

/// Which renderer draws; shared with the registry's resume action.
struct UnityDrawingPreview::Mode {
  bool showingAnimation = false;
  std::shared_ptr<PixelCellAnimationRenderer> animationRenderer;
  // The caller's key for which `animationRenderer` was built; a different key means a new
  // renderer.
  std::string animationKey;
};

namespace {

void runCellAnimation(platform::gpu::GPUView& view) {
  view.setPreferredFramesPerSecond(kCellAnimationFramesPerSecond);
  view.setPaused(false);
}

}  // namespace

UnityDrawingPreview::UnityDrawingPreview(PreviewPost post, PreviewSaveState state, std::int64_t textureIndex,
                                         bool secret, bool drawingPreviewsActive)
    : UnityDrawingPreview(std::move(post), std::move(state), textureIndex, secret, drawingPreviewsActive,
                          PreviewGPU::shared(), DrawingPreviewDisplayLinks::shared()) {}

UnityDrawingPreview::UnityDrawingPreview(PreviewPost post, PreviewSaveState state, std::int64_t textureIndex,
                                         bool secret, bool drawingPreviewsActive, PreviewGPU& gpu,
                                         DrawingPreviewDisplayLinks& links)
    : links_(links), gpu_(gpu), mode_(std::make_shared<Mode>()) {
  platform::assertOnMainLoop();
  coordinator_ = std::make_shared<DrawingPreviewRenderer>(std::move(post), std::move(state), textureIndex, secret, gpu);
  coordinator_->setActivityEnabled(drawingPreviewsActive);

  view_ = platform::gpu::GPUView::make(&gpu.device());
  view_->setDelegate(coordinator_);
  view_->setClearColor({0, 0, 0, 0});
  applyPreviewFrameRate(*view_, textureIndex);

  // Weak captures keep the registry from prolonging the life of the view, its renderer or the
  // mode. The action reads activity, mode and texture index when it runs, so it follows updates
  // made after this registration.
  links_.registerView(view_, [weakView = std::weak_ptr<platform::gpu::GPUView>(view_),
                              weakCoordinator = std::weak_ptr<DrawingPreviewRenderer>(coordinator_),
                              weakMode = std::weak_ptr<Mode>(mode_)] {
    auto view = weakView.lock();
    auto coordinator = weakCoordinator.lock();
    auto mode = weakMode.lock();
    if (!view || !coordinator || !mode) return;
    if (coordinator->isActivityEnabled() && mode->showingAnimation) {
      runCellAnimation(*view);
    } else if (coordinator->isActivityEnabled()) {
      applyPreviewFrameRate(*view, coordinator->textureIndex());
      // A paused view has no running link to bring a frame, so one is requested; an animated
      // texture draws by itself.
      if (view->isPaused()) view->setNeedsDisplay();
    } else {
      view->setPaused(true);
    }
  });
  if (!drawingPreviewsActive) view_->setPaused(true);
}

// The registry knows the view by its raw pointer, which is still valid here because members are
// destroyed after this body. The registry must outlive this object.
UnityDrawingPreview::~UnityDrawingPreview() { links_.unregisterView(view_.get()); }

void UnityDrawingPreview::update(PreviewPost post, PreviewSaveState state, std::int64_t textureIndex, bool secret,
                                 bool drawingPreviewsActive) {
  update(std::move(post), std::move(state), textureIndex, secret, drawingPreviewsActive, std::nullopt);
}

void UnityDrawingPreview::update(PreviewPost post, PreviewSaveState state, std::int64_t textureIndex, bool secret,
                                 bool drawingPreviewsActive, std::optional<CellAnimationInput> animation) {
  platform::assertOnMainLoop();
  // The old values have to be read before the setters below overwrite them, or no change would
  // ever be found.
  const bool wasActive = coordinator_->isActivityEnabled();
  const std::int64_t previousIndex = coordinator_->textureIndex();
  // Posts are compared by id alone, so other differences in a post do not count as a change here.
  const bool changed = post.postId != coordinator_->post().postId || !(state == coordinator_->state()) ||
                       textureIndex != previousIndex || secret != coordinator_->secret();
  coordinator_->setActivityEnabled(drawingPreviewsActive);
  coordinator_->setPost(post);
  coordinator_->setState(std::move(state));
  coordinator_->setTextureIndex(textureIndex);
  coordinator_->setSecret(secret);

  // The inputs are already stored at this point, so the resume action works with the latest ones
  // even though nothing is drawn now.
  if (!drawingPreviewsActive || links_.isPaused()) {
    view_->setPaused(true);
    return;
  }
  // Previews are active from here on, so true can only mean that they have just become active.
  const bool activityChanged = wasActive != drawingPreviewsActive;
  Mode& mode = *mode_;
  if (animation && animation->animation) {
    bool created = false;
    // A renderer with the same key is kept across updates and receives only the texture index and
    // the secret flag. A new animation, post or completion handler takes effect only along with a
    // new key.
    if (!mode.animationRenderer || mode.animationKey != animation->rendererKey) {
      mode.animationRenderer = std::make_shared<PixelCellAnimationRenderer>(
          std::move(post), animation->animation, animation->renderCompleted, textureIndex, secret, gpu_);
      mode.animationKey = animation->rendererKey;
      created = true;
    }
    mode.animationRenderer->setTextureIndex(textureIndex);
    mode.animationRenderer->setSecret(secret);
    // With the same key, the animation already showing and activity unchanged, the running view is
    // left alone. Otherwise the delegate is set first, so that the immediate draw comes from the
    // animation renderer.
    if (!mode.showingAnimation || created || activityChanged) {
      mode.showingAnimation = true;
      view_->setDelegate(mode.animationRenderer);
      runCellAnimation(*view_);
      view_->draw();
    }
    return;
  }
  // The animation has ended or was withdrawn. Its renderer stays in the mode and is used again if
  // the same key returns. Drawing at once replaces the last animation frame with the drawing.
  if (mode.showingAnimation) {
    mode.showingAnimation = false;
    view_->setDelegate(coordinator_);
    applyPreviewFrameRate(*view_, textureIndex);
    view_->draw();
    return;
  }
  if (activityChanged || changed) applyPreviewFrameRate(*view_, textureIndex);
  // A paused view is asked for a frame only when the one on its way is not of these inputs: the
  // same picture again would cost a GPU pass and a read-back, and the screens around previews
  // rebuild them on every frame of a scroll. Becoming active again (a scroll that ended) changes
  // nothing a still tile shows; an animated one runs its link again above.
  if (view_->isPaused() && !coordinator_->presentsCurrentInputs()) view_->setNeedsDisplay();
}

bool UnityDrawingPreview::isShowingAnimation() const { return mode_->showingAnimation; }

std::shared_ptr<PixelCellAnimationRenderer> UnityDrawingPreview::animationRenderer() const {
  // May be non-null while the drawing is showing, since the renderer outlasts its animation;
  // isShowingAnimation() tells which one draws.
  return mode_->animationRenderer;
}

}  // namespace dotwell
