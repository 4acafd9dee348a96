// The GPU thread and its context. EGL runs on Mesa's surfaceless platform when the driver offers
// it (no window system is needed: every picture goes to a texture and the UI composites read-back
// frames), else on the default display with a 1 × 1 pbuffer.
#include <Platform/GPU/GPULog.h>
#include <Platform/GPU/detail/DeviceCore.h>

#include <Platform/Core/Log.h>
#include <Platform/GPU/GPUError.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <malloc.h>
#include <sched.h>

#include <charconv>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace platform::gpu::detail {
namespace {

bool hasExtension(const char* list, std::string_view name) {
  if (!list) return false;
  std::string_view all(list);
  std::size_t pos = 0;
  while ((pos = all.find(name, pos)) != std::string_view::npos) {
    const bool startOk = pos == 0 || all[pos - 1] == ' ';
    const bool endOk = pos + name.size() == all.size() || all[pos + name.size()] == ' ';
    if (startOk && endOk) return true;
    pos += name.size();
  }
  return false;
}

// Tells the core a spinning thread waits, without giving it up.
inline void pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Spins until `ready()` or `spin` has passed, giving way now and then to any thread ready on this
// core: the thread that makes it ready may share the core, and must not wait for the spin.
template <typename Ready>
bool spinUntil(const Ready& ready, std::chrono::microseconds spin) {
  if (ready()) return true;
  const auto until = std::chrono::steady_clock::now() + spin;
  for (;;) {
    for (int i = 0; i < 16; ++i) {
      pause();
      if (ready()) return true;
    }
    if (std::chrono::steady_clock::now() >= until) return false;
    sched_yield();
  }
}

std::string eglErrorText(const char* what) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04x)", what, static_cast<unsigned>(eglGetError()));
  return buf;
}

unsigned compile(GLenum stage, const std::string& name, const std::string& source) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string info(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, info.data());
    glDeleteShader(shader);
    while (!info.empty() && (info.back() == '\0' || info.back() == '\n')) info.pop_back();
    throw GPUError("shader function '" + name + "' failed to compile: " + info);
  }
  return shader;
}

// "VertexBuffer3" → 3 for the vertex table; "FragmentBuffer0" → 0 for the fragment table.
bool parseIndexed(std::string_view text, std::string_view prefix, int& index) {
  if (text.substr(0, prefix.size()) != prefix || text.size() == prefix.size()) return false;
  const auto digits = text.substr(prefix.size());
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  return ec == std::errc() && end == digits.data() + digits.size() && index >= 0;
}

constexpr int kMaxBufferIndex = 11;  // bindings 0…11 vertex, 12…23 fragment (ES 3 guarantees 24)
constexpr int kMaxTextureIndex = 15;

