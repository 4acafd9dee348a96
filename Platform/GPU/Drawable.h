#pragma once
// A texture to draw a frame into and present: when a command buffer that presents it has run,
// the drawable's owner (a GPU view) takes the texture as its newest frame. Lives on any thread;
// the presented hook runs on the GPU thread, the committed hook on the thread that commits.
#include <functional>
#include <memory>

namespace platform::gpu {

class Texture;

class Drawable {
 public:
  Drawable(std::shared_ptr<Texture> texture, std::function<void()> presented, std::function<void()> committed = {})
      : texture_(std::move(texture)), presented_(std::move(presented)), committed_(std::move(committed)) {}

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  /// Called by the GPU thread once the frame's commands have run.
  void didPresent() const {
    if (presented_) presented_();
  }
  /// Called on the committing thread as a command buffer that presents the drawable is
  /// committed: from then on, a read of the texture waits for the frame's commands.
  void didCommit() const {
    if (committed_) committed_();
  }

 private:
  std::shared_ptr<Texture> texture_;
  std::function<void()> presented_;
  std::function<void()> committed_;
};

}  // namespace platform::gpu
