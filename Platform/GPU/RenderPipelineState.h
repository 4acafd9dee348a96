#pragma once
// A linked vertex + fragment program and its colour-attachment blending. Uniform blocks are
// std140 and named by their argument slot: `VertexBuffer<n>` takes vertex buffer n,
// `FragmentBuffer<n>` fragment buffer n (n ≤ 11). Samplers are named `tex<n>_s<m>` (texture n
// read through sampler state m) or `tex<n>` (texture n, nearest and clamped). Programs are cached
// by source, so a pre-warmed or repeated pipeline links once. Lives on any thread.
#include <Platform/GPU/Texture.h>

#include <memory>

namespace platform::gpu {

class Function;

namespace detail {
struct ProgramInfo;
}

enum class BlendFactor { Zero, One, SourceAlpha, OneMinusSourceAlpha };

struct RenderPipelineDescriptor {
  std::shared_ptr<Function> vertexFunction;
  std::shared_ptr<Function> fragmentFunction;
  PixelFormat colorPixelFormat = PixelFormat::RGBA8Unorm;
  bool blendingEnabled = false;
  BlendFactor sourceRGBBlendFactor = BlendFactor::SourceAlpha;
  BlendFactor destinationRGBBlendFactor = BlendFactor::OneMinusSourceAlpha;
  BlendFactor sourceAlphaBlendFactor = BlendFactor::SourceAlpha;
  BlendFactor destinationAlphaBlendFactor = BlendFactor::OneMinusSourceAlpha;
};

class RenderPipelineState {
 public:
  RenderPipelineState(std::shared_ptr<const detail::ProgramInfo> program, RenderPipelineDescriptor descriptor,
                      bool reusedProgram)
      : program_(std::move(program)), descriptor_(std::move(descriptor)), reusedProgram_(reusedProgram) {}

  const RenderPipelineDescriptor& descriptor() const { return descriptor_; }
  /// Whether the program came from the cache (pre-warmed, or built for an earlier pipeline).
  bool reusedProgram() const { return reusedProgram_; }
  const detail::ProgramInfo& program() const { return *program_; }

 private:
  std::shared_ptr<const detail::ProgramInfo> program_;
  RenderPipelineDescriptor descriptor_;
  bool reusedProgram_;
};

}  // namespace platform::gpu
