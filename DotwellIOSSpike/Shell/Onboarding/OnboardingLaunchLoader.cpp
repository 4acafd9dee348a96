/*
 * Draws the launch loader from the state of the kit's view model and reacts to that state's
 * changes. A success completes the colour fill and then calls the completion after a delay, while
 * an error is reduced to a domain, code and description that are logged, recorded and compared as
 * one string to notice a new failure. The body takes a fresh snapshot on each pass, but the
 * callbacks read the model again when they run, because the state may have changed since.
 * Everything shares the one fill value, which both animations move.
 */
#include <Shell/Onboarding/OnboardingLaunchLoader.h>

#include <Shell/LaunchTrace.h>
#include <Shell/Localization.h>
#include <Shell/MurraBootstrapRecoveryState.h>
#include <Shell/Onboarding/OnboardingLog.h>

#include <DynamicScreenCore/DynamicScreenError.h>
#include <Overlay/LayoutScale.h>
#include <Overlay/PixelButton.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Executor.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Graphics/JPEG.h>

#include <fmt/format.h>

#include <chrono>
#include <filesystem>

namespace dotwell {

namespace decl = platform::ui::decl;
using decl::AnyView;
using platform::ui::Color;
using Loader = orvik::OrvikLoaderViewModel;

namespace {

// Size limit handed to the file read: 4 * 1024 * 1024 = 4,194,304 bytes.
constexpr std::size_t kMaxIconBytes = 4 * 1024 * 1024;

/// The grey icon, read by its file name from the package once per package file; an empty image
/// when it is missing or does not decode.
decl::Image greyLaunchIcon() {
  // Kept between calls because the body asks for the icon whenever it is laid out, and decoding a
  // JPEG each time would be wasted work. Nothing locks these two, so the function belongs on the
  // main run loop with the descriptions.
  static std::optional<std::filesystem::path> readFrom;
  static std::optional<platform::ui::Image> icon;
  const auto path = platform::Bundle::main().url("launch_icon_grey", "jpg", "images");
  // A file that is not in the package gives an empty path, which serves as a key like a real one.
  // Since the key is stored before the read, a missing, unreadable or undecodable file is tried
  // once and not again until the path changes.
  const auto key = path.value_or(std::filesystem::path());
  if (!readFrom || key != *readFrom) {
    readFrom = key;
    icon.reset();
    if (const auto bytes = path ? platform::readFile(*path, kMaxIconBytes) : std::nullopt) {
      if (auto bitmap = platform::ui::decodeJPEG(
              std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size())))
        icon = platform::ui::Image(std::move(*bitmap));
    }
  }
  // A 1 x 1 bitmap stands in, so the caller can size and stack the result without a separate case
  // for a missing icon.
  return icon ? decl::Image(*icon) : decl::Image(platform::ui::Image(platform::ui::Bitmap(1, 1)));
}

bool isSuccess(const Loader::LoaderState& state) { return std::holds_alternative<Loader::LoadSuccess>(state); }

/// Logs and records the state's error; nothing unless it is an error.
void reportLoadError(const Loader::LoaderState& state) {
  const auto* failure = std::get_if<Loader::LoadError>(&state);
  if (!failure) return;
  const ReportedError reported = OnboardingLaunchLoader::reportedError(failure->error);
  onboardingLog().error("[Launch] OrvikLaunchView loadError: {}", reported.description);
  CrashContext::recordError(reported, OnboardingLaunchLoader::kErrorComponent);
}

}  // namespace

ReportedError OnboardingLaunchLoader::reportedError(const std::exception_ptr& error) {
  // Tested first because rethrowing a null exception pointer is undefined behaviour.
  if (!error) return {.domain = "DotwellError", .code = 0, .description = "unknown error"};
  try {
    // Rethrowing is how the type behind the pointer is recovered. Handlers are tried in order, so
    // the screens' own error type has to stay ahead of `std::exception`.
    std::rethrow_exception(error);
  } catch (const orvik::DynamicScreenError& screenError) {
    return {.domain = "DynamicScreenCore.DynamicScreenError",
            .code = static_cast<std::int64_t>(screenError.errorType()),
            .description = screenError.errorDescription()};
  } catch (const std::exception& other) {
    return ReportedError::from(other);
  } catch (...) {
    // Reached by a thrown value that is not a `std::exception`, such as an int; it is reported
    // just like a null pointer.
    return {.domain = "DotwellError", .code = 0, .description = "unknown error"};
  }
}

std::optional<std::string> OnboardingLaunchLoader::errorText(const Loader::LoaderState& state) {
  const auto* failure = std::get_if<Loader::LoadError>(&state);
  if (!failure) return std::nullopt;
  const ReportedError reported = reportedError(failure->error);
  // Doubles as the key that detects a new error: a null pointer gives "DotwellError:0:unknown
  // error", and two failures that agree in the three parts count as the same text.
  return fmt::format("{}:{}:{}", reported.domain, reported.code, reported.description);
}

