#pragma once
// Remote images of a screen's image elements: picks the address that fits the device (tablet
// addresses first on a tablet, then phone addresses, each from the screen's scale down to 1),
// loads it through the host's `DistantAssetProvider` (cache first, then network) and reports every
// load to the screen's asset listener; and preloads the images of every page of a page container.
//
// The screen traits are read when an operation is called (on the main run loop); the returned
// task does the rest and may run anywhere, so the completion and the listener's reports may come
// on any thread. No mutable state.
#include <DynamicScreen/DistantAssetProvider.h>

#include <DynamicView/ScreenDelegates.h>

#include <Platform/Core/Task.h>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvik {

class PageViewImageTypeParameter;

/// Integer scale to URL text.
using ImageURLMap = std::map<std::int64_t, std::string>;
/// One page's image elements.
using ImageElementGroup = std::vector<std::shared_ptr<const PageViewImageTypeParameter>>;

struct ScreenTraits {
  enum class Idiom { phone, pad, other };
  /// The main screen's scale, rounded down.
  std::int64_t scale = 1;
  Idiom idiom = Idiom::phone;

  /// The device profile's traits. Main run loop.
  static ScreenTraits current();
};

/// An image, or an error, or neither (the element had no usable address). Called exactly once.
using AssetLoadCompletion = std::function<void(DistantAssetProvider::ImagePtr image, std::exception_ptr error)>;

class AssetLoader {
 public:
  virtual ~AssetLoader() = default;
  virtual std::shared_ptr<DistantAssetProvider> distantAssetProvider() const = 0;
  /// Call on the main run loop; the returned task may run anywhere.
  virtual platform::Task<void> loadImage(ImageURLMap iPhoneURLs, ImageURLMap iPadURLs, AssetLoadInfo info,
                                         AssetLoadCompletion completion) = 0;
  /// Call on the main run loop; the returned task ends when every group's preload has finished.
  virtual platform::Task<void> preloadAssets(std::vector<ImageElementGroup> groups) = 0;

  /// A URL dictionary as the renderer hands it: text keys read as decimal integers (anything else
  /// under 0, which no choice looks up); entries whose key or value is not text are dropped.
  static ImageURLMap imageURLDictionary(const nlohmann::json& dictionary);
  /// The address for an element on a device with these traits, or none.
  static std::optional<std::string> chooseURL(const ScreenTraits& traits, const ImageURLMap& iPhoneURLs,
                                              const ImageURLMap& iPadURLs);
};

class AssetLoaderInteractor final : public AssetLoader {
 public:
  AssetLoaderInteractor(std::shared_ptr<DistantAssetProvider> distantAssetProvider,
                        std::shared_ptr<DistantAssetActivityListener> assetActivityListener);

  std::shared_ptr<DistantAssetProvider> distantAssetProvider() const override { return distantAssetProvider_; }
  const std::shared_ptr<DistantAssetActivityListener>& assetActivityListener() const { return assetActivityListener_; }

  platform::Task<void> loadImage(ImageURLMap iPhoneURLs, ImageURLMap iPadURLs, AssetLoadInfo info,
                                 AssetLoadCompletion completion) override;
  platform::Task<void> preloadAssets(std::vector<ImageElementGroup> groups) override;

 private:
  std::shared_ptr<DistantAssetProvider> distantAssetProvider_;
  std::shared_ptr<DistantAssetActivityListener> assetActivityListener_;
};

}  // namespace orvik
