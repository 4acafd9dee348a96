#pragma once
// Internal to the GPU layer: the EGL display, the one GLES 3 context and the thread it is current
// on. Every GL call of the layer runs as a job on that thread, in the order the jobs were posted;
// `sync` waits for its job, `post` does not. Also the cache of linked programs, which a worker
// context (pre-warm) fills through object sharing. No GL or EGL header here: names are plain
// unsigned integers. Lives on any thread; the GL state belongs to the GPU thread.
#include <Platform/Core/UniqueFunction.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::gpu::detail {

/// What a draw needs to know of a linked program.
struct ProgramInfo {
  unsigned program = 0;
  struct Block {
    unsigned blockIndex = 0;
    unsigned binding = 0;   // GL binding point
    bool fragment = false;  // which argument table: fragment or vertex buffers
    int bufferIndex = 0;
    int dataSize = 0;
  };
  std::vector<Block> blocks;
  struct Sampler {
    int unit = 0;
    int textureIndex = 0;
    int samplerIndex = -1;  // -1: the texture's own nearest/clamp parameters
  };
  std::vector<Sampler> samplers;
  // Plain uniforms `FragmentValue<n>` (vec4): the first 16 bytes of fragment buffer n.
  struct Value {
    int location = -1;
    int bufferIndex = 0;
  };
  std::vector<Value> values;
};

class DeviceCore {
 public:
  DeviceCore();  // throws GPUError when no context can be made
  ~DeviceCore();
  DeviceCore(const DeviceCore&) = delete;
  DeviceCore& operator=(const DeviceCore&) = delete;

  void sync(UniqueFunction<void()> job);  // rethrows the job's exception
  /// True when the GPU thread had nothing else to do (no job running or waiting), so this job is
  /// the next thing it runs and waiting for it waits for no earlier work.
  bool post(UniqueFunction<void()> job);
  bool onGPUThread() const;

  /// How long a wait for short work already under way on the other thread (an upload of the
  /// caller's rows, the band the caller writes, the next job of a burst) spins before it sleeps:
  /// waking a sleeping thread costs tens of microseconds on a virtual machine whose idle cores
  /// halt, more than such a hand-over takes.
  static constexpr std::chrono::microseconds kSpin{50};
  /// Waits until `value` is no longer `old` and returns it: spins for up to `spin`, giving way to
  /// any other thread ready on this core (the one that will change it may be one), then sleeps
  /// until a notify. Any thread.
  static int awaitChange(const std::atomic<int>& value, int old, std::chrono::microseconds spin = kSpin);
  /// The spin alone: what `value` holds once it is no longer `old` or `spin` has passed.
  static int spinWhile(const std::atomic<int>& value, int old, std::chrono::microseconds spin = kSpin);

  /// Memory for the rows of an upload, of `size` bytes at least, its bytes not cleared.
  struct Staging {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
  };
  /// A buffer an earlier upload gave back when one of `size` up to twice that is kept, else a
  /// new one. Any thread.
  Staging takeStaging(std::size_t size);
  /// An upload's buffer once its rows are in the texture: kept for the next uploads (repeated
  /// uploads of one size are the common case: a board's cells, a canvas region), while those kept
  /// stay within kStagingKeptBytes and kStagingKeptBuffers; freed otherwise. Any thread.
  void giveBackStaging(Staging staging);
  static constexpr std::size_t kStagingKeptBytes = std::size_t{8} << 20;
  static constexpr std::size_t kStagingKeptBuffers = 4;

  /// A linked program for the two sources, built with the current context on first use.
  /// Throws GPUError with the compile or link log. `reused` tells whether it was cached.
  std::shared_ptr<const ProgramInfo> program(const std::string& vertexName, const std::string& vertexSource,
                                             const std::string& fragmentName, const std::string& fragmentSource,
                                             bool* reused = nullptr);
  /// Builds the program on the calling (non-GPU) thread through a second context that shares
  /// objects with the main one, so later pipelines take it from the cache.
  void prewarm(const std::string& vertexName, const std::string& vertexSource, const std::string& fragmentName,
               const std::string& fragmentSource);

  std::string rendererName() const;
  int maxTextureSize() const;

  /// Objects of the GPU thread's own: a framebuffer for a texture used as a render target or
  /// read back, uniform buffers per binding point, the empty vertex array.
  unsigned framebufferFor(unsigned texture);
  /// A texture of `bytes` about to be deleted: its framebuffer goes, and its storage counts
  /// towards the next return of freed memory (`frameFinished`).
  void forgetTexture(unsigned texture, std::size_t bytes);
  /// A command buffer was sent on, the one before it drawn (GPU thread). Once textures of kReturnFreedBytes or more
  /// were deleted since the last time, and no job waits, the memory the process has freed is
  /// handed back to the system: the storage of large textures, freed on this thread, would
  /// otherwise stay in the allocator's arenas as free but resident pages.
  void frameFinished();
  static constexpr std::size_t kReturnFreedBytes = std::size_t{32} << 20;
  /// Blocks of this size and more are mapped apart from the allocator's arenas, and unmapped as
  /// they are freed, for the life of the process once a device was opened (glibc would otherwise
  /// raise the threshold to the largest block freed so far: see the constructor).
  static constexpr std::size_t kMappedBlockBytes = std::size_t{256} << 10;
  /// A pass that clears only part of its target: the area (from the target's top) and the clear
  /// colour of the last whole clear of a texture, while everything outside the area is still what
  /// that clear left (nothing drawn or copied there since). A pass clearing to the same colour
  /// around the same area needs to clear only the area.
  struct ClearedAround {
    int x = 0, y = 0, width = 0, height = 0;
    double red = 0, green = 0, blue = 0, alpha = 0;
    friend bool operator==(const ClearedAround&, const ClearedAround&) = default;
  };
  std::optional<ClearedAround>& clearedAround(unsigned texture);
  /// Whether read-backs may ask for B, G, R, A bytes (GL_EXT_read_format_bgra); turned off for
  /// good when a driver that claims it refuses such a read (tests turn it off to run the other way).
  bool readsBGRA() const;
  void setReadsBGRA(bool reads);
  /// Whether a read-back may write its rows last first (GL_ANGLE_pack_reverse_row_order), so a
  /// block is read right way up in one call (tests turn it off to read row by row).
  bool readsRowsReversed() const;
  void setReadsRowsReversed(bool reads);
  /// Whether textures stored B, G, R, A can be render targets and be read back in that order
  /// (GL_EXT_texture_format_BGRA8888 with GL_EXT_read_format_bgra), for `canvasOrder` textures.
  /// Any thread.
  bool rendersCanvasOrder() const;
  /// Whether RGBA32Float textures can be render targets (GL_EXT_color_buffer_float). Any thread.
  bool rendersToFloatTextures() const;
  unsigned uniformBuffer(unsigned binding);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::gpu::detail
