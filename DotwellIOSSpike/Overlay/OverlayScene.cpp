/*
 * Keeps one process-wide flag, true from the start, in a function-local static that getter and
 * setter share.
 */
#include <Overlay/OverlayScene.h>

namespace dotwell {

namespace {
bool& available() {
  static bool value = true;
  return value;
}
}  // namespace

bool OverlayScene::isAvailable() { return available(); }
void OverlayScene::setAvailable(bool value) { available() = value; }

}  // namespace dotwell
