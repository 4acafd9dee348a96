// The feedback of the kit's controls: the click first, then the action inside the default tap
// haptic (which a haptic of the action's own replaces); the navigation buttons' light tap before
// their action; the haptics switch.
#include "OverlayTestSupport.h"

#include <Overlay/NavBackButton.h>
#include <Theme/Palette.h>
#include <Overlay/PixelButton.h>
#include <Overlay/PixelCustomButton.h>
#include <Overlay/PixelPressButton.h>
#include <Overlay/PressStyles.h>
#include <Settings/SFXPlayer.h>

#include <Platform/Media/AudioEngine.h>
#include <Platform/Storage/Bundle.h>

#include <atomic>

namespace dotwell::test {
namespace {

using platform::media::ImpactStyle;
using Impacts = std::vector<ImpactStyle>;
using Log = std::vector<std::string>;

// A tap here yields two records: the log, which the recording feedback and the test's own action
// both write to, and the list of impacts that reached the player. Comparing both tells a requested
// haptic from one that was felt.
struct FeedbackFixture : OverlayFixture {
  /// Shows `button` in the middle of the screen and taps it.
  void tapButton(decl::AnyView button) {
    // The button is centred on the very point that is tapped, over a white fill that covers the
    // rest of the screen.
    show(decl::ZStack({decl::AnyView(Color::whiteColor()), button.position(100, 100)}));
    // The result is dropped on purpose. The exact lists expected after several taps in one test
    // hold only if this call empties what was recorded before.
    impacts();
    tap({100, 100});
  }
  static decl::AnyView label() { return decl::Rectangle().frame(100, 40); }
};

// Each row switches sound and haptics separately. With haptics on and no haptic in the action, one
// Light impact is felt; with haptics off, "default-tap" is missing from the log too, because the
// wrapper is skipped and the action runs bare.
TEST_F(FeedbackFixture, PressActionPlaysTheClickThenWrapsTheActionInTheDefaultTap) {
  const struct {
    bool sfx, haptics, actionHasOwnHaptic;
    Log log;
    Impacts felt;
  } cases[] = {
      {true, true, false, {"click", "default-tap", "action"}, {ImpactStyle::Light}},
      {true, true, true, {"click", "default-tap", "action"}, {ImpactStyle::Heavy}},
      {true, false, false, {"click", "action"}, {}},
      {false, true, false, {"default-tap", "action"}, {ImpactStyle::Light}},
      {false, false, false, {"action"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sfx << c.haptics << c.actionHasOwnHaptic);
    const bool own = c.actionHasOwnHaptic;
    const auto action = [this, own] {
      log.push_back("action");
      // This runs inside the default tap, so it takes the place of the Light impact: the second
      // row logs "default-tap" as usual but expects {Heavy}, not {Light, Heavy}.
      if (own) HapticsPlayer::shared().impact(ImpactStyle::Heavy);
    };
    // Each 3D button family member runs the same press action.
    const decl::AnyView buttons[] = {
        PixelButton({.variant = PixelButtonVariant::main,
                     .fontSize = 17,
                     .radius = 12,
                     .playsSFX = c.sfx,
                     .playsHaptics = c.haptics},
                    action, label()),
        PixelCustomButton({.fill = Color::whiteColor(),
                           .lip = Color::black(),
                           .radius = 12,
                           .lipDrop = 4,
                           .pressOffset = 3,
                           .playsSFX = c.sfx,
                           .playsHaptics = c.haptics},
                          action, label()),
        PixelPressButton({.playsSFX = c.sfx, .playsHaptics = c.haptics}, action, [](bool) { return label(); }),
        decl::Button(action, label()).buttonStyle(std::make_shared<const PixelPressEffectStyle>(3, c.sfx, c.haptics)),
    };
    for (const auto& b : buttons) {
      // The log keeps growing across taps, so without this the second button would be compared
      // with the first one's entries as well.
      log.clear();
      tapButton(b);
      EXPECT_EQ(log, c.log);
      EXPECT_EQ(impacts(), c.felt);
    }
  }
}

// No sound or haptics option is passed, unlike for the other buttons, and the full sequence is
// still expected.
TEST_F(FeedbackFixture, IconButtonAlwaysClicksAndTaps) {
  tapButton(PixelIconButton(
      {.width = 44,
       .height = 44,
       .radius = 12,
       .fill = Color::whiteColor(),
       .chrome = Color::rgb(229, 229, 229),
       .strokeWidth = 2,
       .lipDrop = 4,
       .pressOffset = 3},
      [this] { log.push_back("action"); }, decl::Image::system("plus")));
  EXPECT_EQ(log, (Log{"click", "default-tap", "action"}));
  EXPECT_EQ(impacts(), (Impacts{ImpactStyle::Light}));
}

// This is the switch in the settings, not the button's playsHaptics. The button still asks, so
// "default-tap" is logged and the request number goes up by one, while no impact comes out.
TEST_F(FeedbackFixture, WithHapticsOffNothingIsFeltButEveryRequestIsCounted) {
  settings->setHaptics(false);
  // The player is shared, so its number may already be above zero; only the difference from this
  // value means anything.
  const auto before = HapticsPlayer::shared().requestSequence();
  tapButton(PixelButton(
      {.variant = PixelButtonVariant::main, .fontSize = 17, .radius = 12}, [this] { log.push_back("action"); },
      label()));
  EXPECT_EQ(log, (Log{"click", "default-tap", "action"}));
  EXPECT_TRUE(impacts().empty());
  EXPECT_EQ(HapticsPlayer::shared().requestSequence(), before + 1);
}

// The log holds just "action", although an impact is felt: these buttons ask for their haptic
// without the recorded default-tap wrapper. The order therefore has to be shown through the
// request number instead of the log.
TEST_F(FeedbackFixture, NavigationButtonsTapLightlyBeforeTheirActionWithoutSound) {
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which == 0 ? "back" : "close");
    // Stays at -1 if the action never runs, which then fails the comparison below.
    std::int64_t sequenceInAction = -1;
    const auto before = HapticsPlayer::shared().requestSequence();
    const auto action = [&] {
      log.push_back("action");
      // Read while the action runs. A tap requested after the action would still show the old
      // number here, and before + 1 only later.
      sequenceInAction = HapticsPlayer::shared().requestSequence();
    };
    log.clear();
    // Both branches are wrapped in AnyView because the conditional operator needs one common type.
    tapButton(which == 0 ? decl::AnyView(NavBackButton(palette::ink(), action))
                         : decl::AnyView(NavCloseButton(palette::ink(), action)));
    EXPECT_EQ(log, (Log{"action"}));
    EXPECT_EQ(sequenceInAction, before + 1) << "the light tap comes first";
    EXPECT_EQ(impacts(), (Impacts{ImpactStyle::Light}));
  }
}

TEST_F(FeedbackFixture, CloseButtonKeepsItsTapAreaWithoutItsImage) {
  // 44 × 44 around its centre, whatever the image: a tap 20 points off the centre still lands.
  int taps = 0;
  show(decl::ZStack({decl::AnyView(Color::whiteColor()),
                     decl::AnyView(NavCloseButton(palette::ink(), [&] { ++taps; })).position(100, 100)}));
  // A 44-point square around (100, 100) reaches from 78 to 122 on both axes, so this tap lands 2
  // points inside its corner.
  tap({120, 120});
  tap({100, 100});
  EXPECT_EQ(taps, 2);
}

TEST_F(FeedbackFixture, HapticFadeStyleTapsWithoutSound) {
  tapButton(decl::Button([this] { log.push_back("action"); }, label())
                .buttonStyle(std::make_shared<const HapticCompositeFadeStyle>()));
  EXPECT_EQ(log, (Log{"default-tap", "action"}));
  EXPECT_EQ(impacts(), (Impacts{ImpactStyle::Light}));
}

// The action writes to the log too, so an empty log shows that neither the feedback nor the action
// ran.
TEST_F(FeedbackFixture, ADisabledButtonGivesNoFeedback) {
  tapButton(decl::AnyView(PixelButton(
                              {.variant = PixelButtonVariant::main, .fontSize = 17, .radius = 12},
                              [this] { log.push_back("action"); }, label()))
                .disabled(true));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(impacts().empty());
}

TEST_F(FeedbackFixture, TheClickIsTheClickEffectAtPitchOneAndVolumePointFourWhileSoundIsOn) {
  using platform::media::AudioEngine;
  // Filled in by the factory below when the player asks for an engine. The test shares ownership
  // so that it can look at the voices, which the player itself is not asked about.
  std::shared_ptr<AudioEngine> engine;
  SFXPlayer::setShared(std::make_unique<SFXPlayer>(*settings, platform::Bundle::main(), [&](const auto& format) {
    engine = std::make_shared<AudioEngine>(
        platform::media::AudioEngineOptions{format, SFXPlayer::kVoiceCount, 512, true});
    return engine;
  }));
  KitFeedback::setShared(std::make_unique<KitFeedback>());  // the real route to the players
  // Posts a marker behind the work of playClick() and runs the loop until it has been reached;
  // this relies on the queue keeping its order. The flag is atomic since the queue may run on
  // another thread, and it can be a local because the lambda does not return before it is set.
  const auto drain = [&] {
    std::atomic<bool> done{false};
    SFXPlayer::shared().playbackQueue().post([&] { done = true; });
    loop.runUntil([&] { return done.load(); });
  };
  const auto playing = [&] {
    std::vector<platform::media::VoiceState> out;
    for (int v = 0; v < engine->voiceCount(); ++v) {
      if (engine->voiceState(v).playing) out.push_back(engine->voiceState(v));
    }
    return out;
  };
  ASSERT_TRUE(SFXPlayer::shared().hasEffect("click"));
  // The silent case comes first, while no voice has been started. After an audible click, a voice
  // still playing would spoil the empty list.
  settings->setSfx(false);
  KitFeedback::shared().playClick();
  drain();
  EXPECT_TRUE(playing().empty());

  settings->setSfx(true);
  KitFeedback::shared().playClick();
  drain();
  const auto voices = playing();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].buffer, SFXPlayer::shared().bufferFor("click", 1.0f));
  EXPECT_FLOAT_EQ(voices[0].volume, 0.4f);
  // The factory holds the local engine by reference and the player was built from the fixture's
  // settings, so the shared player is dropped before either goes away.
  SFXPlayer::setShared(nullptr);
}

}  // namespace
}  // namespace dotwell::test
