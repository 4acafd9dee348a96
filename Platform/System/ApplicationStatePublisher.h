#pragma once
// The application's activity state as a publisher, and the walk to the background that quitting
// takes.
//
// `applicationStatePublisher` delivers the state at subscription, then every change, on the
// thread that reports it (the main run loop in the app). Screens read it through the declarative
// scene phase; stores subscribe directly.
//
// `enterBackgroundForTermination` is what a window close or a termination signal does before the
// loop stops: the app resigns active, then enters the background, so whatever saves on the way to
// the background (a drawing's progress, reminders) runs on a quit as it does on a minimise.
#include <Platform/Core/Publisher.h>
#include <Platform/System/ApplicationLifecycle.h>

namespace platform::system {

Publisher<ApplicationState> applicationStatePublisher(ApplicationLifecycle& lifecycle = ApplicationLifecycle::shared());

/// Active → inactive → background, each step reported; nothing when already in the background.
void enterBackgroundForTermination(ApplicationLifecycle& lifecycle = ApplicationLifecycle::shared());

}  // namespace platform::system