ProgramInfo introspect(GLuint program, const std::string& label) {
  ProgramInfo info;
  info.program = program;
  GLint blocks = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
  for (GLint b = 0; b < blocks; ++b) {
    char name[128] = {};
    glGetActiveUniformBlockName(program, static_cast<GLuint>(b), sizeof name, nullptr, name);
    ProgramInfo::Block block;
    block.blockIndex = static_cast<unsigned>(b);
    if (parseIndexed(name, "VertexBuffer", block.bufferIndex)) {
      block.fragment = false;
    } else if (parseIndexed(name, "FragmentBuffer", block.bufferIndex)) {
      block.fragment = true;
    } else {
      throw GPUError("pipeline " + label + ": uniform block '" + name +
                     "' must be named VertexBuffer<n> or FragmentBuffer<n>");
    }
    if (block.bufferIndex > kMaxBufferIndex)
      throw GPUError("pipeline " + label + ": uniform block '" + name + "' has a buffer index above 11");
    block.binding = static_cast<unsigned>(block.bufferIndex + (block.fragment ? kMaxBufferIndex + 1 : 0));
    GLint size = 0;
    glGetActiveUniformBlockiv(program, block.blockIndex, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
    block.dataSize = size;
    glUniformBlockBinding(program, block.blockIndex, block.binding);
    info.blocks.push_back(block);
  }
  GLint uniforms = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
  glUseProgram(program);
  int unit = 0;
  for (GLint u = 0; u < uniforms; ++u) {
    char name[128] = {};
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program, static_cast<GLuint>(u), sizeof name, nullptr, &size, &type, name);
    if (ProgramInfo::Value value; type == GL_FLOAT_VEC4 && parseIndexed(name, "FragmentValue", value.bufferIndex)) {
      if (value.bufferIndex > kMaxBufferIndex)
        throw GPUError("pipeline " + label + ": uniform '" + name + "' has a buffer index above 11");
      value.location = glGetUniformLocation(program, name);
      info.values.push_back(value);
      continue;
    }
    if (type != GL_SAMPLER_2D) continue;
    // "tex3_s0": texture 3 through sampler state 0; "tex3": texture 3 with nearest, clamped reads.
    std::string_view text(name);
    ProgramInfo::Sampler s;
    s.unit = unit;
    const auto split = text.find("_s");
    const bool indexed = split == std::string_view::npos ? parseIndexed(text, "tex", s.textureIndex)
                                                         : parseIndexed(text.substr(0, split), "tex", s.textureIndex) &&
                                                               parseIndexed(text.substr(split), "_s", s.samplerIndex);
    if (!indexed || s.textureIndex > kMaxTextureIndex || s.samplerIndex > kMaxTextureIndex)
      throw GPUError("pipeline " + label + ": sampler '" + std::string(text) +
                     "' must be named tex<n> or tex<n>_s<m> (n, m at most 15)");
    glUniform1i(glGetUniformLocation(program, name), unit);
    info.samplers.push_back(s);
    ++unit;
  }
  glUseProgram(0);
  return info;
}

ProgramInfo build(const std::string& vertexName, const std::string& vertexSource, const std::string& fragmentName,
                  const std::string& fragmentSource) {
  const std::string label = "'" + vertexName + "' + '" + fragmentName + "'";
  const GLuint vs = compile(GL_VERTEX_SHADER, vertexName, vertexSource);
  GLuint fs = 0;
  try {
    fs = compile(GL_FRAGMENT_SHADER, fragmentName, fragmentSource);
  } catch (...) {
    glDeleteShader(vs);
    throw;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, length, nullptr, text.data());
    glDeleteProgram(program);
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
    throw GPUError("pipeline " + label + " failed to link: " + text);
  }
  try {
    return introspect(program, label);
  } catch (...) {
    glDeleteProgram(program);
    throw;
  }
}

// What a `sync` waits for. Shared with its job: the GPU thread still notifies after the caller may
// have seen it done.
struct SyncAnswer {
  std::atomic<int> done{0};
  std::exception_ptr error;
};

}  // namespace

struct DeviceCore::Impl {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLConfig config = nullptr;
  EGLContext context = EGL_NO_CONTEXT;
  EGLSurface surface = EGL_NO_SURFACE;  // only without surfaceless contexts
  bool surfaceless = false;
  std::string renderer;
  int maxTextureSize = 0;

  std::mutex mutex;
  std::condition_variable wake;
  std::deque<UniqueFunction<void()>> jobs;
  bool runningJobs = false;  // guarded by mutex: a job runs, or others wait
  // Jobs posted so far, for the GPU thread to spin on before it sleeps.
  std::atomic<std::uint64_t> posted{0};
  // The job the GPU thread runs, held here rather than on that thread's stack: a child forked
  // meanwhile has no GPU thread, and its leak checker, which reads only the memory of threads the
  // child has, would report the job as leaked. Only the GPU thread touches it.
  UniqueFunction<void()> running;
  // The answer of the sync job that just ran, given once the loop is back (GPU thread only).
  std::shared_ptr<SyncAnswer> answerDue;
  bool stopping = false;
  std::thread thread;
  std::thread::id threadId;

  std::mutex programMutex;
  std::map<std::string, std::shared_ptr<const ProgramInfo>> programs;

  std::mutex stagingMutex;
  std::vector<Staging> staging;  // guarded by stagingMutex

