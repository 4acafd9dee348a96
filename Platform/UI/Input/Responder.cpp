/*
 * Passes touches up through the superviews and keeps track of keyboard focus. Focus is one list
 * shared by all windows; a window's first responder is found by asking the entries which window
 * they are in now. becomeFirstResponder() has the current holder resign before it adds itself, and
 * handingOff is set around that call so the one resigning can tell that focus is moving on.
 */
#include <Platform/UI/Input/Responder.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Input/Event.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <algorithm>
#include <vector>

namespace platform::ui {

namespace {

// The first responders of all windows; few enough for a flat list.
std::vector<Responder*>& firstResponders() {
  // Never destroyed, so a responder that dies while the process exits can still take itself off
  // the list.
  static auto* list = new std::vector<Responder*>();
  return *list;
}

bool handingOff = false;

}  // namespace

// Keeps a dangling pointer out of the list; didResignFirstResponder() is not called on this path.
Responder::~Responder() { std::erase(firstResponders(), this); }

void Responder::touchesBegan(const TouchSet& touches, const Event& event) {
  if (Responder* next = nextResponder()) next->touchesBegan(touches, event);
}

void Responder::touchesMoved(const TouchSet& touches, const Event& event) {
  if (Responder* next = nextResponder()) next->touchesMoved(touches, event);
}

void Responder::touchesEnded(const TouchSet& touches, const Event& event) {
  if (Responder* next = nextResponder()) next->touchesEnded(touches, event);
}

void Responder::touchesCancelled(const TouchSet& touches, const Event& event) {
  if (Responder* next = nextResponder()) next->touchesCancelled(touches, event);
}

Responder* Responder::nextResponder() const {
  // Responder does not derive from View, so this casts across to the view part of the object; a
  // responder that is no view ends the chain.
  const auto* view = dynamic_cast<const View*>(this);
  if (!view) return nullptr;
  for (View* s = view->superview(); s; s = s->superview())
    if (auto* r = dynamic_cast<Responder*>(s)) return r;
  return nullptr;
}

Responder* Responder::responderFor(View* view) {
  for (View* v = view; v; v = v->superview())
    if (auto* r = dynamic_cast<Responder*>(v)) return r;
  return nullptr;
}

Window* Responder::responderWindow() const {
  const auto* view = dynamic_cast<const View*>(this);
  return view ? view->window() : nullptr;
}

bool Responder::isFirstResponder() const {
  const auto& list = firstResponders();
  return std::find(list.begin(), list.end(), this) != list.end();
}

Responder* Responder::firstResponder(const Window* window) {
  for (Responder* r : firstResponders())
    if (r->responderWindow() == window) return r;
  return nullptr;
}

bool Responder::resignKeyWindowFirstResponder() {
  assertOnMainLoop();
  Window* key = WindowStack::shared().keyWindow();
  // A null window would match a first responder that has left its window, so the search is not
  // made without a key window.
  if (!key) return false;
  Responder* current = firstResponder(key);
  return current && current->resignFirstResponder();
}

bool Responder::becomeFirstResponder() {
  assertOnMainLoop();
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  Window* window = responderWindow();
  if (!window) return false;
  if (Responder* current = firstResponder(window)) {
    handingOff = true;
    const bool resigned = current->resignFirstResponder();
    handingOff = false;
    // On a refusal the old holder keeps the focus and the list is unchanged.
    if (!resigned) return false;
  }
  firstResponders().push_back(this);
  didBecomeFirstResponder();
  return true;
}

bool Responder::resignFirstResponder() {
  assertOnMainLoop();
  // Not being first counts as success, and no callback runs.
  if (!isFirstResponder()) return true;
  if (!canResignFirstResponder()) return false;
  // Removed before the callback, so isFirstResponder() is already false inside
  // didResignFirstResponder().
  std::erase(firstResponders(), this);
  didResignFirstResponder();
  return true;
}

bool Responder::isHandingOffFirstResponder() { return handingOff; }

}  // namespace platform::ui
