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

std::shared_ptr<BoardSaveStore> BoardSaveStore::shared() {
  platform::assertOnMainLoop();
  return sharedSlot();
}

void BoardSaveStore::setShared(std::shared_ptr<BoardSaveStore> store) {
  platform::assertOnMainLoop();
  sharedSlot() = std::move(store);
}

}  // namespace dotwell
