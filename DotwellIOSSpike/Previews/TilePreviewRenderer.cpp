/*
 * Draws one frame of a tile swatch on each call from its GPU view. The index and tint are read
 * anew for each frame, so values set between frames show in the next one. Each frame combines the
 * tile's table entry with a fresh tilt reading into the uniforms, then encodes a single draw and
 * presents it.
 */
#include <Previews/TilePreviewRenderer.h>

#include <Previews/GyroSource.h>
#include <Previews/PreviewGPU.h>
#include <Previews/TileUniforms.h>

#include <BoardModel/TileTextureDef.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/GPU/CommandQueue.h>
#include <Platform/GPU/RenderCommandEncoder.h>

namespace dotwell {

namespace gpu = platform::gpu;

void TilePreviewRenderer::drawableSizeWillChange(gpu::GPUView& view, platform::ui::Size) {
  // A paused swatch has no display link to bring its first frame; it draws once when it is laid
  // out at a new size.
  if (view.isPaused()) view.setNeedsDisplay();
}

void TilePreviewRenderer::draw(gpu::GPUView& view) {
  platform::assertOnMainLoop();
  // Checked before the cast below, where an index of -1 would turn into a huge subscript.
  if (index_ < 0 || index_ >= static_cast<std::int64_t>(TileTextureDef::kCount)) return;
  const auto pass = view.currentRenderPassDescriptor();
  const auto drawable = view.currentDrawable();
  // Without a pass or a drawable there is nothing to draw into, so the frame is skipped before any
  // command buffer is made.
  if (!pass || !drawable) return;
  const auto commands = gpu_.queue()->makeCommandBuffer();
  if (!commands) return;
  const auto encoder = commands->makeRenderCommandEncoder(*pass);
  if (!encoder) return;

  auto& gyro = GyroSource::shared();
  gyro.update();
  const auto& tile = TileTextureDef::all()[static_cast<std::size_t>(index_)];
  const auto uniforms = TileUniforms::forTilePreview(tile, gyro.reading());
  const float vertexRecord[4] = {color_.red, color_.green, color_.blue, 1.0f};

  encoder->setRenderPipelineState(gpu_.pipeline());
  encoder->setVertexBytes(vertexRecord, sizeof vertexRecord, 0);
  encoder->setFragmentBytes(uniforms.bytes(), TileUniforms::kByteSize, 0);
  encoder->setFragmentTexture(gpu_.tileTexture(tile.file), 3);
  encoder->setFragmentTexture(gpu_.starTex(), 4);
  encoder->setFragmentSamplerState(gpu_.repeatBilinearS(), 0);
  encoder->setFragmentSamplerState(gpu_.clampBilinearS(), 1);
  // No vertex positions are bound, only the 16-byte tint record; the three vertices form one
  // triangle.
  encoder->drawPrimitives(gpu::PrimitiveType::Triangle, 0, 3);
  // Encoding has to end before the commit, and the present has to be queued on the buffer before
  // it too.
  encoder->endEncoding();
  commands->present(drawable);
  commands->commit();
}

}  // namespace dotwell
