// Replays recorded passes on the GPU thread. A fault found there (a block the draw cannot fill, a
// texture slot left empty) does not stop the GPU thread: the draw is skipped, the buffer ends in
// the Error status with the reason, and a log line says what was lost.
#include <Platform/GPU/GPULog.h>
#include <Platform/GPU/CommandBuffer.h>

#include <Platform/Core/Log.h>
#include <Platform/GPU/Buffer.h>
#include <Platform/GPU/Drawable.h>
#include <Platform/GPU/RenderCommandEncoder.h>
#include <Platform/GPU/RenderPipelineState.h>
#include <Platform/GPU/SamplerState.h>
#include <Platform/GPU/Texture.h>
#include <Platform/GPU/detail/Commands.h>
#include <Platform/GPU/detail/DeviceCore.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

namespace platform::gpu {
namespace {

GLenum glFactor(BlendFactor f) {
  switch (f) {
    case BlendFactor::Zero:
      return GL_ZERO;
    case BlendFactor::One:
      return GL_ONE;
    case BlendFactor::SourceAlpha:
      return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSourceAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
  }
  return GL_ONE;
}

// The argument tables of the pass being replayed.
struct PassState {
  std::shared_ptr<RenderPipelineState> pipeline;
  std::array<std::vector<std::uint8_t>, 12> vertexBytes;
  std::array<std::vector<std::uint8_t>, 12> fragmentBytes;
  std::array<std::shared_ptr<Texture>, 16> textures;
  std::array<std::shared_ptr<SamplerState>, 16> samplers;
  bool storeDiscarded = false;
  int targetHeight = 0;
  std::optional<ScissorRect> area;  // the pass's render area, which every scissor is cut to
  int draws = 0;                    // drawn so far in the pass
};

// `r` cut to `area` (an empty rectangle where they do not meet).
ScissorRect within(const ScissorRect& r, const ScissorRect& area) {
  const int x0 = std::max(r.x, area.x), y0 = std::max(r.y, area.y);
  const int x1 = std::min(r.x + r.width, area.x + area.width), y1 = std::min(r.y + r.height, area.y + area.height);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// GL counts rows from the bottom of the target.
void applyScissor(const ScissorRect& r, int targetHeight) {
  glEnable(GL_SCISSOR_TEST);
  glScissor(r.x, targetHeight - r.y - r.height, r.width, r.height);
}

std::string draw(detail::DeviceCore& core, PassState& s, const detail::Command& c) {
  if (!s.pipeline) return "draw without a pipeline";
  const auto& program = s.pipeline->program();
  for (const auto& block : program.blocks) {
    auto& bytes = block.fragment ? s.fragmentBytes[static_cast<std::size_t>(block.bufferIndex)]
                                 : s.vertexBytes[static_cast<std::size_t>(block.bufferIndex)];
    if (bytes.empty())
      return std::string(block.fragment ? "fragment" : "vertex") + " buffer " + std::to_string(block.bufferIndex) +
             " is not set";
    // A short record reads zeros past its end, as the block's std140 size demands the bytes.
    if (bytes.size() < static_cast<std::size_t>(block.dataSize)) bytes.resize(static_cast<std::size_t>(block.dataSize));
    const GLuint buffer = core.uniformBuffer(block.binding);
    glBindBuffer(GL_UNIFORM_BUFFER, buffer);
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(bytes.size()), bytes.data(), GL_STREAM_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, block.binding, buffer);
  }
  for (const auto& sampler : program.samplers) {
    const auto& texture = s.textures[static_cast<std::size_t>(sampler.textureIndex)];
    if (!texture) return "fragment texture " + std::to_string(sampler.textureIndex) + " is not set";
    GLuint samplerName = 0;
    if (sampler.samplerIndex >= 0) {
      const auto& state = s.samplers[static_cast<std::size_t>(sampler.samplerIndex)];
      if (!state) return "fragment sampler " + std::to_string(sampler.samplerIndex) + " is not set";
      samplerName = state->glName();
    }
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(sampler.unit));
    glBindTexture(GL_TEXTURE_2D, texture->glName());
    glBindSampler(static_cast<GLuint>(sampler.unit), samplerName);
  }
  glUseProgram(program.program);
  for (const auto& value : program.values) {
    auto& bytes = s.fragmentBytes[static_cast<std::size_t>(value.bufferIndex)];
    if (bytes.empty()) return "fragment buffer " + std::to_string(value.bufferIndex) + " is not set";
    if (bytes.size() < 4 * sizeof(GLfloat)) bytes.resize(4 * sizeof(GLfloat));
    GLfloat v[4];
    std::memcpy(v, bytes.data(), sizeof v);
    glUniform4fv(value.location, 1, v);
  }
  const auto& d = s.pipeline->descriptor();
  if (d.blendingEnabled) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(glFactor(d.sourceRGBBlendFactor), glFactor(d.destinationRGBBlendFactor),
                        glFactor(d.sourceAlphaBlendFactor), glFactor(d.destinationAlphaBlendFactor));
  } else {
    glDisable(GL_BLEND);
  }
  const GLenum mode = c.strip ? GL_TRIANGLE_STRIP : GL_TRIANGLES;
  if (c.instances == 1)
    glDrawArrays(mode, c.start, c.count);
  else if (c.instances > 1)
    glDrawArraysInstanced(mode, c.start, c.count, c.instances);
  return {};
}

