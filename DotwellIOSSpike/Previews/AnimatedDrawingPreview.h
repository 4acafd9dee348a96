#pragma once
// `AnimatedDrawingPreview`: a post's live GPU preview as a declarative view. The retained preview
// (its renderer and GPU view) is made once per identity and updated on every rebuild; it follows
// `DrawingPreviewsActiveKey` of its place in the tree. The view takes no touches: the button
// around a tile receives them.
//
// Built and used on the main loop.
#include <Previews/DrawingPreviewsActiveKey.h>
#include <Previews/PreviewPost.h>
#include <Previews/PreviewSaveState.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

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
  platform::ui::decl::Environment<DrawingPreviewsActiveKey> active;

  AnimatedDrawingPreview(PreviewPost post, PreviewSaveState state, std::int64_t textureIndex, bool secret);
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
