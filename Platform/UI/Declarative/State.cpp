// Observation of observable objects by the nodes that hold them.
#include <Platform/UI/Declarative/State.h>

namespace platform::ui::decl::detail {

void observe(Node& node, std::size_t index, const ObservableObject* object) {
  auto& slot = node.propertySlot(index);
  if (!slot) slot = std::make_shared<ObservationSlot>();
  auto& s = *std::static_pointer_cast<ObservationSlot>(slot);
  // A slot kept from an earlier node of the same view subscribes again for this one.
  if (s.object == object && s.owner.lock() == node.handle()) return;
  s.object = object;
  s.owner = node.handle();
  s.subscription = AnyCancellable();
  if (!object) return;
  s.subscription = object->objectWillChange().sink([h = node.handle()](const int&) {
    if (h->node) h->node->invalidate();
  });
}

}  // namespace platform::ui::decl::detail
