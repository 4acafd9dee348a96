/*
 * Picks one picture address per image for the device's idiom and display scale, then loads or
 * preloads it through a provider. A JSON dictionary becomes a map from scale to address, and the
 * choice is made from the phone and pad maps before a task is returned, so it reflects the screen
 * at the time of the call. A single load reports to the activity listener and then to its
 * completion. Preloading runs groups side by side, tells the listener nothing and lets a group
 * fail without stopping the others.
 */
#include <DynamicScreen/AssetLoader.h>

#include <DynamicScreenCore/PageViewTypeParameter.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Executor.h>
#include <Platform/UI/Graphics/DisplayScale.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace orvik {

namespace {

/// A decimal integer with an optional sign, within 64 bits; none otherwise.
std::optional<std::int64_t> parseScaleKey(const std::string& text) {
  std::string_view digits = text;
  bool negative = false;
  // std::from_chars accepts a minus but no plus, so the sign is taken off and only a minus put
  // back: "+3" gives 3, while "+-3" fails the digit check.
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // Parsed with its sign so that the lowest 64-bit value still fits.
  std::string signedDigits = (negative ? "-" : "") + std::string(digits);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
  // Digits alone can still exceed 64 bits; such a key counts as unparsable.
  if (error != std::errc() || end != signedDigits.data() + signedDigits.size()) return std::nullopt;
  return value;
}

// Searches downwards only: at scale 3 with keys 1 and 2 it returns the address for 2, and at scale
// 1 with only key 2 it returns none. Keys below 1 are never looked at.
std::optional<std::string> firstDownFrom(std::int64_t scale, const ImageURLMap& urls) {
  for (std::int64_t key = scale; key >= 1; --key) {
    if (auto found = urls.find(key); found != urls.end()) return found->second;
  }
  return std::nullopt;
}

double secondsSince(platform::MonotonicTime start) {
  return std::chrono::duration<double>(platform::Clock::shared().monotonicNow() - start).count();
}

// Parameters are taken by value because the coroutine outlives the call that made it. Completion
// receives an image, an error, or two nulls when there is no usable address.
platform::Task<void> loadChosenImage(std::optional<std::string> chosen, AssetLoadInfo info,
                                     std::shared_ptr<DistantAssetProvider> provider,
                                     std::shared_ptr<DistantAssetActivityListener> listener,
                                     AssetLoadCompletion completion) {
  const auto start = platform::Clock::shared().monotonicNow();
  std::optional<platform::net::URL> url = chosen ? platform::net::URL::parse(*chosen) : std::nullopt;
  // A missing or unparsable address is not treated as a failure: the listener hears of no attempt
  // and completion gets neither image nor error.
  if (!url) {
    completion(nullptr, nullptr);
    co_return;
  }
  listener->onAssetLoadAttemptForURL(*url, info);
  // A cache hit ends here without suspending, and is still reported as an attempt followed by a
  // success.
  if (auto cached = provider->cachedImage(*url)) {
    listener->onAssetLoadSuccessForURL(*url, secondsSince(start), info, AssetLoadSuccessDataSource::cache);
    completion(std::move(cached), nullptr);
    co_return;
  }
  DistantAssetProvider::ImagePtr image;
  std::exception_ptr failure;
  try {
    auto load = provider->loadImage(*url);
    image = co_await std::move(load);
  } catch (...) {
    // The error is only kept here and reported after the handler. A cancellation thrown by the
    // load takes the same path and reaches completion as a failure.
    failure = std::current_exception();
  }
  if (failure) {
    listener->onAssetLoadFailureForURL(*url, secondsSince(start), failure, info);
    completion(nullptr, failure);
    co_return;
  }
  listener->onAssetLoadSuccessForURL(*url, secondsSince(start), info, AssetLoadSuccessDataSource::network);
  completion(std::move(image), nullptr);
}

// The coroutine holds the provider, which therefore stays alive until the group's preload ends.
platform::Task<void> preloadGroup(std::vector<platform::net::URL> urls,
                                  std::shared_ptr<DistantAssetProvider> provider) {
  auto preload = provider->preloadImages(std::move(urls));
  co_await std::move(preload);
}

platform::Task<void> preloadGroups(std::vector<std::vector<platform::net::URL>> groups,
                                   std::shared_ptr<DistantAssetProvider> provider) {
  // The groups preload side by side and end with the whole: a preload cancelled by its owner (a
  // screen going away) cancels the groups still running and waits for them, so none outlives it.
  platform::CoroutineScope children(platform::ioPool());
  std::vector<platform::TaskHandle<void>> handles;
  handles.reserve(groups.size());
  // All groups are launched before the first is awaited; awaiting within this loop would run them
  // one after another.
  for (auto& urls : groups) handles.push_back(children.launch(preloadGroup(std::move(urls), provider)));
  bool cancelled = false;
  for (auto& child : handles) {
    try {
      auto done = child.value();
      co_await std::move(done);
    } catch (...) {
      // A group's own failure is the provider's business, and the other groups go on; a
      // cancellation while the group still runs is this preload's.
      if (platform::isCancellation(std::current_exception()) && !child.isDone()) {
        cancelled = true;
        break;
      }
    }
  }
  if (cancelled) children.cancelAndJoin();
}

}  // namespace

