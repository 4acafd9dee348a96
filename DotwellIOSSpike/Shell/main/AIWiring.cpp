#include "AIWiring.h"

#include <Content/AIGenerationModel.h>
#include <Create/AIGenerationView.h>
#include <Shell/AppRouter.h>
#include <Shell/AppShell.h>

#include <Platform/Core/Log.h>
#include <Platform/UI/Declarative/Accessibility.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

namespace dotwell {

namespace decl = platform::ui::decl;

// Until the create hub lands, the create tab shows the AI screen under a plain header.
decl::AnyView temporaryHeader(std::string title, std::optional<std::string>, std::function<void()> onBack) {
  return decl::HStack({decl::Button("<", std::move(onBack)).accessibilityIdentifier("ai.back"), decl::Text(std::move(title)),
                       decl::Spacer()})
      .padding(12)
      .background(decl::AnyView(platform::ui::Color::whiteColor()).ignoresSafeArea());
}

void composeAI() { setAIGenerationServices({.header = temporaryHeader}); }

decl::AnyView aiCreateTabRoute() { return decl::AnyView(AIGenerationView(nullptr)); }

void resumeAIGenerations() {
  const auto& model = AIGenerationModel::shared();
  static const platform::Logger log("com.velloro.dotwell", "Startup");
  log.info("[Startup] AI generations pending at start: {}", model.pending().get().size());
}

void shutDownAI() { AIGenerationModel::setShared(nullptr); }

}  // namespace dotwell
