// Pipelines drawing a full-screen triangle: std140 uniform bytes, vertex bytes, sampled textures
// through nearest and linear samplers, blending, instanced draws, scissor rects, and the errors
// of compiling, linking and drawing.
#include "GPUTestSupport.h"

#include <Platform/GPU/Buffer.h>
#include <Platform/GPU/CommandQueue.h>
#include <Platform/GPU/Device.h>
#include <Platform/GPU/GPUError.h>
#include <Platform/GPU/RenderCommandEncoder.h>

#include <gtest/gtest.h>

#include <malloc.h>

#include <array>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count (its interface header is not always installed with GCC).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace platform::gpu {
namespace {

/// The bytes the process holds from the allocator now (the sanitizer's own when it owns it).
std::size_t allocatedBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const auto info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

using test::pipelineDescriptor;
using Texels = std::vector<std::uint8_t>;

class GPUPipelineTest : public ::testing::Test {
 protected:
  Device& device = Device::shared();
  std::shared_ptr<CommandQueue> queue = device.makeCommandQueue();

  // A pass into `target` (cleared to `clear` unless `load`) with `pipeline` and the vertex tint set.
  static std::shared_ptr<RenderCommandEncoder> beginPass(CommandBuffer& commands,
                                                         const std::shared_ptr<Texture>& target, ClearColor clear,
                                                         const std::shared_ptr<RenderPipelineState>& pipeline,
                                                         bool load = false) {
    RenderPassDescriptor pass;
    pass.colorAttachment.texture = target;
    pass.colorAttachment.clearColor = clear;
    if (load) pass.colorAttachment.loadAction = LoadAction::Load;
    auto encoder = commands.makeRenderCommandEncoder(pass);
    encoder->setRenderPipelineState(pipeline);
    const float tint[4] = {1, 1, 1, 1};
    encoder->setVertexBytes(tint, sizeof tint, 0);
    return encoder;
  }

  // One triangle over the whole target, cut to `scissor`, with `colour` as fragment buffer `index`.
  static void drawInto(RenderCommandEncoder& encoder, const std::array<float, 4>& colour, ScissorRect scissor,
                       int index = 0) {
    encoder.setFragmentBytes(colour.data(), sizeof(float) * colour.size(), index);
    encoder.setScissorRect(scissor);
    encoder.drawPrimitives(PrimitiveType::Triangle, 0, 3);
  }

