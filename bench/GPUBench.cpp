// The GPU layer against bare OpenGL ES calls on the same context and thread: a full-screen
// textured quad at 1170 x 2532 (a phone's screen in pixels) through pipeline, encoder and command
// buffer, and a 256 x 256 texture region replace against glTexSubImage2D. Both sides end every
// iteration with the GPU finished and pay one hop to the GPU thread, so the difference is the
// layer's own cost: recording, the copies of uniform and texel bytes, the replay. The targets:
// a ratio of at most 1.1 for the frame; at most 2 for the replace, which copies the rows (so the
// caller's memory is free at once) and reaches the GPU thread twice (upload, then the wait).
// Also a screen-sized frame read back in the canvas's layout against the old route's read and
// CPU pass (no target: the figure says what the read-back costs a frame on this rasteriser).
#include <Platform/GPU/Buffer.h>
#include <Platform/GPU/CommandQueue.h>
#include <Platform/GPU/Device.h>
#include <Platform/GPU/Library.h>
#include <Platform/GPU/RenderCommandEncoder.h>

#include <benchmark/benchmark.h>
#include <GLES3/gl3.h>

#include <cstdint>
#include <cstdlib>
#include <vector>
#include "BenchRatio.h"

namespace {

using namespace platform::gpu;

constexpr int kWidth = 1170, kHeight = 2532;

const char* kVertex = R"(#version 300 es
layout(std140) uniform VertexBuffer0 { vec4 tint; } vertexArgs;
out vec2 uv;
out vec4 tint;
void main() {
  vec2 p = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
  uv = p;
  tint = vertexArgs.tint;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision highp float;
layout(std140) uniform FragmentBuffer0 { vec4 scale; } args;
uniform sampler2D tex0_s0;
in vec2 uv;
in vec4 tint;
out vec4 color;
void main() { color = texture(tex0_s0, uv * args.scale.xy) * tint; }
)";

Device& device() {
  static const bool headless = [] {
    setenv("EGL_PLATFORM", "surfaceless", 0);
    return true;
  }();
  (void)headless;
  return Device::shared();
}

std::shared_ptr<Texture> patternTexture(int w, int h) {
  auto texture = device().makeTexture({w, h});
  std::vector<std::uint8_t> texels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<std::uint8_t>(i * 7);
  texture->replace({0, 0, w, h}, texels.data(), static_cast<std::size_t>(w) * 4);
  return texture;
}

void BM_FullScreenQuad_GPULayer(benchmark::State& state) {
  auto& gpu = device();
  auto queue = gpu.makeCommandQueue();
  RenderPipelineDescriptor d;
  d.vertexFunction = std::make_shared<Function>("bench_vert", FunctionStage::Vertex, kVertex);
  d.fragmentFunction = std::make_shared<Function>("bench_frag", FunctionStage::Fragment, kFragment);
  d.blendingEnabled = true;
  auto pipeline = gpu.makeRenderPipelineState(d);
  auto target = gpu.makeTexture({kWidth, kHeight});
  auto source = patternTexture(64, 64);
  auto sampler = gpu.makeSamplerState(
      {SamplerFilter::Linear, SamplerFilter::Linear, SamplerAddressMode::Repeat, SamplerAddressMode::Repeat});
  auto uniforms = gpu.makeBuffer(16);
  const float tint[4] = {1, 1, 1, 1};
  for (auto _ : state) {
    static_cast<float*>(uniforms->contents())[0] = 8;
    static_cast<float*>(uniforms->contents())[1] = 16;
    auto commands = queue->makeCommandBuffer();
    RenderPassDescriptor pass;
    pass.colorAttachment.texture = target;
    auto encoder = commands->makeRenderCommandEncoder(pass);
    encoder->setRenderPipelineState(pipeline);
    encoder->setVertexBytes(tint, sizeof tint, 0);
    encoder->setFragmentBuffer(uniforms, 0, 0);
    encoder->setFragmentTexture(source, 0);
    encoder->setFragmentSamplerState(sampler, 0);
    encoder->drawPrimitives(PrimitiveType::TriangleStrip, 0, 4);
    encoder->endEncoding();
    commands->commit();
    gpu.waitUntilIdle();
  }
}
BENCHMARK(BM_FullScreenQuad_GPULayer)->Unit(benchmark::kMillisecond);

GLuint compile(GLenum stage, const char* source) {
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

void BM_FullScreenQuad_BareGL(benchmark::State& state) {
  auto& gpu = device();
  auto source = patternTexture(64, 64);
  GLuint program = 0, fbo = 0, target = 0, sampler = 0, ubo[2] = {};
  GLint textureLocation = 0;
  gpu.runOnGPUThread([&] {
    program = glCreateProgram();
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertex), fs = compile(GL_FRAGMENT_SHADER, kFragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    glUniformBlockBinding(program, glGetUniformBlockIndex(program, "VertexBuffer0"), 0);
    glUniformBlockBinding(program, glGetUniformBlockIndex(program, "FragmentBuffer0"), 1);
    textureLocation = glGetUniformLocation(program, "tex0_s0");
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kWidth, kHeight);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glGenBuffers(2, ubo);
  });
  const float tint[4] = {1, 1, 1, 1};
  const float scale[4] = {8, 16, 0, 0};
  for (auto _ : state) {
    gpu.runOnGPUThread([&] {
      glBindFramebuffer(GL_FRAMEBUFFER, fbo);
      glViewport(0, 0, kWidth, kHeight);
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT);
      glUseProgram(program);
      glBindBuffer(GL_UNIFORM_BUFFER, ubo[0]);
      glBufferData(GL_UNIFORM_BUFFER, sizeof tint, tint, GL_STREAM_DRAW);
      glBindBufferBase(GL_UNIFORM_BUFFER, 0, ubo[0]);
      glBindBuffer(GL_UNIFORM_BUFFER, ubo[1]);
      glBufferData(GL_UNIFORM_BUFFER, sizeof scale, scale, GL_STREAM_DRAW);
      glBindBufferBase(GL_UNIFORM_BUFFER, 1, ubo[1]);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, source->glName());
      glBindSampler(0, sampler);
      glUniform1i(textureLocation, 0);
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      glFinish();
    });
  }
  gpu.runOnGPUThread([&] {
    glDeleteProgram(program);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &target);
    glDeleteSamplers(1, &sampler);
    glDeleteBuffers(2, ubo);
  });
}
BENCHMARK(BM_FullScreenQuad_BareGL)->Unit(benchmark::kMillisecond);

