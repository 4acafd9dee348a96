#pragma once
// Shared by the preview tests: a PreviewGPU over the package shaders whose image folder is a
// temporary one (so every tile, star and overlay image is the white fallback and colours come out
// exactly), a texel reader, a delegate that counts the frames a view asks for, and the take-down
// of a shown screen of previews.
#include <Previews/PreviewGPU.h>
#include <Previews/PreviewPost.h>

#include <Platform/GPU/Device.h>
#include <Platform/GPU/GPUView.h>
#include <Platform/GPU/Library.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace dotwell::test {

/// Takes a screen of shown previews down: the screen goes, the GPU finishes the frames it was
/// drawing, and the main loop runs what that let go of.
inline void takeDownShownPreviews(platform::ui::TestDriver& driver,
                                  std::shared_ptr<platform::ui::decl::HostingView>& host) {
  driver.install(platform::ui::View::make<platform::ui::View>());
  host.reset();
  PreviewGPU::shared().device().waitUntilIdle();
  driver.settle();
}

struct PlainPreviewGPU {
  // The GPU thread may still run a test's last frames; its pipelines and textures go only after.
  ~PlainPreviewGPU() { platform::gpu::Device::shared().waitUntilIdle(); }

  platform::test::TempDir images;
  PreviewGPU gpu{platform::gpu::Device::shared(), PreviewGPU::Sources{nullptr, images.path()}};
};

using Texel = std::array<int, 4>;

inline Texel texelAt(const std::vector<std::uint8_t>& texels, int width, int x, int y) {
  const auto* p = texels.data() +
                  4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
  return {p[0], p[1], p[2], p[3]};
}

/// Stands between a view and its real delegate, counting the frames the view asks for.
class CountingDelegate : public platform::gpu::GPUViewDelegate {
 public:
  explicit CountingDelegate(std::shared_ptr<platform::gpu::GPUViewDelegate> inner) : inner_(std::move(inner)) {}
  void drawableSizeWillChange(platform::gpu::GPUView& view, platform::ui::Size size) override {
    inner_->drawableSizeWillChange(view, size);
  }
  void draw(platform::gpu::GPUView& view) override {
    ++draws;
    inner_->draw(view);
  }
  int draws = 0;

 private:
  std::shared_ptr<platform::gpu::GPUViewDelegate> inner_;
};

/// Puts a counter between `view` and `delegate` and returns it.
inline std::shared_ptr<CountingDelegate> countFrames(platform::gpu::GPUView& view,
                                                     std::shared_ptr<platform::gpu::GPUViewDelegate> delegate) {
  auto counter = std::make_shared<CountingDelegate>(std::move(delegate));
  view.setDelegate(counter);
  return counter;
}

inline PreviewPost makePost(std::string id, std::vector<std::vector<std::int64_t>> matrix,
                            std::map<std::string, std::string> colors) {
  return PreviewPost{std::move(id), std::move(colors), std::move(matrix), std::nullopt, std::nullopt};
}

}  // namespace dotwell::test