  // One pass into `target` drawing one triangle (`instances` times) with the given pipeline and
  // arguments, waited for unless `wait` is false.
  std::shared_ptr<CommandBuffer> drawOnce(const std::shared_ptr<Texture>& target,
                                          const std::shared_ptr<RenderPipelineState>& pipeline,
                                          const std::vector<float>& fragment, ClearColor clear = {},
                                          const std::shared_ptr<Texture>& texture = nullptr,
                                          const std::shared_ptr<SamplerState>& sampler = nullptr, bool setVertex = true,
                                          int instances = 1, bool wait = true) {
    auto commands = queue->makeCommandBuffer();
    RenderPassDescriptor pass;
    pass.colorAttachment.texture = target;
    pass.colorAttachment.clearColor = clear;
    auto encoder = commands->makeRenderCommandEncoder(pass);
    encoder->setRenderPipelineState(pipeline);
    const float tint[4] = {1, 1, 1, 1};
    if (setVertex) encoder->setVertexBytes(tint, sizeof tint, 0);
    auto uniforms = device.makeBuffer(fragment.data(), fragment.size() * sizeof(float));
    encoder->setFragmentBuffer(uniforms, 0, 0);
    if (texture) encoder->setFragmentTexture(texture, 0);
    if (sampler) encoder->setFragmentSamplerState(sampler, 0);
    encoder->drawPrimitives(PrimitiveType::Triangle, 0, 3, instances);
    encoder->endEncoding();
    // Rewriting the buffer after commit must not reach this frame.
    commands->commit();
    std::memset(uniforms->contents(), 0, uniforms->length());
    if (wait) commands->waitUntilCompleted();
    return commands;
  }
};

TEST_F(GPUPipelineTest, HonoursTheStd140LayoutAndSamplesNearestOrLinear) {
  auto pipeline = device.makeRenderPipelineState(pipelineDescriptor("textured_frag"));
  // A 2 × 1 texture, black then white, drawn over a 4 × 1 target: pixel centres fall at u =
  // 1/8, 3/8, 5/8, 7/8, texel centres at 1/4 and 3/4.
  auto source = device.makeTexture({2, 1});
  const Texels texels = {0, 0, 0, 255, 255, 255, 255, 255};
  source->replace({0, 0, 2, 1}, texels.data(), 8);
  // gain 1 at 0, offset (0, 0) at 8, alpha 1 at 28; the skipped vec3 at 16 holds values that
  // would show if the block were read packed.
  const std::vector<float> uniforms = {1, 0.25f, 0, 0, 0.5f, 0.5f, 0.5f, 1};
  struct Case {
    SamplerFilter filter;
    std::vector<int> red;  // per pixel; alpha is 255 everywhere
  } cases[] = {{SamplerFilter::Nearest, {0, 0, 255, 255}}, {SamplerFilter::Linear, {0, 64, 191, 255}}};
  for (const auto& c : cases) {
    auto sampler = device.makeSamplerState({c.filter, c.filter});
    auto target = device.makeTexture({4, 1});
    EXPECT_EQ(drawOnce(target, pipeline, uniforms, {}, source, sampler)->status(), CommandBufferStatus::Completed);
    const auto out = target->readBytes();
    for (int x = 0; x < 4; ++x) {
      EXPECT_NEAR(out[static_cast<std::size_t>(x) * 4], c.red[static_cast<std::size_t>(x)], 1) << "pixel " << x;
      EXPECT_EQ(out[static_cast<std::size_t>(x) * 4 + 3], 255) << "pixel " << x;
    }
  }
}

// A pass into a float target stores what the shader computed, not an 8-bit rounding of it.
TEST_F(GPUPipelineTest, AFloatTargetKeepsTheShadersValuesExactly) {
  if (!device.rendersToFloatTextures()) GTEST_SKIP() << "the driver cannot render to float textures";
  auto target = device.makeTexture({2, 2, PixelFormat::RGBA32Float});
  ASSERT_TRUE(target);
  auto pipeline = device.makeRenderPipelineState(pipelineDescriptor("color_frag"));
  const std::vector<float> value = {0.1234567f, -3.75f, 1000.125f, 1.0f / 3.0f};
  auto commands = drawOnce(target, pipeline, value);
  ASSERT_EQ(commands->status(), CommandBufferStatus::Completed) << commands->error();
  const auto bytes = target->readBytes();
  std::vector<float> texels(bytes.size() / sizeof(float));
  std::memcpy(texels.data(), bytes.data(), bytes.size());
  for (std::size_t i = 0; i < texels.size(); ++i) EXPECT_EQ(texels[i], value[i % 4]) << "float " << i;
}

TEST_F(GPUPipelineTest, RepeatAndClampAddressModesWrapOrHoldTheEdge) {
  auto pipeline = device.makeRenderPipelineState(pipelineDescriptor("textured_frag"));
  auto source = device.makeTexture({2, 1});
  const Texels texels = {0, 0, 0, 255, 255, 255, 255, 255};
  source->replace({0, 0, 2, 1}, texels.data(), 8);
  // Offset 0.5: u runs 0.625…1.375, so a repeating sampler wraps back to black.
  const std::vector<float> uniforms = {1, 0, 0.5f, 0, 0, 0, 0, 1};
  auto repeat = device.makeSamplerState(
      {SamplerFilter::Nearest, SamplerFilter::Nearest, SamplerAddressMode::Repeat, SamplerAddressMode::Repeat});
  auto clamp = device.makeSamplerState({});
  auto target = device.makeTexture({4, 1});
  drawOnce(target, pipeline, uniforms, {}, source, repeat);
  EXPECT_EQ(target->readBytes()[12], 0);
  drawOnce(target, pipeline, uniforms, {}, source, clamp);
  EXPECT_EQ(target->readBytes()[12], 255);
}

TEST_F(GPUPipelineTest, BlendsSourceOverWithSourceAlphaFactors) {
  const std::vector<float> halfRed = {1, 0, 0, 0.5f};
  const ClearColor blue{0, 0, 1, 1};
  struct Case {
    bool blending;
    Texels expected;
  } cases[] = {{true, {128, 0, 128, 191}}, {false, {255, 0, 0, 128}}};
  for (const auto& c : cases) {
    auto pipeline = device.makeRenderPipelineState(pipelineDescriptor("color_frag", c.blending));
    auto target = device.makeTexture({2, 2});
    drawOnce(target, pipeline, halfRed, blue);
    const auto out = target->readBytes({1, 1, 1, 1});
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(out[i], c.expected[i], 1) << "blending " << c.blending;
  }
}

TEST_F(GPUPipelineTest, ReportsCompileAndNamingErrorsByFunction) {
  try {
    device.makeRenderPipelineState(pipelineDescriptor("broken_frag"));
    FAIL() << "a broken shader compiled";
  } catch (const GPUError& e) {
    EXPECT_NE(std::string(e.what()).find("shader function 'broken_frag' failed to compile"), std::string::npos)
        << e.what();
  }
  try {
    device.makeRenderPipelineState(pipelineDescriptor("misnamed_frag"));
    FAIL() << "a block outside the naming rule linked";
  } catch (const GPUError& e) {
    EXPECT_NE(std::string(e.what()).find("uniform block 'Colors'"), std::string::npos) << e.what();
  }
  auto swapped = pipelineDescriptor("color_frag");
  std::swap(swapped.vertexFunction, swapped.fragmentFunction);
  EXPECT_THROW(device.makeRenderPipelineState(swapped), GPUError);
  EXPECT_FALSE(test::testLibrary().makeFunction("no_such_frag"));
  EXPECT_FALSE(test::testLibrary().makeFunction("../shaders/color_frag"));
}

TEST_F(GPUPipelineTest, ADrawMissingAnArgumentIsSkippedAndReported) {
  auto pipeline = device.makeRenderPipelineState(pipelineDescriptor("color_frag"));
  auto target = device.makeTexture({1, 1});
  auto commands = drawOnce(target, pipeline, {1, 1, 1, 1}, {0, 0, 0, 1}, nullptr, nullptr, /*setVertex=*/false);
  EXPECT_EQ(commands->status(), CommandBufferStatus::Error);
  EXPECT_EQ(commands->error(), "vertex buffer 0 is not set");
  EXPECT_EQ(target->readBytes(), (Texels{0, 0, 0, 255}));  // cleared, not drawn

  // The GPU thread carries on with the next buffer.
  EXPECT_EQ(drawOnce(target, pipeline, {0, 1, 0, 1})->status(), CommandBufferStatus::Completed);
  EXPECT_EQ(target->readBytes(), (Texels{0, 255, 0, 255}));
}

TEST_F(GPUPipelineTest, InstancesAreToldApartAndVertexFunctionsReadTheTextureTable) {
  RenderPipelineDescriptor d;
  d.vertexFunction = test::testLibrary().makeFunction("instanced_columns_vert");
  d.fragmentFunction = test::testLibrary().makeFunction("tint_frag");
  auto pipeline = device.makeRenderPipelineState(d);
  // Three colours, one per instance; instance i covers column 1 + i of a 5 × 1 target.
  auto colours = device.makeTexture({3, 1});
  const Texels texels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
  colours->replace({0, 0, 3, 1}, texels.data(), 12);
  struct Case {
    int instances;
    Texels expected;
  } cases[] = {
      {3, {9, 9, 9, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255}},
      {1, {9, 9, 9, 255, 255, 0, 0, 255, 9, 9, 9, 255, 9, 9, 9, 255, 9, 9, 9, 255}},
      {0, {9, 9, 9, 255, 9, 9, 9, 255, 9, 9, 9, 255, 9, 9, 9, 255, 9, 9, 9, 255}},
  };
  for (const auto& c : cases) {
    auto target = device.makeTexture({5, 1});
    auto commands = queue->makeCommandBuffer();
    RenderPassDescriptor pass;
    pass.colorAttachment.texture = target;
    pass.colorAttachment.clearColor = {9 / 255.0, 9 / 255.0, 9 / 255.0, 1};
    auto encoder = commands->makeRenderCommandEncoder(pass);
    encoder->setRenderPipelineState(pipeline);
    const float span[4] = {1, 5, 0, 0};
    encoder->setVertexBytes(span, sizeof span, 0);
    encoder->setFragmentTexture(colours, 0);
    encoder->drawPrimitives(PrimitiveType::TriangleStrip, 0, 4, c.instances);
    encoder->endEncoding();
    commands->commit();
    commands->waitUntilCompleted();
    EXPECT_EQ(commands->status(), CommandBufferStatus::Completed) << commands->error();
    EXPECT_EQ(target->readBytes(), c.expected) << c.instances << " instances";
  }
  auto commands = queue->makeCommandBuffer();
  RenderPassDescriptor pass;
  pass.colorAttachment.texture = device.makeTexture({1, 1});
  auto encoder = commands->makeRenderCommandEncoder(pass);
  EXPECT_THROW(encoder->drawPrimitives(PrimitiveType::TriangleStrip, 0, 4, -1), std::invalid_argument);
}

TEST_F(GPUPipelineTest, AScissorRectLimitsLaterDrawsOfThePassOnly) {
  auto pipeline = device.makeRenderPipelineState(pipelineDescriptor("color_frag"));
  auto target = device.makeTexture({4, 2});
  auto commands = queue->makeCommandBuffer();
  auto encoder = beginPass(*commands, target, {0, 0, 0, 1}, pipeline);
  // Columns 1 and 2 of the top row (rect origin top-left), and a rect reaching past the target.
  drawInto(*encoder, {1, 0, 0, 1}, {1, 0, 2, 1});
  drawInto(*encoder, {0, 1, 0, 1}, {3, 1, 5, 5});
  EXPECT_THROW(encoder->setScissorRect({0, 0, -1, 1}), std::invalid_argument);
  encoder->endEncoding();
  commands->commit();
  commands->waitUntilCompleted();
  // Texture row 0 is the bottom row.
  EXPECT_EQ(target->readBytes(), (Texels{0, 0, 0, 255, 0,   0, 0, 255, 0,   0, 0, 255, 0, 255, 0, 255,  //
                                         0, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0,   0, 255}));
  // The next pass clears and draws the whole target again.
  EXPECT_EQ(drawOnce(target, pipeline, {0, 0, 1, 1})->status(), CommandBufferStatus::Completed);
  const auto blue = target->readBytes();
  for (std::size_t i = 0; i < blue.size(); i += 4) EXPECT_EQ(blue[i + 2], 255) << "pixel " << i / 4;
}

// The first draw of a pass goes to the driver before the rest are prepared: the later draws still
// blend over it and over the pass's clear, with their own arguments and scissors, whether or not
// a render area confines them.
TEST_F(GPUPipelineTest, LaterDrawsOfAPassBlendOverTheFirstAndTheClear) {
  auto pipeline = device.makeRenderPipelineState(pipelineDescriptor("color_frag", true));
  for (const bool confined : {false, true}) {
    SCOPED_TRACE(confined ? "within a render area" : "the whole target");
    auto target = device.makeTexture({4, 2});
    auto commands = queue->makeCommandBuffer();
    RenderPassDescriptor pass;
    pass.colorAttachment.texture = target;
    pass.colorAttachment.clearColor = {0, 0, 1, 1};
    if (confined) pass.renderArea = ScissorRect{0, 0, 4, 1};  // the top row
    auto encoder = commands->makeRenderCommandEncoder(pass);
    encoder->setRenderPipelineState(pipeline);
    const float tint[4] = {1, 1, 1, 1};
    encoder->setVertexBytes(tint, sizeof tint, 0);
    const float halfRed[4] = {1, 0, 0, 0.5f}, halfGreen[4] = {0, 1, 0, 0.5f};
    encoder->setFragmentBytes(halfRed, sizeof halfRed, 0);
    encoder->drawPrimitives(PrimitiveType::Triangle, 0, 3);
    encoder->setFragmentBytes(halfGreen, sizeof halfGreen, 0);
    encoder->setScissorRect({2, 0, 2, 2});  // the right half
    encoder->drawPrimitives(PrimitiveType::Triangle, 0, 3);
    encoder->endEncoding();
    commands->commit();
    commands->waitUntilCompleted();
    EXPECT_EQ(commands->status(), CommandBufferStatus::Completed);
    const Texels blue{0, 0, 255, 255}, overRed{128, 0, 128, 191}, overBoth{64, 128, 64, 159};
    // Texture row 1 is the top row.
    const struct {
      int x, y;
      const Texels& expected;
    } pixels[] = {
        {0, 1, overRed}, {3, 1, overBoth}, {0, 0, confined ? blue : overRed}, {3, 0, confined ? blue : overBoth}};
    for (const auto& p : pixels) {
      const auto out = target->readBytes({p.x, p.y, 1, 1});
      for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(out[i], p.expected[i], 1) << "pixel " << p.x << ", " << p.y << " channel " << i;
    }
  }
}

TEST_F(GPUPipelineTest, APlainValueIsItsBuffersBytesAndALaterPassDrawsOverAnEarlierOne) {
  // A plain uniform `FragmentValue<n>` takes fragment buffer n, set for each draw; a second pass
  // of the same buffer loads what the first drew (each pass goes to the driver as it ends).
  auto value = device.makeRenderPipelineState(pipelineDescriptor("value_frag"));
  auto blended = device.makeRenderPipelineState(pipelineDescriptor("color_frag", true));
  for (const bool canvasOrder : {false, true}) {
    SCOPED_TRACE(canvasOrder ? "B, G, R, A storage" : "R, G, B, A storage");
    auto target = device.makeTexture({.width = 4, .height = 2, .canvasOrder = canvasOrder});
    auto commands = queue->makeCommandBuffer();
    auto encoder = beginPass(*commands, target, {0, 0, 1, 1}, value);
    drawInto(*encoder, {1, 0, 0, 1}, {0, 0, 2, 2}, 1);           // red over the left half
    drawInto(*encoder, {0.2f, 0.4f, 0.6f, 1}, {0, 0, 1, 1}, 1);  // grey on the top-left pixel
    encoder->endEncoding();
    encoder = beginPass(*commands, target, {}, blended, /*load=*/true);
    drawInto(*encoder, {0, 1, 0, 0.5f}, {1, 0, 2, 2});  // half green over the middle columns
    encoder->endEncoding();
    commands->commit();
    commands->waitUntilCompleted();
    EXPECT_EQ(commands->status(), CommandBufferStatus::Completed);
    const Texels greyed{51, 102, 153, 255}, redded{255, 0, 0, 255}, blue{0, 0, 255, 255};
    const Texels overRed{128, 128, 0, 191}, overBlue{0, 128, 128, 191};
    // Texture row 1 is the top row.
    const struct {
      int x, y;
      const Texels& expected;
    } pixels[] = {{0, 1, greyed},   {0, 0, redded},   {1, 1, overRed}, {1, 0, overRed},
                  {2, 1, overBlue}, {2, 0, overBlue}, {3, 1, blue},    {3, 0, blue}};
    for (const auto& p : pixels) {
      const auto out = target->readBytes({p.x, p.y, 1, 1});
      for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(out[i], p.expected[i], 1) << "pixel " << p.x << ", " << p.y << " channel " << i;
    }
  }
  // A draw whose plain value has no bytes is skipped and reported, as for a block.
  auto target = device.makeTexture({1, 1});
  auto commands = queue->makeCommandBuffer();
  auto encoder = beginPass(*commands, target, {}, value);
  encoder->drawPrimitives(PrimitiveType::Triangle, 0, 3);
  encoder->endEncoding();
  commands->commit();
  commands->waitUntilCompleted();
  EXPECT_EQ(commands->error(), "fragment buffer 1 is not set");
}

TEST_F(GPUPipelineTest, ARenderAreaConfinesEveryDrawOfThePassButNotItsClear) {
  auto pipeline = device.makeRenderPipelineState(pipelineDescriptor("color_frag"));
  const float tint[4] = {1, 1, 1, 1};
  const float red[4] = {1, 0, 0, 1};
  // A 4 x 2 target (rows top first in these tables): what a pass with the area {1, 0, 2, 2}
  // leaves, with no scissor, a scissor partly in the area, and one wholly outside it.
  const std::uint8_t K = 0, R = 255;
  struct Case {
    const char* name;
    std::optional<ScissorRect> scissor;
    std::array<std::uint8_t, 8> redOf;  // the red channel of each pixel, top row first
  } cases[] = {
      {"no scissor", std::nullopt, {K, R, R, K, K, R, R, K}},
      {"a scissor cut to the area", ScissorRect{2, 1, 5, 5}, {K, K, K, K, K, K, R, K}},
      {"a scissor outside the area", ScissorRect{3, 0, 1, 2}, {K, K, K, K, K, K, K, K}},
  };
  for (const auto& c : cases) {
    auto target = device.makeTexture({4, 2});
    // The target held a picture before: the clear still reaches outside the area.
    EXPECT_EQ(drawOnce(target, pipeline, {0, 0, 1, 1})->status(), CommandBufferStatus::Completed);
    auto commands = queue->makeCommandBuffer();
    RenderPassDescriptor pass;
    pass.colorAttachment.texture = target;
    pass.colorAttachment.clearColor = {0, 0, 0, 1};
    pass.renderArea = ScissorRect{1, 0, 2, 2};
    auto encoder = commands->makeRenderCommandEncoder(pass);
    encoder->setRenderPipelineState(pipeline);
    encoder->setVertexBytes(tint, sizeof tint, 0);
    encoder->setFragmentBytes(red, sizeof red, 0);
    if (c.scissor) encoder->setScissorRect(*c.scissor);
    encoder->drawPrimitives(PrimitiveType::Triangle, 0, 3);
    encoder->endEncoding();
    commands->commit();
    commands->waitUntilCompleted();
    EXPECT_EQ(commands->status(), CommandBufferStatus::Completed) << commands->error();
    const auto bytes = target->readBytes();
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 4; ++col) {
        // Texture row 0 is the bottom row.
        const std::size_t at = (static_cast<std::size_t>(1 - row) * 4 + static_cast<std::size_t>(col)) * 4;
        EXPECT_EQ(bytes[at], c.redOf[static_cast<std::size_t>(row * 4 + col)])
            << c.name << ", pixel " << col << ", " << row;
        EXPECT_EQ(bytes[at + 2], 0) << c.name << ": the earlier picture is cleared, pixel " << col << ", " << row;
      }
  }
}

