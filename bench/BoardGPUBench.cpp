// The board renderer against bare OpenGL ES on the same context: one board frame (a 200 x 200
// board on a 1170 x 2532 view, zoomed so labels and tiles are drawn) against a full-screen
// textured quad (its argument the pixel scale: 3 for the same 1170 x 2532, 1 for 390 x 844,
// the peer of the game screen at 1 in GameScreenBench.cpp), and the cell-state upload after a
// stroke on a 256 x 256 board against glTexSubImage2D of the same bytes. Every iteration ends with the GPU finished. Targets: the
// board frame within 2x the bare quad; the upload within 2x the bare call (it rebuilds the cell
// states from the model's cells first). The same frame drawn by the full-view shader alone (a
// shader folder without the cell-quad shaders, as every frame was drawn before them) shows what
// the cell quads gain; the cell states' rebuild alone shows the upload's share of the CPU.
#include "BenchBoards.h"

#include <BoardModel/BoardModel.h>
#include <BoardRender/BoardRenderer.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/GPU/Device.h>
#include <Platform/GPU/GPUView.h>
#include <Platform/GPU/Texture.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/Storage/UserDefaults.h>

#include <benchmark/benchmark.h>
#include <GLES3/gl3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "BenchRatio.h"

namespace {

using namespace platform::gpu;

constexpr int kWidth = 1170, kHeight = 2532;

Device& device() {
  static const bool headless = [] {
    setenv("EGL_PLATFORM", "surfaceless", 0);
    return true;
  }();
  (void)headless;
  return Device::shared();
}

platform::UserDefaults& benchDefaults() {
  static platform::UserDefaults defaults("bench.board-gpu", dotwell::bench::scratchFolder() / "board-gpu");
  return defaults;
}

std::shared_ptr<dotwell::BoardModel> board(int n) { return dotwell::bench::bandedBoard(n, benchDefaults()); }

void boardFrame(benchmark::State& state, const dotwell::BoardRenderer::Options& options) {
  auto& gpu = device();
  auto model = board(200);
  model->setTileTextureIndex(6);
  auto view = GPUView::make(&gpu);
  view->setPaused(true);
  view->setDrawableSize({kWidth, kHeight});
  auto renderer = dotwell::BoardRenderer::make(model, *view, options);
  if (!renderer) {
    state.SkipWithError("renderer could not be made");
    return;
  }
  renderer->setViewSize({kWidth / 3.0, kHeight / 3.0});
  // Zoomed in to the argument / 10: at 12, labels and tiles on screen, cells 70 pixels wide; at
  // 2.1, cells of 12 pixels, the smallest drawn as cell quads.
  const float zoom = static_cast<float>(state.range(0)) / 10;
  renderer->setCamera(
      dotwell::BoardCamera(renderer->camera().cols(), renderer->camera().rows(), {zoom, {0.5f, 0.5f}, 0.4f}));
  // One frame first: it builds the shader variant this view needs, which later frames reuse.
  renderer->requestRedraw();
  view->draw();
  gpu.waitUntilIdle();
  const auto before = renderer->drawnFrameCount();
  for (auto _ : state) {
    renderer->requestRedraw();
    view->draw();
    gpu.waitUntilIdle();
    platform::RunLoop::main().runUntilIdle();
  }
  if (renderer->drawnFrameCount() - before != static_cast<std::uint64_t>(state.iterations()))
    state.SkipWithError("frames skipped");
}

void BM_BoardFrame_Renderer(benchmark::State& state) { boardFrame(state, {}); }
BENCHMARK(BM_BoardFrame_Renderer)->Arg(120)->Arg(21)->Unit(benchmark::kMillisecond);

void BM_BoardFrame_FullViewShaderOnly(benchmark::State& state) {
  const auto shaders = dotwell::bench::scratchFolder() / "board-gpu-full-view";
  std::filesystem::create_directories(shaders);
  const auto package = platform::Bundle::main().resourcePath() / "shaders";
  for (const char* name : {"pixel_unity_vert.glsl", "dot_well_frag.glsl", "dot_well_looks_frag.glsl"})
    std::filesystem::copy_file(package / name, shaders / name, std::filesystem::copy_options::overwrite_existing);
  dotwell::BoardRenderer::Options options;
  options.shaderDirectory = shaders;
  boardFrame(state, options);
  std::filesystem::remove_all(shaders);
}
BENCHMARK(BM_BoardFrame_FullViewShaderOnly)->Arg(120)->Arg(21)->Unit(benchmark::kMillisecond);

const char* kVertex = R"(#version 300 es
out vec2 uv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision highp float;
uniform sampler2D tex0;
in vec2 uv;
out vec4 color;
void main() { color = texture(tex0, uv * 8.0); }
)";

