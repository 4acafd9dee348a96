/*
 * Runs a camera session on a serial queue and publishes its pictures to the main loop. `start`
 * checks or requests permission, then a queue job opens a source. Its frames pass through a
 * one-place slot to the queue, are rendered if enough time has passed since the last preview, and
 * go through a second slot to the main loop. A still takes the same rendering path from the newest
 * frame kept. Starting, switching and stopping advance a generation count, by which frames and end
 * reports of an earlier source are recognised and dropped.
 */
#include <Create/CameraModel.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/System/MediaAuthorization.h>
#include <Platform/UI/Graphics/BitmapTransforms.h>

#include <algorithm>
#include <cmath>

namespace dotwell {
namespace {

namespace media = platform::media;
namespace ui = platform::ui;
using platform::system::CaptureAuthorizationStatus;
using platform::system::CaptureDeviceAuthorization;
using platform::system::CaptureMediaType;

// Previews at most 12 a second: a frame less than 1/12 s after the last preview's is skipped.
bool tooSoonForPreview(platform::Nanoseconds last, platform::Nanoseconds now) {
  // Multiplying avoids rounding 1/12 s to whole nanoseconds. At 30 frames a second the gaps grow
  // as 33, 67 and 100 ms; times 12 that is 0.4, 0.8 and 1.2 s, so every third frame is shown.
  return (now - last) * 12 < std::chrono::seconds(1);
}

}  // namespace

std::shared_ptr<CameraModel> CameraModel::make() {
  platform::assertOnMainLoop();
  // The constructor is private, so `make_shared` cannot reach it; a `shared_ptr` must still own
  // the model, because its jobs call `shared_from_this`.
  auto model = std::shared_ptr<CameraModel>(new CameraModel());
  const auto status = CaptureDeviceAuthorization::shared().authorizationStatus(CaptureMediaType::Video);
  if (status == CaptureAuthorizationStatus::Restricted || status == CaptureAuthorizationStatus::Denied)
    model->denied = true;
  return model;
}

CameraModel::CameraModel() = default;

CameraModel::~CameraModel() {
  // Jobs on the queue hold the model while they run, so nothing else touches the source now.
  if (source_) source_->stop();
}

media::CameraPosition CameraModel::position() const {
  std::lock_guard lock(guard_);
  return position_;
}

void CameraModel::start() {
  platform::assertOnMainLoop();
  switch (CaptureDeviceAuthorization::shared().authorizationStatus(CaptureMediaType::Video)) {
    case CaptureAuthorizationStatus::Authorized:
      startSession();
      break;
    case CaptureAuthorizationStatus::NotDetermined:
      CaptureDeviceAuthorization::shared().requestAccess(CaptureMediaType::Video,
                                                         [weak = weak_from_this()](bool granted) {
                                                           // Whatever thread the answer comes on, published
                                                           // state changes on the main loop. The weak pointer
                                                           // keeps an open permission prompt from holding the
                                                           // model alive.
                                                           platform::post(platform::mainExecutor(), [weak, granted] {
                                                             if (auto self = weak.lock())
                                                               self->handleAccessResult(granted);
                                                           });
                                                         });
      break;
    case CaptureAuthorizationStatus::Restricted:
    case CaptureAuthorizationStatus::Denied:
      denied = true;
      break;
  }
}

void CameraModel::handleAccessResult(bool granted) {
  if (granted)
    startSession();
  else
    denied = true;
}

void CameraModel::startSession() {
  queue_.post([self = shared_from_this()] { self->configureSession(); });
}

void CameraModel::configureSession() {
  if (source_) source_->stop();
  source_.reset();
  ++generation_;
  // Read when the job runs, not when it was posted, so after two quick switches the session opens
  // the latest choice. `position()` takes `guard_` itself and must not be called with that lock
  // held.
  const media::CameraPosition position = this->position();
  source_ = media::CameraDevices::shared().makeSource(position);
  if (!source_) return failSession();
  switch (source_->open()) {
    case media::CameraSource::OpenResult::Opened:
      break;
    case media::CameraSource::OpenResult::Denied:
      source_.reset();
      platform::post(platform::mainExecutor(), [self = shared_from_this()] {
        self->available = false;
        self->denied = true;
      });
      return;
    case media::CameraSource::OpenResult::Failed:
      return failSession();
  }
  {
    std::lock_guard lock(guard_);
    rotationCoordinator_ = media::CameraDevices::shared().makeRotationCoordinator(position);
  }
  latestFrame_.reset();
  lastPreviewTimestamp_.reset();
  const std::uint64_t generation = generation_;
  const platform::SerialQueue queue = queue_;
  std::weak_ptr<CameraModel> weak = weak_from_this();
  // The model owns the source, so a strong capture here would make a cycle. The callbacks touch
  // only their own copies of the queue handle and the slot; the model is locked inside the queue's
  // job.
  source_->start(
      [weak, queue, generation, pending = pendingFrame_](std::shared_ptr<const media::CameraFrame> frame) {
        if (!pending->put({generation, std::move(frame)})) return;  // a handler is already on its way
        queue.post([weak, pending] {
          auto self = weak.lock();
          if (!self) return;
          // The generation travels with the frame, because the frame taken can be newer than the
          // one that caused this job. If frames 1, 2 and 3 arrive while the queue is busy, one job
          // runs and handles 3.
          if (auto newest = pending->take()) self->handleFrame(newest->generation, std::move(newest->frame));
        });
      },
      [weak, queue, generation] {
        queue.post([weak, generation] {
          if (auto self = weak.lock()) self->handleEnd(generation);
        });
      });
  platform::post(platform::mainExecutor(), [self = shared_from_this()] { self->available = true; });
}

void CameraModel::failSession() {
  source_.reset();
  // `denied` is left alone, so a missing or broken camera can be told from refused access.
  platform::post(platform::mainExecutor(), [self = shared_from_this()] { self->available = false; });
}

void CameraModel::handleEnd(std::uint64_t generation) {
  // An unplugged camera ends the session as a failed configuration does: unavailable, no hang.
  if (generation != generation_) return;
  if (source_) source_->stop();
  latestFrame_.reset();
  lastPreviewTimestamp_.reset();
  failSession();
}

void CameraModel::stop() {
  platform::assertOnMainLoop();
  available = false;
  previewImage = std::nullopt;
  queue_.post([self = shared_from_this()] { self->stopSession(); });
}

void CameraModel::stopSession() {
  if (source_) source_->stop();
  source_.reset();
  ++generation_;
  latestFrame_.reset();
  lastPreviewTimestamp_.reset();
}

void CameraModel::switchCamera() {
  platform::assertOnMainLoop();
  if (isCapturing.get()) return;
  available = false;
  previewImage = std::nullopt;
  {
    std::lock_guard lock(guard_);
    position_ = position_ == media::CameraPosition::Back ? media::CameraPosition::Front : media::CameraPosition::Back;
  }
  startSession();
}

void CameraModel::setPreviewResolution(int n) {
  platform::assertOnMainLoop();
  const int value = std::clamp(n, kPreviewMin, kPreviewMax);
  queue_.post([self = shared_from_this(), value] {
    // Asking again for the same size leaves the preview clock running, so repeated calls do not
    // raise the preview rate.
    if (value == self->previewResolution_) return;
    self->previewResolution_ = value;
    self->lastPreviewTimestamp_.reset();  // the next frame shows the new size at once
  });
}

double CameraModel::captureAngle() const {
  std::lock_guard lock(guard_);
  return rotationCoordinator_ ? rotationCoordinator_->horizonLevelCaptureAngle() : 0;
}

void CameraModel::handleFrame(std::uint64_t generation, std::shared_ptr<const media::CameraFrame> frame) {
  if (generation != generation_) return;
  // Kept before the rate check, so a still uses the newest frame even when no preview was made
  // from it.
  latestFrame_ = frame;
  if (!frame) return;
  if (lastPreviewTimestamp_ && tooSoonForPreview(*lastPreviewTimestamp_, frame->presentationTime)) return;
  lastPreviewTimestamp_ = frame->presentationTime;
  const bool mirrored = position() == media::CameraPosition::Front;
  auto image = renderImage(*frame, mirrored, captureAngle(), previewResolution_);
  if (!image) return;
  if (!pendingPreview_.put(std::move(*image))) return;  // the main loop has not shown the last one yet
  platform::post(platform::mainExecutor(), [weak = weak_from_this()] {
    if (auto self = weak.lock()) self->publishPreview();
  });
}

void CameraModel::publishPreview() {
  auto image = pendingPreview_.take();
  // An image rendered before `stop` or `switchCamera` is dropped here while `available` is false,
  // so it does not return to the cleared preview.
  if (image && available.get()) previewImage = std::move(*image);
}

bool CameraModel::capture(CaptureCompletion completion) {
  platform::assertOnMainLoop();
  if (!available.get() || isCapturing.get()) return false;
  isCapturing = true;
  // Angle and mirroring are fixed at the moment of the call; the frame is the newest one when the
  // job runs. With no frame yet, the completion receives none.
  const double angle = captureAngle();
  const bool mirrored = position() == media::CameraPosition::Front;
  queue_.post([weak = weak_from_this(), angle, mirrored, completion = std::move(completion)]() mutable {
    auto self = weak.lock();
    if (!self) return;
    std::optional<ui::Image> still;
    if (self->latestFrame_) still = renderImage(*self->latestFrame_, mirrored, angle, kStillSide);
    platform::post(platform::mainExecutor(),
                   [self, still = std::move(still), completion = std::move(completion)]() mutable {
                     // Cleared first, so the completion can start another capture.
                     self->isCapturing = false;
                     if (completion) completion(std::move(still));
                   });
  });
  return true;
}

ui::PhotoOrientation CameraModel::imageOrientation(double angle) {
  if (!std::isfinite(angle)) return ui::PhotoOrientation::Up;
  const long quarter = std::lround(angle / 90.0);
  // In C++ `%` keeps the sign, so 4 is added before the second remainder: -90 gives -1, then 3,
  // Left; 450 gives 5, then 1, Right.
  switch (((quarter % 4) + 4) % 4) {
    case 1:
      return ui::PhotoOrientation::Right;
    case 2:
      return ui::PhotoOrientation::Down;
    case 3:
      return ui::PhotoOrientation::Left;
    default:
      return ui::PhotoOrientation::Up;
  }
}

std::optional<ui::Image> CameraModel::renderImage(const media::CameraFrame& frame, bool mirrored, double angle,
                                                  int maxSide) {
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.bgra.size() < static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) * 4)
    return std::nullopt;
  ui::Bitmap picture(frame.width, frame.height);
  const std::uint8_t* in = frame.bgra.data();
  std::uint8_t* out = picture.data();
  // Camera frames are opaque; their alpha byte is not looked at.
  for (std::size_t i = 0, n = static_cast<std::size_t>(frame.width) * frame.height; i < n; ++i, in += 4, out += 4) {
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
    out[3] = 255;
  }
  // Turned before mirrored: with a quarter turn, the other order would flip the picture top to
  // bottom instead of left to right.
  picture = ui::uprightBitmap(picture, imageOrientation(angle));
  if (mirrored) picture = ui::mirroredHorizontally(picture);
  const int side = std::min(picture.width(), picture.height());
  if (side <= 0) return std::nullopt;
  // A 1920 × 1080 picture gives side 1080 and offsets 420 and 0, so equal strips fall away left
  // and right.
  auto square = ui::croppedBitmap(picture, (picture.width() - side) / 2, (picture.height() - side) / 2, side, side);
  if (!square) return std::nullopt;
  if (maxSide > 0 && maxSide < side) *square = ui::scaledDownByArea(*square, maxSide, maxSide);
  return ui::Image(std::move(*square), 1);
}

}  // namespace dotwell
