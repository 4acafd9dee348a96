/*
 * Keeps a process-wide table of preview views keyed by address, with one pause flag beside it.
 * Pausing sets the views' own flag, while resuming runs the stored actions and leaves restarting a
 * view to them. Both passes first sweep out entries whose view has died.
 */
#include <Previews/DrawingPreviewDisplayLinks.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/GPU/GPUView.h>

#include <vector>

namespace dotwell {

DrawingPreviewDisplayLinks& DrawingPreviewDisplayLinks::shared() {
  // Never destroyed, like the previews it pauses: they may still be released during exit.
  static auto* registry = new DrawingPreviewDisplayLinks;
  return *registry;
}

void DrawingPreviewDisplayLinks::registerView(const std::shared_ptr<platform::gpu::GPUView>& view,
                                              std::function<void()> resume) {
  platform::assertOnMainLoop();
  if (!view) return;
  // A new view allocated at a dead one's address overwrites the stale entry, so the old resume
  // action cannot run for it.
  registrations_[view.get()] = Registration{view, std::move(resume)};
  if (isPaused_) view->setPaused(true);
}

void DrawingPreviewDisplayLinks::unregisterView(const platform::gpu::GPUView* view) {
  platform::assertOnMainLoop();
  registrations_.erase(view);
}

void DrawingPreviewDisplayLinks::dropGone() {
  std::erase_if(registrations_, [](const auto& entry) { return entry.second.view.expired(); });
}

void DrawingPreviewDisplayLinks::pauseAll() {
  platform::assertOnMainLoop();
  isPaused_ = true;
  dropGone();
  for (auto& [_, registration] : registrations_)
    if (auto view = registration.view.lock()) view->setPaused(true);
}

void DrawingPreviewDisplayLinks::resumeAll() {
  platform::assertOnMainLoop();
  // Cleared before the actions run, so a view registered from inside one is not paused at once.
  isPaused_ = false;
  dropGone();
  // A resume action may register or drop views; run a snapshot.
  std::vector<std::function<void()>> actions;
  actions.reserve(registrations_.size());
  for (const auto& [_, registration] : registrations_) actions.push_back(registration.resume);
  for (const auto& action : actions)
    if (action) action();
}

}  // namespace dotwell