TEST_F(GPUPipelineTest, APassThatLeavesItsAreaToItsDrawsStillClearsAroundIt) {
  auto pipeline = device.makeRenderPipelineState(pipelineDescriptor("color_frag"));
  auto target = device.makeTexture({4, 2});
  const float tint[4] = {1, 1, 1, 1};
  // One pass into `target` leaving the area {1, 0, 2, 2} to its draw of `colour` in `column`.
  const auto pass = [&](ClearColor clear, std::optional<int> column, std::array<float, 4> colour) {
    auto commands = queue->makeCommandBuffer();
    RenderPassDescriptor descriptor;
    descriptor.colorAttachment.texture = target;
    descriptor.colorAttachment.loadAction = LoadAction::DontCare;
    descriptor.colorAttachment.clearColor = clear;
    descriptor.renderArea = ScissorRect{1, 0, 2, 2};
    auto encoder = commands->makeRenderCommandEncoder(descriptor);
    encoder->setRenderPipelineState(pipeline);
    encoder->setVertexBytes(tint, sizeof tint, 0);
    encoder->setFragmentBytes(colour.data(), sizeof colour, 0);
    if (column) {
      encoder->setScissorRect({*column, 0, 1, 2});
      encoder->drawPrimitives(PrimitiveType::Triangle, 0, 3);
    }
    encoder->endEncoding();
    commands->commit();
    commands->waitUntilCompleted();
    EXPECT_EQ(commands->status(), CommandBufferStatus::Completed) << commands->error();
  };
  // The red, green and blue of each column (both rows alike).
  const auto columns = [&] {
    const auto bytes = target->readBytes();
    std::vector<std::array<std::uint8_t, 3>> seen;
    for (std::size_t col = 0; col < 4; ++col) {
      EXPECT_EQ(std::memcmp(&bytes[col * 4], &bytes[(4 + col) * 4], 4), 0) << "column " << col;
      seen.push_back({bytes[col * 4], bytes[col * 4 + 1], bytes[col * 4 + 2]});
    }
    return seen;
  };
  using C = std::array<std::uint8_t, 3>;
  const C black{0, 0, 0}, red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
  EXPECT_EQ(drawOnce(target, pipeline, {0, 0, 1, 1})->status(), CommandBufferStatus::Completed);
  ASSERT_EQ(columns(), (std::vector<C>{blue, blue, blue, blue}));

  // The first such pass finds an older picture around the area: the whole target is cleared.
  pass({0, 0, 0, 1}, 1, {1, 0, 0, 1});
  EXPECT_EQ(columns(), (std::vector<C>{black, red, black, black}));
  // The clear around it stands: the area keeps what earlier passes drew there.
  pass({0, 0, 0, 1}, 2, {0, 1, 0, 1});
  EXPECT_EQ(columns(), (std::vector<C>{black, red, green, black}));
  // Another clear colour no longer stands around it: cleared again, the whole target.
  pass({0, 0, 1, 1}, std::nullopt, {});
  EXPECT_EQ(columns(), (std::vector<C>{blue, blue, blue, blue}));
}

