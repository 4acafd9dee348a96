#include <Platform/GPU/Device.h>

#include <Platform/GPU/Buffer.h>
#include <Platform/GPU/GPUError.h>
#include <Platform/GPU/Library.h>
#include <Platform/GPU/detail/DeviceCore.h>

#include <GLES3/gl3.h>
// After gl3.h: the extension header needs its types.
#include <GLES2/gl2ext.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <cstring>
#include <vector>

namespace platform::gpu {
namespace {

void checkFunctions(const RenderPipelineDescriptor& d) {
  if (!d.vertexFunction || !d.fragmentFunction) throw GPUError("pipeline without a vertex or fragment function");
  if (d.vertexFunction->stage() != FunctionStage::Vertex)
    throw GPUError("'" + d.vertexFunction->name() + "' is not a vertex function");
  if (d.fragmentFunction->stage() != FunctionStage::Fragment)
    throw GPUError("'" + d.fragmentFunction->name() + "' is not a fragment function");
}

GLint glWrap(SamplerAddressMode m) { return m == SamplerAddressMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE; }
GLint glFilter(SamplerFilter f) { return f == SamplerFilter::Linear ? GL_LINEAR : GL_NEAREST; }

}  // namespace

namespace {

// The shared device, made on first use and never destroyed: objects released during exit still
// post their deletion to the GPU thread. One pointer serves `shared` and the drains.
std::atomic<Device*> gSharedDevice{nullptr};
std::mutex gSharedDeviceMaking;
// The process that made the device: a forked child has no GPU thread to wait for.
std::atomic<pid_t> gSharedDeviceOwner{0};

}  // namespace

Device& Device::shared() {
  if (Device* device = gSharedDevice.load(std::memory_order_acquire)) return *device;
  std::lock_guard lock(gSharedDeviceMaking);
  if (Device* device = gSharedDevice.load(std::memory_order_acquire)) return *device;
  // A device that cannot be made throws and stores nothing: the next call tries again.
  auto* made = new Device;
  gSharedDeviceOwner.store(::getpid(), std::memory_order_relaxed);
  gSharedDevice.store(made, std::memory_order_release);
  // At process end the GPU thread finishes what was posted before the driver's libraries are torn
  // down: one still in a job then (a shader compile, a frame) crashes the exit. The driver
  // registered its own teardown while the device was made, so a handler registered now runs
  // before it.
  std::atexit([] { Device::drainShared(); });
  return *made;
}

void Device::drainShared() {
  Device* device = gSharedDevice.load(std::memory_order_acquire);
  if (device == nullptr || gSharedDeviceOwner.load(std::memory_order_relaxed) != ::getpid()) return;
  device->waitUntilIdle();
}

Device::Device() : core_(std::make_shared<detail::DeviceCore>()) {}

Device::~Device() = default;

std::string Device::name() const { return core_->rendererName(); }

bool Device::rendersToFloatTextures() const { return core_->rendersToFloatTextures(); }

std::shared_ptr<CommandQueue> Device::makeCommandQueue() { return std::make_shared<CommandQueue>(core_); }

std::shared_ptr<Buffer> Device::makeBuffer(std::size_t length) {
  if (length == 0) return nullptr;
  return std::make_shared<Buffer>(length);
}

std::shared_ptr<Buffer> Device::makeBuffer(const void* bytes, std::size_t length) {
  auto buffer = makeBuffer(length);
  if (buffer) std::memcpy(buffer->contents(), bytes, length);
  return buffer;
}

std::shared_ptr<Texture> Device::makeTexture(const TextureDescriptor& d) {
  if (d.width <= 0 || d.height <= 0 || d.width > core_->maxTextureSize() || d.height > core_->maxTextureSize())
    return nullptr;
  const bool isFloat = d.pixelFormat == PixelFormat::RGBA32Float;
  const bool canvasOrder = d.canvasOrder && !isFloat && core_->rendersCanvasOrder();
  GLuint name = 0;
  core_->sync([&] {
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Storage starts undefined; a new texture reads as transparent black (all-zero bytes are 0.0f).
    std::vector<std::uint8_t> zeros(static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height) *
                                    bytesPerTexel(d.pixelFormat));
    if (canvasOrder) {
      // B, G, R, A storage has no sized format in GLES 3: the unsized one, given its texels.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, d.width, d.height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, zeros.data());
    } else {
      glTexStorage2D(GL_TEXTURE_2D, 1, isFloat ? GL_RGBA32F : GL_RGBA8, d.width, d.height);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, d.width, d.height, GL_RGBA, isFloat ? GL_FLOAT : GL_UNSIGNED_BYTE,
                      zeros.data());
    }
    // Texel reads without a sampler state are nearest and clamped (float textures are read no
    // other way in GLES 3).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  });
  return std::make_shared<Texture>(core_, name, d.width, d.height, d.pixelFormat, canvasOrder);
}

std::shared_ptr<SamplerState> Device::makeSamplerState(const SamplerDescriptor& d) {
  GLuint name = 0;
  core_->sync([&] {
    glGenSamplers(1, &name);
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, glFilter(d.minFilter));
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, glFilter(d.magFilter));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, glWrap(d.sAddressMode));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, glWrap(d.tAddressMode));
  });
  if (name == 0) return nullptr;
  return std::make_shared<SamplerState>(core_, name);
}

std::shared_ptr<Library> Device::makeDefaultLibrary() { return Library::makeDefault(); }

std::shared_ptr<RenderPipelineState> Device::makeRenderPipelineState(const RenderPipelineDescriptor& d) {
  checkFunctions(d);
  std::shared_ptr<const detail::ProgramInfo> program;
  bool reused = false;
  core_->sync([&] {
    program = core_->program(d.vertexFunction->name(), d.vertexFunction->source(), d.fragmentFunction->name(),
                             d.fragmentFunction->source(), &reused);
  });
  return std::make_shared<RenderPipelineState>(std::move(program), d, reused);
}

void Device::prewarmRenderPipeline(const RenderPipelineDescriptor& d) {
  checkFunctions(d);
  core_->prewarm(d.vertexFunction->name(), d.vertexFunction->source(), d.fragmentFunction->name(),
                 d.fragmentFunction->source());
}

void Device::waitUntilIdle() {
  core_->sync([] { glFinish(); });
}

void Device::runOnGPUThread(const std::function<void()>& work) {
  core_->sync([&] { work(); });
}

}  // namespace platform::gpu
