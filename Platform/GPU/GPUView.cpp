/*
 * Paces a delegate's drawing on the main loop and gives the finished frames to the UI as pixels. A
 * display link, or a posted request while paused, calls `draw`; the delegate then takes a drawable
 * or a pass descriptor and commits a command buffer. Two textures take turns: the one last
 * presented stays readable while the other is drawn. Present hooks on the GPU thread publish the
 * new front texture and its count under the mutex in `Frames`, and the read functions compare that
 * count with the one they last read to skip repeated work.
 */
#include <Platform/GPU/GPUView.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/GPU/Device.h>
#include <Platform/GPU/Drawable.h>
#include <Platform/GPU/Texture.h>
#include <Platform/UI/Animation/DisplayLink.h>
#include <Platform/UI/Graphics/FrameBuffer.h>
#include <Platform/UI/Views/GPUContentView.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace platform::gpu {

// The newest presented texture, written by the GPU thread's present hooks, and the main loop they
// tell through its executor: a frame presented after the loop has gone is refused there, never
// posted into a freed loop.
struct GPUView::Frames {
  explicit Frames(Executor loop) : mainLoop(std::move(loop)) {}
  // Guards `front` and `count`, which change together; `mainLoop` is const and is read without it.
  std::mutex mutex;
  std::shared_ptr<Texture> front;
  // Tells frames apart where the texture cannot: with two textures in turn, the same pointer comes
  // back every second frame.
  std::uint64_t count = 0;
  const Executor mainLoop;
};

std::shared_ptr<GPUView> GPUView::make(Device* device) {
  return std::make_shared<GPUView>(device ? *device : Device::shared());
}

GPUView::GPUView(Device& device)
    : device_(device), loop_(&RunLoop::main()), frames_(std::make_shared<Frames>(RunLoop::main().executor())) {
  // The link calls back through `this`; it dies with the view, so no call outlives it.
  link_ = std::make_unique<ui::DisplayLink>([this](const ui::DisplayLink&) {
    if (!paused_) draw();
  });
  link_->setPreferredFramesPerSecond(60);
  link_->start();
}

GPUView::~GPUView() { link_->invalidate(); }

void GPUView::setDrawableSize(ui::Size size) {
  assertOnMainLoop();
  size.width = std::max(0.0, std::round(size.width));
  size.height = std::max(0.0, std::round(size.height));
  if (size.width == drawableSize_.width && size.height == drawableSize_.height) return;
  drawableSize_ = size;
  // Both textures have the old size, so they go before the delegate hears of the change; the next
  // drawable makes its texture at the new size. `front` is left alone, so the last frame stays
  // readable until another is presented.
  textures_[0].reset();
  textures_[1].reset();
  committed_.reset();
  if (auto d = delegate_.lock()) d->drawableSizeWillChange(*this, size);
}

void GPUView::setPreferredFramesPerSecond(int fps) {
  assertOnMainLoop();
  link_->setPreferredFramesPerSecond(fps);
}

int GPUView::preferredFramesPerSecond() const { return link_->preferredFramesPerSecond(); }

void GPUView::setPaused(bool paused) {
  assertOnMainLoop();
  paused_ = paused;
  link_->setPaused(paused);
}

// Does nothing while the link is running, since that draws anyway. Paused, it merges requests:
// three calls in one turn of the loop post one task and draw once. The task holds the view weakly,
// so a waiting request does not keep it alive.
void GPUView::setNeedsDisplay() {
  assertOnMainLoop();
  if (!paused_ || displayRequested_) return;
  displayRequested_ = true;
  loop_->post([weak = weak_from_this()] {
    auto self = weak.lock();
    if (self) self->displayIfNeeded();
  });
}

void GPUView::displayIfNeeded() {
  assertOnMainLoop();
  if (!displayRequested_) return;
  // Cleared before drawing, so a delegate that asks for display again from within its draw gets a
  // further frame. A direct call here also leaves the posted task with nothing to do.
  displayRequested_ = false;
  draw();
}

void GPUView::draw() {
  assertOnMainLoop();
  auto delegate = delegate_.lock();
  if (!delegate || drawing_) return;
  drawing_ = true;
  delegate->draw(*this);
  drawing_ = false;
  // The view's hold on the drawable ends with the draw. From here only the delegate or the command
  // buffer keeps it alive, which is what `handedOut_` watches.
  frameDrawable_.reset();
}

