#pragma once
// The GPU: one EGL display and one OpenGL ES 3 context, current on a dedicated GPU thread that
// runs every GL call of the layer in order (so objects may be made and filled from any thread,
// as the drawing previews do from background tasks). Headless it uses Mesa's surfaceless
// platform. `makeX` functions return nullptr when the object cannot be made and throw GPUError
// where the caller needs the reason (pipelines, shader files). Lives on any thread.
#include <Platform/GPU/CommandQueue.h>
#include <Platform/GPU/RenderPipelineState.h>
#include <Platform/GPU/SamplerState.h>
#include <Platform/GPU/Texture.h>

#include <functional>
#include <memory>
#include <string>

namespace platform::gpu {

class Buffer;
class Library;

class Device {
 public:
  /// The shared device, made on first use. Throws GPUError when no context can be made.
  static Device& shared();
  /// Waits until the shared device has finished everything posted so far, when it was made (a
  /// process that never drew makes none). The process's end does this by itself, after the
  /// statics have gone; a quit path calls it earlier to order libraries below the GPU after it.
  /// The device itself stays for the process.
  static void drainShared();

  Device();
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  /// The GL renderer string ("llvmpipe (…)" under Mesa's software rasteriser).
  std::string name() const;

  std::shared_ptr<CommandQueue> makeCommandQueue();
  /// Zeroed bytes of `length`; nullptr for a length of 0.
  std::shared_ptr<Buffer> makeBuffer(std::size_t length);
  std::shared_ptr<Buffer> makeBuffer(const void* bytes, std::size_t length);
  /// Whether a render pass may draw into an RGBA32Float texture (every float texture can be read).
  bool rendersToFloatTextures() const;
  /// Zeroed texels; nullptr for an empty size or one above the GPU's limit.
  std::shared_ptr<Texture> makeTexture(const TextureDescriptor& descriptor);
  std::shared_ptr<SamplerState> makeSamplerState(const SamplerDescriptor& descriptor);
  /// The app package's shader library.
  std::shared_ptr<Library> makeDefaultLibrary();
  /// Compiles and links, or takes the cached program. Throws GPUError with the compiler's or
  /// linker's log, naming the function.
  std::shared_ptr<RenderPipelineState> makeRenderPipelineState(const RenderPipelineDescriptor& descriptor);

  /// Compiles and links the descriptor's program on the calling thread through a second context
  /// that shares objects with the device's, so a later `makeRenderPipelineState` with the same
  /// functions does not compile. For start-up work on a background thread. Throws GPUError.
  void prewarmRenderPipeline(const RenderPipelineDescriptor& descriptor);

  /// Waits until the GPU thread has run everything posted so far and the GPU has finished it.
  void waitUntilIdle();
  /// Runs `work` on the GPU thread with the context current and waits (benchmarks and tests that
  /// compare against bare GL).
  void runOnGPUThread(const std::function<void()>& work);

  std::shared_ptr<detail::DeviceCore> core() const { return core_; }

 private:
  std::shared_ptr<detail::DeviceCore> core_;
};

}  // namespace platform::gpu
