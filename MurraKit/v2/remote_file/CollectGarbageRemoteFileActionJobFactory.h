#pragma once
// The job of the garbage collection of remote files: deletes the local copies, and then the index
// records, of downloaded files that no stored profile, post or project names any more (the
// index's garbage list).
//
// A stored action that has not run yet may still need a file (a project update that names its
// entries in "remote_file_entry_ids"): a record whose local id or remote id appears anywhere in a
// stored action's body is kept, file and record, until that action is gone. The test is a plain
// substring test over each body, which can only keep more files.
//
// A failure while deleting ends the job as Failed (records already handled stay deleted, the rest
// wait for the next run); it never escapes into the executor's loop.
//
// Runs wherever the executor runs its jobs; keeps no state between runs.
#include <v2/action/ActionStatus.h>

#include <Platform/Core/Task.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace murra::v2::remote_file {

class IndexRepository;

class CollectGarbageRemoteFileActionJobFactory {
 public:
  /// The JSON bodies of every stored action (read from the action table when the job runs).
  using StoredActionBodies = std::function<std::vector<std::string>()>;
  using Job = std::function<platform::Task<action::ActionStatus>()>;

  CollectGarbageRemoteFileActionJobFactory(std::shared_ptr<IndexRepository> index,
                                           StoredActionBodies storedActionBodies);

  /// The job of one garbage-collection action.
  Job invoke() const;
  /// Runs one collection now, on the calling thread.
  action::ActionStatus collect() const;

 private:
  std::shared_ptr<IndexRepository> index_;
  StoredActionBodies storedActionBodies_;
};

}  // namespace murra::v2::remote_file
