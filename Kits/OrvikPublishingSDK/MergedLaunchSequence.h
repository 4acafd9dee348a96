#pragma once
// A list of launch sequences run strictly one after another, in list order, each on the same view
// controller; it completes when the last one has completed.
//
// A run works on a copy of the list taken when it starts, so sequences added meanwhile join the
// next run; the stored list is never consumed, so starting again runs every step again from the
// first. Each step starts only after the previous step's completion handler was called and the
// run is back on the main run loop. The run holds the merged sequence and its steps until it
// ends. Duplicates are allowed (the same step listed twice runs twice), and so is nesting.
#include <OrvikPublishingSDK/LaunchSequence.h>

#include <Platform/Core/Task.h>

#include <memory>
#include <vector>

namespace orvik {

/// Lives on the main run loop: the list is read and changed there only.
class MergedLaunchSequence final : public LaunchSequence, public std::enable_shared_from_this<MergedLaunchSequence> {
  struct PassKey {};

 public:
  /// Always made from a list (which may be empty), and always shared: a run holds it.
  static std::shared_ptr<MergedLaunchSequence> create(std::vector<std::shared_ptr<LaunchSequence>> subsequences);
  MergedLaunchSequence(PassKey, std::vector<std::shared_ptr<LaunchSequence>> subsequences);

  /// Appends `sequence` at the end of the list.
  void addSequence(std::shared_ptr<LaunchSequence> sequence);
  const std::vector<std::shared_ptr<LaunchSequence>>& subsequences() const { return subsequences_; }

  /// Starts a run in a new task on the main run loop and returns at once; the handler is called
  /// there once the last step has completed, never from within this call.
  void startOn(std::shared_ptr<platform::ui::ViewController> viewController,
               std::function<void()> completionHandler) override;

  /// The same run, awaited: returns (on the caller's executor) when the last step has completed.
  platform::Task<void> start(std::shared_ptr<platform::ui::ViewController> viewController);

 private:
  std::vector<std::shared_ptr<LaunchSequence>> subsequences_;
};

}  // namespace orvik