AnyView OnboardingLaunchLoader::body() const {
  const auto model = viewModel.get();
  const auto& state = model->state.get();
  const double fraction = *fill;
  const double side = logoSize;
  const auto* failure = std::get_if<Loader::LoadError>(&state);
  // Stays null outside an error, and also for an error that brings no retry action; in both cases
  // the button is left out.
  std::function<void()> retryAction = failure ? failure->retryAction : nullptr;

  auto content = decl::GeometryReader([fraction, side, retryAction](const decl::GeometryProxy& proxy) {
    // Measured from the loader's own size: on a tall shape 750 wide the scale is 750 / 375 = 2, so
    // a logo side of 100 is drawn 200 wide.
    const double scale = scaleForScreen(proxy.size());
    const double s = side * scale;
    // The coloured icon lies exactly over the grey one and is cut by a mask: a rectangle `s *
    // fraction` wide, held to the left by the spacer. With s = 200 and a fraction of 0.25, the
    // left 50 points show in colour.
    auto icon = decl::ZStack(
                    {greyLaunchIcon().resizable().aspectRatio(std::nullopt, decl::AspectMode::Fit).frame(s, s),
                     decl::Image("launch_icon_color")
                         .resizable()
                         .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                         .frame(s, s)
                         .mask(decl::HStack(
                             {decl::Rectangle().fill(Color::black()).frame(s * fraction, s), decl::Spacer(0)}, 0))})
                    .accessibilityIdentifier("launchLoader.icon");
    std::vector<AnyView> layers{AnyView(Color::whiteColor()).ignoresSafeArea(), icon};
    if (retryAction) {
      layers.push_back(
          AnyView(PixelButton({.variant = PixelButtonVariant::main, .fontSize = 17, .radius = 12}, retryAction,
                              decl::Text(Localization::localized("button_retry")).frame(200 * scale, 48 * scale)))
              .environment<DesignScaleKey>(scale)
              .accessibilityIdentifier("launchLoader.retry")
              // Centred with a top padding of twice the icon's side: its centre sits one side below
              // the screen's (an offset would move the drawing but not where the button takes taps).
              .padding(decl::Edges::only(decl::Edge::Top), 2 * s));
    }
    return decl::ZStack(std::move(layers));
  });

  auto fillState = fill;
  return content
      .onAppear([fillState, model] {
        decl::withAnimation(decl::Animation::linear(kRevealSeconds), [&] { fillState.set(kRevealedFill); });
        // An error already there when the loader shows is reported at once.
        reportLoadError(model->state.get());
      })
      .onChange<bool>(isSuccess(state),
                      [fillState, model](const bool&, const bool& succeeded) {
                        // The change also fires when a success gives way to another state, which
                        // must not complete the bar.
                        if (!succeeded) return;
                        decl::withAnimation(decl::Animation::linear(kCompleteSeconds),
                                            [&] { fillState.set(kCompletedFill); });
                        const auto delay = std::chrono::duration_cast<platform::Nanoseconds>(
                            std::chrono::duration<double>(kCompleteSeconds));
                        // The wait equals the length of the completing animation, so the hand-over
                        // comes when the fill has ended.
                        platform::Clock::shared().schedule(delay, platform::mainExecutor(), [model] {
                          // The state may have moved on meanwhile (a retry, a new load): only a success
                          // still in place hands over.
                          if (const auto* success = std::get_if<Loader::LoadSuccess>(&model->state.get());
                              success && success->completion) {
                            // Copied out because the call may change the model's state, which
                            // would destroy the function while it is still running.
                            auto completion = success->completion;
                            markLaunchStep("launch-loader-filled");
                            completion();
                          }
                        });
                      })
      .onChange<std::optional<std::string>>(
          errorText(state),
          [model](const std::optional<std::string>&, const std::optional<std::string>& text) {
            // Leaving the error makes the text none, which is skipped here. An error that returns
            // after a retry is therefore reported again: the texts run A, none, A.
            if (text) reportLoadError(model->state.get());
          })
      // A configuration that could not be stored while the disk was full loads again once the
      // start-up's own retry found room: one retry, not a second button under the first.
      .onReceive<int>(MurraBootstrapRecoveryState::shared().storageReturned.publisher().dropFirst(),
                      [model](const int&) {
                        const auto* loadError = std::get_if<Loader::LoadError>(&model->state.get());
                        if (!loadError || !loadError->retryAction) return;
                        // Held as a copy for the same reason as the completion above: a retry may
                        // replace the error that owns the function.
                        const auto retry = loadError->retryAction;
                        retry();
                      })
      .accessibilityIdentifier("launchLoader");
}

}  // namespace dotwell
