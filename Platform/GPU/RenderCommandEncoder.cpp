/*
 * Records a render pass as commands appended to a list shared with the encoder's creator. Each
 * recording call checks its arguments first and appends last, so a rejected call throws on the
 * encoding thread and leaves the list as it was. Raw bytes are copied into their command, while
 * buffers, textures, pipelines and samplers are kept alive by shared pointers. endEncoding closes
 * the pass, and recording calls after it throw std::logic_error.
 */
#include <Platform/GPU/RenderCommandEncoder.h>

#include <Platform/GPU/Buffer.h>
#include <Platform/GPU/detail/Commands.h>

#include <stdexcept>
#include <string>

namespace platform::gpu {
namespace {

// `limit` is the highest index allowed, not a count: 11 admits the twelve slots 0 to 11.
void checkIndex(int index, int limit, const char* what) {
  if (index < 0 || index > limit)
    throw std::invalid_argument(std::string(what) + " index " + std::to_string(index) + " is outside 0…" +
                                std::to_string(limit));
}

}  // namespace

void RenderCommandEncoder::checkOpen(const char* call) const {
  if (ended_) throw std::logic_error(std::string("RenderCommandEncoder::") + call + " after endEncoding");
}

void RenderCommandEncoder::setRenderPipelineState(std::shared_ptr<RenderPipelineState> pipeline) {
  checkOpen("setRenderPipelineState");
  detail::Command c(detail::CommandKind::SetPipeline);
  c.pipeline = std::move(pipeline);
  list_->commands.push_back(std::move(c));
}

void RenderCommandEncoder::setBuffer(std::shared_ptr<Buffer> buffer, std::size_t offset, int index, bool fragment) {
  checkOpen("setBuffer");
  checkIndex(index, 11, "buffer");
  // An offset equal to the length passes, with no bytes left after it; a null buffer gets the same
  // exception.
  if (!buffer || offset > buffer->length()) throw std::invalid_argument("buffer offset beyond the buffer");
  // The same command kind as setBytes, but it carries the buffer and an offset in place of copied
  // bytes.
  detail::Command c(detail::CommandKind::SetBytes);
  c.buffer = std::move(buffer);
  c.offset = offset;
  c.index = index;
  // Keeps the two argument tables apart: vertex buffer 3 and fragment buffer 3 are different
  // slots.
  c.fragment = fragment;
  list_->commands.push_back(std::move(c));
}

void RenderCommandEncoder::setBytes(const void* bytes, std::size_t length, int index, bool fragment) {
  checkOpen("setBytes");
  checkIndex(index, 11, "buffer");
  detail::Command c(detail::CommandKind::SetBytes);
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  // Copied now, so the caller may reuse its memory once this returns.
  c.bytes.assign(p, p + length);
  c.index = index;
  c.fragment = fragment;
  list_->commands.push_back(std::move(c));
}

void RenderCommandEncoder::setVertexBuffer(std::shared_ptr<Buffer> buffer, std::size_t offset, int index) {
  setBuffer(std::move(buffer), offset, index, false);
}
void RenderCommandEncoder::setVertexBytes(const void* bytes, std::size_t length, int index) {
  setBytes(bytes, length, index, false);
}
void RenderCommandEncoder::setFragmentBuffer(std::shared_ptr<Buffer> buffer, std::size_t offset, int index) {
  setBuffer(std::move(buffer), offset, index, true);
}
void RenderCommandEncoder::setFragmentBytes(const void* bytes, std::size_t length, int index) {
  setBytes(bytes, length, index, true);
}

void RenderCommandEncoder::setFragmentTexture(std::shared_ptr<Texture> texture, int index) {
  checkOpen("setFragmentTexture");
  checkIndex(index, 15, "texture");
  detail::Command c(detail::CommandKind::SetTexture);
  c.texture = std::move(texture);
  c.index = index;
  list_->commands.push_back(std::move(c));
}

void RenderCommandEncoder::setFragmentSamplerState(std::shared_ptr<SamplerState> sampler, int index) {
  checkOpen("setFragmentSamplerState");
  checkIndex(index, 15, "sampler");
  detail::Command c(detail::CommandKind::SetSampler);
  c.sampler = std::move(sampler);
  c.index = index;
  list_->commands.push_back(std::move(c));
}

void RenderCommandEncoder::setScissorRect(const ScissorRect& rect) {
  checkOpen("setScissorRect");
  // Only negative sizes are refused: a negative origin or an empty rectangle is recorded as given.
  if (rect.width < 0 || rect.height < 0) throw std::invalid_argument("negative scissor size");
  detail::Command c(detail::CommandKind::SetScissor);
  c.scissor = rect;
  list_->commands.push_back(std::move(c));
}

void RenderCommandEncoder::drawPrimitives(PrimitiveType type, int vertexStart, int vertexCount) {
  drawPrimitives(type, vertexStart, vertexCount, 1);
}

void RenderCommandEncoder::drawPrimitives(PrimitiveType type, int vertexStart, int vertexCount, int instanceCount) {
  checkOpen("drawPrimitives");
  if (vertexStart < 0 || vertexCount < 0 || instanceCount < 0)
    throw std::invalid_argument("negative vertex start, vertex count or instance count");
  detail::Command c(detail::CommandKind::Draw);
  // The vertex count is recorded unchanged for either type: a quad takes 4 vertices as a strip, 6
  // as separate triangles.
  c.strip = type == PrimitiveType::TriangleStrip;
  c.start = vertexStart;
  c.count = vertexCount;
  c.instances = instanceCount;
  list_->commands.push_back(std::move(c));
}

void RenderCommandEncoder::endEncoding() {
  checkOpen("endEncoding");
  // Appended before the flag is set; a second endEncoding throws above, so the pass is not ended
  // twice.
  list_->commands.push_back(detail::Command(detail::CommandKind::EndPass));
  ended_ = true;
}

}  // namespace platform::gpu
