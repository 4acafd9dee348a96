/*
 * Plays a short series of firework bursts over the whole screen, with sounds and light haptics.
 * When the body appears, the model schedules six delayed calls on the main loop; each appends one
 * burst to the observed list, the body builds a FireworkBurst for it, and that view animates
 * itself once on appearing. Timers and the appear handler hold the model weakly, so bursts still
 * due are dropped once it is gone.
 */
#include <Results/CelebrationFireworks.h>

#include <Results/ResultsSupport.h>

#include <Settings/SFXPlayer.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Random.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Blur.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Stack.h>

#include <chrono>
#include <cmath>
#include <numbers>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

// Sizes (6 to 12) and distances (75 to 149) come from n alone, because the shape is rebuilt as
// progress changes and random values would make particles jump. For n = 1 of 60: diameter 29 % 7 +
// 6 = 7, distance 53 + 75 = 128, angle 6 degrees. A count of 0 gives angle 0 instead of a division
// by zero.
FireworkParticle FireworkParticle::at(std::int64_t n, std::int64_t count) {
  return {.diameter = static_cast<double>((29 * n) % 7 + 6),
          .distance = static_cast<double>((53 * n) % 75 + 75),
          .angle = count > 0 ? static_cast<double>(n) / static_cast<double>(count) * 2 * std::numbers::pi : 0};
}

platform::ui::Path FireworkParticlesShape::path(const platform::ui::Rect& r) const {
  platform::ui::Path p;
  const auto c = r.center();
  // Particles shrink to 40 % of their size as they fly out, so a diameter of 7 ends at 2.8.
  const double scale = 1 - 0.6 * progress;
  for (std::int64_t n = 0; n < count; ++n) {
    const auto particle = FireworkParticle::at(n, count);
    const double d = particle.diameter * scale;
    const double x = c.x + std::cos(particle.angle) * particle.distance * progress;
    const double y = c.y + std::sin(particle.angle) * particle.distance * progress;
    p.addEllipse({x - d / 2, y - d / 2, d, d});
  }
  return p;
}

// ---- model ---------------------------------------------------------------------------------------

const std::vector<Color>& CelebrationFireworksModel::defaultColors() {
  static const std::vector<Color> colors = {Color::rgb(255, 216, 0), Color::rgb(0, 255, 255), Color::rgb(88, 204, 2),
                                            Color::rgb(206, 130, 255), Color::rgb(255, 75, 75)};
  return colors;
}

// The object must be owned by a shared_ptr: scheduleBursts uses weak_from_this(), which would
// otherwise be empty, and no burst would appear.
std::shared_ptr<CelebrationFireworksModel> CelebrationFireworksModel::make(double initialDelay) {
  return std::shared_ptr<CelebrationFireworksModel>(new CelebrationFireworksModel(initialDelay));
}

CelebrationFireworksModel::CelebrationFireworksModel(double delay) : initialDelay(delay) { observe(bursts); }

void CelebrationFireworksModel::scheduleBursts(platform::ui::Size size) {
  // The view may appear more than once; only the first call schedules, and its size is the one
  // used for all six bursts.
  if (scheduled_) return;
  scheduled_ = true;
  double d = initialDelay;
  for (std::int64_t i = 0; i < 6; ++i) {
    const auto delay = std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(d));
    platform::Clock::shared().schedule(delay, platform::RunLoop::main().executor(), [weak = weak_from_this(), i, size] {
      if (auto self = weak.lock()) self->addBurst(i, size);
    });
    // The gap grows by 0.1 to 0.25 s per burst, so the sixth comes 0.5 to 1.25 s after the first.
    d += 0.1 + platform::RandomSource::shared().unit() * 0.15;
  }
}

void CelebrationFireworksModel::addBurst(std::int64_t i, platform::ui::Size size) {
  auto& random = platform::RandomSource::shared();
  const platform::ui::Point center{random.unit() * size.width, random.unit() * size.height};
  // Copied, extended and set back whole, so that the change passes through set() and reaches
  // observers.
  auto next = bursts.get();
  // colors must not be empty, as its size is the divisor. With the five default colours the sixth
  // burst repeats the first.
  next.push_back({.id = platform::Uuid::random().toString(),
                  .center = center,
                  .color = colors[static_cast<std::size_t>(i) % colors.size()]});
  bursts.set(std::move(next));
  SFXPlayer::shared().play("fw" + std::to_string(random.uniform(1, 4)), 1.0F, 0.5F);
  if (i % 2 == 0) resultsHaptic(platform::media::ImpactStyle::Light);
}

// ---- views ---------------------------------------------------------------------------------------

decl::AnyView FireworkBurst::body() const {
  // One flag picks both end states: a bright 30-point flash with the particles at the centre, or a
  // 6-point flash with the particles spread out, both transparent. Flipping it inside
  // withAnimation on appearing produces the movement between them.
  const bool out = *exploded;
  const double flash = out ? 6 : 30;
  // Room for the farthest particle (149) and the largest (12) on every side.
  constexpr double kSpread = 2 * (149 + 12);
  auto flashView = decl::blur(decl::Circle().fill(color).frame(flash, flash).opacity(out ? 0 : 0.95), 1.5);
  auto particles = FireworkParticlesShape(count, out ? 1 : 0).fill(color).frame(kSpread, kSpread).opacity(out ? 0 : 1);
  return decl::ZStack({flashView, particles})
      .frame(kSpread, kSpread)
      .position(center.x, center.y)
      .allowsHitTesting(false)
      .onAppear([state = exploded] { decl::withAnimation(decl::Animation::easeOut(1), [&] { state.set(true); }); });
}

CelebrationFireworks::CelebrationFireworks(double initialDelay)
    : model_(CelebrationFireworksModel::make(initialDelay)) {}

namespace {
struct CelebrationFireworksBody : decl::View<CelebrationFireworksBody> {
  decl::ObservedObject<CelebrationFireworksModel> model;
  platform::ui::Size size;
  CelebrationFireworksBody(std::shared_ptr<CelebrationFireworksModel> m, platform::ui::Size s)
      : model(std::move(m)), size(s) {}
  decl::AnyView body() const {
    std::vector<decl::AnyView> views;
    // Each view carries its burst's id, which ties it to that burst as the list grows.
    for (const auto& b : model->bursts.get())
      views.push_back(decl::AnyView(FireworkBurst(b.center, b.color, 60)).id(b.id));
    return decl::ZStack(std::move(views))
        .frame(size.width, size.height, decl::Alignment::topLeading())
        .onAppear([weak = std::weak_ptr<CelebrationFireworksModel>(model.get()), s = size] {
          if (auto self = weak.lock()) self->scheduleBursts(s);
        });
  }
};
}  // namespace

decl::AnyView CelebrationFireworks::body() const {
  const auto m = *model_;
  // The whole screen from the device: a geometry reader's first pass would see an empty frame.
  return decl::AnyView(CelebrationFireworksBody(m, resultsScreenSize())).ignoresSafeArea().allowsHitTesting(false);
}

}  // namespace dotwell
