#pragma once
// A texture to draw a frame into and present: when a command buffer that presents it has run,
// the drawable's owner (a GPU view) takes the texture as its newest frame. Lives on any thread;
// the presented hook runs on the GPU thread.
#include <functional>
#include <memory>

namespace platform::gpu {

class Texture;

class Drawable {
 public:
  Drawable(std::shared_ptr<Texture> texture, std::function<void()> presented)
      : texture_(std::move(texture)), presented_(std::move(presented)) {}

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  /// Called by the GPU thread once the frame's commands have run.
  void didPresent() const {
    if (presented_) presented_();
  }

 private:
  std::shared_ptr<Texture> texture_;
  std::function<void()> presented_;
};

}  // namespace platform::gpu