  // GPU thread only.
  std::unordered_map<unsigned, unsigned> framebuffers;
  std::unordered_map<unsigned, std::optional<ClearedAround>> clearedAround;
  std::unordered_map<unsigned, unsigned> uniformBuffers;
  std::size_t deletedTextureBytes = 0;  // since memory was last handed back
  GLuint vertexArray = 0;
  bool readsBGRA = false;
  bool readsRowsReversed = false;
  bool rendersCanvasOrder = false;
  bool rendersToFloat = false;

  void open() {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (getPlatformDisplay && hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
      display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY) throw GPUError("no EGL display");
    if (!eglInitialize(display, nullptr, nullptr)) throw GPUError(eglErrorText("eglInitialize"));
    if (!eglBindAPI(EGL_OPENGL_ES_API)) throw GPUError(eglErrorText("eglBindAPI"));
    surfaceless = hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES3_BIT,
                                       EGL_SURFACE_TYPE,
                                       surfaceless ? 0 : EGL_PBUFFER_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1)
      throw GPUError("no EGL configuration for OpenGL ES 3");
    context = createContext(EGL_NO_CONTEXT);
    if (!surfaceless) {
      const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
      surface = eglCreatePbufferSurface(display, config, pbufferAttributes);
      if (surface == EGL_NO_SURFACE) throw GPUError(eglErrorText("eglCreatePbufferSurface"));
    }
  }

  EGLContext createContext(EGLContext share) const {
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext made = eglCreateContext(display, config, share, attributes);
    if (made == EGL_NO_CONTEXT) throw GPUError(eglErrorText("eglCreateContext (OpenGL ES 3.0)"));
    return made;
  }

  void close() {
    if (display == EGL_NO_DISPLAY) return;
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    eglTerminate(display);
    display = EGL_NO_DISPLAY;
  }

  void run(std::promise<void>& ready) {
    try {
      if (!eglMakeCurrent(display, surface, surface, context)) throw GPUError(eglErrorText("eglMakeCurrent"));
      renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
      glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
      glGenVertexArrays(1, &vertexArray);
      glBindVertexArray(vertexArray);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
      readsBGRA = hasExtension(extensions, "GL_EXT_read_format_bgra");
      readsRowsReversed = hasExtension(extensions, "GL_ANGLE_pack_reverse_row_order");
      rendersCanvasOrder = readsBGRA && hasExtension(extensions, "GL_EXT_texture_format_BGRA8888");
      rendersToFloat = hasExtension(extensions, "GL_EXT_color_buffer_float");
      ready.set_value();
    } catch (...) {
      ready.set_exception(std::current_exception());
      return;
    }
    for (;;) {
      {
        std::unique_lock lock(mutex);
        if (jobs.empty() && !stopping) {
          runningJobs = false;
          // The next job often follows within microseconds (a caller's wait after its upload,
          // the next upload): waiting for it a little spares the wake-up.
          const auto seen = posted.load(std::memory_order_relaxed);
          lock.unlock();
          spinUntil([&] { return posted.load(std::memory_order_relaxed) != seen; }, kSpin);
          lock.lock();
          wake.wait(lock, [&] { return stopping || !jobs.empty(); });
        }
        if (jobs.empty()) break;
        runningJobs = true;
        running = std::move(jobs.front());
        jobs.pop_front();
      }
      running();
      running = nullptr;
      if (answerDue) {
        // The caller it wakes often posts again at once (an upload after its wait): with nothing
        // else waiting, this thread counts as idle before that, so the post finds it so.
        {
          std::lock_guard lock(mutex);
          if (jobs.empty()) runningJobs = false;
        }
        answerDue->done.store(1, std::memory_order_release);
        answerDue->done.notify_one();
        answerDue.reset();
      }
    }
    glFinish();
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglReleaseThread();
  }
};

static void keepLargeBlocksMapped() {
  // The software rasteriser allocates texture storage and its frames' bins with malloc, blocks of
  // a few hundred KiB to tens of MiB. glibc maps such blocks apart from its arenas, but once one
  // of them is freed it raises its mapping threshold to that block's size, and from then on every
  // block below it comes from an arena, whose free space stays resident (the arena keeps its
  // pages, split among the blocks still in use around them). A fixed threshold keeps each large
  // block in a mapping of its own, unmapped as it is freed.
  ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(DeviceCore::kMappedBlockBytes));
}

