/*
 * Keeps the app's one store in a slot that the static getter and setter share on the main loop,
 * and supplies the silent default for change notices.
 */
#include <BoardModel/BoardSaveStore.h>

#include <Platform/Core/RunLoop.h>

#include <utility>

namespace dotwell {
namespace {

std::shared_ptr<BoardSaveStore>& sharedSlot() {
  static std::shared_ptr<BoardSaveStore> slot;
  return slot;
}

}  // namespace

platform::Publisher<std::optional<BoardSaveStore::Record>> BoardSaveStore::recordChanges(
    std::string /*drawingId*/) const {
  // The subscriber is ignored, so it gets neither a value nor a completion.
  return platform::Publisher<std::optional<Record>>([](auto) { return platform::AnyCancellable(); });
}

std::shared_ptr<BoardSaveStore> BoardSaveStore::shared() {
  platform::assertOnMainLoop();
  // Returned by value: a caller's copy keeps the old store alive after setShared replaces it.
  return sharedSlot();
}

void BoardSaveStore::setShared(std::shared_ptr<BoardSaveStore> store) {
  platform::assertOnMainLoop();
  sharedSlot() = std::move(store);
}

}  // namespace dotwell
