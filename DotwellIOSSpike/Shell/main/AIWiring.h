#pragma once
// The AI generation screen's wiring in the app: its services (the screen's own defaults), the
// create hub's route to it (the flow router's AI screen factory), and the resumption of
// unfinished generations.
#include <Platform/UI/Declarative/AnyView.h>

namespace dotwell {

/// The create tab's page until the create hub's own page is wired in: the AI screen as the
/// flow router makes it.
platform::ui::decl::AnyView aiCreateTabRoute();

/// Installs the screen's services and its route from the create tab.
void composeAI();
/// Once the community bridge and the saves are up: creates the one generation model, which runs
/// every generation left pending by the last run again (each by one task, so one poller). Later
/// uses, the screen's included, get this same model.
void resumeAIGenerations();
/// At quit: the model's running tasks go before the process's statics.
void shutDownAI();

}  // namespace dotwell
