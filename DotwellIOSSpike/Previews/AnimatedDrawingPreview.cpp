#include <Previews/AnimatedDrawingPreview.h>

#include <Previews/CellAnimationPreviewRules.h>
#include <Previews/DrawingPreviewsActiveKey.h>
#include <Previews/PreviewContentView.h>
#include <Previews/UnityDrawingPreview.h>

#include <CellAnimation/CellAnimationLibrary.h>
#include <Settings/SettingsStore.h>

#include <Platform/GPU/GPUView.h>
#include <Platform/UI/Declarative/Hosted.h>

#include <cmath>

namespace dotwell {

namespace decl = platform::ui::decl;

namespace {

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
    held.view = PreviewContentView::showing(held.preview->view());
    if (input) held.preview->update(post, state, textureIndex, secret, isActive, input);
  } else {
    held.preview->update(post, state, textureIndex, secret, isActive, input);
  }
  auto load = [loaded = animation, plays, postId = post.postId, fileId = post.animationFileId.value_or("")] {
    return loadPreviewCellAnimation(loaded, plays, postId, fileId);
  };
  return decl::Hosted(held.view)
      .task(animatedPreviewTaskId(post, state, animationsOn), std::function<platform::Task<void>()>(load))
      .onDisappear([weak = std::weak_ptr<Slot>(*slot)] {
        if (const auto left = weak.lock()) dismantle(*left);
      });
}

void AnimatedDrawingPreview::dismantle(Slot& slot) {
  // Built again when the view comes back: a tile scrolled out of a lazy grid keeps its view
  // state, and with it its GPU view, for as long as the grid lives. A view shown again before
  // this ran (a row rebuilt in a later layout pass of the same update) is attached once more and
  // stays.
  if (!slot.view || slot.view->superview() != nullptr) return;
  slot.view.reset();
  slot.preview.reset();
}

}  // namespace dotwell
