#pragma once
// `AnimatedDrawingPreview`: a post's live GPU preview as a declarative view. The retained preview
// (its renderers and GPU view) is made when the view is first built and updated on every rebuild; it follows
// `DrawingPreviewsActiveKey` of its place in the tree. The view takes no touches: the button
// around a tile receives them.
//
// When the drawing plays its cell animation (see `previewPlaysCellAnimation`), a task keyed by
// `animatedPreviewTaskId` loads it from the cell-animation library and the preview switches to
// it; a new key (another state, the setting turned off) clears it first, so the still picture
// shows until the new load answers. The setting is read when the view is rebuilt.
//
// The retained preview is dismantled when the view leaves the tree and made again when it comes
// back, so a view whose state outlives it (a tile scrolled out of a lazy grid) holds no GPU view.
//
// Built and used on the main loop.
#include <Previews/DrawingPreviewsActiveKey.h>
#include <Previews/PreviewPost.h>
#include <Previews/PreviewSaveState.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <CellAnimation/CellAnimationFile.h>

#include <cstdint>
#include <memory>

namespace dotwell {

struct AnimatedDrawingPreview : platform::ui::decl::View<AnimatedDrawingPreview> {
  struct Slot;

  PreviewPost post;
  PreviewSaveState state;
  std::int64_t textureIndex = 0;
  bool secret = false;
  platform::ui::decl::State<std::shared_ptr<Slot>> slot;
  /// The loaded animation; null until the task has it.
  platform::ui::decl::State<std::shared_ptr<const PixelCellAnimation>> animation;
  platform::ui::decl::Environment<DrawingPreviewsActiveKey> active;

  AnimatedDrawingPreview(PreviewPost post, PreviewSaveState state, std::int64_t textureIndex, bool secret);
  platform::ui::decl::AnyView body() const;

  /// Lets go of the retained preview (its renderers and GPU view) of a view that left the tree.
  static void dismantle(Slot& slot);
};

}  // namespace dotwell
