/*
 * Keeps one router, one bar callback and one screen factory in a function-local static. A move
 * sets the direction and the screen on the router, then tells the callback if one is set. The AI
 * screen comes from the factory, or from a built-in placeholder with a back action when there is
 * none.
 */
#include "CreateFlowRouter.h"

#include "CreateLog.h"
#include "CreateScreenHooks.h"
#include "CreationScreenHeader.h"

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

namespace dotwell {

namespace decl = platform::ui::decl;

namespace {

struct RouterGlobals {
  std::shared_ptr<CreateFlowRouter> router;
  std::function<void(bool)> navBarHiddenSink;
  CreateFlowRouter::ScreenFactory aiGenerationScreen;
};

RouterGlobals& globals() {
  static RouterGlobals g;
  return g;
}

// What the hub's AI card leads to while the AI role has not installed its screen.
decl::AnyView aiGenerationStandIn(std::function<void()> onBack) {
  createLog().info("[CreateFlowRouter] the AI generation screen is not installed; showing its stand-in");
  return decl::VStack({decl::AnyView(CreationScreenHeader(createLocalized("create_selection_title_ai_generation"),
                                                          std::string("tab_ai"), std::move(onBack)))
                           .frame(std::nullopt, 52),
                       decl::Spacer()},
                      0)
      .background(decl::AnyView(platform::ui::Color::whiteColor()).ignoresSafeArea())
      .accessibilityIdentifier("create-ai-generation-stand-in");
}

}  // namespace

std::optional<CreateSubScreen> createSubScreenFromRaw(int raw) {
  // The bounds must follow the enum, whose values run from 0 to 3 without gaps.
  if (raw < 0 || raw > 3) return std::nullopt;
  return static_cast<CreateSubScreen>(raw);
}

// Ties both values to this object, so a view that observes the router is refreshed when either
// changes.
CreateFlowRouter::CreateFlowRouter() { observe(screen, forward); }

CreateFlowRouter& CreateFlowRouter::shared() { return *sharedPointer(); }

std::shared_ptr<CreateFlowRouter> CreateFlowRouter::sharedPointer() {
  platform::assertOnMainLoop();
  auto& router = globals().router;
  if (!router) router = std::make_shared<CreateFlowRouter>();
  return router;
}

// Views that hold the old router keep it alive and go on following it; later calls to
// `sharedPointer` get the new one.
void CreateFlowRouter::resetShared() { globals().router.reset(); }

void CreateFlowRouter::show(CreateSubScreen to) {
  platform::assertOnMainLoop();
  const bool destination = to != CreateSubScreen::hub;
  // Set before `screen`, so whoever reacts to the screen change already reads the new direction.
  forward.set(destination);
  screen.set(to);
  if (globals().navBarHiddenSink) globals().navBarHiddenSink(destination);
}

void CreateFlowRouter::setNavBarHiddenSink(std::function<void(bool)> sink) {
  globals().navBarHiddenSink = std::move(sink);
}

void CreateFlowRouter::setAIGenerationScreen(ScreenFactory factory) {
  globals().aiGenerationScreen = std::move(factory);
}

decl::AnyView CreateFlowRouter::aiGenerationScreen(std::function<void()> onBack) {
  if (const auto& factory = globals().aiGenerationScreen) return factory(std::move(onBack));
  return aiGenerationStandIn(std::move(onBack));
}

}  // namespace dotwell
