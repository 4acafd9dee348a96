#pragma once
// The camera behind the photo-to-pixel screen: a live, square, low-resolution preview (at most
// 12 a second, 32 … 128 pixels a side) and square stills of at most 720 pixels a side. Frames
// arrive unrotated and unmirrored; the model turns them level with the horizon, mirrors the front
// camera's, crops the centre square and scales it down.
//
// Two threads meet here. The published state, the entry points and the completions live on the
// main loop; the session (its camera source, the newest frame, the preview resolution and the
// last preview's time) belongs to the serial queue "camera.session", where frames arrive. Work
// crosses only as jobs posted to the other side; jobs that may outlive the screen hold the model
// weakly. The camera position and the rotation coordinator are read and written under a lock.
#include <Platform/Core/Published.h>
#include <Platform/Core/SerialQueue.h>
#include <Platform/Media/CameraSource.h>
#include <Platform/UI/Graphics/BitmapTransforms.h>
#include <Platform/UI/Graphics/Image.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace dotwell {

/// The newest value handed from one thread to another: a newer value replaces one not yet taken,
/// and `put` says whether the receiver must be woken (nothing was waiting), so at most one wake-up
/// is in flight and a slow receiver never works through a backlog. Any thread.
template <typename T>
class LatestValueSlot {
 public:
  bool put(T value) {
    std::lock_guard lock(mutex_);
    const bool wasEmpty = !value_.has_value();
    value_ = std::move(value);
    return wasEmpty;
  }
  std::optional<T> take() {
    std::lock_guard lock(mutex_);
    std::optional<T> out = std::move(value_);
    value_.reset();
    return out;
  }

 private:
  std::mutex mutex_;
  std::optional<T> value_;
};

class CameraModel : public std::enable_shared_from_this<CameraModel> {
 public:
  using CaptureCompletion = std::function<void(std::optional<platform::ui::Image>)>;

  static constexpr int kPreviewMin = 32;
  static constexpr int kPreviewMax = 128;
  static constexpr int kPreviewInitial = 80;
  static constexpr int kStillSide = 720;

  /// On the main loop. `denied` starts true when camera access is already refused.
  static std::shared_ptr<CameraModel> make();
  ~CameraModel();

  platform::Published<bool> available{false};
  platform::Published<bool> denied{false};
  platform::Published<bool> isCapturing{false};
  platform::Published<std::optional<platform::ui::Image>> previewImage;

  void start();
  void stop();
  void switchCamera();
  void setPreviewResolution(int n);
  /// Renders the newest frame as a still and hands it to `completion` on the main loop. Returns
  /// false, and never calls `completion`, while the camera is unavailable or a capture runs.
  bool capture(CaptureCompletion completion);

  platform::media::CameraPosition position() const;
  const platform::SerialQueue& queue() const { return queue_; }
  /// The session's preview resolution (read it once the queue is idle).
  int previewResolutionForTesting() const { return previewResolution_; }

  /// The orientation a frame turned by `angle` degrees is shown with.
  static platform::ui::PhotoOrientation imageOrientation(double angle);
  /// A frame turned, mirrored, cropped to its centre square and scaled down to `maxSide` (never
  /// up), at scale 1; none for an empty frame.
  static std::optional<platform::ui::Image> renderImage(const platform::media::CameraFrame& frame, bool mirrored,
                                                        double angle, int maxSide);

 private:
  CameraModel();
  void startSession();
  void configureSession();
  void stopSession();
  void failSession();
  void handleAccessResult(bool granted);
  void handleFrame(std::uint64_t generation, std::shared_ptr<const platform::media::CameraFrame> frame);
  void handleEnd(std::uint64_t generation);
  void publishPreview();
  double captureAngle() const;

  platform::SerialQueue queue_{"camera.session"};

  // The session's, on `queue_`.
  std::unique_ptr<platform::media::CameraSource> source_;
  std::shared_ptr<const platform::media::CameraFrame> latestFrame_;
  int previewResolution_ = kPreviewInitial;
  std::optional<platform::Nanoseconds> lastPreviewTimestamp_;
  // Frames of a source that has since been replaced are dropped by this count.
  std::uint64_t generation_ = 0;

  // Frames from the source's thread to the session queue, previews from the queue to the main
  // loop: only the newest waits, so a late one is dropped rather than queued behind.
  struct PendingFrame {
    std::uint64_t generation = 0;
    std::shared_ptr<const platform::media::CameraFrame> frame;
  };
  std::shared_ptr<LatestValueSlot<PendingFrame>> pendingFrame_ = std::make_shared<LatestValueSlot<PendingFrame>>();
  LatestValueSlot<platform::ui::Image> pendingPreview_;

  // Under `guard_`.
  mutable std::mutex guard_;
  platform::media::CameraPosition position_ = platform::media::CameraPosition::Back;
  std::shared_ptr<const platform::media::CameraRotationCoordinator> rotationCoordinator_;
};

}  // namespace dotwell