// At most one buffer is drawn behind the one being sent. A driver that rasterises on threads of
// its own (llvmpipe) keeps what a frame used (its target, the textures it read) until it takes
// that frame's slot again, and it takes the first free slot: frames flushed while earlier ones
// were still drawn open further slots that may then hold dropped textures' storage indefinitely,
// growing with each burst of frames. Waiting for the previous buffer before this one goes keeps
// two slots in turn, each released by the next use; this buffer's commands were recorded for the
// driver meanwhile, while the previous one was drawn. GPU thread.
GLsync& previousBuffer() {
  static thread_local GLsync previous = nullptr;
  return previous;
}

void awaitPreviousBuffer() {
  GLsync& previous = previousBuffer();
  if (!previous) return;
  glClientWaitSync(previous, 0, GL_TIMEOUT_IGNORED);
  glDeleteSync(previous);
  previous = nullptr;
}

// Whether another draw follows `at` in its pass.
bool drawFollows(const std::vector<detail::Command>& commands, std::size_t at) {
  for (std::size_t i = at + 1; i < commands.size(); ++i) {
    if (commands[i].kind == detail::CommandKind::EndPass) return false;
    if (commands[i].kind == detail::CommandKind::Draw) return true;
  }
  return false;
}

// Whether another pass begins after `at`.
bool passFollows(const std::vector<detail::Command>& commands, std::size_t at) {
  for (std::size_t i = at + 1; i < commands.size(); ++i)
    if (commands[i].kind == detail::CommandKind::BeginPass) return true;
  return false;
}

std::string replay(detail::DeviceCore& core, const detail::CommandList& list) {
  PassState s;
  std::string firstError;
  for (std::size_t at = 0; at < list.commands.size(); ++at) {
    const auto& c = list.commands[at];
    switch (c.kind) {
      case detail::CommandKind::BeginPass: {
        s = PassState{};
        const auto& a = c.pass.colorAttachment;
        glBindFramebuffer(GL_FRAMEBUFFER, core.framebufferFor(a.texture->glName()));
        glViewport(0, 0, a.texture->width(), a.texture->height());
        s.storeDiscarded = a.storeAction == StoreAction::DontCare;
        s.targetHeight = a.texture->height();
        s.area = c.pass.renderArea;
        // The clear covers the whole target, so nothing outside the area keeps an older picture.
        // Where the last whole clear to this colour around this area still stands outside it
        // (draws stay inside), clearing the area again is enough: on a phone-sized target under
        // opaque bars, the rows outside are most of the clear's cost.
        auto& around = core.clearedAround(a.texture->glName());
        const auto wanted = s.area ? std::optional(detail::DeviceCore::ClearedAround{
                                         s.area->x, s.area->y, s.area->width, s.area->height, a.clearColor.red,
                                         a.clearColor.green, a.clearColor.blue, a.clearColor.alpha})
                                   : std::nullopt;
        // A pass whose draws cover its whole area leaves the area as it is; around it the clear
        // colour is kept as for a clearing pass, so it clears only when that no longer stands.
        const bool clears = a.loadAction == LoadAction::Clear ||
                            (a.loadAction == LoadAction::DontCare && wanted && around != wanted);
        if (clears) {
          glClearColor(static_cast<float>(a.clearColor.red), static_cast<float>(a.clearColor.green),
                       static_cast<float>(a.clearColor.blue), static_cast<float>(a.clearColor.alpha));
          if (wanted && around == wanted) {
            applyScissor(*s.area, s.targetHeight);
          } else {
            glDisable(GL_SCISSOR_TEST);
            around = wanted;
          }
          glClear(GL_COLOR_BUFFER_BIT);
        } else if (!s.area) {
          around.reset();  // its draws may reach anywhere
        }
        if (s.storeDiscarded) around.reset();  // the target's contents are undefined after it
        if (s.area)
          applyScissor(*s.area, s.targetHeight);
        else
          glDisable(GL_SCISSOR_TEST);
        break;
      }
      case detail::CommandKind::SetPipeline:
        s.pipeline = c.pipeline;
        break;
      case detail::CommandKind::SetBytes:
        (c.fragment ? s.fragmentBytes : s.vertexBytes)[static_cast<std::size_t>(c.index)] = c.bytes;
        break;
      case detail::CommandKind::SetTexture:
        s.textures[static_cast<std::size_t>(c.index)] = c.texture;
        break;
      case detail::CommandKind::SetSampler:
        s.samplers[static_cast<std::size_t>(c.index)] = c.sampler;
        break;
      case detail::CommandKind::SetScissor:
        applyScissor(s.area ? within(c.scissor, *s.area) : c.scissor, s.targetHeight);
        break;
      case detail::CommandKind::Draw:
        if (auto error = draw(core, s, c); !error.empty()) {
          gpuLog().error("draw skipped: {}", error);
          if (firstError.empty()) firstError = error;
        }
        // The pass's first draw goes to the driver at once when more follow: a software
        // rasteriser draws it while this thread prepares the rest, instead of taking up the whole
        // pass only once it is all prepared. The draws land as they would in one go. It goes
        // once the buffer before is drawn, as a whole buffer would.
        if (++s.draws == 1 && drawFollows(list.commands, at)) {
          awaitPreviousBuffer();
          glFlush();
        }
        break;
      case detail::CommandKind::EndPass:
        glDisable(GL_SCISSOR_TEST);
        if (s.storeDiscarded) {
          const GLenum attachment = GL_COLOR_ATTACHMENT0;
          glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &attachment);
        }
        // A pass followed by another goes to the driver at its end, as the first draw does: a
        // software rasteriser draws it while the next is prepared, and it picks its fastest way
        // for a pass's draws by what they all are, which a later pass's draws then do not spoil.
        if (s.draws > 0 && passFollows(list.commands, at)) {
          awaitPreviousBuffer();
          glFlush();
        }
        s = PassState{};
        break;
      case detail::CommandKind::Present:
        // Every earlier command of the buffer has been issued; reads of the texture queue behind them.
        c.drawable->didPresent();
        break;
    }
  }
  return firstError;
}

}  // namespace