TEST_F(GPUPipelineTest, APipelinePrewarmedOnAWorkerThreadIsNotBuiltAgain) {
  // A fragment source of its own, so no earlier test has cached the program.
  auto descriptor = pipelineDescriptor("color_frag", true);
  descriptor.fragmentFunction = std::make_shared<Function>("prewarmed_frag", FunctionStage::Fragment,
                                                           descriptor.fragmentFunction->source() + "\n// prewarmed\n");
  std::exception_ptr error;
  std::thread worker([&] {
    try {
      device.prewarmRenderPipeline(descriptor);
    } catch (...) {
      error = std::current_exception();
    }
  });
  worker.join();
  ASSERT_FALSE(error);
  auto pipeline = device.makeRenderPipelineState(descriptor);
  EXPECT_TRUE(pipeline->reusedProgram());
  auto target = device.makeTexture({1, 1});
  drawOnce(target, pipeline, {0, 0, 1, 1});
  EXPECT_EQ(target->readBytes(), (Texels{0, 0, 255, 255}));

  auto broken = pipelineDescriptor("broken_frag");
  std::thread failing([&] {
    try {
      device.prewarmRenderPipeline(broken);
    } catch (const GPUError&) {
      error = std::current_exception();
    }
  });
  failing.join();
  EXPECT_TRUE(error);
}

