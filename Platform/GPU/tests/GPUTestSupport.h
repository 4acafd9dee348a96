#pragma once
// Shared by the GPU tests: the test shader folder, a library over it, and pipelines of its
// functions on the shared device.
#include <Platform/GPU/Device.h>
#include <Platform/GPU/Library.h>
#include <Platform/TestSupport/SourcePath.h>

#include <filesystem>
#include <memory>

namespace platform::gpu::test {

inline std::filesystem::path shaderDirectory() { return platform::test::sourceFolder(__FILE__) / "shaders"; }

inline Library& testLibrary() {
  static Library library(shaderDirectory());
  return library;
}

inline RenderPipelineDescriptor pipelineDescriptor(std::string_view fragment, bool blending = false) {
  RenderPipelineDescriptor d;
  d.vertexFunction = testLibrary().makeFunction("fullscreen_vert");
  d.fragmentFunction = testLibrary().makeFunction(fragment);
  d.blendingEnabled = blending;
  return d;
}

}  // namespace platform::gpu::test
