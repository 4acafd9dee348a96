#pragma once
// `DrawingPreviewDisplayLinks`: the registry through which every drawing preview can be paused
// and resumed at once (a screen that covers them all, the app going to the background). Views are
// held weakly by identity; a registration whose view is gone is dropped at the next pause or
// resume. While paused, a newly registered view is paused at once.
//
// Lives on the main run loop.
#include <functional>
#include <memory>
#include <unordered_map>

namespace platform::gpu {
class GPUView;
}

namespace dotwell {

class DrawingPreviewDisplayLinks {
 public:
  DrawingPreviewDisplayLinks() = default;
  DrawingPreviewDisplayLinks(const DrawingPreviewDisplayLinks&) = delete;
  DrawingPreviewDisplayLinks& operator=(const DrawingPreviewDisplayLinks&) = delete;

  static DrawingPreviewDisplayLinks& shared();

  /// Stores `view` (weakly) with its resume action, replacing an earlier registration of the
  /// same view; pauses the view at once while the registry is paused.
  void registerView(const std::shared_ptr<platform::gpu::GPUView>& view, std::function<void()> resume);
  /// Forgets `view` (a preview being dismantled).
  void unregisterView(const platform::gpu::GPUView* view);
  /// Pauses every registered view.
  void pauseAll();
  /// Runs every registered view's resume action.
  void resumeAll();

  bool isPaused() const { return isPaused_; }
  std::size_t registrationCount() const { return registrations_.size(); }

 private:
  struct Registration {
    std::weak_ptr<platform::gpu::GPUView> view;
    std::function<void()> resume;
  };
  void dropGone();

  std::unordered_map<const platform::gpu::GPUView*, Registration> registrations_;
  bool isPaused_ = false;
};

}  // namespace dotwell