struct CommandBuffer::State {
  mutable std::mutex mutex;
  std::condition_variable done;
  CommandBufferStatus status = CommandBufferStatus::NotEnqueued;
  std::string error;
};

CommandBuffer::CommandBuffer(std::shared_ptr<detail::DeviceCore> core)
    : core_(std::move(core)), list_(std::make_shared<detail::CommandList>()), state_(std::make_shared<State>()) {}

CommandBuffer::~CommandBuffer() = default;

void CommandBuffer::checkEncodable(const char* call) const {
  if (committed_) throw std::logic_error(std::string("CommandBuffer::") + call + " after commit");
  if (openEncoder_ && !openEncoder_->isEnded())
    throw std::logic_error(std::string("CommandBuffer::") + call + " while an encoder is open");
}

std::shared_ptr<RenderCommandEncoder> CommandBuffer::makeRenderCommandEncoder(const RenderPassDescriptor& pass) {
  checkEncodable("makeRenderCommandEncoder");
  if (!pass.colorAttachment.texture) return nullptr;
  detail::Command c(detail::CommandKind::BeginPass);
  c.pass = pass;
  list_->commands.push_back(std::move(c));
  openEncoder_ = std::make_shared<RenderCommandEncoder>(list_);
  return openEncoder_;
}

void CommandBuffer::present(std::shared_ptr<Drawable> drawable) {
  checkEncodable("present");
  if (!drawable) return;
  detail::Command c(detail::CommandKind::Present);
  c.drawable = std::move(drawable);
  list_->commands.push_back(std::move(c));
}

void CommandBuffer::commit() {
  checkEncodable("commit");
  committed_ = true;
  for (auto& c : list_->commands) {
    if (c.kind == detail::CommandKind::SetBytes && c.buffer) {
      const auto* p = static_cast<const std::uint8_t*>(c.buffer->contents());
      c.bytes.assign(p + c.offset, p + c.buffer->length());
      c.buffer.reset();
    }
  }
  {
    std::lock_guard lock(state_->mutex);
    state_->status = CommandBufferStatus::Committed;
  }
  for (const auto& c : list_->commands)
    if (c.kind == detail::CommandKind::Present && c.drawable) c.drawable->didCommit();
  core_->post([core = core_.get(), list = std::move(list_), state = state_] {
    const std::string error = replay(*core, *list);
    awaitPreviousBuffer();
    previousBuffer() = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Texture reads after this buffer wait for its commands; the flush lets them start now.
    glFlush();
    core->frameFinished();
    {
      std::lock_guard lock(state->mutex);
      state->status = error.empty() ? CommandBufferStatus::Completed : CommandBufferStatus::Error;
      state->error = error;
    }
    state->done.notify_all();
  });
}

void CommandBuffer::waitUntilCompleted() {
  std::unique_lock lock(state_->mutex);
  if (state_->status == CommandBufferStatus::NotEnqueued) return;
  state_->done.wait(lock, [&] { return state_->status != CommandBufferStatus::Committed; });
}

CommandBufferStatus CommandBuffer::status() const {
  std::lock_guard lock(state_->mutex);
  return state_->status;
}

std::string CommandBuffer::error() const {
  std::lock_guard lock(state_->mutex);
  return state_->error;
}

}  // namespace platform::gpu
