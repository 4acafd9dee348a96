#include <Platform/Media/ScriptedCameraSource.h>

namespace platform::media {

std::shared_ptr<const CameraFrame> ScriptedCameraSource::frameFrom(const ui::Bitmap& picture,
                                                                   Nanoseconds presentationTime) {
  auto frame = std::make_shared<CameraFrame>();
  frame->width = picture.width();
  frame->height = picture.height();
  frame->presentationTime = presentationTime;
  frame->bgra.resize(static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(picture.height()) * 4);
  std::uint8_t* out = frame->bgra.data();
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x, out += 4) {
      const auto c = picture.pixel(x, y);
      out[0] = c.b;
      out[1] = c.g;
      out[2] = c.r;
      out[3] = c.a;
    }
  return frame;
}

bool ScriptedCameraSource::Script::deliver(const ui::Bitmap& picture, Nanoseconds presentationTime) {
  return deliver(frameFrom(picture, presentationTime));
}

bool ScriptedCameraSource::Script::deliver(std::shared_ptr<const CameraFrame> frame) {
  FrameHandler handler;
  {
    std::lock_guard lock(mutex);
    if (!running) return false;
    handler = onFrame;
  }
  handler(std::move(frame));
  return true;
}

void ScriptedCameraSource::Script::end() {
  EndHandler handler;
  {
    std::lock_guard lock(mutex);
    if (!running) return;
    running = false;
    handler = std::move(onEnd);
    onFrame = nullptr;
  }
  if (handler) handler();
}

CameraSource::OpenResult ScriptedCameraSource::open() {
  std::lock_guard lock(script_->mutex);
  ++script_->opens;
  return script_->openResult;
}

void ScriptedCameraSource::start(FrameHandler onFrame, EndHandler onEnd) {
  std::lock_guard lock(script_->mutex);
  script_->onFrame = std::move(onFrame);
  script_->onEnd = std::move(onEnd);
  script_->running = true;
}

void ScriptedCameraSource::stop() {
  std::lock_guard lock(script_->mutex);
  script_->running = false;
  script_->onFrame = nullptr;
  script_->onEnd = nullptr;
}

}  // namespace platform::media
