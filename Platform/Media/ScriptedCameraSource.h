#pragma once
// A camera played from a script, for tests and for running without a device: its open answer is
// set beforehand, and its frames (a bitmap turned into BGRA, at a presentation time) and its end
// (an unplugged device) are delivered when the script says so, on the calling thread, as a
// device's reading thread would. Any thread; the handlers are called outside its lock.
#include <Platform/Media/CameraSource.h>
#include <Platform/UI/Graphics/Image.h>

#include <mutex>

namespace platform::media {

class ScriptedCameraSource final : public CameraSource {
 public:
  /// What the test keeps to drive a source after handing it to its owner.
  struct Script {
    OpenResult openResult = OpenResult::Opened;
    std::mutex mutex;
    FrameHandler onFrame;
    EndHandler onEnd;
    bool running = false;
    int opens = 0;

    /// Delivers one frame when the source runs; false when nobody listens.
    bool deliver(const ui::Bitmap& picture, Nanoseconds presentationTime);
    bool deliver(std::shared_ptr<const CameraFrame> frame);
    /// The device goes away.
    void end();
  };

  explicit ScriptedCameraSource(std::shared_ptr<Script> script) : script_(std::move(script)) {}
  ~ScriptedCameraSource() override { stop(); }

  OpenResult open() override;
  void start(FrameHandler onFrame, EndHandler onEnd) override;
  void stop() override;

  /// The frame a camera would give for `picture` (straight colour in BGRA order).
  static std::shared_ptr<const CameraFrame> frameFrom(const ui::Bitmap& picture, Nanoseconds presentationTime);

 private:
  std::shared_ptr<Script> script_;
};

}  // namespace platform::media
