#pragma once
// Fireworks over the whole screen: six bursts at random places, one after another (the first
// `initialDelay` after the overlay appears, then gaps of 0.1 … 0.25 s), each a blurred flash and a
// ring of 60 particles that fly out, shrink and fade in one ease-out second, with a pop sound and,
// for bursts 0, 2 and 4, a light haptic. The overlay never removes its bursts: once they have
// faded it is simply transparent until its owner removes it.
//
// A burst's particles are drawn as one shape whose explosion progress animates, so a burst is one
// animated value and one fill whatever its particle count; sizes and distances follow from the
// particle's index alone.
//
// Main loop. The scheduled bursts hold the model weakly.
#include <Platform/Core/Published.h>
#include <Platform/Core/Uuid.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Color.h>
#include <Platform/UI/Graphics/Geometry.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dotwell {

/// One particle of a burst, from its index: diameter 6 … 12, distance 75 … 149, angle in radians.
struct FireworkParticle {
  double diameter = 0;
  double distance = 0;
  double angle = 0;
  static FireworkParticle at(std::int64_t n, std::int64_t count);
};

/// The particles of a burst at explosion progress `progress` (0 gathered, 1 spread): circles
/// moved out by progress × distance and scaled from 1 to 0.4, around the rectangle's centre.
struct FireworkParticlesShape : platform::ui::decl::ShapeMethods<FireworkParticlesShape> {
  std::int64_t count = 60;
  double progress = 0;
  FireworkParticlesShape(std::int64_t c, double p) : count(c), progress(p) {}
  platform::ui::Path path(const platform::ui::Rect& r) const;
  std::vector<double> animatableData() const { return {progress}; }
  void setAnimatableData(const std::vector<double>& d) {
    if (!d.empty()) progress = d[0];
  }
};

class CelebrationFireworksModel : public platform::ui::decl::ObservableObject,
                                  public std::enable_shared_from_this<CelebrationFireworksModel> {
 public:
  struct Burst {
    std::string id;
    platform::ui::Point center;
    platform::ui::Color color;
    friend bool operator==(const Burst& a, const Burst& b) { return a.id == b.id; }
  };

  static const std::vector<platform::ui::Color>& defaultColors();
  static std::shared_ptr<CelebrationFireworksModel> make(double initialDelay);

  const double initialDelay;
  const std::vector<platform::ui::Color> colors = defaultColors();
  platform::Published<std::vector<Burst>> bursts;

  /// Schedules the six bursts for an overlay of `size`; only the first call does anything.
  void scheduleBursts(platform::ui::Size size);
  void addBurst(std::int64_t i, platform::ui::Size size);

 private:
  explicit CelebrationFireworksModel(double delay);
  bool scheduled_ = false;
};

struct CelebrationFireworks : platform::ui::decl::View<CelebrationFireworks> {
  CelebrationFireworks() : CelebrationFireworks(0) {}
  explicit CelebrationFireworks(double initialDelay);
  platform::ui::decl::AnyView body() const;

 private:
  platform::ui::decl::State<std::shared_ptr<CelebrationFireworksModel>> model_;
};

struct FireworkBurst : platform::ui::decl::View<FireworkBurst> {
  platform::ui::Point center;
  platform::ui::Color color;
  std::int64_t count = 60;
  platform::ui::decl::State<bool> exploded{false};
  FireworkBurst(platform::ui::Point c, platform::ui::Color col, std::int64_t n) : center(c), color(col), count(n) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