DeviceCore::DeviceCore() : impl_(std::make_unique<Impl>()) {
  keepLargeBlocksMapped();
  try {
    impl_->open();
    std::promise<void> ready;
    auto started = ready.get_future();
    impl_->thread = std::thread([this, &ready] { impl_->run(ready); });
    impl_->threadId = impl_->thread.get_id();
    try {
      started.get();
    } catch (...) {
      impl_->thread.join();
      throw;
    }
  } catch (...) {
    impl_->close();
    throw;
  }
  gpuLog().info("GPU device on '{}'", impl_->renderer);
}

DeviceCore::~DeviceCore() {
  if (onGPUThread()) {
    // The last owner let go inside a GPU job (a deletion posted by a texture that outlived its
    // device). The thread cannot join itself: it stops after this job, and its state stays
    // allocated for it.
    {
      std::lock_guard lock(impl_->mutex);
      impl_->stopping = true;
    }
    impl_->thread.detach();
    (void)impl_.release();
    return;
  }
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->wake.notify_one();
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_->close();
}

bool DeviceCore::onGPUThread() const { return std::this_thread::get_id() == impl_->threadId; }

bool DeviceCore::post(UniqueFunction<void()> job) {
  bool next = false;
  {
    std::lock_guard lock(impl_->mutex);
    next = !impl_->runningJobs && impl_->jobs.empty();
    impl_->jobs.push_back(std::move(job));
    impl_->posted.fetch_add(1, std::memory_order_relaxed);
  }
  impl_->wake.notify_one();
  return next;
}

int DeviceCore::spinWhile(const std::atomic<int>& value, int old, std::chrono::microseconds spin) {
  int seen = old;
  spinUntil([&] { return (seen = value.load(std::memory_order_acquire)) != old; }, spin);
  return seen;
}

int DeviceCore::awaitChange(const std::atomic<int>& value, int old, std::chrono::microseconds spin) {
  int seen = spinWhile(value, old, spin);
  if (seen != old) return seen;
  while ((seen = value.load(std::memory_order_acquire)) == old) value.wait(old, std::memory_order_acquire);
  return seen;
}

void DeviceCore::sync(UniqueFunction<void()> job) {
  if (onGPUThread()) {
    job();
    return;
  }
  auto answer = std::make_shared<SyncAnswer>();
  post([&job, answer, impl = impl_.get()]() mutable {
    try {
      job();
    } catch (...) {
      answer->error = std::current_exception();
    }
    impl->answerDue = std::move(answer);
  });
  // No spin here: a job may take milliseconds (a frame's read-back waits for its drawing), and a
  // spin would only burn the core meanwhile. The hand-overs of known, short work spin instead.
  while (answer->done.load(std::memory_order_acquire) == 0) answer->done.wait(0, std::memory_order_acquire);
  if (answer->error) std::rethrow_exception(answer->error);
}

std::shared_ptr<const ProgramInfo> DeviceCore::program(const std::string& vertexName, const std::string& vertexSource,
                                                       const std::string& fragmentName,
                                                       const std::string& fragmentSource, bool* reused) {
  const std::string key = vertexSource + '\0' + fragmentSource;
  {
    std::lock_guard lock(impl_->programMutex);
    if (auto it = impl_->programs.find(key); it != impl_->programs.end()) {
      if (reused) *reused = true;
      return it->second;
    }
  }
  auto info = std::make_shared<const ProgramInfo>(build(vertexName, vertexSource, fragmentName, fragmentSource));
  std::lock_guard lock(impl_->programMutex);
  // Two builders may race for one key; the first one's program stays, the other is dropped.
  auto [it, inserted] = impl_->programs.emplace(key, info);
  if (!inserted) glDeleteProgram(info->program);
  if (reused) *reused = !inserted;
  return it->second;
}

