#pragma once
// What the create tab's screens ask of the shell, installed at start-up; unset members read as
// the key itself (texts) and do nothing (the rest).
//
// Main loop.
#include <BoardModel/DrawingRaw.h>
#include <Editor/Engine/PixelEditorArgs.h>
#include <Platform/UI/Declarative/AnyView.h>

#include <functional>
#include <string>
#include <string_view>

namespace dotwell {

struct CreateScreenHooks {
  /// The app's string tables.
  std::function<std::string(std::string_view key)> localized;
  /// The platform's settings page for the app (the camera permission card's link).
  std::function<void()> openAppSettings;
  /// The game screen for a drawing made from a photo (its environment's dismiss action closes
  /// it); unset: a screen naming the drawing.
  std::function<platform::ui::decl::AnyView(const DrawingRaw&)> gameScreen;
  /// Opens the pixel editor for these arguments (the app router's request).
  std::function<void(PixelEditorArgs)> openPixelEditor;
};

void setCreateScreenHooks(CreateScreenHooks hooks);
const CreateScreenHooks& createScreenHooks();

/// The localized text of `key` through the installed lookup, else the key.
std::string createLocalized(std::string_view key);

}  // namespace dotwell