// A driver that rasterises on threads of its own may keep the resources of each frame it drew
// until it takes that frame's slot again, and a slot it took because the others were still busy
// may wait long for that. Textures drawn into while a long frame was still being drawn must not
// keep their storage once they are dropped and the GPU has moved on.
TEST_F(GPUPipelineTest, TexturesDrawnBehindALongFrameAreFreedOnceDroppedAndTheGPUMovesOn) {
  auto pipeline = device.makeRenderPipelineState(pipelineDescriptor("textured_frag"));
  auto sampler = device.makeSamplerState({});
  auto small = device.makeTexture({4, 4});
  const std::vector<float> uniforms = {1, 0, 0, 0, 0, 0, 0, 1};
  const auto pass = [&](const std::shared_ptr<Texture>& target, int instances, bool wait) {
    return drawOnce(target, pipeline, uniforms, {}, small, sampler, true, instances, wait);
  };
  constexpr int kSide = 1024;
  constexpr std::size_t kTextureBytes = std::size_t{kSide} * kSide * 4;
  constexpr int kLongFrame = 40;  // instances of a full-target triangle
  constexpr int kBehind = 8;
  const auto moveOn = [&] {
    for (int i = 0; i < 3; ++i) pass(small, 1, true);
    device.waitUntilIdle();
  };
  // Each frame once first, so that what the driver builds for them is there before.
  {
    auto target = device.makeTexture({kSide, kSide});
    pass(target, kLongFrame, true);
    pass(target, 1, true);
  }
  moveOn();
  const auto before = allocatedBytes();
  {
    auto busy = device.makeTexture({kSide, kSide});
    std::vector<std::shared_ptr<Texture>> behind;
    for (int i = 0; i < kBehind; ++i) behind.push_back(device.makeTexture({kSide, kSide}));
    // None waited for: the later frames are committed while the long first one is still drawn.
    pass(busy, kLongFrame, false);
    for (const auto& texture : behind) pass(texture, 1, false);
    device.waitUntilIdle();
  }
  moveOn();
  const auto after = allocatedBytes();
  EXPECT_LT(after, before + kBehind * kTextureBytes / 2)
      << "held " << (after > before ? after - before : 0) << " bytes more";
}

}  // namespace
}  // namespace platform::gpu