void DeviceCore::prewarm(const std::string& vertexName, const std::string& vertexSource,
                         const std::string& fragmentName, const std::string& fragmentSource) {
  if (onGPUThread()) {
    program(vertexName, vertexSource, fragmentName, fragmentSource);
    return;
  }
  EGLContext worker = impl_->createContext(impl_->context);
  EGLSurface surface = EGL_NO_SURFACE;
  if (!impl_->surfaceless) {
    const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    surface = eglCreatePbufferSurface(impl_->display, impl_->config, pbufferAttributes);
  }
  struct Release {
    Impl& impl;
    EGLContext context;
    EGLSurface surface;
    ~Release() {
      eglMakeCurrent(impl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      if (surface != EGL_NO_SURFACE) eglDestroySurface(impl.display, surface);
      eglDestroyContext(impl.display, context);
      eglReleaseThread();
    }
  } release{*impl_, worker, surface};
  if (!eglMakeCurrent(impl_->display, surface, surface, worker))
    throw GPUError(eglErrorText("eglMakeCurrent (worker)"));
  program(vertexName, vertexSource, fragmentName, fragmentSource);
  // The GPU thread may use the program as soon as it is in the cache; finish it here first.
  glFinish();
}

std::string DeviceCore::rendererName() const { return impl_->renderer; }
int DeviceCore::maxTextureSize() const { return impl_->maxTextureSize; }

unsigned DeviceCore::framebufferFor(unsigned texture) {
  auto& fbo = impl_->framebuffers[texture];
  if (fbo == 0) {
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  }
  return fbo;
}

std::optional<DeviceCore::ClearedAround>& DeviceCore::clearedAround(unsigned texture) {
  return impl_->clearedAround[texture];
}

void DeviceCore::forgetTexture(unsigned texture, std::size_t bytes) {
  impl_->clearedAround.erase(texture);
  if (auto it = impl_->framebuffers.find(texture); it != impl_->framebuffers.end()) {
    glDeleteFramebuffers(1, &it->second);
    impl_->framebuffers.erase(it);
  }
  impl_->deletedTextureBytes += bytes;
}

void DeviceCore::frameFinished() {
  if (impl_->deletedTextureBytes < kReturnFreedBytes) return;
  {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->jobs.empty()) return;  // a later frame, when the GPU thread has nothing waiting
  }
  impl_->deletedTextureBytes = 0;
  // After a finished frame: the driver has let go of what the frames before it used, so the
  // storage of the textures deleted since is free by now.
  ::malloc_trim(0);
}

DeviceCore::Staging DeviceCore::takeStaging(std::size_t size) {
  {
    std::lock_guard lock(impl_->stagingMutex);
    auto& kept = impl_->staging;
    for (auto it = kept.begin(); it != kept.end(); ++it) {
      if (it->size >= size && it->size / 2 <= size) {
        Staging found = std::move(*it);
        kept.erase(it);
        return found;
      }
    }
  }
  // Fresh pages are faulted in as the rows are copied; a kept buffer's are already there.
  return Staging{std::make_unique_for_overwrite<std::uint8_t[]>(size), size};
}

void DeviceCore::giveBackStaging(Staging staging) {
  if (!staging.bytes || staging.size > kStagingKeptBytes) return;
  std::lock_guard lock(impl_->stagingMutex);
  auto& kept = impl_->staging;
  std::size_t total = staging.size;
  for (const Staging& s : kept) total += s.size;
  // The oldest go first: what an app uploads now is what it will upload next.
  while (!kept.empty() && (total > kStagingKeptBytes || kept.size() >= kStagingKeptBuffers)) {
    total -= kept.front().size;
    kept.erase(kept.begin());
  }
  kept.push_back(std::move(staging));
}

bool DeviceCore::readsBGRA() const { return impl_->readsBGRA; }

bool DeviceCore::rendersToFloatTextures() const { return impl_->rendersToFloat; }

void DeviceCore::setReadsBGRA(bool reads) { impl_->readsBGRA = reads; }

bool DeviceCore::readsRowsReversed() const { return impl_->readsRowsReversed; }

void DeviceCore::setReadsRowsReversed(bool reads) { impl_->readsRowsReversed = reads; }

bool DeviceCore::rendersCanvasOrder() const { return impl_->rendersCanvasOrder; }

unsigned DeviceCore::uniformBuffer(unsigned binding) {
  auto& buffer = impl_->uniformBuffers[binding];
  if (buffer == 0) glGenBuffers(1, &buffer);
  return buffer;
}

}  // namespace platform::gpu::detail
