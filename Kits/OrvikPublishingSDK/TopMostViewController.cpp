/*
 * Walks from the key window's root controller to the last presented one.
 */
#include <OrvikPublishingSDK/TopMostViewController.h>

#include <Platform/UI/Views/ViewController.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

namespace orvik {

platform::ui::ViewController* topMostViewController() {
  auto* window = platform::ui::WindowStack::shared().keyWindow();
  if (!window) return nullptr;
  platform::ui::ViewController* top = window->rootViewController().get();
  if (!top) return nullptr;
  while (auto* presented = top->presentedViewController()) top = presented;
  // With nothing presented this is the root; if the root presents A and A presents B, it is B.
  return top;
}

}  // namespace orvik
