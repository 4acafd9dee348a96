#pragma once
// `AsyncImage`: a view that shows a picture loaded from a URL, and what it shows meanwhile. The
// content closure is given the load's phase: empty while it loads (or without a URL), the image
// once loaded, failure when it could not be had. A new URL starts a new load; leaving the tree
// cancels it.
//
// Loads are bounded: at most `kTimeoutSeconds` of the shared clock, at most `kMaxBytes` of data,
// a picture of at most `kMaxPixels` decoded (PNG or JPEG, camera orientation applied). http and
// https URLs are fetched; a file URL is read only when its path lies inside the app container
// (no "..", no link out of it); any other URL fails. Main run loop; the bytes are read and decoded
// off it.
#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Image.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace platform::ui::decl {

struct AsyncImagePhase {
  enum class Kind { empty, success, failure };
  Kind kind = Kind::empty;
  std::optional<ui::Image> image;
  friend bool operator==(const AsyncImagePhase& a, const AsyncImagePhase& b) {
    return a.kind == b.kind && a.image.has_value() == b.image.has_value();
  }
};

/// The picture at `url` at `scale` pixels per point, within the bounds above; none when it cannot
/// be had. Never throws but for cancellation.
Task<std::optional<ui::Image>> loadAsyncImage(std::string url, double scale = 1);

/// One load of `AsyncImage`: the phase and the URL it belongs to, once the picture is had or not.
Task<void> runAsyncImageLoad(std::optional<std::string> url, double scale, State<AsyncImagePhase> phase,
                             State<std::optional<std::string>> loadedURL);

struct AsyncImage : View<AsyncImage> {
  static constexpr double kTimeoutSeconds = 15;
  static constexpr std::size_t kMaxBytes = std::size_t{16} << 20;
  static constexpr std::size_t kMaxPixels = std::size_t{16} << 20;

  std::optional<std::string> url;
  double scale = 1;
  std::function<AnyView(const AsyncImagePhase&)> content;
  State<AsyncImagePhase> phase;
  /// The URL the phase belongs to, so a new URL shows empty at once.
  State<std::optional<std::string>> loadedURL;

  AsyncImage(std::optional<std::string> url, double scale, std::function<AnyView(const AsyncImagePhase&)> content)
      : url(std::move(url)), scale(scale), content(std::move(content)) {}
  AnyView body() const;
};

}  // namespace platform::ui::decl
