#include <DynamicView/DynamicView.h>

namespace orvik {

DynamicView& DynamicView::shared() {
  static DynamicView instance;  // made once, thread-safe
  return instance;
}

void DynamicView::resetForTesting() { shared() = DynamicView(); }

}  // namespace orvik
