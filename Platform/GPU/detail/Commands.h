#pragma once
// Internal to the GPU layer: what an encoder records and a command buffer replays on the GPU
// thread. No GL here. Values.
#include <Platform/GPU/RenderCommandEncoder.h>
#include <Platform/GPU/RenderPassDescriptor.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::gpu {
class Buffer;
class Drawable;
class RenderPipelineState;
class SamplerState;
}  // namespace platform::gpu

namespace platform::gpu::detail {

enum class CommandKind { BeginPass, SetPipeline, SetBytes, SetTexture, SetSampler, SetScissor, Draw, EndPass, Present };

struct Command {
  explicit Command(CommandKind k) : kind(k) {}
  CommandKind kind;
  RenderPassDescriptor pass;                      // BeginPass
  std::shared_ptr<RenderPipelineState> pipeline;  // SetPipeline
  bool fragment = false;                          // SetBytes: which argument table
  int index = 0;                                  // SetBytes, SetTexture, SetSampler
  std::vector<std::uint8_t> bytes;                // SetBytes (filled from `buffer` at commit)
  std::shared_ptr<Buffer> buffer;                 // SetBytes through a buffer
  std::size_t offset = 0;
  std::shared_ptr<Texture> texture;       // SetTexture
  std::shared_ptr<SamplerState> sampler;  // SetSampler
  ScissorRect scissor;                    // SetScissor
  bool strip = false;                     // Draw
  int start = 0, count = 0;               // Draw
  int instances = 1;                      // Draw: copies, told apart by gl_InstanceID
  std::shared_ptr<Drawable> drawable;     // Present
};

struct CommandList {
  std::vector<Command> commands;
};

}  // namespace platform::gpu::detail
