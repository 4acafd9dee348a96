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
  static std::optional<platform::ui::Image> renderImage(const platform::media::CameraFrame& frame, bool mirrored, double angle,
                                                        int maxSide);

 private:
  CameraModel();
  void startSession();
  void configureSession();
  void stopSession();
  void failSession();
  void handleAccessResult(bool granted);
  void handleFrame(std::uint64_t generation, std::shared_ptr<const platform::media::CameraFrame> frame);
  void handleEnd(std::uint64_t generation);
  void publishPreview(platform::ui::Image image);
  double captureAngle() const;

  platform::SerialQueue queue_{"camera.session"};

  // The session's, on `queue_`.
  std::unique_ptr<platform::media::CameraSource> source_;
  std::shared_ptr<const platform::media::CameraFrame> latestFrame_;
  int previewResolution_ = kPreviewInitial;
  std::optional<platform::Nanoseconds> lastPreviewTimestamp_;
  // Frames of a source that has since been replaced are dropped by this count.
  std::uint64_t generation_ = 0;

  // Under `guard_`.
  mutable std::mutex guard_;
  platform::media::CameraPosition position_ = platform::media::CameraPosition::Back;
  std::shared_ptr<const platform::media::CameraRotationCoordinator> rotationCoordinator_;
};

}  // namespace dotwell
