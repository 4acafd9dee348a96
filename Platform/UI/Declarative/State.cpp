// Observation of observable objects by the nodes that hold them.
#include <Platform/UI/Declarative/State.h>

namespace platform::ui::decl::detail {

void observe(Node& node, std::size_t index, const ObservableObject* object) {
  auto& slot = node.propertySlot(index);
  if (!slot) slot = std::make_shared<ObservationSlot>();
  auto& s = *std::static_pointer_cast<ObservationSlot>(slot);
  if (s.object == object) return;
  s.object = object;
  s.subscription = AnyCancellable();
  if (!object) return;
  s.subscription = object->objectWillChange().sink([h = node.handle()](const int&) {
    if (h->node) h->node->invalidate();
  });
}

}  // namespace platform::ui::decl::detail
