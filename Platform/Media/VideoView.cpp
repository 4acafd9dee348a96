/*
 * Repaints whenever the attached player shows a new frame, but pulls the picture only at draw
 * time. The subscription made in `setPlayer` just marks the view dirty; `draw` then reads the
 * player's current frame and places it through `videoRect`.
 */
#include <Platform/Media/VideoView.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/Media/VideoPlayer.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/Image.h>

#include <algorithm>

namespace platform::media {

VideoView::VideoView() {
  // A filling picture reaches past the bounds; what lies outside is cropped.
  setClipsToBounds(true);
}

void VideoView::setPlayer(std::shared_ptr<VideoPlayer> player) {
  assertOnMainLoop();
  // Cancelled before the swap, so the old player's frames stop causing redraws even when the new
  // player is null.
  frameSubscription_.cancel();
  player_ = std::move(player);
  if (player_) {
    frameSubscription_ = player_->framePublisher().sink([this](const VideoFrame&) { setNeedsDisplay(); });
  }
  setNeedsDisplay();
}

void VideoView::setVideoGravity(VideoGravity gravity) {
  assertOnMainLoop();
  gravity_ = gravity;
  setNeedsDisplay();
}

// Scales by the smaller ratio to fit, the larger to fill, then centres. A 200x100 picture in
// 100x100 bounds has ratios 0.5 and 1: fit gives 100x50 at y 25, fill 200x100 at x -50.
ui::Rect VideoView::videoRect(ui::Size picture, const ui::Rect& bounds, VideoGravity gravity) {
  if (gravity == VideoGravity::Resize || picture.width <= 0 || picture.height <= 0) return bounds;
  const double sx = bounds.width() / picture.width;
  const double sy = bounds.height() / picture.height;
  const double scale = gravity == VideoGravity::ResizeAspect ? std::min(sx, sy) : std::max(sx, sy);
  const double w = picture.width * scale;
  const double h = picture.height * scale;
  return {bounds.x() + (bounds.width() - w) / 2, bounds.y() + (bounds.height() - h) / 2, w, h};
}

void VideoView::draw(ui::Canvas& canvas, const ui::Rect& /*dirty*/) {
  if (!player_) return;
  const auto& frame = player_->currentFrame();
  if (!frame || !frame->pixels || frame->pixels->isEmpty()) return;
  const ui::Size picture{static_cast<double>(frame->pixels->width()), static_cast<double>(frame->pixels->height())};
  canvas.drawBitmap(*frame->pixels, videoRect(picture, bounds(), gravity_));
}

}  // namespace platform::media
