#include <Previews/AnimatedDrawingPreview.h>

#include <Previews/CellAnimationPreviewRules.h>
#include <Previews/DrawingPreviewsActiveKey.h>
#include <Previews/UnityDrawingPreview.h>

#include <CellAnimation/CellAnimationLibrary.h>
#include <Settings/SettingsStore.h>

#include <Platform/GPU/GPUView.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Graphics/DisplayScale.h>
#include <Platform/UI/Views/GPUContentView.h>

#include <cmath>

namespace dotwell {

namespace decl = platform::ui::decl;

namespace {

// The content view of one preview: keeps the GPU view's drawable at its size in pixels and lets
// touches through to what lies under it. A still preview changes only with the frames its paused
// view is asked for, each of which it tells, so the tile around it can be composed from a kept
// drawing between them; a running one (an animated tile texture, a cell animation) is drawn
// afresh each frame.
class PreviewContentView final : public platform::ui::GPUContentView {
 public:
  std::shared_ptr<platform::gpu::GPUView> gpu;

  bool showsOnlyToldChanges() const override { return gpu && gpu->isPaused(); }

  void layoutSubviews() override {
    GPUContentView::layoutSubviews();
    syncDrawable();
  }
  void draw(platform::ui::Canvas& canvas, const platform::ui::Rect& dirty) override {
    syncDrawable();
    GPUContentView::draw(canvas, dirty);
  }
  platform::ui::View* hitTest(platform::ui::Point, const platform::ui::Event*) override { return nullptr; }

 private:
  void syncDrawable() {
    if (!gpu) return;
    const platform::ui::Size want = platform::ui::DisplayScale::pixels(bounds().size);
    if (gpu->drawableSize() != want) gpu->setDrawableSize(want);
  }
};

// The animation for a new task id: the old one goes first, so the still picture shows meanwhile.
platform::Task<void> loadPreviewCellAnimation(decl::State<std::shared_ptr<const PixelCellAnimation>> loaded, bool plays,
                                              std::string postId, std::string fileId) {
  if (*loaded) loaded.set(nullptr);
  if (!plays) co_return;
  auto request = PixelCellAnimationLibrary::shared().animation(std::move(postId), std::move(fileId));
  auto found = co_await std::move(request);
  if (found) loaded.set(std::move(found));
}

}  // namespace

struct AnimatedDrawingPreview::Slot {
  std::unique_ptr<UnityDrawingPreview> preview;
  std::shared_ptr<PreviewContentView> view;
};

AnimatedDrawingPreview::AnimatedDrawingPreview(PreviewPost post, PreviewSaveState state, std::int64_t textureIndex,
                                               bool secret)
    : post(std::move(post)),
      state(std::move(state)),
      textureIndex(textureIndex),
      secret(secret),
      slot(std::make_shared<Slot>()) {}

decl::AnyView AnimatedDrawingPreview::body() const {
  Slot& held = **slot;
  const bool isActive = *active;
  const bool animationsOn = SettingsStore::shared().drawingAnimations().get();
  const bool plays = previewPlaysCellAnimation(post, state, animationsOn);
  const bool complete = state.kind() == PreviewSaveState::Kind::complete;
  std::optional<CellAnimationInput> input;
  if (plays && *animation) input = CellAnimationInput{*animation, cellAnimationRendererKey(post, complete), complete};
  if (!held.preview) {
    held.preview = std::make_unique<UnityDrawingPreview>(post, state, textureIndex, secret, isActive);
    held.view = platform::ui::View::make<PreviewContentView>();
    held.view->gpu = held.preview->view();
    held.view->setBackgroundColor(platform::ui::Color::clear());
    held.view->setSource(held.preview->view());
    held.preview->view()->setContentView(held.view);
    if (input) held.preview->update(post, state, textureIndex, secret, isActive, input);
  } else {
    held.preview->update(post, state, textureIndex, secret, isActive, input);
  }
  auto load = [loaded = animation, plays, postId = post.postId, fileId = post.animationFileId.value_or("")] {
    return loadPreviewCellAnimation(loaded, plays, postId, fileId);
  };
  return decl::Hosted(held.view).task(animatedPreviewTaskId(post, state, animationsOn),
                                      std::function<platform::Task<void>()>(load));
}

}  // namespace dotwell
