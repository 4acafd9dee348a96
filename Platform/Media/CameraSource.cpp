/*
 * Keeps one process-wide set of camera paths, an optional source factory and a rotation angle, and
 * builds camera sources from them. A factory, while set, takes precedence; otherwise the position
 * is turned into a path and the path into a V4L2 source. One mutex guards all of this state.
 */
#include <Platform/Media/CameraSource.h>

#include <mutex>

namespace platform::media {

CameraSource::~CameraSource() = default;

CameraDevices& CameraDevices::shared() {
  static CameraDevices devices;
  return devices;
}

void CameraDevices::setDevicePaths(std::vector<std::string> paths) {
  std::lock_guard lock(mutex_);
  paths_ = std::move(paths);
}

std::optional<std::string> CameraDevices::devicePath(CameraPosition position) const {
  std::lock_guard lock(mutex_);
  // With one path set, Back reads entry 0 and Front, at index 1, gives nullopt. An empty string
  // also means no camera, so a front path can be given without a back one.
  const std::size_t index = position == CameraPosition::Back ? 0 : 1;
  if (index >= paths_.size() || paths_[index].empty()) return std::nullopt;
  return paths_[index];
}

std::unique_ptr<CameraSource> CameraDevices::makeSource(CameraPosition position) const {
  // Copied under the lock but called after it is released, so a factory may use this object;
  // devicePath() below also takes the mutex, which is not recursive.
  Factory factory;
  {
    std::lock_guard lock(mutex_);
    factory = factory_;
  }
  if (factory) return factory(position);
  const auto path = devicePath(position);
  if (!path) return nullptr;
  return makeV4L2CameraSource(*path);
}

std::shared_ptr<const CameraRotationCoordinator> CameraDevices::makeRotationCoordinator(CameraPosition) const {
  std::lock_guard lock(mutex_);
  // The coordinator gets the angle as it is now; a later setRotationAngle() reaches only
  // coordinators made after it.
  return std::make_shared<const CameraRotationCoordinator>(angle_);
}

void CameraDevices::setFactory(Factory factory) {
  std::lock_guard lock(mutex_);
  factory_ = std::move(factory);
}

void CameraDevices::setRotationAngle(double angle) {
  std::lock_guard lock(mutex_);
  angle_ = angle;
}

void CameraDevices::reset() {
  std::lock_guard lock(mutex_);
  paths_.clear();
  factory_ = nullptr;
  angle_ = 0;
}

}  // namespace platform::media
