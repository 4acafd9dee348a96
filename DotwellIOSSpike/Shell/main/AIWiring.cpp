/*
 * Plugs the AI generation screen into the create flow through the router's screen factory, and
 * ties the shared generation model to the app's start and quit.
 */
#include "AIWiring.h"

#include <Content/AIGenerationModel.h>
#include <Create/AIGenerationView.h>
#include <Create/CreateFlowRouter.h>

#include <Platform/Core/Log.h>

namespace dotwell {

namespace decl = platform::ui::decl;

void composeAI() {
  setAIGenerationServices({});
  // The create hub's AI card shows the screen with the hub's back action.
  CreateFlowRouter::setAIGenerationScreen(
      [](std::function<void()> onBack) { return decl::AnyView(AIGenerationView(std::move(onBack))); });
}

// Goes through the factory that composeAI sets, so that has to run first. Back leads to the hub.
decl::AnyView aiCreateTabRoute() {
  return CreateFlowRouter::aiGenerationScreen([] { CreateFlowRouter::shared().show(CreateSubScreen::hub); });
}

void resumeAIGenerations() {
  // Reaching for the shared model is what matters here; the log line only reports its pending
  // count.
  const auto& model = AIGenerationModel::shared();
  static const platform::Logger log("com.velloro.dotwell", "Startup");
  log.info("[Startup] AI generations pending at start: {}", model.pending().get().size());
}

void shutDownAI() {
  CreateFlowRouter::setAIGenerationScreen(nullptr);
  AIGenerationModel::setShared(nullptr);
}

}  // namespace dotwell