GLuint compile(GLenum stage, const char* source) {
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

void BM_BoardFrame_BareTexturedQuad(benchmark::State& state) {
  auto& gpu = device();
  const int width = kWidth / 3 * static_cast<int>(state.range(0)),
            height = kHeight / 3 * static_cast<int>(state.range(0));
  auto source = gpu.makeTexture({64, 64});
  std::vector<std::uint8_t> texels(64 * 64 * 4);
  for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<std::uint8_t>(i * 7);
  source->replace({0, 0, 64, 64}, texels.data(), 64 * 4);
  GLuint program = 0, fbo = 0, target = 0, sampler = 0;
  GLint textureLocation = 0;
  gpu.runOnGPUThread([&] {
    program = glCreateProgram();
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertex), fs = compile(GL_FRAGMENT_SHADER, kFragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    textureLocation = glGetUniformLocation(program, "tex0");
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
  });
  for (auto _ : state) {
    gpu.runOnGPUThread([&] {
      glBindFramebuffer(GL_FRAMEBUFFER, fbo);
      glViewport(0, 0, width, height);
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT);
      glUseProgram(program);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, source->glName());
      glBindSampler(0, sampler);
      glUniform1i(textureLocation, 0);
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      glFinish();
    });
  }
  gpu.runOnGPUThread([&] {
    glDeleteProgram(program);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &target);
    glDeleteSamplers(1, &sampler);
  });
}
BENCHMARK(BM_BoardFrame_BareTexturedQuad)->Arg(3)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SolutionUpload256_Renderer(benchmark::State& state) {
  auto& gpu = device();
  auto model = board(256);
  auto view = GPUView::make(&gpu);
  view->setPaused(true);
  view->setDrawableSize({64, 64});
  auto renderer = dotwell::BoardRenderer::make(model, *view);
  if (!renderer) {
    state.SkipWithError("renderer could not be made");
    return;
  }
  std::int64_t col = 0;
  for (auto _ : state) {
    // A stroke marks a cell; the whole texture is rebuilt and uploaded.
    model->markPaintedForReplay(col++ % 256, 200);
    renderer->uploadSolution();
    gpu.waitUntilIdle();
  }
}
BENCHMARK(BM_SolutionUpload256_Renderer)->Unit(benchmark::kMicrosecond);

// The rebuild alone, into storage of its own that nothing else touches.
void BM_SolutionBytes256(benchmark::State& state) {
  auto model = board(256);
  std::vector<std::uint8_t> bytes;
  std::int64_t col = 0;
  for (auto _ : state) {
    model->markPaintedForReplay(col++ % 256, 200);
    dotwell::BoardRenderer::solutionBytes(*model, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_SolutionBytes256)->Unit(benchmark::kMicrosecond);

void BM_SolutionUpload256_BareTexSubImage(benchmark::State& state) {
  auto& gpu = device();
  auto model = board(256);
  const auto bytes = dotwell::BoardRenderer::solutionBytes(*model);
  auto texture = gpu.makeTexture({256, 256});
  for (auto _ : state) {
    gpu.runOnGPUThread([&] {
      glBindTexture(GL_TEXTURE_2D, texture->glName());
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 256, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
      glFinish();
    });
  }
}
BENCHMARK(BM_SolutionUpload256_BareTexSubImage)->Unit(benchmark::kMicrosecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "board frame, zoom 21 / bare textured quad", .ours = "BM_BoardFrame_Renderer/21",
                    .peer = "BM_BoardFrame_BareTexturedQuad/3", .target = 2);
DOTWELL_BENCH_RATIO(.what = "board frame, zoom 120 / bare textured quad", .ours = "BM_BoardFrame_Renderer/120",
                    .peer = "BM_BoardFrame_BareTexturedQuad/3", .target = 2);
DOTWELL_BENCH_RATIO(.what = "board frame by the full-view shader alone, zoom 120 / renderer",
                    .ours = "BM_BoardFrame_FullViewShaderOnly/120", .peer = "BM_BoardFrame_Renderer/120", .target = 0);
DOTWELL_BENCH_RATIO(.what = "cell-state upload 256 x 256 / glTexSubImage2D", .ours = "BM_SolutionUpload256_Renderer",
                    .peer = "BM_SolutionUpload256_BareTexSubImage", .target = 2);