std::shared_ptr<Drawable> GPUView::currentDrawable() {
  assertOnMainLoop();
  // Repeated calls within one draw get the same drawable, so a pass descriptor and a later present
  // name the same texture.
  if (frameDrawable_) return frameDrawable_;
  const int w = static_cast<int>(drawableSize_.width);
  const int h = static_cast<int>(drawableSize_.height);
  if (w <= 0 || h <= 0) return nullptr;
  std::shared_ptr<Texture> front;
  {
    std::lock_guard lock(frames_->mutex);
    front = frames_->front;
  }
  // Picks the texture that is not in front: slot 1 when slot 0 is shown, otherwise slot 0, which
  // also covers the first frame and the time after a resize.
  const int back = textures_[0] && textures_[0] == front ? 1 : 0;
  // A drawable still alive may have commands waiting to run into this slot, so no new frame is
  // started on it. The caller gets nullptr and skips the frame.
  if (!handedOut_[back].expired()) return nullptr;
  if (!textures_[back])
    textures_[back] = device_.makeTexture({.width = w, .height = h, .canvasOrder = keepsCanvasOrder_});
  if (!textures_[back]) return nullptr;
  // Runs on the GPU thread, so it touches only the shared `Frames` and leaves the view to the
  // posted task, which finds out on the main loop whether the view still exists.
  auto presented = [frames = frames_, texture = std::weak_ptr<Texture>(textures_[back]), view = weak_from_this()] {
    {
      std::lock_guard lock(frames->mutex);
      frames->front = texture.lock();
      ++frames->count;
    }
    platform::post(frames->mainLoop, [view] {
      auto self = view.lock();
      if (!self) return;
      if (auto content = self->contentView_.lock()) content->frameDidChange();
    });
  };
  // Committed on the main loop, in the delegate's draw; a drawable of textures a resize dropped
  // names no frame of the view.
  auto committed = [view = weak_from_this(), texture = std::weak_ptr<Texture>(textures_[back]), back] {
    auto self = view.lock();
    if (self && self->textures_[back] && self->textures_[back] == texture.lock()) self->committed_ = back;
  };
  // Forgets the area of the slot's older frame. A delegate that builds its own pass leaves it
  // empty, and the frame is then read whole.
  passArea_[back].reset();
  frameDrawable_ = std::make_shared<Drawable>(textures_[back], std::move(presented), std::move(committed));
  handedOut_[back] = frameDrawable_;
  // Outside `draw` nothing would release a kept drawable, so the caller becomes its only owner.
  return drawing_ ? frameDrawable_ : std::exchange(frameDrawable_, nullptr);
}

std::optional<RenderPassDescriptor> GPUView::currentRenderPassDescriptor() {
  auto drawable = currentDrawable();
  if (!drawable) return std::nullopt;
  RenderPassDescriptor pass;
  pass.colorAttachment.texture = drawable->texture();
  pass.colorAttachment.loadAction = LoadAction::Clear;
  pass.colorAttachment.storeAction = StoreAction::Store;
  pass.colorAttachment.clearColor = clearColor_;
  pass.renderArea = drawnArea_;
  const int drawn = drawable->texture() == textures_[0] ? 0 : 1;
  if (drawnArea_)
    passArea_[drawn] = PassArea{*drawnArea_, clearColor_};
  else
    passArea_[drawn].reset();
  return pass;
}

std::shared_ptr<ui::GPUContentView> GPUView::makeContentView() {
  auto view = ui::View::make<ui::GPUContentView>();
  view->setSource(shared_from_this());
  // Frame changes are announced to the content view made last; an earlier one is no longer told.
  contentView_ = view;
  return view;
}

std::uint64_t GPUView::presentedFrameCount() const {
  std::lock_guard lock(frames_->mutex);
  return frames_->count;
}

std::pair<std::shared_ptr<Texture>, std::uint64_t> GPUView::frontTexture() const {
  std::lock_guard lock(frames_->mutex);
  return {frames_->front, frames_->count};
}

namespace {

// The last frame's storage is read into again unless someone still holds it (a frame each display
// would otherwise cost a new screen-sized buffer, zeroed and faulted in).
template <class Pixels>
Pixels& reusedStorage(std::shared_ptr<Pixels>& storage, const Texture& front) {
  // A count of 1 means that only the storage pointer is left. Callers must therefore reset their
  // published pointer to the same object first, or the storage would never be reused.
  if (!storage || storage.use_count() != 1 || storage->width() != front.width() || storage->height() != front.height())
    storage = std::make_shared<Pixels>(front.width(), front.height());
  return *storage;
}

}  // namespace

