#pragma once
// Makes command buffers; every buffer of every queue runs on the device's one GPU thread, in
// commit order. Lives on any thread.
#include <Platform/GPU/CommandBuffer.h>

#include <memory>

namespace platform::gpu {

class CommandQueue {
 public:
  explicit CommandQueue(std::shared_ptr<detail::DeviceCore> core) : core_(std::move(core)) {}
  std::shared_ptr<CommandBuffer> makeCommandBuffer() { return std::make_shared<CommandBuffer>(core_); }

 private:
  std::shared_ptr<detail::DeviceCore> core_;
};

}  // namespace platform::gpu
