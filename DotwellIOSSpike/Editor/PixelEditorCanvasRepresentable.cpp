// The canvas view made once per model and hosted in the tree.
#include <Editor/PixelEditorCanvasRepresentable.h>

#include <Editor/PixelEditorCanvasUIView.h>
#include <Editor/PixelEditorScreenModel.h>

#include <Platform/UI/Declarative/Hosted.h>

namespace dotwell {

namespace decl = platform::ui::decl;

// Keeps one canvas view alive across rebuilds: the slot held in state remembers the view and the
// model it was made for, and body() reuses the view while that model stays the same.
struct PixelEditorCanvasRepresentable::Slot {
  std::weak_ptr<PixelEditorScreenModel> model;
  std::shared_ptr<PixelEditorCanvasUIView> view;
};

PixelEditorCanvasRepresentable::PixelEditorCanvasRepresentable(std::shared_ptr<PixelEditorScreenModel> model)
    : model(std::move(model)), slot_(std::make_shared<Slot>()) {}

decl::AnyView PixelEditorCanvasRepresentable::body() const {
  Slot& slot = **slot_;
  const auto& m = model.get();
  // An expired weak pointer locks to null and so differs from the model too.
  if (!slot.view || slot.model.lock() != m) {
    slot.model = m;
    slot.view = PixelEditorCanvasUIView::make(m->session);
    m->canvas = slot.view;
  }
  slot.view->setGridVisible(m->gridVisible.get());
  return decl::Hosted(slot.view);
}

}  // namespace dotwell
