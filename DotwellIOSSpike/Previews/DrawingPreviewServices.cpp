/*
 * Owns the slot that holds the installed services and fills it on demand with the base class
 * itself, whose virtual methods are the neutral answers. The draft id check beside it is a free
 * function without state.
 */
#include <Previews/DrawingPreviewServices.h>

#include <Platform/Core/RunLoop.h>

#include <algorithm>

namespace dotwell {

namespace {

std::shared_ptr<DrawingPreviewServices>& installedPreviewServices() {
  static std::shared_ptr<DrawingPreviewServices> services;
  return services;
}

}  // namespace

std::shared_ptr<DrawingPreviewServices> DrawingPreviewServices::shared() {
  platform::assertOnMainLoop();
  auto& installed = installedPreviewServices();
  if (!installed) installed = std::make_shared<DrawingPreviewServices>();
  return installed;
}

void DrawingPreviewServices::setShared(std::shared_ptr<DrawingPreviewServices> services) {
  platform::assertOnMainLoop();
  // Null empties the slot, and the next shared() builds a fresh neutral instance. Callers still
  // holding the old pointer keep that object alive.
  installedPreviewServices() = std::move(services);
}

std::shared_ptr<platform::ui::decl::ObservableObject> DrawingPreviewServices::changes() {
  // Nothing the neutral answers depend on ever changes.
  static const auto never = std::make_shared<platform::ui::decl::ObservableObject>();
  return never;
}

platform::Task<bool> DrawingPreviewServices::showRewardedUnlock(std::string postId) {
  (void)postId;
  co_return false;
}

bool isSafeDraftId(std::string_view draftId) {
  // Compares bytes with ASCII ranges, so "a.b", "a/b" and accented letters all fail.
  if (draftId.empty() || draftId.size() > 64) return false;
  return std::all_of(draftId.begin(), draftId.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

}  // namespace dotwell
