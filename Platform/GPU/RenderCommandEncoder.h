#pragma once
// Records one render pass into its command buffer: pipeline, argument tables (vertex and
// fragment bytes by buffer index, fragment textures and sampler states by index) and draws.
// Nothing reaches the GPU before the command buffer is committed. Lives on the thread that
// encodes.
#include <Platform/GPU/RenderPassDescriptor.h>

#include <cstddef>
#include <memory>

namespace platform::gpu {

class Buffer;
class RenderPipelineState;
class SamplerState;
class Texture;

namespace detail {
struct CommandList;
}

enum class PrimitiveType { Triangle, TriangleStrip };

class RenderCommandEncoder {
 public:
  explicit RenderCommandEncoder(std::shared_ptr<detail::CommandList> list) : list_(std::move(list)) {}
  RenderCommandEncoder(const RenderCommandEncoder&) = delete;
  RenderCommandEncoder& operator=(const RenderCommandEncoder&) = delete;

  void setRenderPipelineState(std::shared_ptr<RenderPipelineState> pipeline);
  /// The buffer's bytes from `offset` as the block `VertexBuffer<index>`.
  void setVertexBuffer(std::shared_ptr<Buffer> buffer, std::size_t offset, int index);
  void setVertexBytes(const void* bytes, std::size_t length, int index);
  void setFragmentBuffer(std::shared_ptr<Buffer> buffer, std::size_t offset, int index);
  void setFragmentBytes(const void* bytes, std::size_t length, int index);
  void setFragmentTexture(std::shared_ptr<Texture> texture, int index);
  void setFragmentSamplerState(std::shared_ptr<SamplerState> sampler, int index);
  /// Later draws of the pass touch only the pixels inside `rect` (clipped to the target); until
  /// set, the whole target.
  void setScissorRect(const ScissorRect& rect);
  void drawPrimitives(PrimitiveType type, int vertexStart, int vertexCount);
  /// `instanceCount` copies of the primitives; a vertex function tells them apart by
  /// `gl_InstanceID` (0 ... instanceCount - 1). A count of 0 draws nothing.
  void drawPrimitives(PrimitiveType type, int vertexStart, int vertexCount, int instanceCount);
  void endEncoding();

  bool isEnded() const { return ended_; }

 private:
  void checkOpen(const char* call) const;
  void setBuffer(std::shared_ptr<Buffer> buffer, std::size_t offset, int index, bool fragment);
  void setBytes(const void* bytes, std::size_t length, int index, bool fragment);

  std::shared_ptr<detail::CommandList> list_;
  bool ended_ = false;
};

}  // namespace platform::gpu
