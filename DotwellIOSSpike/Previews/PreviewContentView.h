#pragma once
// `PreviewContentView`: the retained view that shows a preview's GPU view in the declarative tree.
// It keeps the GPU view's drawable at its size in pixels and lets touches through to what lies
// under it (the button around a tile receives them). A still preview changes only with the frames
// its paused view is asked for, each of which it tells, so the tile around it can be composed from
// a kept drawing between them; a running one (an animated tile texture, a cell animation) is drawn
// afresh each frame.
//
// Lives on the main run loop.
#include <Platform/GPU/GPUView.h>
#include <Platform/UI/Graphics/DisplayScale.h>
#include <Platform/UI/Views/GPUContentView.h>

#include <memory>

namespace dotwell {

class PreviewContentView final : public platform::ui::GPUContentView {
 public:
  std::shared_ptr<platform::gpu::GPUView> gpu;

  /// A clear content view showing `source`'s frames.
  static std::shared_ptr<PreviewContentView> showing(const std::shared_ptr<platform::gpu::GPUView>& source) {
    auto view = platform::ui::View::make<PreviewContentView>();
    view->gpu = source;
    view->setBackgroundColor(platform::ui::Color::clear());
    view->setSource(source);
    source->setContentView(view);
    return view;
  }

  bool showsOnlyToldChanges() const override { return gpu && gpu->isPaused(); }

  void layoutSubviews() override {
    GPUContentView::layoutSubviews();
    // A still preview laid out at a new size asks for its frame; it is drawn here, at once, so
    // the GPU renders it while the rest of the screen is drawn rather than after, and the screen's
    // next frame can show it.
    if (syncDrawable() && gpu->isPaused()) gpu->displayIfNeeded();
  }
  void draw(platform::ui::Canvas& canvas, const platform::ui::Rect& dirty) override {
    syncDrawable();
    GPUContentView::draw(canvas, dirty);
  }
  platform::ui::View* hitTest(platform::ui::Point, const platform::ui::Event*) override { return nullptr; }

 private:
  /// Whether the drawable's size changed.
  bool syncDrawable() {
    if (!gpu) return false;
    const platform::ui::Size want = platform::ui::DisplayScale::pixels(bounds().size);
    if (gpu->drawableSize() == want) return false;
    gpu->setDrawableSize(want);
    return true;
  }
};

}  // namespace dotwell
