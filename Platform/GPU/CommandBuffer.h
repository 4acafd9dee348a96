#pragma once
// A batch of render passes and presents. `commit` hands the batch to the GPU thread, which runs
// committed buffers in commit order; `waitUntilCompleted` blocks until this one has run. Bound
// buffers are copied at commit. Lives on the thread that encodes it; `status` and the wait may be
// used from any thread.
#include <Platform/GPU/RenderPassDescriptor.h>

#include <memory>
#include <string>

namespace platform::gpu {

class Drawable;
class RenderCommandEncoder;

namespace detail {
class DeviceCore;
struct CommandList;
}  // namespace detail

enum class CommandBufferStatus { NotEnqueued, Committed, Completed, Error };

class CommandBuffer {
 public:
  explicit CommandBuffer(std::shared_ptr<detail::DeviceCore> core);
  ~CommandBuffer();
  CommandBuffer(const CommandBuffer&) = delete;
  CommandBuffer& operator=(const CommandBuffer&) = delete;

  /// An encoder for one pass, or nullptr when the pass has no attachment texture. The previous
  /// encoder must have ended. Throws std::logic_error after commit.
  std::shared_ptr<RenderCommandEncoder> makeRenderCommandEncoder(const RenderPassDescriptor& pass);
  /// Presents the drawable once the commands before it have run.
  void present(std::shared_ptr<Drawable> drawable);
  /// Throws std::logic_error when committed twice or with an encoder still open.
  void commit();
  void waitUntilCompleted();

  CommandBufferStatus status() const;
  /// What went wrong on the GPU thread when the status is Error.
  std::string error() const;

 private:
  struct State;
  void checkEncodable(const char* call) const;

  std::shared_ptr<detail::DeviceCore> core_;
  std::shared_ptr<detail::CommandList> list_;
  std::shared_ptr<RenderCommandEncoder> openEncoder_;
  std::shared_ptr<State> state_;
  bool committed_ = false;
};

}  // namespace platform::gpu