// The scale is rounded down and kept at 1 or more, since the address search starts there and stops
// at 1: 2.6 gives 2, and 0.5 gives 1 instead of 0. Any idiom other than Pad counts as phone.
ScreenTraits ScreenTraits::current() {
  const auto& profile = platform::DeviceProfile::current();
  return ScreenTraits{
      // The pictures' variant for the pixels they are shown at (a window on a normal screen
      // shows 1 pixel a point, whatever the device's own screen has).
      .scale = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::floor(platform::ui::DisplayScale::current()))),
      .idiom = profile.idiom == platform::DeviceProfile::Idiom::Pad ? Idiom::pad : Idiom::phone,
  };
}

ImageURLMap AssetLoader::imageURLDictionary(const nlohmann::json& dictionary) {
  ImageURLMap urls;
  if (!dictionary.is_object()) return urls;
  for (const auto& [key, value] : dictionary.items()) {
    if (!value.is_string()) continue;
    // Keys that are no integer all land under 0, where the last one wins and which the search
    // never reaches. Spellings of one number, such as "2" and "+2", share an entry too.
    urls[parseScaleKey(key).value_or(0)] = value.get<std::string>();
  }
  return urls;
}

// A pad goes through its own map at all scales before trying the phone map: at scale 2, a pad
// address for 1 beats a phone address for 2. A phone never uses the pad map.
std::optional<std::string> AssetLoader::chooseURL(const ScreenTraits& traits, const ImageURLMap& iPhoneURLs,
                                                  const ImageURLMap& iPadURLs) {
  if (traits.idiom == ScreenTraits::Idiom::pad) {
    if (auto url = firstDownFrom(traits.scale, iPadURLs)) return url;
  }
  return firstDownFrom(traits.scale, iPhoneURLs);
}

AssetLoaderInteractor::AssetLoaderInteractor(std::shared_ptr<DistantAssetProvider> distantAssetProvider,
                                             std::shared_ptr<DistantAssetActivityListener> assetActivityListener)
    : distantAssetProvider_(std::move(distantAssetProvider)),
      assetActivityListener_(std::move(assetActivityListener)) {}

platform::Task<void> AssetLoaderInteractor::loadImage(ImageURLMap iPhoneURLs, ImageURLMap iPadURLs, AssetLoadInfo info,
                                                      AssetLoadCompletion completion) {
  return loadChosenImage(chooseURL(ScreenTraits::current(), iPhoneURLs, iPadURLs), std::move(info),
                         distantAssetProvider_, assetActivityListener_, std::move(completion));
}

platform::Task<void> AssetLoaderInteractor::preloadAssets(std::vector<ImageElementGroup> groups) {
  // Read once, so all pictures of this preload are chosen for the same screen.
  const ScreenTraits traits = ScreenTraits::current();
  std::vector<std::vector<platform::net::URL>> urlGroups;
  urlGroups.reserve(groups.size());
  for (const auto& group : groups) {
    std::vector<platform::net::URL> urls;
    for (const auto& element : group) {
      if (!element) continue;
      // An absent map counts as an empty one, so an element with only phone addresses still yields
      // one on a pad.
      auto chosen = chooseURL(traits, element->iPhoneURLs.value_or(ImageURLMap{}),
                              element->iPadURLs.value_or(ImageURLMap{}));
      if (!chosen) continue;
      if (auto url = platform::net::URL::parse(*chosen)) urls.push_back(std::move(*url));
    }
    // A group left without addresses is still added, so the provider is also asked to preload an
    // empty list.
    urlGroups.push_back(std::move(urls));
  }
  return preloadGroups(std::move(urlGroups), distantAssetProvider_);
}

}  // namespace orvik
