#pragma once
// The device cameras: where frames come from. A `CameraSource` is one camera opened for video; it
// delivers 32-bit BGRA frames with their presentation times on a thread of its own until it is
// stopped or the device goes away. `CameraDevices` says which camera sits at which position
// (the back camera is the first device given, the front the second) and makes their sources: on
// Linux, V4L2 devices read through FFmpeg's device layer; in tests, scripted sources.
//
// Any thread: `CameraDevices` keeps its state behind a lock; a source's calls come from one
// owner at a time.
#include <Platform/Core/Clock.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::media {

enum class CameraPosition { Back, Front };

/// One frame as the camera gives it: BGRA, rows of `width` × 4 bytes, top row first.
struct CameraFrame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgra;
  Nanoseconds presentationTime{0};
};

class CameraSource {
 public:
  enum class OpenResult { Opened, Denied, Failed };
  using FrameHandler = std::function<void(std::shared_ptr<const CameraFrame>)>;
  /// The camera stopped delivering for good (unplugged, a read error).
  using EndHandler = std::function<void()>;

  virtual ~CameraSource();
  virtual OpenResult open() = 0;
  /// Frames and the end arrive on the source's own thread.
  virtual void start(FrameHandler onFrame, EndHandler onEnd) = 0;
  /// No handler runs once this returns.
  virtual void stop() = 0;
};

/// The angle (degrees) by which a camera's frames must turn to stay level with the horizon. A
/// desktop camera stands upright, so its angle is 0 unless tests say otherwise.
class CameraRotationCoordinator {
 public:
  explicit CameraRotationCoordinator(double angle = 0) : angle_(angle) {}
  double horizonLevelCaptureAngle() const { return angle_; }

 private:
  double angle_;
};

class CameraDevices {
 public:
  using Factory = std::function<std::unique_ptr<CameraSource>(CameraPosition)>;

  static CameraDevices& shared();

  /// The cameras' device paths, the back camera's first and the front camera's second.
  void setDevicePaths(std::vector<std::string> paths);
  std::optional<std::string> devicePath(CameraPosition position) const;

  /// A source for the camera at `position`; nullptr when there is none.
  std::unique_ptr<CameraSource> makeSource(CameraPosition position) const;
  std::shared_ptr<const CameraRotationCoordinator> makeRotationCoordinator(CameraPosition position) const;

  /// Tests: sources and angles of their own instead of the devices'.
  void setFactory(Factory factory);
  void setRotationAngle(double angle);
  void reset();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> paths_;
  Factory factory_;
  double angle_ = 0;
};

/// A V4L2 camera (for example "/dev/video0") read through FFmpeg's device layer, converted to
/// BGRA. `Denied` when the device may not be opened (EACCES).
std::unique_ptr<CameraSource> makeV4L2CameraSource(std::string devicePath);

}  // namespace platform::media