std::shared_ptr<const ui::Bitmap> GPUView::currentFrame() {
  const auto [front, count] = frontTexture();
  if (!front || count == frameOfBitmap_) return frame_;
  frame_.reset();
  ui::Bitmap& bitmap = reusedStorage(frameStorage_, *front);
  const std::size_t rowBytes = bitmap.stride();
  front->readBytes({0, 0, front->width(), front->height()},
                   std::span<std::uint8_t>(bitmap.data(), rowBytes * static_cast<std::size_t>(bitmap.height())));
  // GL's row 0 is the bottom of the picture; a bitmap starts at the top. The render target's
  // colour counts as premultiplied, as a composited layer's does.
  std::vector<std::uint8_t> row(rowBytes);
  // Swaps rows from both ends towards the middle: with 5 rows, 0 and 4, then 1 and 3, while row 2
  // stays.
  for (int top = 0, bottom = bitmap.height() - 1; top < bottom; ++top, --bottom) {
    std::uint8_t* a = bitmap.data() + rowBytes * static_cast<std::size_t>(top);
    std::uint8_t* b = bitmap.data() + rowBytes * static_cast<std::size_t>(bottom);
    std::memcpy(row.data(), a, rowBytes);
    std::memcpy(a, b, rowBytes);
    std::memcpy(b, row.data(), rowBytes);
  }
  frame_ = frameStorage_;
  frameOfBitmap_ = count;
  return frame_;
}

std::shared_ptr<const ui::FrameBuffer> GPUView::currentFrameBuffer() {
  const auto [front, count] = frontTexture();
  if (!front || count == frameOfPixels_) return pixels_;
  pixels_.reset();
  // Compared by address below to learn whether the storage was reused. A replacement is allocated
  // while the old one still exists, so the two addresses cannot be equal.
  const auto* before = pixelsStorage_.get();
  ui::FrameBuffer& pixels = reusedStorage(pixelsStorage_, *front);
  const std::span<std::uint32_t> words(
      pixels.data(), static_cast<std::size_t>(pixels.width()) * static_cast<std::size_t>(pixels.height()));
  // Under opaque bars most of the board's rows are the clear colour frame after frame: once they
  // are read, only the drawn rows change (a full read of a phone-sized frame is most of its cost).
  const std::optional<PassArea> area = front == textures_[0]   ? passArea_[0]
                                       : front == textures_[1] ? passArea_[1]
                                                               : std::nullopt;
  // The rows outside the area may be kept only if this is the same storage and its last frame had
  // the same area and clear colour. A front texture dropped by a resize matches neither slot, has
  // no area and is read whole.
  const bool sameRest = area && pixelsStorage_.get() == before && pixelsArea_ == area;
  // Cuts the area to the picture's rows: y = -20 with height 100 gives top 0 and bottom 80, so 80
  // rows are read.
  const int top = area ? std::clamp(area->area.y, 0, front->height()) : 0;
  const int bottom = area ? std::clamp(area->area.y + area->area.height, top, front->height()) : 0;
  if (sameRest)
    front->readPixelWordsTopFirst(words, std::pair{top, bottom - top});
  else
    front->readPixelWordsTopFirst(words);
  pixelsArea_ = area;
  pixels_ = pixelsStorage_;
  frameOfPixels_ = count;
  return pixels_;
}

// Offers the frame last committed, which may not have been presented yet. `write` holds the
// texture itself, so a resize in between does not take it away.
std::optional<ui::GPUContentSource::LaterFrame> GPUView::laterFrame() {
  if (!keepsCanvasOrder_ || !committed_ || !textures_[*committed_]) return std::nullopt;
  const std::shared_ptr<Texture> texture = textures_[*committed_];
  LaterFrame frame;
  frame.width = texture->width();
  frame.height = texture->height();
  // Outside its area a frame cleared to transparent is transparent.
  if (const auto& area = passArea_[*committed_]) {
    const ClearColor& clear = area->clear;
    if (clear.red == 0 && clear.green == 0 && clear.blue == 0 && clear.alpha == 0) {
      const int top = std::clamp(area->area.y, 0, frame.height);
      frame.shownRows = std::pair{top, std::clamp(area->area.y + area->area.height, top, frame.height) - top};
    }
  }
  frame.write = [texture](int first, int count, std::uint32_t* out, std::size_t stride,
                          const std::function<void(std::uint32_t*, int)>& eachBand) {
    texture->readPixelWordsTopFirst(out, stride, {first, count}, eachBand);
  };
  return frame;
}

// Describes the buffer `currentFrameBuffer` last returned, not a newer front texture. The pair is
// the first row and the row count: an area at y = 200 with height 600 in 1000 rows gives 200 and
// 600. Any clear colour other than all zeros gives nullopt, since the rows outside the area then
// carry that colour.
std::optional<std::pair<int, int>> GPUView::currentFrameBufferShownRows() const {
  if (!pixels_ || !pixelsArea_) return std::nullopt;
  const ClearColor& clear = pixelsArea_->clear;
  if (clear.red != 0 || clear.green != 0 || clear.blue != 0 || clear.alpha != 0) return std::nullopt;
  const int top = std::clamp(pixelsArea_->area.y, 0, pixels_->height());
  return std::pair{top, std::clamp(pixelsArea_->area.y + pixelsArea_->area.height, top, pixels_->height()) - top};
}

}  // namespace platform::gpu
