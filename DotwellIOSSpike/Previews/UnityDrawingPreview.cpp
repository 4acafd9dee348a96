#include <Previews/UnityDrawingPreview.h>

#include <Previews/DrawingPreviewDisplayLinks.h>
#include <Previews/DrawingPreviewRenderer.h>
#include <Previews/PreviewFrameRate.h>
#include <Previews/PreviewGPU.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/GPU/GPUView.h>

namespace dotwell {

UnityDrawingPreview::UnityDrawingPreview(PreviewPost post, PreviewSaveState state, std::int64_t textureIndex,
                                         bool secret, bool drawingPreviewsActive)
    : UnityDrawingPreview(std::move(post), std::move(state), textureIndex, secret, drawingPreviewsActive,
                          PreviewGPU::shared(), DrawingPreviewDisplayLinks::shared()) {}

UnityDrawingPreview::UnityDrawingPreview(PreviewPost post, PreviewSaveState state, std::int64_t textureIndex,
                                         bool secret, bool drawingPreviewsActive, PreviewGPU& gpu,
                                         DrawingPreviewDisplayLinks& links)
    : links_(links) {
  platform::assertOnMainLoop();
  coordinator_ = std::make_shared<DrawingPreviewRenderer>(std::move(post), std::move(state), textureIndex, secret, gpu);
  coordinator_->setActivityEnabled(drawingPreviewsActive);

  view_ = platform::gpu::GPUView::make(&gpu.device());
  view_->setDelegate(coordinator_);
  view_->setClearColor({0, 0, 0, 0});
  applyPreviewFrameRate(*view_, textureIndex);

  links_.registerView(view_, [weakView = std::weak_ptr<platform::gpu::GPUView>(view_),
                              weakCoordinator = std::weak_ptr<DrawingPreviewRenderer>(coordinator_)] {
    auto view = weakView.lock();
    auto coordinator = weakCoordinator.lock();
    if (!view || !coordinator) return;
    if (coordinator->isActivityEnabled()) {
      applyPreviewFrameRate(*view, coordinator->textureIndex());
      if (view->isPaused()) view->setNeedsDisplay();
    } else {
      view->setPaused(true);
    }
  });
  if (!drawingPreviewsActive) view_->setPaused(true);
}

UnityDrawingPreview::~UnityDrawingPreview() { links_.unregisterView(view_.get()); }

void UnityDrawingPreview::update(PreviewPost post, PreviewSaveState state, std::int64_t textureIndex, bool secret,
                                 bool drawingPreviewsActive) {
  platform::assertOnMainLoop();
  const bool wasActive = coordinator_->isActivityEnabled();
  const bool changed = post.postId != coordinator_->post().postId || !(state == coordinator_->state()) ||
                       textureIndex != coordinator_->textureIndex() || secret != coordinator_->secret();
  coordinator_->setPost(std::move(post));
  coordinator_->setState(std::move(state));
  coordinator_->setTextureIndex(textureIndex);
  coordinator_->setSecret(secret);
  coordinator_->setActivityEnabled(drawingPreviewsActive);

  if (drawingPreviewsActive && !links_.isPaused()) {
    if (wasActive != drawingPreviewsActive || changed) applyPreviewFrameRate(*view_, textureIndex);
    if (view_->isPaused()) view_->setNeedsDisplay();
  } else {
    view_->setPaused(true);
  }
}

}  // namespace dotwell
