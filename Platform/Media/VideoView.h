#pragma once
// A view that shows a video player's frames, fitted to its bounds by the video gravity: the whole
// picture letter-boxed (`ResizeAspect`), stretched to the bounds (`Resize`), or filling them with
// the overflow cropped (`ResizeAspectFill`). Draws nothing until the player shows a frame.
//
// Main run loop.
#include <Platform/Core/Cancellable.h>
#include <Platform/UI/Views/View.h>

#include <memory>

namespace platform::media {

class VideoPlayer;

enum class VideoGravity { ResizeAspect, ResizeAspectFill, Resize };

class VideoView : public ui::View {
 public:
  VideoView();

  const std::shared_ptr<VideoPlayer>& player() const { return player_; }
  /// Shows `player`'s frames from now on (null: nothing).
  void setPlayer(std::shared_ptr<VideoPlayer> player);

  VideoGravity videoGravity() const { return gravity_; }
  void setVideoGravity(VideoGravity gravity);

  /// Where a picture of `picture` size is drawn in `bounds` (it may reach past them for fill).
  static ui::Rect videoRect(ui::Size picture, const ui::Rect& bounds, VideoGravity gravity);

  void draw(ui::Canvas& canvas, const ui::Rect& dirty) override;
  bool drawsContent() const override { return true; }

 private:
  std::shared_ptr<VideoPlayer> player_;
  AnyCancellable frameSubscription_;
  VideoGravity gravity_ = VideoGravity::ResizeAspect;
};

}  // namespace platform::media
