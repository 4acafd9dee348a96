/*
 * Wraps content in a modifier whose node keeps one chord registration across rebuilds. Each update
 * stores the newest action in a shared cell, registers the chord if needed, then reconciles the
 * content. A key press reads that cell, so it runs the action of the latest rebuild.
 */
#include <Platform/UI/Declarative/KeyboardShortcut.h>

#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/ViewModel.h>

#include <memory>
#include <typeindex>

namespace platform::ui::decl {

namespace {

// The registration lives with the node: it goes when the node leaves the tree.
struct KeyboardShortcutData : NodeData {
  struct Current {
    std::function<void()> action;
  };
  // Owned by the node's data; the registered handler holds it weakly, so it cannot keep the action
  // alive after the node goes.
  std::shared_ptr<Current> current = std::make_shared<Current>();
  AnyCancellable registration;
  KeyChord chord;
};

class KeyboardShortcutModel final : public ViewModel {
 public:
  KeyboardShortcutModel(AnyView content, KeyChord chord, std::function<void()> action)
      : content_(std::move(content)), chord_(chord), action_(std::move(action)) {}
  std::type_index type() const override { return typeid(KeyboardShortcutModel); }
  bool isModifier() const override { return true; }
  void update(Node& node) const override {
    auto& d = node.data<KeyboardShortcutData>();
    d.current->action = action_;
    // An active registration with an unchanged chord is kept, so a rebuild does not move it in the
    // order of shortcuts.
    if (!d.registration.isActive() || !(d.chord == chord_)) {
      d.chord = chord_;
      d.registration = KeyShortcuts::shared().add(chord_, [current = std::weak_ptr(d.current)] {
        const auto c = current.lock();
        // False means not taken: the node's data is gone. An empty action still returns true
        // below.
        if (!c) return false;
        // Copied: the action may rebuild the view that holds it.
        if (const auto action = c->action) action();
        return true;
      });
    }
    node.reconcileOne(content_);
  }

 private:
  AnyView content_;
  KeyChord chord_;
  std::function<void()> action_;
};

}  // namespace

AnyView keyboardShortcut(const AnyView& content, KeyChord chord, std::function<void()> action) {
  return AnyView(std::make_shared<KeyboardShortcutModel>(content, chord, std::move(action)));
}

}  // namespace platform::ui::decl