std::vector<std::uint8_t> regionBytes() {
  std::vector<std::uint8_t> bytes(256 * 256 * 4);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 13);
  return bytes;
}

void BM_RegionReplace256_GPULayer(benchmark::State& state) {
  auto& gpu = device();
  auto texture = gpu.makeTexture({1024, 1024});
  const auto bytes = regionBytes();
  for (auto _ : state) {
    texture->replace({128, 128, 256, 256}, bytes.data(), 256 * 4);
    gpu.waitUntilIdle();
  }
}
BENCHMARK(BM_RegionReplace256_GPULayer)->Unit(benchmark::kMicrosecond);

void BM_RegionReplace256_BareGL(benchmark::State& state) {
  auto& gpu = device();
  auto texture = gpu.makeTexture({1024, 1024});
  const auto bytes = regionBytes();
  for (auto _ : state) {
    gpu.runOnGPUThread([&] {
      glBindTexture(GL_TEXTURE_2D, texture->glName());
      glTexSubImage2D(GL_TEXTURE_2D, 0, 128, 128, 256, 256, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
      glFinish();
    });
  }
}
BENCHMARK(BM_RegionReplace256_BareGL)->Unit(benchmark::kMicrosecond);

// A screen-sized frame read back for the canvas: the old route (RGBA rows bottom first, turned
// over and red and blue swapped on the CPU in one pass, as a bitmap drawn onto a canvas was)
// against the words read row by row into their places in the canvas's layout.
void BM_FrameReadBack_RGBARowsTurnedAndSwapped(benchmark::State& state) {
  auto texture = Device::shared().makeTexture({kWidth, kHeight});
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(kWidth) * kHeight * 4);
  std::vector<std::uint32_t> words(static_cast<std::size_t>(kWidth) * kHeight);
  const std::size_t rowBytes = static_cast<std::size_t>(kWidth) * 4;
  for (auto _ : state) {
    texture->readBytes({0, 0, kWidth, kHeight}, rows);
    for (int y = 0; y < kHeight; ++y) {
      const std::uint8_t* src = rows.data() + rowBytes * static_cast<std::size_t>(kHeight - 1 - y);
      std::uint32_t* dst = words.data() + static_cast<std::size_t>(kWidth) * static_cast<std::size_t>(y);
      for (int x = 0; x < kWidth; ++x) {
        const std::uint8_t* p = src + 4 * x;
        dst[x] = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
      }
    }
    benchmark::DoNotOptimize(words.data());
  }
}
BENCHMARK(BM_FrameReadBack_RGBARowsTurnedAndSwapped)->Unit(benchmark::kMillisecond);

void BM_FrameReadBack_WordsTopFirst(benchmark::State& state) {
  auto texture = Device::shared().makeTexture({kWidth, kHeight});
  std::vector<std::uint32_t> words(static_cast<std::size_t>(kWidth) * kHeight);
  for (auto _ : state) {
    texture->readPixelWordsTopFirst(words);
    benchmark::DoNotOptimize(words.data());
  }
}
BENCHMARK(BM_FrameReadBack_WordsTopFirst)->Unit(benchmark::kMillisecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "full-screen quad through the GPU layer / bare GL", .ours = "BM_FullScreenQuad_GPULayer",
                    .peer = "BM_FullScreenQuad_BareGL", .target = 1.1);
DOTWELL_BENCH_RATIO(.what = "256 x 256 region replace / glTexSubImage2D", .ours = "BM_RegionReplace256_GPULayer",
                    .peer = "BM_RegionReplace256_BareGL", .target = 2);
DOTWELL_BENCH_RATIO(.what = "frame read-back in the canvas layout / words top first",
                    .ours = "BM_FrameReadBack_RGBARowsTurnedAndSwapped", .peer = "BM_FrameReadBack_WordsTopFirst",
                    .target = 0);
